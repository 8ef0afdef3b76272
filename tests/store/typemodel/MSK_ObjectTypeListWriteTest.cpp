// The model write: identifiers reserved for exactly what is counted, one script in one
// transaction, everything back equal on another connection, and every way a write fails
// leaving the store's definitions as they were.
#include "DiagnosticFileTestSupport.h"
#include "MSK_FileDumpLogger.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_PropertyRuleGroups.h"

#include "PathModelTestSupport.h"

#include <QImage>
#include <QTemporaryDir>

namespace kvtest {
namespace {

class ModelWriteTest : public PathModelTest {
protected:
    void SetUp() override
    {
        PathModelTest::SetUp();
        // A model as read, nothing changed yet.
        FList = std::make_unique<TskObjectTypeList>(FConnection);
        ASSERT_EQ(FList->Read(), 1);
        FProject = Type(30);
        FTask = Type(31);
        // The stored sample types are not checked for icons and detail lines.
        for (int32_t i = 0; i < FList->Count(); ++i)
            FList->ItemsByIndex(i)->CLSS = 2;
    }

    // A custom type with an icon and a choice property "Status" (choices "Open", "Done")
    // that is visible, mandatory and both icon and detail of the icon view.
    TskObjectType* NewInvoice()
    {
        TskObjectType* type = FList->NewNormal();
        type->CLSS = ObjectTypeClassCustom;
        type->STAT = 1;
        type->HIST = 1;
        type->HOBB = TestHomeOrganization.Birthbase;
        type->HOID = TestHomeOrganization.Identifier;
        type->Name()->SetTranslation(0, QStringLiteral("Invoice"), false);
        GiveIcons(*type);
        TskObjectTypeProperty* status = type->Properties()->New();
        status->CLSS = 5;
        status->Name()->SetTranslation(0, QStringLiteral("Status"), false);
        EXPECT_TRUE(status->PropertyType()->SetType(3, 30));
        for (const char* text : {"Open", "Done"}) {
            TskObjectTypePropertyTypeChoice* choice = nullptr;
            EXPECT_EQ(status->PropertyType()->Choices()->New(choice), 1);
            choice->Text()->SetTranslation(0, QString::fromLatin1(text), false);
        }
        EXPECT_EQ(status->SetVisibleState(1, type), 1) << status->Messages().toStdString();
        EXPECT_EQ(status->SetMandatoryState(1, type), 1);
        status->SetListState(3, type);
        TskObjectTypeProperty* amount = type->Properties()->New();
        amount->CLSS = 5;
        amount->Name()->SetTranslation(0, QStringLiteral("Amount"), false);
        EXPECT_TRUE(amount->PropertyType()->SetType(1, 1000));
        return type;
    }

    // An icon of every size.
    static void GiveIcons(TskObjectType& AType)
    {
        for (int16_t size : TextIconSizes) {
            QImage icon(size, size, QImage::Format_ARGB32);
            icon.fill(Qt::red);
            EXPECT_TRUE(AType.SetIcon(icon, QStringLiteral("icon")));
        }
    }

    static TskObjectTypeProperty* Named(TskObjectType* AType, const char* AName)
    {
        return AType->Properties()->ItemsByName(QString::fromLatin1(AName));
    }

    int32_t Write(const TskWriteControlProcedure& AControl = nullptr)
    {
        const int32_t result = FList->Write({}, nullptr, AControl);
        if (result != 1)
            ADD_FAILURE() << "" << FList->Messages().toStdString();
        return result;
    }

