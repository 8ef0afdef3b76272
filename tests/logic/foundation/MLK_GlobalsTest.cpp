#include "MLK_Globals.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// ---------------------------------------------------------------------------------------
// Key records -> text keys and back.

TEST(TextKeys, ObjectKeys)
{
    struct Case {
        TskObjectKey key;
        const char* text;
    };
    const Case cases[] = {
        {{-1, -1}, "FFFFFFFFFFFFFFFFFFFFFFFF"},
        {{1, 255}, "0000000100000000000000FF"},
        {{0, 0}, "000000000000000000000000"},
        {{-2, -2}, "FFFFFFFEFFFFFFFFFFFFFFFE"},
        {{std::numeric_limits<int32_t>::min(), std::numeric_limits<int64_t>::min()}, "800000008000000000000000"},
        {{0x7FFFFFFF, 0x123456789ABCDEFLL}, "7FFFFFFF0123456789ABCDEF"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(OKeyToMeshvaultOKey(c.key), text);
        const TskObjectKey back = MeshvaultOKeyToOKey(text);
        EXPECT_TRUE(MatchKeys(back, c.key)) << c.text;
        EXPECT_TRUE(MatchKeys(MeshvaultOKeyToOKey(text.toLower()), c.key)) << c.text;
    }
}

TEST(TextKeys, ObjectTypeKeys)
{
    struct Case {
        TskObjectTypeKey key;
        const char* text;
    };
    const Case cases[] = {
        {{1, 5, 300}, "01000000050000012C"},
        {{-1, -1, -1}, "FFFFFFFFFFFFFFFFFF"},
        {{0, -1, -1}, "00FFFFFFFFFFFFFFFF"},
        {{0, 3, -7}, "0000000003FFFFFFF9"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(OTKeyToMeshvaultOTKey(c.key), text);
        EXPECT_TRUE(MatchKeys(MeshvaultOTKeyToOTKey(text), c.key)) << c.text;  // type byte included
    }
    const TskObjectTypeKey undefined = MeshvaultOTKeyToOTKey(QStringLiteral("FFFFFFFFFFFFFFFFFF"));
    EXPECT_EQ(undefined.Typ, -1);
    EXPECT_EQ(undefined.Birthbase, -1);
    EXPECT_EQ(undefined.Identifier, -1);
}

TEST(TextKeys, TwoPartKeys)
{
    struct Case {
        int32_t birthbase, identifier;
        const char* text;
    };
    const Case cases[] = {
        {-1, -1, "FFFFFFFFFFFFFFFF"},
        {12, 7, "0000000C00000007"},
        {std::numeric_limits<int32_t>::min(), 1, "8000000000000001"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const TskObjectTypePropertyKey otp{c.birthbase, c.identifier};
        EXPECT_EQ(OTPKeyToMeshvaultOTPKey(otp), text);
        EXPECT_TRUE(MatchKeys(MeshvaultOTPKeyToOTPKey(text), otp));

        EXPECT_EQ(IRSetKeyToText({c.birthbase, c.identifier}), text);
        EXPECT_TRUE(MatchKeys(TextToIRSetKey(text), TskInformationReferenceSetKey{c.birthbase, c.identifier}));
        EXPECT_EQ(ACKeyToText({c.birthbase, c.identifier}), text);
        EXPECT_TRUE(MatchKeys(TextToACKey(text), TskAssignCommandKey{c.birthbase, c.identifier}));
        EXPECT_EQ(LCKeyToText({c.birthbase, c.identifier}), text);
        EXPECT_TRUE(MatchKeys(TextToLCKey(text), TskLockCommandKey{c.birthbase, c.identifier}));

        const TskGenericTypeKey generic{c.birthbase, c.identifier, 3};
        EXPECT_EQ(GenericTypeKeyToMeshvaultGenericTypeKey(generic), text);
        EXPECT_EQ(ConditionKeyToText(generic), text);
        EXPECT_EQ(IRFilterKeyToText(generic), text);
    }
}

TEST(TextKeys, GenericTypeKeysAndTyp)
{
    const QString text = QStringLiteral("0000000500000009");
    const TskGenericTypeKey condition = TextToConditionKey(text);
    const TskGenericTypeKey filter = TextToIRFilterKey(text);
    EXPECT_EQ(condition.Typ, 3);
    EXPECT_EQ(filter.Typ, 0);
    EXPECT_TRUE(MatchKeys(condition, TskGenericTypeKey{5, 9, 0}));
    EXPECT_TRUE(MatchKeys(filter, TskGenericTypeKey{5, 9, 0}));

    TskGenericTypeKey destination{1, 1, 42};
    MeshvaultGenericTypeKeyToGenericTypeKey(text, destination);
    EXPECT_EQ(destination.Birthbase, 5);
    EXPECT_EQ(destination.Identifier, 9);
    EXPECT_EQ(destination.Typ, 42);  // left as it was
}

TEST(TextKeys, ChoiceKeys)
{
    const TskObjectTypePropertyTypeChoiceKey key{{2, -1}, 300};
    const QString text = OTPTCKeyToMeshvaultOTPTCKey(key);
    EXPECT_EQ(text, QStringLiteral("00000002FFFFFFFF0000012C"));
    EXPECT_TRUE(MatchKeys(MeshvaultOTPTCKeyToOTPTCKey(text), key));
    EXPECT_TRUE(MatchKeys(MeshvaultOTPTCKeyToOTPTCKey(text + QStringLiteral("junk")), key));
}

TEST(TextKeys, OverlongTextsAreCutByPosition)
{
    EXPECT_TRUE(MatchKeys(MeshvaultOKeyToOKey(QStringLiteral("0000000100000000000000FFZZZZ")), TskObjectKey{1, 255}));
    EXPECT_TRUE(MatchKeys(MeshvaultOTKeyToOTKey(QStringLiteral("01000000050000012C-not-read")),
                          TskObjectTypeKey{1, 5, 300}));
    EXPECT_TRUE(MatchKeys(MeshvaultOTPKeyToOTPKey(QStringLiteral("0000000C00000007FFFF")), TskObjectTypePropertyKey{12, 7}));
    EXPECT_TRUE(MatchKeys(TextToACKey(QString(200, u'F')), TskAssignCommandKey{-1, -1}));
}

TEST(TextKeys, ShortTextsReadWhatIsThere)
{
    // 23 characters: characters 9 to 23 are the Identifier.
    const TskObjectKey key = MeshvaultOKeyToOKey(QStringLiteral("00000001000000000000001"));
    EXPECT_EQ(key.Birthbase, 1);
    EXPECT_EQ(key.Identifier, 1);
    EXPECT_TRUE(MatchKeys(MeshvaultOTPKeyToOTPKey(QStringLiteral("0000000C7")), TskObjectTypePropertyKey{12, 7}));
}

TEST(TextKeys, MalformedTextsRaiseTheConversionError)
{
    const char* objectKeys[] = {
        "00000001",                  // Identifier part empty
        "",                          // both parts empty
        "0000000G00000000000000FF",  // not hexadecimal
        "00000001-0000000000000FF",  // a sign inside a part
        " 0000001000000000000000FF", // a blank inside a part
        "0x00000100000000000000FF",  // a second prefix
    };
    for (const char* text : objectKeys) {
        EXPECT_THROW(MeshvaultOKeyToOKey(QString::fromLatin1(text)), kvp::FormatError) << text;
    }
    EXPECT_THROW(MeshvaultOTKeyToOTKey(QStringLiteral("01")), kvp::FormatError);
    EXPECT_THROW(MeshvaultOTKeyToOTKey(QStringLiteral("ZZ000000050000012C")), kvp::FormatError);
    EXPECT_THROW(MeshvaultOTPKeyToOTPKey(QStringLiteral("0000000C")), kvp::FormatError);
    EXPECT_THROW(TextToIRSetKey(QStringLiteral("hello")), kvp::FormatError);
    EXPECT_THROW(MeshvaultOTPTCKeyToOTPTCKey(QStringLiteral("00000002FFFFFFFF")), kvp::FormatError);

    // A generic type key keeps what was read before the failing part.
    TskGenericTypeKey partly{7, 7, 9};
    EXPECT_THROW(MeshvaultGenericTypeKeyToGenericTypeKey(QStringLiteral("00000005XXXXXXXX"), partly), kvp::FormatError);
    EXPECT_EQ(partly.Birthbase, 5);
    EXPECT_EQ(partly.Identifier, 7);

    try {
        MeshvaultOKeyToOKey(QStringLiteral("00000001"));
        FAIL() << "no conversion error";
    } catch (const kvp::FormatError& e) {
        EXPECT_EQ(e.className(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.message(), QStringLiteral("'0x' is not a valid integer value"));
    }
}

TEST(TextKeys, CutCopies)
{
    const QString longText(40, u'A');
    EXPECT_EQ(CutToMeshvaultObjectKey(longText).size(), 24);
    EXPECT_EQ(CutToMeshvaultObjectTypeKey(longText).size(), 18);
    EXPECT_EQ(CutToMeshvaultObjectTypePropertyKey(longText).size(), 16);
    EXPECT_EQ(CutToMeshvaultObjectKey(QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(CutToMeshvaultObjectTypeKey(QStringLiteral("0100000005000001FFEE")), QStringLiteral("0100000005000001FF"));
}

// ---------------------------------------------------------------------------------------
// Key lists as text.

TEST(KeyListTexts, ToText)
{
    EXPECT_EQ(ACKeysToText({}), QString());
    EXPECT_EQ(ACKeysToText({{1, 2}}), QStringLiteral("0000000100000002"));
    EXPECT_EQ(ACKeysToText({{1, 2}, {-1, -1}}), QStringLiteral("0000000100000002;FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(ConditionKeysToText({{1, 2, 3}, {4, 5, 3}}), QStringLiteral("0000000100000002;0000000400000005"));
    EXPECT_EQ(MeshvaultObjectKeysToText({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("A;B"));
    // An empty text key adds nothing; no separator while the result is still empty.
    EXPECT_EQ(MeshvaultObjectKeysToText({QString(), QStringLiteral("A")}), QStringLiteral("A"));
    EXPECT_EQ(MeshvaultObjectKeysToText({QStringLiteral("A"), QString(), QStringLiteral("B")}),
              QStringLiteral("A;;B"));
}

TEST(KeyListTexts, FromText)
{
    EXPECT_TRUE(TextToACKeys(QString()).isEmpty());
    const TskAssignCommandKeys two = TextToACKeys(QStringLiteral("0000000100000002;FFFFFFFFFFFFFFFF"));
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(MatchKeys(two[0], TskAssignCommandKey{1, 2}));
    EXPECT_TRUE(MatchKeys(two[1], TskAssignCommandKey{-1, -1}));
    EXPECT_THROW(TextToACKeys(QStringLiteral("0000000100000002;;0000000100000003")), kvp::FormatError);
    EXPECT_THROW(TextToLCKeys(QStringLiteral("0000000100000002; 000000100000003")), kvp::FormatError);

    const TskGenericTypeKeys conditions = TextToConditionKeys(QStringLiteral("\"0000000400000005\";0000000100000002"));
    ASSERT_EQ(conditions.size(), 2);
    EXPECT_TRUE(conditions[0].Matches(TskGenericTypeKey{4, 5, 3}));
    EXPECT_TRUE(conditions[1].Matches(TskGenericTypeKey{1, 2, 3}));

    const TskLockCommandKeys locks = TextToLCKeys(QStringLiteral("0000000A0000000b"));
    ASSERT_EQ(locks.size(), 1);
    EXPECT_TRUE(MatchKeys(locks[0], TskLockCommandKey{10, 11}));

    const TlkMeshvaultObjectKeys objects =
        TextToMeshvaultObjectKeys(QStringLiteral("000000010000000000000001XYZ;;short"));
    EXPECT_EQ(objects, (QStringList{QStringLiteral("000000010000000000000001"), QString(), QStringLiteral("short")}));
}

TEST(KeyListTexts, DecimalPairsIntoAList)
{
    DelimitedTextList list;
    ObjectKeysToText(TskObjectKeys{{3, 1047}}, list);
    ObjectTypeKeysToText(TskObjectTypeKeys{{1, 4, 5}}, list);  // Typ left out
    ObjectTypePropertyKeysToText(TskObjectTypePropertyKeys{{6, 7}}, list);
    OTPKeysToText(TskObjectTypePropertyKeys{{8, 9}}, list);
    ConditionKeysToDelimitedText(TskGenericTypeKeys{{-1, -1, 3}}, list);
    EXPECT_EQ(list.Delimiter, QChar(u';'));
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("3;1047;4;5;6;7;8;9;-1;-1"));
}

// ---------------------------------------------------------------------------------------
// Arrays, role keys, rights.

TEST(Arrays, ExistsAndAdd)
{
    TskObjectTypeKeys types{{0, 1, 2}};
    EXPECT_TRUE(ExistsInArray(TskObjectTypeKey{0, 1, 2}, types));
    EXPECT_FALSE(ExistsInArray(TskObjectTypeKey{1, 1, 2}, types));  // differs only in Typ
    AddToArray(TskObjectTypeKey{1, 1, 2}, types);
    AddToArray(TskObjectTypeKey{0, 1, 2}, types);
    EXPECT_EQ(types.size(), 2);

    TskGenericTypeKeys generics{{1, 2, 0}};
    EXPECT_FALSE(ExistsInArray(TskGenericTypeKey{1, 2, 3}, generics));
    EXPECT_TRUE(ExistsInArray(TskGenericTypeKey{1, 2, 0}, generics));

    TskObjectKeys objects;
    AddToArray(TskObjectKey{1, 1}, objects);
    AddToArray(TskObjectKey{1, 1}, objects);
    AddToArray(TskObjectKey{1, 2}, objects);
    EXPECT_EQ(objects.size(), 2);

    TlkMeshvaultObjectKeys texts{QStringLiteral("00000001000000000000000A")};
    EXPECT_FALSE(ExistsInArray(QStringLiteral("00000001000000000000000a"), texts));  // case-sensitive
    AddToArray(QStringLiteral("00000001000000000000000A"), texts);
    EXPECT_EQ(texts.size(), 1);

    TlkRoleDomainPositionKeys roles{{{{1, 1}, {2, 2}, {3, 3}}, {4, 4}}};
    EXPECT_TRUE(ExistsInArray(TlkRoleDomainPositionKey{{{1, 1}, {2, 2}, {9, 9}}, {4, 4}}, roles));  // AppKey ignored
    EXPECT_FALSE(ExistsInArray(TlkRoleDomainPositionKey{{{1, 1}, {2, 2}, {3, 3}}, {4, 5}}, roles));
    EXPECT_FALSE(ExistsInArray(TlkRoleDomainPositionKey{{{1, 1}, {2, 3}, {3, 3}}, {4, 4}}, roles));
}

TEST(RoleKeys, UndefinedWhenAnyPartIsUndefined)
{
    TlkRoleDomainKey roleDomain{{1, 1}, {2, 2}, {3, 3}};
    EXPECT_FALSE(roleDomain.IsUndefinedKey());
    roleDomain.AppKey = UndefinedObjectKey;
    EXPECT_TRUE(roleDomain.IsUndefinedKey());

    TlkDomainRoleKey domainRole{{1, 1}, {-1, -1}};
    EXPECT_TRUE(domainRole.IsUndefinedKey());
    domainRole.RoleKey = {2, 2};
    EXPECT_FALSE(domainRole.IsUndefinedKey());
    domainRole.SetAsUndefinedKey();
    EXPECT_TRUE(domainRole.DomainKey.IsUndefinedKey() && domainRole.RoleKey.IsUndefinedKey());

    TlkRolePositionKey rolePosition{{1, 1}, {2, 2}};
    EXPECT_FALSE(rolePosition.IsUndefinedKey());
    rolePosition.SetAsUndefinedKey();
    EXPECT_TRUE(rolePosition.RoleKey.IsUndefinedKey() && rolePosition.PositionKey.IsUndefinedKey());

    TlkRoleDomainPositionKey all{{{1, 1}, {2, 2}, {3, 3}}, {4, 4}};
    all.SetAsUndefinedKey();
    for (const TskObjectKey& k : {all.DomainRoleKey.RoleKey, all.DomainRoleKey.DomainKey, all.DomainRoleKey.AppKey,
                                  all.PositionKey})
        EXPECT_TRUE(k.IsUndefinedKey());
}

TEST(Rights, ContainsRights)
{
    EXPECT_FALSE(ContainsRights({prrView, prrEdit}, {prrView}));
    EXPECT_TRUE(ContainsRights({}, {prrView}));
    EXPECT_TRUE(ContainsRights({}, {}));
    EXPECT_TRUE(ContainsRights({prrView, prrViewHistory}, {prrView, prrEdit, prrViewHistory}));
    EXPECT_EQ((TlkPropertyRightRights{prrViewHistory}).Bits(), 0x80);
}

// ---------------------------------------------------------------------------------------
// SQL text fragments.

TEST(SqlTexts, UniqueNames)
{
    const TskObjectTypePropertyKey key{7, 9};
    const QString abc = QStringLiteral("ABC");
    EXPECT_EQ(OKeyToStr({3, 1047}), QStringLiteral("[3_1047]"));
    EXPECT_EQ(OKeyToStr({-1, -1}), QStringLiteral("[-1_-1]"));
    EXPECT_EQ(UniqueOTPStr(abc, key), QStringLiteral("[7_9_ABC]"));
    EXPECT_EQ(UniqueOTPClassifiedStr(abc, key), QStringLiteral("[7_9_C_ABC]"));
    EXPECT_EQ(UniqueOTPOutdatedStr(abc, key), QStringLiteral("[7_9_O_ABC]"));
    EXPECT_EQ(UniqueOTPLockedStr(abc, key), QStringLiteral("[7_9_IL_ABC]"));
    EXPECT_EQ(UniqueOTPLanguageStr(abc, key), QStringLiteral("[7_9_L_ABC]"));
}

TEST(SqlTexts, RemoveSymbols)
{
    EXPECT_EQ(RemoveSymbols(QStringLiteral("a/b;c")), QStringLiteral("abc"));
    EXPECT_EQ(RemoveSymbols(QStringLiteral("\\/:;*?\"<>|%,#$!+{}&[]'")), QString());
    EXPECT_EQ(RemoveSymbols(QStringLiteral("say \"hi\" (now) @x.y-z_")), QStringLiteral("say hi (now) @x.y-z_"));
}

TEST(SqlTexts, ViewFilterUniqueID)
{
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"12.3", "12"}, {" 12 .3", "12"}, {"007.1", "7"}, {"a.b", ""}, {"abc", "abc"},
        {"", ""},       {".5", ""},       {"-4.2.1", "-4"}, {"99999999999.1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewFilterUniqueID(QString::fromLatin1(c.text)), QString::fromLatin1(c.result)) << c.text;
}

// ---------------------------------------------------------------------------------------
// Merge-join switch.

TEST(MergeJoin, OnFromStartAndGovernsJoinKeywords)
{
    ASSERT_TRUE(IsMergeJoinOn());
    EXPECT_EQ(LeftOuterJoin(), QStringLiteral(" LEFT OUTER MERGE JOIN "));
    EXPECT_EQ(RightOuterJoin(), QStringLiteral(" RIGHT OUTER MERGE JOIN "));
    EXPECT_EQ(InnerJoin(), QStringLiteral(" INNER MERGE JOIN "));
    {
        MergeJoinOffScope off;
        EXPECT_FALSE(IsMergeJoinOn());
        EXPECT_EQ(LeftOuterJoin(), QStringLiteral(" LEFT OUTER JOIN "));
        EXPECT_EQ(RightOuterJoin(), QStringLiteral(" RIGHT OUTER JOIN "));
        EXPECT_EQ(InnerJoin(), QStringLiteral(" INNER JOIN "));
    }
    EXPECT_TRUE(IsMergeJoinOn());
}

TEST(MergeJoin, ScopeRestoresTheValueItFoundAlsoOnThrow)
{
    EXPECT_TRUE(SetMergeJoinOn(false));  // returns the previous value
    {
        MergeJoinOffScope off;
        EXPECT_FALSE(IsMergeJoinOn());
    }
    EXPECT_FALSE(IsMergeJoinOn());  // it was off before the scope
    EXPECT_FALSE(SetMergeJoinOn(true));
    try {
        MergeJoinOffScope off;
        throw std::runtime_error("generation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(IsMergeJoinOn());
}

// While one thread generates with the switch off, another thread's joins keep the merge hint,
// and a thread started meanwhile begins with the switch on.
TEST(MergeJoin, EachThreadHasItsOwnSwitch)
{
    // The three join keywords, left, right and inner, one after the other.
    const std::string merged = " LEFT OUTER MERGE JOIN | RIGHT OUTER MERGE JOIN | INNER MERGE JOIN ";
    const std::string plain = " LEFT OUTER JOIN | RIGHT OUTER JOIN | INNER JOIN ";
    const auto joins = [] { return QStringList{LeftOuterJoin(), RightOuterJoin(), InnerJoin()}.join(u'|').toStdString(); };
    const auto bound = std::chrono::seconds(30);  // only against a hang

    std::promise<void> turnedOff;
    std::promise<void> othersRead;
    std::shared_future<void> othersDone = othersRead.get_future().share();
    std::string seenWhileOff;
    std::thread generator([&] {
        MergeJoinOffScope off;
        turnedOff.set_value();
        othersDone.wait_for(bound);
        seenWhileOff = joins();
    });
    EXPECT_EQ(turnedOff.get_future().wait_for(bound), std::future_status::ready);

    EXPECT_TRUE(IsMergeJoinOn());
    EXPECT_EQ(joins(), merged) << "the main thread";
    std::string seenByAnother;
    std::thread([&] { seenByAnother = joins(); }).join();
    EXPECT_EQ(seenByAnother, merged) << "a thread started while the generator has it off";
    othersRead.set_value();
    generator.join();
    EXPECT_EQ(seenWhileOff, plain) << "the generator's own joins";

    // The other way round: the main thread off, a worker still merges.
    MergeJoinOffScope off;
    std::thread([&] { seenByAnother = joins(); }).join();
    EXPECT_EQ(seenByAnother, merged);
    EXPECT_EQ(joins(), plain);
}

// ---------------------------------------------------------------------------------------
// Forwarded store routines.

TEST(Forwarders, SameResultsAsTheStoreRoutines)
{
    for (const int32_t code : {0, 1, 2, 3, 12, 13, 32, 25005, 25508, 49004, -1, std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(MLK_Globals::MeshvaultReturnCodeToText(code), MeshvaultReturnCodeToText(code)) << code;
    EXPECT_EQ(MLK_Globals::MeshvaultReturnCodeToText(12), QStringLiteral("Connection Error."));

    EXPECT_DOUBLE_EQ(MLK_Globals::ObjectPropertyValueDateTimeToDateTime({45000, 500000000}), 45000.5);
    const TskObjectPropertyValueDateTime unset = MLK_Globals::DateTimeToObjectPropertyValueDateTime(-2.0);
    EXPECT_EQ(unset.Date, -2);
    EXPECT_EQ(unset.Time, -2);

    TskObjectKeys keys{{1, 5}, {1, 6}, {1, 5}};
    MLK_Globals::EliminateDuplicateKeys(keys);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_TRUE(MatchKeys(keys[1], TskObjectKey{1, 6}));
}
