#include "MLK_ObjectPropertyValues.h"

#include "MLK_Meshvault.h"
#include "MLK_MeshvaultObject.h"
#include "MLK_ValueSelection.h"

#include "MSK_Object.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueReverseObjectLinkList.h"
#include "MSK_ObjectPropertyValueTextTranslation.h"
#include "MSK_PropertyValue.h"
#include "MSK_TextList.h"
#include "MSK_Texts.h"

namespace {

// The markers built-in objects store in place of a name, and the system text each stands for.
struct TlkFixedText {
    int32_t Property;
    const char16_t* Marker;
    int32_t SystemText;
};

constexpr TlkFixedText FixedTexts[] = {
    {39, u"__FIXED_FILTERNAME_ALL", 321},
    {39, u"__FIXED_FILTERNAME_ME", 322},
    {39, u"__FIXED_FILTERNAME_MY_ORGANIZATION", 323},
    {290, u"__FIXED_ROLENAME_DEFAULT", 634},
    {291, u"__FIXED_ROLEDESCRIPTION_DEFAULT", 635},
    {343, u"__FIXED_DOMAINNAME_ALL", 608},
    {344, u"__FIXED_DOMAINDESCRIPTION_ALL", 609},
};

template <typename TValue>
int32_t LinkRecordState(TValue& AValue, const TskObjectKey& AObjectKey, TdbRecordState& AState)
{
    auto& changed = AValue.ChangedObjectLinkList();
    for (int32_t i = 0; i < changed.Count(); ++i) {
        const auto* link = changed.ItemsByIndex(i);
        if (link->GetLanguage() == 0 && MatchKeys(link->GetLinkedObjectKey(), AObjectKey)) {
            AState = link->RecordState();
            return 1;
        }
    }
    return LinkNotAvailable;
}

template <typename TValue>
QString LinkedObjectCaption(TValue& AValue)
{
    auto& changed = AValue.ChangedObjectLinkList();
    for (int32_t i = 0; i < changed.Count(); ++i) {
        const auto* link = changed.ItemsByIndex(i);
        const TdbRecordState state = link->RecordState();
        if (state != drsDelete && state != drsDeleted && link->LinkedObject())
            return link->LinkedObject()->GetCaption();
    }
    return QString();
}

TlkMeshvaultObjectKeys ViolatedKeys(const TskObjectKeys& AKeys)
{
    TlkMeshvaultObjectKeys keys;
    for (const TskObjectKey& key : AKeys)
        keys.append(OKeyToMeshvaultOKey(key));
    return keys;
}

}  // namespace

// ---- object links

int32_t TlkObjectPropertyValueObjectLinks::Clear()
{
    if (GetCount() > 0)
        TskObjectPropertyValueObjectLinks::Clear();
    return 1;
}

int32_t TlkObjectPropertyValueObjectLinks::GetLinkRecordState(const TskObjectKey& AObjectKey, TdbRecordState& AState)
{
    return LinkRecordState(*this, AObjectKey, AState);
}

QString TlkObjectPropertyValueObjectLinks::GetLinkedObjectCaption()
{
    return LinkedObjectCaption(*this);
}

bool TlkObjectPropertyValueObjectLinks::MatchLinks(TskObjectPropertyValueObjectLinks* AOther)
{
    if (!AOther)
        return false;
    TskObjectPropertyValueObjectLinkList own(MeshvaultConnection(), ParentObjectPropertyValue());
    TskObjectPropertyValueObjectLinkList other(AOther->MeshvaultConnection(), AOther->ParentObjectPropertyValue());
    if (GetList(own) != 1 || AOther->GetList(other) != 1 || own.Count() != other.Count())
        return false;
    for (int32_t i = 0; i < own.Count(); ++i) {
        const TskObjectPropertyValueObjectLink* a = own.ItemsByIndex(i);
        const TskObjectPropertyValueObjectLink* b = other.ItemsByIndex(i);
        if (a->GetLanguage() != b->GetLanguage() || a->GetOrder() != b->GetOrder() ||
            !MatchKeys(a->GetLinkedObjectKey(), b->GetLinkedObjectKey()) ||
            a->FLinkedObjectState != b->FLinkedObjectState)
            return false;
    }
    return true;
}

