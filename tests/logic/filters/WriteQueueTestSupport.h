#pragma once
// A write queue that records what the filter parts queue, one line per call.
#include "MLK_FilterWriteQueue.h"

#include <QStringList>

namespace kvtest {

class TWriteQueueLog : public IlkFilterWriteQueue {
public:
    int32_t QueueObject(const QString& AClassCode, const TskObjectKey& AKey, TdbRecordState AState) override
    {
        Entries << QStringLiteral("%1 %2 %3").arg(AClassCode, AKey.GetStringPair()).arg(int(AState));
        return 1;
    }
    int32_t QueueLink(const TskObjectKey& AOwner, const TskObjectTypePropertyKey& AProperty, const TskObjectKey& ALinked,
                      bool ADelete) override
    {
        Entries << QStringLiteral("%1 link %2 %3 %4").arg(ADelete ? "-" : "+", AOwner.GetStringPair(), AProperty.ToString(),
                                                       ALinked.GetStringPair());
        return 1;
    }
    QStringList Entries;
};

}  // namespace kvtest
