// The object-type record: both kinds through the same checks, their lines and the store.
#include "RecordTestSupport.h"

using namespace kvtest;

namespace {

using ObjectTypeCases = RecordCases<TdbObjectType, TdbObjectTypeFields>;

int32_t ReadObjectTypeBack(const TdbObjectType& AWritten, TdbObjectType& ABack)
{
    ABack.BB = AWritten.BB;
    ABack.ID = AWritten.ID;
    return ABack.Read();
}

ObjectTypeCases Cases(int8_t AKind)
{
    ObjectTypeCases cases;
    cases.ClassCode = QStringLiteral("OT");
    cases.WriteFailed = 52009;
    cases.ExceptionSite = "W4";
    cases.NullPairs = {NullPairOf<TdbObjectType>("DTBB", "DTID", &TdbObjectType::DTBB, &TdbObjectType::DTID)};
    cases.MakeBlank = [AKind](TskMeshvaultConnection& c) { return std::make_unique<TdbObjectType>(&c, AKind); };
    cases.MakeValid = [AKind](TskMeshvaultConnection& c) {
        auto r = std::make_unique<TdbObjectType>(&c, AKind);
        r->BB = 1;
        r->ID = 10;
        r->HB = 1;
        r->TBB = 1;
        r->TID = 20;
        r->HIST = 0;
        r->PSID = 7;
        r->DTBB = 1;
        r->DTID = 21;
        r->CAT = 0;
        if (AKind == ObjectTypeKindVirtual) {
            r->OTBB = 1;
            r->OTID = 9;
        }
        return r;
    };
    cases.Validations = {
        {"W1", "Object Type key is missing", [](TdbObjectType& r) { r.ID = -1; }},
        {"W2", "HomeBase key is missing", [](TdbObjectType& r) { r.HB = -1; }},
        {"W3", "Only Custom and Predefined classes are allowed to write", [](TdbObjectType& r) { r.CLSS = 3; }},
        {"W4", "Text key is missing", [](TdbObjectType& r) { r.TBB = -1; }},
        {"W5", "Home Organization mismatch", [](TdbObjectType& r) { r.HOID = 4; }},
        {"W6", "Only Main- and Sub Object Types are allowed to write", [](TdbObjectType& r) { r.CAT = -1; }},
        {"W7", "History State not defined", [](TdbObjectType& r) { r.HIST = -1; }},
    };
    cases.ReadBack = ReadObjectTypeBack;
    const QString head = QStringLiteral("@BB=1, @ID=10, @HB=1, @HOBB=3, @HOID=5000000000, @CLSS=5, @STAT=1, @TBB=1, @TID=20, ");
    if (AKind == ObjectTypeKindNormal) {
        cases.ValidLine = ScriptLine(QStringLiteral("dbo.OT_W"), head + QStringLiteral("@HIST=0, @PSID=7, @DTBB=1, @DTID=21, @CAT=0"));
    } else {
        cases.ValidLine = ScriptLine(QStringLiteral("dbo.VOT_W"), head + QStringLiteral("@OTBB=1, @OTID=9, @PSID=7, @DTBB=1, @DTID=21"));
        // Neither history nor category is a column of virtual types.
        cases.AsWritten = [](TdbObjectType& r) {
            r.HIST = -1;
            r.CAT = -1;
        };
    }
    cases.Optionals = {
        {"PSID not set", [](TdbObjectType& r) { r.PSID = -1; }, {QStringLiteral("@PSID=NULL")}, {}},
        {"description text half", [](TdbObjectType& r) { r.DTID = -1; },
         {QStringLiteral("@DTBB=NULL, @DTID=NULL")}, [](TdbObjectType& r) { r.DTBB = -1; }},
        {"predefined sub type", [](TdbObjectType& r) { r.CLSS = 4; r.CAT = 1; }, {QStringLiteral("@CLSS=4")}, {}},
    };
    return cases;
}

TEST_F(RecordTest, ObjectTypeNormal) { CheckAll(Cases(ObjectTypeKindNormal)); }

TEST_F(RecordTest, ObjectTypeVirtual) { CheckAll(Cases(ObjectTypeKindVirtual)); }

TEST_F(RecordTest, ObjectTypeDefaultsAndUnknownKind)
{
    TskMeshvaultConnection& c = Store();
    TdbObjectType r(&c, 7);
    EXPECT_EQ(r.RecordState(), drsNew);
    EXPECT_EQ(r.HOBB, 3);
    EXPECT_EQ(r.HOID, 5000000000LL);
    EXPECT_EQ(r.CLSS, 5);
    EXPECT_EQ(uint8_t(r.HIST), 255);
    EXPECT_EQ(uint8_t(r.CAT), 255);
    r.SetRecordSync();
    auto set = std::make_shared<kvp::db::RecordSet>();
    set->fields = {{QStringLiteral("OT_BB"), kvp::db::ftInteger, 0}};
    set->rows = {{5}};
    kvp::db::Dataset row({set});
    row.first();
    EXPECT_EQ(r.ReadFromDataSet(row), 52007);
    EXPECT_EQ(r.BB, -1);
    EXPECT_EQ(r.RecordState(), drsSync) << "an unknown kind touches nothing";
    EXPECT_TRUE(r.GetMessages().isEmpty());
    EXPECT_NE(r.Read(), 1);
    EXPECT_TRUE(r.GetMessages().startsWith(QStringLiteral(" [OT.R] \t"))) << r.GetMessages().toStdString();
}

TEST_F(RecordTest, ObjectTypeReaderSitesAndVirtualCategory)
{
    TskMeshvaultConnection& c = Store();
    auto set = std::make_shared<kvp::db::RecordSet>();
    set->fields = {{QStringLiteral("OT_BB"), kvp::db::ftInteger, 0}};
    set->rows = {{5}};
    kvp::db::Dataset row({set});
    row.first();
    TdbObjectType normal(&c, ObjectTypeKindNormal);
    EXPECT_EQ(normal.ReadFromDataSet(row), 53005);
    EXPECT_EQ(normal.RecordState(), drsUndefined);
    EXPECT_TRUE(normal.GetMessages().startsWith(QStringLiteral(" [OT.RFD_OT] \t")));

    // A virtual type read from the store keeps its category and has no history state, so it
    // writes only once both are set (for example taken over from its normal type).
    TdbObjectType written(&c, ObjectTypeKindVirtual);
    auto valid = Cases(ObjectTypeKindVirtual).MakeValid(c);
    written.Assign(*valid);
    ASSERT_EQ(written.Write(nullptr), 1);
    TdbObjectType back(&c, ObjectTypeKindVirtual);
    back.BB = 1;
    back.ID = 10;
    ASSERT_EQ(back.Read(), 1);
    EXPECT_EQ(back.CAT, -1);
    EXPECT_EQ(back.HIST, -1);
    back.SetRecordChanged();
    EXPECT_EQ(back.Write(nullptr), 52009);
    EXPECT_TRUE(back.GetMessages().contains(QStringLiteral("[OT.W6]")));
    back.CAT = 0;
    back.ClearMessages();
    EXPECT_EQ(back.Write(nullptr), 52009);
    EXPECT_TRUE(back.GetMessages().contains(QStringLiteral("[OT.W7]")));
    back.HIST = valid->HIST;
    EXPECT_EQ(back.Write(nullptr), 1);
    TdbObjectType missing(&c, ObjectTypeKindNormal);
    missing.BB = 1;
    missing.ID = 10;  // the virtual row is no normal type
    EXPECT_EQ(missing.Read(), 52008);
    EXPECT_TRUE(missing.GetMessages().isEmpty());
}

}  // namespace
