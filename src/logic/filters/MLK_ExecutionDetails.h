#pragma once
// Per-thread execution state of a filter or view filter: for each thread that executed, the
// as-of date-time of its last execution and the last checksum it saw. Worker threads that
// share one view filter keep their own times and checksums here.
//
// A thread is known by the store connection's thread token, never reused in the process, so a
// new thread never inherits the state of an ended one whose operating-system id it got.

#include "MSK_Globals.h"

#include "CriticalSection.h"

#include <QString>
#include <cstdint>
#include <vector>

// The longest checksum kept.
inline constexpr qsizetype ExecutionChecksumLength = 64;

struct TlkExecutionDetail {
    uint64_t FThreadID = 0;
    TskObjectPropertyValueDateTime FDateTimeUTC{-1, -1};
    QString FCheckSum;
};

// Every operation holds the one critical section for its whole run. Thread arguments are
// thread tokens (CurrentThreadToken).
class TlkExecutionDetails {
public:
    TlkExecutionDetails() = default;
    TlkExecutionDetails(const TlkExecutionDetails&) = delete;
    TlkExecutionDetails& operator=(const TlkExecutionDetails&) = delete;

    // The calling thread's detail gets the date-time; a thread without one gets a new detail
    // at the end of the list.
    void RecordDateTime(const TskObjectPropertyValueDateTime& ADateTimeUTC);
    // The calling thread's date-time; undefined when it has no detail.
    TskObjectPropertyValueDateTime GetDateTimeByThread() const;
    // The date-time of the last detail: the thread whose first execution came last.
    TskObjectPropertyValueDateTime GetLastExecutionDateTime() const;
    void ClearDateTime(uint64_t AThreadID);
    // Only a thread with a detail keeps a checksum (its first 64 characters).
    void SetCheckSum(const QString& AChecksum, uint64_t AThreadID);
    QString GetCheckSum(uint64_t AThreadID) const;
    void ClearCheckSum(uint64_t AThreadID);

    void Lock() const { FCriticalSection.enter(); }
    void Unlock() const { FCriticalSection.leave(); }

private:
    TlkExecutionDetail* Find(uint64_t AThreadID);
    const TlkExecutionDetail* Find(uint64_t AThreadID) const;

    mutable kvp::CriticalSection FCriticalSection;
    std::vector<TlkExecutionDetail> FDetails;
};