    int64_t Rows(const char* ATable) { return StoredCount(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(ATable))); }
    // The definition rows that a write may add, by table.
    QList<int64_t> DefinitionRows()
    {
        QList<int64_t> rows;
        for (const char* table : {"OT", "VOT", "VOTPV", "OTP", "OTPT", "OTPTC", "T", "TT", "TI", "OTPRG", "OTPRGR", "FQOTPS",
                                  "OTPO", "OTPP", "OTWLOG", "HODT"})
            rows << Rows(table);
        return rows;
    }
};

TEST_F(ModelWriteTest, ANewTypeWithAVirtualTypeAndRuleGroupsIsWrittenInOneGoAndReadsBackEqual)
{
    TskObjectType* invoice = NewInvoice();
    TskObjectTypeProperty* status = Named(invoice, "Status");
    TskObjectTypeProperty* amount = Named(invoice, "Amount");
    TskObjectTypePropertyRuleGroup* root = amount->RuleGroups()->New(nullptr, RuleGroupClassVisibility);
    root->_SetOperator(RuleGroupOperatorOr);
    for (int64_t choice : {0, 1}) {
        TskObjectTypePropertyRuleGroupRule* rule = root->Rules()->New();
        rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(status, invoice);
        rule->_SetOperator(8);
        rule->SetValueChoice(choice);
    }
    TskObjectTypePropertyRuleGroup* child = root->AddRuleGroup(root, RuleGroupClassVisibility);
    TskObjectTypePropertyRuleGroupRule* has = child->Rules()->New();
    has->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(status, invoice);
    has->_SetOperator(18);
    has->SetValueChoice(1);

    TskObjectType* paid = FList->NewVirtual(invoice);
    paid->CLSS = ObjectTypeClassCustom;
    paid->STAT = 1;
    paid->HIST = 1;
    paid->CAT = 0;
    paid->HOBB = TestHomeOrganization.Birthbase;
    paid->HOID = TestHomeOrganization.Identifier;
    paid->Name()->SetTranslation(0, QStringLiteral("Paid invoice"), false);
    GiveIcons(*paid);
    ASSERT_EQ(paid->SetValueNumberFloat(status, 1), 1) << "the choice with identifier 1";
    ASSERT_EQ(paid->SetValueNumberFloat(amount, 12.5), 1);
    TskObjectTypeIDs counts{};
    invoice->CountNewIDs(counts);
    paid->CountNewIDs(counts);
    const int64_t audits = Rows("OTWLOG");
    int32_t statements = 0;
    bool alwaysInTransaction = true;
    ASSERT_EQ(Write([&](uint8_t&) {
                  ++statements;
                  alwaysInTransaction = alwaysInTransaction && FConnection->GetADOConnection()->inTransaction();
              }),
              1);
    EXPECT_GT(statements, 10);
    EXPECT_TRUE(alwaysInTransaction) << "every statement runs in the write's one transaction";
    EXPECT_FALSE(FConnection->GetADOConnection()->inTransaction());
    EXPECT_EQ(Rows("OTWLOG"), audits + 1) << "one write, one audit entry";
    EXPECT_EQ(counts[idcObjectTypes], 2) << "the virtual type counts for itself";
    EXPECT_EQ(paid->NormalKey().Identifier, invoice->Key().Identifier);
    EXPECT_EQ(counts[idcProperties], 2);
    EXPECT_EQ(counts[idcPropertyRuleGroups], 2);
    EXPECT_EQ(counts[idcPropertyRuleGroupRules], 3);
    EXPECT_EQ(counts[idcPathSets], 3);
    EXPECT_EQ(FList->IsChanged(), false);

    TskMeshvaultConnection& other = LoggedInModel();
    TskObjectTypeList fresh(&other);
    ASSERT_EQ(fresh.Read(), 1) << fresh.Messages().toStdString();
    TskObjectType* back = fresh.ItemsByKey(invoice->Key());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Name()->Text(), QStringLiteral("Invoice"));
    TskObjectTypeProperty* backStatus = back->Properties()->ItemsByKey(status->Key());
    ASSERT_NE(backStatus, nullptr);
    EXPECT_EQ(backStatus->PropertyType()->Choices()->Count(), 2);
    TskObjectTypePropertyRuleGroupList& groups = *back->Properties()->ItemsByKey(amount->Key())->RuleGroups();
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups._GetItemsByIndex(0)->Rules()->Count(), 2);
    ASSERT_EQ(groups._GetItemsByIndex(0)->RuleGroups()->Count(), 1);
    EXPECT_EQ(groups._GetItemsByIndex(0)->RuleGroups()->_GetItemsByIndex(0)->Rules()->Count(), 1);
    EXPECT_TRUE(groups._GetItemsByIndex(0)->Rules()->_GetItemsByIndex(1)->PropertyFQOTPS()->IsSamePath(
        *root->Rules()->_GetItemsByIndex(1)->PropertyFQOTPS()));
    TskObjectType* backPaid = fresh.ItemsByKey(paid->Key());
    ASSERT_NE(backPaid, nullptr);
    int64_t choice = -1;
    double number = 0;
    EXPECT_EQ(backPaid->GetValueChoice(status->Key(), choice), 1);
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(backPaid->GetValueNumberFloat(amount->Key(), number), 1);
    EXPECT_EQ(number, 12.5);
    EXPECT_EQ(backPaid->RecordState(), drsSync);
}


