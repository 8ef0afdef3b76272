#pragma once
// The fragmentation of the store's indexes: the report of dbo.IXDF, the defragmentation of all
// indexes (dbo.IXDF) or of one (dbo.DIX), and whether the report calls for defragmentation.
// Every operation needs a logged-in connection (12 otherwise) and runs on the calling thread's
// store connection.

#include <QString>
#include <cstdint>

class TlkMeshvault;
class TskMeshvaultADODataset;

namespace kvp::db {
class Dataset;
}

class TlkIndexDefragmentation {
public:
    explicit TlkIndexDefragmentation(TlkMeshvault& ASession) : FSession(ASession) {}

    int32_t DefragmentAllIndexes();
    int32_t DefragmentIndex(const QString& AIndexName, const QString& AObjectName, bool ARebuild);
    // Opens the report into the caller's dataset; after a failure the dataset is left closed.
    int32_t GetIndexFragmentationDetails(TskMeshvaultADODataset* ADataset);
    // 1 with ANeeds set from the report; a failure's code leaves ANeeds as it was.
    int32_t NeedsDefragmentation(bool& ANeeds);

    // Walks the report from its first row and stops at the first index of more than 1000 pages
    // that is more than 90 percent fragmented (both read as integers); true when there is one.
    static bool ReportNeedsDefragmentation(kvp::db::Dataset& AReport);

private:
    TlkMeshvault& FSession;
};
