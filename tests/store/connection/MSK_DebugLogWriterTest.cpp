#include "MSK_DebugLogWriter.h"

#include "DiagnosticFileTestSupport.h"
#include "TestSupport.h"

#include "DateTimeUtils.h"
#include "FormatSettings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TskUserSessionInfo SessionInfo(const QString& AUserName, const QString& ADeviceName)
{
    TskUserSessionInfo info;
    info.SetInfo(AUserName, ADeviceName);
    return info;
}

kvp::FormatSettings DotTimeSettings()
{
    kvp::FormatSettings settings = kvp::FormatSettings::invariant();
    settings.TimeSeparator = u'.';
    return settings;
}

QString TodayText()
{
    return QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
}

class DebugLogWriterTest : public ::testing::Test {
protected:
    QString Path(const QString& ARelative) const { return folder.path() + u'/' + ARelative; }
    QString LogPath() const { return Path(QStringLiteral("logs/Meshvault.log")); }

    kvtest::TempFolder folder;
};

}  // namespace

TEST_F(DebugLogWriterTest, LineIsTimeStampedUtf16WithoutByteOrderMark)
{
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", "dev"), true, true);
    writer.SetFormatSettings(DotTimeSettings());
    writer.SetClock([] { return kvp::EncodeDateTime(2024, 5, 17, 9, 5, 3, 7); });

    writer.Write(QStringLiteral("hello"));
    writer.WriteException(QStringLiteral("Grüße € \U0001F600"));

    const QString file = Path("logs/user1/Meshvault(17-05-2024).log");
    EXPECT_EQ(writer.GetLogFileName(), file);
    const QByteArray expected = kvtest::Utf16LE(QStringLiteral("17-05-2024 09.05.03.007 - hello\r\n"
                                                               "17-05-2024 09.05.03.007 - Grüße € \U0001F600\r\n"));
    EXPECT_EQ(kvtest::ReadBytes(file), expected);
}

TEST_F(DebugLogWriterTest, TimeStampUsesTheLocaleTimeSeparatorAndTheRealClock)
{
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", ""), true, true);
    writer.SetFormatSettings(DotTimeSettings());
    writer.Write(QStringLiteral("now"));

    const QByteArray bytes = kvtest::ReadBytes(writer.GetLogFileName());
    ASSERT_GE(bytes.size(), 2);
    EXPECT_FALSE(bytes.startsWith("\xFF\xFE")) << "no byte-order mark";
    const QStringList lines = kvtest::LogLines(writer.GetLogFileName());
    ASSERT_EQ(lines.size(), 1);
    static const QRegularExpression shape(QStringLiteral(R"(^\d\d-\d\d-\d{4} \d\d\.\d\d\.\d\d\.\d{3} - now$)"));
    EXPECT_TRUE(shape.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].startsWith(TodayText())) << lines[0].toStdString();
}

TEST_F(DebugLogWriterTest, CreateMakesFolderAndEmptyDailyFileAtOnceForTheOwnerAlone)
{
    kvtest::ScopedUmask open(0);  // logs hold what the user did: never readable by others
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", "dev"), true, true);
    EXPECT_EQ(kvtest::notOwnerOnly(Path("logs")), "");
    const QString file = Path("logs/user1/Meshvault(" + TodayText() + ").log");
    EXPECT_EQ(writer.GetLogFileName(), file);
    ASSERT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(writer.GetCurrentDir(), Path("logs/user1/"));
}

TEST_F(DebugLogWriterTest, DailyFileNameFollowsSessionAndConfiguredName)
{
    struct Case {
        const char* configured;
        const char* user;
        const char* device;
        const char* expected;
    };
    const Case cases[] = {
        {"logs/Meshvault.log", "user1", "dev", "logs/user1/Meshvault(15-12-2026).log"},
        {"logs/Kovalin.log", "", "dev", "logs/dev/Kovalin(15-12-2026).log"},
        {"logs/Meshvault.log", "", "", "logs/Meshvault(15-12-2026).log"},
        {"logs/my.app.log", "u", "", "logs/u/my.app(15-12-2026).log"},
        {"logs/NoExtension", "u", "", "logs/u/NoExtension(15-12-2026)"},
    };
    for (const Case& c : cases) {
        TskDebugLogWriter writer(Path(c.configured), SessionInfo(c.user, c.device), true, true);
        writer.SetClock([] { return kvp::EncodeDateTime(2026, 12, 15, 23, 59, 59, 999); });
        writer.Write(QStringLiteral("x"));
        EXPECT_EQ(writer.GetLogFileName(), Path(c.expected)) << c.configured << " " << c.user;
        EXPECT_EQ(kvtest::LogLines(Path(c.expected)).size(), 1) << c.expected;
    }
}

