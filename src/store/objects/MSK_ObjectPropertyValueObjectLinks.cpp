#include "MSK_ObjectPropertyValueObjectLinks.h"

#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_MeshvaultDatasets.h"
#include "MSK_ObjectProperty.h"
#include "MSK_ObjectPropertyValueReverseObjectLinks.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeProperty.h"
#include "MSK_PropertyLinks.h"
#include "MSK_PropertyTypes.h"

namespace {

inline constexpr int32_t NoMaximumSet = 133;
inline constexpr int32_t NoObjectType = 300;
inline constexpr int32_t NoObjectTypeProperty = 131;
inline constexpr TskObjectPropertyValueDateTime NoValueDateTime{-2, -2};
inline constexpr TskObjectPropertyValueDateTime UndefinedLinkDateTime{-1, -1};

TdbParameterList ValueKeyParameters(const TskObjectPropertyValue& AValue, const QString& APrefix)
{
    TdbParameterList p;
    p.Integer(APrefix + QStringLiteral("BB"), AValue.OPBB)
        .Largeint(APrefix + QStringLiteral("ID"), AValue.OPID)
        .Integer(QStringLiteral("OPVDAT"), AValue.DAT)
        .Integer(QStringLiteral("OPVTIM"), AValue.TIM);
    return p;
}

bool SameObjectType(const TskObjectTypeKey& A, const TskObjectTypeKey& B)
{
    return A.Typ == B.Typ && A.Birthbase == B.Birthbase && A.Identifier == B.Identifier;
}

}  // namespace

TskObjectPropertyValueObjectLinks::TskObjectPropertyValueObjectLinks(TskMeshvaultConnection* AMeshvaultConnection,
                                                                     TskObjectPropertyValue* AParentObjectPropertyValue)
    : TskObjectLinkValueOf(AMeshvaultConnection, AParentObjectPropertyValue)
{
}

TskObjectTypePropertyKey TskObjectPropertyValueObjectLinks::GetObjectTypePropertyKey() const
{
    const TskObjectProperty* property = FParentObjectPropertyValue->ParentObjectProperty();
    return property ? property->ObjectTypePropertyKey() : TskObjectTypePropertyKey::Create(-1, -1);
}

// ---- state --------------------------------------------------------------------------------

TdbRecordState TskObjectPropertyValueObjectLinks::RecordState() const
{
    return FRecordState == drsSync ? FChangedObjectLinkList.RecordState() : FRecordState;
}

void TskObjectPropertyValueObjectLinks::Assign(const TskObjectPropertyValueObjectLinks& Source)
{
    AssignLinkState(Source);
    FOnlyOrderChanged = Source.FOnlyOrderChanged;
}

void TskObjectPropertyValueObjectLinks::Reset()
{
    FMeshvaultListRead = false;
    FMeshvaultCount = -1;
    FClassifiedCount = 0;
    FMeshvaultCountRead = false;
    FOnlyOrderChanged = true;
    FListCleared = false;
    FChangedObjectLinkListIsRead = false;
    FMeshvaultObjectLinkList.Clear();
    FChangedObjectLinkList.Clear();
    FRecordState = drsSync;
}

// ---- reading ------------------------------------------------------------------------------

