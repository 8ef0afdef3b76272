// The shared working of the record classes, shown on a record of a test table that has a
// column of every kind: script lines, row readers with NULLs, reads by key, state checks,
// validations, and scripts with attached procedures run by the embedded store.
#include "MSK_RecordMachinery.h"

#include "StoreConnectionTestSupport.h"

#include <QUuid>

using namespace kvp::db;

namespace {

// Columns: K int key, I int, L bigint, SM smallint, B bit, F float, W nvarchar(100),
// S varchar(50), X varbinary(max), G uniqueidentifier; all but K nullable.
void RegisterMachineryTable()
{
    static std::once_flag once;
    std::call_once(once, [] {
        kves::TableDescription table;
        table.name = QStringLiteral("KVRM");
        table.columns = {{QStringLiteral("KVRM_K"), ftInteger, false, 0},  {QStringLiteral("KVRM_I"), ftInteger, true, 0},
                         {QStringLiteral("KVRM_L"), ftLargeint, true, 0},  {QStringLiteral("KVRM_SM"), ftSmallint, true, 0},
                         {QStringLiteral("KVRM_B"), ftBoolean, true, 0},   {QStringLiteral("KVRM_F"), ftFloat, true, 0},
                         {QStringLiteral("KVRM_W"), ftWideString, true, 100}, {QStringLiteral("KVRM_S"), ftString, true, 50},
                         {QStringLiteral("KVRM_X"), ftBlob, true, 0},      {QStringLiteral("KVRM_G"), ftGuid, true, 0}};
        table.primaryKey = {QStringLiteral("KVRM_K")};
        for (const auto& column : table.columns)
            table.parameterColumns.insert(column.name.mid(5), column.name);
        kves::ProcedureRegistry::instance().registerTable(table);
    });
}

// A record of KVRM built only from the shared pieces.
class TdbMachineryRecord : public TdbBaseObject {
public:
    using TdbBaseObject::TdbBaseObject;

    int32_t K = -1;
    int32_t I = -1;
    int64_t L = -1;
    int8_t SM = -1;
    bool B = false;
    double F = 0.0;
    QString W;
    QString S;
    QByteArray X;
    kvp::Guid G;
    bool Blobs = false;  // the write passes X: the script gets the attached procedure

    QString GetMessageClassCode() const override { return QStringLiteral("KVRM"); }

    int32_t ReadFromDataSet(const Dataset& ADataSet)
    {
        return ReadRecordRow(*this, ADataSet, QStringLiteral("RFD"), [this](const TdbRowReader& R) {
            K = R.Integer(QStringLiteral("KVRM_K"));
            I = R.Integer(QStringLiteral("KVRM_I"));
            L = R.Largeint(QStringLiteral("KVRM_L"));
            SM = R.Code(QStringLiteral("KVRM_SM"));
            B = R.Boolean(QStringLiteral("KVRM_B"), false);
            F = R.Float(QStringLiteral("KVRM_F"), 0.0);
            W = R.Text(QStringLiteral("KVRM_W"));
            S = R.Text(QStringLiteral("KVRM_S"));
            X = R.Bytes(QStringLiteral("KVRM_X"));
            G = R.Guid(QStringLiteral("KVRM_G"));
        });
    }

    int32_t Read()
    {
        return ReadRecordByKey(*this, QStringLiteral("dbo.KVRM_R"), TdbParameterList().Integer(QStringLiteral("K"), K),
                               52900, [this](const Dataset& D) { return ReadFromDataSet(D); });
    }

