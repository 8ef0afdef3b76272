#include "MSK_FileDumpLogger.h"

#include "DiagnosticFileTestSupport.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

TskUserSessionInfo SessionInfo(const QString& AUserName, const QString& ADeviceName)
{
    TskUserSessionInfo info;
    info.SetInfo(AUserName, ADeviceName);
    return info;
}

QByteArray Bom(const char* AUtf8Lines)
{
    return kvtest::Utf8Bom + QByteArray(AUtf8Lines);
}

class FileDumpLoggerTest : public ::testing::Test {
protected:
    QString Path(const QString& ARelative) const { return folder.path() + u'/' + ARelative; }

    kvtest::TempFolder folder;
};

}  // namespace

TEST_F(FileDumpLoggerTest, EachDumpKindWritesItsOwnBytes)
{
    using Dump = std::function<void(TskFileDumpLogger&, const QString&)>;
    struct Case {
        const char* name;
        Dump first;
        Dump second;
        QByteArray expected;  // after both dumps
    };
    const Case cases[] = {
        {"text replaces, UTF-8 without BOM",
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringLiteral("first\nline ü")); },
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringLiteral("second €\n")); },
         QByteArray("second \xE2\x82\xAC\n")},
        {"list appends, BOM per block, CR LF per line",
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringList{"a", "ü"}); },
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringList{"b"}); },
         Bom("a\r\n\xC3\xBC\r\n") + Bom("b\r\n")},
        {"script replaces, BOM, CR LF per line",
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, TWideStringList{"x", "y"}); },
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, TWideStringList{"SELECT N'\xE2\x82\xAC'", ""}); },
         Bom("SELECT N'\xE2\x82\xAC'\r\n\r\n")},
        {"empty text leaves an empty file",
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringLiteral("old")); },
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QString()); },
         QByteArray()},
        {"empty list appends only the BOM",
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringList()); },
         [](TskFileDumpLogger& l, const QString& f) { l.DumpData(f, QStringList()); },
         kvtest::Utf8Bom + kvtest::Utf8Bom},
    };
    kvtest::ScopedUmask open(0);  // dumps hold the user's data: never readable by others
    TskFileDumpLogger logger(SessionInfo("user1", "dev"), Path("debug"));
    int n = 0;
    for (const Case& c : cases) {
        const QString fileName = QStringLiteral("Dump%1.sql").arg(++n);
        c.first(logger, fileName);
        c.second(logger, fileName);
        EXPECT_EQ(kvtest::ReadBytes(Path("debug/user1/") + fileName), c.expected) << c.name;
    }
    EXPECT_EQ(kvtest::notOwnerOnly(Path("debug")), "");
}

TEST_F(FileDumpLoggerTest, DumpFolderFollowsTheSession)
{
    TskFileDumpLogger logger(SessionInfo("user1", "dev"), Path("debug"));
    EXPECT_EQ(logger.GetDumpDir(), Path("debug/user1/"));
    EXPECT_TRUE(QFileInfo(Path("debug/user1")).isDir()) << "created at once";
    EXPECT_TRUE(logger.GetActive());

    struct Case {
        const char* user;
        const char* device;
        const char* expected;
    };
    const Case cases[] = {
        {"", "dev", "debug/dev/"},
        {"a:b", "dev", "debug/a_b/"},
        {"", "", "debug/"},
        {"user1", "", "debug/user1/"},
    };
    for (const Case& c : cases) {
        logger.SetSessionInfo(c.user, c.device);
        EXPECT_EQ(logger.GetDumpDir(), Path(c.expected)) << c.user << "|" << c.device;
        EXPECT_TRUE(QFileInfo(Path(c.expected)).isDir()) << c.expected;
        logger.DumpData(QStringLiteral("FilterSQL.sql"), QStringLiteral("SELECT 1"));
        EXPECT_EQ(kvtest::ReadBytes(Path(c.expected) + "FilterSQL.sql"), QByteArray("SELECT 1")) << c.expected;
    }

    // The same names again: nothing is rebuilt.
    ASSERT_TRUE(QDir(Path("debug/user1")).removeRecursively());
    logger.SetSessionInfo(QStringLiteral("user1"), QString());
    EXPECT_FALSE(QFileInfo::exists(Path("debug/user1")));
}

