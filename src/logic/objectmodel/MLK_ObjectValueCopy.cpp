#include "MLK_ObjectValueCopy.h"

#include "MLK_MeshvaultObject.h"

#include "MSK_ErrorLog.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueTextTranslation.h"
#include "MSK_ObjectPropertyValueTextTranslationList.h"
#include "MSK_ObjectStates.h"
#include "MSK_PropertyValue.h"

#include <map>
#include <utility>

namespace {

// The property kinds (TYP): texts 0 and 11, number 1, date-time 2, choices 3 and 8,
// object links 4, file 5, object-type links 6, object-type-property links 7, multi-choice 9,
// reverse links 10, counter 12.
const std::map<uint8_t, TlkValueKindRule>& KindRules()
{
    using C = TlkValueCopy;
    using M = TlkValueMatch;
    static const std::map<uint8_t, TlkValueKindRule> rules{
        {0, {C::Texts, M::Texts}},    {11, {C::Texts, M::Texts}},   {1, {C::Value, M::Value}},
        {2, {C::Value, M::Value}},    {3, {C::Value, M::Value}},    {8, {C::Value, M::Value}},
        {9, {C::Value, M::Value}},    {12, {C::Value, M::Value}},   {4, {C::Links, M::Links}},
        {10, {C::Links, M::NeverEqual}}, {5, {C::Nothing, M::AlwaysEqual}},
        // Object-type links have no link values on the logic-layer object yet.
        {6, {C::Nothing, M::NeverEqual}}, {7, {C::Nothing, M::NeverEqual}},
    };
    return rules;
}

// One single value of any kind that has one.
struct TValue {
    double Number = 0;
    int32_t Choice = 0;
    int64_t Counter = 0;
    TskBitRange Bits;
    bool operator==(const TValue& B) const
    {
        return Number == B.Number && Choice == B.Choice && Counter == B.Counter && Bits.Bits0 == B.Bits.Bits0;
    }
};

int32_t GetValue(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AKey, uint8_t AKind, TValue& AValue)
{
    switch (AKind) {
    case 1: return AObject.GetValueNumberFloat(AKey, AValue.Number);
    case 2: return AObject.GetValueDateTime(AKey, AValue.Number);
    case 3:
    case 8: return AObject.GetValueChoice(AKey, AValue.Choice);
    case 9: return AObject.GetValueMultiChoice(AKey, AValue.Bits);
    default: return AObject.GetValueCounter(AKey, AValue.Counter);
    }
}

int32_t SetValue(TlkMeshvaultObject& AObject, const TskObjectTypePropertyKey& AKey, uint8_t AKind, const TValue& AValue)
{
    switch (AKind) {
    case 1: return AObject.SetValueNumberFloat(AKey, AValue.Number);
    case 2: return AObject.SetValueDateTime(AKey, AValue.Number);
    case 3:
    case 8: return AObject.SetValueChoice(AKey, AValue.Choice);
    case 9: return AObject.SetValueMultiChoice(AKey, AValue.Bits);
    default: return AObject.SetValueCounter(AKey, AValue.Counter);
    }
}

TskObjectPropertyValueTextTranslationList* TextsOf(TskObjectProperty* AProperty)
{
    return AProperty && AProperty->PropertyValue() ? AProperty->PropertyValue()->TextTranslations() : nullptr;
}

// The translations as language -> (text, format).
std::map<int32_t, std::pair<QString, uint8_t>> Translations(const TskObjectPropertyValueTextTranslationList& AList)
{
    std::map<int32_t, std::pair<QString, uint8_t>> texts;
    for (int32_t i = 0; i < AList.Count(); ++i)
        texts[AList.ItemsByIndex(i)->GetLanguage()] = {AList.ItemsByIndex(i)->GetText(), AList.ItemsByIndex(i)->GetFormat()};
    return texts;
}

int32_t CopyTexts(TskObjectProperty* ATarget, TskObjectProperty* ASource)
{
    TskObjectPropertyValueTextTranslationList* target = TextsOf(ATarget);
    TskObjectPropertyValueTextTranslationList* source = TextsOf(ASource);
    if (!target || !source)
        return 20;
    for (const auto& [language, text] : Translations(*source))
        target->SetTranslation(language, text.first, false, text.second);
    return 1;
}

bool MatchTexts(TskObjectProperty* AOwn, TskObjectProperty* AOther)
{
    TskObjectPropertyValueTextTranslationList* own = TextsOf(AOwn);
    TskObjectPropertyValueTextTranslationList* other = TextsOf(AOther);
    if (!own || !other)
        return !own && !other;
    return Translations(*own) == Translations(*other);
}

bool SameKeys(const TskObjectKeys& A, const TskObjectKeys& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (!MatchKeys(A[i], B[i]))
            return false;
    return true;
}

bool SameType(TlkMeshvaultObject& A, TlkMeshvaultObject& B)
{
    const TskObjectTypeKey a = A.GetObjectTypeKey();
    const TskObjectTypeKey b = B.GetObjectTypeKey();
    return a.Typ == b.Typ && MatchKeys(a, b);
}

int32_t Logged(int32_t AResult, TlkMeshvaultObject& ATarget)
{
    if (AResult != 1)
        TskMeshvaultErrorLog::LogErrorDetails(AResult, QString(), ATarget.GetObjectTypeKey(), {-1, -1}, ATarget.Key(),
                                              QString(), ATarget.GetAppKey());
    return AResult;
}

}  // namespace

