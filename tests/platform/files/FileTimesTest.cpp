#include "FileTimes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kvp;

struct HalvesCase {
    int64_t fileTime;
    uint32_t low;
    uint32_t high;
};

TEST(FileTimesTest, HalvesSplitAndJoinUnsigned) {
    const HalvesCase cases[] = {
        {0, 0, 0},
        {0xFFFFFFFFLL, 0xFFFFFFFFu, 0},
        {0x100000000LL, 0, 1},
        {133000000000000000LL, uint32_t(133000000000000000ULL & 0xFFFFFFFFu), uint32_t(133000000000000000ULL >> 32)},
        {0x7FFFFFFF80000000LL, 0x80000000u, 0x7FFFFFFFu},
    };
    for (const HalvesCase& c : cases) {
        SCOPED_TRACE(c.fileTime);
        EXPECT_EQ(fileTimeLow(c.fileTime), c.low);
        EXPECT_EQ(fileTimeHigh(c.fileTime), c.high);
        EXPECT_EQ(fileTimeFromHalves(c.low, c.high), c.fileTime);
    }
}

TEST(FileTimesTest, UnixEpochIsTheKnownFileTime) {
    EXPECT_EQ(fileTimeFromUnixMSecs(0), 116444736000000000LL);
    EXPECT_EQ(fileTimeFromUnixMSecs(1000), 116444736010000000LL);
    EXPECT_EQ(unixMSecsFromFileTime(116444736010000000LL), 1000);
}

TEST(FileTimesTest, LastWriteAndCreationTimeAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const int64_t written = fileTimeFromUnixMSecs(1600000000123LL);
    ASSERT_TRUE(setFileLastWriteTime(path, written));
    FileTimes times;
    ASSERT_TRUE(readFileTimes(path, times));
    EXPECT_EQ(times.LastWrite, written);
    const int64_t created = fileTimeFromUnixMSecs(1500000000456LL);
    if (!setFileCreationTime(path, created)) GTEST_SKIP() << "the file system keeps no user attributes";
    ASSERT_TRUE(readFileTimes(path, times));
    EXPECT_EQ(times.Creation, created);
    EXPECT_EQ(times.LastWrite, written);
}

TEST(FileTimesTest, MissingFileHasNoTimes) {
    FileTimes times;
    EXPECT_FALSE(readFileTimes(QStringLiteral("/nonexistent/kovalin/file"), times));
}

}  // namespace
