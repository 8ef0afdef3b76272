#include "K_Utils.h"

#include "Exception.h"
#include "Folders.h"
#include "K_ErrorHandler.h"
#include "Threads.h"

#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QSplitterHandle>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QWidget>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cmath>

namespace {

// A name that stays inside its folder: no separator, no parent reference.
bool StaysInFolder(const QString& AName) {
    return !AName.contains(QLatin1Char('/')) && !AName.contains(QStringLiteral(".."));
}

// Tries an advisory lock of the given kind on a fresh descriptor, which is closed again at once
// (ending the lock). Nullopt when the file does not exist or cannot be opened.
std::optional<bool> TryLock(const QString& AFileName, int AOperation) {
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const bool locked = ::flock(fd, AOperation | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

QString ExtractFileExt(const QString& AFileName) {
    const qsizetype dot = AFileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : AFileName.mid(dot);
}

std::atomic<IkHintStyleController*> hintController{nullptr};

}  // namespace

int32_t GetWidthText(const QString& AText, const QFont& AFont) { return QFontMetrics(AFont).horizontalAdvance(AText); }

QString GetCaptionWithElipses(const QFont& AFont, const QString& AText, int32_t AWidth, int32_t AMode) {
    const QFontMetrics metrics(AFont);
    return GetCaptionWithElipses([&](const QString& AText) { return int32_t(metrics.horizontalAdvance(AText)); }, AText, AWidth,
                                 AMode);
}

QString GetCaptionWithElipses(const std::function<int32_t(const QString&)>& AWidthOf, const QString& AText, int32_t AWidth,
                              int32_t AMode) {
    const QString ellipsis = QStringLiteral("...");
    if (AText.isEmpty()) return {};
    if (AWidthOf(ellipsis) >= AWidth) return ellipsis;
    if (AWidthOf(AText) <= AWidth) return AText;
    QString work = AText;
    QString candidate;
    do {
        if (AMode == 1) {
            const qsizetype n = work.size();
            const qsizetype middle = n / 2;
            work.remove(middle == 0 ? 0 : middle - 1, 1);
            candidate = work;
            candidate.insert(middle == 0 ? 0 : middle - 1, ellipsis);
        } else {
            work.chop(1);
            candidate = work + ellipsis;
        }
    } while (!work.isEmpty() && AWidthOf(candidate) >= AWidth);
    return candidate;
}

QString FixAccelChars(const QString& AText) {
    QString result;
    const QChar amp(QLatin1Char('&'));
    for (qsizetype i = 0; i < AText.size(); ++i) {
        result += AText[i];
        const bool alone = AText[i] == amp && (i == 0 || AText[i - 1] != amp) && (i + 1 >= AText.size() || AText[i + 1] != amp);
        if (alone) result += amp;
    }
    return result;
}

int32_t IndexOfFirstCapitalLetter(const QString& AText) {
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (AText[i].category() == QChar::Letter_Uppercase) return int32_t(i + 1);
    return 0;
}

int32_t CompareStrByFirstUppercase(const QString& A, const QString& B) {
    auto tail = [](const QString& AText) {
        const int32_t first = IndexOfFirstCapitalLetter(AText);
        return AText.mid(first == 0 ? 0 : first - 1).toUpper();
    };
    return QString::compare(tail(A), tail(B), Qt::CaseSensitive);
}

QString GenerateValidThreadName(const QString& AText) {
    QString result;
    for (QChar c : AText)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_'))
            result += c;
    return result.isEmpty() ? QString::number(kvp::tickCount()) : result;
}

QString FormatByteSize(int64_t ASize, const QString& AUnit, const kvp::FormatSettings& ASettings) {
    const int64_t kilobytes = ASize <= 1024 ? 1 : (ASize + 1023) / 1024;
    QString digits = QString::number(kilobytes);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ASettings.ThousandSeparator);
    return digits + QLatin1Char(' ') + AUnit;
}

QString GetTextFromResource(const QString& AResourcePath) {
    if (AResourcePath.isEmpty()) return {};
    QFile file(AResourcePath);
    if (!file.open(QIODevice::ReadOnly)) throw kvp::IOError(QStringLiteral("Resource %1 not found").arg(AResourcePath));
    const QByteArray bytes = file.readAll();
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::System));
    QString text = decoder(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString result;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        result += line + QStringLiteral("\r\n");
    }
    return result;
}

uint8_t DocumentFormatToLongTextFormat(uint8_t AFormat) { return AFormat >= 1 && AFormat <= 5 ? uint8_t(AFormat - 1) : 255; }

uint8_t LongTextFormatToDocumentFormat(uint8_t AFormat) { return AFormat <= 4 ? uint8_t(AFormat + 1) : 0; }

bool IsFileOpen(const QString& AFileName) {
    const auto exclusive = TryLock(AFileName, LOCK_EX);
    return QFileInfo::exists(AFileName) && (!exclusive || !*exclusive);
}

