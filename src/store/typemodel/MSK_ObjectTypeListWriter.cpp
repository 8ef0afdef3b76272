#include "MSK_ObjectTypeListWriter.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"

namespace {

using TskReserveIDs = int32_t (TskMeshvaultConnection::*)(int32_t, int32_t&);

// The reservation routine of each counter, in the counters' order.
constexpr TskReserveIDs ReserveRoutines[idcCount] = {
    &TskMeshvaultConnection::ReserveOTIDs,           &TskMeshvaultConnection::ReserveOTPIDs,
    &TskMeshvaultConnection::ReserveOTPTIDs,         &TskMeshvaultConnection::ReserveTIDs,
    &TskMeshvaultConnection::ReserveOTPRGIDs,        &TskMeshvaultConnection::ReserveOTPRGRIDs,
    &TskMeshvaultConnection::ReserveFQOTPSSIDs,      &TskMeshvaultConnection::ReserveGVSIDs,
    &TskMeshvaultConnection::ReserveGVIDs,           &TskMeshvaultConnection::ReserveSetIDs,
    &TskMeshvaultConnection::ReserveIRFilterIDs,     &TskMeshvaultConnection::ReserveIRRuleGroupIDs,
    &TskMeshvaultConnection::ReserveIRRuleGroupRuleIDs, &TskMeshvaultConnection::ReserveIRFilterParameterIDs,
    &TskMeshvaultConnection::ReserveConditionIDs};

// The script's sections: the comment that opens each and the types' write step.
struct TskWriteSection {
    const char* Comment;
    int32_t WriteStep;
};
constexpr TskWriteSection WriteSections[] = {
    {"/* Write Object Types */", 0},
    {"\r\n\r\n/* Write Properties */", 1},
    {"\r\n\r\n/* Write IR Filter list */", 6},
    {"\r\n\r\n/* Write Condition list */", 7},
    {"\r\n\r\n/* Write Generated Value Set list */", 8},
    {"\r\n\r\n/* Write Rule Groups */", 2},
    {"\r\n\r\n/* Write Options and Positions */", 3},
    {"\r\n\r\n/* Write generated values */", 5},
};

// A transaction begun here unless the caller's is open; rolled back when not committed.
class TskOwnTransaction {
public:
    explicit TskOwnTransaction(TskMeshvaultADOConnection* AConnection)
        : FConnection(AConnection), FOwn(!AConnection->inTransaction())
    {
        if (FOwn)
            FConnection->beginTrans();
    }
    ~TskOwnTransaction() { Rollback(); }
    void Commit()
    {
        if (FOwn && FConnection->inTransaction())
            FConnection->commitTrans();
        FOwn = false;
    }
    void Rollback()
    {
        if (FOwn && FConnection->inTransaction())
            FConnection->RollbackTrans();
        FOwn = false;
    }
    // A lost connection has nothing left to roll back.
    void Abandon() { FOwn = false; }

private:
    TskMeshvaultADOConnection* FConnection;
    bool FOwn;
};

void RunLine(TskMeshvaultADOConnection* AConnection, const TskMeshvaultScript& AScript, qsizetype AIndex, int32_t ATimeout)
{
    if (TskMeshvaultADOStoredProc* procedure = AScript.Objects(AIndex)) {
        procedure->Close();
        procedure->SetConnection(AConnection);
        procedure->SetCommandTimeout(ATimeout);
        procedure->ExecProc();
        return;
    }
    TskMeshvaultADOQuery query(AConnection);
    query.SetCommandTimeout(ATimeout);
    query.SetSQL(AScript.at(AIndex));
    query.ExecSQL();
}

}  // namespace