TEST_F(DebugLogWriterTest, NewDayGoesToANewFileAndOldFilesStay)
{
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", ""), true, true);
    kvp::TDateTime now = kvp::EncodeDateTime(2026, 12, 15, 23, 59, 59, 990);
    writer.SetClock([&now] { return now; });

    writer.Write(QStringLiteral("before midnight"));
    now = kvp::EncodeDateTime(2026, 12, 16, 0, 0, 0, 10);
    writer.Write(QStringLiteral("after midnight"));

    const QStringList first = kvtest::LogLines(Path("logs/user1/Meshvault(15-12-2026).log"));
    const QStringList second = kvtest::LogLines(Path("logs/user1/Meshvault(16-12-2026).log"));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(first[0].endsWith(" - before midnight"));
    EXPECT_TRUE(second[0].endsWith(" - after midnight"));
}

TEST_F(DebugLogWriterTest, DeletedFileIsRecreatedByTheNextLine)
{
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", ""), true, true);
    writer.Write(QStringLiteral("one"));
    ASSERT_TRUE(QDir(Path("logs")).removeRecursively());
    writer.Write(QStringLiteral("two"));
    const QStringList lines = kvtest::LogLines(writer.GetLogFileName());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(" - two"));
}

TEST_F(DebugLogWriterTest, ChannelsSwitchedOffWriteNothing)
{
    struct Case {
        bool exceptions;
        bool debugMessages;
        int expectedLines;  // after one Write and one WriteException
        const char* expectedLast;
    };
    const Case cases[] = {
        {true, false, 1, " - exception"},
        {false, true, 1, " - debug"},
        {true, true, 2, " - exception"},
        {false, false, 0, ""},
    };
    for (const Case& c : cases) {
        const QString configured = Path(QStringLiteral("case%1%2/Meshvault.log").arg(c.exceptions).arg(c.debugMessages));
        TskDebugLogWriter writer(configured, SessionInfo("user1", ""), c.exceptions, c.debugMessages);
        const QString file = writer.GetLogFileName();
        ASSERT_TRUE(QDir(QFileInfo(file).path()).removeRecursively());

        writer.Write(QStringLiteral("debug"));
        writer.WriteException(QStringLiteral("exception"));

        const QStringList lines = kvtest::LogLines(file);
        ASSERT_EQ(lines.size(), c.expectedLines) << configured.toStdString();
        if (c.expectedLines > 0)
            EXPECT_TRUE(lines.last().endsWith(c.expectedLast)) << lines.last().toStdString();
        else
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path())) << "no folder made for a switched-off channel";
    }
}

TEST_F(DebugLogWriterTest, SetSessionInfoMovesTheTargetAtOnce)
{
    struct Case {
        const char* user;
        const char* device;
        const char* expectedDir;
    };
    const Case cases[] = {
        {"user2", "dev", "logs/user2/"},
        {"", "dev", "logs/dev/"},
        {"", "", "logs/"},
        {"a:b?c", "", "logs/a_b_c/"},
        {"", "COM1", "logs/COM1_/"},
        {"x/y\\z|\"*<>", "", "logs/x_y_z_____/"},
    };
    for (const Case& c : cases) {
        TskDebugLogWriter writer(LogPath(), SessionInfo("user1", "dev"), true, true);
        writer.SetSessionInfo(c.user, c.device);
        EXPECT_EQ(writer.GetCurrentDir(), Path(c.expectedDir)) << c.user << "|" << c.device;
        EXPECT_TRUE(QFileInfo(Path(c.expectedDir)).isDir()) << c.expectedDir;
        EXPECT_EQ(writer.GetLogFileName(), Path(c.expectedDir) + "Meshvault(" + TodayText() + ").log");

        writer.Write(QStringLiteral("moved"));
        EXPECT_EQ(kvtest::LogLines(writer.GetLogFileName()).size(), 1) << c.expectedDir;
        ASSERT_TRUE(QDir(Path("logs")).removeRecursively());
    }
}

TEST_F(DebugLogWriterTest, SetSessionInfoWithTheSameNamesChangesNothing)
{
    TskDebugLogWriter writer(LogPath(), SessionInfo("user1", "dev"), true, true);
    ASSERT_TRUE(QDir(Path("logs/user1")).removeRecursively());
    writer.SetSessionInfo(QStringLiteral("user1"), QStringLiteral("dev"));
    EXPECT_FALSE(QFileInfo::exists(Path("logs/user1"))) << "the target is not rebuilt";
    EXPECT_EQ(writer.GetCurrentDir(), Path("logs/user1/"));
}

