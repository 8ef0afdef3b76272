#include "MSK_PropertyLinks.h"

#include "MSK_ErrorLog.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertySettings.h"

namespace {

const QString MaxName = QStringLiteral("Max");
const QString MinName = QStringLiteral("Min");

// An integer setting whose absence counts as 0 with 1.
int32_t ReadOrZero(const TskObjectTypeProperty& AProperty, const QString& AName, int64_t& AValue, TskObjectType* T)
{
    const int32_t result = AProperty.GetPropInteger(AName, AValue, T);
    if (result != ObjectTypePropertyPropNameNotAvailable)
        return result;
    AValue = 0;
    return 1;
}

bool IsSetOrAbsent(int32_t AResult)
{
    return AResult == 1 || AResult == ObjectTypePropertyPropNameNotAvailable;
}

// ATarget, while it has no active translation, takes every active translation of ASource.
int32_t TakeTranslations(TskText& ASource, TskText& ATarget)
{
    if (ATarget.TranslationCount() != 0 || !ASource.Available())
        return 1;
    int32_t result = ATarget.Clear();
    if (result == 1)
        result = ASource.TextTranslations()->ReadAllTranslations();
    const TskTextTranslationList& translations = *ASource.TextTranslations();
    for (int32_t i = 0; result == 1 && i < translations.Count(); ++i) {
        const TskTextTranslation* translation = translations.ItemsByIndex(i);
        if (translation->IsActive())
            ATarget.SetTranslation(translation->Language(), translation->Text(), false);
    }
    return result;
}

}  // namespace

int32_t TskObjectTypePropertyLinks::CheckKind() const
{
    return FProperty.IsType(PropertyKindObjectLink) == 1 || FProperty.IsType(PropertyKindReverseLink) == 1
               ? 1
               : ObjectTypePropertyKindMismatch;
}

bool TskObjectTypePropertyLinks::IsReverse() const
{
    return FProperty.PropertyType()->_GetType() == PropertyKindReverseLink;
}

TskObjectType* TskObjectTypePropertyLinks::GetPartnerObjectType(TskObjectType* AObjectType) const
{
    const TskObjectTypePropertyType* type = FProperty.PropertyType();
    if (TskObjectType* linked = type->LinkObjectType())
        return linked;
    const TskObjectTypeKey key = type->LinkObjectTypeKey();
    if (!AObjectType || key.IsUndefinedKey() || !AObjectType->ObjectTypeList())
        return nullptr;
    return AObjectType->ObjectTypeList()->ItemsByKey(key);
}

TskObjectTypeProperty* TskObjectTypePropertyLinks::GetPartnerProperty(TskObjectType* AObjectType) const
{
    TskObjectType* partnerType = GetPartnerObjectType(AObjectType);
    if (IsReverse()) {
        if (TskObjectTypeProperty* linked = FProperty.PropertyType()->LinkObjectTypeProperty())
            return linked;
        const TskObjectTypePropertyKey key = FProperty.PropertyType()->LinkObjectTypePropertyKey();
        return partnerType && !key.IsUndefinedKey() ? partnerType->Properties()->ItemsByKey(key) : nullptr;
    }
    if (!AObjectType || !partnerType)
        return nullptr;
    TskObjectTypePropertyList* candidates = partnerType->Properties();
    for (int32_t i = 0; candidates && i < candidates->Count(); ++i) {
        TskObjectTypeProperty* r = candidates->ItemsByIndex(i);
        const TskObjectTypePropertyType* type = r->PropertyType();
        if (type->_GetType() != PropertyKindReverseLink)
            continue;
        const uint8_t state = r->_GetState(partnerType);
        if (state != 1 && state != 2)
            continue;
        const TskObjectType* back = type->LinkObjectType();
        const bool toType = (back && back->Guid() == AObjectType->Guid()) ||
                            (!type->LinkObjectTypeKey().IsUndefinedKey() && MatchKeys(type->LinkObjectTypeKey(), AObjectType->Key()));
        const TskObjectTypeProperty* link = type->LinkObjectTypeProperty();
        const bool toLink = (link && link->Guid() == FProperty.Guid()) ||
                            (!type->LinkObjectTypePropertyKey().IsUndefinedKey() &&
                             MatchKeys(type->LinkObjectTypePropertyKey(), FProperty.Key()));
        if (toType && toLink)
            return r;
    }
    return nullptr;
}

