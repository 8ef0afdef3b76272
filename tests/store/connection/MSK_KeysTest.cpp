#include "MSK_Globals.h"

#include <gtest/gtest.h>

// ---------------------------------------------------------------------------------------
// MatchKeys of the two-part kinds: equal only when both fields are equal.

template <typename Key>
class TwoPartMatchKeys : public ::testing::Test {};

using TwoPartKinds = ::testing::Types<TskObjectKey, TskObjectPropertyKey, TskAppMapKey, TskObjectTypePropertyKey,
                                      TskTextKey, TskObjectTypePropertyTypeKey, TskInformationReferenceSetKey,
                                      TskAssignCommandKey, TskLockCommandKey, TskGenericTypeKey>;
TYPED_TEST_SUITE(TwoPartMatchKeys, TwoPartKinds);

TYPED_TEST(TwoPartMatchKeys, ComparesBirthbaseAndIdentifier)
{
    struct Case {
        int32_t bb1, id1, bb2, id2;
        bool match;
    };
    const Case cases[] = {
        {3, 1047, 3, 1047, true},  {3, 1047, 4, 1047, false}, {3, 1047, 3, 1048, false},
        {-1, -1, -1, -1, true},    {-1, -1, -1, 0, false},    {0, 7, 7, 0, false},
    };
    for (const Case& c : cases) {
        TypeParam a;
        a.Birthbase = c.bb1;
        a.Identifier = c.id1;
        TypeParam b;
        b.Birthbase = c.bb2;
        b.Identifier = c.id2;
        EXPECT_EQ(MatchKeys(a, b), c.match) << c.bb1 << ";" << c.id1 << " vs " << c.bb2 << ";" << c.id2;
        EXPECT_EQ(MatchKeys(b, a), c.match);
    }
}

TEST(MatchKeys, ObjectKeyComparesAllSixtyFourBitsOfIdentifier)
{
    EXPECT_FALSE(MatchKeys(TskObjectKey{1, 0x100000005LL}, TskObjectKey{1, 5}));
    EXPECT_TRUE(MatchKeys(TskObjectKey{1, 0x100000005LL}, TskObjectKey{1, 0x100000005LL}));
}

TEST(MatchKeys, FullQualifiedSetKeyComparesSbbAndSid)
{
    EXPECT_TRUE(MatchKeys(TskFullQualifiedObjectTypePropertySetKey{4, 5}, TskFullQualifiedObjectTypePropertySetKey{4, 5}));
    EXPECT_FALSE(MatchKeys(TskFullQualifiedObjectTypePropertySetKey{4, 5}, TskFullQualifiedObjectTypePropertySetKey{5, 5}));
    EXPECT_FALSE(MatchKeys(TskFullQualifiedObjectTypePropertySetKey{4, 5}, TskFullQualifiedObjectTypePropertySetKey{4, 6}));
}

TEST(MatchKeys, ObjectTypeKeyIncludesTypeByte)
{
    const TskObjectTypeKey a = TskObjectTypeKey::Create(0, 2, 9);
    EXPECT_TRUE(MatchKeys(a, TskObjectTypeKey::Create(0, 2, 9)));
    EXPECT_FALSE(MatchKeys(a, TskObjectTypeKey::Create(1, 2, 9)));
    EXPECT_FALSE(MatchKeys(a, TskObjectTypeKey::Create(0, 3, 9)));
    EXPECT_FALSE(MatchKeys(a, TskObjectTypeKey::Create(0, 2, 8)));
    // (0, -1, -1) is undefined for IsUndefinedKey but does not match the undefined constant.
    const TskObjectTypeKey zeroTyp = TskObjectTypeKey::Create(0, -1, -1);
    EXPECT_TRUE(zeroTyp.IsUndefinedKey());
    EXPECT_FALSE(MatchKeys(zeroTyp, UndefinedObjectTypeKey));
}

