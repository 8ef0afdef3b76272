// Reverse links: counted without being read, read lazily with the date-time checksum, changed in
// memory only; the secured procedures' signatures; and the link operations of the property
// value: the comparison with a generated key list, deleting all links, creation-state changes.
#include "ObjectLinkTestSupport.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_PropertyLinks.h"

namespace kvtest {
namespace {

class ObjectReverseLinkTest : public ObjectLinkTest {
protected:
    void SetUp() override
    {
        ObjectLinkTest::SetUp();
        StoreLinkTypes();
    }

    // A target B and two objects of type 60 linking to it (and A1 to a second target).
    struct Scene {
        TskObjectKey B, Other;
        std::unique_ptr<TskObject> A1, A2;
    };
    Scene LinkedScene()
    {
        Scene scene;
        const std::vector<TskObjectKey> targets = Targets(2);
        scene.B = targets[0];
        scene.Other = targets[1];
        scene.A1 = Linking(LinkingType, 600, {scene.B, scene.Other});
        scene.A2 = Linking(LinkingType, 600, {scene.B});
        return scene;
    }
};

TEST_F(ObjectReverseLinkTest, CountedWithoutReadingReadOnDemandWithTheChecksum)
{
    Model();
    Scene scene = LinkedScene();
    auto b = ReadObject(TargetType, scene.B, UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueReverseObjectLinks& reverse = ReverseLinks(*b, 611);
    EXPECT_FALSE(reverse.MeshvaultListRead());
    EXPECT_EQ(reverse.GetCount(), 2);
    EXPECT_FALSE(reverse.MeshvaultListRead());
    EXPECT_FALSE(b->PropertyByTypeKey(P(611))->PropertyValue()->IsNoValue());
    EXPECT_EQ(Current(reverse), Texts({scene.A1->Key(), scene.A2->Key()}));
    const int32_t checksum = reverse.FLinksDateTimeCheckSum;
    EXPECT_NE(checksum, 0);
    // A new version of a linking value changes the checksum; the links stay the same.
    ASSERT_EQ(Links(*scene.A1, 600).DeleteLink(scene.Other, 0), 1);
    ASSERT_EQ(Write(*scene.A1, Later), 1) << scene.A1->Messages().toStdString();
    auto again = ReadObject(TargetType, scene.B, UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Current(ReverseLinks(*again, 611)), Texts({scene.A1->Key(), scene.A2->Key()}));
    EXPECT_NE(ReverseLinks(*again, 611).FLinksDateTimeCheckSum, checksum);
    // As of the first write's date-time the reverse links are those of that moment.
    auto before = ReadObject(TargetType, scene.Other, Earlier);
    EXPECT_EQ(Current(ReverseLinks(*before, 611)), Texts({scene.A1->Key()}));
    auto now = ReadObject(TargetType, scene.Other, UnsetObjectPropertyValueDateTime);
    EXPECT_TRUE(Current(ReverseLinks(*now, 611)).isEmpty());
}

TEST_F(ObjectReverseLinkTest, ANewObjectCountsNoneAndChangesStayInMemory)
{
    Model();
    auto fresh = NewObject(TargetType);
    EXPECT_EQ(ReverseLinks(*fresh, 611).GetCount(), 0);
    Scene scene = LinkedScene();
    auto b = ReadObject(TargetType, scene.B, UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueReverseObjectLinks& reverse = ReverseLinks(*b, 611);
    ASSERT_EQ(reverse.DeleteLink(scene.A1->Key(), 0), 1);
    const TskObjectPropertyValueReverseObjectLink* removed = reverse.ChangedObjectLinkList().ItemsByLinkedObjectKey(scene.A1->Key(), 0);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->RecordState(), drsDelete);
    EXPECT_EQ(removed->GetDateTime().Date, -1);
    EXPECT_EQ(reverse.GetCount(), 1);
    EXPECT_EQ(Current(reverse), Texts({scene.A2->Key()}));
    // Re-adding the stored link revives it as changed.
    ASSERT_EQ(reverse.AddLink(scene.A1->Key(), 0, {-1, -1}), 1);
    EXPECT_EQ(reverse.ChangedObjectLinkList().ItemsByLinkedObjectKey(scene.A1->Key(), 0)->RecordState(), drsChanged);
    ASSERT_EQ(reverse.DeleteLink(scene.A1->Key(), 0), 1);
    ASSERT_EQ(b->SetValueNumberFloat(P(610), 5.0), 1);
    ASSERT_EQ(Write(*b, Later), 1) << b->Messages().toStdString();
    // The store changes only through the linking object.
    auto a1 = ReadObject(LinkingType, scene.A1->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Links(*a1, 600).GetCount(), 2);
}

TEST_F(ObjectReverseLinkTest, AFailedCountReadKeepsTheModeAndTheLiveCheckAsksTheStore)
{
    Model();
    Scene scene = LinkedScene();
    auto b = ReadObject(TargetType, scene.B, UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueReverseObjectLinks& reverse = ReverseLinks(*b, 611);
    kves::FaultInjector::armFault(QStringLiteral("SKOPVROLS_RNBC"), kves::FaultKind::Deadlock);
    EXPECT_EQ(reverse.GetCount(), -1);
    EXPECT_FALSE(reverse.ListCleared());
    EXPECT_EQ(reverse.GetCount(), 2);
    reverse.SetLinkExistsCheckLive(true);
    for (const auto& [key, language, expected] :
         {std::tuple{scene.A1->Key(), 0, true}, std::tuple{scene.A1->Key(), 1, false}, std::tuple{scene.B, 0, false}}) {
        bool exists = !expected;
        EXPECT_EQ(reverse.LinkExistInMeshvault(key, language, exists), 1);
        EXPECT_EQ(exists, expected) << key.ToString().toStdString() << " " << language;
    }
    EXPECT_FALSE(reverse.MeshvaultListRead());
    EXPECT_EQ(reverse.ChangedObjectLinkList().AddLink(UndefinedObjectKey, nullptr, 0, {-1, -1}), 53020);
    EXPECT_EQ(reverse.ChangedObjectLinkList().DeleteLink(UndefinedObjectKey, nullptr, 0), 53020);
}

// The secured variants answer with their signatures as the plain ones do.
TEST_F(ObjectReverseLinkTest, TheSecuredProceduresTakeTheirSignatures)
{
    Model();
    Scene scene = LinkedScene();
    TskMeshvaultConnection& c = Connection(TargetType);
    const TskObjectPropertyValue& value = *scene.A1->PropertyByTypeKey(P(600))->PropertyValue();
    struct Row {
        const char* Procedure;
        std::vector<std::pair<QString, QVariant>> Inputs;
        std::vector<QString> Outputs;
        int32_t Rows;
        QString CountColumn;  // a count in this column, else the rows
        int32_t Count;
    };
    const QVariant bb = scene.B.Birthbase, id = qint64(scene.B.Identifier);
    const std::vector<std::pair<QString, QVariant>> context = {{"ABB", 0}, {"AID", qint64(0)}, {"U_OBB", 0}, {"U_OID", qint64(0)}};
    const std::vector<std::pair<QString, QVariant>> version = {
        {"OPVOPBB", value.OPBB}, {"OPVOPID", qint64(value.OPID)}, {"OPVDAT", value.DAT}, {"OPVTIM", value.TIM}};
    auto join = [](std::initializer_list<std::vector<std::pair<QString, QVariant>>> parts) {
        std::vector<std::pair<QString, QVariant>> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::pair<QString, QVariant>> object = {
        {"OBB", bb}, {"OID", id}, {"OTPBB", 1}, {"OTPID", 600}, {"HOBB", c.HomeOrganizationKey.Birthbase},
        {"HOID", qint64(c.HomeOrganizationKey.Identifier)}};
    const std::vector<std::pair<QString, QVariant>> linkType = {{"L_OTBB", 1}, {"L_OTID", qint64(TargetType)}};
    const std::vector<std::pair<QString, QVariant>> now = {{"DAT", -2}, {"TIM", qint64(-2)}};
    const std::vector<Row> rows = {
        {"dbo.SKOPVOLL_REx", join({context, version, linkType}), {"CLS_COUNT"}, 2, {}, 0},
        {"dbo.SKOPVOLS_RNBCEx", join({context, version, linkType}), {"CLS_COUNT"}, 1, "OPVOL_Count", 2},
        {"dbo.SKOPVROLL_REx",
         join({{{"ABB", 0}, {"AID", qint64(0)}, {"UOBB", 0}, {"UOID", qint64(0)}, {"EBB", 0}, {"EID", qint64(0)}}, object, linkType, now}),
         {"CLS_COUNT", "DATTIME_CHECKSUM"}, 2, {}, 0},
        {"dbo.SKOPVROLS_RNBCEx", join({context, object, {{"LANG", 0}}, linkType, now}), {"CLS_COUNT"}, 1, "OPVOL_Count", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Procedure);
        TskMeshvaultADOStoredProc procedure(c.GetADOConnection());
        procedure.SetProcedureName(QString::fromLatin1(row.Procedure));
        for (const auto& [name, input] : row.Inputs)
            procedure.CreateParameter(name, input.typeId() == QMetaType::LongLong ? kvp::db::ftLargeint : kvp::db::ftInteger,
                                      kvp::db::pdInput, 0, input);
        for (const QString& name : row.Outputs)
            procedure.CreateParameter(name, kvp::db::ftInteger, kvp::db::pdInputOutput, 0, 0);
        ASSERT_NO_THROW(procedure.Open());
        EXPECT_EQ(procedure.Dataset().recordCount(), row.Rows);
        if (!row.CountColumn.isEmpty()) {
            procedure.Dataset().first();
            EXPECT_EQ(TdbRowReader(procedure.Dataset()).Integer(row.CountColumn), row.Count);
        }
        EXPECT_EQ(procedure.ParamByName(QStringLiteral("CLS_COUNT")).value.toInt(), 0);
        procedure.Close();
    }
}

// One comparison: the key list written with "P", "Q" for the first and second linked object
// (or linking object, for the reverse links) and "X" for an object not linked.
struct CompareRow {
    const char* Case;
    QString Value;
    bool Linked;          // the value has its two links
    uint8_t LinkFlags;
    uint8_t ReverseFlags;
};

TEST_F(ObjectReverseLinkTest, CompareLinksWithAGeneratedKeyList)
{
    Model();
    const std::vector<CompareRow> rows = {
        {"the links in link order", "P,Q", true, 0, 0},
        {"another order", "Q,P", true, 2, 0},
        {"one named twice", "P,Q,P", true, 0, 0},
        {"an unlinked object in place of a linked one", "X,Q", true, 3, 1},
        {"one link fewer", "P", true, 1, 1},
        {"\"0\" with no links", "0", false, 0, 0},
        {"\"0\" with links", "0", true, 1, 1},
        {"nothing with no links", "", false, 0, 0},
        {"entries with SORTORDER ignored", "P,Q,SORTORDER=P,X SORTORDER", true, 0, 0},
        {"blank entries ignored", " P , ,Q", true, 0, 0},
        {"a link where there is none", "P", false, 1, 1},
    };
    const std::vector<TskObjectKey> targets = Targets(3);
    auto linked = Linking(LinkingType, 601, {targets[0], targets[1]});
    auto unlinked = NewObject(LinkingType);
    auto a1 = Linking(LinkingType, 600, {targets[2]});
    auto a2 = Linking(LinkingType, 600, {targets[2]});
    auto reverseTarget = ReadObject(TargetType, targets[2], UnsetObjectPropertyValueDateTime);
    auto lonely = ReadObject(TargetType, targets[0], UnsetObjectPropertyValueDateTime);
    const QString x = TskObjectKey::Create(77, 77).ToString();
    for (const CompareRow& row : rows) {
        SCOPED_TRACE(row.Case);
        auto text = [&](const TskObjectKey& A, const TskObjectKey& B) {
            return QVariant(QString(row.Value)
                                .replace(QLatin1Char('P'), A.ToString())
                                .replace(QLatin1Char('Q'), B.ToString())
                                .replace(QLatin1Char('X'), x));
        };
        uint8_t flags = 255;
        TskObject& linkObject = row.Linked ? *linked : *unlinked;
        ASSERT_EQ(linkObject.PropertyByTypeKey(P(601))->PropertyValue()->CompareLinks(
                      text(targets[0], targets[1]), flags),
                  1);
        EXPECT_EQ(flags, row.LinkFlags);
        flags = 255;
        TskObject& reverseObject = row.Linked ? *reverseTarget : *lonely;
        ASSERT_EQ(reverseObject.PropertyByTypeKey(P(611))->PropertyValue()->CompareLinks(
                      text(a1->Key(), a2->Key()), flags),
                  1);
        EXPECT_EQ(flags, row.ReverseFlags);
    }
    // Other kinds compare nothing.
    uint8_t flags = 255;
    EXPECT_EQ(linked->PropertyByTypeKey(P(609))->PropertyValue()->CompareLinks(QVariant(QStringLiteral("1")), flags), 1);
    EXPECT_EQ(flags, 0);
}

TEST_F(ObjectReverseLinkTest, DeleteAllLinksByKindAndMaximum)
{
    Model();
    const std::vector<TskObjectKey> targets = Targets(2);
    auto object = Linking(LinkingType, 601, {targets[0], targets[1]});
    TskObjectPropertyValue& many = *object->PropertyByTypeKey(P(601))->PropertyValue();
    EXPECT_EQ(many.DeleteAllLinks(), 1);
    EXPECT_EQ(Links(*object, 601).GetCount(), 0);
    EXPECT_EQ(Links(*object, 601).ChangedObjectLinkList().RecordStateCount(drsDelete), 2);
    EXPECT_TRUE(many.IsNoValue());
    EXPECT_EQ(object->PropertyByTypeKey(P(609))->PropertyValue()->DeleteAllLinks(), 130);
    // A single-link property: the value is emptied instead.
    TskObjectType* type = Type(LinkingType);
    ASSERT_EQ(TskObjectTypePropertyLinks(*type->Properties()->ItemsByKey(P(602))).SetMaxNumberOfLinks(1, type), 1);
    auto single = Linking(LinkingType, 602, {targets[0]});
    TskObjectPropertyValue& one = *single->PropertyByTypeKey(P(602))->PropertyValue();
    EXPECT_EQ(one.DeleteAllLinks(), 1);
    EXPECT_TRUE(Links(*single, 602).ListCleared());
    EXPECT_TRUE(one.IsNoValue());
}

// The object read's reverse-link columns: the state and the checksum; the links are unread.
TEST_F(ObjectReverseLinkTest, ReverseLinkColumnsOfTheObjectRead)
{
    Model();
    Scene scene = LinkedScene();
    auto b = ReadObject(TargetType, scene.B, UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValue& value = *b->PropertyByTypeKey(P(611))->PropertyValue();
    ASSERT_EQ(Current(ReverseLinks(*b, 611)).size(), 2);
    auto rows = std::make_shared<kvp::db::RecordSet>();
    rows->fields = {{QStringLiteral("OPV_STAT"), kvp::db::ftSmallint, 0}, {QStringLiteral("DATTIME_CHECKSUM"), kvp::db::ftInteger, 0}};
    rows->rows = {{QVariant(1), QVariant(4711)}, {QVariant(0), QVariant()}};
    kvp::db::Dataset data({rows});
    data.first();
    ASSERT_EQ(value.ReadReverseLinksFromDataset(data), 1);
    EXPECT_FALSE(value.IsNoValue());
    EXPECT_EQ(ReverseLinks(*b, 611).FLinksDateTimeCheckSum, 4711);
    EXPECT_FALSE(ReverseLinks(*b, 611).MeshvaultListRead());
    EXPECT_EQ(ReverseLinks(*b, 611).GetCount(), 2);
    data.next();
    ASSERT_EQ(value.ReadReverseLinksFromDataset(data), 1);
    EXPECT_TRUE(value.IsNoValue());
    EXPECT_EQ(ReverseLinks(*b, 611).FLinksDateTimeCheckSum, 0);
    // Another kind refuses the columns.
    EXPECT_EQ(b->PropertyByTypeKey(P(610))->PropertyValue()->ReadReverseLinksFromDataset(data), 40);
}

// An object whose creation is still going on.
class CreatingObject : public TskObject {
public:
    using TskObject::TskObject;
    bool IsInCreationState() const override { return true; }
};

TEST_F(ObjectReverseLinkTest, OnlyCreationStateChangesNeedLoadedObjectsBeingCreated)
{
    Model();
    const std::vector<TskObjectKey> targets = Targets(1);
    auto object = NewObject(LinkingType);
    TskObjectPropertyValue& value = *object->PropertyByTypeKey(P(601))->PropertyValue();
    EXPECT_FALSE(value._ContainsOnlyCreationStateChanges());
    CreatingObject created(Type(TargetType)->MeshvaultConnection(), Type(TargetType));
    ASSERT_EQ(Links(*object, 601).AddLink(&created, 0, {-1, -1}), 1);
    EXPECT_TRUE(value._ContainsOnlyCreationStateChanges());
    ASSERT_EQ(Links(*object, 601).AddLink(targets[0], 0, {-1, -1}), 1);
    EXPECT_FALSE(value._ContainsOnlyCreationStateChanges());
    EXPECT_FALSE(object->PropertyByTypeKey(P(609))->PropertyValue()->_ContainsOnlyCreationStateChanges());
    // The link to the object not stored yet is found by the object, and keeps working once the
    // object is gone.
    EXPECT_TRUE(Links(*object, 601).LinkExists(&created));
}

TEST_F(ObjectReverseLinkTest, ALinkToALoadedObjectKeepsItsKeyOnceTheObjectIsFreed)
{
    Model();
    const std::vector<TskObjectKey> targets = Targets(1);
    auto object = NewObject(LinkingType);
    {
        auto loaded = ReadObject(TargetType, targets[0], UnsetObjectPropertyValueDateTime);
        ASSERT_EQ(Links(*object, 601).AddLink(loaded.get(), 0, {-1, -1}), 1);
        EXPECT_EQ(Links(*object, 601).ChangedObjectLinkList().ItemsByIndex(0)->LinkedObject(), loaded.get());
    }
    const TskObjectPropertyValueObjectLink* link = Links(*object, 601).ChangedObjectLinkList().ItemsByIndex(0);
    EXPECT_EQ(link->LinkedObject(), nullptr);
    EXPECT_EQ(link->GetLinkedObjectKey().ToString(), targets[0].ToString());
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    EXPECT_EQ(Current(Links(*ReadObject(LinkingType, object->Key(), Earlier), 601)), Texts({targets[0]}));
}

}  // namespace
}  // namespace kvtest
