// Link values: the change states of added and deleted links against the store's, the maximum,
// links of an object to itself, versions with and without history, the rows of several values
// in one data set, and the mends of the write, the order and the count read.
#include "ObjectLinkTestSupport.h"

#include "MSK_PropertyLinks.h"

#include <functional>

namespace kvtest {
namespace {

class ObjectLinkValueTest : public ObjectLinkTest {
protected:
    void SetUp() override
    {
        ObjectLinkTest::SetUp();
        StoreLinkTypes();
    }

    int64_t RowsInVersion(const TskObjectPropertyValue& AValue, const TskObjectKey& ALinked)
    {
        return StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVOL WHERE OPVOL_OPVOPID = %1 AND OPVOL_OPVDAT = %2"
                                          " AND OPVOL_OPVTIM = %3 AND OPVOL_OBB = %4 AND OPVOL_OID = %5")
                               .arg(AValue.OPID).arg(AValue.DAT).arg(AValue.TIM).arg(ALinked.Birthbase).arg(ALinked.Identifier));
    }
};

// One edit of a value linking to two stored objects B1 and B2 (and a third, B3, not linked).
struct LinkEditRow {
    const char* Case;
    std::function<void(TskObjectPropertyValueObjectLinks&, const std::vector<TskObjectKey>&)> Edit;
    int32_t Target;               // the link looked at: 0 B1, 1 B2, 2 B3
    TdbRecordState ChangeState;   // its state in the change list; drsUndefined: not there
    int32_t Count;
    int32_t RowsAfterWrite;       // its rows in the written version
};

std::vector<LinkEditRow> LinkEditRows()
{
    auto add = [](int32_t AIndex) {
        return [AIndex](TskObjectPropertyValueObjectLinks& L, const std::vector<TskObjectKey>& K) {
            EXPECT_EQ(L.AddLink(K.at(size_t(AIndex)), 0, {-1, -1}), 1);
        };
    };
    auto remove = [](int32_t AIndex) {
        return [AIndex](TskObjectPropertyValueObjectLinks& L, const std::vector<TskObjectKey>& K) {
            EXPECT_EQ(L.DeleteLink(K.at(size_t(AIndex)), 0), 1);
        };
    };
    auto both = [](auto A, auto B) {
        return [A, B](TskObjectPropertyValueObjectLinks& L, const std::vector<TskObjectKey>& K) {
            A(L, K);
            B(L, K);
        };
    };
    return {
        {"adding a link the store holds", add(0), 0, drsChanged, 2, 1},
        {"deleting and re-adding a stored link", both(remove(0), add(0)), 0, drsChanged, 2, 1},
        {"deleting a store-only link", remove(1), 1, drsDelete, 1, 0},
        {"adding a new link", add(2), 2, drsNew, 3, 1},
        {"deleting a link added since the read", both(add(2), remove(2)), 2, drsUndefined, 2, 0},
    };
}