TEST(MatchKeys, GenericTypeKeyIgnoresTypButMatchesDoesNot)
{
    const TskGenericTypeKey a{5, 6, 0};
    const TskGenericTypeKey b{5, 6, 3};
    EXPECT_TRUE(MatchKeys(a, b));
    EXPECT_FALSE(a.Matches(b));
    EXPECT_TRUE(a.Matches(TskGenericTypeKey{5, 6, 0}));
}

TEST(MatchKeys, PropertyValueKeysCompareEveryPart)
{
    const TskObjectPropertyValueKey base{{1, 2}, {45000, 500}};
    TskObjectPropertyValueKey other = base;
    EXPECT_TRUE(MatchKeys(base, other));
    other.DateTimeUTC.Time = 501;
    EXPECT_FALSE(MatchKeys(base, other));
    other = base;
    other.DateTimeUTC.Date = 45001;
    EXPECT_FALSE(MatchKeys(base, other));
    other = base;
    other.ObjectPropertyKey.Identifier = 3;
    EXPECT_FALSE(MatchKeys(base, other));

    const TskObjectPropertyValueTextTranslationKey t1{base, 1033};
    EXPECT_TRUE(MatchKeys(t1, TskObjectPropertyValueTextTranslationKey{base, 1033}));
    EXPECT_FALSE(MatchKeys(t1, TskObjectPropertyValueTextTranslationKey{base, 1031}));
    EXPECT_FALSE(MatchKeys(t1, TskObjectPropertyValueTextTranslationKey{other, 1033}));

    const TskObjectPropertyValueObjectLinkKey l1{base, {7, 8}, 0};
    EXPECT_TRUE(MatchKeys(l1, TskObjectPropertyValueObjectLinkKey{base, {7, 8}, 0}));
    EXPECT_FALSE(MatchKeys(l1, TskObjectPropertyValueObjectLinkKey{base, {7, 9}, 0}));
    EXPECT_FALSE(MatchKeys(l1, TskObjectPropertyValueObjectLinkKey{base, {7, 8}, 1}));
    EXPECT_FALSE(MatchKeys(l1, TskObjectPropertyValueObjectLinkKey{other, {7, 8}, 0}));
}

TEST(MatchKeys, DefinitionCompositeKeysCompareEveryPart)
{
    const TskVirtualObjectTypePropertyValueKey v{{1, 2, 3}, {4, 5}};
    EXPECT_TRUE(MatchKeys(v, TskVirtualObjectTypePropertyValueKey{{1, 2, 3}, {4, 5}}));
    EXPECT_FALSE(MatchKeys(v, TskVirtualObjectTypePropertyValueKey{{0, 2, 3}, {4, 5}}));
    EXPECT_FALSE(MatchKeys(v, TskVirtualObjectTypePropertyValueKey{{1, 2, 3}, {4, 6}}));

    const TskObjectTypeExportModelKey e{{0, 2, 3}, {4, 5}};
    EXPECT_TRUE(MatchKeys(e, TskObjectTypeExportModelKey{{0, 2, 3}, {4, 5}}));
    EXPECT_FALSE(MatchKeys(e, TskObjectTypeExportModelKey{{1, 2, 3}, {4, 5}}));
    EXPECT_FALSE(MatchKeys(e, TskObjectTypeExportModelKey{{0, 2, 3}, {4, 6}}));

    const TskObjectTypePropertyTypeChoiceKey c{{1, 2}, 3};
    EXPECT_TRUE(MatchKeys(c, TskObjectTypePropertyTypeChoiceKey{{1, 2}, 3}));
    EXPECT_FALSE(MatchKeys(c, TskObjectTypePropertyTypeChoiceKey{{1, 2}, 4}));
    EXPECT_FALSE(MatchKeys(c, TskObjectTypePropertyTypeChoiceKey{{1, 5}, 3}));

    const TskObjectTypePropertyRuleGroupKey g{{1, 2}, 3};
    EXPECT_TRUE(MatchKeys(g, TskObjectTypePropertyRuleGroupKey{{1, 2}, 3}));
    EXPECT_FALSE(MatchKeys(g, TskObjectTypePropertyRuleGroupKey{{1, 2}, 4}));
    EXPECT_FALSE(MatchKeys(g, TskObjectTypePropertyRuleGroupKey{{9, 2}, 3}));

    const TskObjectTypePropertyRuleGroupRuleKey r{g, 7};
    EXPECT_TRUE(MatchKeys(r, TskObjectTypePropertyRuleGroupRuleKey{g, 7}));
    EXPECT_FALSE(MatchKeys(r, TskObjectTypePropertyRuleGroupRuleKey{g, 8}));
    EXPECT_FALSE(MatchKeys(r, TskObjectTypePropertyRuleGroupRuleKey{{{1, 2}, 4}, 7}));
}

