// Display texts: numbers by the property's precision and the user's separators, dates and times
// in the settings' zone, caption rows joined, multi-choice values listed by their choices.
#include "MLK_DisplayTextFormatter.h"

#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyTypeChoices.h"

#include "FormatUtils.h"
#include "StoreConnectionTestSupport.h"

#include <memory>

namespace kvtest {
namespace {

class DisplayTextFormatterTest : public StoreConnectionTest {
protected:
    // A system-class property of the kind; APrecision < 0 leaves "Precision" unset.
    std::unique_ptr<TskObjectTypeProperty> Property(uint8_t AKind, int16_t ASubKind, int64_t APrecision = -1)
    {
        auto property = std::make_unique<TskObjectTypeProperty>(&Connection(), nullptr, QUuid());
        property->CLSS = 0;
        EXPECT_TRUE(property->PropertyType()->SetType(AKind, ASubKind));
        if (APrecision >= 0)
            property->PropertyType()->PropertyTypeProp().SetPropInteger(QStringLiteral("Precision"), APrecision);
        return property;
    }

    TskMeshvaultConnection& Connection()
    {
        if (!connection)
            Connect();
        return *connection;
    }

    static TlkNumberFormatSettings Separators(QChar ADecimal, QChar AThousand)
    {
        TlkNumberFormatSettings settings;
        settings.DecimalSeparator = ADecimal;
        settings.ThousandSeparator = AThousand;
        return settings;
    }

    TlkDisplayTextFormatter formatter;
};

struct NumberCase {
    const char* Name;
    int64_t Precision;  // -1: no "Precision" option
    double Number;
    QChar Decimal;
    const char* Expected;
};

TEST_F(DisplayTextFormatterTest, NumbersByPrecisionWithTheUsersSeparators)
{
    const NumberCase cases[] = {
        {"precision 2, comma, no grouping", 2, 1234.5, u',', "1234,50"},
        {"precision 0 rounds", 0, 2.6, u',', "3"},
        {"no option reads as precision 0", -1, 2.6, u',', "3"},
        {"negative", 1, -1234.56, u',', "-1234,6"},
        {"dot never leaks in", 3, 0.5, u';', "0;500"},
    };
    for (const NumberCase& c : cases) {
        auto property = Property(1, 10, c.Precision);
        EXPECT_EQ(formatter.FormatNumber(nullptr, property.get(), c.Number, Separators(c.Decimal, u'.')),
                  QString::fromUtf8(c.Expected))
            << c.Name;
    }
}

TEST_F(DisplayTextFormatterTest, ANumberWithoutANumberPropertyKeepsTheStoreText)
{
    auto text = Property(0, 0, 2);
    EXPECT_EQ(formatter.FormatNumber(nullptr, text.get(), 1234.5, Separators(u',', u'.')), QStringLiteral("1234.5"));
    EXPECT_EQ(formatter.FormatNumber(nullptr, nullptr, 2.25, Separators(u',', u'.')), QStringLiteral("2.25"));
}

TEST_F(DisplayTextFormatterTest, FormatValueJoinsNonEmptyPiecesByOneBlank)
{
    TlkFormatSettings settings;
    settings.GetLocaleSettings(QStringLiteral("de-DE"));
    auto text = Property(0, 0);
    auto number = Property(1, 10, 1);
    EXPECT_EQ(formatter.FormatValue({{nullptr, nullptr, "A"}, {nullptr, nullptr, ""}, {nullptr, nullptr, "B"}}, &settings),
              QStringLiteral("A B"));
    EXPECT_EQ(formatter.FormatValue({{nullptr, text.get(), "2.5"}}, &settings), QStringLiteral("2.5"))
        << "a text that looks like a number stays as it is";
    TskObjectType type(&Connection(), nullptr);
    EXPECT_EQ(formatter.FormatValue({{&type, number.get(), "2.25"}, {nullptr, nullptr, "kg"}}, &settings),
              QStringLiteral("2,3 kg"));
    EXPECT_EQ(formatter.FormatValue({{nullptr, number.get(), "2.25"}}, &settings), QStringLiteral("2.25"))
        << "a number without its type stays as it is";
    EXPECT_EQ(formatter.FormatValue({{nullptr, nullptr, "A"}}, nullptr), QString());
}

TEST_F(DisplayTextFormatterTest, DateTimesInTheSettingsZone)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    TlkDateTimeFormatSettings settings;
    settings.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    settings.LongTimeFormat = QStringLiteral("hh:nn");
    settings.TimeZone = &berlin;
    const kvp::TDateTime beforeMidnight = kvp::EncodeDateTime(2026, 1, 15, 23, 30, 0, 0);
    EXPECT_EQ(formatter.FormatUTCDate(beforeMidnight, settings), QStringLiteral("2026-01-15"));
    EXPECT_EQ(formatter.FormatUTCDateTime(beforeMidnight, settings), QStringLiteral("2026-01-16 00:30"));
    EXPECT_EQ(formatter.FormatUTCTime(beforeMidnight, settings), QStringLiteral("00:30"));
    EXPECT_DOUBLE_EQ(formatter.LocalToUTC(formatter.UTCToLocal(beforeMidnight, settings), settings), beforeMidnight);