    int32_t Write(TskMeshvaultScript* AScript) override
    {
        if (const auto early = BeginRecordWrite(*this, 52901))
            return *early;
        if (FirstFailedValidation(*this, {{K == -1, u"W1", u"Key is missing"}, {W.isEmpty(), u"W2", u"Text is missing"}}))
            return 52901;
        TdbParameterList parameters;
        parameters.Integer(QStringLiteral("K"), K)
            .IntegerOrNull(QStringLiteral("I"), I)
            .LargeintOrNull(QStringLiteral("L"), L)
            .SmallintOrNull(QStringLiteral("SM"), SM)
            .Boolean(QStringLiteral("B"), B)
            .Float(QStringLiteral("F"), F)
            .WideString(QStringLiteral("W"), W, 100)
            .String(QStringLiteral("S"), S, 50, true)
            .Guid(QStringLiteral("G"), G, true);
        if (Blobs)
            parameters.Blob(QStringLiteral("X"), X);
        return WriteRecordProcedure(*this, QStringLiteral("dbo.KVRM_W"), parameters, AScript, QStringLiteral("W3"),
                                    Blobs ? TdbScriptForm::AttachedObject : TdbScriptForm::TextLine);
    }
};

// A dataset of one row with the given columns (NULL where the variant is invalid).
Dataset OneRow(const QList<FieldDef>& AFields, const std::vector<QVariant>& AValues)
{
    auto set = std::make_shared<RecordSet>();
    set->fields = AFields;
    set->rows.push_back(AValues);
    Dataset dataset({set});
    dataset.first();
    return dataset;
}

QList<FieldDef> MachineryFields()
{
    return {{QStringLiteral("KVRM_K"), ftInteger, 0},  {QStringLiteral("KVRM_I"), ftInteger, 0},
            {QStringLiteral("KVRM_L"), ftLargeint, 0}, {QStringLiteral("KVRM_SM"), ftSmallint, 0},
            {QStringLiteral("KVRM_B"), ftBoolean, 0},  {QStringLiteral("KVRM_F"), ftFloat, 0},
            {QStringLiteral("KVRM_W"), ftWideString, 100}, {QStringLiteral("KVRM_S"), ftString, 50},
            {QStringLiteral("KVRM_X"), ftBlob, 0},     {QStringLiteral("KVRM_G"), ftGuid, 0}};
}

const kvp::Guid TestGuid = kvp::Guid::parse(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));

class RecordMachineryTest : public kvtest::StoreConnectionTest {
protected:
    void SetUp() override
    {
        RegisterMachineryTable();
        StoreConnectionTest::SetUp();
    }

    void Fill(TdbMachineryRecord& R)
    {
        R.K = 7;
        R.I = 42;
        R.L = 5000000000LL;
        R.SM = -2;
        R.B = true;
        R.F = 0.1;
        R.W = QStringLiteral("O'Neil \u20AC");
        R.S = QStringLiteral("it's");
        R.X = QByteArray::fromHex("00ff10ab");
        R.G = TestGuid;
    }
};

// ---------------------------------------------------------------------------------------
// StoredProcedureToText

struct LineCase {
    const char* Name;
    QString Procedure;
    std::vector<Parameter> Parameters;
    QString Expected;
};

Parameter P(const char* AName, FieldType AType, const QVariant& AValue, int32_t ASize = 0)
{
    Parameter parameter;
    parameter.name = QString::fromLatin1(AName);
    parameter.type = AType;
    parameter.size = ASize;
    parameter.value = AValue;
    return parameter;
}

