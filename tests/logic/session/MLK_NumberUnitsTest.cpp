// The number-unit catalogue, its lookups and conversions, alone and through the session.
#include "MLK_NumberUnits.h"

#include "MeshvaultSessionTestSupport.h"

#include <QSet>

namespace kvtest {
namespace {

TEST(NumberUnitCatalogue, EveryTypeNumbersItsUnitsFromItsFirstCode)
{
    const int expectedCounts[] = {2, 10, 17, 9, 6, 6, 8, 3, 9, 9, 3, 7, 14, 6};
    int total = 0;
    QSet<int32_t> nameTexts;
    for (uint8_t type = 1; type <= NumberUnitTypeCount; ++type) {
        SCOPED_TRACE(int(type));
        const auto units = NumberUnitsOfType(type);
        ASSERT_EQ(int(units.size()), expectedCounts[type - 1]);
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].Code, type * 1000 + 1 + int(i));
            EXPECT_EQ(FindNumberUnit(units[i].Code), &units[i]);
            nameTexts.insert(NumberUnitNameTextID(units[i].Code));
        }
        EXPECT_EQ(NumberUnitTypeInfo(type)->Type, type);
        total += int(units.size());
    }
    EXPECT_EQ(total, 109);
    EXPECT_EQ(nameTexts.size(), 109) << "every unit has a name text of its own";
    EXPECT_EQ(NumberUnitNameTextID(2010), 392);
    EXPECT_EQ(NumberUnitNameTextID(7008), 427);
    EXPECT_EQ(NumberUnitNameTextID(14006), 500);
    EXPECT_TRUE(NumberUnitsOfType(0).empty());
    EXPECT_TRUE(NumberUnitsOfType(15).empty());
    EXPECT_EQ(NumberUnitTypeInfo(255), nullptr);
}

TEST(NumberUnitCatalogue, TypesOfCodes)
{
    const std::pair<int32_t, uint8_t> cases[] = {{0, 1},     {1000, 1},    {1999, 1},   {2000, 2},   {14999, 14},
                                                 {15000, 255}, {-1, 255},  {-5, 1},     {-32768, 1}, {32767, 255},
                                                 {3017, 3},  {11003, 11}};
    for (const auto& [code, type] : cases)
        EXPECT_EQ(NumberUnitTypeOf(code), type) << code;
}

TEST(NumberUnitCatalogue, CodesThatNameNoUnit)
{
    for (int32_t code : {500, 1000, 1003, 2000, 2011, 3018, 4010, 14007, 15001, -1, -5, -32768, 32767}) {
        EXPECT_EQ(FindNumberUnit(code), nullptr) << code;
        EXPECT_EQ(NumberUnitNameTextID(code), -1) << code;
    }
}

TEST(NumberUnitCatalogue, EveryCodeAnswersWithoutReadingOutsideTheTable)
{
    for (int32_t code = -32768; code <= 32767; ++code) {
        const TlkNumberUnit* unit = FindNumberUnit(code);
        const int32_t text = NumberUnitNameTextID(code);
        if (unit) {
            ASSERT_EQ(unit->Code, code);
            ASSERT_GE(text, 383);
            ASSERT_LE(text, 500);
        } else {
            ASSERT_EQ(text, -1) << code;
        }
    }
}

TEST(NumberUnitCatalogue, ConversionsBetweenAnyCodesGiveAKnownCodeAndRoundTrip)
{
    QList<int32_t> codes{-32768, -5, -1, 0, 500, 1000, 2000, 2011, 3018, 14007, 15000, 32767};
    for (uint8_t type = 1; type <= NumberUnitTypeCount; ++type)
        for (const TlkNumberUnit& unit : NumberUnitsOfType(type))
            codes.append(unit.Code);
    const QSet<int32_t> known{1, 53204, 53205, 53207, 53208};
    for (int32_t from : codes) {
        for (int32_t to : codes) {
            const TlkNumberUnitConversionResult there = ConvertNumberUnit(from, 12.5, to);
            ASSERT_TRUE(known.contains(there.Code)) << from << " -> " << to << ": " << there.Code;
            ASSERT_EQ(there.Code == 1, there.Messages.isEmpty());
            if (there.Code != 1)
                continue;
            const TlkNumberUnitConversionResult back = ConvertNumberUnit(to, there.Value, from);
            ASSERT_EQ(back.Code, 1);
            EXPECT_NEAR(back.Value, 12.5, 1e-9) << from << " -> " << to;
        }
    }
    const TlkNumberUnitConversionResult huge = ConvertNumberUnit(4009, 1e300, 4001);
    EXPECT_EQ(huge.Code, 53206) << "an overflow is a failed conversion";
    ASSERT_EQ(huge.Messages.size(), 1);
    EXPECT_EQ(huge.Messages[0].Site, QStringLiteral("NUC3"));
    EXPECT_TRUE(huge.Messages[0].Text.startsWith(QStringLiteral("Unit conversion failed: ")));
}

class NumberUnitsTest : public LogicSessionTest {};

