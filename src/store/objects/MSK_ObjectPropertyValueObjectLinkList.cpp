#include "MSK_ObjectPropertyValueObjectLinkList.h"

#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"

#include <algorithm>

int32_t CompareLinkOrder(const TskObjectPropertyValueObjectLink* A, const TskObjectPropertyValueObjectLink* B)
{
    if (!A || !B)
        return 0;
    return A->GetOrder() < B->GetOrder() ? -1 : A->GetOrder() > B->GetOrder() ? 1 : 0;
}

bool TskObjectPropertyValueObjectLinkList::BelongsToValue(const kvp::db::Dataset& ADataSet) const
{
    const TdbRowReader R(ADataSet);
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    return !R.IsNull(QStringLiteral("OPVOL_OPVOPBB")) && R.Integer(QStringLiteral("OPVOL_OPVOPBB")) == value.OPBB &&
           R.Largeint(QStringLiteral("OPVOL_OPVOPID")) == value.OPID && R.Integer(QStringLiteral("OPVOL_OPVDAT")) == value.DAT &&
           R.Integer(QStringLiteral("OPVOL_OPVTIM")) == value.TIM;
}

int32_t TskObjectPropertyValueObjectLinkList::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    int32_t result = 1;
    int32_t consumed = 0;
    while (ADataSet.hasCurrentRecord() && !ADataSet.eof() && result == 1 && BelongsToValue(ADataSet)) {
        TskObjectPropertyValueObjectLink* link = NewLink();
        result = link->ReadFromDataSet(ADataSet);
        if (result != 1) {
            QStringList messages;
            link->GetMessageList(messages);
            FInternalMessageList += messages;
            delete link;
            break;
        }
        // A stored duplicate replaces a link in sync; a changed link stays as the user left it.
        if (TskObjectPropertyValueObjectLink* present = ItemsByLinkedObjectKey(link->GetLinkedObjectKey(), link->GetLanguage())) {
            if (present->RecordState() == drsSync) {
                FreeItem(IndexOf(present));
                Add(link);
            } else
                delete link;
        } else
            Add(link);
        ++consumed;
        ADataSet.next();
    }
    if (consumed > 0 && result == 1 && !ADataSet.eof())
        ADataSet.prior();
    return result;
}

int32_t TskObjectPropertyValueObjectLinkList::Read()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    if (value.OPBB == -1 || value.OPID == -1 || value.DAT == -1 || value.TIM == -1)
        return 1;
    const TskObject* object = value.ParentObject();
    const TskObjectProperty* property = value.ParentObjectProperty();
    // Link values always read without security: the secured variant is never needed here.
    const bool all = object && property && object->ReadAllObjectLinks();
    TdbParameterList p;
    p.Integer(QStringLiteral("OPVOPBB"), value.OPBB)
        .Largeint(QStringLiteral("OPVOPID"), value.OPID)
        .Integer(QStringLiteral("OPVDAT"), value.DAT)
        .Integer(QStringLiteral("OPVTIM"), value.TIM);
    try {
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(
            FMeshvaultConnection, all ? QStringLiteral("dbo.SKOPVOLL_R_ALL") : QStringLiteral("dbo.SKOPVOLL_R"), p);
        procedure->Open();
        procedure->Dataset().first();
        const int32_t result = ReadFromDataSet(procedure->Dataset());
        procedure->Close();
        return result;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

void TskObjectPropertyValueObjectLinkList::SortByLinkOrder()
{
    std::sort(FItems.begin(), FItems.end(), [](TKernObject* A, TKernObject* B) {
        return CompareLinkOrder(static_cast<TskObjectPropertyValueObjectLink*>(A),
                                static_cast<TskObjectPropertyValueObjectLink*>(B)) < 0;
    });
}

int32_t TskObjectPropertyValueObjectLinkList::DeleteSubObjects(TskMeshvaultScript* AScript)
{
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i)
        result = ItemsByIndex(i)->DeleteSubObject(AScript);
    return result;
}

