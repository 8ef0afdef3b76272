#include "MLK_SecurityRightNode.h"

#include "MLK_DefinitionLinks.h"
#include "MLK_Limitations.h"
#include "MLK_Meshvault.h"
#include "MLK_RightsWriteQueue.h"
#include "MLK_SecurityRightNodes.h"
#include "MLK_SecurityRole.h"
#include "MLK_SecurityRoles.h"
#include "MLK_SessionLists.h"

#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinkList.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_ObjectTypePropertyList.h"
#include "MSK_PropertyTypes.h"
#include "MSK_PropertyValue.h"

#include <QUuid>

namespace {

constexpr int32_t NeutralLinkLanguage = 0;
constexpr TskObjectPropertyValueDateTime LinkDateTimeOfWrite{-1, -1};
constexpr TlkGenericRights GenericRightsMask = 0x03;
// The group choice of the view rights a type gives its caption properties.
constexpr int32_t CaptionRightGroup = 2;

// The kinds whose caption properties get a view right: texts, numbers, date-times, choices,
// links, multi-choices, reverse links and long texts.
bool IsCaptionRightKind(int8_t AKind)
{
    for (uint8_t kind : {PropertyKindText, PropertyKindNumber, PropertyKindDateTime, PropertyKindChoice, PropertyKindObjectLink,
                         PropertyKindMultiChoice, PropertyKindReverseLink, PropertyKindLongText})
        if (AKind == int8_t(kind))
            return true;
    return false;
}

TskObjectPropertyValue* ValueOf(const TskObject& AObject, const TskObjectTypePropertyKey& AKey)
{
    TskObjectProperty* property = AObject.PropertyByTypeKey(AKey);
    return property ? property->PropertyValue() : nullptr;
}

uint8_t Flipped(uint8_t ADirection)
{
    return ADirection == 0 ? 1 : ADirection == 1 ? 0 : ADirection;
}

bool IsChangedState(TdbRecordState AState)
{
    return AState == drsNew || AState == drsChanged || AState == drsDelete || AState == drsDeleted;
}

}  // namespace

TlkSecurityRightNode::TlkSecurityRightNode(TlkMeshvault* AMeshvault, TlkSecurityRightNodes* ACollection)
    : TlkMeshvaultObject(AMeshvault, SecurityRightNodeObjectTypeKey),
      FPropertyRights(std::make_unique<TlkPropertyRights>(AMeshvault)),
      FAvailableLimitations(std::make_unique<TlkLimitations>(AMeshvault, this, NodeAvailableLimitationsKey)),
      FAvailableRoles(std::make_unique<TlkSecurityRoles>(AMeshvault, this, NodeAvailableRolesKey,
                                                         ACollection ? ACollection->Role() : nullptr)),
      FTag(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()),
      FCollection(ACollection)
{
}

TlkSecurityRightNode::~TlkSecurityRightNode() = default;

int32_t TlkSecurityRightNode::Read(const TskObjectPropertyValueDateTime& ADateTime, kvp::db::Dataset* ADataSet,
                                   const TlkMadeUptoDateNotification& ANotification)
{
    int32_t result = TlkMeshvaultObject::Read(ADateTime, ADataSet, ANotification);
    TskObjectKeys links;
    if (result == 1)
        result = GetValueLinks(NodePropertyRightsKey, links);
    if (result == 1) {
        FPropertyRights->Clear();
        result = FPropertyRights->Read(ADateTime, links);
    }
    if (result == 1)
        result = FAvailableLimitations->Read(ADateTime);
    if (result == 1)
        result = FAvailableRoles->Read(ADateTime);
    return result;
}

int32_t TlkSecurityRightNode::ReadAvailableLimitationsWhenNotLoaded()
{
    return FAvailableLimitations->ReadWhenNotLoaded();
}

int32_t TlkSecurityRightNode::ReadAvailableRolesWhenNotLoaded()
{
    return FAvailableRoles->ReadWhenNotLoaded();
}

int32_t TlkSecurityRightNode::ReadToSupportAssignment()
{
    const int32_t result = ReadAvailableLimitationsWhenNotLoaded();
    return result == 1 ? ReadAvailableRolesWhenNotLoaded() : result;
}

void TlkSecurityRightNode::Assign(const TlkSecurityRightNode* ASource)
{
    if (!ASource)
        return;
    TskObject::Assign(*ASource);
    FPropertyRights->Assign(*ASource->FPropertyRights);
    FPath = ASource->FPath;
    FAvailableLimitations->Assign(*ASource->FAvailableLimitations);
}

int32_t TlkSecurityRightNode::FirstLinkKey(const TskObjectTypePropertyKey& AProperty, TskObjectKey& AKey) const
{
    TskObjectKeys keys;
    const int32_t result = GetValueLinks(AProperty, keys);
    if (result != 1)
        return result;
    AKey = keys.isEmpty() ? UndefinedObjectKey : keys.first();
    return 1;
}