// ---------------------------------------------------------------------------------------
// Key texts.

TEST(ObjectKey, TextForms)
{
    struct Case {
        TskObjectKey key;
        const char* text;
        const char* pair;
    };
    const Case cases[] = {
        {{-1, -1}, "FFFFFFFFFFFFFFFFFFFFFFFF", "-1;-1"},
        {{1, 255}, "0000000100000000000000FF", "1;255"},
        {{3, 1047}, "000000030000000000000417", "3;1047"},
        {{-2, 0x7FFFFFFFFFFFFFFFLL}, "FFFFFFFE7FFFFFFFFFFFFFFF", "-2;9223372036854775807"},
        {{0, 0}, "000000000000000000000000", "0;0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.ToString(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.key.GetStringPair(), QString::fromLatin1(c.pair));
        EXPECT_EQ(KeyToMeshvaultLockIdentifier(c.key), QString::fromLatin1(c.text));
        EXPECT_EQ(KeyToMeshvaultLockIdentifier(TskObjectPropertyKey{c.key.Birthbase, c.key.Identifier}),
                  QString::fromLatin1(c.text));
    }
}

TEST(ObjectTypePropertyKey, ToStringIsDecimalPair)
{
    EXPECT_EQ(TskObjectTypePropertyKey::Create(12, 7).ToString(), QStringLiteral("12;7"));
    EXPECT_EQ(UndefinedObjectTypePropertyKey.ToString(), QStringLiteral("-1;-1"));
}

// ---------------------------------------------------------------------------------------
// Undefined keys and resets.

TEST(UndefinedKeys, TwoPartKeysNeedBothPartsMinusOne)
{
    EXPECT_TRUE(UndefinedObjectKey.IsUndefinedKey());
    EXPECT_FALSE((TskObjectKey{-1, 0}).IsUndefinedKey());
    EXPECT_FALSE((TskObjectKey{0, -1}).IsUndefinedKey());
    EXPECT_FALSE(TskObjectKey{}.IsUndefinedKey());  // a declared key is not undefined
    EXPECT_FALSE(NoActingAssociateObjectKey.IsUndefinedKey());
    EXPECT_TRUE((TskInstalledAppKey{-1, -1}).IsUndefinedKey());
    EXPECT_TRUE((TskFullQualifiedObjectTypePropertySetKey{-1, -1}).IsUndefinedKey());
    EXPECT_FALSE((TskFullQualifiedObjectTypePropertySetKey{-1, 0}).IsUndefinedKey());
    EXPECT_TRUE(UndefinedGeneratedValueKey.IsUndefinedKey());
    EXPECT_TRUE((TskGenericTypeKey{-1, -1, 7}).IsUndefinedBirthbaseAndIdentifier());
}

TEST(UndefinedKeys, CompositeKeys)
{
    EXPECT_TRUE((TskObjectTypeExportModelKey{{0, -1, -1}, {1, 1}}).IsUndefinedKey());
    EXPECT_TRUE((TskObjectTypeExportModelKey{{0, 1, 1}, {-1, -1}}).IsUndefinedKey());
    EXPECT_FALSE((TskObjectTypeExportModelKey{{0, 1, 1}, {1, 1}}).IsUndefinedKey());
    EXPECT_TRUE((TskObjectTypePropertyTypeChoiceKey{{1, 1}, -1}).IsUndefinedKey());
    EXPECT_TRUE((TskObjectTypePropertyTypeChoiceKey{{-1, -1}, 4}).IsUndefinedKey());
    EXPECT_FALSE((TskObjectTypePropertyTypeChoiceKey{{-1, 1}, 4}).IsUndefinedKey());
    EXPECT_TRUE((TskObjectTypePropertyRuleGroupRuleKey{{{1, 1}, -1}, 3}).IsUndefinedKey());
    EXPECT_TRUE((TskObjectTypePropertyRuleGroupRuleKey{{{1, 1}, 2}, -1}).IsUndefinedKey());
    EXPECT_FALSE((TskObjectTypePropertyRuleGroupRuleKey{{{1, 1}, 2}, 3}).IsUndefinedKey());
}

TEST(UndefinedKeys, ObjectTypeObjectTypePropertyKeyResetAndTypeByte)
{
    TskObjectTypeObjectTypePropertyKey key{{1, 2, 3}, {4, 5}};
    EXPECT_FALSE(key.IsUndefined());
    key.SetUndefined();
    EXPECT_TRUE(key.IsUndefined());
    EXPECT_EQ(key.ObjectTypeKey.Typ, -1);
    key.ObjectTypeKey.Typ = 0;  // IsUndefined goes through MatchKeys: the type byte counts
    EXPECT_FALSE(key.IsUndefined());
    EXPECT_TRUE(key.Matches(TskObjectTypeObjectTypePropertyKey{{0, -1, -1}, {-1, -1}}));
    EXPECT_FALSE(key.Matches(TskObjectTypeObjectTypePropertyKey{{0, -1, -1}, {-1, 0}}));
}

TEST(UndefinedKeys, GvototpKeyResetUsesTypeZero)
{
    TskGVOTOTPKey key{{{1, 2, 3}, {4, 5}}, 7};
    key.SetUndefined();
    EXPECT_EQ(key.OTOTPKey.ObjectTypeKey.Typ, 0);
    EXPECT_EQ(key.OTOTPKey.ObjectTypeKey.Birthbase, -1);
    EXPECT_EQ(key.OTOTPKey.ObjectTypeKey.Identifier, -1);
    EXPECT_TRUE(key.OTOTPKey.ObjectTypePropertyKey.IsUndefinedKey());
    EXPECT_EQ(key.TargetAction, 255);
    EXPECT_FALSE(key.OTOTPKey.IsUndefined());
    TskGVOTOTPKey other = key;
    EXPECT_TRUE(key.Matches(other));
    other.TargetAction = 1;
    EXPECT_FALSE(key.Matches(other));
}

TEST(UndefinedKeys, GuidAndObjectPairs)
{
    TskObjectTypeObjectTypePropertyGuid guids{QUuid::createUuid(), QUuid::createUuid()};
    EXPECT_FALSE(guids.IsUndefined());
    EXPECT_TRUE(guids.Matches(guids));
    EXPECT_FALSE(guids.Matches(TskObjectTypeObjectTypePropertyGuid{guids.ObjectTypeGuid, QUuid()}));
    guids.SetUndefined();
    EXPECT_TRUE(guids.IsUndefined());

    TskObjectObjectTypePropertyKey ootp{{1, 2}, {3, 4}};
    EXPECT_TRUE(ootp.Matches(TskObjectObjectTypePropertyKey{{1, 2}, {3, 4}}));
    EXPECT_FALSE(ootp.Matches(TskObjectObjectTypePropertyKey{{1, 2}, {3, 5}}));
    ootp.SetUndefined();
    EXPECT_TRUE(ootp.ObjectKey.IsUndefinedKey());
    EXPECT_TRUE(ootp.ObjectTypePropertyKey.IsUndefinedKey());

    TskObjectTypeObjectKey oto{{1, 2, 3}, {4, 5}};
    EXPECT_FALSE(oto.IsUndefined());
    EXPECT_TRUE(oto.Matches(TskObjectTypeObjectKey{{1, 2, 3}, {4, 5}}));
    EXPECT_FALSE(oto.Matches(TskObjectTypeObjectKey{{0, 2, 3}, {4, 5}}));
    oto.SetUndefined();
    EXPECT_TRUE(oto.IsUndefined());
    oto.ObjectTypeKey.Typ = 0;
    EXPECT_FALSE(oto.IsUndefined());
}

TEST(UndefinedKeys, InformationReferencePathKey)
{
    TskInformationReferencePathObjectTypePropertyKey key;
    key.Initialize();
    EXPECT_TRUE(MatchKeys(key.ObjectTypeKey, UndefinedObjectTypeKey));
    EXPECT_TRUE(MatchKeys(key.IncludedObjectTypeKey, UndefinedObjectTypeKey));
    EXPECT_TRUE(MatchKeys(key.StartingPointObjectTypeKey, UndefinedObjectTypeKey));
    EXPECT_TRUE(key.ObjectTypePropertyKey.IsUndefinedKey());
    EXPECT_EQ(key.StartingPoint, 255);

    TskInformationReferencePathObjectTypePropertyKey other = key;
    EXPECT_TRUE(key.Matches(other));
    other.StartingPoint = 1;
    EXPECT_FALSE(key.Matches(other));
    other = key;
    other.StartingPointObjectTypeKey.Typ = 0;
    EXPECT_FALSE(key.Matches(other));
    other = key;
    other.IncludedObjectTypeKey.Identifier = 4;
    EXPECT_FALSE(key.Matches(other));
}

TEST(IdentifierTagKey, MatchesByTextKeyOrGuid)
{
    const QUuid g1 = QUuid::createUuid();
    const QUuid g2 = QUuid::createUuid();
    struct Case {
        TskTextKey ownKey;
        QUuid ownGuid;
        TskTextKey otherKey;
        QUuid otherGuid;
        bool matches;
    };
    const Case cases[] = {
        {{-1, -1}, g1, {5, 5}, g1, true},   // own text key undefined: GUIDs decide
        {{-1, -1}, g1, {-1, -1}, g2, false},  // even when both text keys are undefined
        {{1, 2}, g1, {3, 4}, g1, true},     // different text keys, equal GUIDs
        {{1, 2}, g1, {1, 2}, g2, true},     // equal text keys
        {{1, 2}, g1, {1, 3}, g2, false},
    };
    for (const Case& c : cases) {
        const TskIdentifierTagKey own{c.ownKey, c.ownGuid};
        EXPECT_EQ(own.Matches(TskIdentifierTagKey{c.otherKey, c.otherGuid}), c.matches)
            << c.ownKey.Birthbase << " " << c.otherKey.Birthbase;
    }
    EXPECT_TRUE((TskIdentifierTagKey{{1, 2}, g1}).KeyMatches(TskIdentifierTagKey{{1, 2}, g2}));
}

TEST(IdentifierTagKey, EmptyAndUndefined)
{
    TskIdentifierTagKey key{{1, 2}, QUuid::createUuid()};
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_FALSE(key.IsUndefined());
    key.Guid = QUuid();
    EXPECT_FALSE(key.IsEmpty());
    EXPECT_TRUE(key.IsUndefined());
    key.SetUndefined();
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_TRUE(key.IsUndefined());
    EXPECT_TRUE(MatchKeys(key.TextKey, UndefinedTextKey));
}

TEST(OtherRecords, ResetsAndQueries)
{
    TskOTPChangeTrigger trigger;
    trigger.ObjectKeys = {{1, 5}, {2, 6}};
    EXPECT_TRUE(trigger.ContainsObjectKey({2, 6}));
    EXPECT_FALSE(trigger.ContainsObjectKey({6, 2}));
    trigger.SetUndefined();
    EXPECT_TRUE(trigger.ObjectKeys.isEmpty());
    EXPECT_TRUE(trigger.ObjectTypePropertyKey.IsUndefinedKey());
    EXPECT_TRUE(MatchKeys(trigger.ObjectTypeKey, UndefinedObjectTypeKey));
    EXPECT_EQ(CompareOPVDateTime(trigger.DateTimeUTC, UndefinedObjectPropertyValueDateTime), 0);
    EXPECT_TRUE(trigger.DonotCheckInSameOT);
    EXPECT_EQ(trigger.RecursionIndex, 0);
    EXPECT_FALSE(trigger.EffectsONThisChange);
    EXPECT_FALSE(trigger.Notified);

    TskGVFormulaInputOutputIR io{4, 5, true};
    io.SetUndefined();
    EXPECT_EQ(io.InputIRId, -1);
    EXPECT_EQ(io.OutputIRId, -1);
    EXPECT_FALSE(io.InputIsAll);

    TskCacheObjectInfo info{{1, 2}, {0, 3, 4}, QUuid::createUuid(), {5, 6}, 1};
    info.SetUndefined();
    EXPECT_TRUE(info.ObjectKey.IsUndefinedKey());
    EXPECT_TRUE(MatchKeys(info.ObjectTypeKey, UndefinedObjectTypeKey));
    EXPECT_TRUE(info.Guid.isNull());
    EXPECT_EQ(CompareOPVDateTime(info.DateTime, UndefinedObjectPropertyValueDateTime), 0);
    EXPECT_EQ(info.ProcessingStatus, 255);

    TskTrustedDeviceInfo device{QStringLiteral("D1"), QStringLiteral("Laptop"), {1, 2}, {3, 4}};
    device.SetUndefined();
    EXPECT_TRUE(device.DeviceID.isEmpty());
    EXPECT_TRUE(device.Name.isEmpty());
    EXPECT_TRUE(device.PersonKey.IsUndefinedKey());
    EXPECT_TRUE(device.HomeOrganizationKey.IsUndefinedKey());

    TskUserSessionInfo session;
    session.SetInfo(QStringLiteral("anna"), QStringLiteral("PC1"));
    TskUserSessionInfo other;
    other.SetInfo(QStringLiteral("Anna"), QStringLiteral("PC1"));
    EXPECT_FALSE(session.Same(other));  // case-sensitive
    other.UserName = QStringLiteral("anna");
    EXPECT_TRUE(session.Same(other));
    session.SetUndefined();
    EXPECT_TRUE(session.UserName.isEmpty());
    EXPECT_TRUE(session.DeviceName.isEmpty());

    EXPECT_TRUE(TskBitRange{}.IsEmpty());
    EXPECT_FALSE(TskBitRange{1LL << 40}.IsEmpty());
}

TEST(EnumSet, MembershipAndSubsets)
{
    TskDebugModes modes{dmMeshvaultKern, dmExecutable};
    EXPECT_EQ(modes.Bits(), 0b110);
    EXPECT_TRUE(modes.Contains(dmExecutable));
    EXPECT_FALSE(modes.Contains(dmSQLText));
    modes.Exclude(dmExecutable);
    modes.Include(dmSQLText);
    EXPECT_EQ(modes, (TskDebugModes{dmMeshvaultKern, dmSQLText}));
    EXPECT_TRUE((TskDebugModes{dmSQLText}).IsSubsetOf(modes));
    EXPECT_FALSE((TskDebugModes{dmNone}).IsSubsetOf(modes));
    EXPECT_TRUE(TskDebugModes{}.IsEmpty());
}
