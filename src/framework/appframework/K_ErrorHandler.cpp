#include "K_ErrorHandler.h"

#include "Exception.h"
#include "Folders.h"
#include "K_Globals.h"
#include "K_MeshvaultApplication.h"
#include "K_MessageBox.h"
#include "MSK_GlobalRoutines.h"
#include "SystemInfo.h"
#include "Threads.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <typeinfo>

std::atomic<TkErrorLog*> ErrorLog{nullptr};

namespace {

const QString kNoText = QStringLiteral("<!>");
const QString kCRLF = QStringLiteral("\r\n");
constexpr int32_t kMaxCodeInMessage = 532023;
constexpr int32_t kFormattedCode = 35020;

std::atomic<bool> connectionLost{false};

struct TCodeRange {
    int32_t First;
    int32_t Last;
    int32_t TextId;
};
const TCodeRange kCodeTextIds[] = {
#include "K_ErrorCodeTextIds.inc"
};

struct TIdRange {
    int32_t First;
    int32_t Last;
};
const TIdRange kDeclaredTextIds[] = {
#include "K_ErrorTextIds.inc"
};

bool NoText(const QString& AText) { return AText.isEmpty() || AText == kNoText; }

// Module, procedure and offset of a code address.
struct TLocation {
    QString Module;
    QString Procedure;
};

TLocation LocationOf(void* AAddress) {
    Dl_info info{};
    if (!::dladdr(AAddress, &info)) return {};
    TLocation location;
    location.Module = info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() : QString();
    if (info.dli_sname) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        location.Procedure = QString::fromLocal8Bit(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
    }
    return location;
}

QString Pointer(void* AAddress) { return QStringLiteral("%1").arg(quintptr(AAddress), 16, 16, QLatin1Char('0')).toUpper(); }

// ---- Fatal signals. Only async-signal-safe calls below: the paths are prepared beforehand.

char stackOverflowPrefix[4096];  // folder of the client log + "StackOverFlowExceptionLog-"
char stackOverflowExtension[64];
uintptr_t stackLow = 0;
uintptr_t stackHigh = 0;
constexpr size_t kAlternateStackSize = 64 * 1024;

size_t Append(char* ABuffer, size_t AAt, size_t ASize, const char* AText) {
    while (*AText && AAt + 1 < ASize) ABuffer[AAt++] = *AText++;
    ABuffer[AAt] = 0;
    return AAt;
}

size_t AppendNumber(char* ABuffer, size_t AAt, size_t ASize, uint64_t AValue, unsigned ABase, int AMinDigits) {
    char digits[32];
    int n = 0;
    do {
        const unsigned digit = unsigned(AValue % ABase);
        digits[n++] = char(digit < 10 ? '0' + digit : 'A' + digit - 10);
        AValue /= ABase;
    } while (AValue && n < 31);
    while (n < AMinDigits && n < 31) digits[n++] = '0';
    while (n > 0 && AAt + 1 < ASize) ABuffer[AAt++] = digits[--n];
    ABuffer[AAt] = 0;
    return AAt;
}

void WriteStackOverflowFile(void* AAddress) {
    char path[4200];
    size_t at = Append(path, 0, sizeof path, stackOverflowPrefix);
    at = AppendNumber(path, at, sizeof path, kvp::tickCount(), 10, 1);
    Append(path, at, sizeof path, stackOverflowExtension);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char text[1024];
    at = Append(text, 0, sizeof text, "EStackOverflow Exception occured. Details are given below:\r\n");
    at = Append(text, at, sizeof text, "Exception occured at: $");
    at = AppendNumber(text, at, sizeof text, uintptr_t(AAddress), 16, 4);
    at = Append(text, at, sizeof text, "\r\nModule              : kovalin\r\n");
    at = Append(text, at, sizeof text, "Procedure           : \r\nUnit                : \r\nLine                : 0\r\n");
    [[maybe_unused]] const ssize_t written = ::write(fd, text, at);
    ::close(fd);
}

void FatalSignal(int ASignal, siginfo_t* AInfo, void* AContext) {
    const uintptr_t fault = uintptr_t(AInfo ? AInfo->si_addr : nullptr);
    // A fault just below the stack (its guard pages) is a stack overflow.
    if (ASignal == SIGSEGV && stackHigh && fault < stackHigh && fault + 1024 * 1024 >= stackLow) {
        void* where = nullptr;
#if defined(__x86_64__)
        where = reinterpret_cast<void*>(static_cast<ucontext_t*>(AContext)->uc_mcontext.gregs[REG_RIP]);
#endif
        WriteStackOverflowFile(where);
    } else {
        static const char text[] = "\r\nException EAccessViolation (OS Exception)\r\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
    }
    ::signal(ASignal, SIG_DFL);
    ::raise(ASignal);
}

void Terminate() {
    if (TkErrorLog* log = ErrorLog.load()) {
        if (std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& error) {
                log->ReportException(&error, ExceptionClassName(error), false);
            } catch (...) {
                log->ReportException(nullptr, QStringLiteral("Unknown"), false);
            }
        }
    }
    std::abort();
}

}  // namespace

