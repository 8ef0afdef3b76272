#include "MLK_Field.h"

#include "WriteQueueTestSupport.h"

#include "../platform/PrintQString.h"

#include <gtest/gtest.h>

#include <map>

namespace kvtest {
namespace {

const TskObjectKey App = TskObjectKey::Create(0, 3);
const TskObjectTypeKey ResultType{0, 7, 300};
const TskObjectTypeKey CaptionType{0, 7, 301};    // caption from two generated properties
const TskObjectTypeKey RetiredType{0, 7, 302};    // not in use
const TskObjectTypeKey OwnCaptionType{0, 7, 303};  // with a caption property

class TFieldContextDouble : public IlkFieldContext {
public:
    TlkFieldTypeInfo ObjectTypeInfo(const TskObjectTypeKey& AKey) override
    {
        TlkFieldTypeInfo info;
        info.Known = AKey.Identifier >= 300 && AKey.Identifier <= 303;
        info.State = AKey.Identifier == 302 ? 0 : 1;
        if (AKey.Identifier == 301)
            info.GeneratedCaptionProperties = {{0, 801}, {0, 802}};
        if (AKey.Identifier == 303) {
            info.HasCaptionProperty = true;
            info.CaptionProperty = {0, 900};
        }
        return info;
    }
    TlkFieldPropertyInfo PropertyInfo(const TskObjectTypeKey&, const TskObjectTypePropertyKey& AKey) override
    {
        TlkFieldPropertyInfo info;
        info.Found = AKey.Identifier >= 700 && AKey.Identifier < 800;
        info.State = AKey.Identifier == 799 ? 0 : 1;
        info.Generated = AKey.Identifier == 750;
        return info;
    }
    int32_t CanViewObjectType(const TskObjectKey&, const TskObjectTypeKey&) override { return TypeAnswer; }
    int32_t CanViewObjectTypeProperty(const TskObjectKey&, const TskObjectTypeKey&, const TskObjectTypePropertyKey& AKey) override
    {
        return AKey.Identifier == 701 ? 1 : 1014;
    }
    int32_t TypeAnswer = 1;
};

class TOwnerDouble : public IlkFieldOwner {
public:
    TskObjectTypeKey GetFilterResultObjectTypeKeyForField(const TlkField&) const override { return ResultType; }
};

class FieldTest : public ::testing::Test {
protected:
    TlkField* AddField(TlkFieldList& AList, int32_t AProperty, const QString& AUniqueID = QString())
    {
        TlkField* field = AList.Add(std::make_unique<TlkField>(&context, App));
        field->SetObjectTypeKey(ResultType);
        if (AProperty > 0)
            field->SetObjectTypePropertyKey({0, AProperty});
        field->SetUniqueID(AUniqueID);
        return field;
    }
    TFieldContextDouble context;
};

TEST_F(FieldTest, CaptionFieldsHaveATypeAndNoProperty)
{
    TlkField field(&context, App);
    EXPECT_FALSE(field.IsCaptionField()) << "neither type nor property";
    field.SetObjectTypeKey(ResultType);
    EXPECT_TRUE(field.IsCaptionField());
    field.SetObjectTypePropertyKey({0, 701});
    EXPECT_FALSE(field.IsCaptionField());
    EXPECT_EQ(field.Width(), -1);
    EXPECT_EQ(field.IsLocked(), 1);
    EXPECT_EQ(field.IsMandatory(), 1);
    int32_t order = 5;
    EXPECT_EQ(field.GetOrder(order), 20);
    EXPECT_EQ(order, 5);
}

TEST_F(FieldTest, SettingsReadTheirDefaults)
{
    TlkField field(&context, App);
    int64_t days = 0;
    EXPECT_EQ(field.GetCalendarViewWorkDays(days), 1);
    EXPECT_EQ(days, 62);
    EXPECT_EQ(field.SetCalendarViewWorkDays(65), 1);
    QVariant stored;
    EXPECT_EQ(field.Values().Get(int32_t(TlkFieldSetting::CalendarViewWorkDays), stored), 1);
    EXPECT_EQ(stored.toLongLong(), (1 << 0) | (1 << 6));
    struct DefaultCase {
        TlkFieldSetting Setting;
        std::optional<double> Default;
    };
    const std::vector<DefaultCase> cases = {
        {TlkFieldSetting::CalendarViewShowAsTimeLine, 1},     {TlkFieldSetting::CalendarViewRotateCaption, 1},
        {TlkFieldSetting::CalendarViewWorkStartTime, 8.0 / 24}, {TlkFieldSetting::CalendarViewWorkFinishTime, 17.0 / 24},
        {TlkFieldSetting::CalendarViewTimeGridTimeStep, 30},  {TlkFieldSetting::CalendarViewTimeGridSnapEvents, 1},
        {TlkFieldSetting::CalendarViewTimeGridWorkDaysOnly, 1}, {TlkFieldSetting::CalendarViewTimeGridWorkTimeOnly, 1},
        {TlkFieldSetting::CalendarViewTimeGridEventDetailInfo, 1}, {TlkFieldSetting::CalendarViewDayWorkTimeOnly, {}},
        {TlkFieldSetting::GroupedItemsTopCount, {}},          {TlkFieldSetting::CalendarViewColor, {}},
    };
    for (const DefaultCase& c : cases) {
        QVariant value(-99);
        const int32_t result = field.GetSetting(c.Setting, value);
        EXPECT_EQ(result, c.Default ? 1 : 20) << int(c.Setting);
        EXPECT_DOUBLE_EQ(value.toDouble(), c.Default.value_or(-99)) << int(c.Setting);
    }
    field.SetSetting(TlkFieldSetting::CalendarViewTimeGridTimeStep, 15);
    QVariant step;
    EXPECT_EQ(field.GetSetting(TlkFieldSetting::CalendarViewTimeGridTimeStep, step), 1);
    EXPECT_EQ(step.toInt(), 15);
}

TEST_F(FieldTest, UniqueIDsNameTheirViewFilter)
{
    TlkField field(&context, App);
    for (const auto& [id, view] : std::vector<std::pair<QString, QString>>{{"12.3.4", "12"}, {"12", "12"}, {"", ""}, {".5", ""}}) {
        field.SetUniqueID(id);
        EXPECT_EQ(field.ViewFilterIDFromUniqueID(), view) << id.toStdString();
    }
}

TEST_F(FieldTest, CopiedFieldsMoveUnderTheirViewFilter)
{
    TlkFieldList source(&context);
    AddField(source, 701, QStringLiteral("5"));
    AddField(source, 702);
    AddField(source, 703, QStringLiteral("9"))->SetRecordState(drsDelete);
    for (const auto& [viewFilter, ids] : std::vector<std::pair<int32_t, QStringList>>{{7, {"7.5", "7"}}, {-1, {"5", ""}}}) {
        TlkFieldList target(&context);
        EXPECT_EQ(target.CopyValues(&source, viewFilter), 1);
        QStringList copied;
        for (int32_t i = 0; i < target.Count(); ++i)
            copied << target.Items(i)->UniqueID();
        EXPECT_EQ(copied, ids) << viewFilter;
        EXPECT_TRUE(MatchKeys(target.Items(0)->ObjectTypePropertyKey(), {0, 701}));
    }
    TlkFieldList target(&context);
    EXPECT_EQ(target.CopyValues(nullptr, 7), 1);
    EXPECT_EQ(target.Count(), 0);
}

TEST_F(FieldTest, RightsAndUseOfTheColumns)
{
    TlkFieldList fields(&context);
    TOwnerDouble owner;
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(&owner), 1000);
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(static_cast<const IlkFieldOwner*>(nullptr)), 1000);
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(ResultType), 1014);
    AddField(fields, 702);
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(ResultType), 1014);
    AddField(fields, 701);
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(ResultType), 1);
    EXPECT_EQ(fields.AtLeastOneFieldHasRightToView(&owner), 1);
    TlkField caption(&context, App);
    caption.SetObjectTypeKey(ResultType);
    context.TypeAnswer = 1003;
    EXPECT_EQ(caption.HasRightToView(ResultType), 1003);

    EXPECT_TRUE(caption.IsNotInUse(RetiredType));
    EXPECT_FALSE(caption.IsNotInUse(ResultType));
    EXPECT_FALSE(caption.IsNotInUse(UndefinedObjectTypeKey));
    EXPECT_FALSE(caption.IsNotInUse({0, 7, 400})) << "an unknown type";
    EXPECT_FALSE(fields.AtLeastOneFieldIsNotInUse(ResultType));
    AddField(fields, 799);
    EXPECT_TRUE(fields.AtLeastOneFieldIsNotInUse(ResultType));
    EXPECT_TRUE(fields.AtLeastOneFieldIsNotInUse(&owner));
    EXPECT_FALSE(fields.AtLeastOneFieldIsNotInUse(static_cast<const IlkFieldOwner*>(nullptr)));
}

