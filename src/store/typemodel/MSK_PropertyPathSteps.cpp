#include "MSK_PropertyPathSteps.h"

#include "MSK_DeletedLogEntries.h"
#include "MSK_ListWalks.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyLinks.h"
#include "MSK_PropertyPaths.h"
#include "MSK_SortOrders.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace {

bool IsMarkedForDeletion(TdbRecordState AState)
{
    return AState == drsDelete || AState == drsDeleted;
}

// A link or reverse link allows more than one link unless its "Max" is 1.
bool PropertyIsMultiValued(TskObjectTypeProperty& AProperty)
{
    const uint8_t kind = AProperty.PropertyType()->_GetType();
    if (kind != PropertyTypeObjectLink && kind != PropertyTypeReverseLink)
        return false;
    int32_t max = 0;
    const int32_t result = TskObjectTypePropertyLinks(AProperty).GetMaxNumberOfLinks(max, AProperty.ParentObjectType());
    return result == 133 || (result == 1 && max != 1);
}

// The property AFind finds in AType's list or in the list of a type AType includes, level by
// level; a circle of inclusions ends the search.
TskObjectTypeProperty* FindInTypeOrIncluded(TskObjectType* AType,
                                            const std::function<TskObjectTypeProperty*(TskObjectTypePropertyList&)>& AFind)
{
    QSet<QUuid> visited;
    for (TskObjectType* level = AType; level && level->Properties() && !visited.contains(level->Guid());
         level = level->IncludedObjectType()) {
        visited.insert(level->Guid());
        if (TskObjectTypeProperty* property = AFind(*level->Properties()))
            return property;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskFullQualifiedObjectTypePropertyItem

TskFullQualifiedObjectTypePropertyItem::TskFullQualifiedObjectTypePropertyItem(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
    TskFullQualifiedObjectTypeProperty* APath)
    : TdbFullQualifiedObjectTypePropertyItem(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FPath(APath),
      FObjectTypeGuid(APath ? APath->ObjectTypeGuid() : QUuid())
{
}

void TskFullQualifiedObjectTypePropertyItem::Assign(const TskFullQualifiedObjectTypePropertyItem& Source)
{
    TdbFullQualifiedObjectTypePropertyItem::Assign(Source);
    FObjectTypeGuid = Source.FObjectTypeGuid;
    FObjectTypePropertyGuid = Source.FObjectTypePropertyGuid;
}

void TskFullQualifiedObjectTypePropertyItem::SetKey(const TskFullQualifiedObjectTypePropertySetKey& AKey)
{
    SBB = AKey.SBB;
    SID = AKey.SID;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::SetIdentifier(int32_t AValue)
{
    if (ID == AValue)
        return;
    ID = AValue;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::SetOrder(int16_t AValue)
{
    if (ORDR == AValue)
        return;
    ORDR = AValue;
    SetRecordChanged();
}

TskObjectTypeKey TskFullQualifiedObjectTypePropertyItem::ObjectTypeKey() const
{
    return TskObjectTypeKey::Create(IsUndefinedPair(OTBB, OTID) ? -1 : 0, OTBB, OTID);
}

void TskFullQualifiedObjectTypePropertyItem::SetObjectTypeKey(const TskObjectTypeKey& AKey)
{
    if (MatchKeys(ObjectTypeKey(), AKey))
        return;
    OTBB = AKey.Birthbase;
    OTID = AKey.Identifier;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::SetObjectTypePropertyKey(const TskObjectTypePropertyKey& AKey)
{
    if (MatchKeys(ObjectTypePropertyKey(), AKey))
        return;
    OTPBB = AKey.Birthbase;
    OTPID = AKey.Identifier;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::SetSubSetKey(const TskFullQualifiedObjectTypePropertySetKey& AKey)
{
    if (MatchKeys(SubSetKey(), AKey))
        return;
    SUBSBB = AKey.SBB;
    SUBSID = AKey.SID;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::_SetDirection(uint8_t ADirection)
{
    const auto direction = int8_t(ADirection);
    if (DIR == direction)
        return;
    DIR = direction;
    SetRecordChanged();
}

// ---------------------------------------------------------------------------------------
// What the step names

void TskFullQualifiedObjectTypePropertyItem::CompleteGuids()
{
    if ((!FObjectTypeGuid.isNull() && !FObjectTypePropertyGuid.isNull()) || !FObjectTypeList ||
        IsUndefinedPair(OTBB, OTID))
        return;
    TskObjectType* type = FObjectTypeList->ItemsByKey(ObjectTypeKey());
    if (!type)
        return;
    FObjectTypeGuid = type->Guid();
    if (IsUndefinedPair(OTPBB, OTPID) || !type->Properties())
        return;
    const TskObjectTypePropertyKey key = ObjectTypePropertyKey();
    if (const TskObjectTypeProperty* property =
            FindInTypeOrIncluded(type, [&](TskObjectTypePropertyList& L) { return L.ItemsByKey(key); }))
        FObjectTypePropertyGuid = property->Guid();
}

QUuid TskFullQualifiedObjectTypePropertyItem::ObjectTypeGuid()
{
    CompleteGuids();
    return FObjectTypeGuid;
}

QUuid TskFullQualifiedObjectTypePropertyItem::ObjectTypePropertyGuid()
{
    CompleteGuids();
    return FObjectTypePropertyGuid;
}

void TskFullQualifiedObjectTypePropertyItem::SetObjectTypeGuid(const QUuid& AGuid)
{
    if (FObjectTypeGuid == AGuid)
        return;
    FObjectTypeGuid = AGuid;
    SetRecordChanged();
}

void TskFullQualifiedObjectTypePropertyItem::SetObjectTypePropertyGuid(const QUuid& AGuid)
{
    if (FObjectTypePropertyGuid == AGuid)
        return;
    FObjectTypePropertyGuid = AGuid;
    SetRecordChanged();
}

TskObjectType* TskFullQualifiedObjectTypePropertyItem::ObjectType()
{
    CompleteGuids();
    return FObjectTypeList ? FObjectTypeList->ItemsByGuid(FObjectTypeGuid) : nullptr;
}

TskObjectTypeProperty* TskFullQualifiedObjectTypePropertyItem::ObjectTypeProperty()
{
    TskObjectType* type = ObjectType();
    if (!type || FObjectTypePropertyGuid.isNull())
        return nullptr;
    return FindInTypeOrIncluded(type, [&](TskObjectTypePropertyList& L) { return L.ItemsByGuid(FObjectTypePropertyGuid); });
}

TskFullQualifiedObjectTypePropertySet* TskFullQualifiedObjectTypePropertyItem::SubSet()
{
    if (IsUndefinedPair(SUBSBB, SUBSID) || !FObjectTypeList)
        return nullptr;
    TskObjectTypeProperty* property = ObjectTypeProperty();
    if (!property)
        return nullptr;
    const uint8_t kind = property->PropertyType()->_GetType();
    if (kind != PropertyTypeObjectLink && kind != PropertyTypeReverseLink)
        return nullptr;
    TskObjectType* linked = FObjectTypeList->ItemsByKey(property->PropertyType()->LinkObjectTypeKey());
    if (!linked)
        return nullptr;
    TskObjectTypeExportModelKey key;
    key.ObjectTypeKey = linked->Key();
    key.ExportModelKey = SubSetKey();
    return linked->ExportModels()->_GetItemsByKey(key);
}

// ---------------------------------------------------------------------------------------
// Questions

int32_t TskFullQualifiedObjectTypePropertyItem::IsValid()
{
    if (!IsUndefinedPair(OTPBB, OTPID) && !IsUndefinedPair(OTBB, OTID))
        return 1;
    if (ObjectTypeProperty() && ObjectType())
        return 1;
    AddMessage(QStringLiteral("Full Qualified Property Item Property Key Not Found."), QStringLiteral("IV"));
    return FullQualifiedPropertyItemKeyNotFound;
}

bool TskFullQualifiedObjectTypePropertyItem::IsSamePath(const TskFullQualifiedObjectTypePropertyItem& AItem) const
{
    const TskObjectTypeKey mine = ObjectTypeKey();
    const TskObjectTypeKey other = AItem.ObjectTypeKey();
    return DIR == AItem.DIR && MatchKeys(ObjectTypePropertyKey(), AItem.ObjectTypePropertyKey()) &&
           mine.Typ == other.Typ && MatchKeys(mine, other);
}

bool TskFullQualifiedObjectTypePropertyItem::IsMultiValued()
{
    TskObjectTypeProperty* property = ObjectTypeProperty();
    if (!property || !PropertyIsMultiValued(*property))
        return false;
    if (DIR != 1)
        return true;
    uint8_t unique = 0;
    return !(property->GetUnique(unique, property->ParentObjectType()) == 1 && unique != 0);
}

bool TskFullQualifiedObjectTypePropertyItem::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return AObjectType && AObjectType->Guid() == FObjectTypeGuid;
}

bool TskFullQualifiedObjectTypePropertyItem::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return AProperty && AProperty->Guid() == FObjectTypePropertyGuid;
}

QString TskFullQualifiedObjectTypePropertyItem::CaptionText()
{
    TskObjectTypeProperty* property = ObjectTypeProperty();
    if (!property)
        return QString();
    if (DIR != 1)
        return property->Name()->Text();
    if (UseSecondaryNameForReverseLinks && property->SecondaryName()->Available())
        return property->SecondaryName()->Text();
    return property->Name()->Text() + QChar(0x2039);
}

// ---------------------------------------------------------------------------------------
// Store

int32_t TskFullQualifiedObjectTypePropertyItem::Write(TskMeshvaultScript* AScript)
{
    const TdbRecordState state = RecordState();
    if (state == drsDelete)
        return Delete(AScript);
    if (state != drsNew && state != drsChanged)
        return 1;
    if (FPath) {
        const TskFullQualifiedObjectTypePropertySetKey key = FPath->SetKey();
        SBB = key.SBB;
        SID = key.SID;
        ID = FPath->ID;
    }
    if (const TskObjectTypeProperty* property = ObjectTypeProperty()) {
        OTPBB = property->BB;
        OTPID = property->ID;
    }
    if (const TskObjectType* type = ObjectType()) {
        OTBB = type->Key().Birthbase;
        OTID = type->Key().Identifier;
    }
    return TdbFullQualifiedObjectTypePropertyItem::Write(AScript);
}

int32_t TskFullQualifiedObjectTypePropertyItem::Delete(TskMeshvaultScript* AScript)
{
    if (!MeshvaultConnection()->LoggedIn())
        return MeshvaultNotConnected;
    try {
        TdbParameterList p;
        p.Integer(QStringLiteral("SBB"), SBB)
            .Integer(QStringLiteral("SID"), SID)
            .Integer(QStringLiteral("ID"), ID)
            .Smallint(QStringLiteral("ORDR"), ORDR);
        RunOrAppendProcedure(MeshvaultConnection(), QStringLiteral("dbo.SKFQOTPS_D"), p, AScript);
        SetRecordDelete();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("D"));
    }
}

void TskFullQualifiedObjectTypePropertyItem::AddDeletedLogEntry(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey) const
{
    if (!IsMarkedForDeletion(RecordState()))
        return;
    TskDeletedLogEntries::Instance().Add(
        AOTOTPKey, QStringLiteral("FQOTPS"), QStringLiteral("SBB=%1|SID=%2|ID=%3|ORDR=%4").arg(SBB).arg(SID).arg(ID).arg(ORDR));
}

// ---------------------------------------------------------------------------------------
// TskFullQualifiedObjectTypePropertyItems

TskFullQualifiedObjectTypePropertyItems::TskFullQualifiedObjectTypePropertyItems(
    TskMeshvaultConnection* AMeshvaultConnection, TskObjectTypeList* AObjectTypeList,
    TskFullQualifiedObjectTypeProperty* APath)
    : TdbBaseList(AMeshvaultConnection), FObjectTypeList(AObjectTypeList), FPath(APath)
{
}

TskFullQualifiedObjectTypePropertyItem* TskFullQualifiedObjectTypePropertyItems::Add(
    TskObjectTypeProperty* AObjectTypeProperty, TskObjectType* AObjectType)
{
    auto* step = new TskFullQualifiedObjectTypePropertyItem(MeshvaultConnection(), FObjectTypeList, FPath);
    step->SetObjectTypeGuid(AObjectType ? AObjectType->Guid() : QUuid());
    step->SetObjectTypePropertyGuid(AObjectTypeProperty ? AObjectTypeProperty->Guid() : QUuid());
    if (AObjectType)
        step->SetObjectTypeKey(AObjectType->Key());
    if (AObjectTypeProperty)
        step->SetObjectTypePropertyKey(AObjectTypeProperty->Key());
    step->SetOrder(int16_t(MaxOrder() + 1));
    TdbBaseList::Add(step);
    SortByOrder();
    return step;
}

void TskFullQualifiedObjectTypePropertyItems::Assign(const TskFullQualifiedObjectTypePropertyItems& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* step = new TskFullQualifiedObjectTypePropertyItem(MeshvaultConnection(), FObjectTypeList, FPath);
        step->Assign(*Source.ItemsByIndex(i));
        TdbBaseList::Add(step);
    }
}

int32_t TskFullQualifiedObjectTypePropertyItems::ReadFromDataSet(kvp::db::Dataset& ADataSet, int32_t APathID)
{
    const QByteArray position = ADataSet.bookmark();
    Clear();
    int32_t result = 1;
    for (ADataSet.first(); result == 1 && !ADataSet.eof(); ADataSet.next()) {
        if (TdbRowReader(ADataSet).Integer(QStringLiteral("FQOTPS_ID")) != APathID)
            continue;
        auto step = std::make_unique<TskFullQualifiedObjectTypePropertyItem>(MeshvaultConnection(), FObjectTypeList, FPath);
        result = step->ReadFromDataSet(ADataSet);
        if (result == 1)
            TdbBaseList::Add(step.release());
        else
            step->GetMessageList(FInternalMessageList);
    }
    if (ADataSet.bookmarkValid(position))
        ADataSet.gotoBookmark(position);
    // Steps keep their step numbers, whatever order the rows came in.
    std::stable_sort(FItems.begin(), FItems.end(), [](const TKernObject* A, const TKernObject* B) {
        return static_cast<const TskFullQualifiedObjectTypePropertyItem*>(A)->ORDR <
               static_cast<const TskFullQualifiedObjectTypePropertyItem*>(B)->ORDR;
    });
    return result;
}

void TskFullQualifiedObjectTypePropertyItems::Reset()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->Reset();
}

void TskFullQualifiedObjectTypePropertyItems::SortByOrder()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const TKernObject* A, const TKernObject* B) {
        return ComparePathItemOrder(*static_cast<const TskFullQualifiedObjectTypePropertyItem*>(A),
                                    *static_cast<const TskFullQualifiedObjectTypePropertyItem*>(B)) < 0;
    });
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->SetOrder(int16_t(i));
}

int16_t TskFullQualifiedObjectTypePropertyItems::MaxOrder() const
{
    int16_t result = -1;
    for (int32_t i = 0; i < Count(); ++i)
        result = std::max(result, ItemsByIndex(i)->Order());
    return result;
}

bool TskFullQualifiedObjectTypePropertyItems::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return AnyLiveMember(*this, &TskFullQualifiedObjectTypePropertyItems::ItemsByIndex, [&](const TskFullQualifiedObjectTypePropertyItem& A) { return A.IsObjectTypeUsed(AObjectType); });
}

bool TskFullQualifiedObjectTypePropertyItems::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return AnyLiveMember(*this, &TskFullQualifiedObjectTypePropertyItems::ItemsByIndex, [&](const TskFullQualifiedObjectTypePropertyItem& A) { return A.IsObjectTypePropertyUsed(AProperty); });
}
