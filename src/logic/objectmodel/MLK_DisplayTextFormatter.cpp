#include "MLK_DisplayTextFormatter.h"

#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertySettings.h"
#include "MSK_PropertyTypeChoices.h"
#include "MSK_ValueRecords.h"

#include "FormatUtils.h"

#include <QDateTime>
#include <cmath>

namespace {

// A value's wall time in AZone as a zone-less day count; values that cannot be decoded pass.
kvp::TDateTime ShiftZone(kvp::TDateTime AValue, const QTimeZone& AFrom, const QTimeZone& ATo)
{
    const QDateTime wall = kvp::DateTimeToQDateTimeUTC(AValue);
    if (!wall.isValid())
        return AValue;
    const QDateTime from(wall.date(), wall.time(), AFrom);
    if (!from.isValid())
        return AValue;
    const QDateTime to = from.toTimeZone(ATo);
    const kvp::TDateTime result = kvp::QDateTimeToDateTimeUTC(QDateTime(to.date(), to.time(), QTimeZone::utc()));
    return result == kvp::kUndefinedDateTime ? AValue : result;
}

const QTimeZone& ZoneOf(const TlkDateTimeFormatSettings& ASettings)
{
    return ASettings.TimeZone ? *ASettings.TimeZone : LocalTimeZone();
}

QString Pattern(const QString& AFormat, const QString& AFallback)
{
    return AFormat.isEmpty() ? AFallback : AFormat;
}

QString DateTimePattern(const QString& ADate, const QString& ATime)
{
    const kvp::FormatSettings& process = kvp::FormatSettings::system();
    if (!ADate.isEmpty() && !ATime.isEmpty())
        return ADate + u' ' + ATime;
    return process.ShortDateFormat + u' ' + process.LongTimeFormat;
}

QString Render(const QString& APattern, kvp::TDateTime AValue, const kvp::FormatSettings& ASettings)
{
    try {
        return kvp::FormatDateTime(APattern, AValue, ASettings);
    } catch (const std::exception&) {
        // A value outside the calendar has no text to show.
        return QString();
    }
}

// The precision asked of the property: 1 with the value, 133 read as 0, any other code fails.
bool PrecisionOf(TskObjectTypeProperty& AProperty, TskObjectType* AObjectType, int64_t& APrecision)
{
    const int32_t result =
        TskObjectTypePropertySettings(AProperty).GetInteger(psPrecision, APrecision, AObjectType);
    if (result == 133)
        APrecision = 0;
    return result == 1 || result == 133;
}

}  // namespace

QString TlkDisplayTextFormatter::FormatText(const QString& AText, const TlkTextFormatSettings&) const
{
    return AText;
}

QString TlkDisplayTextFormatter::FormatNumber(TskObjectType* AObjectType, TskObjectTypeProperty* AObjectTypeProperty,
                                              double ANumber, const TlkNumberFormatSettings& ASettings) const
{
    int64_t precision = 0;
    if (!AObjectTypeProperty || AObjectTypeProperty->PropertyType()->_GetType() != PropertyKindNumber ||
        !PrecisionOf(*AObjectTypeProperty, AObjectType, precision) || precision < 0 || precision > 18)
        return kvp::FloatToStrInvariant(ANumber);
    kvp::FormatSettings separators = kvp::FormatSettings::invariant();
    separators.DecimalSeparator = ASettings.DecimalSeparator;
    separators.ThousandSeparator = ASettings.ThousandSeparator;
    const QString pattern = precision == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(int(precision), u'0');
    return kvp::FormatFloat(pattern, ANumber, separators);
}

QString TlkDisplayTextFormatter::FormatUTCDateTime(kvp::TDateTime AUTCDateTime,
                                                   const TlkDateTimeFormatSettings& ASettings) const
{
    return Render(DateTimePattern(ASettings.ShortDateFormat, ASettings.LongTimeFormat),
                  UTCToLocal(AUTCDateTime, ASettings), kvp::FormatSettings::system());
}

