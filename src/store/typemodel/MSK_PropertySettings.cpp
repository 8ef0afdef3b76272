#include "MSK_PropertySettings.h"

#include "MSK_ObjectType.h"
#include "MSK_PropertyLinks.h"

namespace {

using K = TskSettingKinds;
using F = TskSettingForm;
using C = TskSettingChange;
using Store = int32_t (*)(TskObjectTypeProperty&, const QVariant&, TskObjectType*);

int32_t StoreFixed(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetFixed(V.toBool(), T);
}
int32_t StoreUnique(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetUnique(uint8_t(V.toLongLong()), T);
}
int32_t StoreUseInBasedOn(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetUseInBasedOn(V.toBool(), T);
}
int32_t StoreLines(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetLines(int32_t(V.toLongLong()), T);
}
int32_t StoreMaxLength(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetMaxLength(int32_t(V.toLongLong()), T);
}
int32_t StoreMinLength(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetMinLength(int32_t(V.toLongLong()), T);
}
int32_t StoreDefaultSelection(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetDefaultSelection(V.toLongLong(), T);
}
int32_t StoreMax(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetMax(V.toDouble(), T);
}
int32_t StoreMin(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return P.SetMin(V.toDouble(), T);
}
int32_t StoreAllowCreate(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetAllowCreate(V.toBool(), T);
}
int32_t StoreAllowSelect(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetAllowSelect(V.toBool(), T);
}
int32_t StoreAutoCreate(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    // The link editors rebuild what they create once this changed.
    const int32_t result = P.SetPropBoolean(QStringLiteral("AutoCreate"), V.toBool(), T);
    if (result == 1)
        P.SetAutoCreateChanged();
    return result;
}
int32_t StoreMaxNumberOfLinks(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetMaxNumberOfLinks(int32_t(V.toLongLong()), T);
}
int32_t StoreMinNumberOfLinks(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetMinNumberOfLinks(int32_t(V.toLongLong()), T);
}
int32_t StoreUseInPreview(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetUseInPreview(V.toBool(), T);
}
int32_t StoreLinksWriteOption(TskObjectTypeProperty& P, const QVariant& V, TskObjectType* T)
{
    return TskObjectTypePropertyLinks(P).SetLinksWriteOption(uint8_t(V.toLongLong()), T);
}

constexpr std::optional<int64_t> None = std::nullopt;

// Name, kinds (kind), form, missing value, read cap, zero before the read, zero clears,
// change condition, keeping operation.
const std::array<TskPropertySetting, psCount> SettingDeclarations = {{
    {psEditInActionOnly, "EditInAction", K::Any, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psFixed, "Fixed", K::Any, 0, F::Boolean, None, 0, false, false, C::Prop, StoreFixed},
    {psShowWhenNoValue, "ShowWhenNoValue", K::Any, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psSupportProperty, "SupportProperty", K::Any, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psUnique, "Unique", K::Any, 0, F::Byte, None, 0, true, false, C::NotLongText, StoreUnique},
    {psUseInBasedOn, "UseInBasedOn", K::Any, 0, F::Boolean, None, 0, false, false, C::Prop, StoreUseInBasedOn},
    {psUseInObjectID, "UseInObjectID", K::Any, 0, F::Boolean, None, 0, false, false, C::NotLongTextNorSystemType, nullptr},
    {psAvailableFormats, "AvlFmts", K::One, PropertyKindLongText, F::FormatSet, None, 0, false, false, C::Prop, nullptr},
    {psDefaultFormat, "DefFmt", K::One, PropertyKindLongText, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psShowInTab, "ShowInTab", K::One, PropertyKindLongText, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psLastValueProperty, "LastValProp", K::One, PropertyKindText, F::Text, None, 0, false, false, C::Prop, nullptr},
    {psShowLastValue, "ShowLastVal", K::One, PropertyKindText, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psSortOption, "Sort", K::One, PropertyKindText, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psSpecialPurpose, "SpclPurp", K::One, PropertyKindText, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psLines, "Lines", K::Text, 0, F::Integer, None, TextPropertyMaxLines, false, false, C::Prop, StoreLines},
    {psMaxLength, "Max", K::Text, 0, F::Integer, None, TextPropertyMaxLength, false, false, C::Prop, StoreMaxLength},
    {psMinLength, "Min", K::Text, 0, F::Integer, None, 0, false, false, C::Prop, StoreMinLength},
    {psDefaultSelection, "Default", K::One, PropertyKindChoice, F::Integer, None, 0, false, false, C::Prop, StoreDefaultSelection},
    {psMax, "Max", K::One, PropertyKindNumber, F::Float, None, 0, false, false, C::Prop, StoreMax},
    {psMin, "Min", K::One, PropertyKindNumber, F::Float, None, 0, false, false, C::Prop, StoreMin},
    {psPrecision, "Precision", K::One, PropertyKindNumber, F::Integer, None, 0, false, false, C::Prop, nullptr},
    {psDateDefault, "Default", K::One, PropertyKindDateTime, F::Byte, None, 0, true, true, C::Prop, nullptr},
    {psDatePosition, "POS", K::One, PropertyKindDateTime, F::Byte, None, 0, true, true, C::Prop, nullptr},
    {psFileDisplayStyle, "DisplayStyle", K::One, PropertyKindFile, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psSupportedFileExtensions, "Extension", K::One, PropertyKindFile, F::Text, None, 0, false, false, C::Prop, nullptr},
    {psActiveAfterCreate, "ActiveAfterCreate", K::Links, 0, F::Boolean, None, 0, false, false, C::MandatoryStateZero, nullptr},
    {psAllowCreate, "AllowCreate", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, StoreAllowCreate},
    {psAllowOrdering, "AllowOrder", K::LinkOnly, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psAllowSelect, "AllowSelect", K::Links, 0, F::Boolean, 1, 0, false, false, C::Prop, StoreAllowSelect},
    {psAutoCreate, "AutoCreate", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, StoreAutoCreate},
    {psIsAutoDetailLink, "AutoDetail", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psLinkDefault, "Default", K::Links, 0, F::Byte, None, 0, true, true, C::Prop, nullptr},
    {psLinksDisplayStyle, "DisplayStyle", K::Links, 0, F::Byte, None, 0, false, false, C::Prop, nullptr},
    {psInlineUse, "Inline", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psInlineEdit, "InlineEdit", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psInlineView, "InlineView", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psMaxNumberOfLinks, "Max", K::Links, 0, F::Integer, None, 0, false, false, C::Prop, StoreMaxNumberOfLinks},
    {psMinNumberOfLinks, "Min", K::Links, 0, F::Integer, None, 0, false, false, C::Prop, StoreMinNumberOfLinks},
    {psOwner, "Owner", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psResource, "Resource", K::Links, 0, F::Boolean, None, 0, false, false, C::Prop, nullptr},
    {psUseInPreview, "UseInPreview", K::Links, 0, F::Boolean, None, 0, false, false, C::MaxIsOne, StoreUseInPreview},
    {psLinksWriteOption, "WriteOption", K::Links, 0, F::Byte, None, 0, false, false, C::Prop, StoreLinksWriteOption},
}};

QString NameOf(const TskPropertySetting& ASetting)
{
    return QString::fromLatin1(ASetting.Name);
}

// The object type whose identifiers no property may take part in.
bool IsObjectIDExcludedType(const TskObjectType* T)
{
    return T && T->Key().Typ == 0 && MatchKeys(T->Key(), TskObjectTypeKey::Create(0, 0, 92));
}

}  // namespace

