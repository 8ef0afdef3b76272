// Every kind of generated rule function created on the embedded store through the store
// connection's script runner and run over seeded objects: the rows each gives back.
//
// The store holds the indexed views of the home organization (1, 5) and these objects of it:
// projects (type 10) 11 to 14 and tasks (type 20) 21 to 23. Project properties: 30 Budget
// (number), 31 Due (date-time compared by day), 32 Tags (multi-choice), 33 Name (text), 34
// Tasks (links to tasks); task property 35 Title (text).
//   11: Budget 100.5, Due 45000.75, Tags 5, Name "it's here" (1033), Tasks 21 and 22
//   12: Budget 7, Due 45001.25, Tags 2, Name "plain" (1033), Tasks 21
//   13: Tags 8, Name "Alpha" (1031), no tasks
//   14: no value
//   21 "alpha", 22 "beta", 23 "gamma" (1033)
#include "MSK_IRRulesSPBuilder.h"
#include "MSK_MeshvaultDatasets.h"

#include "IRRuleTestSupport.h"

#include <QFile>
#include <functional>

namespace kvtest {
namespace {

const RuleStep Budget{30, 1};
const RuleStep DueByDay{31, 2, 0, 10, -1, 21};
const RuleStep Tags{32, 9};
const RuleStep Name{33, 0};
const RuleStep Tasks{34, 4, 0, 10, 20};
const RuleStep Title{35, 0, 0, 20};
const TskObjectTypeKey Project = TskObjectTypeKey::Create(0, 1, 10);
const TskObjectTypeKey Task = TskObjectTypeKey::Create(0, 1, 20);

const QList<int> Projects{11, 12, 13, 14};
const QList<int> TaskKeys{21, 22, 23};

struct StoreCase {
    const char* Name;
    std::function<void(FakeRule&)> Setup;
    bool AllObjects = false;
    TskObjectTypeKey ResultType = Project;
    QList<int> Left;
    QList<int> Right;
    const char* Arguments;  // the function's arguments: @L and @R are the key tables
    const char* Columns;    // the columns read, in their order
    QStringList Rows;       // each row's columns joined by "/", in the order read
};

void Constant(FakeRule& R, uint8_t AOp, RuleStep AStep)
{
    R.OP = AOp;
    R.Property.Path({AStep});
}

void Has(FakeRule& R, RuleStep AStep, int64_t AAnswer)
{
    R.OP = 18;
    R.VCHC = AAnswer;
    R.Property.Path({AStep});
}

void LinkSet(FakeRule& R, uint8_t AOp, int8_t AValueSP)
{
    R.OP = AOp;
    R.VTYP = IRRuleValueReference;
    R.Property.Path({Tasks});
    R.Value.emplace(AValueSP);
}

std::vector<StoreCase> Cases()
{
    return {
        {"text contains it's", [](FakeRule& R) { Constant(R, 6, Name); R.VTXT = QStringLiteral("it's"); }, false, Project,
         Projects, {}, "@L", "ID", {"11"}},
        {"text in another language",
         [](FakeRule& R) { Constant(R, 2, Name); R.VTXT = QStringLiteral("al"); R.VTXTLANG = 1031; }, false, Project, Projects,
         {}, "@L", "ID", {"13"}},
        {"a text holding a line break is a value, not a batch end",
         [](FakeRule& R) { Constant(R, 8, Name); R.VTXT = QStringLiteral("x\r\nGO\r\nSELECT 1"); }, false, Project, Projects,
         {}, "@L", "ID", {}},
        {"number not equal", [](FakeRule& R) { Constant(R, 9, Budget); R.VNUM = 7; }, false, Project, Projects, {}, "@L", "ID",
         {"11"}},
        {"number equal", [](FakeRule& R) { Constant(R, 8, Budget); R.VNUM = 7; }, false, Project, Projects, {}, "@L", "ID",
         {"12"}},
        {"number greater than a fraction", [](FakeRule& R) { Constant(R, 10, Budget); R.VNUM = 100.25; }, false, Project,
         Projects, {}, "@L", "ID", {"11"}},
        {"date by day", [](FakeRule& R) { Constant(R, 8, DueByDay); R.VDAT = 45000; }, false, Project, Projects, {}, "@L",
         "ID", {"11"}},
        {"multi-choice shares a choice", [](FakeRule& R) { Constant(R, 20, Tags); R.VCHC = 5; }, false, Project, Projects, {},
         "@L", "ID", {"11"}},
        {"multi-choice within a set", [](FakeRule& R) { Constant(R, 21, Tags); R.VCHC = 7; }, false, Project, Projects, {},
         "@L", "ID", {"11", "12"}},
        {"multi-choice holds a set", [](FakeRule& R) { Constant(R, 22, Tags); R.VCHC = 4; }, false, Project, Projects, {},
         "@L", "ID", {"11"}},
        {"multi-choice shares none", [](FakeRule& R) { Constant(R, 23, Tags); R.VCHC = 1; }, false, Project, Projects, {},
         "@L", "ID", {"12", "13"}},
        {"in a list", [](FakeRule& R) { Constant(R, 14, Tags); R.VCHC = 5; }, false, Project, Projects, {}, "@L", "ID", {"11"}},
        {"not in a list", [](FakeRule& R) { Constant(R, 15, Tags); R.VCHC = 5; }, false, Project, Projects, {}, "@L", "ID",
         {"12", "13"}},
        {"a number parameter",
         [](FakeRule& R) { Constant(R, 10, Budget); R.VTYP = IRRuleValueParameter; R.ParameterID = 3; }, false, Project,
         Projects, {}, "@L, 50", "ID", {"11"}},
        {"a text over a link", [](FakeRule& R) { R.OP = 8; R.VTXT = QStringLiteral("alpha"); R.Property.Path({Tasks, Title}); },
         false, Project, Projects, {}, "@L", "ID", {"11", "12"}},
        {"no active path passes every key", [](FakeRule& R) { R.OP = 8; }, false, Project, {11, 14}, {}, "@L", "ID",
         {"11", "14"}},
        {"has a value", [](FakeRule& R) { Has(R, Budget, 1); }, false, Project, Projects, {}, "@L", "ID", {"11", "12"}},
        {"has no value", [](FakeRule& R) { Has(R, Budget, 0); }, false, Project, Projects, {}, "@L", "ID", {"13", "14"}},
        {"has a link", [](FakeRule& R) { Has(R, Tasks, 1); }, false, Project, Projects, {}, "@L", "ID", {"11", "11", "12"}},
        {"has by parameter, empty text", [](FakeRule& R) { Has(R, Budget, 0); R.VTYP = IRRuleValueParameter; R.ParameterID = 2; },
         false, Project, Projects, {}, "@L, N''", "ID", {"13", "14"}},
        {"has by parameter, 1", [](FakeRule& R) { Has(R, Budget, 0); R.VTYP = IRRuleValueParameter; R.ParameterID = 2; },
         false, Project, Projects, {}, "@L, N'1'", "ID", {"11", "12"}},
        {"has by parameter, another text", [](FakeRule& R) { Has(R, Budget, 0); R.VTYP = IRRuleValueParameter; R.ParameterID = 2; },
         false, Project, Projects, {}, "@L, N'x'", "ID", {}},
        {"the left keys that are right keys", [](FakeRule& R) { R.VTYP = 1; R.Value.emplace(1); }, false, Project,
         Projects, {12, 13, 21}, "@L, @R", "ID", {"12", "13"}},
        {"the tasks a right project links to",
         [](FakeRule& R) { R.VTYP = 1; R.Value.emplace(1); R.Value->Path({Tasks}); }, false, Task, TaskKeys, {12}, "@L, @R",
         "ID", {"21"}},
        {"the projects linking to a right task",
         [](FakeRule& R) { R.VTYP = 1; R.Property.Path({Tasks}); R.Value.emplace(1); }, false, Project, Projects, {22},
         "@L, @R", "ID", {"11"}},
        {"equal budgets of the same project",
         [](FakeRule& R) { R.VTYP = 1; R.Property.Path({Budget}); R.Value.emplace(0); R.Value->Path({Budget}); }, false,
         Project, Projects, Projects, "@L, @R", "ID", {"11", "12"}},
        {"link match: every linked task is the right one", [](FakeRule& R) { LinkSet(R, 19, 1); }, false, Project,
         {11, 12, 13}, {21}, "@L, @R", "ID, RID", {"12/21"}},
        {"link match by keys", [](FakeRule& R) { LinkSet(R, 19, 1); R.Property = FakeRuleReference(); }, false, Project,
         {11, 12}, {12, 21}, "@L, @R", "ID, RID", {"12/12"}},
        {"link subset", [](FakeRule& R) { LinkSet(R, 21, 1); }, false, Project, {11, 12, 13}, {21, 22}, "@L, @R", "ID",
         {"11", "12"}},
        {"link superset", [](FakeRule& R) { LinkSet(R, 22, 1); }, false, Project, {11, 12, 13}, {21, 22}, "@L, @R", "ID",
         {"11"}},
        {"link not-match: one row for a project without links, none for one whose links are all right keys",
         [](FakeRule& R) { LinkSet(R, 23, 1); }, false, Project, Projects, {21}, "@L, @R", "ID", {"11", "13", "14"}},
        {"link not-match with a key-table parameter",
         [](FakeRule& R) { LinkSet(R, 23, 1); R.VTYP = IRRuleValueParameter; R.ParameterID = 1; R.Value.reset(); }, false,
         Project, Projects, {21, 22}, "@L, @R", "ID", {"13", "14"}},
        {"link match of two paths, each project with itself",
         [](FakeRule& R) { LinkSet(R, 19, 0); R.Value->Path({Tasks}); }, false, Project, Projects, Projects, "@L, @R",
         "ID, RID", {"11/11", "12/12"}},
        {"link match by the value path: the task that is a right project's whole set",
         [](FakeRule& R) { LinkSet(R, 19, 1); R.Property = FakeRuleReference(); R.Value->Path({Tasks}); }, false, Task,
         TaskKeys, {11, 12}, "@L, @R", "ID, RID", {"21/12"}},
        // all-objects functions
        {"all objects: a constant rule on the filtered objects", [](FakeRule& R) { Constant(R, 8, Budget); R.VNUM = 7; }, true,
         Project, {}, {}, "", "ID", {"12"}},
        {"all objects: a rule on the user keeps its key table",
         [](FakeRule& R) { Constant(R, 8, Budget); R.VNUM = 7; R.Property.SP = 1; }, true, Project, {11, 12}, {}, "@L", "ID",
         {"12"}},
        {"all objects: no active path gives no row", [](FakeRule& R) { R.OP = 8; }, true, Project, {}, {}, "", "ID", {}},
        {"all objects: has a value", [](FakeRule& R) { Has(R, Budget, 1); }, true, Project, {}, {}, "", "ID", {"11", "12"}},
        {"all objects: has no value", [](FakeRule& R) { Has(R, Budget, 0); }, true, Project, {}, {}, "", "ID", {"13", "14"}},
        {"all objects: the projects linking to the user's task",
         [](FakeRule& R) { R.VTYP = 1; R.Property.Path({Tasks}); R.Value.emplace(1); }, true, Project, {}, {22}, "@R", "ID",
         {"11"}},
        {"all objects: the tasks the user's project links to",
         [](FakeRule& R) { R.VTYP = 1; R.Value.emplace(1); R.Value->Path({Tasks}); }, true, Task, {}, {12}, "@R", "ID",
         {"21"}},
        {"all objects: the projects linking to a task of a key-table parameter",
         [](FakeRule& R) { R.VTYP = IRRuleValueParameter; R.ParameterID = 1; R.Property.Path({Tasks}); }, true, Project, {},
         {22}, "@R", "ID", {"11"}},
        {"all objects: link match with the user's task", [](FakeRule& R) { LinkSet(R, 19, 1); }, true, Project, {}, {21}, "@R",
         "ID, RID", {"12/21"}},
        {"all objects: link match by keys reads every project",
         [](FakeRule& R) { LinkSet(R, 19, 1); R.Property = FakeRuleReference(); }, true, Project, {}, {12}, "@R", "ID, RID",
         {"12/12"}},
        {"all objects: link subset", [](FakeRule& R) { LinkSet(R, 21, 1); }, true, Project, {}, {21, 22}, "@R", "ID",
         {"11", "12"}},
        {"all objects: equal budgets of the same project, no key table",
         [](FakeRule& R) { R.VTYP = 1; R.Property.Path({Budget}); R.Value.emplace(0); R.Value->Path({Budget}); }, true,
         Project, {}, {}, "", "ID", {"11", "12"}},
        {"all objects: link not-match of two paths from the objects view keeps the projects without links",
         [](FakeRule& R) { LinkSet(R, 23, 0); R.Value->Path({Tasks}); }, true, Project, {}, {}, "", "ID", {"13", "14"}},
        {"all objects: link not-match reads every live project",
         [](FakeRule& R) { LinkSet(R, 23, 1); }, true, Project, {}, {21}, "@R", "ID", {"11", "13", "14"}},
    };
}

class IRRuleStoreTest : public IRRuleTest {
protected:
    void SetUp() override
    {
        IRRuleTest::SetUp();
        FConnection = &LoggedIn();
        FConnection->HomeOrganizationKey = RuleHome;
        QFile views(QStringLiteral(KOVALIN_IXVIEWS_SCRIPT));
        ASSERT_TRUE(views.open(QIODevice::ReadOnly));
        Run(QString::fromUtf8(views.readAll()));
        Run(SeedScript());
    }