int32_t TlkSecurityRightNode::ClearDefaultRole()
{
    SetValueLinks(NodeDefaultRoleKey, {});
    return 1;
}

int32_t TlkSecurityRightNode::SetParentNode(TlkSecurityRightNode* AParent)
{
    TskObjectPropertyValue* value = ValueOf(*this, NodeParentKey);
    if (!value || !value->ObjectLinks())
        return PropertyValueNotAvailable;
    int32_t result = value->DeleteAllLinks();
    if (result == 1 && AParent)
        result = value->ObjectLinks()->AddLink(AParent, NeutralLinkLanguage, LinkDateTimeOfWrite);
    return result;
}

TlkSecurityRightNode* TlkSecurityRightNode::GetParentNodeReference() const
{
    TskObjectPropertyValue* value = ValueOf(*this, NodeParentKey);
    if (!value || !value->ObjectLinks())
        return nullptr;
    TskObjectPropertyValueObjectLinkList links(value->ObjectLinks()->MeshvaultConnection(), value);
    if (value->ObjectLinks()->GetList(links) != 1 || links.Count() == 0)
        return nullptr;
    links.SortByLinkOrder();
    return dynamic_cast<TlkSecurityRightNode*>(links.ItemsByIndex(0)->LinkedObject());
}

bool TlkSecurityRightNode::IsRoot() const
{
    TskObjectKey parent;
    return GetParentNodeKey(parent) == 1 && parent.IsUndefinedKey() && !GetParentNodeReference();
}

int32_t TlkSecurityRightNode::GetGenericRights(TlkGenericRights& ARights)
{
    TskBitRange value;
    const int32_t result = GetValueMultiChoice(NodeGenericRightsKey, value);
    if (result == 1)
        ARights = TlkGenericRights(value.Bits0 & GenericRightsMask);
    return result;
}

int32_t TlkSecurityRightNode::SetGenericRights(TlkGenericRights ARights)
{
    return SetValueMultiChoice(NodeGenericRightsKey, TskBitRange{int64_t(ARights & GenericRightsMask)});
}

bool TlkSecurityRightNode::IsGenericRightsChanged() const
{
    const TskObjectPropertyValue* value = ValueOf(*this, NodeGenericRightsKey);
    return value && IsChangedState(value->RecordState());
}

int32_t TlkSecurityRightNode::SetInformationAvailability(int32_t AValue)
{
    int32_t result = SetValueChoice(NodeInformationAvailabilityKey, AValue);
    for (int32_t i = 0; i < FItems.size() && result == 1; ++i)
        result = FItems[i]->SetInformationAvailability(AValue);
    return result;
}

int32_t TlkSecurityRightNode::GetParentInformationAvailability(int32_t& AValue)
{
    TlkSecurityRightNode* parent = nullptr;
    if (FCollection)
        FCollection->GetParent(this, parent);
    return parent ? parent->GetInformationAvailability(AValue) : SecurityObjectNotAvailable;
}

TskObjectTypeKey TlkSecurityRightNode::InformationTypeKey() const
{
    return FirstObjectTypeLink(*this, NodeInformationTypeKey).value_or(EmptyObjectTypeKey);
}

int32_t TlkSecurityRightNode::SetInformationType(const TskObjectTypeKey& AKey)
{
    return SetInformationTypeAt(AKey, 0);
}

int32_t TlkSecurityRightNode::AddCaptionProperties()
{
    int32_t depth = 0;
    return AddCaptionRights(depth);
}

int32_t TlkSecurityRightNode::SetInformationTypeAt(const TskObjectTypeKey& AKey, int32_t ADepth)
{
    int32_t result = ReplaceObjectTypeLinks(*this, NodeInformationTypeKey, AKey);
    if (result == 1)
        result = FAvailableLimitations->RemoveAll();
    if (result == 1)
        result = FPropertyRights->RemoveAll();
    if (result == 1)
        result = AddCaptionRights(ADepth);
    // The fixed right of the file and organization types, where the type has the property.
    const std::pair<TskObjectTypeKey, TskObjectTypePropertyKey> fixed[] = {
        {FileObjectTypeKey, FileSourcePropertyKey}, {OrganizationObjectTypeKey, OrganizationLogoPropertyKey}};
    for (const auto& [type, property] : fixed) {
        if (result != 1 || !MatchKeys(type, AKey))
            continue;
        TskObjectType* objectType = FMeshvault->ObjectTypeList()->ItemsByKey(AKey);
        if (objectType && objectType->Properties()->ItemsByKey(property))
            result = AddViewRight(property, AKey);
    }
    return result;
}

int32_t TlkSecurityRightNode::AddViewRight(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& AType)
{
    TlkPropertyRight* right = FPropertyRights->Add();
    int32_t result = right->SetProperty(AProperty, AType);
    if (result == 1)
        result = right->SetRights({prrView});
    if (result == 1)
        result = right->SetGroup(CaptionRightGroup);
    return result;
}

