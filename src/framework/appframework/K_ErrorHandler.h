#pragma once
// The client's single error sink: a result code's text in the user's language, errors shown in
// the product's message box on the main thread, errors and debug lines written to the client log
// "Kovalin.log" in the debug-files folder, result codes recovered from exceptions, and a report of
// every exception the message dispatch catches, of an uncaught exception and of a fatal signal.
#include "K_InterfaceTextTranslations.h"
#include "K_MeshvaultFacade.h"
#include "MSK_DebugLogWriter.h"

#include <QMap>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

// Modes of HandleError.
constexpr uint8_t hemShow = 1;
constexpr uint8_t hemLog = 2;

class TkErrorLog {
public:
    // An empty log without a writer.
    TkErrorLog();
    // The log writer goes to the debug-files folder of the application's parameters.
    TkErrorLog(IkmkMeshvault* AMeshvault, TkInterfaceTextTranslation* AInterfaceTextTranslation);
    virtual ~TkErrorLog();
    TkErrorLog(const TkErrorLog&) = delete;
    TkErrorLog& operator=(const TkErrorLog&) = delete;

    virtual void LogMessage(const QString& AMessage);
    virtual void LogMessage(const QString& AMessage, const QString& ADetail, int32_t ACode);
    virtual void LogThreadMessage(const QString& AMessage);
    virtual QString GetErrorText(int32_t ACode) const;
    virtual int32_t HandleException(const std::exception* AException) const;
    virtual void HandleError(const std::exception* AException, const QString& AMessage, uint8_t AMode, int32_t ACode);

    void Clear();
    void TextIDs(TTextIds& ATextIDs) const;
    TskDebugLogWriter* DebugLogWriter() const { return FDebugLogWriter.get(); }
    const QString& DebugFileName() const { return FDebugFileName; }

    // The text id of a result code's error text; 0 when the code has none.
    static int32_t TextIdOfCode(int32_t ACode);
    // The ids that TextIDs declares.
    static TTextIds DeclaredTextIds();

    // Writes the report of an exception to the exception channel: the header, its location and its
    // call stack (kept by our exception base; `AFrames` for others).
    void ReportException(const std::exception* AException, const QString& AClassName, bool AOSException,
                         const std::vector<void*>& AFrames = {});

    // Handlers of an uncaught exception (terminate) and of fatal signals, on an alternate stack of
    // the calling thread: a stack overflow writes "StackOverFlowExceptionLog-<ticks>" next to the
    // client log instead of a log entry. Also hands handler exceptions of the message dispatch here.
    void InstallCrashHandlers();

private:
    bool ClientLogOn() const;
    int32_t ApplicationDebug() const;
    QString ReadDetails(int32_t ACode);

    QString FDebugFileName;
    IkmkMeshvault* FMeshvault = nullptr;
    TkInterfaceTextTranslation* FInterfaceTextTranslation = nullptr;
    QMap<int32_t, QString> FHandledErrors;
    std::mutex FHandledErrorsLock;
    std::unique_ptr<TskDebugLogWriter> FDebugLogWriter;
};

// The process-wide error log, nullptr while there is none.
extern std::atomic<TkErrorLog*> ErrorLog;

// Set by the main form when it handles WM_APP+1006, cleared at login: nothing is shown and no
// details are read after the connection was lost.
void SetConnectionLost(bool AValue);
bool ConnectionLost();

// Unit routines; both do nothing without an instance and never raise.
void LogMessage(const QString& AMessage);
void RaiseError(int32_t ACode, const QString& AMessage);