bool TskObjectTypePropertyLinks::FindPartner(TskObjectType* T, const QString& ASite, TskObjectTypeProperty*& APartner,
                                             TskObjectType*& APartnerType, int32_t& AResult)
{
    APartnerType = GetPartnerObjectType(T);
    APartner = APartnerType ? GetPartnerProperty(T) : nullptr;
    if ((APartner && APartnerType) || !IsReverse()) {
        AResult = 1;
        return true;
    }
    FProperty.AddMessage(QStringLiteral("Can not find Reverse Object Links Object Link Property!"), ASite);
    AResult = ObjectTypePropertyPropValueError;
    return false;
}

int32_t TskObjectTypePropertyLinks::GetMaxNumberOfLinks(int32_t& AValue, TskObjectType* T) const
{
    int64_t value = 0;
    const int32_t result = TskObjectTypePropertySettings(FProperty).GetInteger(psMaxNumberOfLinks, value, T);
    if (result == 1)
        AValue = int32_t(value);
    return result;
}

int32_t TskObjectTypePropertyLinks::SetMaxNumberOfLinks(int32_t AValue, TskObjectType* T)
{
    int32_t result = CheckKind();
    if (result != 1)
        return result;
    if (AValue < 1) {
        result = FProperty.ClearProp(MaxName, T);
        return IsSetOrAbsent(result) ? MatchPartnerUniqueness(AValue, T) : result;
    }
    int64_t min = 0;
    result = ReadOrZero(FProperty, MinName, min, T);
    if (result != 1)
        return result;
    if (AValue < min) {
        FProperty.AddMessage(IsReverse() ? QStringLiteral("ObjectTypePropertyReverseLinks Max cannot be smaller than Min")
                                         : QStringLiteral("ObjectTypePropertyLinks Max cannot be smaller than Min"),
                             QStringLiteral("SMNOL1"));
        return ObjectTypePropertyPropValueError;
    }
    result = FProperty.SetPropInteger(MaxName, AValue, T);
    return result == 1 ? MatchPartnerUniqueness(AValue, T) : result;
}

int32_t TskObjectTypePropertyLinks::MatchPartnerUniqueness(int32_t AMax, TskObjectType* T)
{
    TskObjectTypeProperty* partner = nullptr;
    TskObjectType* partnerType = nullptr;
    int32_t result = 1;
    if (!FindPartner(T, QStringLiteral("SMNOL2"), partner, partnerType, result) || !partner || !partnerType)
        return result;
    uint8_t unique = 0;
    result = partner->GetUnique(unique, partnerType);
    if (!IsSetOrAbsent(result))
        return result;
    if (AMax == 1 && unique == 0)
        return partner->SetUnique(1, partnerType);
    if (AMax != 1 && unique != 0)
        return partner->SetUnique(0, partnerType);
    return 1;
}

int32_t TskObjectTypePropertyLinks::MatchPartnerLimit(bool AUnique, TskObjectType* T)
{
    if (CheckKind() != 1)
        return 1;
    TskObjectTypeProperty* partner = nullptr;
    TskObjectType* partnerType = nullptr;
    int32_t result = 1;
    if (!FindPartner(T, QStringLiteral("SMNOL2"), partner, partnerType, result) || !partner || !partnerType)
        return result;
    TskObjectTypePropertyLinks partnerLinks(*partner);
    int32_t max = 0;
    result = partnerLinks.GetMaxNumberOfLinks(max, partnerType);
    if (!IsSetOrAbsent(result))
        return result;
    if (AUnique && max != 1)
        result = partnerLinks.SetMaxNumberOfLinks(1, partnerType);
    else if (!AUnique && max == 1)
        result = partnerLinks.SetMaxNumberOfLinks(0, partnerType);
    return IsSetOrAbsent(result) ? 1 : result;
}

int32_t TskObjectTypePropertyLinks::SetMinNumberOfLinks(int32_t AValue, TskObjectType* T)
{
    int32_t result = CheckKind();
    if (result != 1)
        return result;
    if (AValue < 1)
        return FProperty.ClearProp(MinName, T);
    int64_t max = 0;
    result = ReadOrZero(FProperty, MaxName, max, T);
    if (result != 1)
        return result;
    if (max != 0 && max < AValue) {
        FProperty.AddMessage(QStringLiteral("ObjectTypePropertyLinks Min cannot be larger than Max"), QStringLiteral("SMNOL"));
        return ObjectTypePropertyPropValueError;
    }
    return FProperty.SetPropInteger(MinName, AValue, T);
}

