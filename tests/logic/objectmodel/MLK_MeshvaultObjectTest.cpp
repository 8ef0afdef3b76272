#include "MeshvaultObjectTestSupport.h"

#include "MLK_Meshvault.h"
#include "MLK_ObjectLinkStates.h"
#include "MLK_PersonDataObject.h"

#include "MSK_ObjectProperty.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

using Flags = TlkMeshvaultObjectFlags;

TEST(MeshvaultObjectFlagsTest, FlagsAndEventsKeepTheirOrder)
{
    const std::vector<std::pair<int, int>> flags = {
        {ofSkipSecurity, 0},     {ofSkipOutdatedCheck, 1}, {ofSkipCanWriteCheck, 2}, {ofInCalculationMode, 3},
        {ofModelObject, 4},      {ofOutdateSelf, 5},       {ofExtendOutdatedInfo, 6}, {ofSystemUse, 7}};
    for (const auto& [flag, bit] : flags)
        EXPECT_EQ(flag, bit);
    const std::vector<std::pair<int, int>> events = {
        {mvoeCreate, 0},       {mvoeArchive, 1},        {mvoeActivate, 2},         {mvoeDelete, 3},
        {mvoeLanguageChange, 4}, {mvoeFileCheckOut, 5}, {mvoeFileCheckIn, 6},      {mvoeFileCheckOutUndo, 7},
        {mvoeFileCheckOutUndoForce, 8}, {mvoeHidden, 9}, {mvoeResetCounter, 10},  {mvoeMailSent, 11}};
    for (const auto& [event, ordinal] : events)
        EXPECT_EQ(event, ordinal);
}

// ---- construction

TEST_F(MeshvaultObjectTest, ANewObjectCarriesTheCreateEventTheStartFlagsAndNoKey)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    int32_t event = -1;
    EXPECT_EQ(object.GetValueChoice({0, 5202}, event), 1);
    EXPECT_EQ(event, int32_t(mvoeCreate));
    EXPECT_EQ(object.Flags().Bits(), Flags({ofSkipOutdatedCheck, ofSkipCanWriteCheck, ofExtendOutdatedInfo}).Bits());
    EXPECT_TRUE(object.IsNew());
    EXPECT_EQ(object.RecordState(), drsNew);
    EXPECT_EQ(object.IncludedObject(), nullptr);
    EXPECT_TRUE(object.OwnerLink().IsUndefined());
    EXPECT_EQ(object.ObjectLinkStates()->Count(), 0);
    EXPECT_EQ(object.OwnedObjects()->Count(), 0);
    EXPECT_EQ(object.GetMessageClassCode(), QStringLiteral("LK_MO"));
}

TEST_F(MeshvaultObjectTest, AnUnknownTypeMakesNoObject)
{
    EXPECT_ANY_THROW(TlkMeshvaultObject(&Session(), {0, 0, 4711}));
}

struct IncludeCase {
    int32_t Type;
    bool Included;
    bool Person;
};

TEST_F(MeshvaultObjectTest, TheIncludedObjectFollowsTheTypesIncludeLink)
{
    const IncludeCase cases[] = {{PlainType, false, false}, {OwnerType, true, false}, {PersonOwnerType, true, true}};
    for (const IncludeCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TlkMeshvaultObject object(&Session(), {0, 0, c.Type}, nullptr, TskObjectKey::Create(7, 900));
        ASSERT_EQ(object.IncludedObject() != nullptr, c.Included);
        if (!c.Included)
            continue;
        EXPECT_EQ(dynamic_cast<TlkPersonDataObject*>(object.IncludedObject()) != nullptr, c.Person);
        // The included object's own start flags plus the right to skip security.
        EXPECT_EQ(object.IncludedObject()->Flags().Bits(),
                  Flags({ofSkipSecurity, ofSkipOutdatedCheck, ofSkipCanWriteCheck, ofExtendOutdatedInfo}).Bits());
        // The include link holds the included object.
        const TskObjectTypePropertyKey link = object.GetPropertyKeyByNameKey(IncludeLinkNameKey);
        const std::optional<TskObjectKeys> links = values.Links(object, link);
        ASSERT_TRUE(links.has_value());
        EXPECT_EQ(links->size(), 1);
    }
}

TEST_F(MeshvaultObjectTest, SetFlagsGivesTheIncludedObjectExactlyTheSameFlags)
{
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    const Flags flags{ofInCalculationMode, ofSystemUse};
    object.SetFlags(flags);
    EXPECT_EQ(object.Flags().Bits(), flags.Bits());
    EXPECT_EQ(object.IncludedObject()->Flags().Bits(), flags.Bits());
}

TEST_F(MeshvaultObjectTest, SecurityIsOverriddenWithoutAppOrByTheSkipFlag)
{
    struct Case {
        TskObjectKey App;
        bool Skip;
        bool Expected;
    };
    const Case cases[] = {{UndefinedObjectKey, false, true},
                          {TskObjectKey::Create(7, 900), false, false},
                          {TskObjectKey::Create(7, 900), true, true}};
    for (const Case& c : cases) {
        TlkMeshvaultObject object(&Session(), {0, 0, PlainType}, nullptr, c.App);
        if (c.Skip)
            object.SetFlags(Flags{ofSkipSecurity});
        EXPECT_EQ(object.CanOverrideSecurity(), c.Expected) << c.App.ToString().toStdString();
        EXPECT_TRUE(MatchKeys(object.GetAppKey(), c.App));
    }
}

