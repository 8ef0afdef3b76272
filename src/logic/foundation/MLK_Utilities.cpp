#include "MLK_Utilities.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "FileLock.h"
#include "FormatUtils.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray NativePath(const QString& APath)
{
    return QFile::encodeName(APath);
}

bool StatPath(const QString& APath, struct stat& AInfo)
{
    return !APath.isEmpty() && ::stat(NativePath(APath).constData(), &AInfo) == 0;
}

bool IsPathDelimiter(QChar c)
{
    return c == u'\\' || c == u'/';
}

// File times count 100 ns from 1601-01-01 UTC; this many milliseconds lie before 1970-01-01.
constexpr int64_t kFileTimeUnitsPerMillisecond = 10000;
constexpr int64_t kMillisecondsFrom1601To1970 = 11644473600000;

// Process descriptors through the system calls themselves: the C library's declarations of
// their wrappers are not usable from C++ on every distribution.
int OpenProcessDescriptor(pid_t APid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, APid, 0U));
}

bool SendSignal(int AProcessFd, int ASignal)
{
    return ::syscall(SYS_pidfd_send_signal, AProcessFd, ASignal, nullptr, 0U) == 0;
}

// Sends signals through a process descriptor, so that a recycled id is never hit; where the
// kernel offers no descriptors, through the id.
class ProcessHandle {
public:
    explicit ProcessHandle(pid_t APid) : pid_(APid), fd_(OpenProcessDescriptor(APid)) {}
    ~ProcessHandle()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    // False when there is no such process.
    bool IsOpen() const { return fd_ >= 0 || openError_ == ENOSYS; }
    bool Signal(int ASignal) const
    {
        return fd_ >= 0 ? SendSignal(fd_, ASignal) : ::kill(pid_, ASignal) == 0;
    }

private:
    pid_t pid_;
    int fd_;
    int openError_ = fd_ < 0 ? errno : 0;  // read right after the open, before anything resets errno
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Records.

TlkDOTOTPReferencesItem::TlkDOTOTPReferencesItem(const TskObjectTypeKey& AOTKey) : FOTKey(AOTKey) {}

void TlkDOTOTPReferencesItem::Add(const TskObjectTypePropertyKey& AOTPKey)
{
    FOTPKeys.append(AOTPKey);
}

void TlkAppExportInfo::Initialize()
{
    MeshvaultID = -1;
    AppGUID = QUuid();
    Version.clear();
    Build.clear();
    DateTimeUTC = -1.0;
    UserCaption.clear();
}

bool TlkAppExportInfo::IsEmpty() const
{
    return MeshvaultID == -1 && AppGUID.isNull() && Version.isEmpty() && Build.isEmpty() && DateTimeUTC == -1.0
           && UserCaption.isEmpty();
}

void TlkChatBoxBadgeCount::SetEmpty()
{
    Unseen = 0;
    UnseenByMe = 0;
}

bool TlkChatBoxBadgeCount::IsEmpty() const
{
    return Unseen == 0 && UnseenByMe == 0;
}

bool TlkChatBoxBadgeCount::IsSame(const TlkChatBoxBadgeCount& ABadgeCount) const
{
    return Unseen == ABadgeCount.Unseen && UnseenByMe == ABadgeCount.UnseenByMe;
}

// ---------------------------------------------------------------------------------------
// XML.

kvp::XmlNode SelectNode(const kvp::XmlNode& ANode, const QString& AXPath)
{
    if (ANode.isNull())
        return {};
    return ANode.selectSingleNode(AXPath);
}

// ---------------------------------------------------------------------------------------
// Files, folders and processes.

double FileTimeToDateTime(int64_t AFileTime)
{
    if (AFileTime <= 0)
        return 0.0;
    const int64_t msecs = AFileTime / kFileTimeUnitsPerMillisecond - kMillisecondsFrom1601To1970;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC).toLocalTime();
    // A date-time serial spans the years 1 to 9999 only.
    if (!local.isValid() || local.date().year() < 1 || local.date().year() > 9999)
        return 0.0;
    return kvp::QDateTimeToDateTimeLocal(local);
}

