#pragma once
// What a model write records besides its rows: who wrote the definitions and when, and which
// definition rows it deleted. The write runs both inside its own transaction.

#include "MSK_Globals.h"

#include <QString>
#include <cstdint>

class TskMeshvaultConnection;
class TskObjectTypeList;

inline constexpr int32_t ObjectTypeAuditLogFailed = 53088;

class TskObjectTypeListChangeHandler {
public:
    TskObjectTypeListChangeHandler(TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList);

    // dbo.LKMV_SOTWDT with the home organization, the current associate and ADateTime. The
    // connection's code when not logged in; 53088 on a failure, with its message on the
    // connection.
    int32_t SetAuditLogInfo(const TskMeshvaultDateTime& ADateTime);
    // Every type's deleted rows, one dbo.SK_DIOTOTPINFO each; a store failure reaches the
    // caller, whose write then rolls back. The process-wide log is empty afterwards.
    int32_t WriteDeletedItemsInfo(const TskMeshvaultDateTime& ADateTime);
    // Applies definition changes to generated values; there are none to apply until the
    // generated-value model exists.
    int32_t Execute(const TskMeshvaultDateTime& ADateTime) { return 1; }

private:
    TskMeshvaultConnection* FMeshvaultConnection;
    TskObjectTypeList* FObjectTypeList;
};
