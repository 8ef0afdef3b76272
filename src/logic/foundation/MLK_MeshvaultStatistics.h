#pragma once
// The store's upkeep statistics: its maintenance runs, the maintenance of its indexes and the
// information that waits for recalculation per home organisation. The classes open the
// store's result sets in a dataset the caller supplies (and leave them open there) and reset
// the counters; they read no column themselves. The store session owns one
// TlkMeshvaultStatistics.

#include "MSK_BaseClasses.h"

#include <cstdint>
#include <memory>

class TskMeshvaultADOStoredProc;

// Result codes of this unit.
inline constexpr int32_t MeshvaultNoDataSetSupplied = 53216;
inline constexpr int32_t MaintenanceStatisticsFailed = 53338;
inline constexpr int32_t IndexMaintenanceStatisticsFailed = 53339;

// The command time-out (seconds) of the statistics reads.
inline constexpr int32_t StatisticsReadTimeout = 180;

// Index maintenance: one row per table and index (dbo.LKMV_GIXDS).
class TlkIndexMaintenanceStatistics : public TKernObject {
public:
    explicit TlkIndexMaintenanceStatistics(TskMeshvaultConnection* AMeshvaultConnection);

    // Opens the statistics in ADataSet (closing what it held): 1; 12 logged out; 53216 without
    // a dataset; 53339 (message "IMS.GA") on a failure.
    int32_t GetAll(TskMeshvaultADOStoredProc* ADataSet);
    // Resets the counters of one index of a table (ATableID, AIndexID) in a transaction of its
    // own: 1; 12; 53339 (message "IMS.R", rolled back). Raises when the transaction cannot
    // begin (the thread has no session, or its session is gone); so do all resets.
    int32_t Reset(int32_t ATableID, int32_t AIndexID);
    // Resets every index: 1; 12; 53339 (message "IMS.RA").
    int32_t ResetAll();
};

// Maintenance runs: one row per kind of run (dbo.LKMV_GNMS).
class TlkMaintenanceStatistics : public TKernObject {
public:
    explicit TlkMaintenanceStatistics(TskMeshvaultConnection* AMeshvaultConnection);

    // As TlkIndexMaintenanceStatistics, with 53338 and the sites "MS.GA", "MS.R", "MS.RA".
    int32_t GetAll(TskMeshvaultADOStoredProc* ADataSet);
    int32_t Reset(int32_t AID);
    int32_t ResetAll();

    TlkIndexMaintenanceStatistics* Indexes() const { return FIndexes.get(); }

private:
    std::unique_ptr<TlkIndexMaintenanceStatistics> FIndexes;
};

// Outdated information per object type of a home organisation (dbo.LKMV_GOIS).
class TlkInformationUpdateStatistics : public TKernObject {
public:
    explicit TlkInformationUpdateStatistics(TskMeshvaultConnection* AMeshvaultConnection);

    // 1; 12; 53216 (message "No DataSet supplied", site "GOIS"); an exception's code from the
    // connection (message in this object's list).
    int32_t GetOutdatedInformationStats(const TskObjectKey& AHomeOrganizationKey, TskMeshvaultADOStoredProc* ADataSet);
};

// The statistics of a store session.
class TlkMeshvaultStatistics : public TKernObject {
public:
    explicit TlkMeshvaultStatistics(TskMeshvaultConnection* AMeshvaultConnection);

    TlkMaintenanceStatistics* Maintenance() const { return FMaintenance.get(); }
    TlkInformationUpdateStatistics* InformationUpdate() const { return FInformationUpdate.get(); }

private:
    std::unique_ptr<TlkMaintenanceStatistics> FMaintenance;
    std::unique_ptr<TlkInformationUpdateStatistics> FInformationUpdate;
};