// A type that asks for one text identifier more than it takes.
class OverCountingType : public TskObjectType {
public:
    using TskObjectType::TskObjectType;
    void CountNewIDs(TskObjectTypeIDs& ACounts) const override
    {
        TskObjectType::CountNewIDs(ACounts);
        ++ACounts[idcTexts];
    }
};

TEST_F(ModelWriteTest, IdentifiersThatDoNotAddUpRollBackAndAreCleared)
{
    TskObjectType* invoice = NewInvoice();
    auto* odd = new OverCountingType(FConnection, FList.get());
    odd->CLSS = 2;
    FList->Add(odd);
    const QList<int64_t> before = DefinitionRows();
    EXPECT_EQ(FList->Write({}), 179);
    EXPECT_TRUE(FList->Messages().contains(QStringLiteral("[SK_OTL.RID4]"))) << FList->Messages().toStdString();
    EXPECT_EQ(invoice->ID, -1);
    EXPECT_EQ(Named(invoice, "Status")->ID, -1);
    EXPECT_EQ(invoice->Name()->Key().Identifier, -1);
    EXPECT_EQ(DefinitionRows(), before);
    EXPECT_FALSE(FConnection->GetADOConnection()->inTransaction());
}

TEST_F(ModelWriteTest, AnAbortAfterTheFirstStatementChangesNoDefinition)
{
    NewInvoice();
    const QList<int64_t> before = DefinitionRows();
    int32_t statements = 0;
    EXPECT_EQ(FList->Write({}, nullptr, [&](uint8_t& AState) {
        if (++statements == 1)
            AState = 0;
    }),
              174);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(DefinitionRows(), before);
    EXPECT_TRUE(FList->IsChanged()) << "nothing was taken as written";
    EXPECT_FALSE(FConnection->GetADOConnection()->inTransaction());
    ASSERT_EQ(Write(), 1) << "a second write succeeds";
    EXPECT_EQ(Rows("OT") - before[0], 1);
}

TEST_F(ModelWriteTest, AFailingLineStopsTheWriteWithItsCodeAndRollsBack)
{
    struct Case {
        const char* Name;
        const char* Procedure;
        int32_t FailingCall;
        int32_t Result;
    } cases[] = {
        // The icons travel as procedures attached to their lines.
        {"the third icon, an object line", "dbo.TI_W", 3, 52031},
        {"the rule group, a statement line", "dbo.OTPRG_W", 1, 52031},
        {"the audit information", "dbo.LKMV_SOTWDT", 1, 53088},
    };
    TskObjectType* invoice = NewInvoice();
    Named(invoice, "Amount")->RuleGroups()->New(nullptr, RuleGroupClassVisibility);
    const QList<int64_t> before = DefinitionRows();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        int32_t calls = 0;
        {
            ProcedureOverride failing(QString::fromLatin1(k.Procedure), [&](kves::ProcedureCall&) {
                if (++calls == k.FailingCall)
                    kves::sqlerr::raise(50000, QStringLiteral("Meshvault Return Code: 52031#refused"));
            });
            EXPECT_EQ(FList->Write({}), k.Result);
        }
        EXPECT_EQ(calls, k.FailingCall) << "no line after the failing one runs";
        EXPECT_EQ(DefinitionRows(), before);
        EXPECT_EQ(invoice->RecordState(), drsNew);
        EXPECT_FALSE(FConnection->GetADOConnection()->inTransaction());
    }
    ASSERT_EQ(Write(), 1);
}

TEST_F(ModelWriteTest, ARuleOverAPropertyNoOneKnowsWritesNothing)
{
    TskObjectType* invoice = NewInvoice();
    TskObjectTypePropertyRuleGroupRule* rule =
        Named(invoice, "Amount")->RuleGroups()->New(nullptr, RuleGroupClassVisibility)->Rules()->New();
    rule->_SetOperator(18);
    TskFullQualifiedObjectTypePropertyItem* step = rule->PropertyFQOTPS()->Properties()->Add()->PropertyItems()->Add(nullptr, nullptr);
    step->SetObjectTypeKey(TskObjectTypeKey::Create(0, 1, 999));
    const QList<int64_t> before = DefinitionRows();
    EXPECT_EQ(FList->Write({}), 52045);
    EXPECT_EQ(DefinitionRows(), before);
    EXPECT_TRUE(FList->IsChanged());
}

