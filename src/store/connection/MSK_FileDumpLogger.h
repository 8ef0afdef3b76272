#pragma once
// Diagnostic files (generated SQL, scripts, dependency trees, timing reports) written under
// names the callers choose, into the debug-files folder's sub-folder of the current user
// (or device), while dumps are switched on.
//
// Like the log, dumps never disturb the work they describe: a dump that cannot be written
// is dropped, and the first failure of a run is reported once on standard error.

#include "MSK_Globals.h"

#include "CriticalSection.h"
#include "DiagnosticFiles.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// A list of Unicode text lines: scripts are kept and dumped in this form. It is a string
// list of its own type so that a dump can tell a script from a plain list.
class TWideStringList : public QStringList {
public:
    using QStringList::QStringList;
    TWideStringList() = default;
    explicit TWideStringList(const QStringList& ALines) : QStringList(ALines) {}
};

class TskFileDumpLogger {
public:
    // DumpDir is the base folder (a trailing "/" is added when missing). Builds and creates
    // the session's dump folder; dumps are on.
    TskFileDumpLogger(const TskUserSessionInfo& AInfo, const QString& DumpDir);
    ~TskFileDumpLogger();
    TskFileDumpLogger(const TskFileDumpLogger&) = delete;
    TskFileDumpLogger& operator=(const TskFileDumpLogger&) = delete;

    void SetActive(bool AActive);
    bool GetActive() const { return FActive.load(); }
    // Moves the dump folder to that of the (reduced) names at once and creates it, unless
    // the names equal the stored ones.
    void SetSessionInfo(const QString& AUserName, const QString& ADeviceName);
    // The current dump folder, with a trailing "/".
    QString GetDumpDir() const;

    // While dumps are on, writes the file dump folder + FileName:
    // a text replaces the file, in UTF-8 without a byte-order mark;
    void DumpData(const QString& FileName, const QString& Data);
    // a string list is appended (the file is created when missing) as one block: the UTF-8
    // byte-order mark, then every line in UTF-8 followed by CR LF;
    void DumpData(const QString& FileName, const QStringList& Data);
    // a script replaces the file: the UTF-8 byte-order mark, then every line in UTF-8
    // followed by CR LF.
    void DumpData(const QString& FileName, const TWideStringList& Data);

private:
    void _BuildDumpDir();
    // Runs AWrite with the path of the dump file (its folder created), under the lock, when
    // dumps are on; a failure is reported once per run of failures and dropped.
    void _Dump(const QString& FileName, const std::function<void(const QString&)>& AWrite);

    mutable kvp::CriticalSection FCriticalSection;
    QString FDumpDir;
    QString FLogDir;
    TskUserSessionInfo FUserSessionInfo;
    std::atomic<bool> FActive{true};
    kvp::WriteFailureReport FWriteFailure;
};

// The process-wide dump logger. The store connection creates it before any other thread
// dumps and frees it after they have stopped; nil while there is none.
extern TskFileDumpLogger* FileDumpLogger;

// Replaces FileDumpLogger by a dump logger of ADebugFilesFolder, switched on or off.
TskFileDumpLogger* CreateFileDumpLogger(const QString& ADebugFilesFolder, const TskUserSessionInfo& AInfo,
                                        bool AActive);
// Frees FileDumpLogger (when there is one) and clears it.
void FreeFileDumpLogger();
