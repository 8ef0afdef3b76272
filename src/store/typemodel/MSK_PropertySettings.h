#pragma once
// The named settings a property has per object type, each declared once: its name, the kinds
// of property that have it, the form of its value, how a missing value reads, what storing 0
// means, when it may be changed, and the operation that keeps it in step with other settings
// (bounds, uniqueness, the partner of a link). The typed accessors derive from these
// declarations; a setting with a rule of its own keeps that rule in the property or in its link
// view, and its declaration names that operation.

#include "MSK_ObjectTypeProperty.h"

#include <QSet>
#include <QVariant>
#include <array>
#include <optional>

enum TskPropertySettingId : uint8_t {
    // any kind
    psEditInActionOnly,
    psFixed,
    psShowWhenNoValue,
    psSupportProperty,
    psUnique,
    psUseInBasedOn,
    psUseInObjectID,
    // long texts
    psAvailableFormats,
    psDefaultFormat,
    psShowInTab,
    // texts
    psLastValueProperty,
    psShowLastValue,
    psSortOption,
    psSpecialPurpose,
    // texts and long texts
    psLines,
    psMaxLength,
    psMinLength,
    // choices
    psDefaultSelection,
    // numbers
    psMax,
    psMin,
    psPrecision,
    // date-times
    psDateDefault,
    psDatePosition,
    // files
    psFileDisplayStyle,
    psSupportedFileExtensions,
    // links and reverse links
    psActiveAfterCreate,
    psAllowCreate,
    psAllowOrdering,
    psAllowSelect,
    psAutoCreate,
    psIsAutoDetailLink,
    psLinkDefault,
    psLinksDisplayStyle,
    psInlineUse,
    psInlineEdit,
    psInlineView,
    psMaxNumberOfLinks,
    psMinNumberOfLinks,
    psOwner,
    psResource,
    psUseInPreview,
    psLinksWriteOption,
    psCount
};

// Which properties have a setting: all, those of one kind, texts (0 and 11), links and reverse
// links (4 and 10), links only (4). Another kind answers 130.
enum class TskSettingKinds : uint8_t { Any, One, Text, Links, LinkOnly };
// How the value is kept: a Boolean, the low byte of an integer, an integer, a floating-point
// number, a text, or a set of formats kept as the bits of a number.
enum class TskSettingForm : uint8_t { Boolean, Byte, Integer, Float, Text, FormatSet };
// When a setting may be changed besides CanChangeProp: always, not on long texts, not on long
// texts nor on the object type (0, 0, 92), only while the mandatory state is 0, only while
// "Max" is exactly 1.
enum class TskSettingChange : uint8_t { Prop, NotLongText, NotLongTextNorSystemType, MandatoryStateZero, MaxIsOne };

struct TskPropertySetting {
    TskPropertySettingId Id;
    const char* Name;
    TskSettingKinds Kinds;
    uint8_t Kind;                        // with TskSettingKinds::One
    TskSettingForm Form;
    std::optional<int64_t> WhenMissing;  // a missing setting reads as this with 1; else 133
    int64_t ReadCap;                     // larger values read as this; 0 for none
    bool ZeroBeforeRead;                 // the out value is 0 unless the read succeeds
    bool ZeroClears;                     // storing 0 removes the setting
    TskSettingChange Change;
    // The operation that keeps bounds and partners in step; nullptr stores the value as given.
    int32_t (*Store)(TskObjectTypeProperty&, const QVariant&, TskObjectType*);
};

// Typed access to the settings of one property (a view over it, like the link view).
class TskObjectTypePropertySettings {
public:
    explicit TskObjectTypePropertySettings(TskObjectTypeProperty& AProperty) : FProperty(AProperty) {}
    TskObjectTypeProperty& Property() const { return FProperty; }

    static const std::array<TskPropertySetting, psCount>& Declarations();
    static const TskPropertySetting& Declaration(TskPropertySettingId AId) { return Declarations()[AId]; }

    // 1 when the property's kind has the setting, else 130.
    int32_t CheckKind(TskPropertySettingId AId) const;
    // CanChangeProp for the name and T, with the declaration's further condition; false for a
    // property whose kind lacks the setting.
    bool CanChange(TskPropertySettingId AId, TskObjectType* T) const;
    // The value in the declaration's form (Boolean, byte, integer, float or text): 1, 130,
    // 133 (not set), 132 (not convertible), 53050 (no settings).
    int32_t Get(TskPropertySettingId AId, QVariant& AValue, TskObjectType* T) const;
    // Through the declared operation, else stored as given (0 removes it where declared so).
    int32_t Set(TskPropertySettingId AId, const QVariant& AValue, TskObjectType* T);
    int32_t Clear(TskPropertySettingId AId, TskObjectType* T);

    int32_t GetBoolean(TskPropertySettingId AId, bool& AValue, TskObjectType* T) const;
    int32_t GetByte(TskPropertySettingId AId, uint8_t& AValue, TskObjectType* T) const;
    int32_t GetInteger(TskPropertySettingId AId, int64_t& AValue, TskObjectType* T) const;
    int32_t GetFloat(TskPropertySettingId AId, double& AValue, TskObjectType* T) const;
    int32_t GetText(TskPropertySettingId AId, QString& AValue, TskObjectType* T) const;
    int32_t SetBoolean(TskPropertySettingId AId, bool AValue, TskObjectType* T) { return Set(AId, AValue, T); }
    int32_t SetByte(TskPropertySettingId AId, uint8_t AValue, TskObjectType* T) { return Set(AId, qint64(AValue), T); }
    int32_t SetInteger(TskPropertySettingId AId, int64_t AValue, TskObjectType* T) { return Set(AId, qint64(AValue), T); }
    int32_t SetFloat(TskPropertySettingId AId, double AValue, TskObjectType* T) { return Set(AId, AValue, T); }
    int32_t SetText(TskPropertySettingId AId, const QString& AValue, TskObjectType* T) { return Set(AId, AValue, T); }

    // The formats of a long text: member i (0 to 4) when bit i of the stored number is set;
    // empty unless the read succeeds. Setting takes members 0 to 7.
    int32_t GetAvailableFormats(QSet<uint8_t>& AFormats, TskObjectType* T) const;
    int32_t SetAvailableFormats(const QSet<uint8_t>& AFormats, TskObjectType* T);
    // "SupportProperty" reads 1 with true.
    bool IsSupportProperty(TskObjectType* T) const;

private:
    TskObjectTypeProperty& FProperty;
};