    void Run(const QString& AScript) { ASSERT_EQ(ExecuteScript(FConnection, AScript, 0), 1); }

    static QString SeedScript()
    {
        QStringList s;
        for (const auto& [id, kind] : {std::pair{40, 1}, {41, 2}, {42, 9}})
            s << QStringLiteral("EXEC dbo.OTPT_W @BB=1, @ID=%1, @HB=7, @HOBB=0, @HOID=0, @TYP=%2, @STYP=NULL, @CLSS=0, @TBB=NULL, "
                                "@TID=NULL, @PROP=NULL, @VTYP=NULL, @GVBB=NULL, @GVID=NULL, @OTBB=NULL, @OTID=NULL, @VOTBB=NULL, "
                                "@VOTID=NULL, @OTPBB=NULL, @OTPID=NULL")
                     .arg(id)
                     .arg(kind);
        for (const auto& [id, type] : {std::pair{30, 40}, {31, 41}, {32, 42}})
            s << QStringLiteral("EXEC dbo.OTP_W @BB=1, @ID=%1, @OTBB=1, @OTID=10, @HB=7, @HOBB=0, @HOID=0, @CLSS=0, @TBB=1, @TID=31, "
                                "@STBB=NULL, @STID=NULL, @DTBB=NULL, @DTID=NULL, @OTPTBB=1, @OTPTID=%2, @PSID=NULL")
                     .arg(id)
                     .arg(type);
        for (int object : {11, 12, 13, 14, 21, 22, 23})
            s << QStringLiteral("EXEC dbo.O_WN @MID=1, @AID=1, @CHOBB=1, @CHOID=5, @UOBB=0, @UOID=0, @EXBY=0, @OBB=1, @OID=%1, "
                                "@OTBB=1, @OTID=%2, @HB=1, @HOBB=1, @HOID=5, @APPBB=0, @APPID=0, @STAT=1, @LANG=1033, @SU=0")
                     .arg(object)
                     .arg(object < 20 ? 10 : 20);
        int op = 100;
        const auto value = [&](int AObject, int AProperty, const QString& AVFLT, const QString& AVDAT, const QString& AVCHC) {
            ++op;
            s << QStringLiteral("EXEC dbo.OP_WN @OPBB=1, @OPID=%1, @OBB=1, @OID=%2, @OTPBB=1, @OTPID=%3, @HB=1, @HOBB=1, @HOID=5, "
                                "@STAT=1, @IG=0, @IO=0")
                     .arg(op)
                     .arg(AObject)
                     .arg(AProperty)
              << QStringLiteral("EXEC dbo.OPV_WN @OPBB=1, @OPID=%1, @OPVDAT=45000, @OPVTIM=1, @OTPBB=1, @OTPID=%2, @HOBB=1, "
                                "@HOID=5, @STAT=1, @OBB=1, @OID=%3, @VFLT=%4, @VDAT=%5, @VCHC=%6, @FRC=0")
                     .arg(op)
                     .arg(AProperty)
                     .arg(AObject)
                     .arg(AVFLT, AVDAT, AVCHC);
        };
        const QString null = QStringLiteral("NULL");
        const auto text = [&](int AObject, int AProperty, const char* AText, int ALanguage) {
            value(AObject, AProperty, null, null, null);
            s << QStringLiteral("EXEC dbo.OPVTT_WN_ST @STID=%1, @TXT=N'%2'").arg(op).arg(QString::fromUtf8(AText).replace(u'\'', QStringLiteral("''")))
              << QStringLiteral("EXEC dbo.OPVTT_WN @OPBB=1, @OPID=%1, @OPVDAT=45000, @OPVTIM=1, @LANG=%2, @STID=%1, @LTID=NULL")
                     .arg(op)
                     .arg(ALanguage);
        };
        const auto links = [&](int AObject, std::initializer_list<int> ATargets) {
            value(AObject, 34, null, null, null);
            int order = 0;
            for (int target : ATargets)
                s << QStringLiteral("EXEC dbo.OPVOL_WN @OPBB=1, @OPID=%1, @OPVDAT=45000, @OPVTIM=1, @OBB=1, @OID=%2, @LANG=0, "
                                    "@ORDR=%3, @DAT=45000, @TIM=1, @APPEND=1")
                         .arg(op)
                         .arg(target)
                         .arg(++order);
        };
        value(11, 30, QStringLiteral("100.5"), null, null);
        value(12, 30, QStringLiteral("7"), null, null);
        value(11, 31, null, QStringLiteral("45000.75"), null);
        value(12, 31, null, QStringLiteral("45001.25"), null);
        value(11, 32, null, null, QStringLiteral("5"));
        value(12, 32, null, null, QStringLiteral("2"));
        value(13, 32, null, null, QStringLiteral("8"));
        text(11, 33, "it's here", 1033);
        text(12, 33, "plain", 1033);
        text(13, 33, "Alpha", 1031);
        text(21, 35, "alpha", 1033);
        text(22, 35, "beta", 1033);
        text(23, 35, "gamma", 1033);
        links(11, {21, 22});
        links(12, {21});
        return s.join(u'\n');
    }