TEST_F(FileDumpLoggerTest, SwitchedOffDumpsWriteNothing)
{
    TskFileDumpLogger logger(SessionInfo("user1", ""), Path("debug/"));
    ASSERT_TRUE(QDir(Path("debug")).removeRecursively());
    logger.SetActive(false);
    EXPECT_FALSE(logger.GetActive());
    logger.DumpData(QStringLiteral("a.txt"), QStringLiteral("text"));
    logger.DumpData(QStringLiteral("b.txt"), QStringList{"list"});
    logger.DumpData(QStringLiteral("c.sql"), TWideStringList{"script"});
    EXPECT_FALSE(QFileInfo::exists(Path("debug"))) << "no folder, no file";

    logger.SetActive(true);
    logger.DumpData(QStringLiteral("a.txt"), QStringLiteral("text"));
    EXPECT_EQ(kvtest::ReadBytes(Path("debug/user1/a.txt")), QByteArray("text"));
}

TEST_F(FileDumpLoggerTest, ConcurrentListDumpsAppendWholeBlocks)
{
    constexpr int Threads = 6;
    constexpr int BlocksPerThread = 60;
    TskFileDumpLogger logger(SessionInfo("user1", ""), Path("debug"));
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < BlocksPerThread; ++i)
                logger.DumpData(QStringLiteral("Profile.txt"),
                                QStringList{QStringLiteral("T%1 B%2 first").arg(t).arg(i), QStringLiteral("T%1 B%2 last").arg(t).arg(i)});
        });
    for (std::thread& thread : threads)
        thread.join();

    const QByteArray bytes = kvtest::ReadBytes(Path("debug/user1/Profile.txt"));
    const QList<QByteArray> blocks = bytes.split('\xEF');
    ASSERT_EQ(blocks.size(), Threads * BlocksPerThread + 1);  // the file starts with a BOM
    EXPECT_TRUE(blocks[0].isEmpty());
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        const QList<QByteArray> lines = blocks[i].mid(2).split('\n');  // after the BOM's BB BF
        ASSERT_EQ(lines.size(), 3) << blocks[i].toStdString();
        EXPECT_TRUE(lines[0].endsWith(" first\r"));
        EXPECT_EQ(lines[1], lines[0].chopped(7) + " last\r");
        EXPECT_TRUE(lines[2].isEmpty());
    }
}

TEST_F(FileDumpLoggerTest, UnwritableFolderIsReportedOnceAndNeverThrows)
{
    const QString blocker = Path("blocker");
    ASSERT_TRUE(kvtest::WriteBytes(blocker, "a regular file"));

    testing::internal::CaptureStderr();
    EXPECT_NO_THROW({
        TskFileDumpLogger logger(SessionInfo("user1", ""), blocker + "/debug");
        logger.DumpData(QStringLiteral("a.txt"), QStringLiteral("text"));
        logger.DumpData(QStringLiteral("b.txt"), QStringList{"list"});
        logger.DumpData(QStringLiteral("c.sql"), TWideStringList{"script"});
    });
    const QString report = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(report.count(QStringLiteral("Diagnostic dump dropped")), 1) << report.toStdString();
    EXPECT_TRUE(report.contains(blocker + "/debug/user1/")) << report.toStdString();
}

TEST_F(FileDumpLoggerTest, UnwritableFileIsReportedAgainAfterASuccess)
{
    TskFileDumpLogger logger(SessionInfo("user1", ""), Path("debug"));
    ASSERT_TRUE(QDir().mkpath(Path("debug/user1/taken.sql")));  // a folder where the file should go

    testing::internal::CaptureStderr();
    logger.DumpData(QStringLiteral("taken.sql"), TWideStringList{"x"});
    logger.DumpData(QStringLiteral("taken.sql"), QStringList{"x"});
    logger.DumpData(QStringLiteral("fine.sql"), QStringLiteral("ok"));
    logger.DumpData(QStringLiteral("taken.sql"), QStringLiteral("x"));
    const QString report = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(report.count(QStringLiteral("Diagnostic dump dropped")), 2) << report.toStdString();
    EXPECT_TRUE(report.contains("cannot write \"" + Path("debug/user1/taken.sql") + "\"")) << report.toStdString();
    EXPECT_EQ(kvtest::ReadBytes(Path("debug/user1/fine.sql")), QByteArray("ok"));
}

TEST_F(FileDumpLoggerTest, ProcessWideLoggerIsCreatedAndFreed)
{
    ASSERT_EQ(FileDumpLogger, nullptr);
    TskFileDumpLogger* logger = CreateFileDumpLogger(Path("debug"), SessionInfo("", "dev"), false);
    EXPECT_EQ(FileDumpLogger, logger);
    EXPECT_FALSE(logger->GetActive());
    EXPECT_EQ(logger->GetDumpDir(), Path("debug/dev/"));
    FreeFileDumpLogger();
    EXPECT_EQ(FileDumpLogger, nullptr);
}