void SetConnectionLost(bool AValue) { connectionLost = AValue; }
bool ConnectionLost() { return connectionLost; }

void LogMessage(const QString& AMessage) {
    if (TkErrorLog* log = ErrorLog.load()) log->LogMessage(AMessage);
}

void RaiseError(int32_t ACode, const QString& AMessage) {
    if (TkErrorLog* log = ErrorLog.load()) log->HandleError(nullptr, AMessage, hemShow | hemLog, ACode);
}

TkErrorLog::TkErrorLog() = default;

TkErrorLog::TkErrorLog(IkmkMeshvault* AMeshvault, TkInterfaceTextTranslation* AInterfaceTextTranslation)
    : FMeshvault(AMeshvault), FInterfaceTextTranslation(AInterfaceTextTranslation) {
    TskUserSessionInfo session;
    // The device is the application type manager's once it exists; until then the computer.
    session.SetInfo(FMeshvault ? FMeshvault->UserName() : QString(), kvp::computerName());
    const TkApplicationParams* params = Application() ? Application()->Params() : nullptr;
    const QString folder = params ? params->GetApplicationFolders().DebugFilesFolder : QString();
    FDebugFileName = kvp::includeTrailingPathDelimiter(folder) + QStringLiteral("Kovalin.log");
    FDebugLogWriter = std::make_unique<TskDebugLogWriter>(FDebugFileName, session, true, ClientLogOn());
}

TkErrorLog::~TkErrorLog() {
    TkErrorLog* self = this;
    ErrorLog.compare_exchange_strong(self, nullptr);
}

bool TkErrorLog::ClientLogOn() const {
    const TkApplicationParams* params = Application() ? Application()->Params() : nullptr;
    return params && (params->DebugModeValue() & 2);
}

int32_t TkErrorLog::ApplicationDebug() const {
    const TkApplicationParams* params = Application() ? Application()->Params() : nullptr;
    return params ? int32_t(params->ApplicationDebug().Bits()) : 0;
}

void TkErrorLog::LogMessage(const QString& AMessage) {
    if (FDebugLogWriter && ClientLogOn() && (ApplicationDebug() & 1))
        FDebugLogWriter->Write(QString::number(kvp::currentThreadId()) + QStringLiteral(" : ") + AMessage);
}

void TkErrorLog::LogThreadMessage(const QString& AMessage) {
    if (FDebugLogWriter && ClientLogOn() && (ApplicationDebug() & 2))
        FDebugLogWriter->Write(QString::number(kvp::currentThreadId()) + QStringLiteral(" : ") + AMessage);
}

