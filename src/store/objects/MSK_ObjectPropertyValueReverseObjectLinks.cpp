#include "MSK_ObjectPropertyValueReverseObjectLinks.h"

#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyLinks.h"
#include "MSK_PropertyTypes.h"

namespace {

inline constexpr int32_t NoMaximumSet = 133;
inline constexpr TskObjectPropertyValueDateTime UndefinedLinkDateTime{-1, -1};

}  // namespace

TskObjectTypePropertyKey TskObjectPropertyValueReverseObjectLinks::GetObjectTypePropertyKey() const
{
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    return property ? property->ObjectTypePropertyKey() : TskObjectTypePropertyKey::Create(-1, -1);
}

void TskObjectPropertyValueReverseObjectLinks::Assign(const TskObjectPropertyValueReverseObjectLinks& Source)
{
    AssignLinkState(Source);
    FLinksDateTimeCheckSum = Source.FLinksDateTimeCheckSum;
}

void TskObjectPropertyValueReverseObjectLinks::Reset()
{
    FMeshvaultListRead = false;
    FMeshvaultCountRead = false;
    FListCleared = false;
    FMeshvaultCount = -1;
    FClassifiedCount = 0;
    FLinksDateTimeCheckSum = 0;
    FMeshvaultObjectLinkList.Clear();
    FChangedObjectLinkList.Clear();
    FRecordState = drsSync;
}

void TskObjectPropertyValueReverseObjectLinks::MarkUnread()
{
    FMeshvaultListRead = false;
    FMeshvaultCount = -1;
    FMeshvaultCountRead = false;
    FListCleared = false;
}

void TskObjectPropertyValueReverseObjectLinks::Clear()
{
    FMeshvaultObjectLinkList.Clear();
    FChangedObjectLinkList.Clear();
    if (!FListCleared) {
        FListCleared = true;
        SetRecordChanged(false);
    }
    FMeshvaultCount = 0;
    FClassifiedCount = 0;
    FMeshvaultListRead = true;
    FMeshvaultCountRead = true;
    FLinksDateTimeCheckSum = 0;
    FParentObjectPropertyValue->RecordChange();
}

// ---- the store ----------------------------------------------------------------------------

TdbParameterList TskObjectPropertyValueReverseObjectLinks::ObjectParameters() const
{
    const TskObject* object = GetParentObject();
    const TskObjectTypeProperty* definition = GetObjectTypeProperty();
    const TskObjectTypePropertyKey forward = definition && definition->PropertyType()
                                                 ? definition->PropertyType()->LinkObjectTypePropertyKey()
                                                 : TskObjectTypePropertyKey::Create(-1, -1);
    const TskMeshvaultConnection& c = *FMeshvaultConnection;
    TdbParameterList p;
    p.Integer(QStringLiteral("OBB"), object ? object->BB : -1)
        .Largeint(QStringLiteral("OID"), object ? object->ID : -1)
        .Integer(QStringLiteral("OTPBB"), forward.Birthbase)
        .Integer(QStringLiteral("OTPID"), forward.Identifier)
        .Integer(QStringLiteral("HOBB"), c.HomeOrganizationKey.Birthbase)
        .Largeint(QStringLiteral("HOID"), c.HomeOrganizationKey.Identifier);
    return p;
}

