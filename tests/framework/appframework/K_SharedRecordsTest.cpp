#include "K_SharedRecords.h"

#include "FrameworkTestSupport.h"
#include "K_MeshvaultApplication.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QString K1 = QStringLiteral("000000010000000000000001");

TEST(K_SharedRecordsTest, UndefinedStatesAndTheirTests) {
    TkCalendarItemDateTimeInfo dates;
    dates.SetUndefined();
    EXPECT_TRUE(dates.IsUndefined());
    dates.AllDay = true;
    EXPECT_FALSE(dates.IsUndefined());

    TkCalendarEventResourceInfo resource;
    resource.SetUndefined();
    EXPECT_TRUE(resource.IsUndefined());
    EXPECT_FALSE(resource.IsValid());
    resource.OwnerCaption = "ignored";
    EXPECT_TRUE(resource.IsUndefined());
    resource.OwnerKey = kSpecialObjectKey;
    EXPECT_FALSE(resource.IsValid());
    resource.OwnerKey = K1;
    EXPECT_TRUE(resource.IsValid());

    TkCalendarViewSelectionInfo selection;
    selection.SetUndefined();
    EXPECT_TRUE(selection.IsUndefined());
    EXPECT_EQ(selection.FirstOwnerKey(), kUndefinedObjectKey);
    selection.DroppedOnResourceHeader = true;
    EXPECT_TRUE(selection.IsUndefined());
    selection.AddOwnerKey(K1 + "tail");
    EXPECT_EQ(selection.FirstOwnerKey(), K1);
    EXPECT_FALSE(selection.IsUndefined());

    TkLayoutTabInfo tab;
    tab.SetUndefined();
    EXPECT_TRUE(tab.IsUndefined());
    EXPECT_EQ(tab.DetailViewFilterId, -1);
    EXPECT_EQ(tab.ObjectTypePropertyKey, kUndefinedPropertyKey);

    TkLookupValue lookup = TkLookupValue::Create(K1, 5);
    EXPECT_FALSE(lookup.IsUndefined());
    EXPECT_TRUE(lookup.Match(TkLookupValue::Create(K1, 5)));
    EXPECT_FALSE(lookup.Match(TkLookupValue::Create(K1, 6)));
    lookup.SetUndefined();
    EXPECT_TRUE(lookup.IsUndefined());

    TkcSelectedObjectsInfo selected;
    selected.ObjectKeys = {K1};
    selected.Tag = "kept";
    selected.SetUndefined();
    EXPECT_TRUE(selected.ObjectKeys.isEmpty());
    EXPECT_EQ(selected.Language, -1);
    EXPECT_EQ(selected.ActiveTabType, 255);
    EXPECT_EQ(selected.Tag, QStringLiteral("kept"));
}

TEST(K_SharedRecordsTest, AnAppActionSetUndefinedClearsEveryKey) {
    TkAppActionToExecuteInfo info;
    info.AppActionKey = info.AppKey = info.AppActionIconKey = K1;
    info.AppActionName = "Run";
    info.InputKeys = {K1};
    info.InputKeysType = "000000010000000001";
    info.ExecutionType = 2;
    info.CallbackHandle = 9;
    info.Silent = true;
    info.ContextControlInfo.Calendar.AddOwnerKey(K1);
    info.SetUndefined();
    EXPECT_EQ(info.ExecutionType, 255);
    for (const QString& key : {info.AppActionKey, info.AppKey, info.AppActionIconKey}) EXPECT_EQ(key, kUndefinedObjectKey);
    EXPECT_EQ(info.InputKeysType, kUndefinedObjectTypeKey);
    EXPECT_TRUE(info.InputKeys.isEmpty());
    EXPECT_TRUE(info.AppActionName.isEmpty());
    EXPECT_EQ(info.CallbackHandle, 0u);
    EXPECT_FALSE(info.Silent);
    EXPECT_TRUE(info.ContextControlInfo.IsUndefined());
}

TEST(K_SharedRecordsTest, LinksMatchWithoutTheirHashCode) {
    TkCalendarLinkInfo a{K1, "Field", 2, 111};
    TkCalendarLinkInfo b{K1, "Field", 2, 222};
    EXPECT_TRUE(a.Matches(b));
    b.FieldUniqueId = "field";
    EXPECT_FALSE(a.Matches(b));
    a.SetUndefined();
    EXPECT_TRUE(a.IsUndefined());
}

TEST(K_SharedRecordsTest, BirthPlaceRightsAndKeys) {
    TkObjectBirthPlace place;
    EXPECT_EQ(place.GetBirthPlaceObjectObjectTypeKey(), kUndefinedObjectTypeKey);
    place.SetPropertyRights({{"000000010000000001", "0000000100000002", 7, {{K1, K1, K1, 3}}}});
    const TkmkObjectTypePropertyRight known = place.GetPropertyRight("0000000100000002XYZ");
    EXPECT_EQ(known.CombinedSecurityRights, 7);
    ASSERT_EQ(known.RolePositionRights.size(), 1u);
    EXPECT_EQ(known.RolePositionRights[0].SecurityRights, 3);
    const TkmkObjectTypePropertyRight unknown = place.GetPropertyRight("0000000100000009");
    EXPECT_EQ(unknown.ObjectTypeKey, kUndefinedObjectTypeKey);
    EXPECT_EQ(unknown.ObjectTypePropertyKey, kUndefinedPropertyKey);
    EXPECT_EQ(unknown.CombinedSecurityRights, 0);
    EXPECT_TRUE(unknown.RolePositionRights.empty());
    place.SetBirthPlaceObjectKeys({K1 + "extra"});
    EXPECT_EQ(place.BirthPlaceObjectKeys(), QStringList({K1}));

    TkResourceViewInfoList list;
    list.AddItem()->ObjectKey = K1;
    EXPECT_EQ(list.GetItemsByKey(K1 + "zz"), list.GetItemsByKey(K1));
    EXPECT_NE(list.GetItemsByKey(K1), nullptr);
    EXPECT_EQ(list.GetItemsByKey("other"), nullptr);

    TkObjectKeysDictionary dictionary;
    dictionary.insert("B00000000000000000000000", 1);
    dictionary.insert("A00000000000000000000000", 2);
    QStringList keys;
    dictionary.GetKeys(keys);
    EXPECT_EQ(keys.size(), 2);
}

TEST(K_SharedRecordsTest, ACalendarViewStartsOnMondayOfTheWeek) {
    const double wednesday = double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 16)));
    TkCalendarViewInfo view(wednesday + 0.75);
    EXPECT_EQ(view.Start, wednesday - 2);
    EXPECT_DOUBLE_EQ(view.Finish, wednesday + 3);
    EXPECT_EQ(view.ViewType, 3);
    EXPECT_EQ(view.WorkDays, 63);
    EXPECT_DOUBLE_EQ(view.WorkStart, 8.0 / 24);
    EXPECT_TRUE(view.TimeGridSnapEvents);
}

TEST(K_SharedRecordsTest, DraggingIsLimitedByMaxDrag) {
    fwtest::ScriptedBoxes boxes;
    fwtest::Settings settings;
    auto application = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, fwtest::kKey,
                                                                               settings.store, QStringList{"kovalin"});
    SetApplication(application.get());
    EXPECT_TRUE(DragChecker().CanDrag(10));
    EXPECT_FALSE(DragChecker().CanDrag(11));
    SetApplication(nullptr);
}

}  // namespace
