#include "MLK_ObjectWriteSQLCollectors.h"

#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectWriteProgressTracker.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_Object.h"
#include "MSK_ObjectType.h"

namespace {

bool IsWritten(TdbRecordState AState)
{
    return AState == drsNew || AState == drsChanged;
}

// "%s" placeholders: the object type's name, then the object's caption.
void Log(IlkWriteLog* ALog, const char* AFormat, TskObject& AObject, int32_t AResult)
{
    if (!ALog)
        return;
    QString line = QString::fromLatin1(AFormat);
    const QString typeName = AObject.ObjectType() ? AObject.ObjectType()->GetNameText() : QString();
    line.replace(line.indexOf(QLatin1String("%s")), 2, typeName);
    line.replace(line.indexOf(QLatin1String("%s")), 2, AObject.GetCaption());
    ALog->AddToLog(line, AResult);
}

void Dump(const QString& AName, const TlkMeshvaultObjectWriteSQLCommands& ACommands)
{
    if (FileDumpLogger)
        FileDumpLogger->DumpData(AName, static_cast<const TWideStringList&>(ACommands));
}

}  // namespace

int32_t TlkMeshvaultObjectConcurrentKeyHandler::SetKeys(const TlkMeshvaultObjectReferenceList& AObjects, bool AClaimLock)
{
    FProgressTracker->StartStep(AObjects.Count());
    int32_t result = 1;
    for (TskObject* object : AObjects) {
        if (result != 1)
            break;
        if (object->RecordState() == drsChanged)
            result = object->ResolveNewPropertyKeys(AClaimLock);
        FProgressTracker->ItemProcessed();
    }
    FProgressTracker->StepCompleted();
    return result;
}

int32_t TlkMeshvaultObjectWriteSQLCollector::CollectSQL(const TlkMeshvaultObjectReferenceList& AObjects,
                                                        const TskObjectKey& AWriterKey,
                                                        const TskObjectPropertyValueDateTime& ADateTime, IlkWriteLog* ALog)
{
    FProgressTracker->StartStep(AObjects.Count() * 4);
    FSQL.clear();
    int32_t result = WritePass(AObjects, AWriterKey, ADateTime, ObjectWriteRowOnly, ALog);
    if (result == 1)
        result = WritePass(AObjects, AWriterKey, ADateTime, ObjectWritePropertiesOnly, ALog);
    if (result == 1)
        result = DeletePass(AObjects, AWriterKey, ALog);
    if (result == 1)
        result = BeforeWritePass(AObjects, AWriterKey, ADateTime);
    Dump(QStringLiteral("ObjectWrite.txt"), FSQL);
    TlkMeshvaultObjectWriteSQLCommentRemover().Execute(FSQL);
    FProgressTracker->StepCompleted();
    return result;
}

int32_t TlkMeshvaultObjectWriteSQLCollector::WritePass(const TlkMeshvaultObjectReferenceList& AObjects,
                                                       const TskObjectKey& AWriterKey,
                                                       const TskObjectPropertyValueDateTime& ADateTime, int32_t AMode,
                                                       IlkWriteLog* ALog)
{
    for (TskObject* object : AObjects) {
        const TdbRecordState state = object->RecordState();
        if (IsWritten(state)) {
            const int32_t result = object->WriteWithScript(ADateTime, AWriterKey, &FSQL, AMode);
            const bool isNew = state == drsNew;
            if (AMode == ObjectWriteRowOnly && result == 1)
                Log(ALog, isNew ? "Creating Information (%s) - %s" : "Updating Information (%s) - %s", *object, result);
            else if (AMode == ObjectWriteRowOnly)
                Log(ALog, isNew ? "Can not Create Information (%s) - %s" : "Can not Update Information (%s) - %s", *object,
                    result);
            else if (result != 1)
                Log(ALog,
                    isNew ? "Cannot Create Properties of Information (%s) - %s"
                          : "Cannot Update Properties of Information (%s) - %s",
                    *object, result);
            if (result != 1)
                return result;
        }
        FProgressTracker->ItemProcessed();
    }
    return 1;
}

int32_t TlkMeshvaultObjectWriteSQLCollector::DeletePass(const TlkMeshvaultObjectReferenceList& AObjects,
                                                        const TskObjectKey& AWriterKey, IlkWriteLog* ALog)
{
    for (TskObject* object : AObjects) {
        if (object->RecordState() == drsDelete) {
            const int32_t result = object->Delete(AWriterKey, &FSQL);
            Log(ALog, result == 1 ? "Deleting Information (%s) - %s" : "Can not Delete Information (%s) - %s", *object,
                result);
            if (result != 1)
                return result;
        }
        FProgressTracker->ItemProcessed();
    }
    return 1;
}

int32_t TlkMeshvaultObjectWriteSQLCollector::BeforeWritePass(const TlkMeshvaultObjectReferenceList& AObjects,
                                                             const TskObjectKey& AWriterKey,
                                                             const TskObjectPropertyValueDateTime& ADateTime)
{
    // The store object's step before the write gives the statements that outdate what depends
    // on its changed values.
    for (TskObject* object : AObjects) {
        QStringList lines;
        const int32_t result = object->DoBeforeWrite(ADateTime, AWriterKey, lines);
        FSQL.AppendLines(lines);
        if (result != 1)
            return result;
        FProgressTracker->ItemProcessed();
    }
    return 1;
}

int32_t TlkMeshvaultObjectAfterWriteSQLCollector::CollectSQL(const TlkMeshvaultObjectReferenceList& AObjects,
                                                             const TskObjectKey& AWriterKey,
                                                             const TskObjectPropertyValueDateTime& ADateTime)
{
    FProgressTracker->StartStep(AObjects.Count());
    FSQL.clear();
    int32_t result = 1;
    for (TskObject* object : AObjects) {
        QStringList lines;
        result = object->DoAfterWrite(ADateTime, AWriterKey, lines);
        FSQL.AppendLines(lines);
        if (result != 1)
            break;
        FProgressTracker->ItemProcessed();
    }
    Dump(QStringLiteral("AfterObjectWrite.txt"), FSQL);
    FProgressTracker->StepCompleted();
    return result;
}
