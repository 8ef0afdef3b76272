#include "MLK_ExecutionDetails.h"

#include "MSK_MeshvaultADOConnection.h"

using kvp::CriticalSectionLocker;

TlkExecutionDetail* TlkExecutionDetails::Find(uint64_t AThreadID)
{
    for (TlkExecutionDetail& detail : FDetails)
        if (detail.FThreadID == AThreadID)
            return &detail;
    return nullptr;
}

const TlkExecutionDetail* TlkExecutionDetails::Find(uint64_t AThreadID) const
{
    return const_cast<TlkExecutionDetails*>(this)->Find(AThreadID);
}

void TlkExecutionDetails::RecordDateTime(const TskObjectPropertyValueDateTime& ADateTimeUTC)
{
    CriticalSectionLocker lock(FCriticalSection);
    const uint64_t thread = CurrentThreadToken();
    if (TlkExecutionDetail* detail = Find(thread))
        detail->FDateTimeUTC = ADateTimeUTC;
    else
        FDetails.push_back(TlkExecutionDetail{thread, ADateTimeUTC, QString()});
}

TskObjectPropertyValueDateTime TlkExecutionDetails::GetDateTimeByThread() const
{
    CriticalSectionLocker lock(FCriticalSection);
    const TlkExecutionDetail* detail = Find(CurrentThreadToken());
    return detail ? detail->FDateTimeUTC : TskObjectPropertyValueDateTime{-1, -1};
}

TskObjectPropertyValueDateTime TlkExecutionDetails::GetLastExecutionDateTime() const
{
    CriticalSectionLocker lock(FCriticalSection);
    return FDetails.empty() ? TskObjectPropertyValueDateTime{-1, -1} : FDetails.back().FDateTimeUTC;
}

void TlkExecutionDetails::ClearDateTime(uint64_t AThreadID)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (TlkExecutionDetail* detail = Find(AThreadID))
        detail->FDateTimeUTC = TskObjectPropertyValueDateTime{-1, -1};
}

void TlkExecutionDetails::SetCheckSum(const QString& AChecksum, uint64_t AThreadID)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (TlkExecutionDetail* detail = Find(AThreadID))
        detail->FCheckSum = AChecksum.left(ExecutionChecksumLength);
}

QString TlkExecutionDetails::GetCheckSum(uint64_t AThreadID) const
{
    CriticalSectionLocker lock(FCriticalSection);
    const TlkExecutionDetail* detail = Find(AThreadID);
    return detail ? detail->FCheckSum : QString();
}

void TlkExecutionDetails::ClearCheckSum(uint64_t AThreadID)
{
    CriticalSectionLocker lock(FCriticalSection);
    if (TlkExecutionDetail* detail = Find(AThreadID))
        detail->FCheckSum.clear();
}
