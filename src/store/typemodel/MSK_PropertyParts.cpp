#include "MSK_PropertyParts.h"

#include "MSK_DefinitionQueries.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeList.h"

#include "Exception.h"

namespace {

TskObjectType* TypeByGuid(TskObjectTypeList* AObjectTypeList, const QUuid& AGuid)
{
    return AObjectTypeList ? AObjectTypeList->ItemsByGuid(AGuid) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TskPropertyPart

TskPropertyPart::TskPropertyPart(TskObjectTypeList* AObjectTypeList, const QUuid& AParentObjectTypeGuid,
                                 const QUuid& AObjectTypePropertyGuid)
    : FObjectTypeList(AObjectTypeList), FParentObjectTypeGuid(AParentObjectTypeGuid),
      FObjectTypePropertyGuid(AObjectTypePropertyGuid)
{
}

TskObjectType* TskPropertyPart::ParentObjectType() const
{
    return TypeByGuid(FObjectTypeList, FParentObjectTypeGuid);
}

void TskPropertyPart::TakeParentKey(int32_t& AOTBB, int32_t& AOTID) const
{
    if (const TskObjectType* parent = ParentObjectType()) {
        AOTBB = parent->Key().Birthbase;
        AOTID = parent->Key().Identifier;
    }
}

bool TskPropertyPart::TakeWriteKeys(TKernObject& ARecord, int32_t& AOTBB, int32_t& AOTID, int32_t& AOTPBB,
                                    int32_t& AOTPID) const
{
    TakeParentKey(AOTBB, AOTID);
    const TskObjectTypeProperty* property = ObjectTypeProperty();
    if (!property) {
        ARecord.AddMessage(QStringLiteral("ObjectTypeProperty is not assigned"), QStringLiteral("W"));
        return false;
    }
    AOTPBB = property->BB;
    AOTPID = property->ID;
    return true;
}

void TskPropertyPart::RefuseVirtualParent(TKernObject& ARecord) const
{
    const TskObjectType* parent = ParentObjectType();
    if (!parent || !parent->IsVirtual())
        return;
    const QString text = QStringLiteral("ParentObjectType is a key of a VirtualObjectType!");
    ARecord.AddMessage(text, QStringLiteral("C"));
    throw kvp::Exception(text);
}

TskObjectTypeProperty* TskPropertyPart::PropertyByGuid(const QUuid& AGuid) const
{
    TskObjectType* parent = ParentObjectType();
    if (!parent || AGuid.isNull())
        return nullptr;
    if (TskObjectTypeProperty* own = parent->Properties()->ItemsByGuid(AGuid))
        return own;
    TskObjectType* included = parent->IncludedObjectType();
    return included ? included->Properties()->ItemsByGuid(AGuid) : nullptr;
}

TskObjectTypeProperty* TskPropertyPart::PropertyByKey(int32_t ABB, int32_t AID, bool AIncluded) const
{
    TskObjectType* parent = ParentObjectType();
    if (!parent)
        return nullptr;
    const TskObjectTypePropertyKey key = TskObjectTypePropertyKey::Create(ABB, AID);
    if (TskObjectTypeProperty* own = parent->Properties()->ItemsByKey(key))
        return own;
    TskObjectType* included = AIncluded ? parent->IncludedObjectType() : nullptr;
    return included ? included->Properties()->ItemsByKey(key) : nullptr;
}

int32_t TskPropertyPart::TakePropertyByKey(TKernObject& ARecord, int32_t ABB, int32_t AID)
{
    TskObjectTypeProperty* property = PropertyByKey(ABB, AID, true);
    if (!property) {
        ARecord.AddMessage(QStringLiteral("ObjectTypeProperty not available"), QStringLiteral("RFDS"));
        return PropertyPartPropertyNotAvailable;
    }
    FObjectTypePropertyGuid = property->Guid();
    return 1;
}

// ---------------------------------------------------------------------------------------
// TskPropertyPartList

TskObjectType* TskPropertyPartList::ParentObjectType() const
{
    return TypeByGuid(ObjectTypeList(), ParentGuid());
}

int32_t TskPropertyPartList::Write(int32_t AMode, TskMeshvaultScript* AScript)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Items(i)->RecordState() == drsNew)
            Part(i)->SetHomeBase(MeshvaultConnection()->MeshvaultID());
    return TdbBaseList::Write(AMode, AScript);
}