TEST_F(ObjectLinkValueTest, AddedAndDeletedLinksAgainstTheStoredOnes)
{
    Model();
    for (const LinkEditRow& row : LinkEditRows()) {
        SCOPED_TRACE(row.Case);
        const std::vector<TskObjectKey> targets = Targets(3);
        auto written = Linking(LinkingType, 601, {targets[0], targets[1]});
        auto object = ReadObject(LinkingType, written->Key(), UnsetObjectPropertyValueDateTime);
        TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
        ASSERT_EQ(links.GetCount(), 2);
        row.Edit(links, targets);
        const TskObjectPropertyValueObjectLink* link = links.ChangedObjectLinkList().ItemsByLinkedObjectKey(targets.at(size_t(row.Target)), 0);
        EXPECT_EQ(link ? link->RecordState() : drsUndefined, row.ChangeState);
        EXPECT_EQ(links.GetCount(), row.Count);
        EXPECT_EQ(Current(links).size(), row.Count);
        ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
        const TskObjectPropertyValue& value = *object->PropertyByTypeKey(P(601))->PropertyValue();
        EXPECT_EQ(RowsInVersion(value, targets.at(size_t(row.Target))), row.RowsAfterWrite);
        auto reread = ReadObject(LinkingType, written->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_EQ(Links(*reread, 601).GetCount(), row.Count);
    }
}

TEST_F(ObjectLinkValueTest, TheMaximumCountsLinksToActiveObjectsOnly)
{
    Model();
    const std::vector<TskObjectKey> targets = Targets(5);
    auto object = NewObject(LinkingType);
    TskObjectPropertyValueObjectLinks& links = Links(*object, 600);
    for (size_t i = 0; i < 3; ++i)
        ASSERT_EQ(links.AddLink(targets[i], 0, {-1, -1}), 1);
    EXPECT_EQ(links.AddLink(targets[3], 0, {-1, -1}), 190);
    // At the maximum even a link already there answers 190.
    EXPECT_EQ(links.AddLink(targets[0], 0, {-1, -1}), 190);
    EXPECT_EQ(links.GetCount(), 3);
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    // One linked object deleted: its link no longer counts.
    StoreRows(QStringLiteral("UPDATE O SET O_STAT = 2 WHERE O_BB = ? AND O_ID = ?"), {{targets[1].Birthbase, qint64(targets[1].Identifier)}});
    auto read = ReadObject(LinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Links(*read, 600).GetActiveCount(), 2);
    EXPECT_EQ(Links(*read, 600).AddLink(targets[3], 0, {-1, -1}), 1);
    EXPECT_EQ(Links(*read, 600).AddLink(targets[4], 0, {-1, -1}), 190);
}

TEST_F(ObjectLinkValueTest, ALinkToItselfKeepsTheReverseLinkInStep)
{
    Model();
    const TskObjectKey self = StoredObject(SelfType, 639);
    auto object = ReadObject(SelfType, self, UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(Links(*object, 630).AddLink(self, 0, {-1, -1}), 1);
    EXPECT_EQ(Current(ReverseLinks(*object, 631)), Texts({self}));
    ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
    auto read = ReadObject(SelfType, self, UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Current(Links(*read, 630)), Texts({self}));
    EXPECT_EQ(Current(ReverseLinks(*read, 631)), Texts({self}));
    ASSERT_EQ(Links(*read, 630).DeleteLink(self, 0), 1);
    EXPECT_TRUE(Current(Links(*read, 630)).isEmpty());
    EXPECT_TRUE(Current(ReverseLinks(*read, 631)).isEmpty());
    // And from the reverse side.
    auto again = ReadObject(SelfType, self, UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(ReverseLinks(*again, 631).DeleteLink(self, 0), 1);
    EXPECT_TRUE(Current(Links(*again, 630)).isEmpty());
}

TEST_F(ObjectLinkValueTest, WithHistoryEachWrittenDateTimeShowsItsOwnLinks)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(3);
    const TskObjectPropertyValueDateTime at[3] = {{45000, 100}, {45000, 200}, {45000, 300}};
    auto object = NewObject(LinkingType);
    TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
    ASSERT_EQ(links.AddLink(t[0], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, at[0]), 1) << object->Messages().toStdString();
    ASSERT_EQ(links.AddLink(t[1], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, at[1]), 1) << object->Messages().toStdString();
    ASSERT_EQ(links.DeleteLink(t[0], 0), 1);
    ASSERT_EQ(links.AddLink(t[2], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, at[2]), 1) << object->Messages().toStdString();
    const std::vector<QStringList> expected = {Texts({t[0]}), Texts({t[0], t[1]}), Texts({t[1], t[2]})};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto read = ReadObject(LinkingType, object->Key(), at[i]);
        EXPECT_EQ(Current(Links(*read, 601)), expected[i]);
    }
}

TEST_F(ObjectLinkValueTest, WithoutHistoryClearAndAWriteLeaveNoStoredLink)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(2);
    auto object = NewObject(PlainLinkingType);
    ASSERT_EQ(object->SetValueNumberFloat(P(629), 1.0), 1);
    ASSERT_EQ(Links(*object, 620).AddLink(t[0], 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 620).AddLink(t[1], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredLinks(620), 2);
    // Without history a write keeps one version.
    auto read = ReadObject(PlainLinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    ASSERT_EQ(Links(*read, 620).DeleteLink(t[0], 0), 1);
    ASSERT_EQ(Write(*read, Later), 1) << read->Messages().toStdString();
    EXPECT_EQ(StoredLinks(620), 1);
    auto cleared = ReadObject(PlainLinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    Links(*cleared, 620).Clear();
    EXPECT_EQ(Links(*cleared, 620).GetCount(), 0);
    ASSERT_EQ(Write(*cleared, {45001, 0}), 1) << cleared->Messages().toStdString();
    EXPECT_EQ(StoredLinks(620), 0);
}

TEST_F(ObjectLinkValueTest, ThreeValuesInOneDataSetEachTakeTheirOwnRows)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(5);
    auto object = NewObject(LinkingType);
    ASSERT_EQ(Links(*object, 600).AddLink(t[0], 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 601).AddLink(t[1], 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 601).AddLink(t[2], 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 602).AddLink(t[3], 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 602).AddLink(t[4], 0, {-1, -1}), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(609), 3.0), 1);
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    auto read = ReadObject(LinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    // Read with the object: no store call is needed afterwards.
    for (int32_t id : {600, 601, 602})
        EXPECT_TRUE(Links(*read, id).MeshvaultListRead()) << id;
    EXPECT_EQ(Current(Links(*read, 600)), Texts({t[0]}));
    EXPECT_EQ(Current(Links(*read, 601)), Texts({t[1], t[2]}));
    EXPECT_EQ(Current(Links(*read, 602)), Texts({t[3], t[4]}));
    double number = 0;
    EXPECT_EQ(read->GetValueNumberFloat(P(609), number), 1);
    EXPECT_EQ(number, 3.0);
}

TEST_F(ObjectLinkValueTest, AStalePreviousDateTimeKeepsTheChangesForALaterWrite)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(2);
    auto object = Linking(LinkingType, 601, {t[0]}, Later);
    ASSERT_EQ(Links(*object, 601).AddLink(t[1], 0, {-1, -1}), 1);
    // A write at a date-time before the value's own would put the links under an older version.
    EXPECT_EQ(Write(*object, Earlier), ObjectLinksPreviousDateTimeNotEarlier);
    EXPECT_TRUE(object->Messages().contains(QStringLiteral("New OPV DateTime not greater then previous OPV DateTime")));
    EXPECT_EQ(Links(*object, 601).GetCount(), 2);
    ASSERT_EQ(Write(*object, {45001, 0}), 1) << object->Messages().toStdString();
    auto read = ReadObject(LinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Current(Links(*read, 601)), Texts({t[0], t[1]}));
}

TEST_F(ObjectLinkValueTest, AnAddAfterAWriteGetsTheNextFreeOrder)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(4);
    auto object = NewObject(LinkingType);
    TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
    ASSERT_EQ(links.AddLink(t[0], 0, {-1, -1}), 1);
    ASSERT_EQ(links.AddLink(t[1], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, Earlier), 1);
    ASSERT_EQ(links.AddLink(t[2], 0, {-1, -1}), 1);
    int32_t order = -1;
    ASSERT_EQ(links.GetLinkOrder(t[2], order), 1);
    EXPECT_EQ(order, 2);
    ASSERT_EQ(Write(*object, Later), 1);
    ASSERT_EQ(links.AddLink(t[3], 0, {-1, -1}), 1);
    ASSERT_EQ(links.GetLinkOrder(t[3], order), 1);
    EXPECT_EQ(order, 3);
    ASSERT_EQ(Write(*object, {45001, 0}), 1);
    auto read = ReadObject(LinkingType, object->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Current(Links(*read, 601)), Texts({t[0], t[1], t[2], t[3]}));
}

