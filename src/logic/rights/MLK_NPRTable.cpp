#include "MLK_NPRTable.h"

#include "MLK_Meshvault.h"
#include "MLK_SecurityRole.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_RecordMachinery.h"

namespace {

const QString RefillProcedure = QStringLiteral("dbo.LKMV_CSR");
const QString RefillSite = QStringLiteral("CSR");

bool IsAddedOrRemoved(TdbRecordState AState)
{
    return AState == drsNew || AState == drsDelete || AState == drsDeleted;
}

bool HasAddedOrRemovedProperty(TskObjectType& AType)
{
    TskObjectTypePropertyList* properties = AType.Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i)
        if (IsAddedOrRemoved(properties->ItemsByIndex(i)->RecordState()))
            return true;
    return false;
}

}  // namespace

TlkNPRTable::TlkNPRTable(TlkMeshvault* AMeshvault) : TKernObject(AMeshvault->Connection()), FMeshvault(AMeshvault) {}

int32_t TlkNPRTable::CheckRefill(TskObjectTypeList& AObjectTypes)
{
    for (int32_t i = 0; i < AObjectTypes.Count() && !FRefill; ++i) {
        TskObjectType* type = AObjectTypes.ItemsByIndex(i);
        const TdbRecordState state = type->RecordState();
        FRefill = IsAddedOrRemoved(state) || (state == drsChanged && HasAddedOrRemovedProperty(*type));
    }
    return 1;
}

int32_t TlkNPRTable::CheckRefill(const TlkSecurityRightNodes& ANodes)
{
    if (!FRefill)
        FRefill = ANodes.IsAnyNodeAdded() || ANodes.IsAnyNodeRemoved() || ANodes.IsAnyPropertyRightChanged() ||
                  ANodes.IsAnyGenericRightsChanged();
    return 1;
}

int32_t TlkNPRTable::CheckRefill(const TlkSecurityRole& ARole)
{
    return CheckRefill(*ARole.SecurityRightNodes());
}

int32_t TlkNPRTable::Refill(QStringList* ACommandList, bool AForce)
{
    if (!AForce && !FRefill)
        return 1;
    TskMeshvaultConnection* connection = FMeshvault->Connection();
    if (!connection->LoggedIn())
        return MeshvaultNotConnected;
    TskMeshvaultADOConnection* ado = connection->GetADOConnection();
    // Transactions of the store run at read committed already; the rebuild needs no other level.
    const bool ownTransaction = !ACommandList && !ado->inTransaction();
    int32_t result = 1;
    try {
        if (ownTransaction)
            ado->beginTrans();
        TskMeshvaultADOStoredProc procedure(ado);
        procedure.SetProcedureName(RefillProcedure);
        procedure.SetCommandTimeout(NPRRefillTimeout);
        procedure.ClearParameters();
        if (ACommandList)
            ACommandList->append(StoredProcedureToText(procedure));
        else
            procedure.ExecProc();
        if (ownTransaction)
            ado->commitTrans();
    } catch (const std::exception& E) {
        if (ownTransaction)
            ado->RollbackTrans();
        result = HandleException(E, RefillSite);
    }
    if (result == 1)
        FRefill = false;
    return result;
}
