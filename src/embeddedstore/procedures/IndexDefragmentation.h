#pragma once
// The store's index defragmentation, from the page figures of the store file (see
// StoreStatistics::indexPageFigures):
//   dbo.IXDF  @minFragmentation float = 5, @rebuildThreshold float = 30, @executeSQL bit = 1,
//             @DATABASE nvarchar(255), @tableName nvarchar(255) = '', @onlineRebuild bit = 0,
//             @maxDopRestriction int = 0, @printCommands bit = 0, @printFragmentation bit = 0,
//             @defragDelay nvarchar(8) = '00:00:05', @scanMode nvarchar(8) = 'Limited',
//             @debugMode bit = 0
//             Every index (of @tableName only, when given) at least @minFragmentation percent
//             fragmented is a candidate; with @executeSQL each candidate is rebuilt. With
//             @printFragmentation the candidates come back as rows: database_name, table_name,
//             index_name, page_count bigint, fragmentation float, action ("REBUILD" at or above
//             @rebuildThreshold, else "REORGANIZE"), in table and index order. The store file has
//             no parallel or online rebuild and no pause between rebuilds, so @onlineRebuild,
//             @maxDopRestriction, @defragDelay, @scanMode, @printCommands and @debugMode are
//             accepted and change nothing.
//   dbo.DIX   @INDEXNAME nvarchar(255), @OBJECTNAME nvarchar(255), @DATABASENAME nvarchar(255),
//             @REBUILD bit: rebuilds one index of the table or view @OBJECTNAME (names compared
//             without letter case); an unknown index fails with 50000. A reorganization is a
//             rebuild in the store file.
// Every rebuild is counted in the index's DEFRAGCOUNT of dbo.LKMV_GIXDS.

namespace kves {

class ProcedureRegistry;

void addIndexDefragmentationProcedures(ProcedureRegistry& registry);

}  // namespace kves