TEST_F(NumberUnitsTest, ConversionTable)
{
    struct Case {
        int16_t From;
        double Value;
        int16_t To;
        int32_t Code;
        double Expected;        // compared exactly, only for result 1
        QStringList Messages;  // the session's message lines
    };
    const QString nuc1 = QStringLiteral(" [LK_MV.NUC1] \tUnitType mismatch");
    const QString nuc2 = QStringLiteral(" [LK_MV.NUC2] \tCurrency conversion not implemented");
    const QString nuc4 = QStringLiteral(" [LK_MV.NUC4] \tToUnit not defined");
    const QString nuc5 = QStringLiteral(" [LK_MV.NUC5] \tFromUnit not defined");
    const Case cases[] = {
        {11001, 100, 11002, 1, 212, {}},
        {11003, 0, 11001, 1, -273.15, {}},
        {11002, 32, 11001, 1, 5.684341886080802e-14, {}},
        {11001, 0, 11003, 1, 273.15, {}},
        {7004, 1, 7008, 1, 1.609344, {}},
        {2009, 1, 2010, 1, 10000 / 4046.8564, {}},
        {6006, 60, 6001, 1, 1, {}},
        {6001, 1, 6005, 1, 1 / 0.1591549431, {}},
        {6001, 1, 6006, 1, 60, {}},
        {1001, 180, 1002, 1, 180 * 0.017453292519943295, {}},
        {1002, 1, 1001, 1, 1 / 0.017453292519943295, {}},
        {4009, 1, 4008, 1, 1024, {}},
        {12001, 1, 12003, 1, 365.25, {}},
        {5002, 1, 5006, 1, 3600000, {}},
        {3001, 1, 7007, 53208, 0, {nuc1}},
        {3001, 1, 3002, 53207, 0, {nuc2}},
        {2011, 1, 2007, 53204, 0, {nuc5}},
        {2007, 1, 2011, 53205, 0, {nuc4}},
        {8001, 1, 8002, 53205, 0, {nuc5, nuc4}},
        {-1, 1, -1, 53205, 0, {nuc5, nuc4}},
        {15000, 1, 16000, 53205, 0, {nuc5, nuc4}},
    };
    TlkMeshvault& s = NewSession();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.From << " -> " << k.To);
        s.ClearMessages();
        double converted = -99;
        EXPECT_EQ(s.NumberUnitConversion(k.From, k.Value, k.To, converted), k.Code);
        if (k.Code == 1) {
            EXPECT_EQ(converted, k.Expected);
        }
        QStringList messages;
        s.GetMessageList(messages);
        EXPECT_EQ(messages, k.Messages);
    }
}

TEST_F(NumberUnitsTest, LookupsThroughTheSession)
{
    AddSystemText(437, QStringLiteral("degree"));
    AddSystemText(428, QStringLiteral("angle"));
    TlkMeshvault& s = NewSession();
    const QString missing = QStringLiteral("<!>");
    EXPECT_EQ(s.NumberUnitISOCode(3001), QStringLiteral("EUR"));
    EXPECT_EQ(s.NumberUnitISOCode(3017), QStringLiteral("RUB"));
    EXPECT_EQ(s.NumberUnitISOCode(2001), missing);
    EXPECT_EQ(s.NumberUnitISOCode(3018), missing);
    EXPECT_EQ(s.NumberUnitSymbol(3006), QStringLiteral("$"));
    EXPECT_EQ(s.NumberUnitSymbol(2001), QStringLiteral("in²"));
    EXPECT_EQ(s.NumberUnitSymbol(4008), QStringLiteral("TB"));
    EXPECT_EQ(s.NumberUnitSymbol(4009), QStringLiteral("PB"));
    EXPECT_EQ(s.NumberUnitSymbol(2011), missing);
    EXPECT_EQ(s.NumberUnitSymbol(-1), missing);
    EXPECT_EQ(s.NumberUnitType(int16_t(-1)), 255);
    EXPECT_EQ(s.NumberUnitName(1001), missing) << "logged out: no system texts";

    ASSERT_EQ(SessionLogin(s), 1) << s.Messages().toStdString();
    EXPECT_EQ(s.NumberUnitName(1001), QStringLiteral("degree"));
    EXPECT_EQ(s.NumberUnitName(1002), missing) << "a missing text";
    EXPECT_EQ(s.NumberUnitName(1003), missing);
    EXPECT_EQ(s.NumberUnitTypeName(uint8_t(1)), QStringLiteral("angle"));
    EXPECT_EQ(s.NumberUnitTypeName(int16_t(1002)), QStringLiteral("angle"));
    EXPECT_EQ(s.NumberUnitTypeName(uint8_t(2)), missing);
    EXPECT_EQ(s.NumberUnitTypeName(uint8_t(0)), missing);
    EXPECT_EQ(s.NumberUnitTypeName(uint8_t(255)), missing);
    EXPECT_EQ(s.NumberUnitTypeName(int16_t(-1)), missing);
    EXPECT_TRUE(s.NumberUnitTypeGlyph(uint8_t(1)).isNull()) << "the text has no icon";
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::red);
    ASSERT_TRUE(s.SystemTextList()->ItemsByTextKey({0, 428})->SetIcon(glyph, QStringLiteral("angle")));
    EXPECT_EQ(s.NumberUnitTypeGlyph(int16_t(1002)).size(), QSize(16, 16));
    EXPECT_EQ(s.NumberUnitTypeGlyph(int16_t(1002)).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(s.NumberUnitTypeGlyph(uint8_t(15)).isNull());
    EXPECT_TRUE(s.NumberUnitTypeGlyph(int16_t(20000)).isNull());
}

}  // namespace
}  // namespace kvtest
