#include "MSK_PropertyPaths.h"

#include "MSK_ListWalks.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectTypeList.h"
#include "MSK_PropertyLinks.h"

#include <QSet>
#include <algorithm>

namespace {

const QString CaptionSeparator = QStringLiteral(" \u25AA ");

void AppendCaption(QString& ACaption, const QString& AText)
{
    if (AText.isEmpty())
        return;
    if (!ACaption.isEmpty())
        ACaption += CaptionSeparator;
    ACaption += AText;
}

// The own state unless sync; then the state of the list below.
TdbRecordState CompositeState(TdbRecordState AOwn, const TdbBaseList& AList)
{
    return AOwn != drsSync ? AOwn : AList.RecordState();
}

bool IsPropertyKey(const TskObjectTypeProperty* AProperty, int32_t ABB, int32_t AID)
{
    return AProperty && AProperty->BB == ABB && AProperty->ID == AID;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskFullQualifiedObjectTypeProperty

TskFullQualifiedObjectTypeProperty::TskFullQualifiedObjectTypeProperty(TskMeshvaultConnection* AMeshvaultConnection,
                                                                       TskObjectTypeList* AObjectTypeList,
                                                                       const QUuid& AObjectTypeGuid,
                                                                       TskFullQualifiedObjectTypePropertySet* ASet)
    : TdbFullQualifiedObjectTypeProperty(AMeshvaultConnection), FObjectTypeList(AObjectTypeList),
      FObjectTypeGuid(AObjectTypeGuid), FSet(ASet),
      FPropertyItems(std::make_unique<TskFullQualifiedObjectTypePropertyItems>(AMeshvaultConnection, AObjectTypeList, this))
{
}

TskFullQualifiedObjectTypeProperty::~TskFullQualifiedObjectTypeProperty() = default;

void TskFullQualifiedObjectTypeProperty::Assign(const TskFullQualifiedObjectTypeProperty& Source)
{
    ShallowCopy(Source);
    FPropertyItems->Assign(*Source.FPropertyItems);
}

void TskFullQualifiedObjectTypeProperty::ShallowCopy(const TskFullQualifiedObjectTypeProperty& ASource)
{
    TdbFullQualifiedObjectTypeProperty::Assign(ASource);
    FObjectTypeGuid = ASource.FObjectTypeGuid;
}

TskFullQualifiedObjectTypePropertySetKey TskFullQualifiedObjectTypeProperty::SetKey() const
{
    return FSet ? FSet->SetKey() : TskFullQualifiedObjectTypePropertySetKey{-1, -1};
}

IskFullQualifiedObjectTypePropertyItem* TskFullQualifiedObjectTypeProperty::AddItem(IskCaptionObjectTypeProperty* AProperty,
                                                                                    IskCaptionObjectType* AObjectType)
{
    return FPropertyItems->Add(dynamic_cast<TskObjectTypeProperty*>(AProperty), TskCaptionObjectType::TypeOf(AObjectType));
}

QString TskFullQualifiedObjectTypeProperty::GetCaption()
{
    QString caption;
    for (int32_t i = 0; i < FPropertyItems->Count(); ++i) {
        TskFullQualifiedObjectTypePropertyItem* step = FPropertyItems->ItemsByIndex(i);
        if (step->IsActive())
            AppendCaption(caption, step->CaptionText());
    }
    return caption;
}

TskObjectTypeProperty* TskFullQualifiedObjectTypeProperty::GetFirstProperty()
{
    for (int32_t i = 0; i < FPropertyItems->Count(); ++i)
        if (FPropertyItems->ItemsByIndex(i)->IsActive())
            if (TskObjectTypeProperty* property = FPropertyItems->ItemsByIndex(i)->ObjectTypeProperty())
                return property;
    return nullptr;
}

TskObjectTypeProperty* TskFullQualifiedObjectTypeProperty::GetLastProperty()
{
    for (int32_t i = FPropertyItems->Count() - 1; i >= 0; --i)
        if (FPropertyItems->ItemsByIndex(i)->IsActive())
            if (TskObjectTypeProperty* property = FPropertyItems->ItemsByIndex(i)->ObjectTypeProperty())
                return property;
    return nullptr;
}

uint8_t TskFullQualifiedObjectTypeProperty::GetPropertyType()
{
    const TskObjectTypeProperty* last = GetLastProperty();
    return last ? last->PropertyType()->_GetType() : 255;
}

int16_t TskFullQualifiedObjectTypeProperty::GetPropertySubType()
{
    const TskObjectTypeProperty* last = GetLastProperty();
    return last ? last->PropertyType()->_GetSubType() : -1;
}

bool TskFullQualifiedObjectTypeProperty::IsMultiValued()
{
    for (int32_t i = 0; i < FPropertyItems->Count(); ++i)
        if (FPropertyItems->ItemsByIndex(i)->IsMultiValued())
            return true;
    return false;
}

bool TskFullQualifiedObjectTypeProperty::IsSelfOTP()
{
    return IsPropertyKey(GetLastProperty(), -2, -5);
}

bool TskFullQualifiedObjectTypeProperty::IsThisPropertyOTP()
{
    return IsPropertyKey(GetLastProperty(), -2, -6);
}

int32_t TskFullQualifiedObjectTypeProperty::IsValid()
{
    return FirstFailingLiveMember(
        *FPropertyItems, &TskFullQualifiedObjectTypePropertyItems::ItemsByIndex, FullQualifiedPropertyListEmpty,
        [this] { AddMessage(QStringLiteral("Full Qualified Property List Empty."), QStringLiteral("IV")); },
        [](TskFullQualifiedObjectTypePropertyItem& A) { return A.IsValid(); });
}

bool TskFullQualifiedObjectTypeProperty::IsSamePath(const TskFullQualifiedObjectTypeProperty& AFQOTP) const
{
    const TskFullQualifiedObjectTypePropertyItems& other = *AFQOTP.FPropertyItems;
    if (FPropertyItems->Count() != other.Count())
        return false;
    for (int32_t i = 0; i < other.Count(); ++i)
        if (!FPropertyItems->ItemsByIndex(i)->IsSamePath(*other.ItemsByIndex(i)))
            return false;
    return true;
}

bool TskFullQualifiedObjectTypeProperty::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    return FPropertyItems->IsObjectTypeUsed(AObjectType);
}

bool TskFullQualifiedObjectTypeProperty::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    return FPropertyItems->IsObjectTypePropertyUsed(AProperty);
}

