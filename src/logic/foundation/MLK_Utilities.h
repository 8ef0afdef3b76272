#pragma once
// Small platform utilities the logic layer and the data-model interface share: XPath node
// selection, file times, ending a process, network shares, folder writability, file-name and
// map-details texts, mail files, empty files, a tolerant integer conversion, and three small
// records. None keeps state.
//
// MLK_Globals.h includes this header, so users of the logic globals see these too.

#include "MLK_Globals.h"

#include "FormatSettings.h"
#include "XmlDocument.h"

#include <QString>
#include <QUuid>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Records.

// Collects the object-type properties a filter and its parts refer to, for one result object
// type. A key added twice is held twice. The creator owns and frees it.
class TlkDOTOTPReferencesItem {
public:
    explicit TlkDOTOTPReferencesItem(const TskObjectTypeKey& AOTKey);

    // Appends AOTPKey to FOTPKeys.
    void Add(const TskObjectTypePropertyKey& AOTPKey);

    TskObjectTypeKey FOTKey;
    TskObjectTypePropertyKeys FOTPKeys;
};

// What an app package's control workbook tells of its last export.
struct TlkAppExportInfo {
    int32_t MeshvaultID = 0;
    QUuid AppGUID;
    QString Version;
    QString Build;
    double DateTimeUTC = 0.0;
    QString UserCaption;

    // MeshvaultID -1, the null GUID, empty texts, DateTimeUTC -1.0.
    void Initialize();
    // Every field holds exactly its value after Initialize.
    bool IsEmpty() const;
};

struct TlkChatBoxBadgeCount {
    int32_t Unseen = 0;
    int32_t UnseenByMe = 0;

    void SetEmpty();
    bool IsEmpty() const;
    bool IsSame(const TlkChatBoxBadgeCount& ABadgeCount) const;
};

// ---------------------------------------------------------------------------------------
// XML.

// The first node AXPath selects relative to ANode (a node of the same document), or a null
// node when ANode is null or nothing matches. A bad expression raises kvp::FormatError.
kvp::XmlNode SelectNode(const kvp::XmlNode& ANode, const QString& AXPath);

// ---------------------------------------------------------------------------------------
// Files, folders and processes.

// A file time (100-nanosecond intervals since 1601-01-01 UTC) as a local date-time serial.
// 0.0 for the zero file time and for a time that cannot be converted (negative, or beyond
// the year 9999 in local time).
double FileTimeToDateTime(int64_t AFileTime);

// Ends the process at once (SIGKILL; the exit code cannot be chosen). False when the id is 0
// or beyond the platform's range, when there is no such process, or when the calling user may
// not signal it; true once the signal was delivered. A refused signal after the checks
// raises kvp::IOError with the system's reason.
bool TerminateProcessByID(uint32_t AProcessID);

// True when the calling (effective) user may create and change files in the folder: the
// folder exists and grants write and search access to the effective user, on a file system
// mounted writable. A missing path, a file and an empty path give false.
bool IsDirectoryWriteable(const QString& AFolder);

// True when the file's attributes can be read, it is not a folder and its size is 0.
bool FileIsEmpty(const QString& AFileName);

// True for exactly ".msg" and ".eml" (case-sensitive; callers pass the dot).
bool SupportedMailFile(const QString& AFileExtension);

// ---------------------------------------------------------------------------------------
// Network shares. A network path begins with two path delimiters ("\\server\share" or
// "//server/share"); every other path is local and needs no connection.

// Platform result codes of the share routines (0 success).
inline constexpr int32_t ShareResultOK = 0;
// A network path: connecting shares is not available on this platform yet.
inline constexpr int32_t ShareResultNotSupported = 50;
// Disconnecting a network path that this program never connected.
inline constexpr int32_t ShareResultNotConnected = 2250;

bool IsNetworkPath(const QString& APath);
// APath without one trailing path delimiter: the name a share connection is made for.
QString ShareRemoteName(const QString& APath);

// A local path: nothing to do, ShareResultOK. A network path: ShareResultNotSupported. The
// user name and password are never written anywhere.
int32_t ConnectShare(const QString& APath, const QString& AUserName, const QString& APassword);
// A local path: ShareResultOK. A network path: ShareResultNotConnected.
int32_t DisConnectShare(const QString& APath, bool AForce);

// ---------------------------------------------------------------------------------------
// Texts.

// Rewrites the use-type values -1, 0 and 1 inside app-map details (plain text replacement of
// every occurrence) so that all become AUseType; any other use type leaves the text as it is.
QString SetMapDetailsUseType(const QString& AMapDetails, int32_t AUseType);

// Reads AText as a number in the given conventions (the user's locale by default; decimal
// separator and exponent accepted). True, with AValue set, when it is a whole number within
// the 32-bit range ("7.0", "1e3", "42"); false, AValue untouched, for a fraction, a number
// outside that range or a text that is no number.
bool KTryStrToInt(const QString& AText, int32_t& AValue,
                  const kvp::FormatSettings& ASettings = kvp::FormatSettings::system());

namespace MLK_Globals {
// The store globals' GenerateValidFileName, under the logic unit's name.
QString GenerateValidFileName(const QString& AText);
}  // namespace MLK_Globals
