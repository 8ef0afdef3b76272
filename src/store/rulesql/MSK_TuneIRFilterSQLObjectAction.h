#pragma once
// Tunes the SQL of the information-reference filters that the last model write changed. The
// filters and their SQL come with the rule and filter SQL generators; until then there is
// nothing to tune and the action succeeds.

#include <cstdint>

class TskMeshvaultConnection;
class TskObjectTypeList;

class TskTuneIRFilterSQLObjectAction {
public:
    TskTuneIRFilterSQLObjectAction(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList)
        : FMeshvaultConnection(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
    {
    }
    virtual ~TskTuneIRFilterSQLObjectAction() = default;

    // Only the filters changed by the last write.
    bool FTuneOnlyModifiedFilters = false;
    virtual int32_t Execute() { return 1; }

protected:
    TskMeshvaultConnection* FMeshvaultConnection;
    TskObjectTypeList* FObjectTypeList;
};
