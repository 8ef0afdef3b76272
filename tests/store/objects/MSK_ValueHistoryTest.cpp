// Value history: the reader of each kind with the procedure and parameters it sends, the
// versions the store gives back, and the answers without key, without data set and for kinds
// without history.
#include "ObjectTestSupport.h"

#include "MSK_ObjectPropertyValueWindowsFile.h"
#include "MSK_ValueHistory.h"

namespace kvtest {
namespace {

constexpr int32_t HistoryType = 70;

class ValueHistoryTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(HistoryType, 1);
        // Kind by property: 701 number, 702 counter, 706 object-type links, 707 property links,
        // 700 text, 705 file, 710 reverse links, 708 event.
        for (const auto& [id, kind, subType] : {std::tuple{701, 1, 1000}, std::tuple{702, 12, 1000}, std::tuple{706, 6, -1},
                                                std::tuple{707, 7, -1}, std::tuple{700, 0, 0}, std::tuple{705, 5, 0},
                                                std::tuple{710, 10, 41}, std::tuple{708, 8, 30}})
            StoreProperty(id, HistoryType, kind, subType);
        Model();
    }

    TskObjectPropertyValue& Value(TskObject& AObject, int32_t AProperty)
    {
        return *AObject.Properties()->ItemsByTypeKey(P(AProperty))->PropertyValue();
    }

    // Waits for an asynchronous open and takes its rows.
    static void Finish(TskMeshvaultADOStoredProc& D)
    {
        if (D.Command().state() == kvp::db::ExecutionState::Idle)
            return;
        ASSERT_TRUE(D.Command().waitForCompletion(10000));
        D.Dataset() = D.Command().takeResult();
    }
};

TEST_F(ValueHistoryTest, ANumberWrittenThreeTimesHasThreeVersions)
{
    TskMeshvaultConnection& c = *Type(HistoryType)->MeshvaultConnection();
    auto object = NewObject(HistoryType);
    TestObjectWriter writer(c);
    const TskObjectKey writers[] = {TskObjectKey::Create(1, 11), TskObjectKey::Create(1, 12), TskObjectKey::Create(1, 13)};
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(object->SetValueNumberFloat(P(701), 10.0 + i), 1);
        ASSERT_EQ(writer.Write({object.get()}, TskObjectPropertyValueDateTime{45000, 100 + i}, writers[i]), 1);
    }
    TskMeshvaultADOStoredProc history;
    ProcedureSpy spy({QStringLiteral("dbo.LKMV_HIST_NUM")});
    ASSERT_EQ(Value(*object, 701).ReadHistory(&history), 1) << Value(*object, 701).Messages().toStdString();
    Finish(history);
    kvp::db::Dataset& rows = history.Dataset();
    ASSERT_EQ(rows.recordCount(), 3);
    rows.first();
    for (int32_t i = 2; i >= 0; --i, rows.next()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("VFLT")).asFloat(), 10.0 + i);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("TIM")).asInteger(), 100 + i);
        EXPECT_EQ(rows.fieldByName(QStringLiteral("OID")).asLargeInt(), writers[i].Identifier);
    }
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls()[0].Arg("OPID").toLongLong(), Value(*object, 701).OPID);
    EXPECT_EQ(spy.Calls()[0].Arg("TIM").toLongLong(), 102);
    EXPECT_EQ(spy.Calls()[0].Arg("ABB").toLongLong(), -1);
}

