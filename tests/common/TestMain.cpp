// Test main shared by every test binary: a Qt application on the offscreen platform, with the
// user's settings, runtime and data folders pointed into a private temporary folder so that
// tests never touch the real ones. A child process of a test runs its entry point instead.
#include "ChildProcess.h"

#include <QCoreApplication>
#ifdef KOVALIN_TEST_GUI
#include <QApplication>
#endif
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#ifdef KOVALIN_TSAN_SUPPRESSIONS
// ThreadSanitizer asks for its defaults before main runs, in the tests and in their child
// processes alike; TSAN_OPTIONS may still add to them.
extern "C" const char* __tsan_default_options() {
    return "suppressions=" KOVALIN_TSAN_SUPPRESSIONS ":second_deadlock_stack=1:history_size=4";
}
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("KOVALIN_TEST_KEEP_ENV")) {
        const QByteArray base = home.path().toUtf8();
        qputenv("XDG_CONFIG_HOME", base + "/config");
        qputenv("XDG_DATA_HOME", base + "/data");
        qputenv("XDG_RUNTIME_DIR", base + "/runtime");
        qputenv("KOVALIN_SETTINGS_DIR", base + "/settings");
        qputenv("KOVALIN_TEST_KEEP_ENV", "1");  // child processes share the parent's folders
        for (const char* sub : {"/config", "/data", "/runtime", "/settings"}) QDir().mkpath(home.path() + sub);
        QFile::setPermissions(home.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
#ifdef KOVALIN_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // A child process of a test runs its entry point instead of the tests.
    if (const QString child = qEnvironmentVariable(kvtest::kChildVariable); !child.isEmpty()) {
        qunsetenv(kvtest::kChildVariable);
        return kvtest::runChild(child);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
