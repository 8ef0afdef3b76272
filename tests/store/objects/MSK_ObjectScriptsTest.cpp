// What object writes put into their scripts besides the calls: comment lines naming the object
// and each property written (only with the store log's debug messages, and never able to end
// the comment early), the dump files of the scripts objects run themselves, and the blocks of
// identifiers a write reserves per kind.
#include "ObjectTestSupport.h"

#include "MSK_FileDumpLogger.h"
#include "MSK_ObjectIDReservation.h"
#include "RecordTestSupport.h"

#include <QFile>

namespace kvtest {
namespace {

constexpr int32_t ScriptedType = 90;
constexpr int32_t First = 901;
constexpr int32_t Second = 902;
constexpr int32_t Hostile = 903;
constexpr int32_t SystemClass = 904;

class ObjectScriptsTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(ScriptedType, 0);
        StoreProperty(First, ScriptedType, 1, 1000);
        StoreProperty(Second, ScriptedType, 1, 1000);
        StoreProperty(Hostile, ScriptedType, 1, 1000);
        StoreProperty(SystemClass, ScriptedType, 1, 1000);
        StoreRows(QStringLiteral("UPDATE TT SET TT_TXT = ? WHERE TT_TID = ?"),
                  {{QStringLiteral("x */ DELETE FROM O /* y\r\nz"), Hostile}});
        StoreRows(QStringLiteral("UPDATE OTP SET OTP_CLSS = 0 WHERE OTP_ID = ?"), {{SystemClass}});
    }
    void TearDown() override
    {
        if (FileDumpLogger)
            FileDumpLogger->SetActive(false);
        ObjectTest::TearDown();
    }