TEST(SessionFolderName, ReducesNamesToValidFileNames)
{
    struct Case {
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {"a:b?c", "a_b_c"},
        {"COM1", "COM1_"},
        {" LPT9 ", " LPT9 _"},
        {"con", "con"},  // exact, case-sensitive comparison
        {"COM10", "COM10"},
        {QString("tab\there"), "tab_here"},
        {QString(300, u'x') + "END", QString(252, u'x') + "END"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionFolderName(c.name), c.expected) << c.name.toStdString();
}

TEST_F(DebugLogWriterTest, ConcurrentWritersGiveWholeLines)
{
    constexpr int ThreadsPerWriter = 4;
    constexpr int LinesPerThread = 150;
    TskDebugLogWriter first(LogPath(), SessionInfo("user1", ""), true, true);
    TskDebugLogWriter second(LogPath(), SessionInfo("user1", ""), true, true);
    ASSERT_EQ(first.GetLogFileName(), second.GetLogFileName());

    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * ThreadsPerWriter; ++t) {
        TskDebugLogWriter& writer = t % 2 == 0 ? first : second;
        threads.emplace_back([&writer, t] {
            const QString padding(40, u'é');
            for (int i = 0; i < LinesPerThread; ++i)
                writer.Write(QStringLiteral("T%1 L%2 %3").arg(t).arg(i).arg(padding));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QStringList lines = kvtest::LogLines(first.GetLogFileName());
    ASSERT_EQ(lines.size(), 2 * ThreadsPerWriter * LinesPerThread);
    static const QRegularExpression shape(QStringLiteral(R"(^\d\d-\d\d-\d{4} \d\d.\d\d.\d\d\.\d{3} - (T\d+ L\d+) é{40}$)"));
    QSet<QString> seen;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = shape.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        seen.insert(match.captured(1));
    }
    EXPECT_EQ(seen.size(), lines.size());
}

TEST_F(DebugLogWriterTest, UnwritableFolderIsReportedOnceAndNeverThrows)
{
    const QString blocker = Path("blocker");
    ASSERT_TRUE(kvtest::WriteBytes(blocker, "a regular file"));
    const QString configured = blocker + "/logs/Meshvault.log";

    testing::internal::CaptureStderr();
    std::unique_ptr<TskDebugLogWriter> writer;
    EXPECT_NO_THROW({
        writer = std::make_unique<TskDebugLogWriter>(configured, SessionInfo("user1", ""), true, true);
        writer->Write(QStringLiteral("one"));
        writer->Write(QStringLiteral("two"));
        writer->WriteException(QStringLiteral("three"));
    });
    const QString report = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(report.count(QStringLiteral("Log line dropped")), 1) << report.toStdString();
    EXPECT_TRUE(report.contains(blocker + "/logs/user1/Meshvault(")) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("not a folder"))) << report.toStdString();

    // Once the folder can be made again, lines arrive; a later failure is reported anew.
    ASSERT_TRUE(QFile::remove(blocker));
    testing::internal::CaptureStderr();
    writer->Write(QStringLiteral("four"));
    EXPECT_EQ(kvtest::LogLines(writer->GetLogFileName()).size(), 1);
    ASSERT_TRUE(QDir(blocker).removeRecursively());
    ASSERT_TRUE(kvtest::WriteBytes(blocker, "blocked again"));
    EXPECT_NO_THROW(writer->Write(QStringLiteral("five")));
    EXPECT_NO_THROW(writer->Write(QStringLiteral("six")));
    const QString second = QString::fromLocal8Bit(testing::internal::GetCapturedStderr());
    EXPECT_EQ(second.count(QStringLiteral("Log line dropped")), 1) << second.toStdString();
}

TEST_F(DebugLogWriterTest, ProcessWideWriterIsTheStoreLog)
{
    ASSERT_EQ(DebugLogWriter, nullptr);
    TskDebugLogWriter* writer = CreateDebugLogWriter(Path("debug"), SessionInfo("", "dev"), false);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(DebugLogWriter, writer);
    EXPECT_TRUE(writer->GetExceptions());
    EXPECT_FALSE(writer->GetDebugMessages());
    EXPECT_EQ(writer->GetLogFileName(), Path("debug/dev/Meshvault(" + TodayText() + ").log"));
    FreeDebugLogWriter();
    EXPECT_EQ(DebugLogWriter, nullptr);
    FreeDebugLogWriter();  // freeing nothing is harmless
}