TEST_F(FieldTest, LimitationConditionsOfTheColumns)
{
    TlkFieldList fields(&context);
    AddField(fields, 701);
    AddField(fields, 750);
    AddField(fields, 0)->SetObjectTypeKey(CaptionType);
    AddField(fields, 0)->SetObjectTypeKey(OwnCaptionType);
    AddField(fields, 702)->SetRecordState(drsDelete);
    QStringList npr;
    fields.NPRLimitationConditions(npr);
    EXPECT_EQ(npr, QStringList({"( DBO.NPR.OTPID = 701 AND DBO.NPR.OTPBB = 0 )", "( DBO.NPR.OTPID = 750 AND DBO.NPR.OTPBB = 0 )",
                                "( DBO.NPR.OTPID = -1 AND DBO.NPR.OTPBB = -1 )", "( DBO.NPR.OTPID = -1 AND DBO.NPR.OTPBB = -1 )"}));
    QStringList ogv;
    fields.OGVLimitationConditions(ResultType, ogv);
    EXPECT_EQ(ogv, QStringList({"( DBO.OGV.ODOTPBB = 0 AND DBO.OGV.ODOTPID = 750 AND DBO.OGV.TA = 0 )",
                                "( DBO.OGV.ODOTPBB = 0 AND DBO.OGV.ODOTPID = 801 AND DBO.OGV.TA = 0 )",
                                "( DBO.OGV.ODOTPBB = 0 AND DBO.OGV.ODOTPID = 802 AND DBO.OGV.TA = 0 )",
                                "( DBO.OGV.ODOTPBB = 0 AND DBO.OGV.ODOTPID = 900 AND DBO.OGV.TA = 0 )"}));
    EXPECT_TRUE(fields.ContainsGeneratedFields(ResultType));
    EXPECT_TRUE(fields.ContainsNonCaptionFields());
}

