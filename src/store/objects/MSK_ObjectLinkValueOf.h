#pragma once
// What the link value and the reverse-link value share: the links as the store has them (read
// lazily, once, under a lock) and the changes made since, combined into the current links;
// the counts; existence checks; and the value's has-value state, which follows the count.
#include "MSK_ErrorLog.h"
#include "MSK_MeshvaultADOConnection.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_ObjectLinkListOf.h"

#include <QMap>
#include <mutex>
#include <vector>

using TskLinksEditOption = uint8_t;
inline constexpr TskLinksEditOption leoAdd = 0;
inline constexpr TskLinksEditOption leoRemove = 1;
inline constexpr TskLinksEditOption leoReplace = 2;
inline constexpr TskLinksEditOption leoUndefined = 255;

struct TskObjectLinkInfo {
    int16_t Order = -1;
    TdbRecordState RecordState = drsUndefined;
};
// By the linked object's 24-character key text.
using TskObjectLinkInfos = QMap<QString, TskObjectLinkInfo>;

inline constexpr int32_t ObjectLinksNoSourceObject = 20;
inline constexpr int32_t ObjectLinksTypeMismatch = 30;
inline constexpr int32_t ObjectLinksMaximumReached = 190;
inline constexpr int32_t ObjectLinksEditOptionUndefined = 197;

template <class TList>
class TskObjectLinkValueOf : public TdbBaseObject {
public:
    using TLink = std::remove_pointer_t<decltype(std::declval<TList>().ItemsByIndex(0))>;

    TskObjectLinkValueOf(TskMeshvaultConnection* AMeshvaultConnection, TskObjectPropertyValue* AParentObjectPropertyValue)
        : TdbBaseObject(AMeshvaultConnection), FParentObjectPropertyValue(AParentObjectPropertyValue),
          FMeshvaultObjectLinkList(AMeshvaultConnection, AParentObjectPropertyValue),
          FChangedObjectLinkList(AMeshvaultConnection, AParentObjectPropertyValue)
    {
    }

    void GetMessageList(QStringList& AList) const override
    {
        TdbBaseObject::GetMessageList(AList);
        FChangedObjectLinkList.GetMessageList(AList);
        FMeshvaultObjectLinkList.GetMessageList(AList);
    }
    void ClearMessages() override
    {
        TdbBaseObject::ClearMessages();
        FChangedObjectLinkList.ClearMessages();
        FMeshvaultObjectLinkList.ClearMessages();
    }

    // The store's links, each replaced by its changed version, then the links only changed
    // here; without AIncludeDeleted the ones marked for deletion left out.
    int32_t GetList(TList& ATarget, bool AIncludeDeleted = false)
    {
        if (const int32_t read = ReadMeshvaultList(); read != 1)
            return read;
        ATarget.Clear();
        ATarget.Merge(FMeshvaultObjectLinkList);
        ATarget.Merge(FChangedObjectLinkList);
        if (!AIncludeDeleted)
            ATarget.RemoveDeletedLinks();
        return 1;
    }
    // -1 when the count cannot be read.
    int32_t GetCount()
    {
        if (FListCleared)
            return FChangedObjectLinkList.RecordStateCount(drsNew);
        if (!FMeshvaultCountRead && ReadMeshvaultCount() != 1)
            return -1;
        return GetActualMeshvaultCount() + FChangedObjectLinkList.RecordStateCount(drsNew) -
               FChangedObjectLinkList.RecordStateCountOf({drsDelete, drsDeleted});
    }
    // Links to deleted objects left out.
    int32_t GetActiveCount()
    {
        if (FMeshvaultObjectLinkList.GetDeletedObjectCount() == 0)
            return GetCount();
        TList merged(FMeshvaultConnection, FParentObjectPropertyValue);
        merged.Merge(FMeshvaultObjectLinkList);
        merged.Merge(FChangedObjectLinkList);
        return merged.GetActiveObjectCount();
    }
    int32_t GetActualMeshvaultCount() const { return FMeshvaultCount + FClassifiedCount; }
    int32_t GetClassifiedCount(int32_t& ACount, bool AReadIfNeeded)
    {
        int32_t result = 1;
        if (!FMeshvaultListRead && !FMeshvaultCountRead && AReadIfNeeded)
            result = ReadMeshvaultCount();
        ACount = FClassifiedCount;
        return result;
    }
    virtual int32_t ReadMeshvaultCount() = 0;

