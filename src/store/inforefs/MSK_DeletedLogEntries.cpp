#include "MSK_DeletedLogEntries.h"

TskDeletedLogEntries& TskDeletedLogEntries::Instance()
{
    static TskDeletedLogEntries entries;
    return entries;
}

void TskDeletedLogEntries::Add(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey, const QString& ATableName,
                               const QString& APrimaryKey)
{
    std::lock_guard lock(FLock);
    FEntries.push_back({AOTOTPKey.ObjectTypeKey, AOTOTPKey.ObjectTypePropertyKey, ATableName, APrimaryKey});
}

void TskDeletedLogEntries::Clear()
{
    std::lock_guard lock(FLock);
    FEntries.clear();
}

std::vector<TskDeletedLogEntry> TskDeletedLogEntries::Entries() const
{
    std::lock_guard lock(FLock);
    return FEntries;
}

int32_t TskDeletedLogEntries::Count() const
{
    std::lock_guard lock(FLock);
    return int32_t(FEntries.size());
}