int32_t TskFullQualifiedObjectTypeProperty::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    int32_t result = TdbFullQualifiedObjectTypeProperty::ReadFromDataSet(ADataSet);
    if (result == 1) {
        result = FPropertyItems->ReadFromDataSet(ADataSet, ID);
        if (result != 1)
            FPropertyItems->GetMessageList(FInternalMessageList);
    }
    return result;
}

int32_t TskFullQualifiedObjectTypeProperty::Write(TskMeshvaultScript* AScript)
{
    return FPropertyItems->Write(DbListWriteAll, AScript);
}

int32_t TskFullQualifiedObjectTypeProperty::Delete(TskMeshvaultScript* AScript)
{
    for (int32_t i = 0; i < FPropertyItems->Count(); ++i)
        if (const int32_t result = FPropertyItems->ItemsByIndex(i)->Delete(AScript); result != 1)
            return result;
    SetRecordDelete();
    return 1;
}

void TskFullQualifiedObjectTypeProperty::WriteSucceeded()
{
    TdbFullQualifiedObjectTypeProperty::WriteSucceeded();
    FPropertyItems->WriteSucceeded();
}

TdbRecordState TskFullQualifiedObjectTypeProperty::RecordState() const
{
    return CompositeState(TdbFullQualifiedObjectTypeProperty::RecordState(), *FPropertyItems);
}

void TskFullQualifiedObjectTypeProperty::Reset()
{
    TdbFullQualifiedObjectTypeProperty::Reset();
    if (FPropertyItems)
        FPropertyItems->Reset();
}

void TskFullQualifiedObjectTypeProperty::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < FPropertyItems->Count(); ++i)
        FPropertyItems->ItemsByIndex(i)->AddDeletedLogEntry(AKey);
}

// ---------------------------------------------------------------------------------------
// TskFullQualifiedObjectTypePropertyList

TskFullQualifiedObjectTypePropertyList::TskFullQualifiedObjectTypePropertyList(TskMeshvaultConnection* AMeshvaultConnection,
                                                                               TskFullQualifiedObjectTypePropertySet* ASet)
    : TdbBaseList(AMeshvaultConnection), FSet(ASet)
{
}

TskFullQualifiedObjectTypeProperty* TskFullQualifiedObjectTypePropertyList::Add()
{
    int32_t highest = FSet->PropertyIDSeed;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, ItemsByIndex(i)->ID);
    auto* path = new TskFullQualifiedObjectTypeProperty(MeshvaultConnection(), FSet->ObjectTypeList(),
                                                        FSet->ObjectTypeGuid(), FSet);
    path->ID = highest + 1;
    TdbBaseList::Add(path);
    return path;
}

