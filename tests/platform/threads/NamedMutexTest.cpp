#include "NamedMutex.h"

#include "ChildProcess.h"
#include "Threads.h"

#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <thread>

using kvp::NamedMutex;

namespace {

const char* const kChildVariable = "KOVALIN_NAMED_MUTEX_CHILD";
const QByteArray kLockedMarker = "KOVALIN-CHILD-HOLDS-MUTEX";
constexpr int kChildHoldMs = 30000;

}  // namespace

// The child of the cross-process test: takes the mutex named in KOVALIN_NAMED_MUTEX_CHILD, says so
// on stdout and holds it until it is killed (or a bound passes).
KVTEST_CHILD(HoldNamedMutex) {
    NamedMutex mutex(qEnvironmentVariable(kChildVariable));
    if (!mutex.lock(10000)) return kvtest::childFailed(QStringLiteral("the mutex was not granted"));
    std::cout << kLockedMarker.constData() << std::endl;
    kvp::sleepMs(kChildHoldMs);
    return 0;
}

TEST(NamedMutex, ExcludesOtherProcessesUntilHolderDies) {
    const QString name = QStringLiteral("Global\\Kovalin/cross-process test");
    auto child = kvtest::startChild("HoldNamedMutex", kChildVariable, name);
    ASSERT_TRUE(child->waitForStarted(10000));
    ASSERT_TRUE(kvtest::readUntil(*child, kLockedMarker).contains(kLockedMarker)) << child->readAllStandardError().toStdString();

    NamedMutex mutex(name);
    EXPECT_FALSE(mutex.tryLock());
    EXPECT_FALSE(mutex.lock(30));
    EXPECT_FALSE(mutex.isLocked());

    child->kill();  // SIGKILL: the holder gets no chance to unlock
    ASSERT_TRUE(child->waitForFinished(10000));
    EXPECT_TRUE(mutex.lock(10000)) << "the kernel frees the lock of a dead process";
    EXPECT_TRUE(mutex.isLocked());
}

TEST(NamedMutex, TwoObjectsOfOneNameExcludeEachOther) {
    NamedMutex first(QStringLiteral("Kovalin.InProcess"));
    NamedMutex second(QStringLiteral("Kovalin.InProcess"));
    NamedMutex other(QStringLiteral("Kovalin.Other"));
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.tryLock()) << "the holder may lock again";
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.lock(20));
    EXPECT_TRUE(other.tryLock()) << "another name is another mutex";
    first.unlock();
    EXPECT_FALSE(first.isLocked());
    EXPECT_TRUE(second.tryLock());
}

TEST(NamedMutex, WaitingLockGetsItWhenTheHolderLetsGo) {
    auto holder = std::make_unique<NamedMutex>(QStringLiteral("Kovalin.Handover"));
    ASSERT_TRUE(holder->tryLock());
    std::atomic<bool> gotIt{false};
    std::thread waiter([&] {
        NamedMutex mutex(QStringLiteral("Kovalin.Handover"));
        gotIt = mutex.lock(10000);
    });
    kvp::sleepMs(30);
    holder.reset();  // the destructor unlocks
    waiter.join();
    EXPECT_TRUE(gotIt.load());
}

TEST(NamedMutex, AnyNameGivesADistinctFileInTheLockFolder) {
    const QStringList names{QStringLiteral("Global\\Kovalin"), QStringLiteral("global\\kovalin"),
                            QStringLiteral("a/b"),             QStringLiteral("a_b"),
                            QStringLiteral("../../etc/passwd"), QStringLiteral(""),
                            QString(300, u'x'),                 QStringLiteral("Zeichen äöü ✓")};
    const QString folder = QFileInfo(NamedMutex::lockFilePath(QStringLiteral("x"))).absolutePath();
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
    QSet<QString> paths;
    for (const QString& name : names) {
        const QString path = NamedMutex::lockFilePath(name);
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << name.toStdString();
        EXPECT_LT(QFileInfo(path).fileName().size(), 100) << name.toStdString();
        paths.insert(path);
        NamedMutex mutex(name);
        EXPECT_TRUE(mutex.tryLock()) << name.toStdString();
    }
    EXPECT_EQ(paths.size(), names.size());
}
