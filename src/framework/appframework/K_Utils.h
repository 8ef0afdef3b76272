#pragma once
// The small stateless routines every screen and worker of the client uses: freeing, captions and
// their widths, files and folders (the trash for undoable deletes, advisory locks), the default
// folders of the application, cursor, hints and painting, time arithmetic and keys.
#include "FormatSettings.h"
#include "MSK_GlobalRoutines.h"
#include "Messages.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

// Clears the reference first, then frees the object, so that the object cannot be reached through
// the reference while it is destroyed (the raw-pointer form is the store layer's).
template <class T>
void FreeAndNil(std::unique_ptr<T>& AReference) {
    std::unique_ptr<T> object = std::move(AReference);
    object.reset();
}

// Texts and captions.
int32_t GetWidthText(const QString& AText, const QFont& AFont);
// AMode 1 shortens in the middle, any other value at the end.
QString GetCaptionWithElipses(const QFont& AFont, const QString& AText, int32_t AWidth, int32_t AMode);
// The same with any measure of a text's width.
QString GetCaptionWithElipses(const std::function<int32_t(const QString&)>& AWidthOf, const QString& AText, int32_t AWidth,
                              int32_t AMode);
QString FixAccelChars(const QString& AText);
int32_t IndexOfFirstCapitalLetter(const QString& AText);  // 1-based, 0 when none
int32_t CompareStrByFirstUppercase(const QString& A, const QString& B);
QString GenerateValidThreadName(const QString& AText);
QString FormatByteSize(int64_t ASize, const QString& AUnit, const kvp::FormatSettings& ASettings = kvp::FormatSettings::system());
// A text of the resource bundle (a Qt resource path), lines ended by CR LF; raises kvp::IOError when
// missing; "" for an empty path.
QString GetTextFromResource(const QString& AResourcePath);
uint8_t DocumentFormatToLongTextFormat(uint8_t AFormat);
uint8_t LongTextFormatToDocumentFormat(uint8_t AFormat);

// Files (IsFileInUse is the store layer's).
bool IsFileOpen(const QString& AFileName);
bool CanReadFile(const QString& AFileName);
bool LockFile(const QString& AFileName);
bool UnLockFile(const QString& AFileName);
bool kCopyfile(kvp::WindowHandle AHandle, const QString& ASource, const QString& ADest, bool ASilent);
// With AAllowUndo the file goes to the trash, otherwise it is deleted for good.
bool kDeleteFile(kvp::WindowHandle AHandle, const QString& AFileName, bool ASilent, bool AConfirm, bool AAllowUndo);
// Deletes the files of AFolder matching AMask (and folders with AIncludeFolders) for good. A mask
// with "/" or ".." is refused.
void DelFilesFromDir(kvp::WindowHandle AHandle, const QString& AFolder, const QString& AMask, bool AIncludeFolders);
// Moves the files last written more than ADays days ago to the trash.
void DeleteOldFilesFromDir(kvp::WindowHandle AHandle, const QString& AFolder, int32_t ADays);
// "Report (n).docx" for the next free n in the folder; "" for a name with "/" or "..".
QString GetNewFileNameWithNextIndex(const QString& AFileName, const QString& AFolder);
QString GetFriendlyAppNameFromFileExtension(const QString& AExtension);

// Folders of the application. CSIDL_LOCAL_APPDATA maps to the XDG data folder.
constexpr int32_t CSIDL_PERSONAL = 5;
constexpr int32_t CSIDL_LOCAL_APPDATA = 28;
QString GetSpecialFolderPath(int32_t ACSIDL);
QString GetLocalAppDataPath(const QString& AAppName);
QString GetDefaultDebugFilesPath(const QString& AAppName);
QString GetDefaultCacheFolderPath(const QString& AAppName);
QString GetDefaultTempFolderPath(const QString& AAppName);
QString GetDefaultViewFolderPath(const QString& AAppName);
QString GetDefaultDictionaryFolderPath(const QString& AAppName);
QString GetDefaultDictionaryRepositoryPath(const QString& AAppName);

// Opens the folder of the user's log files; reports through the error log when there is none.
void OpenDebugFilesFolder();

// Windows, cursor, hints and painting.
void SetKeyBoardLayout(int32_t ALanguage);
void SetCursor(QWidget* AControl, Qt::CursorShape ACursor);
void ProcessMessagesFor(kvp::WindowHandle AHandle);
void TellWindowsWeArentFrozen();
bool IsValidHandle(kvp::WindowHandle AHandle);
bool IsMouseOverControl(const QWidget* AControl);
void DrawGradient(QPainter& ACanvas, const QRect& ARect, const QColor& AStartColor, const QColor& AEndColor, int32_t ASteps,
                  bool AVertical);

// The framework's hint controller of the main form.
class IkHintStyleController {
public:
    virtual ~IkHintStyleController() = default;
    virtual void ShowHint(const QString& ACaption, const QString& AHintText, const QPoint& APosition) = 0;
    virtual void HideHint() = 0;
};
void SetHintStyleController(IkHintStyleController* AController);
void ShowHint(const QString& ACaption, const QString& AHintText);
void ShowHintAt(const QPoint& APosition, const QString& ACaption, const QString& AHintText);
void HideHint();

// Time.
int64_t DateTimeToMilliseconds(double ADateTime);
int64_t MillisecondsBetween(double A, double B);

// Format settings of the user's locale; nothing for nullptr.
void GetLocaleSettings(kvp::FormatSettings* ASettings);

// Keys: the first occurrence of each, in order, without empty keys.
void EliminateDuplicateKeys(QStringList& AKeys);
