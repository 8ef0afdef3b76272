#include "Folders.h"

#include "Exception.h"
#include "FileLock.h"
#include "TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <thread>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// 2021-03-04 05:06:07.500 UTC, and the same moment counted by hand in days since 1899-12-30.
const QDateTime kMoment(QDate(2021, 3, 4), QTime(5, 6, 7, 500), QTimeZone::utc());
double momentAsDays() {
    const double days = QDate(1899, 12, 30).daysTo(QDate(2021, 3, 4));
    return days + (5 * 3600 + 6 * 60 + 7.5) / 86400.0;
}

}  // namespace

TEST(Folders, ForceFoldersCreatesEveryLevel) {
    kvtest::TempFolder temp;
    const QString deep = temp.file(QStringLiteral("a/b c/d"));
    QString error;
    EXPECT_TRUE(kvp::forceFolders(deep, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(kvp::forceFolders(deep + u'/', &error)) << "an existing folder is fine";
}

TEST(Folders, ForceFoldersBelowAFileExplains) {
    kvtest::TempFolder temp;
    const QString file = temp.file(QStringLiteral("plain.txt"));
    writeFile(file, "x");
    QString error;
    EXPECT_FALSE(kvp::forceFolders(file + QStringLiteral("/sub/deeper"), &error));
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("not a folder"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("/sub")));

    EXPECT_FALSE(kvp::forceFolders(QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(kvp::forceFolders(file + QStringLiteral("/sub")));  // no error text wanted
}

TEST(Folders, LastWriteTimeIsUtcDays) {
    kvtest::TempFolder temp;
    const QString file = temp.file(QStringLiteral("dated.txt"));
    writeFile(file, "x");
    {
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(kMoment, QFileDevice::FileModificationTime));
    }
    EXPECT_NEAR(kvp::fileLastWriteTime(file), momentAsDays(), 1e-8);
    EXPECT_EQ(kvp::folderLastWriteTime(file), -1.0) << "a file is not a folder";

    const QString folder = temp.file(QStringLiteral("dated"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const timeval times[2] = {{kMoment.toSecsSinceEpoch(), 500000}, {kMoment.toSecsSinceEpoch(), 500000}};
    ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), times), 0);
    EXPECT_NEAR(kvp::folderLastWriteTime(folder), momentAsDays(), 1e-8);
    EXPECT_EQ(kvp::fileLastWriteTime(folder), -1.0);
    EXPECT_EQ(kvp::fileLastWriteTime(temp.file(QStringLiteral("missing"))), -1.0);
}

TEST(Folders, AppendCreatesTheFileAndAddsToIt) {
    kvtest::TempFolder temp;
    const QString file = temp.file(QStringLiteral("log.txt"));
    kvp::appendToFile(file, QStringLiteral("first ✓\n"));
    kvp::appendToFile(file, QByteArray("second\n"));
    EXPECT_EQ(readFile(file), QStringLiteral("first ✓\nsecond\n").toUtf8());
    EXPECT_THROW(kvp::appendToFile(file + QStringLiteral("/below"), QByteArray("x")), kvp::IOError);
}

TEST(Folders, AppendWaitsForTheLockAndGivesUpAfterItsBound) {
    kvtest::TempFolder temp;
    const QString file = temp.file(QStringLiteral("locked.txt"));
    const int holder = kvp::openForLocking(file, O_RDWR);
    ASSERT_TRUE(kvp::lockFileExclusive(holder, 0, file));
    EXPECT_THROW(kvp::appendToFile(file, QByteArray("blocked\n"), 30), kvp::IOError);
    EXPECT_TRUE(readFile(file).isEmpty());
    ::close(holder);
    kvp::appendToFile(file, QByteArray("free\n"), 1000);
    EXPECT_EQ(readFile(file), QByteArray("free\n"));
}

TEST(Folders, AppendsFromTwoThreadsGiveWholeLines) {
    kvtest::TempFolder temp;
    const QString file = temp.file(QStringLiteral("shared.log"));
    constexpr int kLines = 300;
    const QByteArray padding(500, '.');
    auto writer = [&](char tag) {
        for (int i = 0; i < kLines; ++i)
            kvp::appendToFile(file, QByteArray(1, tag) + QByteArray::number(i) + padding + '\n');
    };
    std::thread first(writer, 'A');
    std::thread second(writer, 'B');
    first.join();
    second.join();

    std::map<char, int> counts;
    const QList<QByteArray> lines = readFile(file).split('\n');
    ASSERT_EQ(lines.size(), 2 * kLines + 1);
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        ASSERT_TRUE(line.endsWith(padding) && (line[0] == 'A' || line[0] == 'B')) << line.left(40).toStdString();
        ++counts[line[0]];
    }
    EXPECT_EQ(counts['A'], kLines);
    EXPECT_EQ(counts['B'], kLines);
}

TEST(Folders, TrailingPathDelimiter) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        // path, with delimiter, without
        {"/a/b", "/a/b/", "/a/b"},
        {"/a/b/", "/a/b/", "/a/b"},
        {"/", "/", "/"},
        {"", "", ""},
        {"rel", "rel/", "rel"},
    };
    for (const auto& [path, with, without] : cases) {
        EXPECT_EQ(kvp::includeTrailingPathDelimiter(QString::fromLatin1(path)), QString::fromLatin1(with)) << path;
        EXPECT_EQ(kvp::excludeTrailingPathDelimiter(QString::fromLatin1(path)), QString::fromLatin1(without)) << path;
    }
}

TEST(Folders, ExecutableFolderAndBaseName) {
    const QString folder = kvp::executableFolder();
    EXPECT_TRUE(folder.endsWith(u'/'));
    EXPECT_EQ(kvp::executableBaseName(), QStringLiteral("kv_platform_tests"));
    EXPECT_EQ(QFileInfo(folder + kvp::executableBaseName()).canonicalFilePath(),
              QFileInfo(kvtest::testBinaryPath()).canonicalFilePath());
}
