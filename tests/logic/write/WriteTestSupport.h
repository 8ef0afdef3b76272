#pragma once
// Write-pipeline tests on the embedded store: store-level objects of a plain type with a
// number property, written through the pipeline's steps.
#include "objects/ObjectTestSupport.h"

#include "MLK_MeshvaultObjectReferenceList.h"
#include "MLK_ObjectBatchWrite.h"
#include "MLK_ObjectKeySetter.h"
#include "MLK_ObjectSQLExecutor.h"
#include "MLK_ObjectWriteProgressTracker.h"
#include "MLK_ObjectWriteSQLExecutor.h"

#include "MSK_MeshvaultADOConnection.h"

namespace kvtest {

inline constexpr int32_t WriteType = 60;
inline constexpr int32_t WriteNumber = 601;

// What an executor sent, one entry per execution: the number of EXEC commands in a text (or
// -1 for an object command) and the time-out.
struct SentExecution {
    int32_t Commands;
    int32_t Timeout;
    QString Text;
};

class RecordingSQLExecutor : public TlkMeshvaultObjectSQLExecutor {
public:
    RecordingSQLExecutor(TskMeshvaultConnection* AConnection, TlkMeshvaultObjectWriteProgressTracker* ATracker,
                         bool ASend)
        : TlkMeshvaultObjectSQLExecutor(AConnection, ATracker), FSend(ASend) {}
    std::vector<SentExecution> Sent;

protected:
    void ExecuteText(const QString& AText, int32_t ATimeoutSeconds) override
    {
        Sent.push_back({int32_t(AText.count(QLatin1String("   EXEC "))), ATimeoutSeconds, AText});
        if (FSend)
            TlkMeshvaultObjectSQLExecutor::ExecuteText(AText, ATimeoutSeconds);
    }
    int32_t ExecuteObject(TlkMeshvaultObjectWriteSQLCommands& ACommands, qsizetype AIndex) override
    {
        Sent.push_back({-1, 0, ACommands.at(AIndex)});
        return FSend ? TlkMeshvaultObjectSQLExecutor::ExecuteObject(ACommands, AIndex) : 1;
    }

private:
    bool FSend;
};

class WriteTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(WriteType, 1);
        StoreProperty(WriteNumber, WriteType, 1, 1000);
    }

    TskMeshvaultConnection& Connection() { return *Type(WriteType)->MeshvaultConnection(); }

    std::unique_ptr<TskObject> NewNumberObject(double AValue)
    {
        auto object = NewObject(WriteType);
        EXPECT_EQ(object->SetValueNumberFloat(P(WriteNumber), AValue), 1);
        return object;
    }

    // The pipeline's write of store-level objects: checks, keys from reserved blocks, then the
    // batch through the retry handler with three tries.
    int32_t WriteBatch(const std::vector<TskObject*>& AObjects, TskObjectPropertyValueDateTime& AAt)
    {
        return WriteObjectBatch(Connection(), AObjects, TheSystemUser, AAt);
    }

    int64_t Values() { return StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPV")); }

    static constexpr TskObjectKey TheSystemUser{-2, -2};
};

}  // namespace kvtest