bool TerminateProcessByID(uint32_t AProcessID)
{
    // 0 and ids beyond pid_t would address process groups or every process.
    if (AProcessID == 0 || AProcessID > static_cast<uint32_t>(INT_MAX))
        return false;
    const ProcessHandle process(static_cast<pid_t>(AProcessID));
    // Signal 0 checks existence and permission without touching the process.
    if (!process.IsOpen() || !process.Signal(0))
        return false;
    if (!process.Signal(SIGKILL)) {
        const int error = errno;
        throw kvp::IOError(kvp::systemErrorText(QStringLiteral("Cannot terminate process"),
                                                QString::number(AProcessID), error));
    }
    return true;
}

bool IsDirectoryWriteable(const QString& AFolder)
{
    struct stat info {};
    if (!StatPath(AFolder, info) || !S_ISDIR(info.st_mode))
        return false;
    // Writing a file into a folder needs write and search access; AT_EACCESS asks for the
    // effective user, the one whose rights the writes would use. A read-only mount fails too.
    return ::faccessat(AT_FDCWD, NativePath(AFolder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool FileIsEmpty(const QString& AFileName)
{
    struct stat info {};
    return StatPath(AFileName, info) && !S_ISDIR(info.st_mode) && info.st_size == 0;
}

bool SupportedMailFile(const QString& AFileExtension)
{
    return AFileExtension == QStringLiteral(".msg") || AFileExtension == QStringLiteral(".eml");
}

// ---------------------------------------------------------------------------------------
// Network shares.

bool IsNetworkPath(const QString& APath)
{
    return APath.size() >= 2 && IsPathDelimiter(APath[0]) && IsPathDelimiter(APath[1]);
}

QString ShareRemoteName(const QString& APath)
{
    if (!APath.isEmpty() && IsPathDelimiter(APath.back()))
        return APath.chopped(1);
    return APath;
}

int32_t ConnectShare(const QString& APath, const QString& AUserName, const QString& APassword)
{
    Q_UNUSED(AUserName);
    Q_UNUSED(APassword);
    return IsNetworkPath(APath) ? ShareResultNotSupported : ShareResultOK;
}

int32_t DisConnectShare(const QString& APath, bool AForce)
{
    Q_UNUSED(AForce);
    return IsNetworkPath(APath) ? ShareResultNotConnected : ShareResultOK;
}

// ---------------------------------------------------------------------------------------
// Texts.

QString SetMapDetailsUseType(const QString& AMapDetails, int32_t AUseType)
{
    const QString minusOne = QStringLiteral("-1");
    const QString zero = QStringLiteral("0");
    const QString one = QStringLiteral("1");
    QString result = AMapDetails;
    switch (AUseType) {
    case 0:
        return result.replace(minusOne, zero).replace(one, zero);
    case 1:
        return result.replace(minusOne, one).replace(zero, one);
    case -1:
        // Through "1" first, so that a -1 already present does not become "--1".
        return result.replace(minusOne, one).replace(zero, one).replace(one, minusOne);
    default:
        return result;
    }
}

bool KTryStrToInt(const QString& AText, int32_t& AValue, const kvp::FormatSettings& ASettings)
{
    double number = 0.0;
    if (!kvp::TryStrToFloat(AText, number, ASettings))
        return false;
    if (std::trunc(number) != number)
        return false;
    if (number < static_cast<double>(INT32_MIN) || number > static_cast<double>(INT32_MAX))
        return false;
    AValue = static_cast<int32_t>(number);
    return true;
}

QString MLK_Globals::GenerateValidFileName(const QString& AText)
{
    return ::GenerateValidFileName(AText);
}