int32_t TlkObjectPropertyValueObjectLinks::IsValueSelectionRulesApplicable(TlkMeshvault* AMeshvault,
                                                                           const TskObjectTypeProperty* AProperty,
                                                                           TlkMeshvaultObject* AObject)
{
    return ::IsValueSelectionRulesApplicable(*this, AMeshvault, AProperty, AObject);
}

int32_t TlkObjectPropertyValueObjectLinks::GetValueSelectionViolatedKeys(TlkMeshvaultObjectKeys& AKeys) const
{
    AKeys = ViolatedKeys(FValueSelectionViolatedKeys);
    return 1;
}

// ---- reverse links

int32_t TlkObjectPropertyValueReverseObjectLinks::Clear()
{
    TskObjectPropertyValueReverseObjectLinks::Clear();
    return 1;
}

int32_t TlkObjectPropertyValueReverseObjectLinks::GetLinkRecordState(const TskObjectKey& AObjectKey,
                                                                     TdbRecordState& AState)
{
    return LinkRecordState(*this, AObjectKey, AState);
}

QString TlkObjectPropertyValueReverseObjectLinks::GetLinkedObjectCaption()
{
    return LinkedObjectCaption(*this);
}

int32_t TlkObjectPropertyValueReverseObjectLinks::IsValueSelectionRulesApplicable(
    TlkMeshvault* AMeshvault, const TskObjectTypeProperty* AProperty, TlkMeshvaultObject* AObject)
{
    return ::IsValueSelectionRulesApplicable(*this, AMeshvault, AProperty, AObject);
}

int32_t TlkObjectPropertyValueReverseObjectLinks::GetValueSelectionViolatedKeys(TlkMeshvaultObjectKeys& AKeys) const
{
    AKeys = ViolatedKeys(FValueSelectionViolatedKeys);
    return 1;
}

// ---- object-type and property links

