#pragma once
// Support for writers of diagnostic files (logs, dumps): diagnostics must never break the
// work they describe, so a writer that cannot write says so once on standard error and
// drops what it could not write.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <exception>

namespace kvp {

// Reports the first failure of a run of failures on standard error; later failures stay
// silent until a success ends the run. Safe to call from several threads.
class WriteFailureReport {
public:
    // `what` names the kind of writing in the report ("log line", "diagnostic dump").
    explicit WriteFailureReport(QString what);
    WriteFailureReport(const WriteFailureReport&) = delete;
    WriteFailureReport& operator=(const WriteFailureReport&) = delete;

    // Reports "<what> dropped, cannot write "<path>": <reason>" unless already reported.
    // Returns true when this call wrote the report.
    bool failed(const QString& path, const QString& reason);
    // The text of the exception being handled (kvp::Exception, std::exception or unknown).
    bool failed(const QString& path, std::exception_ptr error);
    void succeeded();
    // Runs one writing step: success clears the report, any exception is reported (once per run
    // of failures, naming `path`) and dropped, so the step never throws into its caller.
    void attempt(const QString& path, const std::function<void()>& step);
    bool isReported() const { return reported_.load(); }

private:
    QString what_;
    std::atomic<bool> reported_{false};
};

// Creates the folder of diagnostic files and its missing parents, owner-only (see
// OwnerOnlyFiles), raising IOError with the reason. An empty path (the current folder) is
// accepted as it is.
void forceFoldersOrThrow(const QString& path);

// The text as UTF-16 little-endian code units, without a byte-order mark.
QByteArray utf16LEBytes(const QString& text);

}  // namespace kvp