// ---- property access

TEST_F(MeshvaultObjectTest, PropertiesCountAlongTheIncludedChain)
{
    TlkMeshvaultObject plain(&Session(), {0, 0, PlainType});
    EXPECT_EQ(plain.PropertyCount(), plain.Properties()->Count());
    EXPECT_EQ(plain.PropertyCount(), 2);
    EXPECT_EQ(plain.PropertyByIndex(2), nullptr);

    TlkMeshvaultObject owner(&Session(), {0, 0, OwnerType});
    const int32_t own = owner.Properties()->Count();
    ASSERT_EQ(own, 4);
    EXPECT_EQ(owner.PropertyCount(), own + 2);
    EXPECT_EQ(owner.PropertyByIndex(own), owner.IncludedObject()->PropertyByIndex(0));
    EXPECT_EQ(owner.PropertyByIndex(own + 2), nullptr);
    EXPECT_EQ(owner.PropertyByTypeKey(IncludedChoice), owner.IncludedObject()->PropertyByTypeKey(IncludedChoice));
    EXPECT_EQ(owner.PropertyByTypeKey(UnknownProperty), nullptr);

    TlkMeshvaultObject withPerson(&Session(), {0, 0, PersonOwnerType});
    const int32_t ownOfPerson = withPerson.Properties()->Count();
    EXPECT_EQ(withPerson.PropertyByIndex(ownOfPerson), withPerson.IncludedObject()->PropertyByIndex(0));
}

// Every typed operation on a key neither the object nor its included object has answers 131.
TEST_F(MeshvaultObjectTest, AnUnknownKeyGives131ForEveryTypedValue)
{
    for (int32_t type : {PlainType, OwnerType}) {
        TlkMeshvaultObject o(&Session(), {0, 0, type});
        double f = 0;
        int32_t i = 0;
        int64_t c = 0;
        bool b = false;
        TskBitRange m{};
        const std::vector<std::pair<const char*, int32_t>> results = {
            {"GetValueNumberFloat", o.GetValueNumberFloat(UnknownProperty, f)},
            {"GetValueNumberInteger", o.GetValueNumberInteger(UnknownProperty, i)},
            {"GetValueChoice", o.GetValueChoice(UnknownProperty, i)},
            {"GetValueMultiChoice", o.GetValueMultiChoice(UnknownProperty, m)},
            {"GetValueDateTime", o.GetValueDateTime(UnknownProperty, f)},
            {"GetValueCounter", o.GetValueCounter(UnknownProperty, c)},
            {"SetValueNumberFloat", o.SetValueNumberFloat(UnknownProperty, 1)},
            {"SetValueNumberInteger", o.SetValueNumberInteger(UnknownProperty, 1)},
            {"SetValueChoice", o.SetValueChoice(UnknownProperty, 1)},
            {"SetValueMultiChoice", o.SetValueMultiChoice(UnknownProperty, m)},
            {"SetValueDateTime", o.SetValueDateTime(UnknownProperty, 1)},
            {"SetValueCounter", o.SetValueCounter(UnknownProperty, 1)},
            {"SetNoValue", o.SetNoValue(UnknownProperty)},
            {"GetNoValue", o.GetNoValue(UnknownProperty, b)},
            {"PropertyHasValue", o.PropertyHasValue(UnknownProperty, b)}};
        for (const auto& [name, result] : results)
            EXPECT_EQ(result, 131) << type << " " << name;
    }
}

// The included object answers only for keys the object itself lacks; a refusal of the object's
// own property is the answer, for the number setter as for every other.
TEST_F(MeshvaultObjectTest, TypedValuesPassToTheIncludedObjectOnlyOn131)
{
    struct Case {
        const char* Name;
        std::function<int32_t(TlkMeshvaultObject&)> Run;
        int32_t Expected;
    };
    const Case cases[] = {
        {"float on the included number", [](TlkMeshvaultObject& o) { return o.SetValueNumberFloat(IncludedNumber, 2); }, 1},
        {"choice on the included choice", [](TlkMeshvaultObject& o) { return o.SetValueChoice(IncludedChoice, 2); }, 1},
        {"float on the own choice", [](TlkMeshvaultObject& o) { return o.SetValueNumberFloat(OwnerEvent, 2); }, 130},
        {"choice on the own number", [](TlkMeshvaultObject& o) { return o.SetValueChoice(OwnerNumber, 2); }, 130},
        {"integer on the own choice", [](TlkMeshvaultObject& o) { return o.SetValueNumberInteger(OwnerEvent, 2); }, 130},
        {"date-time on the own number", [](TlkMeshvaultObject& o) { return o.SetValueDateTime(OwnerNumber, 2); }, 130},
    };
    for (const Case& c : cases) {
        TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
        EXPECT_EQ(c.Run(object), c.Expected) << c.Name;
    }
    TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
    ASSERT_EQ(object.SetValueNumberFloat(IncludedNumber, 6.25), 1);
    double value = 0;
    EXPECT_EQ(object.IncludedObject()->GetValueNumberFloat(IncludedNumber, value), 1);
    EXPECT_EQ(value, 6.25);
    value = 0;
    EXPECT_EQ(object.GetValueNumberFloat(IncludedNumber, value), 1);
    EXPECT_EQ(value, 6.25);
}

