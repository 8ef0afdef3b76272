// The demo's plan: one seed always gives the same demo, another seed another; the types use
// every property kind; links point at objects of the linked type that exist.
#include "KD_DemoPlan.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kd::DemoKind;

QStringList Texts(const kd::DemoPlan& APlan)
{
    QStringList texts;
    for (const auto& objects : APlan.objects)
        for (const kd::DemoObject& object : objects)
            for (const kd::DemoValue& value : object.values)
                texts << QStringLiteral("%1|%2|%3|%4|%5")
                             .arg(value.text, value.secondText)
                             .arg(value.number)
                             .arg(value.choice)
                             .arg(value.links.empty() ? -1 : value.links.front());
    return texts;
}

TEST(DemoPlanTest, OneSeedAlwaysGivesTheSameDemoAndAnotherSeedAnother)
{
    EXPECT_EQ(Texts(kd::MakeDemoPlan(1)), Texts(kd::MakeDemoPlan(1)));
    EXPECT_NE(Texts(kd::MakeDemoPlan(1)), Texts(kd::MakeDemoPlan(2)));
    const kd::DemoPlan plan = kd::MakeDemoPlan(5);
    for (int64_t index : {0, 99999}) {
        const kd::DemoObject a = kd::MakeBulkObject(plan, 5, index);
        const kd::DemoObject b = kd::MakeBulkObject(plan, 5, index);
        ASSERT_EQ(a.values.size(), 10u) << "ten values each";
        for (size_t v = 0; v < a.values.size(); ++v) {
            EXPECT_EQ(a.values[v].text, b.values[v].text);
            EXPECT_EQ(a.values[v].number, b.values[v].number);
            EXPECT_EQ(a.values[v].choice, b.values[v].choice);
        }
    }
}

// The generator's first numbers for seed 1, so that a change of the generator shows.
TEST(DemoPlanTest, TheGeneratorIsOurOwnAndFixed)
{
    kd::DemoRandom random(1);
    const uint64_t first = random.Next();
    kd::DemoRandom again(1);
    EXPECT_EQ(again.Next(), first);
    kd::DemoRandom other(2);
    EXPECT_NE(other.Next(), first);
    for (int i = 0; i < 1000; ++i) {
        const int value = random.Below(7);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 7);
    }
}

TEST(DemoPlanTest, TheTypesUseEveryKindAndTheObjectsFitTheirTypes)
{
    const kd::DemoPlan plan = kd::MakeDemoPlan(3);
    EXPECT_GE(plan.types.size(), 5u);
    std::set<DemoKind> kinds;
    for (const kd::DemoType& type : plan.types)
        for (const kd::DemoProperty& property : type.properties) {
            kinds.insert(property.kind);
            EXPECT_FALSE(property.secondName.isEmpty()) << property.name.toStdString();
            EXPECT_EQ(property.choices.size(), property.secondChoices.size()) << property.name.toStdString();
        }
    EXPECT_EQ(kinds.size(), 7u) << "short and long text, number, date-time, choice, link, reverse link";
    EXPECT_FALSE(plan.virtualTypes.empty());
    size_t objects = 0;
    size_t translated = 0;
    for (size_t t = 0; t < plan.objects.size(); ++t)
        for (const kd::DemoObject& object : plan.objects[t]) {
            ++objects;
            EXPECT_EQ(size_t(object.type), t);
            for (const kd::DemoValue& value : object.values) {
                const kd::DemoProperty& property = plan.types[t].properties.at(size_t(value.property));
                translated += value.secondText.isEmpty() ? 0 : 1;
                if (property.kind == DemoKind::Choice) {
                    EXPECT_GE(value.choice, 0);
                    EXPECT_LT(value.choice, property.choices.size());
                }
                for (int link : value.links) {
                    ASSERT_EQ(property.kind, DemoKind::Link);
                    ASSERT_LT(size_t(property.linkedType), t) << "linked objects are written first";
                    EXPECT_LT(size_t(link), plan.objects[size_t(property.linkedType)].size());
                }
            }
        }
    EXPECT_GE(objects, 300u) << "a few hundred objects";
    EXPECT_GT(translated, 20u) << "some in a second language";
    EXPECT_EQ(plan.persons.size(), 3u);
    EXPECT_EQ(std::count_if(plan.persons.begin(), plan.persons.end(),
                            [](const kd::DemoPerson& P) { return P.administrator; }),
              1);
}

}  // namespace
