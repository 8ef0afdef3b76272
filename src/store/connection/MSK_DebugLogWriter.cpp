#include "MSK_DebugLogWriter.h"

#include "Folders.h"
#include "MSK_GlobalRoutines.h"
#include "FormatUtils.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

TskDebugLogWriter* DebugLogWriter = nullptr;

namespace {

const QString TimeStampFormat = QStringLiteral("dd-mm-yyyy hh:nn:ss.zzz");
const QString FileDateFormat = QStringLiteral("dd-mm-yyyy");
QString DateText(kvp::TDateTime AValue, const kvp::FormatSettings& ASettings)
{
    return kvp::FormatDateTime(FileDateFormat, AValue, ASettings);
}

}  // namespace

QString SessionFolderName(const QString& AName)
{
    return GenerateValidFileName(AName);
}

QString SessionFolder(const QString& AFolder, const TskUserSessionInfo& AInfo)
{
    const QString& name = AInfo.UserName.isEmpty() ? AInfo.DeviceName : AInfo.UserName;
    if (name.isEmpty())
        return AFolder;
    return AFolder.isEmpty() ? name : kvp::includeTrailingPathDelimiter(AFolder) + name;
}

// ---------------------------------------------------------------------------------------

TskDebugLogWriter::TskDebugLogWriter(const QString& LogFileName, const TskUserSessionInfo& AInfo,
                                     bool AExceptions, bool ADebugMessages)
    : FLogFile(LogFileName),
      FUserSessionInfo(AInfo),
      FExceptions(AExceptions),
      FDebugMessages(ADebugMessages),
      FFormatSettings(kvp::FormatSettings::system()),
      FNow(&kvp::Now),
      FWriteFailure(QStringLiteral("Log line"))
{
    _Guarded([this] {
        _BuildLogFileName(FNow());
        kvp::appendToFile(FLogFileName, QByteArray());  // creates the file empty when missing
    });
}

TskDebugLogWriter::~TskDebugLogWriter() = default;

void TskDebugLogWriter::Write(const QString& Msg)
{
    if (FDebugMessages)
        _AppendLine(Msg);
}

void TskDebugLogWriter::WriteException(const QString& Msg)
{
    if (FExceptions)
        _AppendLine(Msg);
}

void TskDebugLogWriter::SetSessionInfo(const QString& AUserName, const QString& ADeviceName)
{
    TskUserSessionInfo info;
    info.SetInfo(SessionFolderName(AUserName), SessionFolderName(ADeviceName));
    kvp::CriticalSectionLocker locker(FCriticalSection);
    if (info.Same(FUserSessionInfo))
        return;
    FUserSessionInfo = info;
    _Guarded([this] { _BuildLogFileName(FNow()); });
}

QString TskDebugLogWriter::GetCurrentDir() const
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    const qsizetype slash = FLogFileName.lastIndexOf(u'/');
    return slash < 0 ? QString() : FLogFileName.left(slash + 1);
}

QString TskDebugLogWriter::GetLogFileName() const
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    return FLogFileName;
}

void TskDebugLogWriter::SetFormatSettings(const kvp::FormatSettings& ASettings)
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    FFormatSettings = ASettings;
}

void TskDebugLogWriter::SetClock(TNowFunction ANow)
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    FNow = ANow ? std::move(ANow) : TNowFunction(&kvp::Now);
}

void TskDebugLogWriter::_AppendLine(const QString& Msg)
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    _Guarded([&] {
        const kvp::TDateTime now = FNow();
        const QString line = kvp::FormatDateTime(TimeStampFormat, now, FFormatSettings) + QStringLiteral(" - ") +
                             Msg + QStringLiteral("\r\n");
        _CheckTarget(now);
        kvp::appendToFile(FLogFileName, kvp::utf16LEBytes(line));
    });
}

void TskDebugLogWriter::_CheckTarget(kvp::TDateTime ANow)
{
    const kvp::TDateTime lastWrite = kvp::fileLastWriteTime(FLogFileName);
    if (lastWrite >= 0.0 &&
        DateText(kvp::UTCToLocal(lastWrite), FFormatSettings) == DateText(ANow, FFormatSettings))
        return;
    _BuildLogFileName(ANow);
}

void TskDebugLogWriter::_BuildLogFileName(kvp::TDateTime ANow)
{
    const qsizetype slash = FLogFile.lastIndexOf(u'/');
    const QString configuredFolder = slash < 0 ? QString() : FLogFile.left(slash > 0 ? slash : 1);
    const QString name = FLogFile.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString baseName = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);

    const QString folder = SessionFolder(configuredFolder, FUserSessionInfo);
    const QString fileName = baseName + u'(' + DateText(ANow, FFormatSettings) + u')' + extension;
    FLogFileName = folder.isEmpty() ? fileName : kvp::includeTrailingPathDelimiter(folder) + fileName;
    kvp::forceFoldersOrThrow(folder);
}

// Runs one writing step; a failure is reported (once per run of failures) and dropped.
void TskDebugLogWriter::_Guarded(const std::function<void()>& AStep)
{
    FWriteFailure.attempt(FLogFileName, AStep);
}

// ---------------------------------------------------------------------------------------

TskDebugLogWriter* CreateDebugLogWriter(const QString& ADebugFilesFolder, const TskUserSessionInfo& AInfo,
                                        bool ADebugMessages)
{
    FreeDebugLogWriter();
    const QString path = kvp::includeTrailingPathDelimiter(ADebugFilesFolder) + QString::fromUtf16(MeshvaultLogFileName);
    DebugLogWriter = new TskDebugLogWriter(path, AInfo, true, ADebugMessages);
    return DebugLogWriter;
}

void FreeDebugLogWriter()
{
    delete DebugLogWriter;
    DebugLogWriter = nullptr;
}