TEST_F(ObjectLinkValueTest, AFailedCountReadLeavesTheStoredLinksInPlace)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(3);
    auto written = Linking(PlainLinkingType, 620, {t[0], t[1]});
    auto object = NewObject(PlainLinkingType);
    object->SetKey(written->Key());
    ASSERT_EQ(object->Read(UnsetObjectPropertyValueDateTime), 1);
    TskObjectPropertyValueObjectLinks& links = Links(*object, 620);
    // Forget what the read brought, so that the count comes from the store.
    links.Reset();
    kves::FaultInjector::armFault(QStringLiteral("SKOPVOLS_RNBC"), kves::FaultKind::Deadlock);
    EXPECT_EQ(links.GetCount(), -1);
    EXPECT_FALSE(links.ListCleared());
    ASSERT_EQ(links.AddLink(t[2], 0, {-1, -1}), 1) << links.Messages().toStdString();
    EXPECT_EQ(links.GetCount(), 3);
    ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredLinks(620), 3);
    auto read = ReadObject(PlainLinkingType, written->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Links(*read, 620).GetCount(), 3);
}

// Input that names nothing: the codes, never a crash or a lost link.
TEST_F(ObjectLinkValueTest, LinksWithoutKeyOrObjectAndUnknownObjects)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(1);
    auto object = Linking(LinkingType, 601, {t[0]});
    TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
    EXPECT_EQ(links.AddLink(UndefinedObjectKey, 0, {-1, -1}), 1);
    EXPECT_EQ(links.ChangedObjectLinkList().AddLink(UndefinedObjectKey, nullptr, 0, {-1, -1}), 53011);
    EXPECT_EQ(links.ChangedObjectLinkList().DeleteLink(UndefinedObjectKey, nullptr, 0), 53011);
    EXPECT_EQ(links.ChangedObjectLinkList().SetLinkOrder(3, t[0], nullptr, 5), 53012);
    EXPECT_EQ(links.MoveInList(TskObjectKey::Create(9, 999), 0, olmdUp), 191);
    EXPECT_EQ(links.MoveInList(t[0], 0, olmdUp), 196);
    // An object the store does not know: the type check refuses it.
    ASSERT_EQ(links.AddLink(TskObjectKey::Create(9, 999), 0, {-1, -1}), 1);
    EXPECT_EQ(links.CheckObjectTypes(Type(TargetType)->Key()), 30);
    ASSERT_EQ(links.DeleteLink(TskObjectKey::Create(9, 999), 0), 1);
    EXPECT_EQ(links.CheckObjectTypes(Type(TargetType)->Key()), 1);
    EXPECT_EQ(Current(links), Texts({t[0]}));
    // A link to no object or to the no-value key has no sub-object to delete.
    for (const TskObjectKey& key : {UndefinedObjectKey, NoActingAssociateObjectKey}) {
        TskObjectPropertyValueObjectLink link(links.MeshvaultConnection(), links.ParentObjectPropertyValue());
        link.SetLinkedObjectKey(key);
        EXPECT_EQ(link.DeleteSubObject(nullptr), 53013);
    }
    // A value not stored yet counts no link and reads none, without asking the store.
    auto fresh = NewObject(LinkingType);
    EXPECT_EQ(Links(*fresh, 601).GetCount(), 0);
    EXPECT_TRUE(Current(Links(*fresh, 601)).isEmpty());
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// CopyLinks by the source's edit option onto a target linking to B0, B1.
struct CopyRow {
    const char* Case;
    TskLinksEditOption Option;
    int32_t Result;
    std::vector<int32_t> Expected;  // indexes of the targets linked afterwards, in link order
};