// ---- reading

struct ReadCase {
    const char* Name;
    TskObjectKeys Links;
    int32_t Expected;
    QString Message;
};

TEST_F(MeshvaultObjectTest, ReadReadsTheOneIncludedObjectAtTheSameDateTime)
{
    const ReadCase cases[] = {
        {"no link", {}, 53225, QStringLiteral("No Object included")},
        {"one link", {IncludedObjectA}, 1, QString()},
        {"two links", {IncludedObjectA, IncludedObjectB}, 53226, QStringLiteral("Too many Objects included")},
    };
    for (const TskObjectPropertyValueDateTime at : {PastDateTime, UnsetObjectPropertyValueDateTime}) {
        for (const ReadCase& c : cases) {
            SCOPED_TRACE(c.Name);
            SetIncludeLinks(OwnerObject, c.Links);
            TlkMeshvaultObject object(&Session(), {0, 0, OwnerType});
            object.SetKey(OwnerObject);
            EXPECT_EQ(object.Read(at), c.Expected) << object.Messages().toStdString();
            if (!c.Message.isEmpty()) {
                EXPECT_TRUE(object.Messages().contains(c.Message)) << object.Messages().toStdString();
            }
            if (c.Expected != 1)
                continue;
            EXPECT_TRUE(MatchKeys(object.IncludedObject()->Key(), IncludedObjectA));
            double number = 0;
            EXPECT_EQ(object.GetValueNumberFloat(IncludedNumber, number), 1);
            EXPECT_EQ(number, double(IncludedObjectA.Identifier));
            EXPECT_EQ(object.GetValueNumberFloat(OwnerNumber, number), 1);
            EXPECT_EQ(number, 1.5);
            EXPECT_EQ(CompareOPVDateTime(object.IncludedObject()->DateTimeUTC(), object.DateTimeUTC()), 0);
            EXPECT_NE(CompareOPVDateTime(object.DateTimeUTC(), UnsetObjectPropertyValueDateTime), 0);
            EXPECT_EQ(object.RecordState(), drsSync);
        }
    }
}

TEST_F(MeshvaultObjectTest, ReadOfAnObjectWithoutIncludeIsTheStoreLevelRead)
{
    TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
    object.SetKey(PlainObject);
    EXPECT_EQ(object.Read(PastDateTime), 1) << object.Messages().toStdString();
    double number = 0;
    EXPECT_EQ(object.GetValueNumberFloat(PlainNumber, number), 1);
    EXPECT_EQ(number, 4.0);
    EXPECT_EQ(CompareOPVDateTime(object.DateTimeUTC(), PastDateTime), 0);
}

// ---- outdated generated values before a read

struct OutdatedCase {
    const char* Name;
    TskObjectPropertyValueDateTime At;
    bool SkipFlag;
    int32_t Answer;
    int ExpectedCalls;
    int32_t ExpectedResult;
    int ExpectedNotifications;
};

TEST_F(MeshvaultObjectTest, OnlyReadsAtNowMakeOutdatedValuesCurrent)
{
    const OutdatedCase cases[] = {
        {"past", PastDateTime, false, 1, 0, 1, 0},
        {"past, handler would fail", PastDateTime, false, 77, 0, 1, 0},
        {"now", UnsetObjectPropertyValueDateTime, false, 1, 1, 1, 1},
        {"now, nothing outdated", UnsetObjectPropertyValueDateTime, false, 31002, 1, 1, 0},
        {"now, handler fails", UnsetObjectPropertyValueDateTime, false, 77, 1, 77, 0},
        {"now, check skipped", UnsetObjectPropertyValueDateTime, true, 77, 0, 1, 0},
    };
    for (const OutdatedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        OutdatedGVHandlerDouble handler;
        handler.Answer = c.Answer;
        RegisterOutdatedGVHandler(&handler);
        TlkMeshvaultObject object(&Session(), {0, 0, PlainType});
        object.SetFlags(c.SkipFlag ? Flags{ofSkipOutdatedCheck} : Flags{});
        object.SetKey(PlainObject);
        int notifications = 0;
        EXPECT_EQ(object.Read(c.At, nullptr, [&] { ++notifications; }), c.ExpectedResult);
        RegisterOutdatedGVHandler(nullptr);
        EXPECT_EQ(handler.Calls, c.ExpectedCalls);
        EXPECT_EQ(notifications, c.ExpectedNotifications);
        if (c.ExpectedCalls) {
            EXPECT_TRUE(MatchKeys(handler.LastObject, PlainObject));
        }
    }
}

}  // namespace
}  // namespace kvtest