void TkErrorLog::LogMessage(const QString& AMessage, const QString& ADetail, int32_t ACode) {
    if (FDebugLogWriter && ClientLogOn())
        FDebugLogWriter->Write(QString::number(kvp::currentThreadId()) + QStringLiteral(" : ") + AMessage +
                               QStringLiteral(" : ") + ADetail + QStringLiteral(" : ") + GetErrorText(ACode));
}

int32_t TkErrorLog::TextIdOfCode(int32_t ACode) {
    for (const TCodeRange& range : kCodeTextIds)
        if (ACode >= range.First && ACode <= range.Last) return range.TextId + (ACode - range.First);
    return 0;
}

TTextIds TkErrorLog::DeclaredTextIds() {
    TTextIds ids;
    for (const TIdRange& range : kDeclaredTextIds)
        for (int32_t id = range.First; id <= range.Last; ++id) ids.append(id);
    return ids;
}

void TkErrorLog::TextIDs(TTextIds& ATextIDs) const {
    if (!FInterfaceTextTranslation) return;
    for (int32_t id : DeclaredTextIds()) TkInterfaceTextTranslation::AddInterfaceTextId(ATextIDs, id);
}

QString TkErrorLog::GetErrorText(int32_t ACode) const {
    QString text;
    const int32_t textId = TextIdOfCode(ACode);
    if (textId != 0 && FInterfaceTextTranslation) {
        text = FInterfaceTextTranslation->InterfaceText(textId);
        if (ACode == kFormattedCode && !NoText(text)) text.replace(QStringLiteral("%d"), QStringLiteral("50000"));
    }
    if (NoText(text) && FInterfaceTextTranslation) text = FInterfaceTextTranslation->InterfaceTextDll(ACode);
    if (NoText(text)) text = QStringLiteral("Error Code : ") + QString::number(ACode);
    return text;
}

int32_t TkErrorLog::HandleException(const std::exception* AException) const {
    if (!AException) return 0;
    const QString message = ExceptionMessage(*AException);
    const QString prefix = QStringLiteral("Meshvault Return Code:");
    bool ok = false;
    if (const qsizetype at = message.indexOf(prefix); at >= 0) {
        QString code = message.mid(at + prefix.size());
        if (const qsizetype hash = code.indexOf(QLatin1Char('#')); hash >= 0) code.truncate(hash);
        const int32_t value = code.trimmed().toInt(&ok);
        return ok ? value : 0;
    }
    const int32_t value = message.toInt(&ok);
    return ok && value >= 0 && value <= kMaxCodeInMessage ? value : 0;
}

QString TkErrorLog::ReadDetails(int32_t ACode) {
    if (ConnectionLost() || !FMeshvault) return {};
    try {
        return FMeshvault->GetLastErrorDetails(ACode);
    } catch (const std::exception& error) {
        if (FDebugLogWriter && ClientLogOn())
            FDebugLogWriter->Write(GetErrorText(ACode) + QLatin1Char(' ') + ExceptionMessage(error) + QLatin1Char(' ') + kCRLF);
        return {};
    }
}

void TkErrorLog::HandleError(const std::exception* AException, const QString& AMessage, uint8_t AMode, int32_t ACode) {
    if (ACode == 1) return;
    const bool show = AMode & hemShow;
    const bool log = (AMode & hemLog) && ClientLogOn();
    QString details;
    if ((show && ACode != 2 && ACode != 12) || log) details = ReadDetails(ACode);

    if (show && !ConnectionLost() && kvp::isMainThread() && ACode != 2 && ACode != 12) {
        QString text = GetErrorText(ACode);
        if (ACode == 0) {
            if (AException)
                text += QLatin1Char('\n') + ExceptionMessage(*AException);
            else if (!AMessage.trimmed().isEmpty())
                text = AMessage;
        }
        TkMessageBoxRequest request;
        request.Text = text;
        request.Details = details;
        request.Type = ACode == 0 ? mtWarning : mtError;
        request.Flags = MB_OK;
        request.PopupParent = MainFormHandle();
        TkMessageBox::Show(request);
    }

    if (log && FDebugLogWriter) {
        QString line = GetErrorText(ACode);
        if (AException) line += QLatin1Char(' ') + ExceptionMessage(*AException);
        line += QLatin1Char(' ') + AMessage + kCRLF + details;
        FDebugLogWriter->Write(line);
    }

    bool announce = false;
    {
        std::lock_guard lock(FHandledErrorsLock);
        if (FHandledErrors.contains(ACode)) return;
        FHandledErrors.insert(ACode, AMessage);
        announce = ACode == 178;
    }
    if (announce) ShowMessageOnInfoPanel(GetErrorText(178), ipmtTemporary, ipmsError);
}

