#include "DiagnosticFiles.h"

#include "Exception.h"
#include "OwnerOnlyFiles.h"

#include <QStringEncoder>

#include <cstdio>

namespace kvp {

namespace {

QString exceptionText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

WriteFailureReport::WriteFailureReport(QString what) : what_(std::move(what)) {}

bool WriteFailureReport::failed(const QString& path, const QString& reason) {
    if (reported_.exchange(true)) return false;
    const QString text = QStringLiteral("%1 dropped, cannot write \"%2\": %3\n").arg(what_, path, reason);
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return true;
}

bool WriteFailureReport::failed(const QString& path, std::exception_ptr error) {
    return failed(path, exceptionText(error));
}

void WriteFailureReport::succeeded() { reported_.store(false); }

void WriteFailureReport::attempt(const QString& path, const std::function<void()>& step) {
    try {
        step();
        succeeded();
    } catch (...) {
        failed(path, std::current_exception());
    }
}

void forceFoldersOrThrow(const QString& path) {
    if (!path.isEmpty()) forceOwnerOnlyFolders(path);
}

QByteArray utf16LEBytes(const QString& text) {
    QStringEncoder encoder(QStringConverter::Utf16LE);  // no byte-order mark unless asked for
    return encoder.encode(text);
}

}  // namespace kvp