void TskFullQualifiedObjectTypePropertyList::Assign(const TskFullQualifiedObjectTypePropertyList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        auto* path = new TskFullQualifiedObjectTypeProperty(MeshvaultConnection(), FSet->ObjectTypeList(),
                                                            FSet->ObjectTypeGuid(), FSet);
        path->Assign(*Source.ItemsByIndex(i));
        TdbBaseList::Add(path);
    }
}

int32_t TskFullQualifiedObjectTypePropertyList::Delete(TskFullQualifiedObjectTypeProperty* APath)
{
    if (IndexOf(APath) < 0)
        return TdbBaseList::Delete(APath, false);
    TskFullQualifiedObjectTypePropertyItems* steps = APath->PropertyItems();
    for (int32_t i = steps->Count() - 1; i >= 0; --i)
        if (const int32_t result = steps->Delete(steps->Items(i), false); result != 1)
            return result;
    return TdbBaseList::Delete(APath, false);
}

void TskFullQualifiedObjectTypePropertyList::DeleteAll(bool AForced)
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        ItemsByIndex(i)->PropertyItems()->DeleteAll(AForced);
    TdbBaseList::DeleteAll(AForced);
}

int32_t TskFullQualifiedObjectTypePropertyList::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    const QByteArray position = ADataSet.bookmark();
    Clear();
    // Rows of one path belong together; a path number met again after another path's rows
    // is the same path, never a second copy of it.
    QSet<int32_t> read;
    int32_t result = 1;
    for (ADataSet.first(); result == 1 && !ADataSet.eof(); ADataSet.next()) {
        const int32_t id = TdbRowReader(ADataSet).Integer(QStringLiteral("FQOTPS_ID"));
        if (read.contains(id))
            continue;
        read.insert(id);
        auto path = std::make_unique<TskFullQualifiedObjectTypeProperty>(MeshvaultConnection(), FSet->ObjectTypeList(),
                                                                         FSet->ObjectTypeGuid(), FSet);
        result = path->ReadFromDataSet(ADataSet);
        if (result == 1)
            TdbBaseList::Add(path.release());
        else
            path->GetMessageList(FInternalMessageList);
    }
    if (ADataSet.bookmarkValid(position))
        ADataSet.gotoBookmark(position);
    return result;
}

void TskFullQualifiedObjectTypePropertyList::Reset()
{
    for (int32_t i = 0; i < Count(); ++i)
        ItemsByIndex(i)->Reset();
}

QString TskFullQualifiedObjectTypePropertyList::GetCaption()
{
    QString caption;
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsActive())
            AppendCaption(caption, ItemsByIndex(i)->GetCaption());
    return caption;
}

bool TskFullQualifiedObjectTypePropertyList::IsMultiValued()
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsMultiValued())
            return true;
    return false;
}

bool TskFullQualifiedObjectTypePropertyList::IsObjectTypeUsed(const TskObjectType* AObjectType) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsObjectTypeUsed(AObjectType))
            return true;
    return false;
}

bool TskFullQualifiedObjectTypePropertyList::IsObjectTypePropertyUsed(const TskObjectTypeProperty* AProperty) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (ItemsByIndex(i)->IsObjectTypePropertyUsed(AProperty))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// TskFullQualifiedObjectTypePropertySet

TskFullQualifiedObjectTypePropertySet::TskFullQualifiedObjectTypePropertySet(TskMeshvaultConnection* AMeshvaultConnection,
                                                                             TskObjectTypeList* AObjectTypeList,
                                                                             const QUuid& AObjectTypeGuid, int32_t APathSeed)
    : TdbFullQualifiedObjectTypePropertySet(AMeshvaultConnection), PropertyIDSeed(APathSeed),
      FObjectTypeList(AObjectTypeList), FObjectTypeGuid(AObjectTypeGuid),
      FProperties(std::make_unique<TskFullQualifiedObjectTypePropertyList>(AMeshvaultConnection, this))
{
}

TskFullQualifiedObjectTypePropertySet::~TskFullQualifiedObjectTypePropertySet()
{
    if (OnFreeNotification)
        OnFreeNotification(this);
}

void TskFullQualifiedObjectTypePropertySet::Assign(const TskFullQualifiedObjectTypePropertySet& Source)
{
    TdbFullQualifiedObjectTypePropertySet::Assign(Source);
    FObjectTypeGuid = Source.FObjectTypeGuid;
    FProperties->Assign(*Source.FProperties);
}