    TlkDateTimeFormatSettings noTime = settings;
    noTime.LongTimeFormat.clear();
    const kvp::FormatSettings& process = kvp::FormatSettings::system();
    EXPECT_EQ(formatter.FormatUTCDateTime(beforeMidnight, noTime),
              kvp::FormatDateTime(process.ShortDateFormat + u' ' + process.LongTimeFormat,
                                  formatter.UTCToLocal(beforeMidnight, settings), process))
        << "an empty time pattern takes both of the process's";
}

TEST_F(DisplayTextFormatterTest, CaptionDateTimesBySubKind)
{
    const QTimeZone berlin("Europe/Berlin");
    TlkFormatSettings settings;
    settings.DateTimeSettings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    settings.DateTimeSettings.LongTimeFormat = QStringLiteral("hh:nn");
    settings.DateTimeSettings.TimeZone = &berlin;
    const QString value = kvp::FloatToSqlText(kvp::EncodeDateTime(2026, 1, 15, 23, 30, 0, 0));
    const struct {
        int16_t SubKind;
        const char* Expected;
    } cases[] = {{20, "00:30"}, {21, "15.01.2026"}, {22, "16.01.2026 00:30"}, {23, nullptr}};
    for (const auto& c : cases) {
        auto property = Property(2, DateTimeSubKindDateTime);
        property->PropertyType()->STYP = c.SubKind;  // 23 is no sub-kind the model offers
        EXPECT_EQ(formatter.FormatValue({{nullptr, property.get(), value}}, &settings),
                  c.Expected ? QString::fromUtf8(c.Expected) : value)
            << c.SubKind;
    }
}

TEST_F(DisplayTextFormatterTest, MultiChoiceBitsListTheirChoicesInOrder)
{
    auto property = Property(9, 90);
    TskObjectTypePropertyTypeChoiceList& choices = *property->PropertyType()->Choices();
    for (int32_t id : {0, 1, 3, 64}) {
        TskObjectTypePropertyTypeChoice* choice = nullptr;
        ASSERT_EQ(choices.New(choice), 1);
        choice->SetIdentifier(id);
        choice->Text()->SetTranslation(0, QStringLiteral("c%1").arg(id), false);
    }
    QStringList lines{QStringLiteral("old")};
    formatter.FormatMultiChoiceValue(property.get(), (uint64_t(1) << 0) | (uint64_t(1) << 3) | (uint64_t(1) << 63),
                                     lines);
    EXPECT_EQ(lines, (QStringList{"0=c0", "3=c3"}));
    formatter.FormatMultiChoiceValue(nullptr, 1, lines);
    EXPECT_EQ(lines, (QStringList{"0=c0", "3=c3"})) << "without a property the list stays";
}

}  // namespace
}  // namespace kvtest