    bool LinkExists(const TskObjectKey& AObjectKey)
    {
        TList links(FMeshvaultConnection, FParentObjectPropertyValue);
        if (GetList(links) != 1)
            return false;
        for (int32_t i = 0; i < links.Count(); ++i)
            if (MatchKeys(links.ItemsByIndex(i)->GetLinkedObjectKey(), AObjectKey))
                return true;
        return false;
    }
    // An object not stored yet: whether the changes link it in language 0.
    bool LinkExists(TskObject* AObject)
    {
        if (!AObject)
            return false;
        if (AObject->Key().IsUndefinedKey() && AObject->TdbBaseObject::RecordState() == drsNew)
            return FChangedObjectLinkList.ItemsByLinkedObject(AObject, 0) != nullptr;
        return LinkExists(AObject->Key());
    }
    // Live: asked of the store each time; else against the store's links, read once.
    int32_t LinkExistInMeshvault(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists)
    {
        AExists = false;
        if (AObjectKey.IsUndefinedKey())
            return 1;
        if (FLinkExistsCheckLive)
            return AskStoreLinkExists(AObjectKey, ALanguage, AExists);
        const int32_t result = ReadMeshvaultList();
        if (result == 1)
            AExists = FMeshvaultObjectLinkList.ItemsByLinkedObjectKey(AObjectKey, ALanguage) != nullptr;
        return result;
    }
    bool ContainsOnlyCreationStateChanges() const
    {
        if (FChangedObjectLinkList.Count() == 0)
            return false;
        for (int32_t i = 0; i < FChangedObjectLinkList.Count(); ++i) {
            const TskObject* object = FChangedObjectLinkList.ItemsByIndex(i)->LinkedObject();
            if (!object || !object->IsInCreationState())
                return false;
        }
        return true;
    }
    int32_t GetLinksInfo(TskObjectLinkInfos& AInfos)
    {
        TList links(FMeshvaultConnection, FParentObjectPropertyValue);
        if (const int32_t read = GetList(links); read != 1)
            return read;
        for (int32_t i = 0; i < links.Count(); ++i) {
            const auto* link = links.ItemsByIndex(i);
            AInfos.insert(link->GetLinkedObjectKey().ToString(), {link->GetOrder(), link->RecordState()});
        }
        return 1;
    }
    void UpdateValueState() { FParentObjectPropertyValue->_SetState(GetCount() > 0 ? 1 : 0); }

    // Adding and deleting as the public operations do (links of the object to itself included).
    virtual int32_t AddLinkTo(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage,
                              const TskObjectPropertyValueDateTime& ADateTime) = 0;
    virtual int32_t DeleteLinkFrom(const TskObjectKey& AObjectKey, TskObject* AObject, int32_t ALanguage) = 0;