TEST_F(ObjectLinkValueTest, CopyLinksByTheSourcesEditOption)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(4);
    const std::vector<CopyRow> rows = {
        {"add", leoAdd, 1, {0, 1, 2, 3}},
        {"remove, from the last to the first", leoRemove, 1, {0}},
        {"replace", leoReplace, 1, {1, 2, 3}},
        {"undefined", leoUndefined, 197, {0, 1}},
        {"any other option", 7, 197, {0, 1}},
    };
    auto source = Linking(LinkingType, 601, {t[1], t[2], t[3]});
    for (const CopyRow& row : rows) {
        SCOPED_TRACE(row.Case);
        auto target = Linking(LinkingType, 601, {t[0], t[1]});
        if (row.Option == leoRemove) {
            // Removing what the source names: the source names B1.
            auto remover = Linking(LinkingType, 601, {t[1]});
            Links(*remover, 601).SetEditOption(leoRemove);
            EXPECT_EQ(Links(*target, 601).CopyLinks(Links(*remover, 601)), row.Result);
        } else {
            Links(*source, 601).SetEditOption(row.Option);
            // The target's own option plays no part.
            Links(*target, 601).SetEditOption(leoRemove);
            EXPECT_EQ(Links(*target, 601).CopyLinks(Links(*source, 601)), row.Result);
        }
        QStringList expected;
        for (int32_t index : row.Expected)
            expected << t.at(size_t(index)).ToString();
        EXPECT_EQ(Current(Links(*target, 601)), expected);
    }
}

TEST_F(ObjectLinkValueTest, OrdersMovesAndLinksInfo)
{
    Model();
    const std::vector<TskObjectKey> t = Targets(3);
    auto written = Linking(LinkingType, 601, {t[0], t[1], t[2]});
    auto object = ReadObject(LinkingType, written->Key(), UnsetObjectPropertyValueDateTime);
    TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
    EXPECT_FALSE(links.CanMoveInList(t[0], 0, olmdUp));
    EXPECT_TRUE(links.CanMoveInList(t[0], 0, olmdDown));
    EXPECT_FALSE(links.CanMoveInList(t[2], 0, olmdDown));
    ASSERT_EQ(links.MoveInList(t[2], 0, olmdUp), 1);
    EXPECT_EQ(Current(links), Texts({t[0], t[2], t[1]}));
    TskObjectLinkInfos infos;
    ASSERT_EQ(links.GetLinksInfo(infos), 1);
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos.value(t[2].ToString()).Order, 1);
    EXPECT_EQ(infos.value(t[2].ToString()).RecordState, drsChanged);
    int32_t order = -1;
    EXPECT_EQ(links.GetLinkOrder(TskObjectKey::Create(5, 5), order), 193);
    // A new order makes a new version, which keeps the order.
    ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
    EXPECT_EQ(Current(Links(*ReadObject(LinkingType, written->Key(), Later), 601)), Texts({t[0], t[2], t[1]}));
    EXPECT_EQ(Current(Links(*ReadObject(LinkingType, written->Key(), Earlier), 601)), Texts({t[0], t[1], t[2]}));
}

