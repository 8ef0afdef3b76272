#pragma once
// Tests that need a second process run this test binary again as a child: the child runs one
// test that skips itself unless an environment variable tells it what to do.
#include "TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace kvtest {

// This test binary again, running only `test` (a child test that skips itself unless the
// variable `variable` is set), with `value` in that variable.
inline std::unique_ptr<QProcess> startChild(const QString& test, const char* variable, const QString& value) {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), value);
    child->setProcessEnvironment(environment);
    child->start(testBinaryPath(), {QStringLiteral("--gtest_filter=") + test});
    return child;
}

// Reads the child's output until it contains `marker` (bounded); the output read so far.
inline QByteArray readUntil(QProcess& child, const QByteArray& marker, QByteArray output = {}) {
    for (int i = 0; i < 240 && !output.contains(marker); ++i) {
        if (child.state() == QProcess::NotRunning) {
            output += child.readAllStandardOutput();
            break;
        }
        child.waitForReadyRead(250);
        output += child.readAllStandardOutput();
    }
    return output;
}

}  // namespace kvtest