TEST_F(ModelWriteTest, NothingToWriteRunsNothing)
{
    TskMeshvaultConnection& quiet = LoggedInModel(TestHomeOrganization, {});
    ASSERT_FALSE(quiet.DebugMessagesOn());
    TskObjectTypeList list(&quiet);
    ASSERT_EQ(list.Read(), 1);
    for (int32_t i = 0; i < list.Count(); ++i)
        list.ItemsByIndex(i)->CLSS = 2;
    const QList<int64_t> before = DefinitionRows();
    bool called = false;
    EXPECT_EQ(list.Write({}, [&](int64_t, int64_t) { called = true; }, [&](uint8_t&) { called = true; }), 1);
    EXPECT_FALSE(called);
    EXPECT_EQ(DefinitionRows(), before) << "not even the audit information";
}

TEST_F(ModelWriteTest, WithDebugMessagesTheScriptHoldsItsEightSections)
{
    QTemporaryDir dumps;
    CreateFileDumpLogger(dumps.path(), TskUserSessionInfo(), true);
    ASSERT_TRUE(FConnection->DebugMessagesOn());
    const int64_t audits = Rows("OTWLOG");
    EXPECT_EQ(FList->Write({}), 1) << FList->Messages().toStdString();
    const QString dump = QString::fromUtf8(ReadBytes(FileDumpLogger->GetDumpDir() + QStringLiteral("ObjectTypeWrite.txt")));
    FreeFileDumpLogger();
    for (const char* section : {"/* Write Object Types */", "/* Write Properties */", "/* Write IR Filter list */",
                                "/* Write Condition list */", "/* Write Generated Value Set list */", "/* Write Rule Groups */",
                                "/* Write Options and Positions */", "/* Write generated values */"})
        EXPECT_TRUE(dump.contains(QString::fromLatin1(section))) << section << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("EXEC")));
    EXPECT_EQ(Rows("OTWLOG"), audits + 1) << "the audit information once, outside a transaction";
}

TEST_F(ModelWriteTest, ADeletedCustomTypeStaysMarkedUntilTheNextWriteNamesItEverywhere)
{
    TskObjectType* invoice = NewInvoice();
    ASSERT_EQ(Write(), 1);
    const TskObjectTypeKey key = invoice->Key();
    EXPECT_EQ(FList->Delete(FProject), 53032) << "only custom types";
    EXPECT_EQ(FList->Delete(static_cast<TskObjectType*>(nullptr)), 53032);
    ASSERT_EQ(FList->Delete(invoice), 1);
    ASSERT_EQ(FList->ItemsByKey(key), invoice);
    EXPECT_EQ(invoice->RecordState(), drsDelete);

    QTemporaryDir dumps;
    CreateFileDumpLogger(dumps.path(), TskUserSessionInfo(), true);
    ASSERT_EQ(Write(), 1);
    const QString dump = QString::fromUtf8(ReadBytes(FileDumpLogger->GetDumpDir() + QStringLiteral("ObjectTypeWrite.txt")));
    FreeFileDumpLogger();
    EXPECT_EQ(dump.count(QStringLiteral("dbo.SKOT_D")), 8) << "once per write step" << dump.toStdString();
    EXPECT_EQ(FList->ItemsByKey(key), nullptr);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OT WHERE OT_ID = %1").arg(key.Identifier)), 0);
    EXPECT_GT(Rows("DIOTOTP"), 0) << "the deleted rows are logged";

    TskObjectType* unsaved = NewInvoice();
    const int32_t count = FList->Count();
    ASSERT_EQ(FList->Delete(unsaved), 1);
    EXPECT_EQ(FList->Count(), count - 1) << "an unsaved type goes at once";
}