int32_t TskObjectPropertyValueObjectLinks::ReadStoreList()
{
    const int32_t result = FMeshvaultObjectLinkList.Read();
    if (result == 1)
        FClassifiedCount = 0;
    else
        FOnlyOrderChanged = false;
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::ReadFromDataSet(kvp::db::Dataset& ADataSet)
{
    Reset();
    for (const char* column : {"OPVOL_OPVOPBB", "OPVOL_OPVOPID", "OPVOL_OPVDAT", "OPVOL_OPVTIM"})
        if (!ADataSet.findField(QString::fromLatin1(column)))
            return 1;
    const int32_t result = FMeshvaultObjectLinkList.ReadFromDataSet(ADataSet);
    if (result == 1) {
        FMeshvaultListRead = true;
        FMeshvaultCount = FMeshvaultObjectLinkList.Count();
        FMeshvaultCountRead = true;
        return 1;
    }
    ForgetStoreState();
    FListCleared = false;
    FOnlyOrderChanged = false;
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::ReadMeshvaultCount()
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    FMeshvaultCount = -1;
    FClassifiedCount = 0;
    int32_t result = ObjectLinksCountMissing;
    if (ValueKeyIncomplete()) {
        FMeshvaultCount = 0;
        result = 1;
    } else {
        const TskObject* object = GetParentObject();
        const bool all = object && object->ReadAllObjectLinks();
        try {
            const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(
                FMeshvaultConnection, all ? QStringLiteral("dbo.SKOPVOLS_RNBC_ALL") : QStringLiteral("dbo.SKOPVOLS_RNBC"),
                ValueKeyParameters(*FParentObjectPropertyValue, QStringLiteral("OPVOP")));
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
    return TakeCountResult(result);
}

int32_t TskObjectPropertyValueObjectLinks::ReadMaxLinkOrder()
{
    if (FMaxLinkOrderRead)
        return 1;
    if (ValueKeyIncomplete()) {
        FMaxLinkOrder = -1;
        FMaxLinkOrderRead = true;
        return 1;
    }
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    try {
        const std::unique_ptr<TskMeshvaultADOStoredProc> procedure = PreparedProcedure(
            FMeshvaultConnection, QStringLiteral("dbo.SKOPVOLS_RMLO"), ValueKeyParameters(*FParentObjectPropertyValue, QStringLiteral("OPVOP")));
        procedure->Open();
        procedure->Dataset().first();
        if (!procedure->Dataset().eof() && procedure->Dataset().hasCurrentRecord()) {
            FMaxLinkOrder = TdbRowReader(procedure->Dataset()).Integer(QStringLiteral("OPVOL_MAX_ORDR"), -1);
            FMaxLinkOrderRead = true;
        }
        procedure->Close();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R"));
    }
}

// ---- existence ----------------------------------------------------------------------------

int32_t TskObjectPropertyValueObjectLinks::AskStoreLinkExists(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists)
{
    if (const int32_t connected = FMeshvaultConnection->IsConnected(); connected != 1)
        return connected;
    try {
        TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
        procedure.SetProcedureName(QStringLiteral("dbo.SKOPVOLS_E"));
        TdbParameterList p = ValueKeyParameters(*FParentObjectPropertyValue, QStringLiteral("OPVOP"));
        p.Integer(QStringLiteral("OBB"), AObjectKey.Birthbase)
            .Largeint(QStringLiteral("OID"), AObjectKey.Identifier)
            .Integer(QStringLiteral("LANG"), ALanguage);
        p.ApplyTo(procedure);
        procedure.CreateParameter(QStringLiteral("Exists"), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
        procedure.ExecProc();
        AExists = procedure.ParamByName(QStringLiteral("Exists")).value.toBool();
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("R1"));
    }
}

int32_t TskObjectPropertyValueObjectLinks::LinksExistInMeshvault(const std::vector<TskObjectKey>& AObjectKeys, bool& AExists)
{
    AExists = false;
    if (const int32_t read = ReadMeshvaultList(); read != 1)
        return read;
    for (const TskObjectKey& key : AObjectKeys)
        AExists = AExists || FMeshvaultObjectLinkList.ItemsByLinkedObjectKey(key, 0);
    return 1;
}

int32_t TskObjectPropertyValueObjectLinks::GetLinkOrder(const TskObjectKey& AObjectKey, int32_t& AOrder)
{
    TskObjectPropertyValueObjectLinkList links(FMeshvaultConnection, FParentObjectPropertyValue);
    if (const int32_t read = GetList(links); read != 1)
        return read;
    for (int32_t i = 0; i < links.Count(); ++i)
        if (MatchKeys(links.ItemsByIndex(i)->GetLinkedObjectKey(), AObjectKey)) {
            AOrder = links.ItemsByIndex(i)->GetOrder();
            return 1;
        }
    return ObjectLinksKeyNotFound;
}

int32_t TskObjectPropertyValueObjectLinks::GetLinkOrder(TskObject* AObject, int32_t& AOrder)
{
    if (AObject && AObject->Key().IsUndefinedKey() && AObject->TdbBaseObject::RecordState() == drsNew) {
        const TskObjectPropertyValueObjectLink* link = FChangedObjectLinkList.ItemsByLinkedObject(AObject, 0);
        if (!link)
            return ObjectLinksLinkNotFound;
        AOrder = link->GetOrder();
        return 1;
    }
    return AObject ? GetLinkOrder(AObject->Key(), AOrder) : ObjectLinksLinkNotFound;
}

// ---- changing -----------------------------------------------------------------------------

bool TskObjectPropertyValueObjectLinks::RoomForAnother()
{
    TskObjectTypeProperty* definition = GetObjectTypeProperty();
    const TskObject* object = GetParentObject();
    if (!definition || !object)
        return false;
    int32_t maximum = -1;
    const int32_t result = TskObjectTypePropertyLinks(*definition).GetMaxNumberOfLinks(maximum, object->ObjectType());
    return result == NoMaximumSet || (result == 1 && GetActiveCount() < maximum);
}

int32_t TskObjectPropertyValueObjectLinks::InternalAddLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                                                           const TskObjectPropertyValueDateTime& ADateTime)
{
    if (AObjectKey.IsUndefinedKey() && !AObject)
        return 1;
    if (!RoomForAnother())
        return ObjectLinksMaximumReached;
    int32_t result = FChangedObjectLinkList.AddLink(AObjectKey, AObject, ALanguage, ADateTime);
    if (result == 1 && !FListCleared) {
        TskObjectPropertyValueObjectLink* link = FChangedObjectLinkList.Find(AObjectKey, AObject, ALanguage);
        if (!link) {
            AddMessage(QStringLiteral("ObjectLink is nil"), QStringLiteral("AL"));
            result = ObjectLinksLinkLost;
        } else if (link->RecordState() == drsNew) {
            // A link the store has already is updated, not inserted a second time.
            bool exists = false;
            result = LinkExistInMeshvault(link->GetLinkedObjectKey(), ALanguage, exists);
            if (result == 1 && exists)
                link->SetRecordChanged(true);
        } else if (link->RecordState() == drsDelete)
            link->SetRecordChanged(true);
    }
    if (result == 1) {
        FOnlyOrderChanged = false;
        SetRecordChanged(false);
    }
    UpdateValueState();
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::InternalDeleteLink(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage)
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
    TskObjectPropertyValueObjectLink* marked = nullptr;
    if (!candidate.IsUndefinedKey()) {
        // The link is only in the store: a change-list link marked for deletion removes it.
        bool exists = false;
        result = LinkExistInMeshvault(candidate, ALanguage, exists);
        if (result == 1 && exists) {
            result = FChangedObjectLinkList.AddLink(candidate, nullptr, ALanguage, UndefinedLinkDateTime);
            marked = result == 1 ? FChangedObjectLinkList.ItemsByLinkedObjectKey(candidate, ALanguage) : nullptr;
            if (result == 1 && !marked) {
                AddMessage(QStringLiteral("ObjectLink is nil"), QStringLiteral("DL"));
                result = ObjectLinksLinkLost;
            } else if (marked)
                marked->SetRecordDelete();
        }
    }
    if (result == 1) {
        FOnlyOrderChanged = false;
        SetRecordChanged(false);
    }
    UpdateValueState();
    if (marked)
        FParentObjectPropertyValue->RecordLinkChange(LinkActionDeleted, marked->GetLinkedObjectKey(), marked->GetOrder());
    return result;
}

bool TskObjectPropertyValueObjectLinks::IsParentObject(const TskObjectKey& AObjectKey, TskObject* AObject) const
{
    const TskObject* parent = GetParentObject();
    if (!parent)
        return false;
    if (AObject)
        return AObject == parent;
    return !AObjectKey.IsUndefinedKey() && MatchKeys(AObjectKey, parent->Key());
}

int32_t TskObjectPropertyValueObjectLinks::AddLink(const TskObjectKey& AObjectKey, int32_t ALanguage,
                                                   const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = InternalAddLink(AObjectKey, nullptr, ALanguage, ADateTime);
    if (result == 1 && IsParentObject(AObjectKey, nullptr))
        result = AddReflexiveReverseLink(ALanguage);
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::AddLink(TskObject* AObject, int32_t ALanguage, const TskObjectPropertyValueDateTime& ADateTime)
{
    int32_t result = InternalAddLink(UndefinedObjectKey, AObject, ALanguage, ADateTime);
    if (result == 1 && IsParentObject(UndefinedObjectKey, AObject))
        result = AddReflexiveReverseLink(ALanguage);
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::DeleteLink(const TskObjectKey& AObjectKey, int32_t ALanguage)
{
    int32_t result = InternalDeleteLink(AObjectKey, nullptr, ALanguage);
    if (result == 1 && IsParentObject(AObjectKey, nullptr))
        result = DeleteReflexiveReverseLink(AObjectKey, nullptr, ALanguage);
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::DeleteLink(TskObject* AObject, int32_t ALanguage)
{
    int32_t result = InternalDeleteLink(UndefinedObjectKey, AObject, ALanguage);
    if (result == 1 && IsParentObject(UndefinedObjectKey, AObject))
        result = DeleteReflexiveReverseLink(UndefinedObjectKey, AObject, ALanguage);
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::AddLinkTo(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                                                     const TskObjectPropertyValueDateTime& ADateTime)
{
    return AObject ? AddLink(AObject, ALanguage, ADateTime) : AddLink(AObjectKey, ALanguage, ADateTime);
}

int32_t TskObjectPropertyValueObjectLinks::DeleteLinkFrom(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage)
{
    return AObject ? DeleteLink(AObject, ALanguage) : DeleteLink(AObjectKey, ALanguage);
}

// ---- links of an object to itself ---------------------------------------------------------

TskObjectPropertyValueReverseObjectLinks* TskObjectPropertyValueObjectLinks::GetReflexiveReverseLinks() const
{
    const TskObject* object = GetParentObject();
    if (!object || !GetObjectTypeProperty())
        return nullptr;
    const TskObjectTypePropertyKey own = GetObjectTypePropertyKey();
    for (int32_t i = 0; i < object->PropertyCount(); ++i) {
        const TskObjectProperty* property = object->PropertyByIndex(i);
        const TskObjectTypeProperty* definition = property->ObjectTypeProperty();
        if (property->Kind() == PropertyKindReverseLink && definition && definition->PropertyType() &&
            MatchKeys(definition->PropertyType()->LinkObjectTypePropertyKey(), own))
            return property->PropertyValue()->ReverseObjectLinks();
    }
    return nullptr;
}

int32_t TskObjectPropertyValueObjectLinks::AddReflexiveReverseLink(int32_t ALanguage)
{
    TskObjectPropertyValueReverseObjectLinks* reverse = GetReflexiveReverseLinks();
    TskObject* parent = GetParentObject();
    if (!reverse)
        return 1;
    TskObjectPropertyValueObjectLink* link = FChangedObjectLinkList.ItemsByLinkedObjectKey(parent->Key(), ALanguage);
    if (!link)
        link = FChangedObjectLinkList.ItemsByLinkedObject(parent, ALanguage);
    if (!link)
        return 1;
    switch (link->RecordState()) {
    case drsUndefined: return ObjectLinksReflexiveUndefined;
    case drsDelete:
    case drsDeleted: return ObjectLinksReflexiveDeleted;
    default:
        return reverse->InternalAddLink(link->GetLinkedObjectKey(), link->LinkedObject(), ALanguage, link->GetDateTime());
    }
}

int32_t TskObjectPropertyValueObjectLinks::DeleteReflexiveReverseLink(const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                     int32_t ALanguage)
{
    TskObjectPropertyValueReverseObjectLinks* reverse = GetReflexiveReverseLinks();
    if (!reverse)
        return 1;
    TskObjectPropertyValueReverseObjectLinkList links(FMeshvaultConnection, reverse->ParentObjectPropertyValue());
    if (const int32_t read = reverse->GetList(links); read != 1)
        return read;
    const TskObjectPropertyValueReverseObjectLink* link = links.Find(AObjectKey, AObject, ALanguage);
    return link ? reverse->InternalDeleteLink(link->GetLinkedObjectKey(), link->LinkedObject(), ALanguage) : 1;
}

// ---- order --------------------------------------------------------------------------------

int32_t TskObjectPropertyValueObjectLinks::InternalSetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, TskObject* AObject,
                                                                int32_t ALanguage)
{
    if (!FListCleared) {
        if (GetActualMeshvaultCount() < 0)
            return ObjectLinksCountUnknown;
        if (!FChangedObjectLinkListIsRead &&
            GetActualMeshvaultCount() != FChangedObjectLinkList.RecordStateCountOf({drsSync, drsChanged, drsDelete})) {
            if (const int32_t read = FChangedObjectLinkList.Read(); read != 1)
                return read;
            FChangedObjectLinkListIsRead = true;
        }
    }
    return FChangedObjectLinkList.SetLinkOrder(AOrder, AObjectKey, AObject, ALanguage);
}

int32_t TskObjectPropertyValueObjectLinks::SetLinkOrder(int16_t AOrder, const TskObjectKey& AObjectKey, int32_t ALanguage)
{
    return InternalSetLinkOrder(AOrder, AObjectKey, nullptr, ALanguage);
}

int32_t TskObjectPropertyValueObjectLinks::SetLinkOrder(int16_t AOrder, TskObject* AObject, int32_t ALanguage)
{
    return InternalSetLinkOrder(AOrder, UndefinedObjectKey, AObject, ALanguage);
}

bool TskObjectPropertyValueObjectLinks::CanMoveInList(const TskObjectKey& ALinkedObjectKey, int32_t ALinkedObjectLanguage,
                                                      TskObjectLinkMoveDirection ADirection)
{
    TskObjectPropertyValueObjectLinkList links(FMeshvaultConnection, FParentObjectPropertyValue);
    if (GetList(links) != 1)
        return false;
    links.SortByLinkOrder();
    const TskObjectPropertyValueObjectLink* link = links.ItemsByLinkedObjectKey(ALinkedObjectKey, ALinkedObjectLanguage);
    if (!link)
        return false;
    const int32_t index = links.IndexOf(link);
    if (ADirection == olmdUp)
        return index > 0;
    return ADirection == olmdDown && index < GetCount() - 1;
}

int32_t TskObjectPropertyValueObjectLinks::MoveInList(const TskObjectKey& ALinkedObjectKey, int32_t ALinkedObjectLanguage,
                                                      TskObjectLinkMoveDirection ADirection)
{
    TskObjectPropertyValueObjectLinkList links(FMeshvaultConnection, FParentObjectPropertyValue);
    if (const int32_t read = GetList(links); read != 1)
        return read;
    links.SortByLinkOrder();
    const TskObjectPropertyValueObjectLink* link = links.ItemsByLinkedObjectKey(ALinkedObjectKey, ALinkedObjectLanguage);
    if (!link)
        return ObjectLinksLinkNotFound;
    const int32_t index = links.IndexOf(link);
    const TskObjectPropertyValueObjectLink* neighbour = nullptr;
    if (ADirection == olmdUp && index >= 1)
        neighbour = links.ItemsByIndex(index - 1);
    else if (ADirection == olmdDown && index < GetCount() - 1)
        neighbour = links.ItemsByIndex(index + 1);
    if (!neighbour)
        return ObjectLinksNoNeighbour;
    const int16_t own = link->GetOrder();
    int32_t result = SetLinkOrder(neighbour->GetOrder(), link->GetLinkedObjectKey(), 0);
    if (result == 1)
        result = SetLinkOrder(own, neighbour->GetLinkedObjectKey(), 0);
    return result;
}

// ---- clearing and copying -----------------------------------------------------------------

void TskObjectPropertyValueObjectLinks::Clear()
{
    FChangedObjectLinkList.Clear();
    FMeshvaultObjectLinkList.Clear();
    FOnlyOrderChanged = false;
    if (!FListCleared) {
        SetRecordChanged(false);
        FListCleared = true;
    }
    FMeshvaultCount = 0;
    FClassifiedCount = 0;
    FMeshvaultCountRead = true;
    FMeshvaultListRead = true;
    FChangedObjectLinkListIsRead = false;
    FParentObjectPropertyValue->RecordChange();
}

int32_t TskObjectPropertyValueObjectLinks::CopyOrders(const TskObjectPropertyValueObjectLinkList& ALinks)
{
    TskObjectTypeProperty* definition = GetObjectTypeProperty();
    TskObject* object = GetParentObject();
    bool allowOrdering = false;
    if (!definition || !object || definition->GetPropBoolean(QStringLiteral("AllowOrdering"), allowOrdering, object->ObjectType()) != 1 ||
        !allowOrdering)
        return 1;
    int32_t result = 1;
    for (int32_t i = 0; i < ALinks.Count() && result == 1; ++i) {
        const TskObjectPropertyValueObjectLink* link = ALinks.ItemsByIndex(i);
        const TskObjectKey key = link->GetLinkedObjectKey();
        if (key.IsUndefinedKey() && !link->LinkedObject())
            result = ObjectLinksNoSourceObject;
        else
            result = key.IsUndefinedKey() ? SetLinkOrder(link->GetOrder(), link->LinkedObject(), link->GetLanguage())
                                          : SetLinkOrder(link->GetOrder(), key, link->GetLanguage());
    }
    return result;
}

// ---- writing ------------------------------------------------------------------------------

int32_t TskObjectPropertyValueObjectLinks::GetWriteOption(uint8_t& AOption) const
{
    TskObjectTypeProperty* definition = GetObjectTypeProperty();
    TskObject* object = GetParentObject();
    if (!object || !object->ObjectType())
        return NoObjectType;
    if (!definition)
        return NoObjectTypeProperty;
    const TskObjectTypePropertyLinks links(*definition);
    int32_t result = links.GetLinksWriteOption(AOption, object->ObjectType());
    if (result == NoMaximumSet)
        result = links.GetDefaultLinksWriteOption(AOption, object->ObjectType());
    return result;
}

bool TskObjectPropertyValueObjectLinks::HistoryMayBeWritten() const
{
    const TskObjectTypeProperty* definition = GetObjectTypeProperty();
    const TskObject* object = GetParentObject();
    if (object && object->ObjectType() && SameObjectType(object->ObjectType()->Key(), TskObjectTypeKey::Create(0, 0, 3)))
        return true;
    const int8_t propertyClass = definition ? definition->CLSS : -1;
    return propertyClass == 1 || propertyClass == 3 || propertyClass == 4 || propertyClass == 5;
}

int32_t TskObjectPropertyValueObjectLinks::RunVersionProcedure(const QString& AProcedure, const TskObjectPropertyValueDateTime& ADateTime,
                                                               const TskObjectPropertyValueDateTime* AOldDateTime,
                                                               TskMeshvaultScript* AScript)
{
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), value.OPBB)
        .Largeint(QStringLiteral("OPID"), value.OPID)
        .Integer(QStringLiteral("OPVDAT"), ADateTime.Date)
        .Integer(QStringLiteral("OPVTIM"), ADateTime.Time);
    if (AOldDateTime)
        p.Integer(QStringLiteral("Old_OPVDAT"), AOldDateTime->Date).Integer(QStringLiteral("Old_OPVTIM"), AOldDateTime->Time);
    RunOrAppendProcedure(FMeshvaultConnection, AProcedure, p, AScript);
    return 1;
}

int32_t TskObjectPropertyValueObjectLinks::WriteLinks(const TskObjectPropertyValueDateTime& APreviousDateTime,
                                                      TskMeshvaultScript* AScript, bool& AOptionSet)
{
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    const TskObjectPropertyValueDateTime now = value.DateTime();
    const int8_t history = FParentObjectPropertyValue->GetHistoryState();
    const QString name = GetObjectTypeProperty() ? GetObjectTypeProperty()->GetNameText() : QString();
    const QString refused = QStringLiteral("ERROR : Attempt to write history for system properties is skipped. OTP Name : ") + name;
    uint8_t option = opvolOverride;
    int32_t result = 1;
    if (FListCleared) {
        if (history == 0 && RecordState() == drsChanged) {
            TdbParameterList p;
            p.Integer(QStringLiteral("OPBB"), value.OPBB).Largeint(QStringLiteral("OPID"), value.OPID);
            RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVOLS_D"), p, AScript);
            AOptionSet = true;
        } else if (history == 1 && (RecordState() == drsNew || RecordState() == drsChanged)) {
            if ((result = GetWriteOption(option)) != 1)
                return result;
            AOptionSet = true;
            if (option == opvolMerge) {
                if (HistoryMayBeWritten())
                    RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_PVD"), now, &NoValueDateTime, AScript);
                else
                    AddMessage(refused, QStringLiteral("SYS_HIST1"));
            }
        }
        return FChangedObjectLinkList.Write(DbListWriteOnly, AScript);
    }
    if (history != 0) {
        if (GetWriteOption(option) == 1) {
            AOptionSet = option == opvolOverride || option == opvolMerge;
            if (!HistoryMayBeWritten())
                AddMessage(refused, QStringLiteral("SYS_HIST2"));
            else if (option == opvolOverride)
                RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_PVD"), now, &APreviousDateTime, AScript);
            else if (option == opvolMerge)
                RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_PVD"), now, &NoValueDateTime, AScript);
            else
                RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_PVD"), now, nullptr, AScript);
        }
    } else {
        RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_PVU"), now, nullptr, AScript);
        AOptionSet = true;
    }
    return FChangedObjectLinkList.Write(DbListWriteAll, AScript);
}

int32_t TskObjectPropertyValueObjectLinks::Write(const TskObjectPropertyValueDateTime& APreviousDateTime, TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (GetOnlyOrderChanged())
        return FChangedObjectLinkList.Write(DbListWriteAll, AScript);
    if (CompareOPVDateTime(APreviousDateTime, FParentObjectPropertyValue->DateTime()) != -1) {
        // Writing would put the links under a version that is not the newest: refuse, and keep
        // the changes for a later write.
        AddMessage(QStringLiteral("New OPV DateTime not greater then previous OPV DateTime"), QStringLiteral("W1"));
        return ObjectLinksPreviousDateTimeNotEarlier;
    }
    const int8_t history = FParentObjectPropertyValue->GetHistoryState();
    bool optionSet = false;
    int32_t result = 1;
    try {
        result = WriteLinks(APreviousDateTime, AScript, optionSet);
        if (history == 0 && !(APreviousDateTime.Date == -1 && APreviousDateTime.Time == -1))
            RunVersionProcedure(QStringLiteral("dbo.SKOPVOLS_OPV_D"), APreviousDateTime, nullptr, AScript);
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("W2"));
    }
    if (result == 1 && history == 1 && optionSet)
        result = CleanUp(AScript);
    return result;
}

int32_t TskObjectPropertyValueObjectLinks::CleanUp(TskMeshvaultScript* AScript)
{
    if (!FMeshvaultConnection->LoggedIn())
        return MeshvaultNotConnected;
    if (FParentObjectPropertyValue->GetHistoryState() != 1)
        return 1;
    TskObjectTypeProperty* definition = GetObjectTypeProperty();
    TskObject* object = GetParentObject();
    int32_t maximum = -1;
    const int32_t read = definition && object ? TskObjectTypePropertyLinks(*definition).GetMaxNumberOfLinks(maximum, object->ObjectType())
                                              : NoObjectTypeProperty;
    if (read == NoMaximumSet || maximum <= 1)
        maximum = -1;
    else if (read != 1)
        return read;
    const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
    TdbParameterList p;
    p.Integer(QStringLiteral("OPBB"), value.OPBB)
        .Largeint(QStringLiteral("OPID"), value.OPID)
        .Integer(QStringLiteral("OPVDAT"), value.DAT)
        .Integer(QStringLiteral("OPVTIM"), value.TIM)
        .Integer(QStringLiteral("MAX"), maximum);
    try {
        RunOrAppendProcedure(FMeshvaultConnection, QStringLiteral("dbo.SKOPVOLS_CLEAN"), p, AScript);
        return 1;
    } catch (const std::exception& E) {
        return HandleException(E, QStringLiteral("DEL"));
    }
}

void TskObjectPropertyValueObjectLinks::WriteSucceeded()
{
    ForgetAfterWrite();
    FChangedObjectLinkListIsRead = false;
    FOnlyOrderChanged = true;
    // Links added after this write go after the ones written.
    FMaxLinkOrder = -1;
    FMaxLinkOrderRead = false;
}

void TskObjectPropertyValueObjectLinks::WriteFailed()
{
    WriteFailedLists();
}
