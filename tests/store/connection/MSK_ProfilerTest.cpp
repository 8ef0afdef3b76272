#include "MSK_Profiler.h"

#include "MSK_FileDumpLogger.h"

#include "UserDumpTestSupport.h"

#include "FormatSettings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives the tests the steps, so that totals can be set without waiting for a clock.
class ProfilerProbe : public TskProfiler {
public:
    using TskProfiler::TskProfiler;
    size_t StepCount() const { return FElapsedTimes.size(); }
    const TskElapsedTime& StepAt(size_t AIndex) const { return *FElapsedTimes.at(AIndex); }
    TskElapsedTime& Step(const QString& AMethod) { return _FindElapsedTime(AMethod); }
};

// A number as "0###.###0" writes it with the user's decimal separator.
QString Number(const char* ADotText)
{
    return QString::fromLatin1(ADotText).replace(u'.', kvp::FormatSettings::system().DecimalSeparator);
}

class ProfilerTest : public kvtest::UserDumpTest {
protected:
    // The bytes of one saved block with these lines.
    static QByteArray Block(const QStringList& ALines)
    {
        QByteArray bytes = kvtest::Utf8Bom;
        for (const QString& line : ALines)
            bytes += line.toUtf8() + "\r\n";
        return bytes + "\r\n";
    }
};

}  // namespace

TEST_F(ProfilerTest, ReportLinesShowTimeCountNameAndExtraInformation)
{
    struct Case {
        const char* method;
        double seconds;
        int32_t count;
        const char* extra;
        QString expected;
    };
    const Case cases[] = {
        {"Write", 1.5, 3, "", Number("0001.5000") + "    [3]Write"},
        {"Calc", 12345.678, 1, "", Number("12345.6780") + "    [1]Calc"},
        {"Read", 0.00004, 7, "of 12 objects", Number("0000.0000") + "    [7]Read of 12 objects"},
        {"Round", 2.71828, 12, "", Number("0002.7183") + "    [12]Round"},
        {"Ünïcode step", 999.99995, 1, "€", Number("1000.0000") + "    [1]Ünïcode step €"},
    };
    ProfilerProbe profiler(true, QString());
    QStringList expected;
    for (const Case& c : cases) {
        TskElapsedTime& step = profiler.Step(QString::fromUtf8(c.method));
        step.ElapsedTime = c.seconds;
        step.MethodCallCount = c.count;
        profiler.AddExtraInformation(QString::fromUtf8(c.method), QString::fromUtf8(c.extra));
        expected.append(c.expected);
    }
    profiler.Save(QStringLiteral("Calculation.txt"));
    EXPECT_EQ(kvtest::ReadBytes(ReportPath()), Block(expected));
}

TEST_F(ProfilerTest, StepsCountStartsAndKeepTheOrderOfFirstUse)
{
    ProfilerProbe profiler(true, QStringLiteral("/some/folder"));
    EXPECT_EQ(profiler.FilePath(), QStringLiteral("/some/folder/"));
    profiler.StartProfiling(QStringLiteral("Outer"));
    profiler.StartProfiling(QStringLiteral("Inner"));
    profiler.StartProfiling(QStringLiteral("inner"));  // letter case makes another step
    profiler.EndProfiling(QStringLiteral("Inner"));
    profiler.StartProfiling(QStringLiteral("Outer"));  // restarted: the unfinished run is lost
    profiler.EndProfiling(QStringLiteral("Outer"));
    profiler.EndProfiling(QStringLiteral("Never started"));

    ASSERT_EQ(profiler.StepCount(), 4u);
    const char* names[] = {"Outer", "Inner", "inner", "Never started"};
    const int32_t counts[] = {2, 1, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(profiler.StepAt(i).Method, QString::fromLatin1(names[i]));
        EXPECT_EQ(profiler.StepAt(i).MethodCallCount, counts[i]) << names[i];
    }
    EXPECT_FALSE(profiler.StepAt(0).StopWatch.IsRunning());
    EXPECT_TRUE(profiler.StepAt(2).StopWatch.IsRunning()) << "never ended";
    EXPECT_EQ(profiler.StepAt(3).ElapsedTime, 0.0);
    EXPECT_GE(profiler.StepAt(0).ElapsedTime, 0.0);

    profiler.Clear();
    EXPECT_EQ(profiler.StepCount(), 0u);
}

