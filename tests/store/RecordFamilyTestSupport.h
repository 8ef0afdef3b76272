#pragma once
// Shared checks of the record families: their write tables, the answers of the record
// states that do not write, and write → embedded store → read round trips compared through
// the calls the records make.
#include "MSK_MeshvaultClasses.h"

#include "RecordTestSupport.h"

#include <functional>
#include <vector>

namespace kvtest {

// A home organization whose identifier does not fit 32 bits.
inline const TskObjectKey WideHomeOrganization{7, 5000000001LL};

// The text of the call a record's write makes: its script line, or for a write that attaches
// its procedure, that procedure's call. The record is written as changed.
template <class R>
QString CallText(R& ARecord)
{
    ARecord.SetRecordChanged(true);
    TskMeshvaultScript script;
    const int32_t result = WriteOf(ARecord, &script);
    EXPECT_EQ(result, 1) << ARecord.GetMessages().toStdString();
    if (script.size() != 1)
        return QStringLiteral("<no call>");
    return script.Objects(0) ? StoredProcedureToText(*script.Objects(0)) : script[0];
}

// A blank record (every check would fail) in each state that does not write answers
// ANonWriting (sync always 1) with no message and no call.
template <class R>
void ExpectNonWritingStates(TskMeshvaultConnection& AConnection, int32_t ANonWriting)
{
    for (TdbRecordState state : {drsSync, drsUndefined, drsDelete, drsDeleted}) {
        R record(&AConnection);
        PutInState(record, state);
        TskMeshvaultScript script;
        EXPECT_EQ(WriteOf(record, &script), state == drsSync ? 1 : ANonWriting) << int(state);
        EXPECT_TRUE(script.isEmpty()) << int(state);
        EXPECT_TRUE(record.GetMessages().isEmpty()) << int(state);
        EXPECT_EQ(record.RecordState(), state) << "a write never changes the state";
    }
}

// Writes AWritten at once or through a script run by the embedded store, reads it back into a
// fresh record with ARead, and expects the same call from both.
template <class R>
void ExpectRoundTrip(TskMeshvaultConnection& AConnection, R& AWritten, const std::function<int32_t(R&)>& ARead,
                     bool AViaScript)
{
    const QString sent = CallText(AWritten);
    AWritten.SetRecordNew();
    if (AViaScript) {
        TskMeshvaultScript script;
        ASSERT_EQ(WriteOf(AWritten, &script), 1) << AWritten.GetMessages().toStdString();
        ASSERT_EQ(ExecuteMeshvaultScript(&AConnection, script, 0), 1) << AConnection.MessageList().join(u'\n').toStdString();
    } else {
        ASSERT_EQ(WriteOf(AWritten, nullptr), 1) << AWritten.GetMessages().toStdString();
    }
    R back(&AConnection);
    ASSERT_EQ(ARead(back), 1) << back.GetMessages().toStdString();
    EXPECT_EQ(back.RecordState(), drsSync);
    EXPECT_EQ(CallText(back), sent);
}

// A read through the table's read procedure and the record's row reader.
template <class R>
std::function<int32_t(R&)> ReadThrough(const char* AProcedure, const TdbParameterList& AKey)
{
    return [AProcedure, AKey](R& ABack) {
        return ReadRecordByKey(ABack, QString::fromLatin1(AProcedure), AKey, -99,
                               [&ABack](const kvp::db::Dataset& D) { return ABack.ReadFromDataSet(D); });
    };
}

class RecordFamilyTest : public StoreConnectionTest {
protected:
    TskMeshvaultConnection& Session()
    {
        TskMeshvaultConnection& c = LoggedIn();
        c.ClearMessages();
        return c;
    }
};

}  // namespace kvtest