TEST(StoredProcedureToTextTest, LinesOfEveryParameterKind)
{
    const QString pad16(16, u' ');
    const std::vector<LineCase> cases = {
        {"integers", "dbo.OT_W",
         {P("BB", ftInteger, 1), P("ID", ftInteger, -10), P("HOID", ftLargeint, qint64(9000000000LL)),
          P("CLSS", ftSmallint, -1), P("C", ftShortint, 5), P("Y", ftByte, 255)},
         "   EXEC dbo.OT_W" + pad16 + "@BB=1, @ID=-10, @HOID=9000000000, @CLSS=-1, @C=5, @Y=255"},
        {"nulls", "dbo.OT_W", {P("PSID", ftInteger, QVariant()), P("TXT", ftWideString, QVariant(), 1)},
         "   EXEC dbo.OT_W" + pad16 + "@PSID=NULL, @TXT=NULL"},
        {"texts", "dbo.TT_W",
         {P("TXT", ftWideString, QStringLiteral("O'Neil's \u20AC"), 450), P("S", ftString, QStringLiteral("a'b"), 5),
          P("E", ftWideString, QString(""), 1)},
         "   EXEC dbo.TT_W" + pad16 + "@TXT=N'O''Neil''s \u20AC', @S='a''b', @E=N''"},
        {"texts over several lines, untyped text", "dbo.TT_W",
         {P("TXT", ftWideString, QStringLiteral("a\r\nGO\n'b'\n")), P("U", ftUnknown, QStringLiteral("\u20AC"))},
         "   EXEC dbo.TT_W" + pad16 + "@TXT=N'a\r\nGO\n''b''\n', @U=N'\u20AC'"},
        {"booleans", "dbo.OTPTC_WN", {P("ENBL", ftBoolean, true), P("OFF", ftBoolean, false)},
         "   EXEC dbo.OTPTC_WN" + QString(12, u' ') + "@ENBL=True, @OFF=False"},
        {"numbers", "dbo.X_W", {P("VFLT", ftFloat, 0.1), P("BIG", ftFloat, 1e20), P("NEG", ftFloat, -2.5)},
         "   EXEC dbo.X_W" + QString(17, u' ') + "@VFLT=0.1, @BIG=1E+20, @NEG=-2.5"},
        {"bytes", "dbo.TI_W", {P("ICO", ftBlob, QByteArray::fromHex("00ff1a"), 3), P("EMPTY", ftBlob, QByteArray(""), 0)},
         "   EXEC dbo.TI_W" + pad16 + "@ICO=0x00FF1A, @EMPTY=0x"},
        {"guid", "dbo.X_W", {P("G", ftGuid, TestGuid.uuid())},
         "   EXEC dbo.X_W" + QString(17, u' ') + "@G='{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}'"},
        {"date-time", "dbo.X_W", {P("D", ftDateTime, kvp::EncodeDateTime(2024, 2, 29, 13, 5, 9, 7))},
         "   EXEC dbo.X_W" + QString(17, u' ') + "@D='2024-02-29T13:05:09.007'"},
        {"no parameters", "dbo.X_R", {}, "   EXEC dbo.X_R" + QString(17, u' ')},
        {"name of 22 characters", "dbo.ABCDEFGHIJKLMNOPQRS", {P("A", ftInteger, 1)},
         "   EXEC dbo.ABCDEFGHIJKLMNOPQRS @A=1"},
        {"longer name", "dbo.ABCDEFGHIJKLMNOPQRSTUVWXYZ", {P("A", ftInteger, 1)},
         "   EXEC dbo.ABCDEFGHIJKLMNOPQRSTUVWXYZ @A=1"},
    };
    for (const LineCase& c : cases) {
        TskMeshvaultADOStoredProc procedure;
        procedure.SetProcedureName(c.Procedure);
        for (const Parameter& parameter : c.Parameters)
            procedure.CreateParameter(parameter.name, parameter.type, pdInput, parameter.size, parameter.value);
        const QString line = StoredProcedureToText(procedure);
        EXPECT_EQ(line, c.Expected) << c.Name;
        if (!c.Parameters.empty() && c.Procedure.size() <= 22) {
            EXPECT_EQ(line.indexOf(u'@'), 32) << c.Name << ": the first \"@\" stands in column 33";
        }
    }
}

// ---------------------------------------------------------------------------------------
// Row readers

TEST_F(RecordMachineryTest, RowReaderTakesEveryColumnAndSetsSync)
{
    TskMeshvaultConnection& c = Connect();
    TdbMachineryRecord R(&c);
    const Dataset row = OneRow(MachineryFields(), {7, 42, qint64(5000000000LL), 255, true, 0.25, QStringLiteral("w"),
                                                   QStringLiteral("s"), QByteArray("\x01\x02", 2), TestGuid.uuid()});
    EXPECT_EQ(R.ReadFromDataSet(row), 1);
    EXPECT_EQ(R.RecordState(), drsSync);
    EXPECT_EQ(R.K, 7);
    EXPECT_EQ(R.L, 5000000000LL) << "64-bit columns never pass through 32 bits";
    EXPECT_EQ(R.SM, -1) << "the byte 255 is the code -1";
    EXPECT_TRUE(R.B);
    EXPECT_EQ(R.F, 0.25);
    EXPECT_EQ(R.X, QByteArray("\x01\x02", 2));
    EXPECT_EQ(R.G, TestGuid);
}