int32_t TskObjectTypePropertyLinks::SetLinksWriteOption(uint8_t AValue, TskObjectType* T)
{
    int32_t result = CheckKind();
    if (result != 1)
        return result;
    const QString site = QStringLiteral("SLWO");
    if (AValue == 1) {
        int32_t max = 0;
        result = GetMaxNumberOfLinks(max, T);
        if (result == 1 && max <= 1) {
            FProperty.AddMessage(QStringLiteral("Cannot merge when max links is one"), site);
            return ObjectTypePropertyPropValueError;
        }
        if (result != 1 && result != ObjectTypePropertyPropNameNotAvailable) {
            FProperty.AddMessage(QStringLiteral("Unable to fetch Maxlinks value"), site);
            return ObjectTypePropertyPropValueError;
        }
    } else if (AValue != 0) {
        FProperty.AddMessage(QStringLiteral("Undefined links write option"), site);
        return ObjectTypePropertyPropValueError;
    }
    return FProperty.SetPropInteger(QStringLiteral("WriteOption"), AValue, T);
}

int32_t TskObjectTypePropertyLinks::GetLinksWriteOption(uint8_t& AValue, TskObjectType* T) const
{
    return TskObjectTypePropertySettings(FProperty).GetByte(psLinksWriteOption, AValue, T);
}

int32_t TskObjectTypePropertyLinks::GetDefaultLinksWriteOption(uint8_t& AValue, TskObjectType* T) const
{
    int32_t result = CheckKind();
    if (result != 1)
        return result;
    int32_t max = 0;
    result = GetMaxNumberOfLinks(max, T);
    if (result == 1) {
        AValue = max == 1 ? 0 : 1;
    } else if (result == ObjectTypePropertyPropNameNotAvailable) {
        result = 1;
        switch (FProperty.CLSS) {
        case 0: {
            const bool organization = !IsReverse() && T && MatchKeys(T->Key(), TskObjectTypeKey::Create(0, 0, 3)) &&
                                      T->Key().Typ == 0;
            AValue = organization ? 1 : 0;
            break;
        }
        case 1:
        case 3:
        case 4:
        case 5: AValue = 1; break;
        case 2: AValue = 0; break;
        default: result = ObjectTypePropertyInvalidClass;
        }
    }
    if (result != 1)
        TskMeshvaultErrorLog::LogErrorDetails(result, FProperty);
    return result;
}

int32_t TskObjectTypePropertyLinks::GetUseInPreview(bool& AValue, TskObjectType* T) const
{
    return TskObjectTypePropertySettings(FProperty).GetBoolean(psUseInPreview, AValue, T);
}

int32_t TskObjectTypePropertyLinks::SetUseInPreview(bool AValue, TskObjectType* T)
{
    int32_t result = CheckKind();
    if (result != 1)
        return result;
    result = FProperty.SetPropBoolean(QStringLiteral("UseInPreview"), AValue, T);
    if (result != 1 || !AValue || !T)
        return result;
    const uint8_t kind = FProperty.PropertyType()->_GetType();
    TskObjectTypePropertyList* properties = T->Properties();
    for (int32_t i = 0; properties && i < properties->Count(); ++i) {
        TskObjectTypeProperty* other = properties->ItemsByIndex(i);
        const TdbRecordState state = other->RecordState();
        if (other == &FProperty || other->PropertyType()->_GetType() != kind || other->CLSS == 0 || other->CLSS == 2 ||
            state == drsDelete || state == drsDeleted)
            continue;
        TskObjectTypePropertyLinks otherLinks(*other);
        bool shown = false;
        if (otherLinks.GetUseInPreview(shown, T) == 1 && shown)
            result = otherLinks.SetUseInPreview(false, T);
    }
    return result;
}

int32_t TskObjectTypePropertyLinks::GetAllowCreate(bool& AValue, TskObjectType* T) const
{
    return TskObjectTypePropertySettings(FProperty).GetBoolean(psAllowCreate, AValue, T);
}

int32_t TskObjectTypePropertyLinks::GetAllowSelect(bool& AValue, TskObjectType* T) const
{
    return TskObjectTypePropertySettings(FProperty).GetBoolean(psAllowSelect, AValue, T);
}

