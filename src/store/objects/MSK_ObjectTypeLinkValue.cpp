#include "MSK_ObjectTypeLinkValue.h"

#include "MSK_DefinitionLinkRows.h"
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectProperty.h"
#include "MSK_PropertyValue.h"

#include "Exception.h"

TskObjectPropertyValueObjectTypeLink::TskObjectPropertyValueObjectTypeLink(TskMeshvaultConnection* AMeshvaultConnection,
                                                                           TskObjectPropertyValue* AParentObjectPropertyValue,
                                                                           const TskObjectTypeKey& AKey)
    : TskDefinitionLink(AMeshvaultConnection, AParentObjectPropertyValue)
{
    OTBB = AKey.Birthbase;
    OTID = AKey.Identifier;
    if (AKey.Typ == 1) {
        const QString message = QStringLiteral("ObjectTypeKey is a key of a VirtualObjectType!");
        AddMessage(message, QStringLiteral("C2"));
        throw kvp::Exception(message);
    }
}

TskObjectPropertyValueObjectTypeLinkKey TskObjectPropertyValueObjectTypeLink::GetKey() const
{
    return {TskObjectPropertyValueKey{TskObjectPropertyKey{OPVOPBB, OPVOPID}, TskObjectPropertyValueDateTime{OPVDAT, OPVTIM}},
            GetObjectTypeKey()};
}

int32_t TskObjectPropertyValueObjectTypeLink::Delete(TskMeshvaultScript* AScript)
{
    return DeleteRow(QStringLiteral("dbo.SKOPVOTL_D"), QStringLiteral("OTBB"), OTBB, QStringLiteral("OTID"), OTID, AScript,
                     QStringLiteral("R1"));
}

// ---- list ---------------------------------------------------------------------------------

TskObjectPropertyValueObjectTypeLinkList::TskObjectPropertyValueObjectTypeLinkList(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
    : TskDefinitionLinkList(AMeshvaultConnection, AParentObjectPropertyValue)
{
}

TskObjectPropertyValueObjectTypeLink* TskObjectPropertyValueObjectTypeLinkList::_GetItemsByObjectTypeKey(
    const TskObjectTypeKey& AKey) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        TskObjectPropertyValueObjectTypeLink* link = _GetItemsByIndex(i);
        const TskObjectTypeKey key = link->GetObjectTypeKey();
        if (key.Typ == AKey.Typ && key.Birthbase == AKey.Birthbase && key.Identifier == AKey.Identifier)
            return link;
    }
    return nullptr;
}

void TskObjectPropertyValueObjectTypeLinkList::SetSyncedLinksNew()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->RecordState() == drsSync)
            Items(i)->SetRecordNew();
}

int32_t TskObjectPropertyValueObjectTypeLinkList::AddLink(const TskObjectTypeKey& AKey)
{
    if (AKey.IsUndefinedKey() || AKey.Typ != 0) {
        if (TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty())
            TskMeshvaultErrorLog::LogErrorDetails(ObjectTypeLinkRefused, *property);
        return ObjectTypeLinkRefused;
    }
    if (!_GetItemsByObjectTypeKey(AKey))
        Add(new TskObjectPropertyValueObjectTypeLink(FMeshvaultConnection, FParentObjectPropertyValue, AKey));
    UpdateValueState();
    FParentObjectPropertyValue->RecordChange();
    return 1;
}

int32_t TskObjectPropertyValueObjectTypeLinkList::DeleteLink(const TskObjectTypeKey& AKey)
{
    TskObjectPropertyValueObjectTypeLink* link = _GetItemsByObjectTypeKey(AKey);
    if (!link)
        return ObjectTypeLinkNotInList;
    const int32_t result = Delete(link, false);
    if (result == 1)
        FParentObjectPropertyValue->RecordChange();
    return result;
}

void TskObjectPropertyValueObjectTypeLinkList::Assign(const TskObjectPropertyValueObjectTypeLinkList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        const TskObjectPropertyValueObjectTypeLink* from = Source._GetItemsByIndex(i);
        auto* link = new TskObjectPropertyValueObjectTypeLink(FMeshvaultConnection, FParentObjectPropertyValue,
                                                              from->GetObjectTypeKey());
        link->Assign(*from);
        Add(link);
    }
}

int32_t TskObjectPropertyValueObjectTypeLinkList::CopyLinks(const TskObjectPropertyValueObjectTypeLinkList& ASource)
{
    Clear();
    for (int32_t i = 0; i < ASource.Count(); ++i)
        if (const int32_t added = AddLink(ASource._GetItemsByIndex(i)->GetObjectTypeKey()); added != 1)
            return added;
    UpdateValueState();
    return 1;
}

int32_t TskObjectPropertyValueObjectTypeLinkList::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    return TakeDefinitionLinkRows<TskObjectPropertyValueObjectTypeLink>(
        *this, ADataSet, QStringLiteral("OPVOTL_"), *FParentObjectPropertyValue,
        [this] {
            return std::make_unique<TskObjectPropertyValueObjectTypeLink>(FMeshvaultConnection, FParentObjectPropertyValue,
                                                                          TskObjectTypeKey::Create(0, -1, -1));
        },
        [this](const TskObjectPropertyValueObjectTypeLink& ALink) {
            return _GetItemsByObjectTypeKey(ALink.GetObjectTypeKey()) != nullptr;
        });
}

int32_t TskObjectPropertyValueObjectTypeLinkList::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    Clear();
    try {
        return ReadDefinitionLinkRows(FMeshvaultConnection, QStringLiteral("dbo.SKOPVOTLL_R"), *FParentObjectPropertyValue,
                                      [this](kvp::db::Dataset& ARows) { return ReadFromDataSet(ARows); });
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}