TEST_F(RecordMachineryTest, RowReaderTakesNullAsNotSetInsteadOfTheOldValue)
{
    TskMeshvaultConnection& c = Connect();
    TdbMachineryRecord R(&c);
    Fill(R);
    const Dataset row = OneRow(MachineryFields(), {7, {}, {}, {}, {}, {}, {}, {}, {}, {}});
    ASSERT_EQ(R.ReadFromDataSet(row), 1);
    EXPECT_EQ(R.I, -1);
    EXPECT_EQ(R.L, -1);
    EXPECT_EQ(R.SM, -1);
    EXPECT_FALSE(R.B);
    EXPECT_EQ(R.F, 0.0);
    EXPECT_TRUE(R.W.isEmpty());
    EXPECT_TRUE(R.S.isEmpty());
    EXPECT_TRUE(R.X.isEmpty());
    EXPECT_TRUE(R.G.isNull());
}

TEST_F(RecordMachineryTest, RowReaderPairRule)
{
    TskMeshvaultConnection& c = Connect();
    TdbBaseObject record(&c);
    const QList<FieldDef> fields = {{QStringLiteral("A_BB"), ftInteger, 0}, {QStringLiteral("A_ID"), ftInteger, 0}};
    struct Case {
        QVariant BB, ID;
        int32_t ExpectedBB, ExpectedID;
    };
    for (const Case& k : std::vector<Case>{{3, 4, 3, 4}, {3, {}, -1, -1}, {{}, 4, -1, -1}, {{}, {}, -1, -1}}) {
        int32_t bb = 99, id = 99;
        EXPECT_EQ(ReadRecordRow(record, OneRow(fields, {k.BB, k.ID}), QStringLiteral("RFD"),
                                [&](const TdbRowReader& R) { R.Pair(QStringLiteral("A_BB"), QStringLiteral("A_ID"), bb, id); }),
                  1);
        EXPECT_EQ(bb, k.ExpectedBB);
        EXPECT_EQ(id, k.ExpectedID);
    }
}

TEST_F(RecordMachineryTest, RowReaderMissingColumnGivesHandlerCodeAndUndefined)
{
    TskMeshvaultConnection& c = Connect();
    TdbMachineryRecord R(&c);
    const Dataset row = OneRow({{QStringLiteral("KVRM_K"), ftInteger, 0}, {QStringLiteral("KVRM_I"), ftInteger, 0}}, {5, 6});
    EXPECT_EQ(R.ReadFromDataSet(row), MeshvaultUnknownFailure);
    EXPECT_EQ(R.RecordState(), drsUndefined);
    EXPECT_EQ(R.K, 5) << "fields read before the failure keep their new values";
    EXPECT_EQ(R.I, 6);
    QStringList messages;
    R.GetMessageList(messages);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral(" [KVRM.RFD] \t"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("KVRM_L"))) << messages[0].toStdString();
}

// ---------------------------------------------------------------------------------------
// Writes: states, validations, script forms

TEST_F(RecordMachineryTest, WhichRecordStatesWrite)
{
    TskMeshvaultConnection& c = LoggedIn();
    struct Case {
        TdbRecordState State;
        TdbWriteStates States;
        int32_t Expected;
        int Lines;
    };
    const std::vector<Case> cases = {
        {drsNew, TdbWriteStates::NewOrChanged, 1, 1},      {drsChanged, TdbWriteStates::NewOrChanged, 1, 1},
        {drsSync, TdbWriteStates::NewOrChanged, 1, 0},     {drsUndefined, TdbWriteStates::NewOrChanged, 52901, 0},
        {drsDelete, TdbWriteStates::NewOrChanged, 52901, 0}, {drsDeleted, TdbWriteStates::NewOrChanged, 52901, 0},
        {drsNew, TdbWriteStates::NewOnly, 1, 1},           {drsChanged, TdbWriteStates::NewOnly, 52901, 0},
        {drsSync, TdbWriteStates::NewOnly, 1, 0},
    };
    for (const Case& k : cases) {
        TdbMachineryRecord R(&c);
        Fill(R);
        R.SetRecordUndefined();
        switch (k.State) {
        case drsNew: R.SetRecordNew(); break;
        case drsSync: R.SetRecordSync(); break;
        case drsChanged: R.SetRecordChanged(true); break;
        case drsDelete: R.SetRecordDelete(); break;
        case drsDeleted: R.SetRecordDeleted(); break;
        default: break;
        }
        ASSERT_EQ(R.RecordState(), k.State);
        TskMeshvaultScript script;
        int32_t result = 0;
        if (const auto early = BeginRecordWrite(R, 52901, k.States))
            result = *early;
        else
            result = R.Write(&script);
        EXPECT_EQ(result, k.Expected) << int(k.State);
        EXPECT_EQ(script.size(), k.Lines) << int(k.State);
        EXPECT_EQ(R.RecordState(), k.State) << "a write never changes the record state";
        EXPECT_TRUE(R.GetMessages().isEmpty()) << int(k.State);
    }
}

