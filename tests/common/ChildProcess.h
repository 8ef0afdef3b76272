#pragma once
// Tests that need a second process run this test binary again as a child. A child is no test:
// it is an entry point declared with KVTEST_CHILD, which the test main runs instead of the tests
// when the variable KOVALIN_TEST_CHILD names it, so test discovery never lists it.
#include "TestSupport.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>

namespace kvtest {

using ChildMain = int (*)();

inline constexpr const char* kChildVariable = "KOVALIN_TEST_CHILD";

// Registers a child entry point under its name (during static initialisation); true.
bool registerChild(const char* name, ChildMain main);

// Runs the child entry point `name`: its exit code, or 2 when no child has that name.
int runChild(const QString& name);

// Ends a child that could not do its part: says why on standard error; the exit code 1.
int childFailed(const QString& why);

// This test binary again, running the child entry point `child`, with `value` in the variable
// `variable`.
inline std::unique_ptr<QProcess> startChild(const char* child, const char* variable, const QString& value) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QString::fromLatin1(child));
    environment.insert(QString::fromLatin1(variable), value);
    process->setProcessEnvironment(environment);
    process->start(testBinaryPath(), {});
    return process;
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

// Declares a child entry point `name` returning the child's exit code:
//   KVTEST_CHILD(HoldLock) { ...; return 0; }
#define KVTEST_CHILD(name)                                                                          \
    static int name();                                                                              \
    [[maybe_unused]] static const bool name##Registered = kvtest::registerChild(#name, &name);     \
    static int name()