TEST_F(ModelWriteTest, CopiesStandInForTheirOriginalUntilDestroyed)
{
    TskObjectType* copy = FList->CopyNormal(FProject);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsCopy());
    EXPECT_EQ(FList->ItemsByKey(FProject->Key()), copy);
    ASSERT_GT(copy->Properties()->Count(), 0);
    for (int32_t i = 0; i < copy->Properties()->Count(); ++i)
        EXPECT_EQ(copy->Properties()->IsOwnProperty(copy->Properties()->ItemsByIndex(i)),
                  FProject->Properties()->IsOwnProperty(FProject->Properties()->ItemsByIndex(i)))
            << "the copy owns what its original owns";
    TskObjectType* notACopy = FTask;
    EXPECT_EQ(FList->DestroyCopy(notACopy), 53034);
    EXPECT_EQ(notACopy, FTask);
    ASSERT_EQ(FList->DestroyCopy(copy), 1);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(FList->ItemsByKey(FProject->Key()), FProject);
}


TEST_F(ModelWriteTest, TheChangeLogTellsWhatWritesDeleted)
{
    TskObjectType* invoice = NewInvoice();
    ASSERT_EQ(Write(), 1);
    const TskObjectTypeKey key = invoice->Key();
    TskObjectTypeProperty* amount = Named(invoice, "Amount");
    const TskObjectTypePropertyKey amountKey = amount->Key();
    ASSERT_EQ(invoice->Properties()->Delete(invoice, amount), 1);
    ASSERT_EQ(Write(), 1);
    TskMeshvaultADOStoredProc log;
    const auto rows = [&](int32_t AResult) {
        EXPECT_EQ(AResult, 1) << FList->Messages().toStdString();
        return AResult == 1 ? log.Dataset().recordCount() : -1;
    };
    const QString typeKeys = QStringLiteral("%1,%2").arg(key.Birthbase).arg(key.Identifier);
    const QString propertyKeys =
        QStringLiteral("%1,%2,%3,%4").arg(key.Birthbase).arg(key.Identifier).arg(amountKey.Birthbase).arg(amountKey.Identifier);
    const int32_t all = rows(FList->ReadDefinitionChangeLog(QString(), QString(), QString(), log));
    EXPECT_GT(all, 0);
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLog(QString(), typeKeys, QString(), log)), all);
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLog(QString(), QStringLiteral("1,30"), QString(), log)), 0);
    EXPECT_GT(rows(FList->ReadDefinitionChangeLog(QString(), QString(), propertyKeys, log)), 0);
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLog(QStringLiteral("99999"), QString(), QString(), log)), 0) << "nothing after";
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLogAdvanced(QString(), QString(), QString(), log)), all);
    EXPECT_NE(log.Dataset().findField(QStringLiteral("LG_UBB")), std::nullopt);
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLogStub(QString(), log)), 1) << "one type and property";
    EXPECT_EQ(rows(FList->ReadDefinitionChangeLogDates(0, 99999, key, amountKey, log)), 1) << "one day";
    EXPECT_NE(FList->ReadDefinitionChangeLog(QString(), QStringLiteral("1;x"), QString(), log), 1) << "a malformed list";
    EXPECT_TRUE(FList->Messages().contains(QStringLiteral("[SK_OTL.RADTLG]"))) << FList->Messages().toStdString();
}


TEST_F(ModelWriteTest, AScriptListRunsUntilItsFirstFailingLine)
{
    TskMeshvaultScript empty;
    EXPECT_EQ(FList->ExecuteScriptList(empty), 1);
    EXPECT_EQ(FList->CreateAllIRStoredProcedures(), 1) << "no information reference adds a procedure yet";
    TskMeshvaultScript script;
    script << QStringLiteral("   EXEC dbo.OTEM_W @OTBB=1, @OTID=30, @MFQOTPSSBB=9, @MFQOTPSSID=1")
           << QStringLiteral("   EXEC dbo.NO_SUCH_PROCEDURE")
           << QStringLiteral("   EXEC dbo.OTEM_W @OTBB=1, @OTID=30, @MFQOTPSSBB=9, @MFQOTPSSID=2");
    EXPECT_NE(FList->ExecuteScriptList(script), 1);
    EXPECT_TRUE(FList->Messages().contains(QStringLiteral("NO_SUCH_PROCEDURE"))) << FList->Messages().toStdString();
    EXPECT_TRUE(FList->Messages().contains(QStringLiteral("[SK_OTL.CMIRSP]"))) << FList->Messages().toStdString();
    EXPECT_EQ(Rows("OTEM"), 1) << "the line after the failing one does not run";
}

}  // namespace
}  // namespace kvtest