int32_t ExecuteScriptLines(TskObjectTypeList& AOwner, const TskMeshvaultScript& AScript, int32_t ATimeout,
                           const QString& ASite, const std::function<int32_t(qsizetype)>& AAfterLine)
{
    if (AScript.isEmpty())
        return 1;
    try {
        TskMeshvaultADOConnection* connection = AOwner.MeshvaultConnection()->GetADOConnection();
        for (qsizetype i = 0; i < AScript.count(); ++i) {
            RunLine(connection, AScript, i, ATimeout);
            if (AAfterLine)
                if (const int32_t result = AAfterLine(i); result != 1)
                    return result;
        }
        return 1;
    } catch (const std::exception& E) {
        return AOwner.HandleException(E, ASite);
    }
}

// ---------------------------------------------------------------------------------------
// Identifiers

void TskObjectTypeListWriter::ClearNewIDs()
{
    for (int32_t i = 0; i < FList.Count(); ++i)
        FList.ItemsByIndex(i)->ClearNewIDs();
}

int32_t TskObjectTypeListWriter::ReserveBlocks(const TskObjectTypeIDs& ACounts, TskObjectTypeIDs& AFirst)
{
    TskMeshvaultConnection* connection = FList.MeshvaultConnection();
    for (int32_t c = 0; c < idcCount; ++c) {
        if (ACounts[c] < 1)
            continue;
        const TskReserveIDs reserve = ReserveRoutines[c];
        if (const int32_t result = (connection->*reserve)(ACounts[c], AFirst[c]); result != 1) {
            FList.AddMessage(QStringLiteral("Reserve Object Type ID's error"), QStringLiteral("RID2"));
            return result;
        }
        if (AFirst[c] == -1) {
            FList.AddMessage(QStringLiteral("Reserve Object Type ID's error"), QStringLiteral("RID3"));
            return ObjectTypeReserveIDsFailed;
        }
    }
    return 1;
}

int32_t TskObjectTypeListWriter::ReserveAndSetNewIDs()
{
    TskObjectTypeIDs counts{};
    for (int32_t i = 0; i < FList.Count(); ++i)
        FList.ItemsByIndex(i)->CountNewIDs(counts);
    if (std::all_of(counts.begin(), counts.end(), [](int32_t ACount) { return ACount < 1; }))
        return 1;
    TskOwnTransaction transaction(FList.MeshvaultConnection()->GetADOConnection());
    try {
        TskObjectTypeIDs next{};
        if (const int32_t result = ReserveBlocks(counts, next); result != 1)
            return result;
        TskObjectTypeIDs end{};
        for (int32_t c = 0; c < idcCount; ++c)
            end[c] = next[c] + counts[c];
        for (int32_t i = 0; i < FList.Count(); ++i)
            FList.ItemsByIndex(i)->SetNewIDs(next);
        if (next != end) {
            ClearNewIDs();
            FList.AddMessage(QStringLiteral("Reserved and Set Object Type ID's do not match"), QStringLiteral("RID4"));
            return ObjectTypeReservedIDsMismatch;
        }
        transaction.Commit();
        return 1;
    } catch (const std::exception& E) {
        ClearNewIDs();
        transaction.Rollback();
        FList.AddExceptionMessage(E, QStringLiteral("RID1"));
        return ObjectTypeReserveIDsException;
    }
}

// ---------------------------------------------------------------------------------------
// Writing

int32_t TskObjectTypeListWriter::Write(const QList<int32_t>& ALanguageCodes, const TskProgressProcedure& AProgress,
                                       const TskWriteControlProcedure& AControl)
{
    try {
        int32_t result = FList.IsValid(ALanguageCodes);
        if (result == 1)
            result = ReserveAndSetNewIDs();
        if (result == 1)
            result = DoWrite(AProgress, AControl);
        return result;
    } catch (const std::exception& E) {
        return FList.HandleException(E, QStringLiteral("W"));
    }
}

int32_t TskObjectTypeListWriter::BuildScript(TskMeshvaultScript& AScript)
{
    const bool debug = FList.MeshvaultConnection()->DebugMessagesOn();
    for (const TskWriteSection& section : WriteSections) {
        if (debug)
            AScript.append(QString::fromLatin1(section.Comment));
        for (int32_t i = 0; i < FList.Count(); ++i) {
            TskObjectType* type = FList.ItemsByIndex(i);
            if (const int32_t result = type->Write(&AScript, section.WriteStep); result != 1) {
                QStringList messages;
                type->GetMessageList(messages);
                FList.AddMessage(messages.join(QStringLiteral("\r\n")), QStringLiteral("W"));
                return result;
            }
        }
    }
    return 1;
}

