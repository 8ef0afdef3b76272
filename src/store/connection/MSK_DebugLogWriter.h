#pragma once
// The store layer's log: time-stamped lines appended to a daily file in the debug-files
// folder, one sub-folder per user (or per device while nobody is logged in). The client log
// is a second writer of the same kind with a base name of its own.
//
// Logging never disturbs the work being logged: a line that cannot be written is dropped,
// and the writer reports the first failure of a run once on standard error (with the path
// and the reason); later failures stay silent until a line is written again.

#include "MSK_Globals.h"

#include "CriticalSection.h"
#include "DateTimeUtils.h"
#include "DiagnosticFiles.h"
#include "FormatSettings.h"

#include <QString>
#include <functional>

// File name of the store log inside the debug-files folder.
inline constexpr char16_t MeshvaultLogFileName[] = u"Meshvault.log";

// AName with every character that file names may not hold (control characters and
// " * / : < > ? \ |) replaced by "_"; a reserved device name (CON, PRN, AUX, NUL, COM1..COM9,
// LPT1..LPT9, compared exactly after trimming blanks) gets "_" appended; of a result longer
// than 255 characters the last 255 are kept. User and device names pass through it before
// they name a folder.
QString SessionFolderName(const QString& AName);

// The folder of one session's diagnostic files: AFolder + "/" + the user name, or + the
// device name when the user name is empty, or AFolder itself when both are empty.
QString SessionFolder(const QString& AFolder, const TskUserSessionInfo& AInfo);

class TskDebugLogWriter {
public:
    using TNowFunction = std::function<kvp::TDateTime()>;

    // LogFileName is the configured path: folder, base name and extension. Builds the day's
    // target file name, creates its folder and the file itself (empty) when missing.
    TskDebugLogWriter(const QString& LogFileName, const TskUserSessionInfo& AInfo, bool AExceptions,
                      bool ADebugMessages);
    ~TskDebugLogWriter();
    TskDebugLogWriter(const TskDebugLogWriter&) = delete;
    TskDebugLogWriter& operator=(const TskDebugLogWriter&) = delete;

    // Appends a line when the debug channel is on; otherwise touches nothing.
    void Write(const QString& Msg);
    // Appends a line when the exception channel is on; otherwise touches nothing.
    void WriteException(const QString& Msg);
    // Moves the target to the folder of the (reduced) names at once, unless they equal the
    // stored ones. The new file itself is created by the next line.
    void SetSessionInfo(const QString& AUserName, const QString& ADeviceName);
    // The folder of the current target file, with a trailing "/".
    QString GetCurrentDir() const;

    // The current target file.
    QString GetLogFileName() const;
    bool GetExceptions() const { return FExceptions; }
    bool GetDebugMessages() const { return FDebugMessages; }
    // The locale conventions of the time stamp (its ":" is their time separator); the
    // user's locale unless set. Set before the writer is shared between threads.
    void SetFormatSettings(const kvp::FormatSettings& ASettings);
    // The clock of time stamps and file dates (local time); kvp::Now unless set. Set before
    // the writer is shared between threads.
    void SetClock(TNowFunction ANow);

private:
    void _AppendLine(const QString& Msg);
    // Rebuilds the target when it is missing or was last written on another day.
    void _CheckTarget(kvp::TDateTime ANow);
    // Sets FLogFileName by the naming rule for ANow's date, then creates its folder.
    void _BuildLogFileName(kvp::TDateTime ANow);
    void _Guarded(const std::function<void()>& AStep);

    mutable kvp::CriticalSection FCriticalSection;
    QString FLogFile;
    QString FLogFileName;
    TskUserSessionInfo FUserSessionInfo;
    const bool FExceptions;
    const bool FDebugMessages;
    kvp::FormatSettings FFormatSettings;
    TNowFunction FNow;
    kvp::WriteFailureReport FWriteFailure;
};

// The process-wide store log. The store connection creates it before any other thread logs
// and frees it after they have stopped; nil while there is none.
extern TskDebugLogWriter* DebugLogWriter;

// Replaces DebugLogWriter by a writer of ADebugFilesFolder + "/Meshvault.log" with the
// exception channel on and the debug channel as given.
TskDebugLogWriter* CreateDebugLogWriter(const QString& ADebugFilesFolder, const TskUserSessionInfo& AInfo,
                                        bool ADebugMessages);
// Frees DebugLogWriter (when there is one) and clears it.
void FreeDebugLogWriter();
