#include "MLK_ObjectTimeStampWriter.h"

#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectWriteProgressTracker.h"

#include "MSK_MeshvaultConnection.h"
#include "MSK_Object.h"
#include "MSK_RecordMachinery.h"

int32_t TlkWriteUpdatedInstanceTimeStampAction::Execute(const TskObjectKey& AObjectKey,
                                                        const TskObjectPropertyValueDateTime& ADateTime,
                                                        TskMeshvaultScript* ACommands)
{
    TskMeshvaultConnection* connection = MeshvaultConnection();
    if (!connection->LoggedIn())
        return connection->IsConnected();
    try {
        const TskObjectKey& home = connection->HomeOrganizationKey;
        TdbParameterList p;
        p.Integer(QStringLiteral("HOBB"), home.Birthbase)
            .Largeint(QStringLiteral("HOID"), home.Identifier)
            .Integer(QStringLiteral("BB"), AObjectKey.Birthbase)
            .Largeint(QStringLiteral("ID"), AObjectKey.Identifier)
            .Integer(QStringLiteral("DAT"), ADateTime.Date)
            .Largeint(QStringLiteral("TIM"), ADateTime.Time);
        RunOrAppendProcedure(connection, QStringLiteral("dbo.LKMV_SOWDT"), p, ACommands);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("LKMV_SOWDT"));
    }
}

int32_t TlkMeshvaultObjectTimeStampWriter::Execute(const TlkMeshvaultObjectReferenceList& AObjects,
                                                   const TskObjectPropertyValueDateTime& ADateTime,
                                                   TskMeshvaultScript* ACommands)
{
    FProgressTracker->StartStep(AObjects.Count());
    int32_t result = 1;
    for (TskObject* object : AObjects) {
        if (object->RecordState() != drsSync && object->NeedsUpdatedInstanceTimeStamp())
            result = FWriteAction.Execute(object->Key(), ADateTime, ACommands);
        if (result != 1)
            break;
        FProgressTracker->ItemProcessed();
    }
    FProgressTracker->StepCompleted();
    return result;
}