bool TlkObjectPropertyValueObjectTypeLinkList::MatchLinks(const TskObjectPropertyValueObjectTypeLinkList* AOther) const
{
    if (!AOther || AOther->Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (!MatchKeys(_GetItemsByIndex(i)->GetObjectTypeKey(), AOther->_GetItemsByIndex(i)->GetObjectTypeKey()))
            return false;
    return true;
}

bool TlkObjectPropertyValueObjectTypePropertyLinkList::MatchLinks(
    const TskObjectPropertyValueObjectTypePropertyLinkList* AOther) const
{
    if (!AOther || AOther->Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const auto* a = _GetItemsByIndex(i);
        const auto* b = AOther->_GetItemsByIndex(i);
        if (a->GetOrder() != b->GetOrder() || a->GetObjectTypePropertyKey() != b->GetObjectTypePropertyKey())
            return false;
    }
    return true;
}

// ---- texts

TlkMeshvault* TlkObjectPropertyValueTextTranslationList::Meshvault() const
{
    const auto* object = dynamic_cast<const TlkMeshvaultObject*>(GetParentObject());
    return object ? object->Meshvault() : nullptr;
}

QString TlkObjectPropertyValueTextTranslationList::GetFixedText(int32_t ALanguage)
{
    TlkMeshvault* meshvault = Meshvault();
    const TskObjectTypePropertyKey property = GetObjectTypePropertyKey();
    if (!meshvault || property.Birthbase != 0)
        return QString();
    const QString source = GetSourceText();
    for (const TlkFixedText& fixed : FixedTexts) {
        if (fixed.Property != property.Identifier || source != QString::fromUtf16(fixed.Marker))
            continue;
        const TskTextKey key{0, fixed.SystemText};
        if (ALanguage == -1)
            return meshvault->SystemTexts(PackTextKey(key));
        TskText* text = meshvault->SystemTextList() ? meshvault->SystemTextList()->ItemsByTextKey(key) : nullptr;
        QString translation;
        return text && text->GetTranslation(ALanguage, translation, false) == 1 ? translation : QString();
    }
    return QString();
}

QString TlkObjectPropertyValueTextTranslationList::GetText()
{
    const QString fixed = GetFixedText(-1);
    return fixed.isEmpty() ? TskObjectPropertyValueTextTranslationList::GetText() : fixed;
}

int32_t TlkObjectPropertyValueTextTranslationList::GetText(QString& AText)
{
    AText = GetText();
    return 1;
}

int32_t TlkObjectPropertyValueTextTranslationList::GetTranslation(int32_t ALanguage, QString& AText)
{
    const QString fixed = GetFixedText(ALanguage);
    if (!fixed.isEmpty()) {
        AText = fixed;
        return 1;
    }
    return TskObjectPropertyValueTextTranslationList::GetTranslation(ALanguage, AText);
}

int32_t TlkObjectPropertyValueTextTranslationList::GetTranslation(int32_t ALanguage, QString& AText, uint8_t& AFormat)
{
    const QString fixed = GetFixedText(ALanguage);
    if (!fixed.isEmpty()) {
        AText = fixed;
        return 1;
    }
    return TskObjectPropertyValueTextTranslationList::GetTranslation(ALanguage, AText, AFormat);
}

uint8_t TlkObjectPropertyValueTextTranslationList::GetTextFormat()
{
    return GetIsTextAvailable() ? GetCurrentFormat() : 0;
}

int32_t TlkObjectPropertyValueTextTranslationList::SetTranslation(int32_t ALanguage, const QString& AText)
{
    if (MatchKeys(GetObjectTypePropertyKey(), FilterNamePropertyKey) &&
        AText.startsWith(QStringLiteral("__"), Qt::CaseInsensitive))
        return FilterInvalidName;
    TskObjectPropertyValueTextTranslationList::SetTranslation(ALanguage, AText, true, 0);
    return 1;
}

int32_t TlkObjectPropertyValueTextTranslationList::SetTranslation(int32_t ALanguage, const QString& AText,
                                                                   uint8_t AFormat)
{
    TskObjectPropertyValueTextTranslationList::SetTranslation(ALanguage, AText, false, AFormat);
    return 1;
}

int32_t TlkObjectPropertyValueTextTranslationList::CopyTexts(TskObjectPropertyValueTextTranslationList& ASource,
                                                             bool AReadAll)
{
    TskObjectPropertyValueTextTranslationList::CopyTexts(ASource, AReadAll);
    return 1;
}

bool TlkObjectPropertyValueTextTranslationList::MatchTexts(const TskObjectPropertyValueTextTranslationList* AOther) const
{
    if (!AOther || AOther->Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TskObjectPropertyValueTextTranslation* a = ItemsByIndex(i);
        const TskObjectPropertyValueTextTranslation* b = AOther->ItemsByIndex(i);
        if (a->GetText() != b->GetText() || a->GetLanguage() != b->GetLanguage())
            return false;
    }
    return true;
}

// ---- registration

void RegisterLogicPropertyValueClasses()
{
    TskPropertyValueClasses classes;
    classes.ObjectLinks = [](TskMeshvaultConnection* AConnection, TskObjectPropertyValue* AValue) {
        return std::unique_ptr<TskObjectPropertyValueObjectLinks>(
            std::make_unique<TlkObjectPropertyValueObjectLinks>(AConnection, AValue));
    };
    classes.ReverseObjectLinks = [](TskMeshvaultConnection* AConnection, TskObjectPropertyValue* AValue) {
        return std::unique_ptr<TskObjectPropertyValueReverseObjectLinks>(
            std::make_unique<TlkObjectPropertyValueReverseObjectLinks>(AConnection, AValue));
    };
    classes.ObjectTypeLinks = [](TskMeshvaultConnection* AConnection, TskObjectPropertyValue* AValue) {
        return std::unique_ptr<TskObjectPropertyValueObjectTypeLinkList>(
            std::make_unique<TlkObjectPropertyValueObjectTypeLinkList>(AConnection, AValue));
    };
    classes.ObjectTypePropertyLinks = [](TskMeshvaultConnection* AConnection, TskObjectPropertyValue* AValue) {
        return std::unique_ptr<TskObjectPropertyValueObjectTypePropertyLinkList>(
            std::make_unique<TlkObjectPropertyValueObjectTypePropertyLinkList>(AConnection, AValue));
    };
    classes.TextTranslations = [](TskMeshvaultConnection* AConnection, TskObjectPropertyValue* AValue) {
        return std::unique_ptr<TskObjectPropertyValueTextTranslationList>(
            std::make_unique<TlkObjectPropertyValueTextTranslationList>(AConnection, AValue));
    };
    RegisterPropertyValueClasses(classes);
}