bool CanReadFile(const QString& AFileName) {
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    char buffer[128];
    return file.read(buffer, sizeof buffer) >= 0;
}

bool LockFile(const QString& AFileName) {
    if (AFileName.isEmpty()) return false;
    if (!QFileInfo::exists(AFileName)) return true;
    return TryLock(AFileName, LOCK_EX).value_or(false);
}

bool UnLockFile(const QString& AFileName) {
    if (AFileName.isEmpty()) return false;
    if (!QFileInfo::exists(AFileName)) return true;
    return TryLock(AFileName, LOCK_UN).value_or(false);
}

bool kCopyfile(kvp::WindowHandle, const QString& ASource, const QString& ADest, bool) {
    const QString source = QFileInfo(ASource).absoluteFilePath();
    const QString dest = QFileInfo(ADest).absoluteFilePath();
    if (!QFileInfo(source).isFile()) return false;
    if (QFileInfo::exists(dest) && !QFile::remove(dest)) return false;
    return QFile::copy(source, dest);
}

bool kDeleteFile(kvp::WindowHandle, const QString& AFileName, bool, bool, bool AAllowUndo) {
    if (!QFileInfo::exists(AFileName)) return false;
    if (AAllowUndo) return QFile::moveToTrash(AFileName);
    if (QFileInfo(AFileName).isDir()) return QDir(AFileName).removeRecursively();
    return QFile::remove(AFileName);
}

void DelFilesFromDir(kvp::WindowHandle AHandle, const QString& AFolder, const QString& AMask, bool AIncludeFolders) {
    if (AFolder.isEmpty() || !QFileInfo(AFolder).isDir() || !StaysInFolder(AMask)) return;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::System;
    if (AIncludeFolders) filters |= QDir::Dirs | QDir::NoDotAndDotDot;
    for (const QFileInfo& entry : QDir(AFolder).entryInfoList({AMask}, filters))
        kDeleteFile(AHandle, entry.absoluteFilePath(), true, false, false);
}