    // The function's rows, each row's columns joined by "/".
    QStringList Rows(const QString& AFunction, const StoreCase& ACase)
    {
        QStringList batch{QStringLiteral("DECLARE @L KEYTBL_TYPE, @R KEYTBL_TYPE")};
        for (int id : ACase.Left)
            batch << QStringLiteral("INSERT INTO @L (BB, ID) SELECT 1, %1").arg(id);
        for (int id : ACase.Right)
            batch << QStringLiteral("INSERT INTO @R (BB, ID) SELECT 1, %1").arg(id);
        const QString columns = QString::fromUtf8(ACase.Columns);
        batch << QStringLiteral("SELECT %1 FROM %2(%3) ORDER BY %1").arg(columns, AFunction, QString::fromUtf8(ACase.Arguments));
        TskMeshvaultADOQuery query(FConnection->GetADOConnection());
        query.SetSQL(batch.join(u'\n'));
        query.Open();
        QStringList rows;
        kvp::db::Dataset& d = query.Dataset();
        for (d.first(); !d.eof(); d.next()) {
            QStringList row;
            for (int i = 0; i < d.fieldCount(); ++i)
                row << d.value(i).toString();
            rows << row.join(u'/');
        }
        return rows;
    }
};

TEST_F(IRRuleStoreTest, EveryFunctionIsCreatedAndGivesItsRows)
{
    int32_t id = 0;
    for (const StoreCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        FakeRule rule;
        rule.ID = ++id;
        c.Setup(rule);
        std::unique_ptr<TskIRRuleMatchFunctionBuilder> builder =
            c.AllObjects ? std::make_unique<TskIRRuleMatchFunctionBuilderALL>(FConnection)
                         : std::make_unique<TskIRRuleMatchFunctionBuilder>(FConnection);
        ASSERT_EQ(builder->GenerateScript(&rule, c.ResultType), 1);
        const QString script = builder->FScript.join(QStringLiteral("\r\n"));
        try {
            ASSERT_EQ(ExecuteScript(FConnection, script, 0), 1);
            EXPECT_EQ(Rows(builder->FStoredProc.FName, c), c.Rows) << script.toStdString();
        } catch (const std::exception& E) {
            ADD_FAILURE() << E.what() << "\n" << script.toStdString();
        }
    }
}

}  // namespace
}  // namespace kvtest