void TkErrorLog::Clear() {
    std::lock_guard lock(FHandledErrorsLock);
    FHandledErrors.clear();
}

void TkErrorLog::ReportException(const std::exception* AException, const QString& AClassName, bool AOSException,
                                 const std::vector<void*>& AFrames) {
    if (!FDebugLogWriter) return;
    std::vector<void*> frames = AFrames;
    if (const auto* own = dynamic_cast<const kvp::Exception*>(AException); own && frames.empty()) frames = own->backtrace();
    QString text = kCRLF + QStringLiteral("Exception ") + AClassName;
    if (AException) text += QStringLiteral(": ") + ExceptionMessage(*AException);
    if (AOSException) text += QStringLiteral(" (OS Exception)");
    text += kCRLF;
    void* address = frames.empty() ? nullptr : frames.front();
    const TLocation location = LocationOf(address);
    text += QStringLiteral("  Exception occured at $%1 (Module \"%2\", Procedure \"%3\", Unit \"%4\", Line %5)")
                .arg(Pointer(address), location.Module, location.Procedure, QString(), QString::number(0));
    FDebugLogWriter->WriteException(text);

    QString stack = kCRLF + QStringLiteral("---Start Stack Trace---") + kCRLF;
    for (void* frame : frames) {
        const TLocation at = LocationOf(frame);
        stack += QStringLiteral("[%1] %2 %3").arg(Pointer(frame), at.Module, at.Procedure) + kCRLF;
    }
    stack += QStringLiteral("---End Stack Trace---");
    FDebugLogWriter->WriteException(stack);
}

void TkErrorLog::InstallCrashHandlers() {
    ErrorLog = this;
    kvp::setHandlerErrorHook([](std::exception_ptr AError, const QString& AWhere) {
        TkErrorLog* log = ErrorLog.load();
        if (!log) return;
        try {
            std::rethrow_exception(AError);
        } catch (const std::exception& error) {
            log->ReportException(&error, ExceptionClassName(error), false);
            log->HandleError(&error, AWhere, hemLog, log->HandleException(&error));
        } catch (...) {
            log->ReportException(nullptr, QStringLiteral("Unknown"), false);
            log->HandleError(nullptr, AWhere, hemLog, 0);
        }
    });
    std::set_terminate(Terminate);

    const QFileInfo file(FDebugFileName);
    kvp::forceFolders(file.path());
    const QByteArray prefix = QFile::encodeName(kvp::includeTrailingPathDelimiter(file.path()) + "StackOverFlowExceptionLog-");
    const QByteArray extension = QFile::encodeName(QLatin1Char('.') + file.suffix());
    std::strncpy(stackOverflowPrefix, prefix.constData(), sizeof stackOverflowPrefix - 1);
    std::strncpy(stackOverflowExtension, extension.constData(), sizeof stackOverflowExtension - 1);

    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        stackLow = uintptr_t(low);
        stackHigh = uintptr_t(low) + size;
        pthread_attr_destroy(&attributes);
    }
    static char* alternate = new char[kAlternateStackSize];  // lives as long as the process
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = kAlternateStackSize;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_sigaction = FatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE}) ::sigaction(signal, &action, nullptr);
}