int32_t TskFullQualifiedObjectTypePropertySet::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    int32_t result = TdbFullQualifiedObjectTypePropertySet::ReadFromDataSet(std::as_const(ADataSet));
    if (result == 1) {
        result = FProperties->ReadFromDataSet(ADataSet);
        if (result != 1)
            FProperties->GetMessageList(FInternalMessageList);
    }
    return result;
}

int32_t TskFullQualifiedObjectTypePropertySet::ReadFromDataSet(const kvp::db::Dataset& ADataSet)
{
    // The walk over the set's rows moves the shared data set and puts it back.
    return ReadFromDataSet(const_cast<kvp::db::Dataset&>(ADataSet));
}

int32_t TskFullQualifiedObjectTypePropertySet::Write(TskMeshvaultScript* AScript)
{
    return FProperties->Write(AScript);
}

int32_t TskFullQualifiedObjectTypePropertySet::Delete(TskMeshvaultScript* AScript)
{
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        if (const int32_t result = FProperties->ItemsByIndex(i)->Delete(AScript); result != 1)
            return result;
    SetRecordDelete();
    return 1;
}

void TskFullQualifiedObjectTypePropertySet::WriteSucceeded()
{
    TdbFullQualifiedObjectTypePropertySet::WriteSucceeded();
    FProperties->WriteSucceeded();
}

TdbRecordState TskFullQualifiedObjectTypePropertySet::RecordState() const
{
    return CompositeState(TdbFullQualifiedObjectTypePropertySet::RecordState(), *FProperties);
}

void TskFullQualifiedObjectTypePropertySet::Reset()
{
    TdbFullQualifiedObjectTypePropertySet::Reset();
    if (FProperties)
        FProperties->Reset();
}

void TskFullQualifiedObjectTypePropertySet::AddDeletedLogEntries(const TskObjectTypeObjectTypePropertyKey& AKey) const
{
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        FProperties->ItemsByIndex(i)->AddDeletedLogEntries(AKey);
}

bool TskFullQualifiedObjectTypePropertySet::KeyReservable() const
{
    return IsUndefinedPair(SBB, SID) && FProperties->RecordState() == drsChanged;
}

void TskFullQualifiedObjectTypePropertySet::CountNewIDs(int32_t& ANewFQOTPSSIDCount) const
{
    if (KeyReservable())
        ++ANewFQOTPSSIDCount;
}

void TskFullQualifiedObjectTypePropertySet::SetNewIDs(int32_t& ANewFQOTPSSID)
{
    if (!KeyReservable())
        return;
    SBB = MeshvaultConnection()->MeshvaultID();
    SID = ANewFQOTPSSID++;
    SetRecordNew();
}

void TskFullQualifiedObjectTypePropertySet::ClearNewIDs()
{
    if (TdbFullQualifiedObjectTypePropertySet::RecordState() == drsNew && FProperties->RecordState() == drsChanged) {
        SBB = -1;
        SID = -1;
    }
}

int32_t TskFullQualifiedObjectTypePropertySet::IsValid()
{
    return FirstFailingLiveMember(
        *FProperties, &TskFullQualifiedObjectTypePropertyList::ItemsByIndex, FullQualifiedPropertyListEmpty,
        [this] { AddMessage(QStringLiteral("Full Qualified Property List Empty."), QStringLiteral("IV")); },
        [](TskFullQualifiedObjectTypeProperty& A) { return A.IsValid(); });
}

bool TskFullQualifiedObjectTypePropertySet::IsSamePath(const TskFullQualifiedObjectTypePropertySet& AFQOTPS) const
{
    if (FProperties->Count() != AFQOTPS.FProperties->Count())
        return false;
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        if (!FProperties->ItemsByIndex(i)->IsSamePath(*AFQOTPS.FProperties->ItemsByIndex(i)))
            return false;
    return true;
}

TskObjectTypeProperty* TskFullQualifiedObjectTypePropertySet::GetFirstProperty()
{
    return FProperties->Count() > 0 ? FProperties->ItemsByIndex(0)->GetFirstProperty() : nullptr;
}

TskObjectTypeProperty* TskFullQualifiedObjectTypePropertySet::GetLastProperty()
{
    return FProperties->Count() > 0 ? FProperties->ItemsByIndex(FProperties->Count() - 1)->GetLastProperty() : nullptr;
}

int32_t TskFullQualifiedObjectTypePropertySet::Count() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < FProperties->Count(); ++i)
        count += FProperties->ItemsByIndex(i)->PropertyItems()->Count();
    return count;
}

int32_t TskFullQualifiedObjectTypePropertySet::PathCount() const
{
    return FProperties->Count() > 0 ? FProperties->ItemsByIndex(0)->PropertyItems()->Count() : 0;
}

// ---------------------------------------------------------------------------------------
// Expansion

