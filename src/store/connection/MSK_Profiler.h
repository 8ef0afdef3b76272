#pragma once
// Timing of named steps of longer operations (a calculation, an object write, a document
// generation): how long each step took in all and how often it ran. Save appends a report
// block to a diagnostic file through the process-wide file-dump logger, so reports appear
// only while dumps are switched on. A development aid: nothing reads the reports back.
//
// A profiler takes no lock: it belongs to the thread that uses it.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// A monotonic stopwatch counting in 100-nanosecond ticks.
class TStopwatch {
public:
    static constexpr int64_t TicksPerSecond = 10000000;

    void Reset();
    void Start();
    void Stop();
    bool IsRunning() const { return FRunning; }
    // The measured time, the current run included while running.
    int64_t ElapsedTicks() const;

private:
    static int64_t _TimeStamp();

    bool FRunning = false;
    int64_t FStartTimeStamp = 0;  // 100-ns ticks of the monotonic clock
    int64_t FElapsed = 0;         // 100-ns ticks of the finished runs since the last reset
};

// One step of a profiler, found by its name.
class TskElapsedTime {
public:
    TStopwatch StopWatch;
    double ElapsedTime = 0.0;  // total measured time in seconds
    QString Method;
    QString ExtraInfo;
    int32_t MethodCallCount = 0;  // number of StartProfiling calls
};

class TskProfiler {
public:
    // AFilePath is kept (with a trailing "/" when not empty) but reports go to the dump
    // logger's folder.
    TskProfiler(bool AEnabled, const QString& AFilePath);
    virtual ~TskProfiler();
    TskProfiler(const TskProfiler&) = delete;
    TskProfiler& operator=(const TskProfiler&) = delete;

    // While disabled, these four do nothing.
    // Counts a call of the step and (re)starts its stopwatch; an unfinished run is lost.
    void StartProfiling(const QString& AMethod);
    // Stops the step's stopwatch and adds its time; a step never started is created here.
    void EndProfiling(const QString& AMethod);
    // Replaces the step's extra information.
    void AddExtraInformation(const QString& AMethod, const QString& AInfo);
    // Appends the report block (one line per step in order of first use, then an empty
    // line) to AFileName through FileDumpLogger. The steps stay.
    void Save(const QString& AFileName);

    // Removes all steps and the report lines, enabled or not.
    void Clear();
    bool Enabled() const { return FEnabled; }
    // Measured steps stay when the profiler is switched off and on again.
    void SetEnabled(bool AEnabled);
    QString FilePath() const { return FFilePath; }

protected:
    // The first step named AMethod exactly (case-sensitive); a new step when there is none.
    TskElapsedTime& _FindElapsedTime(const QString& AMethod);
    // "0###.###0" elapsed time, four blanks, "[" count "]", the step name and, when there
    // is extra information, a blank and that information.
    static QString _ReportLine(const TskElapsedTime& AElapsedTime);

    bool FEnabled;
    QStringList FLog;
    std::vector<std::unique_ptr<TskElapsedTime>> FElapsedTimes;
    QString FFilePath;
};