int32_t TlkSecurityRightNode::AddCaptionRights(int32_t& ADepth)
{
    if (ADepth > 1)
        return 1;
    ++ADepth;
    const TskObjectTypeKey typeKey = InformationTypeKey();
    TskObjectType* type = FMeshvault->ObjectTypeList()->ItemsByKey(typeKey);
    TskObjectTypePropertyList* properties = type ? type->Properties() : nullptr;
    int32_t result = 1;
    for (int32_t i = 0; properties && i < properties->Count() && result == 1; ++i) {
        TskObjectTypeProperty* property = properties->ItemsByIndex(i);
        const uint8_t state = property->_GetState(type);
        const int8_t kind = property->PropertyType() ? property->PropertyType()->TYP : -1;
        if ((state != 1 && state != 2) || FPropertyRights->Exists(property->Key(), typeKey) ||
            !IsCaptionRightKind(kind) || !property->IsPartOfCaption(type))
            continue;
        result = AddViewRight(property->Key(), typeKey);
        if (result == 1 && (kind == int8_t(PropertyKindObjectLink) || kind == int8_t(PropertyKindReverseLink))) {
            TskObjectTypeKey linked = UndefinedObjectTypeKey;
            property->PropertyType()->GetLinkObjectTypeKey(linked);
            result = AddCaptionChild(property->Key(), linked, ADepth);
        }
    }
    return result;
}

int32_t TlkSecurityRightNode::AddCaptionChild(const TskObjectTypePropertyKey& AProperty, const TskObjectTypeKey& ALinkedType,
                                              int32_t ADepth)
{
    if (!FCollection)
        return SecurityObjectNotAvailable;
    TlkSecurityRightNode* child = FCollection->Add();
    int32_t result = child->SetParentNode(this);
    child->Path() = {{AProperty, InformationTypeKey(), 1}};
    int32_t availability = -1;
    if (result == 1 && GetInformationAvailability(availability) == 1)
        result = child->SetInformationAvailability(availability);
    return result == 1 ? child->SetInformationTypeAt(ALinkedType, ADepth) : result;
}

bool TlkSecurityRightNode::HasSubRoles() const
{
    TskObjectKeys keys;
    return GetAvailableRoleKeys(keys) == 1 && !keys.isEmpty();
}

int32_t TlkSecurityRightNode::GetPathToRoot(TlkNodePath& APath) const
{
    int32_t result = 1;
    const TlkSecurityRightNode* node = this;
    while (node && FCollection) {
        TlkSecurityRightNode* parent = nullptr;
        result = FCollection->GetParent(node, parent);
        if (result != 1 || !parent)
            break;
        APath.append(node->FPath);
        node = parent;
    }
    return result;
}

int32_t TlkSecurityRightNode::GetPathFromRoot(TlkNodePath& APath) const
{
    TlkNodePath up;
    const int32_t result = GetPathToRoot(up);
    if (result != 1)
        return result;
    for (qsizetype i = up.size() - 1; i >= 0; --i) {
        TlkNodePathLink link = up[i];
        link.Direction = Flipped(link.Direction);
        APath.append(link);
    }
    return 1;
}

int32_t TlkSecurityRightNode::Delete(const TskObjectKey& AWriterKey, TskMeshvaultScript* AScript)
{
    const int32_t result = FPropertyRights->Delete(AWriterKey, AScript);
    return result == 1 ? TlkMeshvaultObject::Delete(AWriterKey, AScript) : result;
}

int32_t TlkSecurityRightNode::AddToObjectWriteQueue(IlkRightsWriteQueue& AQueue)
{
    int32_t result = FAvailableRoles->AddToObjectWriteQueue(AQueue);
    if (result == 1)
        result = FAvailableLimitations->AddToObjectWriteQueue(AQueue);
    TskObjectPropertyValue* value = ValueOf(*this, NodePropertyRightsKey);
    if (result == 1)
        result = FPropertyRights->AddToObjectWriteQueue(value ? value->ObjectLinks() : nullptr, AQueue);
    if (result == 1)
        AQueue.Add(this);
    return result;
}

void TlkSecurityRightNode::WriteSucceeded()
{
    FPropertyRights->WriteSucceeded();
    FAvailableLimitations->WriteSucceeded();
    FAvailableRoles->WriteSucceeded();
    TlkMeshvaultObject::WriteSucceeded();
}

TdbRecordState TlkSecurityRightNode::RecordState() const
{
    const TdbRecordState state = TlkMeshvaultObject::RecordState();
    if (state == drsSync && (FPropertyRights->RecordState() != drsSync || FAvailableLimitations->RecordState() != drsSync ||
                             FAvailableRoles->RecordState() != drsSync))
        return drsChanged;
    return state;
}