QUuid TskPropertyPartList::GuidOf(const TskObjectTypeProperty* AProperty)
{
    return AProperty ? AProperty->Guid() : QUuid();
}

TskPropertyPart* TskPropertyPartList::FirstOwnedBy(const TskObjectTypeProperty* AProperty, const TskObjectKey& AOwner) const
{
    if (!AProperty)
        return nullptr;
    // Asked for every value an object writes: the property's guid is taken once.
    const QUuid guid = AProperty->Guid();
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i) {
        TskPropertyPart* part = Part(i);
        if (part->ObjectTypePropertyGuid() == guid && MatchKeys(part->OwnerKey(), AOwner))
            return part;
    }
    return nullptr;
}

TskPropertyPart* TskPropertyPartList::HomeOrganizationPart(const TskObjectTypeProperty* AProperty) const
{
    return FirstOwnedBy(AProperty, MeshvaultConnection()->HomeOrganizationKey);
}

TskPropertyPart* TskPropertyPartList::DefaultPart(const TskObjectTypeProperty* AProperty) const
{
    const TskObjectType* parent = ParentObjectType();
    return parent ? FirstOwnedBy(AProperty, parent->OwnerKey()) : nullptr;
}

int32_t TskPropertyPartList::ReadMerged(TskMeshvaultADOStoredProc& ADataSet, const QString& APrefix,
                                        bool AWorldRowsReplace, int32_t AFailCode,
                                        const std::function<int32_t(TskPropertyPart&)>& AReadRow)
{
    Clear();
    TskObjectType* parent = ParentObjectType();
    if (!parent || !ADataSet.Active())
        return 1;
    const TskObjectTypeKey key = parent->Key();
    const TskObjectKey world = TskObjectKey::Create(0, 0);
    try {
        return WithFilteredDataSet(
            ADataSet, KeyFilter(APrefix + QStringLiteral("_OTBB"), key.Birthbase, APrefix + QStringLiteral("_OTID"), key.Identifier),
            [&](bool) {
                kvp::db::Dataset& rows = ADataSet.Dataset();
                int32_t result = 1;
                for (; !rows.eof() && result == 1; rows.next()) {
                    std::unique_ptr<TskPropertyPart> read = NewPart(QUuid());
                    result = AReadRow(*read);
                    if (result != 1) {
                        read->Record().GetMessageList(FInternalMessageList);
                        break;
                    }
                    const TskObjectKey owner = read->OwnerKey();
                    const bool fromWorld = MatchKeys(owner, world);
                    TskObjectTypeProperty* property = read->ObjectTypeProperty();
                    TskPropertyPart* match = fromWorld ? DefaultPart(property)
                                             : MatchKeys(owner, MeshvaultConnection()->HomeOrganizationKey)
                                                 ? HomeOrganizationPart(property)
                                                 : nullptr;
                    if (!match)
                        Add(&read.release()->Record());
                    else if (!fromWorld || AWorldRowsReplace)
                        AssignPart(*match, *read);
                }
                return result;
            });
    } catch (const std::exception& E) {
        AddExceptionMessage(E, QStringLiteral("RFDS"));
        return AFailCode;
    }
}

void TskPropertyPartList::AssignParts(const TskObjectTypePartList& Source)
{
    Clear();
    for (int32_t i = 0; i < Source.Count(); ++i) {
        const auto* source = dynamic_cast<const TskPropertyPart*>(Source.Items(i));
        if (!source)
            continue;
        std::unique_ptr<TskPropertyPart> copy = NewPart(source->ObjectTypePropertyGuid());
        AssignPart(*copy, *source);
        Add(&copy.release()->Record());
    }
}