int32_t TskObjectPropertyValueReverseObjectLinks::ReadStoreList()
{
    int32_t checksum = 0;
    const int32_t result = FMeshvaultObjectLinkList.Read(checksum);
    FClassifiedCount = 0;
    FLinksDateTimeCheckSum = result == 1 ? checksum : 0;
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::ReadMeshvaultCount()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    int32_t result = ReverseLinksCountMissing;
    FMeshvaultCount = -1;
    FClassifiedCount = 0;
    const TskObject* object = GetParentObject();
    if (!object || object->Key().IsUndefinedKey()) {
        FMeshvaultCount = 0;
        result = 1;
    } else {
        try {
            TdbParameterList p = ObjectParameters();
            const TskObjectPropertyValueDateTime at = object->DateTimeUTC();
            p.Integer(QStringLiteral("LANG"), FMeshvaultConnection->GetLanguage())
                .Integer(QStringLiteral("DAT"), at.Date)
                .Largeint(QStringLiteral("TIM"), at.Time);
            const std::unique_ptr<TskMeshvaultADOStoredProc> procedure =
                PreparedProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVROLS_RNBC"), p);
            procedure->Open();
            procedure->Dataset().first();
            if (!procedure->Dataset().eof() && procedure->Dataset().hasCurrentRecord()) {
                FMeshvaultCount = TdbRowReader(procedure->Dataset()).Integer(QStringLiteral("OPVOL_Count"), 0);
                result = 1;
            }
            procedure->Close();
        } catch (const std::exception& E) {
            result = HandleException(E, QStringLiteral("R"));
        }
    }
    if (result != 1)
        FLinksDateTimeCheckSum = 0;
    return TakeCountResult(result);
}

