// Copying and comparing two objects' values by property kind: numbers and choices by value (a
// missing value copied as no value), reverse links never equal, files always equal and never
// copied, objects of another type refused with 170.
#include "MeshvaultObjectTestSupport.h"

#include "MLK_ObjectValueCopy.h"

namespace kvtest {
namespace {

constexpr int32_t CopyType = 70;
constexpr int32_t KindFile = 5;
constexpr int32_t KindReverseLinks = 10;
const TskObjectTypePropertyKey CopyNumber{0, 7001};
const TskObjectTypePropertyKey CopyChoice{0, 7002};
const TskObjectTypePropertyKey CopyReverse{0, 7003};
const TskObjectTypePropertyKey CopyFile{0, 7004};

class ObjectValueCopyTest : public MeshvaultObjectTest {
protected:
    void SetUp() override
    {
        MeshvaultObjectTest::SetUp();
        StoreType(CopyType, {{7001, KindNumber}, {7002, KindChoice}, {7003, KindReverseLinks, 0, PlainType},
                             {7004, KindFile}});
    }
};

TEST_F(ObjectValueCopyTest, TheKindTableCopiesAndComparesByKind)
{
    const struct {
        uint8_t Kind;
        TlkValueCopy Copy;
        TlkValueMatch Match;
    } cases[] = {{0, TlkValueCopy::Texts, TlkValueMatch::Texts},      {11, TlkValueCopy::Texts, TlkValueMatch::Texts},
                 {1, TlkValueCopy::Value, TlkValueMatch::Value},      {2, TlkValueCopy::Value, TlkValueMatch::Value},
                 {3, TlkValueCopy::Value, TlkValueMatch::Value},      {8, TlkValueCopy::Value, TlkValueMatch::Value},
                 {9, TlkValueCopy::Value, TlkValueMatch::Value},      {12, TlkValueCopy::Value, TlkValueMatch::Value},
                 {4, TlkValueCopy::Links, TlkValueMatch::Links},      {10, TlkValueCopy::Links, TlkValueMatch::NeverEqual},
                 {5, TlkValueCopy::Nothing, TlkValueMatch::AlwaysEqual}, {13, TlkValueCopy::Nothing, TlkValueMatch::NeverEqual}};
    for (const auto& c : cases) {
        EXPECT_EQ(ValueKindRule(c.Kind).Copy, c.Copy) << int(c.Kind);
        EXPECT_EQ(ValueKindRule(c.Kind).Match, c.Match) << int(c.Kind);
    }
}

TEST_F(ObjectValueCopyTest, ValuesAreCopiedAndAMissingNumberAsNoValue)
{
    TlkMeshvaultObject source(&Session(), {0, 0, CopyType});
    TlkMeshvaultObject target(&Session(), {0, 0, CopyType});
    ASSERT_EQ(source.SetValueChoice(CopyChoice, 2), 1);
    ASSERT_EQ(target.SetValueNumberFloat(CopyNumber, 9.0), 1);
    EXPECT_FALSE(MatchPropertyValue(target, source, target.PropertyByTypeKey(CopyNumber)));
    EXPECT_EQ(CopyChangedValues(target, source), 1) << target.Messages().toStdString();
    bool none = false;
    EXPECT_EQ(target.GetNoValue(CopyNumber, none), 1);
    EXPECT_TRUE(none) << "the source has no number";
    int32_t choice = 0;
    EXPECT_EQ(target.GetValueChoice(CopyChoice, choice), 1);
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(MatchPropertyValue(target, source, target.PropertyByTypeKey(CopyNumber)));
    EXPECT_TRUE(MatchPropertyValue(target, source, target.PropertyByTypeKey(CopyFile))) << "files always equal";
    EXPECT_FALSE(MatchPropertyValue(target, source, target.PropertyByTypeKey(CopyReverse))) << "never equal";
    EXPECT_FALSE(MatchPropertyValues(target, source)) << "a type with a reverse link never matches";
}

TEST_F(ObjectValueCopyTest, AnotherTypeIsRefusedAndNothingChanges)
{
    TlkMeshvaultObject source(&Session(), {0, 0, PlainType});
    TlkMeshvaultObject target(&Session(), {0, 0, CopyType});
    ASSERT_EQ(source.SetValueNumberFloat(PlainNumber, 3.0), 1);
    ASSERT_EQ(target.SetValueNumberFloat(CopyNumber, 9.0), 1);
    EXPECT_EQ(CopyValues(target, source), 170);
    EXPECT_EQ(CopyValuesByProperty(target, source, CopyNumber), 170);
    EXPECT_EQ(CopyChangedValues(target, source), 170);
    double number = 0;
    EXPECT_EQ(target.GetValueNumberFloat(CopyNumber, number), 1);
    EXPECT_EQ(number, 9.0);
    EXPECT_FALSE(MatchPropertyValues(target, source));
    EXPECT_EQ(CopyPropertyValue(target, source, nullptr), 121);
}

TEST_F(ObjectValueCopyTest, ObjectsOfATypeWithoutReverseLinksMatchValueByValue)
{
    TlkMeshvaultObject a(&Session(), {0, 0, PlainType});
    TlkMeshvaultObject b(&Session(), {0, 0, PlainType});
    ASSERT_EQ(a.SetValueNumberFloat(PlainNumber, 3.0), 1);
    EXPECT_FALSE(MatchPropertyValues(a, b));
    EXPECT_EQ(CopyValues(b, a), 1) << b.Messages().toStdString();
    EXPECT_TRUE(MatchPropertyValues(a, b));
}

}  // namespace
}  // namespace kvtest