void DeleteOldFilesFromDir(kvp::WindowHandle AHandle, const QString& AFolder, int32_t ADays) {
    if (AFolder.isEmpty() || !QFileInfo(AFolder).isDir() || ADays <= 0) return;
    try {
        const QDateTime limit = QDateTime::currentDateTime().addDays(-ADays);
        for (const QFileInfo& entry : QDir(AFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (entry.lastModified() < limit) kDeleteFile(AHandle, entry.absoluteFilePath(), true, false, true);
    } catch (...) {
        // A failing walk ends quietly; the files stay for the next time.
    }
}

QString GetNewFileNameWithNextIndex(const QString& AFileName, const QString& AFolder) {
    if (!StaysInFolder(AFileName)) return {};
    const QString extension = ExtractFileExt(AFileName);
    const QString base = AFileName.left(AFileName.size() - extension.size());
    int64_t next = 2;
    const QStringList names = QDir(AFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (name.toLower() == AFileName.toLower() || ExtractFileExt(name).toLower() != extension.toLower()) continue;
        const QString stem = name.left(name.size() - ExtractFileExt(name).size());
        // Only the position is compared, not the leading part.
        if (stem.mid(base.size(), 2) != QStringLiteral(" (") || !stem.endsWith(QLatin1Char(')'))) continue;
        const QString number = stem.mid(base.size() + 2, stem.size() - base.size() - 3);
        bool ok = false;
        const int64_t m = number.toLongLong(&ok);
        if (ok && m >= next) next = m + 1;
    }
    return base + QStringLiteral(" (") + QString::number(next) + QLatin1Char(')') + extension;
}

QString GetFriendlyAppNameFromFileExtension(const QString& AExtension) {
    // The desktop entry that opens the extension's type, by its Name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + AExtension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    if (!query.waitForFinished(5000) || query.exitCode() != 0) return {};
    const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (entry.isEmpty()) return {};
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (path.isEmpty()) return {};
    QSettings desktop(path, QSettings::IniFormat);
    return desktop.value(QStringLiteral("Desktop Entry/Name")).toString().left(1024);
}

QString GetSpecialFolderPath(int32_t ACSIDL) {
    switch (ACSIDL) {
    case CSIDL_LOCAL_APPDATA: return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_PERSONAL: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    default: return {};
    }
}

QString GetLocalAppDataPath(const QString& AAppName) {
    return GetSpecialFolderPath(CSIDL_LOCAL_APPDATA) + QStringLiteral("/Kovalin Technologies/") + AAppName;
}

QString GetDefaultDebugFilesPath(const QString& AAppName) { return GetLocalAppDataPath(AAppName) + QStringLiteral("/Debug Files"); }
QString GetDefaultCacheFolderPath(const QString& AAppName) { return GetLocalAppDataPath(AAppName) + QStringLiteral("/Cache"); }
QString GetDefaultTempFolderPath(const QString& AAppName) { return GetLocalAppDataPath(AAppName) + QStringLiteral("/Temp"); }
QString GetDefaultViewFolderPath(const QString& AAppName) { return GetLocalAppDataPath(AAppName) + QStringLiteral("/View"); }
QString GetDefaultDictionaryFolderPath(const QString& AAppName) {
    return GetLocalAppDataPath(AAppName) + QStringLiteral("/Dictionary");
}
QString GetDefaultDictionaryRepositoryPath(const QString&) { return kvp::executableFolder() + QStringLiteral("Dictionaries"); }

void OpenDebugFilesFolder() {
    TkErrorLog* log = ErrorLog.load();
    if (!log) return;
    if (!log->DebugLogWriter()) {
        log->HandleError(nullptr, QStringLiteral("Cannot view log files because application folder settings not found!"),
                         hemShow | hemLog, 0);
        return;
    }
    const QString folder = log->DebugLogWriter()->GetCurrentDir();
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    else
        log->HandleError(nullptr, QStringLiteral("Cannot view log files because log files folder not found!"), hemShow | hemLog, 0);
}

void SetKeyBoardLayout(int32_t) {}

void SetCursor(QWidget* AControl, Qt::CursorShape ACursor) {
    if (!AControl) return;
    Qt::CursorShape shape = ACursor;
    if (ACursor == Qt::ArrowCursor)
        if (auto* handle = qobject_cast<QSplitterHandle*>(AControl))
            shape = handle->orientation() == Qt::Vertical ? Qt::SplitVCursor : Qt::SplitHCursor;
    AControl->setCursor(shape);
    for (QWidget* child : AControl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) SetCursor(child, ACursor);
}

void ProcessMessagesFor(kvp::WindowHandle AHandle) { kvp::processMessagesFor(AHandle); }

void TellWindowsWeArentFrozen() {
    // Nothing marks a busy program as not responding here; the queue is left as it is.
}

bool IsValidHandle(kvp::WindowHandle AHandle) { return kvp::isWindow(AHandle); }

bool IsMouseOverControl(const QWidget* AControl) {
    if (!AControl) return false;
    return QRect(AControl->mapToGlobal(QPoint(0, 0)), AControl->size()).contains(QCursor::pos());
}

void DrawGradient(QPainter& ACanvas, const QRect& ARect, const QColor& AStartColor, const QColor& AEndColor, int32_t ASteps,
                  bool AVertical) {
    if (ASteps < 2) return;
    const int64_t extent = AVertical ? ARect.height() : ARect.width();
    const int near = AVertical ? ARect.top() : ARect.left();
    int from = near;
    auto channel = [&](int AStart, int AEnd, int i) { return (AStart + (AEnd - AStart) * i / (ASteps - 1)) & 0xFF; };
    for (int i = 0; i < ASteps; ++i) {
        const int to = near + int(extent * (i + 1) / ASteps);
        const QColor colour(channel(AStartColor.red(), AEndColor.red(), i), channel(AStartColor.green(), AEndColor.green(), i),
                            channel(AStartColor.blue(), AEndColor.blue(), i));
        const QRect band = AVertical ? QRect(ARect.left(), from, ARect.width(), to - from)
                                     : QRect(from, ARect.top(), to - from, ARect.height());
        ACanvas.fillRect(band, colour);
        from = to;
    }
}

void SetHintStyleController(IkHintStyleController* AController) { hintController = AController; }

void ShowHint(const QString& ACaption, const QString& AHintText) { ShowHintAt(QCursor::pos(), ACaption, AHintText); }

void ShowHintAt(const QPoint& APosition, const QString& ACaption, const QString& AHintText) {
    if (IkHintStyleController* controller = hintController) controller->ShowHint(ACaption, AHintText, APosition);
}

void HideHint() {
    if (IkHintStyleController* controller = hintController) controller->HideHint();
}

int64_t DateTimeToMilliseconds(double ADateTime) {
    constexpr int64_t kDateDelta = 693594;  // days from 1 January of year 1 to 1899-12-30, counting day 1
    constexpr int64_t kMsPerDay = 86400000;
    const double whole = std::trunc(ADateTime);
    const int64_t time = std::llround(std::fabs(ADateTime - whole) * kMsPerDay);
    return (int64_t(whole) + kDateDelta) * kMsPerDay + time;
}

int64_t MillisecondsBetween(double A, double B) {
    const int64_t a = DateTimeToMilliseconds(A), b = DateTimeToMilliseconds(B);
    return a > b ? a - b : b - a;
}

void GetLocaleSettings(kvp::FormatSettings* ASettings) {
    if (ASettings) *ASettings = kvp::FormatSettings::system();
}

void EliminateDuplicateKeys(QStringList& AKeys) {
    if (AKeys.size() < 2) return;
    QStringList kept;
    for (const QString& key : AKeys)
        if (!key.isEmpty() && !kept.contains(key)) kept.append(key);
    AKeys = kept;
}
