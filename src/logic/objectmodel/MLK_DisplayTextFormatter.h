#pragma once
// Turns stored property values into the texts users see: numbers with the property's precision
// and the user's separators, UTC date-times as local dates, times or date-times in the user's
// formats, multi-choice values as lists of choice texts, and a row of caption values as one
// caption. It holds no state; callers make one, call it and drop it.

#include "MLK_FormatSettings.h"

#include "DateTimeUtils.h"
#include "FormatSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TskObjectType;
class TskObjectTypeProperty;

// Date-time sub-kinds: which part of the value a caption shows.
inline constexpr int16_t DateTimeSubKindTime = 20;
inline constexpr int16_t DateTimeSubKindDate = 21;
inline constexpr int16_t DateTimeSubKindDateTime = 22;

// One caption value as a result dataset gave it, with the type and property it belongs to
// (either may be missing).
struct TlkObjectTypePropertyKeyValue {
    TskObjectType* ObjectType = nullptr;
    TskObjectTypeProperty* ObjectTypeProperty = nullptr;
    QString Value;
};
using TlkObjectTypePropertyKeyValues = QList<TlkObjectTypePropertyKeyValue>;

class TlkDisplayTextFormatter {
public:
    QString FormatText(const QString& AText, const TlkTextFormatSettings& ASettings) const;
    // A property that is not a number property, or whose precision cannot be asked, gives the
    // store's fixed text ("." and general format).
    QString FormatNumber(TskObjectType* AObjectType, TskObjectTypeProperty* AObjectTypeProperty, double ANumber,
                         const TlkNumberFormatSettings& ASettings) const;

    // With the user's date-time settings the value is shown in the settings' zone (the date
    // alone as stored), rendered with the process's separators and names; empty patterns fall
    // back to the process's.
    QString FormatUTCDateTime(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const;
    QString FormatUTCDate(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const;
    QString FormatUTCTime(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const;
    // With a platform locale record: the process's zone, rendered with the record itself.
    QString FormatUTCDateTime(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const;
    QString FormatUTCDate(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const;
    QString FormatUTCTime(kvp::TDateTime AUTCDateTime, const kvp::FormatSettings& ASettings) const;

    // The pieces in order, non-empty ones joined by one blank; empty without settings.
    QString FormatValue(const TlkObjectTypePropertyKeyValues& AOTPValues, const TlkFormatSettings* AValueFormatSettings,
                        const QString& ACaptionFormat = QString()) const;
    // "id=text" per choice whose bit is set, in the choices' order; ALanguageCode 0 takes the
    // session's current language. Without a property the list is left as it was.
    void FormatMultiChoiceValue(TskObjectTypeProperty* AMultiChoiceOTP, uint64_t AMultiChoiceValue,
                                QStringList& AList, int32_t ALanguageCode = 0) const;

    kvp::TDateTime UTCToLocal(kvp::TDateTime AUTCDateTime, const TlkDateTimeFormatSettings& ASettings) const;
    kvp::TDateTime LocalToUTC(kvp::TDateTime ALocalDateTime, const TlkDateTimeFormatSettings& ASettings) const;
    // Local minus UTC now, in days rounded to 10 decimals.
    double LocalTimeOffSet(const TlkDateTimeFormatSettings& ASettings) const;

private:
    QString FormatPiece(const TlkObjectTypePropertyKeyValue& AValue, const TlkFormatSettings& ASettings) const;
};