namespace {

TskFullQualifiedObjectTypePropertyItem* AppendExpandedStep(TskFullQualifiedObjectTypeProperty& ATarget,
                                                          TskObjectTypeProperty& AProperty, TskObjectType& AObjectType,
                                                          const TskFullQualifiedObjectTypePropertySetKey& AKey, int8_t ADirection)
{
    TskFullQualifiedObjectTypePropertyItem* step = ATarget.PropertyItems()->Add(&AProperty, &AObjectType);
    step->SetKey(AKey);
    step->SetObjectTypePropertyKey(AProperty.Key());
    step->SetObjectTypeKey(AObjectType.Key());
    step->_SetDirection(uint8_t(ADirection));
    return step;
}

}  // namespace

int32_t TskFullQualifiedObjectTypePropertySet::ExpansionFailed(const QString& AText)
{
    AddMessage(AText, QStringLiteral("GEP"));
    return FullQualifiedPropertyItemKeyNotFound;
}

int32_t TskFullQualifiedObjectTypePropertySet::GetExpandedPath(TskFullQualifiedObjectTypePropertySet& ATarget)
{
    for (int32_t i = 0; i < FProperties->Count(); ++i) {
        TskFullQualifiedObjectTypeProperty* target = ATarget.Properties()->Add();
        target->ShallowCopy(*FProperties->ItemsByIndex(i));
        const int32_t result = ExpandPath(*FProperties->ItemsByIndex(i), *target);
        if (result != 1) {
            // A half expanded path would name another property than the original.
            ATarget.Properties()->TdbBaseList::Delete(target, true);
            return result;
        }
    }
    return 1;
}

int32_t TskFullQualifiedObjectTypePropertySet::ExpandPath(TskFullQualifiedObjectTypeProperty& APath,
                                                         TskFullQualifiedObjectTypeProperty& ATarget)
{
    TskFullQualifiedObjectTypePropertyItems& steps = *APath.PropertyItems();
    int16_t order = -1;
    for (int32_t i = 0; i < steps.Count(); ++i) {
        TskFullQualifiedObjectTypePropertyItem& step = *steps.ItemsByIndex(i);
        if (!step.IsActive())
            continue;
        TskObjectType* type = step.ObjectType();
        TskObjectTypeProperty* property = step.ObjectTypeProperty();
        TskObjectType* owner = property ? property->ParentObjectType() : nullptr;
        if (!type || !property || !owner)
            return ExpansionFailed(QStringLiteral("Path step %1 does not resolve to an object type and its property").arg(i));
        const TskFullQualifiedObjectTypePropertySetKey key = step.Key();
        const bool own = MatchKeys(owner->Key(), type->Key());
        // Every level of inclusion between the step's type and the property's own type.
        QSet<QUuid> visited;
        for (TskObjectType* level = type; !own && !MatchKeys(level->Key(), owner->Key());) {
            if (visited.contains(level->Guid()))
                return ExpansionFailed(QStringLiteral("The inclusions of object type %1 run in a circle").arg(level->Name()->Text()));
            visited.insert(level->Guid());
            TskObjectTypeProperty* include = level->IncludeProperty();
            TskObjectType* includeOwner = include ? include->ParentObjectType() : nullptr;
            if (!includeOwner)
                return ExpansionFailed(QStringLiteral("Object type %1 has no include property").arg(level->Name()->Text()));
            AppendExpandedStep(ATarget, *include, *includeOwner, key, 0)->SetOrder(++order);
            level = FObjectTypeList->ItemsByKey(include->PropertyType()->LinkObjectTypeKey());
            if (!level)
                return ExpansionFailed(QStringLiteral("The object type included by %1 is missing").arg(include->Name()->Text()));
        }
        TskObjectType* base = own ? type : owner;
        TskFullQualifiedObjectTypePropertyItem* last = nullptr;
        if (property->PropertyType()->_GetType() == PropertyTypeReverseLink) {
            TskObjectTypePropertyLinks links(*property);
            TskObjectTypeProperty* link = links.GetPartnerProperty(base);
            TskObjectType* linkType = links.GetPartnerObjectType(base);
            if (!link || !linkType)
                return ExpansionFailed(QStringLiteral("The link of reverse link %1 is missing").arg(property->Name()->Text()));
            last = AppendExpandedStep(ATarget, *link, *linkType, key, step._GetDirection() == 1 ? 0 : 1);
        } else {
            last = AppendExpandedStep(ATarget, *property, *base, key, own ? step._GetDirection() : 0);
        }
        last->SetOrder(++order);
    }
    return 1;
}