int32_t TskObjectPropertyValueReverseObjectLinks::AskStoreLinkExists(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists)
{
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    const TskObject* object = GetParentObject();
    const TskObjectPropertyValueDateTime at = object ? object->DateTimeUTC() : UndefinedLinkDateTime;
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOPVROLS_E"));
        TdbParameterList p;
        p.Integer(QStringLiteral("LINKOBB"), AObjectKey.Birthbase).Largeint(QStringLiteral("LINKOID"), AObjectKey.Identifier);
        p.ApplyTo(procedure);
        const TdbParameterList object = ObjectParameters();
        for (const kvp::db::Parameter& parameter : object.Items())
            procedure.CreateParameter(parameter.name, parameter.type, kvp::db::pdInput, 0, parameter.value);
        procedure.CreateParameter(QStringLiteral("LANG"), kvp::db::ftInteger, kvp::db::pdInput, 0, ALanguage);
        procedure.CreateParameter(QStringLiteral("DAT"), kvp::db::ftInteger, kvp::db::pdInput, 0, at.Date);
        procedure.CreateParameter(QStringLiteral("TIM"), kvp::db::ftLargeint, kvp::db::pdInput, 0, qint64(at.Time));
        procedure.CreateParameter(QStringLiteral("Exists"), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
        procedure.ExecProc();
        AExists = procedure.ParamByName(QStringLiteral("Exists")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R1"));
    }
}

int32_t TskObjectPropertyValueReverseObjectLinks::LinksExistInMeshvault(const std::vector<TskObjectKey>& AObjectKeys,
                                                                        bool& AExists) const
{
    AExists = false;
    for (const TskObjectKey& key : AObjectKeys)
        AExists = AExists || FMeshvaultObjectLinkList.ItemsByLinkedObjectKey(key, 0);
    return 1;
}

int32_t TskObjectPropertyValueReverseObjectLinks::GetMaxNumberOfLinks(int32_t& AMaximum) const
{
    TskObject* object = GetParentObject();
    TskObjectTypeProperty* definition = GetObjectTypeProperty();
    if (!object || !object->ObjectType())
        return 300;
    if (!definition)
        return 131;
    return TskObjectTypePropertyLinks(*definition).GetMaxNumberOfLinks(AMaximum, object->ObjectType());
}

// ---- changing -----------------------------------------------------------------------------

int32_t TskObjectPropertyValueReverseObjectLinks::InternalAddLink(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                  int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime)
{
    if (AObjectKey.IsUndefinedKey() && !AObject)
        return 1;
    int32_t maximum = -1;
    const int32_t limit = GetMaxNumberOfLinks(maximum);
    if (!(limit == NoMaximumSet || (limit == 1 && GetActiveCount() < maximum)))
        return ObjectLinksMaximumReached;
    int32_t result = FChangedObjectLinkList.AddLink(AObjectKey, AObject, ALanguage, ADateTime);
    if (result == 1 && !FListCleared) {
        TskObjectPropertyValueReverseObjectLink* link =
            AObject ? FChangedObjectLinkList.ItemsByLinkedObject(AObject, ALanguage)
                    : FChangedObjectLinkList.ItemsByLinkedObjectKey(AObjectKey, ALanguage);
        if (!link) {
            AddMessage(QStringLiteral("ObjectLink is nil"), QStringLiteral("AL"));
            result = ReverseLinkObjectMissing;
        } else if (link->RecordState() == drsNew) {
            bool exists = false;
            result = LinkExistInMeshvault(link->GetLinkedObjectKey(), ALanguage, exists);
            if (result == 1 && exists)
                link->SetRecordChanged(true);
        } else if (link->RecordState() == drsDelete)
            link->SetRecordChanged(true);
    }
    if (result == 1)
        SetRecordChanged(false);
    UpdateValueState();
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::InternalDeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                     int32_t ALanguage)
{
    TskObjectKey candidate = UndefinedObjectKey;
    int32_t result = 1;
    if (FListCleared)
        result = FChangedObjectLinkList.DeleteLink(AObjectKey, AObject, ALanguage);
    else if (AObject) {
        if (FChangedObjectLinkList.ItemsByLinkedObject(AObject, ALanguage))
            result = FChangedObjectLinkList.DeleteLink(AObject->Key(), AObject, ALanguage);
        else
            candidate = AObject->Key();
    } else if (FChangedObjectLinkList.ItemsByLinkedObjectKey(AObjectKey, ALanguage))
        result = FChangedObjectLinkList.DeleteLink(AObjectKey, nullptr, ALanguage);
    else
        candidate = AObjectKey;
    if (!candidate.IsUndefinedKey()) {
        bool exists = false;
        result = LinkExistInMeshvault(candidate, ALanguage, exists);
        if (result == 1 && exists) {
            result = FChangedObjectLinkList.AddLink(candidate, nullptr, ALanguage, UndefinedLinkDateTime);
            TskObjectPropertyValueReverseObjectLink* link = FChangedObjectLinkList.ItemsByLinkedObjectKey(candidate, ALanguage);
            if (result == 1 && !link) {
                AddMessage(QStringLiteral("ObjectLink is nil"), QStringLiteral("DL"));
                result = ReverseLinkObjectMissing;
            } else if (link)
                link->SetRecordDelete();
        }
    }
    if (result == 1)
        SetRecordChanged(false);
    UpdateValueState();
    return result;
}

bool TskObjectPropertyValueReverseObjectLinks::IsParentObject(const TskObjectKey& AObjectKey, TskObject* AObject) const
{
    const TskObject* parent = GetParentObject();
    if (!parent)
        return false;
    return AObject ? AObject == parent : !AObjectKey.IsUndefinedKey() && MatchKeys(AObjectKey, parent->Key());
}

int32_t TskObjectPropertyValueReverseObjectLinks::AddLink(const TskObjectKey& AObjectKey, int32_t ALanguage,
                                                          const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = InternalAddLink(AObjectKey, nullptr, ALanguage, ADateTime);
    if (result == 1 && IsParentObject(AObjectKey, nullptr))
        result = AddReflexiveObjectLink(ALanguage);
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::AddLink(TskObject* AObject, int32_t ALanguage,
                                                          const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = InternalAddLink(UndefinedObjectKey, AObject, ALanguage, ADateTime);
    if (result == 1 && IsParentObject(UndefinedObjectKey, AObject))
        result = AddReflexiveObjectLink(ALanguage);
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::DeleteLink(const TskObjectKey& AObjectKey, int32_t ALanguage)
{
    int32_t result = InternalDeleteLink(AObjectKey, nullptr, ALanguage);
    if (result == 1 && IsParentObject(AObjectKey, nullptr))
        result = DeleteReflexiveObjectLink(AObjectKey, nullptr, ALanguage);
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::DeleteLink(TskObject* AObject, int32_t ALanguage)
{
    int32_t result = InternalDeleteLink(UndefinedObjectKey, AObject, ALanguage);
    if (result == 1 && IsParentObject(UndefinedObjectKey, AObject))
        result = DeleteReflexiveObjectLink(UndefinedObjectKey, AObject, ALanguage);
    return result;
}

int32_t TskObjectPropertyValueReverseObjectLinks::AddLinkTo(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                                                            const TskObjectPropertyValueDateTime& ADateTime)
{
    return AObject ? AddLink(AObject, ALanguage, ADateTime) : AddLink(AObjectKey, ALanguage, ADateTime);
}

int32_t TskObjectPropertyValueReverseObjectLinks::DeleteLinkFrom(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                 int32_t ALanguage)
{
    return AObject ? DeleteLink(AObject, ALanguage) : DeleteLink(AObjectKey, ALanguage);
}

// ---- links of an object to itself ---------------------------------------------------------

TskObjectPropertyValueObjectLinks* TskObjectPropertyValueReverseObjectLinks::GetReflexiveObjectLinks() const
{
    const TskObject* object = GetParentObject();
    const TskObjectTypeProperty* definition = GetObjectTypeProperty();
    if (!object || !definition || !definition->PropertyType())
        return nullptr;
    // The forward link property on the object's own type, when the type has it.
    const TskObjectProperty* forward = object->PropertyByTypeKey(definition->PropertyType()->LinkObjectTypePropertyKey());
    return forward && forward->Kind() == PropertyKindObjectLink ? forward->PropertyValue()->ObjectLinks() : nullptr;
}

int32_t TskObjectPropertyValueReverseObjectLinks::AddReflexiveObjectLink(int32_t ALanguage)
{
    TskObjectPropertyValueObjectLinks* forward = GetReflexiveObjectLinks();
    TskObject* parent = GetParentObject();
    if (!forward)
        return 1;
    TskObjectPropertyValueReverseObjectLink* link = FChangedObjectLinkList.ItemsByLinkedObjectKey(parent->Key(), ALanguage);
    if (!link)
        link = FChangedObjectLinkList.ItemsByLinkedObject(parent, ALanguage);
    if (!link)
        return 1;
    switch (link->RecordState()) {
    case drsUndefined: return ReverseLinksReflexiveUndefined;
    case drsDelete:
    case drsDeleted: return ReverseLinksReflexiveDeleted;
    default: return forward->InternalAddLink(link->GetLinkedObjectKey(), link->LinkedObject(), ALanguage, link->GetDateTime());
    }
}

int32_t TskObjectPropertyValueReverseObjectLinks::DeleteReflexiveObjectLink(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                           int32_t ALanguage)
{
    TskObjectPropertyValueObjectLinks* forward = GetReflexiveObjectLinks();
    if (!forward)
        return 1;
    TskObjectPropertyValueObjectLinkList links(FMeshvaultConnection, forward->ParentObjectPropertyValue());
    if (const int32_t read = forward->GetList(links); read != 1)
        return read;
    const TskObjectPropertyValueObjectLink* link = links.Find(AObjectKey, AObject, ALanguage);
    return link ? forward->InternalDeleteLink(link->GetLinkedObjectKey(), link->LinkedObject(), ALanguage) : 1;
}

// ---- writing ------------------------------------------------------------------------------

int32_t TskObjectPropertyValueReverseObjectLinks::Write(const TskObjectPropertyValueDateTime&, TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    return FChangedObjectLinkList.Write(DbListWriteAll, AScript);
}

void TskObjectPropertyValueReverseObjectLinks::WriteSucceeded()
{
    ForgetAfterWrite();
}
