// The store's values behind the data objects: what is set through them is written by the object
// writer and read back on a fresh object from the store.
#include "../../store/objects/ObjectLinkTestSupport.h"

#include "MLK_StoreDataObjectValues.h"

#include "MSK_ObjectProperty.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvtest {
namespace {

constexpr int32_t ValuesType = 64;
constexpr int32_t TextProperty = 640;
constexpr int32_t LinkProperty = 641;
constexpr int32_t FileProperty = 642;
constexpr int32_t NumberProperty = 649;

class StoreDataObjectValuesTest : public ObjectLinkTest {
protected:
    // Type 64 (without history) has a short text, links to type 61, a file and a number.
    void SetUp() override
    {
        ObjectLinkTest::SetUp();
        StoreLinkTypes();
        StoreObjectType(ValuesType, 0);
        StoreProperty(TextProperty, ValuesType, PropertyKindText, 0);
        StoreLinkProperty(LinkProperty, ValuesType, TargetType);
        StoreProperty(FileProperty, ValuesType, PropertyKindFile, 0);
        StoreProperty(NumberProperty, ValuesType, PropertyKindNumber, 1000);
        Model();
    }

    // A new object with a number, so that it is not empty whatever else it holds.
    std::unique_ptr<TskObject> NewValuesObject()
    {
        auto object = NewObject(ValuesType);
        EXPECT_EQ(object->SetValueNumberFloat(P(NumberProperty), 1.0), 1);
        return object;
    }

    // The keys' texts, in order; "missing" for nullopt.
    static QString Shown(const std::optional<TskObjectKeys>& AKeys)
    {
        if (!AKeys)
            return QStringLiteral("missing");
        QStringList texts;
        for (const TskObjectKey& key : *AKeys)
            texts << key.ToString();
        return texts.join(u',');
    }

    TlkStoreDataObjectValues values;
};

// One change set through the values and written; the read-back is shown as a text.
struct RoundTrip {
    const char* name;
    std::function<bool(IlkDataObjectValues&, TskObject&)> set;
    std::function<QString(IlkDataObjectValues&, const TskObject&)> shown;
};

TEST_F(StoreDataObjectValuesTest, WhatIsSetIsWrittenAndReadBackOnAFreshObject)
{
    const std::vector<TskObjectKey> t = Targets(3);
    const TskObjectKeys two{t[0], t[1]};
    const TskObjectKeys one{t[2]};
    const QByteArray content("0123456789\n\x01\x02");
    const auto text = [](IlkDataObjectValues& V, const TskObject& O) { return V.SourceText(O, P(TextProperty)).value_or("missing"); };
    const auto links = [](IlkDataObjectValues& V, const TskObject& O) { return Shown(V.Links(O, P(LinkProperty))); };
    const auto file = [](IlkDataObjectValues& V, const TskObject& O) {
        const std::optional<QByteArray> bytes = V.FileContent(O, P(FileProperty));
        return bytes ? QString::fromLatin1(bytes->toHex()) : QStringLiteral("missing");
    };
    const std::vector<std::pair<RoundTrip, QString>> cases{
        {{"short text", [](auto& V, auto& O) { return V.SetSourceText(O, P(TextProperty), QStringLiteral("Ada")); }, text},
         QStringLiteral("Ada")},
        {{"two links", [&](auto& V, auto& O) { return V.SetLinks(O, P(LinkProperty), two); }, links},
         Shown(two)},
        {{"file content", [&](auto& V, auto& O) { return V.SetFileContent(O, P(FileProperty), content, "a.txt"); }, file},
         QString::fromLatin1(content.toHex())},
    };
    for (const auto& [c, expected] : cases) {
        SCOPED_TRACE(c.name);
        auto object = NewValuesObject();
        ASSERT_TRUE(c.set(values, *object));
        EXPECT_EQ(c.shown(values, *object), expected) << "before the write";
        ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
        auto again = ReadObject(ValuesType, object->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_EQ(c.shown(values, *again), expected);
    }
    EXPECT_EQ(StoredCount(QStringLiteral("SELECT COUNT(*) FROM OPVWF WHERE OPVWF_FNAM = 'a.txt'")), 1);
}

TEST_F(StoreDataObjectValuesTest, ReplacedLinksMergeWithTheStoredOnesAndAreWrittenInOrder)
{
    const std::vector<TskObjectKey> t = Targets(3);
    auto object = NewValuesObject();
    ASSERT_TRUE(values.SetLinks(*object, P(LinkProperty), {t[1], t[0]}));
    ASSERT_EQ(Write(*object, Earlier), 1) << object->Messages().toStdString();
    auto read = ReadObject(ValuesType, object->Key(), UnsetObjectPropertyValueDateTime);
    EXPECT_EQ(Shown(values.Links(*read, P(LinkProperty))), Shown(TskObjectKeys{t[1], t[0]}));

    const std::vector<TskObjectKeys> replacements{{t[2]}, {t[0]}, {}};
    for (const TskObjectKeys& replacement : replacements) {
        SCOPED_TRACE(Shown(replacement).toStdString());
        auto current = ReadObject(ValuesType, object->Key(), UnsetObjectPropertyValueDateTime);
        ASSERT_TRUE(values.SetLinks(*current, P(LinkProperty), replacement));
        EXPECT_EQ(Shown(values.Links(*current, P(LinkProperty))), Shown(replacement)) << "unwritten";
        ASSERT_EQ(Write(*current, Later), 1) << current->Messages().toStdString();
        auto fresh = ReadObject(ValuesType, object->Key(), UnsetObjectPropertyValueDateTime);
        EXPECT_EQ(Shown(values.Links(*fresh, P(LinkProperty))), Shown(replacement));
    }
}

TEST_F(StoreDataObjectValuesTest, AMissingPropertyOrOneOfAnotherKindCountsAsMissing)
{
    auto object = NewValuesObject();
    for (const int32_t id : {999, NumberProperty}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(values.SourceText(*object, P(id)), std::nullopt);
        EXPECT_FALSE(values.SetSourceText(*object, P(id), QStringLiteral("x")));
        EXPECT_EQ(values.Links(*object, P(id)), std::nullopt);
        EXPECT_FALSE(values.SetLinks(*object, P(id), {}));
        EXPECT_EQ(values.FileContent(*object, P(id)), std::nullopt);
        EXPECT_FALSE(values.SetFileContent(*object, P(id), QByteArray("x"), QStringLiteral("x.txt")));
    }
    EXPECT_EQ(values.WriteSingleProperty(*object, P(999), UndefinedObjectKey), 131);
    EXPECT_EQ(values.FileContent(*object, P(FileProperty)), std::nullopt) << "a file property without a value";
}

TEST(StoreDataObjectValuesDefault, TheStoresValuesAnswerUnlessAnotherIsRegistered)
{
    EXPECT_EQ(DataObjectValues(), &TlkStoreDataObjectValues::Shared());
    TlkStoreDataObjectValues other;
    RegisterDataObjectValues(&other);
    EXPECT_EQ(DataObjectValues(), &other);
    RegisterDataObjectValues(nullptr);
    EXPECT_EQ(DataObjectValues(), &TlkStoreDataObjectValues::Shared());
}

}  // namespace
}  // namespace kvtest
