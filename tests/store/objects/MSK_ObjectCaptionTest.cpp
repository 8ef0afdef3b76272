// The caption of an object: its number, date and choice parts in the order of their places,
// joined by single blanks; a choice shows the text of the choice its identifier names.
#include "ObjectTestSupport.h"

#include "MSK_ObjectTypeAnswers.h"
#include "MSK_ObjectTypeProperty.h"

#include "FormatSettings.h"
#include "FormatUtils.h"

namespace kvtest {
namespace {

constexpr int32_t CaptionedType = 80;

class ObjectCaptionPartsTest : public ObjectTest {
protected:
    void SetUp() override
    {
        ObjectTest::SetUp();
        StoreObjectType(CaptionedType, 1);
        StoreProperty(801, CaptionedType, 3, 30);
        StoreProperty(802, CaptionedType, 1, 1000);
        StoreProperty(803, CaptionedType, 2, 21);
        StoreProperty(804, CaptionedType, 1, 1000);
        // Choices whose identifiers are not their places in the sorted list.
        int32_t text = 8100;
        for (const auto& [id, order, name] : {std::tuple{7, 0, "Red"}, std::tuple{2, 1, "Green"}, std::tuple{0, 2, "Blue"}}) {
            StoreText(text, QString::fromLatin1(name));
            StoreRows(QStringLiteral("INSERT INTO OTPTC (OTPTC_OTPTBB, OTPTC_OTPTID, OTPTC_ID, OTPTC_ORDR, OTPTC_ENBL,"
                                     " OTPTC_TBB, OTPTC_TID) VALUES (1, 801, ?, ?, 1, 1, ?)"),
                      {{id, order, text++}});
        }
        // Places: the date first, then the number, then the choice; 804 is not part of it.
        SetObjectPropertyCaptionPlaceProvider([](const TskObjectTypeProperty& AProperty, const TskObjectType&) {
            switch (AProperty.ID) {
            case 803: return TskCaptionPlace{1, 0};
            case 802: return TskCaptionPlace{3, 1};
            case 801: return TskCaptionPlace{1, 2};
            default: return TskCaptionPlace{0, 3};
            }
        });
    }
    void TearDown() override
    {
        SetObjectPropertyCaptionPlaceProvider(nullptr);
        ObjectTest::TearDown();
    }
};

TEST_F(ObjectCaptionPartsTest, PartsInTheOrderOfTheirPlaces)
{
    Model();
    const double day = 45123.0;
    const QString date = kvp::FormatDateTime(kvp::FormatSettings::system().ShortDateFormat, day);
    struct Case {
        const char* Name;
        int32_t Choice;  // -1: none
        QString Expected;
    };
    const Case cases[] = {
        {"the choice named by its identifier", 2, date + QStringLiteral(" 12.5 Green")},
        {"another identifier", 0, date + QStringLiteral(" 12.5 Blue")},
        {"an identifier beyond the list's length", 7, date + QStringLiteral(" 12.5 Red")},
        {"an identifier of no choice", 5, date + QStringLiteral(" 12.5")},
        {"no choice", -1, date + QStringLiteral(" 12.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto object = NewObject(CaptionedType);
        ASSERT_EQ(object->SetValueNumberFloat(P(802), 12.5), 1);
        ASSERT_EQ(object->SetValueNumberFloat(P(804), 99.0), 1);
        ASSERT_EQ(object->SetValueDateTime(P(803), day), 1);
        if (c.Choice >= 0) {
            ASSERT_EQ(object->SetValueChoice(P(801), c.Choice), 1);
        }
        EXPECT_EQ(object->GetCaption(), c.Expected);
    }
}

// Without an installed answer the places come from the type model: the properties' list states
// and orders in the type.
TEST_F(ObjectCaptionPartsTest, PlacesFromTheTypesOptionsAndPositions)
{
    SetObjectPropertyCaptionPlaceProvider(nullptr);
    Model();
    TskObjectType* type = Type(CaptionedType);
    ASSERT_NE(type, nullptr);
    for (const auto& [id, list, order] : {std::tuple{802, 1, 0}, std::tuple{804, 3, 1}, std::tuple{801, 0, 2}, std::tuple{803, 0, 3}}) {
        TskObjectTypeProperty* property = type->Properties()->ItemsByKey(P(id));
        ASSERT_NE(property, nullptr);
        property->SetListState(uint8_t(list), type);
        property->_SetOrder(type, int16_t(order));
    }
    auto object = NewObject(CaptionedType);
    ASSERT_EQ(object->SetValueNumberFloat(P(802), 12.5), 1);
    ASSERT_EQ(object->SetValueNumberFloat(P(804), 99.0), 1);
    ASSERT_EQ(object->SetValueChoice(P(801), 2), 1);
    EXPECT_EQ(object->GetCaption(), QStringLiteral("12.5 99"));
}

}  // namespace
}  // namespace kvtest