int32_t TskObjectPropertyValueObjectLinkList::GetMaxLinkOrder(int32_t& AMaxOrder)
{
    TskObjectPropertyValueObjectLinks* links = FParentObjectPropertyValue->ObjectLinks();
    int32_t highest = -1;
    // A cleared value knows no stored links, yet a merge write keeps them: its new links go
    // after the highest stored order then.
    if (links && links->MeshvaultListRead() && !links->ListCleared()) {
        const TskObjectPropertyValueObjectLinkList& stored = links->MeshvaultObjectLinkList();
        for (int32_t i = 0; i < stored.Count(); ++i)
            if (stored.ItemsByIndex(i)->IsActive())
                highest = std::max<int32_t>(highest, stored.ItemsByIndex(i)->GetOrder());
    } else if (links) {
        // A failed read of the highest stored order is the add's result, never an exception.
        const int32_t read = links->ReadMaxLinkOrder();
        if (read != 1) {
            AddMessage(QStringLiteral("Unable to read max link order. Return code : %1").arg(read), QStringLiteral("AL"));
            return read;
        }
        highest = links->MaxLinkOrder();
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive())
            highest = std::max<int32_t>(highest, ItemsByIndex(i)->GetOrder());
    AMaxOrder = highest;
    return 1;
}

int32_t TskObjectPropertyValueObjectLinkList::AddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                                                      const TskObjectPropertyValueDateTime& ADateTime)
{
    TskObjectPropertyValueObjectLink* link = nullptr;
    if (!AObjectKey.IsUndefinedKey()) {
        link = ItemsByLinkedObjectKey(AObjectKey, ALanguage);
        if (!link) {
            link = NewLink();
            link->SetLinkedObjectKey(AObjectKey);
            link->FLinkedObjectState = LinkedObjectActive;
            link->SetLanguage(ALanguage);
            Add(link);
        }
    } else if (AObject) {
        link = ItemsByLinkedObject(AObject, ALanguage);
        if (!link) {
            link = NewLink();
            link->SetLinkedObject(AObject);
            link->FLinkedObjectState = LinkedObjectActive;
            link->SetLanguage(ALanguage);
            Add(link);
        }
    } else {
        AddMessage(QStringLiteral("Object is nil"), QStringLiteral("AL"));
        return ObjectLinkListObjectMissing;
    }
    const TdbRecordState state = link->RecordState();
    if (state == drsNew || state == drsDelete || state == drsDeleted) {
        int32_t highest = -1;
        if (const int32_t read = GetMaxLinkOrder(highest); read != 1)
            return read;
        link->SetOrder(int16_t(highest + 1));
    }
    link->SetDateTime(ADateTime);
    FParentObjectPropertyValue->RecordLinkChange(LinkActionAdded, link->GetLinkedObjectKey(), link->GetOrder());
    return 1;
}

int32_t TskObjectPropertyValueObjectLinkList::DeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage)
{
    TskObjectPropertyValueObjectLink* link = nullptr;
    if (!AObjectKey.IsUndefinedKey())
        link = ItemsByLinkedObjectKey(AObjectKey, ALanguage);
    else if (AObject)
        link = ItemsByLinkedObject(AObject, ALanguage);
    else {
        AddMessage(QStringLiteral("Object is nil"), QStringLiteral("DL"));
        return ObjectLinkListObjectMissing;
    }
    if (!link)
        return 1;
    const int32_t result = Delete(link, false);
    if (result == 1)
        FParentObjectPropertyValue->RecordLinkChange(LinkActionDeleted, AObjectKey, -1);
    return result;
}

int32_t TskObjectPropertyValueObjectLinkList::SetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, TskObject* AObject,
                                                           int32_t ALanguage)
{
    TskObjectPropertyValueObjectLink* link = ItemsByLinkedObjectKey(AObjectKey, ALanguage);
    if (!link)
        link = ItemsByLinkedObject(AObject, ALanguage);
    if (!link) {
        AddMessage(QStringLiteral("ObjectLink not found"), QStringLiteral("SLO"));
        return ObjectLinkListLinkNotFound;
    }
    link->SetOrder(AOrder);
    FParentObjectPropertyValue->RecordLinkChange(LinkActionOrder, link->GetLinkedObjectKey(), link->GetOrder());
    return 1;
}