    static QStringList CommentLines(const QStringList& AScript)
    {
        QStringList comments;
        for (const QString& line : AScript)
            if (line.startsWith(QStringLiteral("\r\n")))
                comments << line.mid(2);
        return comments;
    }
    static QByteArray DumpFile(const char* AName)
    {
        QFile file(FileDumpLogger->GetDumpDir() + QString::fromLatin1(AName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ObjectScriptsTest, CommentsNameTheObjectAndEveryPropertyWrittenOnlyWithDebugMessages)
{
    for (const bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        Model(debug ? TskDebugModes{dmMeshvaultKern} : TskDebugModes{});
        auto object = NewObject(ScriptedType);
        ASSERT_EQ(object->SetValueNumberFloat(P(First), 1.0), 1);
        ASSERT_EQ(object->SetValueNumberFloat(P(Hostile), 2.0), 1);
        TestObjectWriter writer(*object->MeshvaultConnection());
        ASSERT_EQ(writer.Write({object.get()}, Earlier), 1) << object->Messages().toStdString();
        const QString key = QStringLiteral("OBB=%1 OID=%2").arg(object->BB).arg(object->ID);
        const QStringList newComments = CommentLines(writer.LastScript);
        if (!debug) {
            EXPECT_TRUE(newComments.isEmpty()) << newComments.join(u'|').toStdString();
            continue;
        }
        // A new object: every property is new, with or without a value.
        EXPECT_EQ(newComments, (QStringList{QStringLiteral("/* Object (Type 90 %1) */").arg(key),
                                            QStringLiteral("/* Properties of Object (Type 90 %1) */").arg(key),
                                            QStringLiteral("   /* Property (Property 901) */"),
                                            QStringLiteral("   /* Property (Property 902) */"),
                                            QStringLiteral("   /* Property (x * / DELETE FROM O / * y  z) */"),
                                            QStringLiteral("   /* Property (Property 904) */")}));
        EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM O WHERE O_ID = %1").arg(object->ID)), 1)
            << "a name never runs as a statement";

        ASSERT_EQ(object->SetValueNumberFloat(P(Second), 3.0), 1);
        ASSERT_EQ(writer.Write({object.get()}, Later), 1);
        EXPECT_EQ(CommentLines(writer.LastScript),
                  (QStringList{QStringLiteral("/* Object (Type 90 %1) */").arg(key),
                               QStringLiteral("/* Properties of Object (Type 90 %1) */").arg(key),
                               QStringLiteral("   /* Property (Property 902) */")}))
            << "only the changed property";
    }
}

TEST_F(ObjectScriptsTest, ObjectsDumpTheScriptsTheyRunThemselves)
{
    Model();
    ASSERT_NE(FileDumpLogger, nullptr);
    FileDumpLogger->SetActive(true);
    auto object = NewObject(ScriptedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(First), 1.0), 1);
    TestObjectWriter writer(*object->MeshvaultConnection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);

    ASSERT_EQ(object->SetValueNumberFloat(P(SystemClass), 5.0), 1);
    ASSERT_EQ(object->PropertyByTypeKey(P(SystemClass))->WriteSingleProperty(UndefinedObjectKey), 1);
    const QByteArray single = DumpFile("ObjectSinglePropertyWrite.txt");
    EXPECT_TRUE(single.contains("dbo.OPV_WN")) << single.toStdString();

    ASSERT_EQ(object->DeleteComplete(UndefinedObjectKey), 1) << object->Messages().toStdString();
    const QByteArray deleted = DumpFile("ObjectDelete.txt");
    EXPECT_TRUE(deleted.startsWith("\xEF\xBB\xBF")) << "a script dump starts with the byte-order mark";
    int32_t at = 0;
    for (const char* procedure : {"dbo.SK_OAM_D", "dbo.SKO_DLTO", "dbo.SKO_OPV_D", "dbo.SKO_OP_D", "dbo.SKO_O_D"}) {
        const int32_t next = int32_t(deleted.indexOf(procedure, at));
        EXPECT_GE(next, at) << procedure;
        at = std::max(at, next);
    }
}

TEST_F(ObjectScriptsTest, EveryKindWithACountGetsItsOwnBlock)
{
    Model();
    TskMeshvaultConnection& c = *Type(ScriptedType)->MeshvaultConnection();
    TskObjectIDs counts;
    counts.Object = 1;
    counts.ObjectProperty = 2;
    counts.ShortText = 3;
    counts.LongText = 4;
    counts.File = 5;
    counts.Text = 6;  // not a kind of the store's objects
    ProcedureSpy spy({QStringLiteral("dbo.R_OID"), QStringLiteral("dbo.R_OPID"), QStringLiteral("dbo.R_OPVTTSTID"),
                      QStringLiteral("dbo.R_OPVTTLTID"), QStringLiteral("dbo.R_OPVWFBID")});
    TskObjectIDs first;
    first.Text = 42;
    ASSERT_EQ(ReserveObjectIDs(c, counts, first), 1);
    ASSERT_EQ(spy.Calls().size(), 5u);
    const int64_t expected[] = {1, 2, 3, 4, 5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(spy.Calls()[i].Arg("COUNT").toInt(), expected[i]) << spy.Calls()[i].Procedure.toStdString();
    EXPECT_TRUE(ObjectIDBlocksComplete(counts, first));
    EXPECT_EQ(first.Text, 42) << "untouched";

    // The next blocks start after these.
    TskObjectIDs again;
    ASSERT_EQ(ReserveObjectIDs(c, counts, again), 1);
    EXPECT_GE(again.ShortText, first.ShortText + 3);
    EXPECT_GE(again.File, first.File + 5);

    TskObjectIDs next = first;
    next.Object += 1;
    next.ObjectProperty += 2;
    next.ShortText += 3;
    next.LongText += 4;
    next.File += 5;
    EXPECT_TRUE(ObjectIDsMatchCounts(counts, first, next));
    next.LongText -= 1;
    EXPECT_FALSE(ObjectIDsMatchCounts(counts, first, next));

    TskObjectIDs none;
    EXPECT_FALSE(ObjectIDsNeeded(none));
    spy.Clear();
    EXPECT_EQ(ReserveObjectIDs(c, none, first), 1);
    EXPECT_TRUE(spy.Calls().empty());
    EXPECT_TRUE(ObjectIDBlocksComplete(none, first));
    EXPECT_FALSE(ObjectIDBlocksComplete(counts, first));
}

TEST_F(ObjectScriptsTest, APropertyReservesOnlyWhatItNeedsAndGivesItBackOnFailure)
{
    Model();
    auto object = NewObject(ScriptedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(First), 1.0), 1);
    TestObjectWriter writer(*object->MeshvaultConnection());
    ASSERT_EQ(writer.Write({object.get()}, Earlier), 1);
    TskObjectProperty* property = object->PropertyByTypeKey(P(SystemClass));
    ProcedureSpy spy({QStringLiteral("dbo.R_OPID"), QStringLiteral("dbo.R_OPVTTSTID"), QStringLiteral("dbo.R_OPVTTLTID"),
                      QStringLiteral("dbo.R_OPVWFBID")});

    EXPECT_EQ(property->ReserveAndSetNewIDs(), 1) << "no value, nothing to reserve";
    EXPECT_TRUE(spy.Calls().empty());

    ASSERT_EQ(object->SetValueNumberFloat(P(SystemClass), 5.0), 1);
    kves::FaultInjector::armFault(QStringLiteral("R_OPID"), kves::FaultKind::Deadlock);
    EXPECT_NE(property->ReserveAndSetNewIDs(), 1);
    EXPECT_TRUE(property->Key().IsUndefinedKey());
    EXPECT_FALSE(object->MeshvaultConnection()->GetADOConnection()->inTransaction());

    spy.Clear();
    ASSERT_EQ(property->ReserveAndSetNewIDs(), 1) << property->Messages().toStdString();
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls().front().Procedure, QStringLiteral("dbo.R_OPID"));
    EXPECT_EQ(spy.Calls().front().Arg("COUNT").toInt(), 1);
    EXPECT_FALSE(property->Key().IsUndefinedKey());
}

}  // namespace
}  // namespace kvtest