TlkValueKindRule ValueKindRule(uint8_t AKind)
{
    const auto it = KindRules().find(AKind);
    return it == KindRules().end() ? TlkValueKindRule{TlkValueCopy::Nothing, TlkValueMatch::NeverEqual} : it->second;
}

int32_t CopyPropertyValue(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource, TskObjectProperty* AProperty)
{
    if (!AProperty)
        return ObjectValueCopyNoProperty;
    const TskObjectTypePropertyKey key = AProperty->ObjectTypePropertyKey();
    const uint8_t kind = AProperty->Kind();
    int32_t result = 1;
    switch (ValueKindRule(kind).Copy) {
    case TlkValueCopy::Texts:
        result = CopyTexts(AProperty, ASource.PropertyByTypeKey(key));
        break;
    case TlkValueCopy::Value: {
        TValue value;
        const int32_t read = GetValue(ASource, key, kind, value);
        result = read == 1 ? SetValue(ATarget, key, kind, value) : read == 20 ? ATarget.SetNoValue(key) : read;
        break;
    }
    case TlkValueCopy::Links: {
        TskObjectKeys links;
        if (ASource.GetValueLinks(key, links) == 1)
            result = ATarget.SetValueLinks(key, links);
        break;
    }
    case TlkValueCopy::Nothing:
        return 1;
    }
    if (result == 1 && AProperty->PropertyValue() && AProperty->PropertyValue()->RecordState() != drsSync)
        AProperty->SetRecordChanged(false);
    TskObjectProperty* source = ASource.PropertyByTypeKey(key);
    if (result == 1 && source && source->States() && AProperty->States())
        AProperty->States()->Copy(*source->States());
    return result;
}

int32_t CopyValues(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource)
{
    int32_t result = SameType(ATarget, ASource) ? 1 : ObjectValueCopyOtherType;
    for (int32_t i = 0; result == 1 && i < ASource.PropertyCount(); ++i)
        result = CopyPropertyValue(ATarget, ASource,
                                   ATarget.PropertyByTypeKey(ASource.PropertyByIndex(i)->ObjectTypePropertyKey()));
    return Logged(result, ATarget);
}

int32_t CopyValuesByProperty(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource, const TskObjectTypePropertyKey& AKey)
{
    return Logged(SameType(ATarget, ASource) ? CopyPropertyValue(ATarget, ASource, ATarget.PropertyByTypeKey(AKey))
                                             : ObjectValueCopyOtherType,
                  ATarget);
}

int32_t CopyChangedValues(TlkMeshvaultObject& ATarget, TlkMeshvaultObject& ASource)
{
    int32_t result = SameType(ATarget, ASource) ? 1 : ObjectValueCopyOtherType;
    for (int32_t i = 0; result == 1 && i < ASource.PropertyCount(); ++i) {
        TskObjectProperty* own = ATarget.PropertyByTypeKey(ASource.PropertyByIndex(i)->ObjectTypePropertyKey());
        if (!MatchPropertyValue(ATarget, ASource, own))
            result = CopyPropertyValue(ATarget, ASource, own);
    }
    return Logged(result, ATarget);
}

bool MatchPropertyValue(TlkMeshvaultObject& AObject, TlkMeshvaultObject& AOther, TskObjectProperty* AProperty)
{
    if (!AProperty)
        return false;
    const TskObjectTypePropertyKey key = AProperty->ObjectTypePropertyKey();
    const uint8_t kind = AProperty->Kind();
    switch (ValueKindRule(kind).Match) {
    case TlkValueMatch::Texts:
        return MatchTexts(AProperty, AOther.PropertyByTypeKey(key));
    case TlkValueMatch::Value: {
        TValue own;
        TValue other;
        const int32_t ownRead = GetValue(AObject, key, kind, own);
        const int32_t otherRead = GetValue(AOther, key, kind, other);
        return ownRead == otherRead && own == other;
    }
    case TlkValueMatch::Links: {
        TskObjectKeys own;
        TskObjectKeys other;
        return AObject.GetValueLinks(key, own) == 1 && AOther.GetValueLinks(key, other) == 1 && SameKeys(own, other);
    }
    case TlkValueMatch::AlwaysEqual:
        return true;
    case TlkValueMatch::NeverEqual:
        return false;
    }
    return false;
}

bool MatchPropertyValues(TlkMeshvaultObject& AObject, TlkMeshvaultObject& AOther)
{
    if (!SameType(AObject, AOther))
        return false;
    for (int32_t i = 0; i < AObject.PropertyCount(); ++i)
        if (!MatchPropertyValue(AObject, AOther, AObject.PropertyByTypeKey(AObject.PropertyByIndex(i)->ObjectTypePropertyKey())))
            return false;
    return true;
}