TEST_F(ObjectLinkValueTest, DeletingALinkToAnOwnedSubObjectDeletesItAndLinksAreStaged)
{
    // Objects of type 64 are owned sub-objects (category 1, a class other than 0).
    StoreObjectType(64, 1);
    StoreRows(QStringLiteral("UPDATE OT SET OT_CAT = 1 WHERE OT_ID = 64"), {{}});
    StoreProperty(640, 64, PropertyKindNumber, 1000);
    StoreLinkProperty(603, LinkingType, 64);
    Model();
    const TskObjectKey sub = StoredObject(64, 640);
    const std::vector<TskObjectKey> t = Targets(1);
    auto object = NewObject(LinkingType);
    ASSERT_EQ(Links(*object, 603).AddLink(sub, 0, {-1, -1}), 1);
    ASSERT_EQ(Links(*object, 601).AddLink(t[0], 0, {-1, -1}), 1);
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM STGLNK WHERE STGLNK_ACT = 1")), 2);
    ASSERT_EQ(Links(*object, 603).DeleteLink(sub, 0), 1);
    ASSERT_EQ(Links(*object, 601).DeleteLink(t[0], 0), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(609), 1.0), 1);
    ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT O_STAT FROM O WHERE O_ID = %1").arg(sub.Identifier)), 2);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT O_STAT FROM O WHERE O_ID = %1").arg(t[0].Identifier)), 1);
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM STGLNK WHERE STGLNK_ACT = 0")), 2);
}

}  // namespace
}  // namespace kvtest

namespace kvtest {
namespace {

// With history, the write option decides what a new version starts from: override from the
// version read (a cleared value from nothing), merge from the newest version stored.
struct WriteOptionRow {
    const char* Case;
    uint8_t Option;
    bool Clear;
    std::vector<int32_t> Expected;  // targets linked in the new version
};

TEST_F(ObjectLinkValueTest, TheWriteOptionDecidesWhatANewVersionStartsFrom)
{
    Model();
    const std::vector<WriteOptionRow> rows = {
        {"override, cleared", opvolOverride, true, {2}},
        {"merge, cleared", opvolMerge, true, {0, 1, 2}},
        {"override, one deleted", opvolOverride, false, {1, 2}},
        {"merge, one deleted", opvolMerge, false, {1, 2}},
    };
    TskObjectType* type = Type(LinkingType);
    for (const WriteOptionRow& row : rows) {
        SCOPED_TRACE(row.Case);
        ASSERT_EQ(TskObjectTypePropertyLinks(*type->Properties()->ItemsByKey(P(601))).SetLinksWriteOption(row.Option, type), 1);
        const std::vector<TskObjectKey> t = Targets(3);
        auto written = Linking(LinkingType, 601, {t[0], t[1]});
        auto object = ReadObject(LinkingType, written->Key(), UnsetObjectPropertyValueDateTime);
        TskObjectPropertyValueObjectLinks& links = Links(*object, 601);
        if (row.Clear)
            links.Clear();
        else
            ASSERT_EQ(links.DeleteLink(t[0], 0), 1);
        ASSERT_EQ(links.AddLink(t[2], 0, {-1, -1}), 1);
        ASSERT_EQ(Write(*object, Later), 1) << object->Messages().toStdString();
        QStringList expected;
        for (int32_t index : row.Expected)
            expected << t.at(size_t(index)).ToString();
        EXPECT_EQ(Current(Links(*ReadObject(LinkingType, written->Key(), Later), 601)), expected);
        EXPECT_EQ(Current(Links(*ReadObject(LinkingType, written->Key(), Earlier), 601)), Texts({t[0], t[1]}));
    }
}

}  // namespace
}  // namespace kvtest
