#include "MLK_ValueSelection.h"

#include "MLK_MeshvaultObject.h"
#include "MLK_MeshvaultObjectLinkValues.h"

#include "MSK_ErrorLog.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectPropertyValueReverseObjectLinkList.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyValue.h"

#include <atomic>

namespace {

std::atomic<IlkValueSelectionRules*> RegisteredRules{nullptr};

template <typename TValue, typename TList>
int32_t Checked(TValue& AValue, TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty,
                TlkMeshvaultObject& AObject, bool AOnlyActiveLinked)
{
    IlkValueSelectionRules* rules = RegisteredRules.load();
    if (!rules || !rules->Applies(AMeshvault, AProperty) || AValue.ParentObjectPropertyValue()->STAT != 1) {
        AValue.FValueSelectionViolatedKeys.clear();
        return 1;
    }
    TList links(AValue.MeshvaultConnection(), AValue.ParentObjectPropertyValue());
    if (const int32_t listed = AValue.GetList(links); listed != 1)
        return listed;
    std::optional<QStringList> allowed;
    if (const int32_t asked = rules->AllowedKeys(AMeshvault, AProperty, AObject, allowed); asked != 1)
        return asked;
    if (allowed) {
        AValue.FValueSelectionViolatedKeys.clear();
        for (int32_t i = 0; i < links.Count(); ++i) {
            const auto* link = links.ItemsByIndex(i);
            const TskObjectKey key = link->GetLinkedObjectKey();
            const TdbRecordState state = link->RecordState();
            if ((state != drsNew && state != drsChanged) || key.IsUndefinedKey())
                continue;
            if (AOnlyActiveLinked && link->FLinkedObjectState != 1)
                continue;
            const QString text = OKeyToMeshvaultOKey(key);
            bool found = false;
            for (const QString& row : *allowed)
                found = found || CutToMeshvaultObjectKey(row) == text;
            if (!found)
                AValue.FValueSelectionViolatedKeys.append(key);
        }
    }
    if (allowed && AValue.FValueSelectionViolatedKeys.isEmpty())
        return 1;
    TskMeshvaultErrorLog::LogErrorDetails(ValueSelectionRulesViolated,
                                          const_cast<TskObjectTypeProperty&>(AProperty));
    return ValueSelectionRulesViolated;
}

}  // namespace

void RegisterValueSelectionRules(IlkValueSelectionRules* ARules)
{
    RegisteredRules = ARules;
}

int32_t IsValueSelectionRulesApplicable(TskObjectPropertyValueObjectLinks& AValue, TlkMeshvault* AMeshvault,
                                        const TskObjectTypeProperty* AProperty, TlkMeshvaultObject* AObject)
{
    if (!AMeshvault || !AProperty || !AObject)
        return ValueSelectionObjectLinksArgumentMissing;
    return Checked<TskObjectPropertyValueObjectLinks, TskObjectPropertyValueObjectLinkList>(AValue, AMeshvault,
                                                                                          *AProperty, *AObject, true);
}

int32_t IsValueSelectionRulesApplicable(TskObjectPropertyValueReverseObjectLinks& AValue, TlkMeshvault* AMeshvault,
                                        const TskObjectTypeProperty* AProperty, TlkMeshvaultObject* AObject)
{
    if (!AMeshvault || !AProperty || !AObject)
        return ValueSelectionReverseLinksArgumentMissing;
    return Checked<TskObjectPropertyValueReverseObjectLinks, TskObjectPropertyValueReverseObjectLinkList>(
        AValue, AMeshvault, *AProperty, *AObject, false);
}

int32_t CheckValueSelection(TlkMeshvault* AMeshvault, const TskObjectTypeProperty& AProperty,
                            TlkMeshvaultObject& AObject)
{
    if (TskObjectPropertyValueObjectLinks* links = ValueObjectLinks(AObject, AProperty.Key()))
        return links->RecordState() == drsSync ? 1
                                               : IsValueSelectionRulesApplicable(*links, AMeshvault, &AProperty, &AObject);
    if (TskObjectPropertyValueReverseObjectLinks* links = ValueReverseObjectLinks(AObject, AProperty.Key()))
        return links->RecordState() == drsSync ? 1
                                               : IsValueSelectionRulesApplicable(*links, AMeshvault, &AProperty, &AObject);
    return 1;
}