const std::array<TskPropertySetting, psCount>& TskObjectTypePropertySettings::Declarations()
{
    return SettingDeclarations;
}

int32_t TskObjectTypePropertySettings::CheckKind(TskPropertySettingId AId) const
{
    const TskPropertySetting& setting = Declaration(AId);
    const uint8_t kind = FProperty.PropertyType()->_GetType();
    bool has = true;
    switch (setting.Kinds) {
    case K::Any: break;
    case K::One: has = kind == setting.Kind; break;
    case K::Text: has = kind == PropertyKindText || kind == PropertyKindLongText; break;
    case K::Links: has = kind == PropertyKindObjectLink || kind == PropertyKindReverseLink; break;
    case K::LinkOnly: has = kind == PropertyKindObjectLink; break;
    }
    return has ? 1 : ObjectTypePropertyKindMismatch;
}

bool TskObjectTypePropertySettings::CanChange(TskPropertySettingId AId, TskObjectType* T) const
{
    const TskPropertySetting& setting = Declaration(AId);
    if (CheckKind(AId) != 1)
        return false;
    const bool longText = FProperty.PropertyType()->_GetType() == PropertyKindLongText;
    switch (setting.Change) {
    case C::Prop: break;
    case C::NotLongText:
        if (longText)
            return false;
        break;
    case C::NotLongTextNorSystemType:
        if (longText || IsObjectIDExcludedType(T))
            return false;
        break;
    case C::MandatoryStateZero:
        if (FProperty._GetMandatoryState(T) != 0)
            return false;
        break;
    case C::MaxIsOne: {
        int64_t max = 0;
        if (GetInteger(psMaxNumberOfLinks, max, T) != 1 || max != 1)
            return false;
        break;
    }
    }
    return FProperty.CanChangeProp(NameOf(setting), T);
}

int32_t TskObjectTypePropertySettings::Get(TskPropertySettingId AId, QVariant& AValue, TskObjectType* T) const
{
    const TskPropertySetting& setting = Declaration(AId);
    int32_t result = CheckKind(AId);
    if (result != 1)
        return result;
    const QString name = NameOf(setting);
    QVariant value;
    switch (setting.Form) {
    case F::Boolean: {
        bool b = false;
        result = FProperty.GetPropBoolean(name, b, T);
        value = b;
        break;
    }
    case F::Byte:
    case F::Integer: {
        int64_t i = 0;
        result = FProperty.GetPropInteger(name, i, T);
        if (setting.ReadCap > 0)
            i = std::min(i, setting.ReadCap);
        value = setting.Form == F::Byte ? qint64(i & 0xFF) : qint64(i);
        break;
    }
    case F::Float:
    case F::FormatSet: {
        double d = 0;
        result = FProperty.GetPropFloat(name, d, T);
        value = setting.Form == F::Float ? QVariant(d) : QVariant(qint64(d));
        break;
    }
    case F::Text: {
        QString s;
        result = FProperty.GetPropString(name, s, T);
        value = s;
        break;
    }
    }
    if (result == ObjectTypePropertyPropNameNotAvailable && setting.WhenMissing) {
        value = setting.Form == F::Boolean ? QVariant(*setting.WhenMissing != 0) : QVariant(qint64(*setting.WhenMissing));
        result = 1;
    }
    if (result == 1)
        AValue = value;
    return result;
}

