#include "MSK_FileDumpLogger.h"

#include "MSK_DebugLogWriter.h"

#include "Folders.h"
#include "OwnerOnlyFiles.h"

TskFileDumpLogger* FileDumpLogger = nullptr;

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

// The byte-order mark, then every line in UTF-8 followed by CR LF.
QByteArray LineBlock(const QStringList& ALines)
{
    QByteArray bytes = Utf8ByteOrderMark;
    for (const QString& line : ALines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace

TskFileDumpLogger::TskFileDumpLogger(const TskUserSessionInfo& AInfo, const QString& DumpDir)
    : FLogDir(kvp::includeTrailingPathDelimiter(DumpDir)),
      FUserSessionInfo(AInfo),
      FWriteFailure(QStringLiteral("Diagnostic dump"))
{
    _BuildDumpDir();
}

TskFileDumpLogger::~TskFileDumpLogger() = default;

void TskFileDumpLogger::SetActive(bool AActive)
{
    FActive.store(AActive);
}

void TskFileDumpLogger::SetSessionInfo(const QString& AUserName, const QString& ADeviceName)
{
    TskUserSessionInfo info;
    info.SetInfo(SessionFolderName(AUserName), SessionFolderName(ADeviceName));
    kvp::CriticalSectionLocker locker(FCriticalSection);
    if (info.Same(FUserSessionInfo))
        return;
    FUserSessionInfo = info;
    _BuildDumpDir();
}

QString TskFileDumpLogger::GetDumpDir() const
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    return FDumpDir;
}

void TskFileDumpLogger::DumpData(const QString& FileName, const QString& Data)
{
    _Dump(FileName, [&](const QString& APath) { kvp::replaceOwnerOnlyFile(APath, Data.toUtf8()); });
}

void TskFileDumpLogger::DumpData(const QString& FileName, const QStringList& Data)
{
    _Dump(FileName, [&](const QString& APath) { kvp::appendToFile(APath, LineBlock(Data)); });
}

void TskFileDumpLogger::DumpData(const QString& FileName, const TWideStringList& Data)
{
    _Dump(FileName, [&](const QString& APath) { kvp::replaceOwnerOnlyFile(APath, LineBlock(Data)); });
}

void TskFileDumpLogger::_BuildDumpDir()
{
    kvp::CriticalSectionLocker locker(FCriticalSection);
    FDumpDir = kvp::includeTrailingPathDelimiter(SessionFolder(kvp::excludeTrailingPathDelimiter(FLogDir), FUserSessionInfo));
    FWriteFailure.attempt(FDumpDir, [this] { kvp::forceFoldersOrThrow(FDumpDir); });
}

void TskFileDumpLogger::_Dump(const QString& FileName, const std::function<void(const QString&)>& AWrite)
{
    if (!FActive.load())
        return;
    kvp::CriticalSectionLocker locker(FCriticalSection);
    const QString path = FDumpDir + FileName;
    FWriteFailure.attempt(path, [&] {
        kvp::forceFoldersOrThrow(FDumpDir);  // the folder may have been removed meanwhile
        AWrite(path);
    });
}

// ---------------------------------------------------------------------------------------

TskFileDumpLogger* CreateFileDumpLogger(const QString& ADebugFilesFolder, const TskUserSessionInfo& AInfo,
                                        bool AActive)
{
    FreeFileDumpLogger();
    FileDumpLogger = new TskFileDumpLogger(AInfo, ADebugFilesFolder);
    FileDumpLogger->SetActive(AActive);
    return FileDumpLogger;
}

void FreeFileDumpLogger()
{
    delete FileDumpLogger;
    FileDumpLogger = nullptr;
}