// Kinds without a history, and refusals before the store is asked.
TEST_F(ValueHistoryTest, KindsWithoutHistoryAndRefusals)
{
    struct Case {
        const char* Name;
        int32_t Property;
        bool Written;  // the property has a key
        bool WithDataSet;
        int32_t Expected;
    };
    const Case cases[] = {
        {"a counter", 702, true, true, 1},
        {"object-type links", 706, true, true, 33},
        {"object-type-property links", 707, true, true, 33},
        {"a number without key", 701, false, true, 33},
        {"no data set", 701, true, false, 165},
        {"a file without key is not refused for its key", 705, false, false, 165},
    };
    TskMeshvaultConnection& c = *Type(HistoryType)->MeshvaultConnection();
    auto written = NewObject(HistoryType);
    ASSERT_EQ(written->SetValueNumberFloat(P(701), 1), 1);
    TestObjectWriter writer(c);
    ASSERT_EQ(writer.Write({written.get()}, Earlier), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto fresh = NewObject(HistoryType);
        TskObject& object = c.Written ? *written : *fresh;
        TskMeshvaultADOStoredProc history;
        history.SetProcedureName(QStringLiteral("untouched"));
        ProcedureSpy spy({QStringLiteral("dbo.LKMV_HIST_NUM"), QStringLiteral("dbo.LKMV_HIST_FIL_EX")});
        EXPECT_EQ(Value(object, c.Property).ReadHistory(c.WithDataSet ? &history : nullptr), c.Expected);
        EXPECT_TRUE(spy.Calls().empty());
        EXPECT_EQ(history.ProcedureName(), QStringLiteral("untouched"));
        if (c.Expected == 165) {
            EXPECT_TRUE(Value(object, c.Property).Messages().contains(QStringLiteral("No DataSet supplied")));
        }
    }
}

TEST_F(ValueHistoryTest, TheTextReaderSendsBothLanguagesAndTheReverseLinkReaderTheObject)
{
    TskMeshvaultConnection& c = *Type(HistoryType)->MeshvaultConnection();
    auto object = NewObject(HistoryType);
    ASSERT_EQ(object->SetValueNumberFloat(P(701), 1), 1);
    TestObjectWriter writer(c);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    auto read = ReadObject(HistoryType, object->Key(), Later);
    // The text property without a value has no row; a key of a row is all its reader needs.
    read->Properties()->ItemsByTypeKey(P(700))->TakeOverKey(1, 999);
    Value(*read, 700).OPBB = 1;
    Value(*read, 700).OPID = 999;
    ProcedureSpy spy({QStringLiteral("dbo.LKMV_HIST_TXT"), QStringLiteral("dbo.LKMV_HIST_RLNK")});
    TskMeshvaultADOStoredProc texts, reverse;
    ASSERT_EQ(Value(*read, 700).ReadHistory(&texts), 1);
    Finish(texts);
    ASSERT_EQ(Value(*read, 710).ReadHistory(&reverse), 1);
    Finish(reverse);
    ASSERT_EQ(spy.Calls().size(), 2u);
    EXPECT_EQ(spy.Calls()[0].Arg("LANG").toInt(), c.Language());
    EXPECT_EQ(spy.Calls()[0].Arg("FBLANG").toInt(), c.FallbackLanguage());
    EXPECT_EQ(spy.Calls()[1].Arg("OID").toLongLong(), read->ID);
    EXPECT_EQ(spy.Calls()[1].Arg("DAT").toInt(), Later.Date);
    EXPECT_EQ(spy.Calls()[1].Arg("TIM").toLongLong(), Later.Time);
}

TEST_F(ValueHistoryTest, FileVersionsThroughEitherSpellingOfTheFileReader)
{
    TskMeshvaultConnection& c = *Type(HistoryType)->MeshvaultConnection();
    auto object = NewObject(HistoryType);
    TskObjectPropertyValueWindowsFile& file = *Value(*object, 705).WindowsFile();
    ASSERT_EQ(file.SetFileStub(QString()), 1);
    TestObjectWriter writer(c);
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
    TskMeshvaultADOStoredProc byValue, byFile;
    ProcedureSpy spy({QStringLiteral("dbo.LKMV_HIST_FIL_EX")});
    ASSERT_EQ(Value(*object, 705).ReadHistory(&byValue), 1) << Value(*object, 705).Messages().toStdString();
    ASSERT_EQ(file.ReadHistory(&byFile), 1) << file.Messages().toStdString();
    EXPECT_EQ(byValue.ProcedureName(), QStringLiteral("dbo.LKMV_HIST_FIL_EX"));
    EXPECT_EQ(byFile.ProcedureName(), QStringLiteral("dbo.LKMV_HIST_FIL_Ex"));
    ASSERT_EQ(spy.Calls().size(), 2u);
    for (TskMeshvaultADOStoredProc* d : {&byValue, &byFile}) {
        ASSERT_EQ(d->Dataset().recordCount(), 1);
        d->Dataset().first();
        EXPECT_EQ(d->Dataset().fieldByName(QStringLiteral("FSTAT")).asInteger(), 3);
    }
}

}  // namespace
}  // namespace kvtest