int32_t TskObjectTypePropertyLinks::SetAllowCreate(bool AValue, TskObjectType* T)
{
    bool select = true;
    const int32_t result = GetAllowSelect(select, T);
    if (result != 1)
        return result;
    if (!select && !AValue) {
        FProperty.AddMessage(QStringLiteral("ObjectTypePropertyLinks Create Create can only be cleared if Allow Select is set"),
                             QStringLiteral("SCD"));
        return ObjectTypePropertyPropValueError;
    }
    return FProperty.SetPropBoolean(QStringLiteral("AllowCreate"), AValue, T);
}

int32_t TskObjectTypePropertyLinks::SetAllowSelect(bool AValue, TskObjectType* T)
{
    bool create = false;
    int32_t result = GetAllowCreate(create, T);
    if (result == ObjectTypePropertyPropNameNotAvailable) {
        create = false;
        result = 1;
    }
    if (result != 1)
        return result;
    if (!create && !AValue) {
        FProperty.AddMessage(QStringLiteral("ObjectTypePropertyLinks Create Select can only be cleared if Allow Create is set"),
                             QStringLiteral("SCD"));
        return ObjectTypePropertyPropValueError;
    }
    return FProperty.SetPropBoolean(QStringLiteral("AllowSelect"), AValue, T);
}

int32_t TskObjectTypePropertyLinks::SetFixed(bool AValue, TskObjectType* T)
{
    const QString fixed = QStringLiteral("Fixed");
    if (CheckKind() != 1)
        return FProperty.SetPropBoolean(fixed, AValue, T);
    TskObjectTypeProperty* partner = nullptr;
    TskObjectType* partnerType = nullptr;
    int32_t result = 1;
    if (!FindPartner(T, QStringLiteral("SF1"), partner, partnerType, result))
        return result;
    result = FProperty.SetPropBoolean(fixed, AValue, T);
    if (!partner || !partnerType || !IsSetOrAbsent(result))
        return result;
    return partner->SetPropBoolean(fixed, AValue, partnerType);
}

int32_t TskObjectTypePropertyLinks::SetReverseObjectLinkType(TskObjectType* T, TskObjectType* ALinkType,
                                                            TskObjectTypeProperty* ALink)
{
    int32_t result = FProperty.PropertyType()->SetReverseObjectLinkType(T, ALinkType, ALink);
    // A reverse link without a name or description of its own is named after the link's
    // secondary name and described like the link.
    if (result == 1 && ALink)
        result = TakeTranslations(*ALink->SecondaryName(), *FProperty.Name());
    if (result == 1 && ALink)
        result = TakeTranslations(*ALink->Description(), *FProperty.Description());
    if (result != 1 || !ALink || !ALinkType)
        return result;
    bool fixed = false;
    result = ALink->GetPropBoolean(QStringLiteral("Fixed"), fixed, ALinkType);
    if (result == 1 && fixed)
        result = FProperty.SetPropBoolean(QStringLiteral("Fixed"), true, T);
    if (!IsSetOrAbsent(result)) {
        FProperty.AddMessage(QStringLiteral("Setting Reverse Links Prop fixed based on original link failed!"),
                             QStringLiteral("SROLT1"));
        return result;
    }
    int64_t max = 0;
    uint8_t unique = 0;
    result = ReadOrZero(*ALink, MaxName, max, ALinkType);
    if (result == 1)
        result = ALink->GetUnique(unique, ALinkType);
    if (!IsSetOrAbsent(result)) {
        FProperty.AddMessage(QStringLiteral("Setting Reverse Links Prop Unique & Max Number of Links based on original link failed!!"),
                             QStringLiteral("SROLT2"));
        return result;
    }
    // Straight to the settings: the partner is being built, so nothing is kept in step here.
    result = unique != 0 ? FProperty.SetPropInteger(MaxName, 1, T) : FProperty.ClearProp(MaxName, T);
    if (IsSetOrAbsent(result) && max == 1)
        result = FProperty.SetPropBoolean(QStringLiteral("UseInBasedOn"), false, T);
    if (IsSetOrAbsent(result))
        result = max == 1 ? FProperty.SetPropInteger(QStringLiteral("Unique"), 1, T)
                          : FProperty.ClearProp(QStringLiteral("Unique"), T);
    if (IsSetOrAbsent(result))
        return 1;
    FProperty.AddMessage(QStringLiteral("Setting Reverse Links Prop Unique & Max Number of Links based on original link failed!!"),
                         QStringLiteral("SROLT3"));
    return result;
}
