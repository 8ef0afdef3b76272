// The logic layer's profiler measures and reports exactly as the store layer's.
#include "MLK_Profiler.h"

#include "../store/UserDumpTestSupport.h"

#include "FormatSettings.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

static_assert(std::is_base_of_v<TskProfiler, TlkProfiler>);

// Gives the test a step's total, so that the report can be checked without waiting for a clock.
class LogicProfilerProbe : public TlkProfiler {
public:
    using TlkProfiler::TlkProfiler;
    void SetElapsedTime(const QString& AMethod, double ASeconds) { _FindElapsedTime(AMethod).ElapsedTime = ASeconds; }
    size_t StepCount() const { return FElapsedTimes.size(); }
};

using LogicProfilerTest = kvtest::UserDumpTest;

}  // namespace

TEST_F(LogicProfilerTest, ReportsThroughTheDumpLoggerOnlyWhileEnabled)
{
    struct Case {
        const char* Name;
        bool Enabled;
        QByteArray Report;  // the bytes of Calculation.txt afterwards
    };
    const QString separator = kvp::FormatSettings::system().DecimalSeparator;
    const QByteArray line = (QStringLiteral("0001") + separator + "5000    [2]Calc of 3 values").toUtf8();
    const Case cases[] = {
        {"enabled", true, kvtest::Utf8Bom + line + "\r\n\r\n"},
        {"disabled", false, QByteArray()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        QFile::remove(ReportPath());
        LogicProfilerProbe profiler(k.Enabled, QStringLiteral("/reports"));
        EXPECT_EQ(profiler.Enabled(), k.Enabled);
        EXPECT_EQ(profiler.FilePath(), QStringLiteral("/reports/"));
        profiler.StartProfiling(QStringLiteral("Calc"));
        profiler.StartProfiling(QStringLiteral("Calc"));
        profiler.EndProfiling(QStringLiteral("Calc"));
        profiler.AddExtraInformation(QStringLiteral("Calc"), QStringLiteral("of 3 values"));
        EXPECT_EQ(profiler.StepCount(), k.Enabled ? 1u : 0u);
        if (k.Enabled)
            profiler.SetElapsedTime(QStringLiteral("Calc"), 1.5);
        profiler.Save(QStringLiteral("Calculation.txt"));
        EXPECT_EQ(kvtest::ReadBytes(ReportPath()), k.Report);
        EXPECT_EQ(QFileInfo::exists(ReportPath()), k.Enabled);
    }
}

TEST_F(LogicProfilerTest, ClearForgetsTheStepsAndFreesThroughTheBase)
{
    std::unique_ptr<TskProfiler> profiler = std::make_unique<TlkProfiler>(true, QString());
    profiler->EndProfiling(QStringLiteral("Write"));
    profiler->Clear();
    profiler->Save(QStringLiteral("Calculation.txt"));
    EXPECT_EQ(kvtest::ReadBytes(ReportPath()), kvtest::Utf8Bom + "\r\n") << "no step is left after Clear";
}