int32_t TskObjectTypeListWriter::DoWrite(const TskProgressProcedure& AProgress, const TskWriteControlProcedure& AControl)
{
    TskMeshvaultConnection* connection = FList.MeshvaultConnection();
    TskObjectPropertyValueDateTime now;
    if (const int32_t result = connection->CurrentDateTimeUTC(now); result != 1)
        return result;
    const TskMeshvaultDateTime writeTime{now.Date, now.Time};
    TskMeshvaultScript built;
    if (const int32_t result = BuildScript(built); result != 1 || built.isEmpty())
        return result;
    if (FileDumpLogger)
        FileDumpLogger->DumpData(QStringLiteral("ObjectTypeWrite.txt"), built);
    // Only statements run; the comments stay in the dump. Procedures move with their lines.
    TskMeshvaultScript script;
    const bool debug = connection->DebugMessagesOn();
    for (qsizetype i = 0; i < built.count(); ++i) {
        if (debug && !built.at(i).contains(QStringLiteral("   EXEC ")))
            continue;
        if (built.Objects(i))
            script.AddObject(built.at(i), built.TakeObject(i));
        else
            script.append(built.at(i));
    }
    // An unchanged model still leaves who looked at it when; with statements, the audit
    // information goes into their transaction, so that a failed write leaves no trace.
    if (script.isEmpty())
        return FList.ChangeHandler()->SetAuditLogInfo(writeTime);
    return RunInTransaction(script, writeTime, AProgress, AControl);
}

int32_t TskObjectTypeListWriter::RunInTransaction(const TskMeshvaultScript& AScript, const TskMeshvaultDateTime& AWriteTime,
                                                  const TskProgressProcedure& AProgress,
                                                  const TskWriteControlProcedure& AControl)
{
    TskOwnTransaction transaction(FList.MeshvaultConnection()->GetADOConnection());
    try {
        uint8_t control = 1;
        int32_t result = FList.ChangeHandler()->SetAuditLogInfo(AWriteTime);
        if (result == 1)
            result = FList.ChangeHandler()->WriteDeletedItemsInfo(AWriteTime);
        if (result == 1)
            result = RunStatements(AScript, AWriteTime, AProgress, AControl, control);
        if (result != 1 || control != 1)
            return result;
        transaction.Commit();
        FList.WriteSucceeded();
        return 1;
    } catch (const std::exception& E) {
        const int32_t result = FList.HandleException(E, QStringLiteral("W"));
        if (result == MeshvaultNotConnected)
            transaction.Abandon();
        return result;
    }
}

int32_t TskObjectTypeListWriter::RunStatements(const TskMeshvaultScript& AScript, const TskMeshvaultDateTime& AWriteTime,
                                               const TskProgressProcedure& AProgress,
                                               const TskWriteControlProcedure& AControl, uint8_t& AControlState)
{
    if (AProgress)
        AProgress(0, 0);
    const int32_t result = ExecuteScriptLines(FList, AScript, 300, QStringLiteral("W"), [&](qsizetype AIndex) {
        if (AProgress)
            AProgress(AIndex + 1, AScript.count());
        if (AControl)
            AControl(AControlState);
        if (AControlState != 1) {
            FList.AddMessage(QStringLiteral("Object Type Object Type Write Abort."), QStringLiteral("W"));
            return ObjectTypeWriteAbort;
        }
        return 1;
    });
    if (result != 1)
        return result;
    const bool dynamic = FList.IsGeneratedValueChanged();
    int32_t written = FList.Version()->Write(AWriteTime, dynamic);
    if (written == 1)
        written = FList.ChangeHandler()->Execute(AWriteTime);
    return written;
}
