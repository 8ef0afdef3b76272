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
#include "MSK_ObjectTypeListWriter.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <mutex>

// Codes of deleting types and destroying copies.
inline constexpr int32_t ObjectTypeDeleteRefused = 53032;
inline constexpr int32_t ObjectTypeInUse = 53033;
inline constexpr int32_t ObjectTypeDestroyCopyRefused = 53034;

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
    // A new property of the type with that GUID, as the layer that owns the list makes them.
    virtual std::unique_ptr<TskObjectTypeProperty> CreateObjectTypeProperty(const QUuid& AParentObjectTypeGuid);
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

    // --- new types, deletion and edit copies
    // A new normal type of category 0, appended.
    TskObjectType* NewNormal();
    // A new virtual type over the normal type AObjectTypeKey, appended; raises as the
    // constructor does for an unknown or virtual key.
    TskObjectType* NewVirtual(const TskObjectTypeKey& AObjectTypeKey);
    // A new virtual type over ANormal, also one not yet stored: it follows the identifiers
    // ANormal takes in the write.
    TskObjectType* NewVirtual(TskObjectType* ANormal);
    // Custom types that no object uses: an unsaved one goes at once, a stored one is marked
    // delete until the next Write. 53032 (none, not custom), 53033 (in use), IsInUse's code.
    int32_t Delete(TskObjectType* AObjectType);
    int32_t Delete(const TskObjectTypeKey& AObjectTypeKey);
    using TdbBaseList::Delete;
    // An edit copy (same GUID) that its original's copy list owns; nullptr for nullptr.
    TskObjectType* CopyNormal(TskObjectType* AObjectType);
    TskObjectType* CopyVirtual(TskObjectType* AObjectType);
    // Frees the copy and clears the reference; 53034 when it is no copy of a type here.
    int32_t DestroyCopy(TskObjectType*& AObjectType);

    // --- the model write
    // Checks, reserves identifiers, writes every change in one script and one transaction.
    // AControl may stop the write after any statement (174); the unused argument stays for
    // callers of the old signature.
    int32_t Write(const QList<int32_t>& ALanguageCodes, const TskProgressProcedure& AProgress = nullptr,
                  const TskWriteControlProcedure& AControl = nullptr, int32_t AUnused = 0);
    using TdbBaseList::Write;
    // After a committed write: the filters' SQL tuned, every type completed (last first), the
    // deleted ones freed, the written time stamp held.
    void WriteSucceeded() override;
    // Whether the write changed a generated value whose changes mark dynamic changes.
    bool IsGeneratedValueChanged() const;
    // Runs the lines (60 s each); the first failure stops with its code (site "CMIRSP").
    int32_t ExecuteScriptList(const TskMeshvaultScript& AScript);
    // The stored procedures of the information references; the builders add none yet.
    int32_t CreateAllIRStoredProcedures();
    int32_t CreateMissingIRStoredProcedures(const TskIRStoredProcedureInfos& AInfos);
    // The definition change log (TskDefinitionChangeLog).
    int32_t ReadDefinitionChangeLog(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                                    TskMeshvaultADOStoredProc& ADataSet);
    int32_t ReadDefinitionChangeLogAdvanced(const QString& ADateTime, const QString& AOTKeys, const QString& AOTOTPKeys,
                                            TskMeshvaultADOStoredProc& ADataSet);
    int32_t ReadDefinitionChangeLogDates(double ABegin, double AEnd, const TskObjectTypeKey& AObjectTypeKey,
                                         const TskObjectTypePropertyKey& AObjectTypePropertyKey,
                                         TskMeshvaultADOStoredProc& ADataSet);
    int32_t ReadDefinitionChangeLogStub(const QString& ADateTime, TskMeshvaultADOStoredProc& ADataSet);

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
