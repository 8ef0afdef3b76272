#pragma once
// The object types of the store as the current home organization sees them, built from the
// definition data sets: all at once, or (in the desktop client) one type at a time when a
// lookup first asks for it. One list per process; worker threads look types up, so the
// on-demand instantiation and every data-set filter run under the model's one lock.

#include "MSK_CaptionModel.h"
#include "MSK_InformationReferenceLists.h"
#include "MSK_MeshvaultCache.h"
#include "MSK_ModelInterfaces.h"
#include "MSK_ObjectType.h"
#include "MSK_ObjectTypeListChangeHandler.h"
#include "MSK_ObjectTypeListVersion.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <mutex>

// Progress of a long load: position and total.
using TskProgressProcedure = std::function<void(int64_t APosition, int64_t ATotal)>;

class TskObjectTypeList : public TdbBaseList, public IskObjectTypeList, public IskCaptionObjectTypeList {
public:
    // ACache answers where the data sets come from and whether types come on demand; the list
    // does not own it (nullptr: everything is read at once, from the store).
    TskObjectTypeList(TskMeshvaultConnection* AMeshvaultConnection, TskMeshvaultCache* ACache = nullptr);
    ~TskObjectTypeList() override;

    QString GetMessageClassCode() const override { return QStringLiteral("SK_OTL"); }
    // Frees every type, last to first; the definitions count as not all loaded.
    void Clear() override;

    // Factories and hooks the logic layer replaces.
    virtual std::unique_ptr<TskObjectType> CreateNewObjectType();
    virtual std::unique_ptr<TskObjectType> CreateObjectTypeFromKey(const TskObjectTypeKey& AKey);
    virtual int32_t ReadObjectMatchingRulesFromDataSets(TdbObjectTypeDataSets& ADataSets) { return 1; }
    // Drops what belongs to the home organization being left.
    virtual void ClearHomeOrganizationTypes();
    // 1 while the store's definition stamp is the one this list holds; 178 once another
    // connection wrote definitions.
    virtual int32_t CanUseToWriteInformation();

    // Loads or refreshes the model.
    int32_t Read();
    void CheckAllDefinitionsLoaded(const TskProgressProcedure& AProgressProcedure = nullptr);
    void CheckDefinitionsLoaded(const TskObjectTypeKeys& AObjectTypeKeys,
                                const TskProgressProcedure& AProgressProcedure = nullptr);
    bool AreAllDefinitionsLoaded() const { return FAllDefinitionsLoaded; }
    // Re-reads the texts of every type after the session language changed.
    int32_t UpdateLanguage();
    bool IsChanged() const { return TdbBaseList::RecordState() == drsChanged; }

    // Lookups: index order, first hit; an edit copy stands in for its original.
    TskObjectType* ItemsByIndex(int32_t Index) const;
    // The type with that key as the caption generator sees it; a virtual type's normal type.
    IskCaptionObjectType* _GetItemsByKey(const TskObjectTypeKey& AKey) override;
    // On demand, a type of the data sets not yet in the list is instantiated here.
    TskObjectType* ItemsByKey(const TskObjectTypeKey& AKey);
    TskObjectType* ItemsByGuid(const QUuid& AGuid) const;
    // The stored type with that GUID: the original of a copy.
    TskObjectType* GetOriginalObjectType(const QUuid& AObjectTypeGuid) const;
    // The key of the type a property belongs to, from the definition data; undefined when none.
    TskObjectTypeKey GetObjectTypeKey(const TskObjectTypePropertyKey& AOTPKey);
    IskObjectType* GetItemsByKey(const TskObjectTypeKey& AKey) override { return ItemsByKey(AKey); }

    // Checks over all types.
    int32_t IsValid(const QList<int32_t>& ALanguageCodes);
    int32_t CheckFallbackLanguages(const QList<int32_t>& ALanguageCodes);
    void AllPropertiesOptionCheck();
    void AllPropertiesPositionCheck();
    TskHomeOrganizationDefinitionTimeStamp GetTimeStamp() const { return FVersion->TimeStamp(); }
    bool CanMatchWithKeys() const;

    TskOTPDependencyTreeHandler* OTPDependencyTreeHandler() const { return FOTPDependencyTreeHandler.get(); }
    TskObjectTypeListChangeHandler* ChangeHandler() const { return FChangeHandler.get(); }
    TskObjectTypeListVersion* Version() const { return FVersion.get(); }
    TdbObjectTypeDataSets* ObjectTypeDataSets() const { return FObjectTypeDataSets.get(); }
    TskProgressProcedure OnLoadProgress;

    // The model's one lock: on-demand instantiation and data-set filters run under it.
    std::recursive_mutex& ModelLock() const { return FModelLock; }

private:
    bool InstantiatesOnDemand() const;
    TskObjectType* FindByKey(const TskObjectTypeKey& AKey) const;
    TskObjectType* InstantiateOnDemand(const TskObjectTypeKey& AKey);
    // Reads a type and what hangs on it from the data sets, as a lookup does.
    int32_t ReadTypeOnDemand(TskObjectType& AType);
    void DiscardUnsavedTypes();
    int32_t ReadAll();
    int32_t ReadObjectTypes(bool AVirtual);
    int32_t ReadObjectType(const TskObjectTypeKey& AKey, const TskObjectTypeKey& ANormalKey);
    int32_t ReadFixedValues();
    // Runs AStep for every type in index order while it gives 1.
    int32_t ForEachType(const std::function<int32_t(TskObjectType&)>& AStep);
    void AppendMessagesOf(const TKernObject& AObject);

    std::unique_ptr<TskOTPDependencyTreeHandler> FOTPDependencyTreeHandler;
    std::unique_ptr<TskObjectTypeListChangeHandler> FChangeHandler;
    std::unique_ptr<TskObjectTypeListVersion> FVersion;
    bool FAllDefinitionsLoaded = false;
    std::unique_ptr<TdbObjectTypeDataSets> FObjectTypeDataSets;
    TskMeshvaultCache* FCache;
    mutable std::recursive_mutex FModelLock;
};
