#include "MSK_ObjectTypeListChangeHandler.h"

#include "MSK_DeletedLogEntries.h"
#include "MSK_GlobalRoutines.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_RecordMachinery.h"

TskObjectTypeListChangeHandler::TskObjectTypeListChangeHandler(TskMeshvaultConnection* AMeshvaultConnection,
                                                               TskObjectTypeList* AObjectTypeList)
    : FMeshvaultConnection(AMeshvaultConnection), FObjectTypeList(AObjectTypeList)
{
}

int32_t TskObjectTypeListChangeHandler::SetAuditLogInfo(const TskMeshvaultDateTime& ADateTime)
{
    const int32_t connected = FMeshvaultConnection->IsConnected();
    if (connected != 1)
        return connected;
    try {
        const TskObjectKey& home = FMeshvaultConnection->HomeOrganizationKey;
        const TskObjectKey& associate = FMeshvaultConnection->CurrentAssociateKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("HOBB"), home.Birthbase)
            .Largeint(QStringLiteral("HOID"), home.Identifier)
            .Integer(QStringLiteral("UBB"), associate.Birthbase)
            .Largeint(QStringLiteral("UID"), associate.Identifier)
            .Integer(QStringLiteral("DAT"), ADateTime.Date)
            .Largeint(QStringLiteral("TIM"), ADateTime.Time);
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.LKMV_SOTWDT"), p, nullptr);
        return 1;
    } catch (const std::exception& E) {
        FMeshvaultConnection->AddMessage(FormatMessage(QStringLiteral("SK_OTLCH"), QStringLiteral("SAL"), &E, QString()));
        return ObjectTypeAuditLogFailed;
    }
}

int32_t TskObjectTypeListChangeHandler::WriteDeletedItemsInfo(const TskMeshvaultDateTime& ADateTime)
{
    TskDeletedLogEntries& log = TskDeletedLogEntries::Instance();
    log.Clear();
    struct ClearAtEnd {
        TskDeletedLogEntries& Log;
        ~ClearAtEnd() { Log.Clear(); }
    } clearAtEnd{log};
    for (int32_t i = 0; i < FObjectTypeList->Count(); ++i)
        FObjectTypeList->ItemsByIndex(i)->AddDeletedLogEntries();
    for (const TskDeletedLogEntry& entry : log.Entries()) {
        TdbParameterList p;
        p.Integer(QStringLiteral("OTBB"), entry.OTKey.Birthbase)
            .Integer(QStringLiteral("OTID"), entry.OTKey.Identifier)
            .Integer(QStringLiteral("OTPBB"), entry.OTPKey.Birthbase)
            .Integer(QStringLiteral("OTPID"), entry.OTPKey.Identifier)
            .Integer(QStringLiteral("OTWDAT"), ADateTime.Date)
            .Largeint(QStringLiteral("OTWTIM"), ADateTime.Time)
            .WideString(QStringLiteral("TN"), entry.TN, 100)
            .WideString(QStringLiteral("PK"), entry.PK, 100);
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SK_DIOTOTPINFO"), p, nullptr);
    }
    return 1;
}