QString TlkDisplayTextFormatter::FormatUTCDate(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const
{
    const kvp::FormatSettings& process = kvp::FormatSettings::system();
    return Render(Pattern(ASettings.ShortDateFormat, process.ShortDateFormat), AUTCDateTime, process);
}

QString TlkDisplayTextFormatter::FormatUTCTime(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const
{
    const kvp::FormatSettings& process = kvp::FormatSettings::system();
    return Render(Pattern(ASettings.LongTimeFormat, process.LongTimeFormat), UTCToLocal(AUTCDateTime, ASettings),
                  process);
}

QString TlkDisplayTextFormatter::FormatUTCDateTime(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const
{
    return Render(DateTimePattern(ASettings.ShortDateFormat, ASettings.LongTimeFormat),
                  ShiftZone(AUTCDateTime, QTimeZone::utc(), LocalTimeZone()), ASettings);
}

QString TlkDisplayTextFormatter::FormatUTCDate(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const
{
    return Render(Pattern(ASettings.ShortDateFormat, kvp::FormatSettings::system().ShortDateFormat), AUTCDateTime,
                  ASettings);
}

QString TlkDisplayTextFormatter::FormatUTCTime(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const
{
    return Render(Pattern(ASettings.LongTimeFormat, kvp::FormatSettings::system().LongTimeFormat),
                  ShiftZone(AUTCDateTime, QTimeZone::utc(), LocalTimeZone()), ASettings);
}

QString TlkDisplayTextFormatter::FormatPiece(const TlkObjectTypePropertyKeyValue& AValue,
                                             const TlkFormatSettings& ASettings) const
{
    TskObjectTypeProperty* property = AValue.ObjectTypeProperty;
    if (!property)
        return AValue.Value;
    double number = 0;
    const bool parses = kvp::TryStrToFloat(AValue.Value, number, kvp::FormatSettings::system());
    const uint8_t kind = property->PropertyType()->_GetType();
    if (kind == PropertyKindNumber)
        return AValue.ObjectType && parses
                   ? FormatNumber(AValue.ObjectType, property, number, ASettings.NumberSettings)
                   : AValue.Value;
    if (kind != PropertyKindDateTime || !parses)
        return AValue.Value;
    switch (property->PropertyType()->_GetSubType()) {
    case DateTimeSubKindTime:
        return FormatUTCTime(number, ASettings.DateTimeSettings);
    case DateTimeSubKindDate:
        return FormatUTCDate(number, ASettings.DateTimeSettings);
    case DateTimeSubKindDateTime:
        return FormatUTCDateTime(number, ASettings.DateTimeSettings);
    default:
        return AValue.Value;
    }
}

QString TlkDisplayTextFormatter::FormatValue(const TlkObjectTypePropertyKeyValues& AOTPValues,
                                             const TlkFormatSettings* AValueFormatSettings, const QString&) const
{
    if (!AValueFormatSettings)
        return QString();
    QString result;
    for (const TlkObjectTypePropertyKeyValue& value : AOTPValues) {
        const QString piece = FormatPiece(value, *AValueFormatSettings);
        if (!result.isEmpty() && !piece.isEmpty())
            result += u' ';
        result += piece;
    }
    return result;
}

void TlkDisplayTextFormatter::FormatMultiChoiceValue(TskObjectTypeProperty* AMultiChoiceOTP, uint64_t AMultiChoiceValue,
                                                     QStringList& AList, int32_t ALanguageCode) const
{
    if (!AMultiChoiceOTP)
        return;
    AList.clear();
    const TskObjectTypePropertyTypeChoiceList& choices = *AMultiChoiceOTP->PropertyType()->Choices();
    for (int32_t i = 0; i < choices.Count(); ++i) {
        TskObjectTypePropertyTypeChoice* choice = choices.ItemsByIndex(i);
        const int32_t id = choice->Identifier();
        if (id < 0 || id >= MultiChoiceIdentifierCount || !(AMultiChoiceValue & (uint64_t(1) << id)))
            continue;
        QString text;
        if (ALanguageCode == 0 || choice->Text()->GetTranslation(ALanguageCode, text, false) != 1)
            text = choice->Text()->Text();
        AList << QString::number(id) + u'=' + text;
    }
}

kvp::TDateTime TlkDisplayTextFormatter::UTCToLocal(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const
{
    return ShiftZone(AUTCDateTime, QTimeZone::utc(), ZoneOf(ASettings));
}

kvp::TDateTime TlkDisplayTextFormatter::LocalToUTC(kvp::TDateTime ALocalDateTime, const TlkDateTimeFormatSettings& ASettings) const
{
    return ShiftZone(ALocalDateTime, ZoneOf(ASettings), QTimeZone::utc());
}

double TlkDisplayTextFormatter::LocalTimeOffSet(const TlkDateTimeFormatSettings& ASettings) const
{
    const kvp::TDateTime local = UTCToLocal(kvp::NowUTC(), ASettings);
    const double offset = local - LocalToUTC(local, ASettings);
    return std::round(offset * 1e10) / 1e10;
}