TEST_F(FieldTest, OrderSortPutsTheOrdersInSequence)
{
    TlkFieldList fields(&context);
    for (int32_t order : {3, 1, 2})
        AddField(fields, 700 + order)->SetOrder(order);
    fields.OrderSort();
    QList<int32_t> orders;
    for (int32_t i = 0; i < fields.Count(); ++i) {
        int32_t order = 0;
        fields.Items(i)->GetOrder(order);
        orders << order;
    }
    EXPECT_EQ(orders, QList<int32_t>({1, 2, 3}));
}

TEST_F(FieldTest, CalendarResourcesFollowTheirFieldsIntoTheCopy)
{
    TlkFieldList source(&context);
    TlkField* calendar = AddField(source, 701, QStringLiteral("1"));
    calendar->SetSetting(TlkFieldSetting::UseForCalendarRepresentation, 0);
    TlkField* person = AddField(source, 702, QStringLiteral("2"));
    person->SetKey(TskObjectKey::Create(7, 52));
    TlkOrderedResource* byField = calendar->Resources()->CreateAndAddObject();
    byField->SetType(ResourceTypeField);
    byField->SetOrder(2);
    byField->SetResourceFieldKey(person->Key());
    TlkOrderedResource* byFilter = calendar->Resources()->CreateAndAddObject();
    byFilter->SetType(ResourceTypeFilter);
    byFilter->SetResourceFilterKey(TskObjectKey::Create(7, 60));
    calendar->Resources()->CreateAndAddObject()->SetRecordState(drsDelete);

    TlkFieldList target(&context);
    ASSERT_EQ(target.CopyValues(&source, -1), 1);
    TlkField* copied = target.GetMatchingField(calendar);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->Resources()->Count(), 2);
    // The copied person field is not stored yet: the resource follows it once it is.
    TlkField* copiedPerson = target.GetMatchingField(person);
    ASSERT_NE(copiedPerson, nullptr);
    copiedPerson->SetKey(TskObjectKey::Create(7, 99));
    EXPECT_EQ(copied->Resources()->GetItem(ResourceTypeField, TskObjectKey::Create(7, 99)), copied->Resources()->Items(0));
    int32_t order = 0;
    EXPECT_EQ(copied->Resources()->Items(0)->GetOrder(order), 1);
    EXPECT_EQ(order, 2);
    EXPECT_NE(copied->Resources()->GetItem(ResourceTypeFilter, TskObjectKey::Create(7, 60)), nullptr);
}