TEST_F(RecordMachineryTest, NotLoggedInGives12ForReadAndWrite)
{
    TskMeshvaultConnection& c = Connect();
    TdbMachineryRecord R(&c);
    Fill(R);
    TskMeshvaultScript script;
    EXPECT_EQ(R.Write(&script), 12);
    EXPECT_EQ(R.Read(), 12);
    EXPECT_TRUE(script.isEmpty());
    EXPECT_TRUE(R.GetMessages().isEmpty());
}

TEST_F(RecordMachineryTest, FirstFailingValidationAddsOneMessageToBothLists)
{
    TskMeshvaultConnection& c = LoggedIn();
    c.ClearMessages();
    TdbMachineryRecord R(&c);
    R.W.clear();  // W2 fails as well, but W1 comes first
    TskMeshvaultScript script;
    EXPECT_EQ(R.Write(&script), 52901);
    EXPECT_TRUE(script.isEmpty());
    const QString expected = QStringLiteral(" [KVRM.W1] \tKey is missing");
    QStringList own;
    R.GetMessageList(own);
    EXPECT_EQ(own, QStringList{expected});
    EXPECT_EQ(c.MessageList(), QStringList{expected});
    R.K = 3;
    R.ClearMessages();
    EXPECT_EQ(R.Write(&script), 52901);
    EXPECT_EQ(R.GetMessages(), QStringLiteral(" [KVRM.W2] \tText is missing\r\n"));
}

TEST_F(RecordMachineryTest, ScriptLineOfAWrite)
{
    TskMeshvaultConnection& c = LoggedIn();
    TdbMachineryRecord R(&c);
    Fill(R);
    R.S.clear();
    R.G = kvp::Guid();
    R.I = -1;
    TskMeshvaultScript script;
    ASSERT_EQ(R.Write(&script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC dbo.KVRM_W              @K=7, @I=NULL, @L=5000000000, @SM=-2, "
                                        "@B=True, @F=0.1, @W=N'O''Neil \u20AC', @S=NULL, @G=NULL"));
    EXPECT_EQ(script.Objects(0), nullptr);
    EXPECT_TRUE(StoredRows().isEmpty()) << "nothing reaches the store before the script runs";
}

TEST_F(RecordMachineryTest, BlobWriteAttachesItsProcedureToTheMarkerLine)
{
    TskMeshvaultConnection& c = LoggedIn();
    TdbMachineryRecord R(&c);
    Fill(R);
    R.Blobs = true;
    TskMeshvaultScript script;
    ASSERT_EQ(R.Write(&script), 1);
    ASSERT_EQ(script.size(), 1);
    EXPECT_EQ(script[0], QStringLiteral("   EXEC  CONTAINS OBJECT "));
    ASSERT_NE(script.Objects(0), nullptr);
    EXPECT_EQ(script.Objects(0)->ProcedureName(), QStringLiteral("dbo.KVRM_W"));
    EXPECT_EQ(script.Objects(0)->ParamByName(QStringLiteral("X")).value.toByteArray(), R.X);
    script.clear();
    EXPECT_FALSE(script.HasObjects());
}

// ---------------------------------------------------------------------------------------
// Through the embedded store