    // Every current link, from the last to the first, by key or else by its loaded object.
    int32_t DeleteAllLinks()
    {
        TList links(FMeshvaultConnection, FParentObjectPropertyValue);
        int32_t result = GetList(links);
        for (int32_t i = links.Count() - 1; i >= 0 && result == 1; --i) {
            const auto* link = links.ItemsByIndex(i);
            if (!link->GetLinkedObjectKey().IsUndefinedKey())
                result = DeleteLinkFrom(link->GetLinkedObjectKey(), nullptr, link->GetLanguage());
            else if (link->LinkedObject())
                result = DeleteLinkFrom(UndefinedObjectKey, link->LinkedObject(), link->GetLanguage());
        }
        return result;
    }
    // ASource's current links by ASource's edit option: added in order, removed from the last
    // to the first, or in place of every own link; the target's own option plays no part.
    int32_t CopyLinks(TskObjectLinkValueOf& ASource)
    {
        TList links(FMeshvaultConnection, ASource.FParentObjectPropertyValue);
        if (const int32_t read = ASource.GetList(links); read != 1)
            return read;
        int32_t result = 1;
        switch (ASource.FEditOption) {
        case leoAdd: result = ApplyLinks(links, true); break;
        case leoRemove: result = ApplyLinks(links, false); break;
        case leoReplace:
            result = DeleteAllLinks();
            if (result != 1)
                return result;
            result = ApplyLinks(links, true);
            if (result == 1)
                result = CopyOrders(links);
            break;
        default: return ObjectLinksEditOptionUndefined;
        }
        UpdateValueState();
        return result;
    }
    // 30 (also in the store's error log) when a new or changed link leads to an object of
    // another type than AObjectTypeKey; links to objects not loaded are asked of the store.
    int32_t CheckObjectTypes(const TskObjectTypeKey& AObjectTypeKey)
    {
        int32_t result = 1;
        QStringList keys;
        for (int32_t i = 0; i < FChangedObjectLinkList.Count() && result == 1; ++i) {
            auto* link = FChangedObjectLinkList.ItemsByIndex(i);
            if (link->RecordState() != drsNew && link->RecordState() != drsChanged)
                continue;
            if (TskObject* object = link->LinkedObject()) {
                const TskObjectTypeKey type = object->GetObjectTypeKey();
                if (type.Typ != AObjectTypeKey.Typ || type.Birthbase != AObjectTypeKey.Birthbase ||
                    type.Identifier != AObjectTypeKey.Identifier)
                    result = ObjectLinksTypeMismatch;
            } else if (!MatchKeys(link->GetLinkedObjectKey(), NoActingAssociateObjectKey))
                keys << link->GetLinkedObjectKey().GetStringPair();
        }
        if (result == 1 && !keys.isEmpty()) {
            if (!FMeshvaultConnection->LoggedIn())
                return MeshvaultNotConnected;
            try {
                TskMeshvaultADOStoredProc procedure(FMeshvaultConnection->GetADOConnection());
                procedure.SetProcedureName(QStringLiteral("dbo.SKOPVOLS_COT"));
                const QString text = keys.join(QLatin1Char(';'));
                TdbParameterList p;
                p.String(QStringLiteral("OKEYS"), text, int32_t(text.size()))
                    .Integer(QStringLiteral("OTBB"), AObjectTypeKey.Birthbase)
                    .Integer(QStringLiteral("OTID"), AObjectTypeKey.Identifier);
                p.ApplyTo(procedure);
                procedure.CreateParameter(QStringLiteral("NoMatch"), kvp::db::ftBoolean, kvp::db::pdInputOutput, 0, false);
                procedure.ExecProc();
                if (procedure.ParamByName(QStringLiteral("NoMatch")).value.toBool())
                    result = ObjectLinksTypeMismatch;
            } catch (const std::exception& E) {
                return HandleException(E, QStringLiteral("COT"));
            }
        }
        if (result == ObjectLinksTypeMismatch && FParentObjectPropertyValue->ParentObjectProperty())
            TskMeshvaultErrorLog::LogErrorDetails(result, *FParentObjectPropertyValue->ParentObjectProperty());
        return result;
    }

    TskLinksEditOption GetEditOption() const { return FEditOption; }
    void SetEditOption(TskLinksEditOption AValue) { FEditOption = AValue; }
    bool LinkExistsCheckLive() const { return FLinkExistsCheckLive; }
    void SetLinkExistsCheckLive(bool AValue) { FLinkExistsCheckLive = AValue; }
    bool ListCleared() const { return FListCleared; }
    bool MeshvaultListRead() const { return FMeshvaultListRead; }
    bool MeshvaultCountRead() const { return FMeshvaultCountRead; }
    const TList& MeshvaultObjectLinkList() const { return FMeshvaultObjectLinkList; }
    TList& ChangedObjectLinkList() { return FChangedObjectLinkList; }
    TskObjectPropertyValue* ParentObjectPropertyValue() const { return FParentObjectPropertyValue; }
    TskObjectTypeProperty* GetObjectTypeProperty() const { return FParentObjectPropertyValue->ObjectTypeProperty(); }
    TskObject* GetParentObject() const { return FParentObjectPropertyValue->ParentObject(); }
    TskObjectKeys FValueSelectionViolatedKeys;

    // A value whose property has no key yet is new, not changed.
    void SetRecordChanged(bool Forced = false) override
    {
        const auto* property = FParentObjectPropertyValue->ParentObjectProperty();
        if (!Forced && FRecordState == drsSync && property && property->Key().IsUndefinedKey()) {
            FRecordState = drsNew;
            return;
        }
        TdbBaseObject::SetRecordChanged(Forced);
    }

protected:
    // What every link value copies of another: record state, both lists and the count state.
    void AssignLinkState(const TskObjectLinkValueOf& Source)
    {
        AssignRecordState(Source);
        FChangedObjectLinkList.Assign(Source.FChangedObjectLinkList);
        FMeshvaultObjectLinkList.Assign(Source.FMeshvaultObjectLinkList);
        FMeshvaultListRead = Source.FMeshvaultListRead;
        FMeshvaultCount = Source.FMeshvaultCount;
        FMeshvaultCountRead = Source.FMeshvaultCountRead;
        FListCleared = Source.FListCleared;
        FClassifiedCount = Source.FClassifiedCount;
    }