int32_t TskObjectTypePropertySettings::Set(TskPropertySettingId AId, const QVariant& AValue, TskObjectType* T)
{
    const TskPropertySetting& setting = Declaration(AId);
    const int32_t result = CheckKind(AId);
    if (result != 1)
        return result;
    if (setting.Store)
        return setting.Store(FProperty, AValue, T);
    const QString name = NameOf(setting);
    if (setting.ZeroClears && AValue.toLongLong() == 0)
        return FProperty.ClearProp(name, T);
    switch (setting.Form) {
    case F::Boolean: return FProperty.SetPropBoolean(name, AValue.toBool(), T);
    case F::Byte: return FProperty.SetPropInteger(name, AValue.toLongLong() & 0xFF, T);
    case F::Integer: return FProperty.SetPropInteger(name, AValue.toLongLong(), T);
    case F::Float: return FProperty.SetPropFloat(name, AValue.toDouble(), T);
    case F::FormatSet: return FProperty.SetPropFloat(name, double(AValue.toLongLong() & 0xFF), T);
    case F::Text: return FProperty.SetPropString(name, AValue.toString(), T);
    }
    return ObjectTypePropertyPropValueError;
}

int32_t TskObjectTypePropertySettings::Clear(TskPropertySettingId AId, TskObjectType* T)
{
    const int32_t result = CheckKind(AId);
    return result == 1 ? FProperty.ClearProp(NameOf(Declaration(AId)), T) : result;
}

namespace {

// The typed read: AValue takes the value on 1, and 0 on a failed read where declared so.
template <class V>
int32_t TypedRead(const TskObjectTypePropertySettings& ASettings, TskPropertySettingId AId, V& AValue,
                  TskObjectType* T, V (*AConvert)(const QVariant&))
{
    QVariant value;
    const int32_t result = ASettings.Get(AId, value, T);
    if (result == 1)
        AValue = AConvert(value);
    else if (TskObjectTypePropertySettings::Declaration(AId).ZeroBeforeRead)
        AValue = V{};
    return result;
}

}  // namespace

int32_t TskObjectTypePropertySettings::GetBoolean(TskPropertySettingId AId, bool& AValue, TskObjectType* T) const
{
    return TypedRead<bool>(*this, AId, AValue, T, [](const QVariant& V) { return V.toBool(); });
}

int32_t TskObjectTypePropertySettings::GetByte(TskPropertySettingId AId, uint8_t& AValue, TskObjectType* T) const
{
    return TypedRead<uint8_t>(*this, AId, AValue, T, [](const QVariant& V) { return uint8_t(V.toLongLong() & 0xFF); });
}

int32_t TskObjectTypePropertySettings::GetInteger(TskPropertySettingId AId, int64_t& AValue, TskObjectType* T) const
{
    return TypedRead<int64_t>(*this, AId, AValue, T, [](const QVariant& V) { return int64_t(V.toLongLong()); });
}

int32_t TskObjectTypePropertySettings::GetFloat(TskPropertySettingId AId, double& AValue, TskObjectType* T) const
{
    return TypedRead<double>(*this, AId, AValue, T, [](const QVariant& V) { return V.toDouble(); });
}

int32_t TskObjectTypePropertySettings::GetText(TskPropertySettingId AId, QString& AValue, TskObjectType* T) const
{
    return TypedRead<QString>(*this, AId, AValue, T, [](const QVariant& V) { return V.toString(); });
}

int32_t TskObjectTypePropertySettings::GetAvailableFormats(QSet<uint8_t>& AFormats, TskObjectType* T) const
{
    AFormats.clear();
    int64_t bits = 0;
    const int32_t result = GetInteger(psAvailableFormats, bits, T);
    if (result != 1)
        return result;
    for (uint8_t member = 0; member <= 4; ++member)
        if (bits & (int64_t(1) << member))
            AFormats.insert(member);
    return result;
}

int32_t TskObjectTypePropertySettings::SetAvailableFormats(const QSet<uint8_t>& AFormats, TskObjectType* T)
{
    int64_t bits = 0;
    for (uint8_t member : AFormats)
        if (member <= 7)
            bits |= int64_t(1) << member;
    return SetInteger(psAvailableFormats, bits, T);
}

bool TskObjectTypePropertySettings::IsSupportProperty(TskObjectType* T) const
{
    bool value = false;
    return GetBoolean(psSupportProperty, value, T) == 1 && value;
}