TEST_F(RecordMachineryTest, ScriptLinesAndAttachedProceduresRunInOrderInOneTransaction)
{
    TskMeshvaultConnection& c = LoggedIn();
    TskMeshvaultScript script;
    TdbMachineryRecord first(&c), second(&c), third(&c);
    Fill(first);
    Fill(second);
    second.K = 8;
    second.Blobs = true;
    Fill(third);
    third.K = 9;
    third.F = 1.0 / 3.0;
    third.W = QStringLiteral("'quoted' \u00E9");
    ASSERT_EQ(first.Write(&script), 1);
    ASSERT_EQ(second.Write(&script), 1);
    ASSERT_EQ(third.Write(&script), 1);
    ASSERT_EQ(ExecuteMeshvaultScript(&c, script, 0), 1) << c.MessageList().join(u'\n').toStdString();

    for (TdbMachineryRecord* written : {&first, &second, &third}) {
        TdbMachineryRecord back(&c);
        back.K = written->K;
        ASSERT_EQ(back.Read(), 1) << back.GetMessages().toStdString();
        EXPECT_EQ(back.RecordState(), drsSync);
        EXPECT_EQ(back.I, written->I);
        EXPECT_EQ(back.L, written->L);
        EXPECT_EQ(back.SM, written->SM);
        EXPECT_EQ(back.B, written->B);
        EXPECT_EQ(back.F, written->F) << "numbers in lines are exact";
        EXPECT_EQ(back.W, written->W);
        EXPECT_EQ(back.S, written->S);
        EXPECT_EQ(back.G, written->G);
        EXPECT_EQ(back.X, written->Blobs ? written->X : QByteArray());
    }
}

TEST_F(RecordMachineryTest, AFailingAttachedProcedureRollsTheWholeScriptBack)
{
    TskMeshvaultConnection& c = LoggedIn();
    TskMeshvaultScript script;
    TdbMachineryRecord good(&c);
    Fill(good);
    ASSERT_EQ(good.Write(&script), 1);
    auto failing = std::make_unique<TskMeshvaultADOStoredProc>();
    failing->SetProcedureName(QStringLiteral("dbo.KVSC_RAISE"));
    failing->CreateParameter(QStringLiteral("NATIVE"), ftInteger, pdInput, 0, 50000);
    failing->CreateParameter(QStringLiteral("TXT"), ftWideString, pdInput, 0, QStringLiteral("Meshvault Return Code: 52007#"));
    script.AddObject(QString::fromUtf16(ScriptObjectMarkerLine), std::move(failing));
    EXPECT_ANY_THROW(ExecuteMeshvaultScript(&c, script, 0));
    TdbMachineryRecord back(&c);
    back.K = good.K;
    EXPECT_EQ(back.Read(), 52900) << "the text line before the failing procedure was rolled back";
    EXPECT_TRUE(back.GetMessages().isEmpty());
    EXPECT_EQ(back.RecordState(), drsNew) << "a read without a row leaves the record as it was";
}

TEST_F(RecordMachineryTest, ImmediateWriteAndReadFailureSites)
{
    TskMeshvaultConnection& c = LoggedIn();
    TdbMachineryRecord R(&c);
    Fill(R);
    ASSERT_EQ(R.Write(nullptr), 1) << R.GetMessages().toStdString();
    TdbMachineryRecord back(&c);
    back.K = 7;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.W, R.W);

    // A NOT NULL key passed as NULL makes the store refuse the call: the exception site of the
    // write and the handler's code.
    TdbMachineryRecord broken(&c);
    Fill(broken);
    TdbParameterList parameters;
    parameters.IntegerOrNull(QStringLiteral("K"), -1);
    EXPECT_EQ(WriteRecordProcedure(broken, QStringLiteral("dbo.KVRM_W"), parameters, nullptr, QStringLiteral("W3")),
              MeshvaultUnknownFailure);
    EXPECT_TRUE(broken.GetMessages().startsWith(QStringLiteral(" [KVRM.W3] \t"))) << broken.GetMessages().toStdString();

    TdbMachineryRecord unknown(&c);
    EXPECT_NE(ReadRecordByKey(unknown, QStringLiteral("dbo.NO_SUCH_R"), TdbParameterList().Integer(QStringLiteral("K"), 1),
                              52900, [](const Dataset&) { return 1; }),
              1);
    EXPECT_TRUE(unknown.GetMessages().startsWith(QStringLiteral(" [KVRM.R] \t"))) << unknown.GetMessages().toStdString();
}

}  // namespace