TEST_F(FieldTest, WritingQueuesTheResourcesAndTheirLinks)
{
    TlkField field(&context, App);
    field.SetKey(TskObjectKey::Create(7, 1));
    field.SetRecordState(drsSync);
    for (TdbRecordState state : {drsNew, drsSync, drsDelete}) {
        TlkOrderedResource* resource = field.Resources()->CreateAndAddObject();
        resource->SetRecordState(state);
        resource->Values().Key = TskObjectKey::Create(7, 10 + int(state));
    }
    EXPECT_EQ(field.RecordState(), drsChanged);
    TWriteQueueLog queue;
    EXPECT_EQ(field.AddToObjectWriteQueue(queue), 1);
    EXPECT_EQ(queue.Entries, QStringList({"LK_MO 7;11 1", "+ link 7;1 0;732 7;11", "LK_MO 7;12 2", "LK_MO 7;14 4",
                                          "- link 7;1 0;732 7;14", "LK_FLD 7;1 2"}));
}

TEST(OrderedResourceTest, UnsetValuesAndLookup)
{
    TlkOrderedResource resource;
    int32_t order = 0;
    uint8_t type = 0;
    TskObjectKey key = TskObjectKey::Create(1, 1);
    EXPECT_EQ(resource.GetOrder(order), 1);
    EXPECT_EQ(order, -1);
    EXPECT_EQ(resource.GetType(type), 1);
    EXPECT_EQ(type, 255);
    EXPECT_EQ(resource.GetResourceFieldKey(key), 1);
    EXPECT_TRUE(key.IsUndefinedKey());
    EXPECT_EQ(resource.GetResourceFilterKey(key), 1);
    EXPECT_TRUE(key.IsUndefinedKey());

    TlkOrderedResources list;
    for (TdbRecordState state : {drsDelete, drsSync}) {
        TlkOrderedResource* item = list.CreateAndAddObject();
        item->SetType(ResourceTypeField);
        item->SetResourceFieldKey(TskObjectKey::Create(7, 5));
        item->SetRecordState(state);
    }
    EXPECT_EQ(list.GetItem(ResourceTypeField, TskObjectKey::Create(7, 5)), list.Items(1)) << "the deleted one is skipped";
    EXPECT_EQ(list.GetItem(ResourceTypeFilter, TskObjectKey::Create(7, 5)), nullptr);
    EXPECT_EQ(list.GetItem(2, TskObjectKey::Create(7, 5)), nullptr);
    TlkOrderedResources copy;
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(0)->RecordState(), drsDelete) << "deleted ones are copied too";
}

}  // namespace
}  // namespace kvtest