    // After a replacing copy: the orders of the copied links (link values only).
    virtual int32_t CopyOrders(const TList&) { return 1; }
    int32_t ApplyLinks(const TList& ALinks, bool AAdd)
    {
        int32_t result = 1;
        for (int32_t n = 0; n < ALinks.Count() && result == 1; ++n) {
            const auto* link = ALinks.ItemsByIndex(AAdd ? n : ALinks.Count() - 1 - n);
            const TskObjectKey key = link->GetLinkedObjectKey();
            TskObject* object = key.IsUndefinedKey() ? link->LinkedObject() : nullptr;
            if (key.IsUndefinedKey() && !object)
                result = ObjectLinksNoSourceObject;
            else if (AAdd)
                result = AddLinkTo(key, object, link->GetLanguage(), link->GetDateTime());
            else
                result = DeleteLinkFrom(key, object, link->GetLanguage());
        }
        return result;
    }
    virtual int32_t AskStoreLinkExists(const TskObjectKey& AObjectKey, int32_t ALanguage, bool& AExists) = 0;
    // The store's links read once, under the lock, so that two threads read them once.
    int32_t ReadMeshvaultList()
    {
        if (FMeshvaultListRead)
            return 1;
        std::lock_guard<std::recursive_mutex> lock(FCriticalSection);
        if (FMeshvaultListRead)
            return 1;
        FMeshvaultObjectLinkList.Clear();
        const int32_t result = ReadStoreList();
        if (result == 1) {
            FMeshvaultListRead = true;
            FMeshvaultCount = FMeshvaultObjectLinkList.Count();
            FMeshvaultCountRead = true;
            MakeUsableAgain();
            return result;
        }
        ForgetStoreState();
        FListCleared = false;
        return result;
    }
    virtual int32_t ReadStoreList() = 0;
    void ForgetStoreState()
    {
        FMeshvaultObjectLinkList.Clear();
        FMeshvaultListRead = false;
        FMeshvaultCount = -1;
        FClassifiedCount = 0;
        FMeshvaultCountRead = false;
        SetRecordUndefined();
    }
    // A read that failed before left the value undefined; a read that succeeds makes it usable.
    void MakeUsableAgain()
    {
        if (FRecordState == drsUndefined)
            FRecordState = drsSync;
    }
    // After a count read: on success the value is cleared exactly when nothing is stored and
    // nothing changed. A failed read leaves the cleared mode as it was: the stored links are
    // unknown, not gone, so counts, the maximum and the next write still count with them.
    int32_t TakeCountResult(int32_t AResult)
    {
        if (AResult == 1) {
            FMeshvaultCountRead = true;
            FListCleared = GetActualMeshvaultCount() == 0 && FChangedObjectLinkList.Count() == 0;
            MakeUsableAgain();
            UpdateValueState();
            return 1;
        }
        FMeshvaultCount = -1;
        FClassifiedCount = 0;
        FMeshvaultCountRead = false;
        SetRecordUndefined();
        return AResult;
    }
    // The base rule of a write's success, then both lists and every count forgotten.
    void ForgetAfterWrite()
    {
        TdbBaseObject::WriteSucceeded();
        if (FListCleared)
            FListCleared = FChangedObjectLinkList.RecordStateCountOf({drsNew, drsChanged}) == 0;
        FChangedObjectLinkList.Clear();
        FMeshvaultObjectLinkList.Clear();
        FMeshvaultListRead = false;
        FMeshvaultCount = -1;
        FMeshvaultCountRead = false;
        FClassifiedCount = 0;
    }
    void WriteFailedLists()
    {
        TdbBaseObject::WriteFailed();
        FChangedObjectLinkList.WriteFailed();
        FMeshvaultObjectLinkList.WriteFailed();
    }
    bool ValueKeyIncomplete() const
    {
        const TskObjectPropertyValue& value = *FParentObjectPropertyValue;
        return value.OPBB == -1 || value.OPID == -1 || value.DAT == -1 || value.TIM == -1;
    }

    TskObjectPropertyValue* FParentObjectPropertyValue = nullptr;
    bool FListCleared = false;
    TList FMeshvaultObjectLinkList;
    bool FMeshvaultListRead = false;
    int32_t FMeshvaultCount = -1;
    bool FMeshvaultCountRead = false;
    std::recursive_mutex FCriticalSection;
    TskLinksEditOption FEditOption = leoReplace;
    int32_t FClassifiedCount = 0;
    bool FLinkExistsCheckLive = false;
    TList FChangedObjectLinkList;
};
