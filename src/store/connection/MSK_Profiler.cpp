#include "MSK_Profiler.h"

#include "MSK_FileDumpLogger.h"

#include "Folders.h"
#include "FormatUtils.h"

#include <chrono>

namespace {

const QString ElapsedTimeFormat = QStringLiteral("0###.###0");
constexpr double SecondsPerTick = 1e-7;

}  // namespace

// ---------------------------------------------------------------------------------------

void TStopwatch::Reset()
{
    FRunning = false;
    FElapsed = 0;
}

void TStopwatch::Start()
{
    if (FRunning)
        return;
    FStartTimeStamp = _TimeStamp();
    FRunning = true;
}

void TStopwatch::Stop()
{
    if (!FRunning)
        return;
    FElapsed += _TimeStamp() - FStartTimeStamp;
    FRunning = false;
}

int64_t TStopwatch::ElapsedTicks() const
{
    return FRunning ? FElapsed + (_TimeStamp() - FStartTimeStamp) : FElapsed;
}

int64_t TStopwatch::_TimeStamp()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// ---------------------------------------------------------------------------------------

TskProfiler::TskProfiler(bool AEnabled, const QString& AFilePath)
    : FEnabled(AEnabled), FFilePath(kvp::includeTrailingPathDelimiter(AFilePath))
{
}

TskProfiler::~TskProfiler() = default;

void TskProfiler::StartProfiling(const QString& AMethod)
{
    if (!FEnabled)
        return;
    TskElapsedTime& step = _FindElapsedTime(AMethod);
    step.StopWatch.Stop();  // an unfinished run is not added
    step.StopWatch.Reset();
    step.StopWatch.Start();
    ++step.MethodCallCount;
}

void TskProfiler::EndProfiling(const QString& AMethod)
{
    if (!FEnabled)
        return;
    TskElapsedTime& step = _FindElapsedTime(AMethod);
    step.StopWatch.Stop();
    step.ElapsedTime += static_cast<double>(step.StopWatch.ElapsedTicks()) * SecondsPerTick;
}

void TskProfiler::AddExtraInformation(const QString& AMethod, const QString& AInfo)
{
    if (!FEnabled)
        return;
    _FindElapsedTime(AMethod).ExtraInfo = AInfo;
}

void TskProfiler::Save(const QString& AFileName)
{
    if (!FEnabled)
        return;
    FLog.clear();
    for (const auto& step : FElapsedTimes)
        FLog.append(_ReportLine(*step));
    FLog.append(QString());
    if (FileDumpLogger)
        FileDumpLogger->DumpData(AFileName, FLog);
}

void TskProfiler::Clear()
{
    FElapsedTimes.clear();
    FLog.clear();
}

void TskProfiler::SetEnabled(bool AEnabled)
{
    FEnabled = AEnabled;
}

TskElapsedTime& TskProfiler::_FindElapsedTime(const QString& AMethod)
{
    for (const auto& step : FElapsedTimes)
        if (step->Method == AMethod)
            return *step;
    auto step = std::make_unique<TskElapsedTime>();
    step->Method = AMethod;
    FElapsedTimes.push_back(std::move(step));
    return *FElapsedTimes.back();
}

QString TskProfiler::_ReportLine(const TskElapsedTime& AElapsedTime)
{
    QString line = QStringLiteral("%1    [%2]%3")
                       .arg(kvp::FormatFloat(ElapsedTimeFormat, AElapsedTime.ElapsedTime),
                            QString::number(AElapsedTime.MethodCallCount), AElapsedTime.Method);
    if (!AElapsedTime.ExtraInfo.isEmpty())
        line += u' ' + AElapsedTime.ExtraInfo;
    return line;
}