TEST_F(ProfilerTest, NeverStartedStepIsReportedWithZeroes)
{
    TskProfiler profiler(true, QString());
    profiler.EndProfiling(QStringLiteral("Lonely"));
    profiler.Save(QStringLiteral("ObjectWrite.txt"));
    EXPECT_EQ(kvtest::ReadBytes(ReportPath("ObjectWrite.txt")), Block({Number("0000.0000") + "    [0]Lonely"}));
}

TEST_F(ProfilerTest, ExtraInformationIsReplacedAndMayBeEmpty)
{
    TskProfiler profiler(true, QString());
    profiler.AddExtraInformation(QStringLiteral("A"), QStringLiteral("first"));
    profiler.AddExtraInformation(QStringLiteral("A"), QStringLiteral("second"));
    profiler.AddExtraInformation(QStringLiteral("B"), QStringLiteral("something"));
    profiler.AddExtraInformation(QStringLiteral("B"), QString());
    profiler.Save(QStringLiteral("Calculation.txt"));
    EXPECT_EQ(kvtest::ReadBytes(ReportPath()),
              Block({Number("0000.0000") + "    [0]A second", Number("0000.0000") + "    [0]B"}));
}

TEST_F(ProfilerTest, EachSaveAppendsABlockWithTheTotalsSoFar)
{
    ProfilerProbe profiler(true, QString());
    profiler.Save(QStringLiteral("Calculation.txt"));  // no steps: the BOM and the empty line
    profiler.StartProfiling(QStringLiteral("Step"));
    profiler.EndProfiling(QStringLiteral("Step"));
    profiler.Step(QStringLiteral("Step")).ElapsedTime = 2.0;
    profiler.Save(QStringLiteral("Calculation.txt"));
    profiler.Save(QStringLiteral("Calculation.txt"));
    profiler.Clear();
    profiler.Save(QStringLiteral("Calculation.txt"));

    const QString line = Number("0002.0000") + "    [1]Step";
    EXPECT_EQ(kvtest::ReadBytes(ReportPath()), Block({}) + Block({line}) + Block({line}) + Block({}));
}

TEST_F(ProfilerTest, DisabledProfilerMeasuresAndSavesNothing)
{
    ProfilerProbe profiler(false, QString());
    EXPECT_FALSE(profiler.Enabled());
    profiler.StartProfiling(QStringLiteral("Step"));
    profiler.EndProfiling(QStringLiteral("Step"));
    profiler.AddExtraInformation(QStringLiteral("Step"), QStringLiteral("x"));
    profiler.Save(QStringLiteral("Calculation.txt"));
    EXPECT_EQ(profiler.StepCount(), 0u);
    EXPECT_FALSE(QFileInfo::exists(ReportPath()));

    // Switching off keeps what was measured; calls while off change nothing.
    profiler.SetEnabled(true);
    profiler.StartProfiling(QStringLiteral("Step"));
    profiler.SetEnabled(false);
    profiler.StartProfiling(QStringLiteral("Step"));
    ASSERT_EQ(profiler.StepCount(), 1u);
    EXPECT_EQ(profiler.StepAt(0).MethodCallCount, 1);
    profiler.SetEnabled(true);
    profiler.StartProfiling(QStringLiteral("Step"));
    EXPECT_EQ(profiler.StepAt(0).MethodCallCount, 2);
}

TEST_F(ProfilerTest, SaveWritesNothingWhileDumpsAreOffOrMissing)
{
    TskProfiler profiler(true, QString());
    profiler.StartProfiling(QStringLiteral("Step"));
    FileDumpLogger->SetActive(false);
    profiler.Save(QStringLiteral("Calculation.txt"));
    EXPECT_FALSE(QFileInfo::exists(ReportPath()));
    FreeFileDumpLogger();
    EXPECT_NO_THROW(profiler.Save(QStringLiteral("Calculation.txt")));
    EXPECT_FALSE(QFileInfo::exists(ReportPath()));
}

TEST(Stopwatch, RunsOnlyBetweenStartAndStop)
{
    TStopwatch watch;
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.ElapsedTicks(), 0);
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    watch.Stop();
    const int64_t stopped = watch.ElapsedTicks();
    EXPECT_GE(stopped, 0);
    EXPECT_EQ(watch.ElapsedTicks(), stopped) << "a stopped watch does not advance";
    watch.Reset();
    EXPECT_EQ(watch.ElapsedTicks(), 0);
    EXPECT_FALSE(watch.IsRunning());
}
