#pragma once
// The store session of the logic layer: one per process. It owns the store connection and
// every process-wide list and cache of the logic layer, logs users in and out, registers the
// threads that use the store and answers the session-level questions about texts, users and
// units.
//
// Threads: the current keys, the definition lists and the text tables change only in Login,
// Logout and the home-organization operations, which the client runs one at a time on its
// store-session thread; every other thread reads them. The keys are copied under a lock of
// their own so that a reader never sees half a key.

#include "MLK_CaptionFilterExecutor.h"
#include "MLK_DisplayTextFormatter.h"
#include "MLK_Globals.h"
#include "MLK_LastDataChange.h"
#include "MLK_SessionInterfaces.h"
#include "MLK_SessionLists.h"
#include "MLK_ViewedObjectsQueue.h"

#include "MSK_BaseClasses.h"
#include "MSK_ErrorLog.h"
#include "MSK_InterfaceTextTranslations.h"
#include "MSK_MeshvaultConnection.h"
#include "MSK_TextList.h"

#include "CriticalSection.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TlkLanguageCacheList;
class TlkMeshvault;
class TlkMeshvaultFilterSession;
class TlkMeshvaultStatistics;
class TlkProfiler;
class TskMeshvaultADODataset;
class TskMeshvaultCache;

// Result codes of the session.
inline constexpr int32_t MeshvaultNoObjectTypeList = 53201;
inline constexpr int32_t MeshvaultMissingInput = 53202;
inline constexpr int32_t MeshvaultKeyFieldNotFound = 53214;
inline constexpr int32_t MeshvaultDataSetInactive = 53215;
inline constexpr int32_t MeshvaultHomeOrganizationNotAvailable = 53217;
inline constexpr int32_t MeshvaultUserIsNotAdmin = 210;
inline constexpr int32_t MeshvaultAssociateEmployerNotAvailable = 4500;
inline constexpr int32_t MeshvaultNoDataSet = 53216;
inline constexpr int32_t MeshvaultAssociateNotAvailable = 53218;
inline constexpr int32_t MeshvaultEmployerReadFailed = 53219;
// The language wherever the store gives none.
inline constexpr int32_t DefaultLanguageCode = 1033;

inline constexpr int32_t SecurityRoleUsedAsSubrole = 4033;
inline constexpr int32_t SecurityRoleNotUsedAsSubrole = 4034;
inline constexpr int32_t SecurityRoleSubroleCheckError = 4035;
inline constexpr int32_t MeshvaultObjectInUse = 142;
inline constexpr int32_t MeshvaultObjectNotInUse = 148;
inline constexpr int32_t MeshvaultObjectInUseCheckError = 149;
inline constexpr int32_t MeshvaultCanDeleteUndefinedKey = 53210;
inline constexpr int32_t MeshvaultFileEditStateUndefinedKey = 53211;
inline constexpr int32_t MeshvaultFileEditUserUndefinedKey = 53212;
inline constexpr int32_t MeshvaultUndoCheckOutUndefinedKey = 53213;

// One object linking to another, and through which property.
struct TlkObjectLinkItem {
    TskObjectKey ObjectKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
};
using TlkObjectLinkItems = QList<TlkObjectLinkItem>;

// The command time-out (seconds) of the session's reads into a caller's dataset.
inline constexpr int32_t SessionReadTimeout = 180;

// The system user: the writer and owner of standard definitions.
inline constexpr TskObjectKey SystemUserKey{-2, -2};
// The user-name marker of the system-service associate.
inline constexpr char16_t KSSAssociateUserName[] = u"##KSS##";

// Where the per-user switches of the session live (CurrentUser, DWORD values).
inline constexpr char16_t SessionSettingsKey[] = u"\\Software\\Kovalin Technologies\\Kovalin";

// Process-wide values the session sets at its creation: the outdated level of generated
// values ("GVLevel", 1 without a setting) and the join-hints switch ("JoinHints", true
// without a setting, true only for the value 1).
extern std::atomic<int32_t> OutdatedLevel;
extern std::atomic<bool> JoinHintsOn;
// The process's security definition controller while a session lives (nullptr otherwise).
extern std::atomic<IlkSecurityDefinitionController*> SecurityDefinitionController;

// A text key packed into one 64-bit value: Birthbase in the low half, Identifier in the high.
int64_t PackTextKey(const TskTextKey& AKey);
TskTextKey UnpackTextKey(int64_t AValue);

// A process-wide object the session owns: published in its slot while it lives, freed and
// withdrawn with its holder (also when a later step of the session's construction fails).
template <typename T>
class TlkProcessWide {
public:
    explicit TlkProcessWide(std::atomic<T*>& ASlot) : FSlot(ASlot) {}
    ~TlkProcessWide() { Reset(); }
    TlkProcessWide(const TlkProcessWide&) = delete;
    TlkProcessWide& operator=(const TlkProcessWide&) = delete;

    void Set(std::unique_ptr<T> AObject)
    {
        Reset();
        FSlot = AObject.release();
    }
    void Reset() { delete FSlot.exchange(nullptr); }

private:
    std::atomic<T*>& FSlot;
};

// The owner of the session's store connection: a base of the session so that the connection
// is made (and the creating thread registered) before the session's own base object, and
// freed after everything else the session owns.
class TlkMeshvaultConnectionOwner {
protected:
    explicit TlkMeshvaultConnectionOwner(const TskMeshvaultConnectionProperties& AProperties);

    TskMeshvaultConnectionProperties FProperties;
    std::unique_ptr<TskMeshvaultConnection> FConnection;
};

class TlkMeshvault : private TlkMeshvaultConnectionOwner, public TKernObject {
public:
    using TDataChangeEvent = std::function<void(TlkMeshvault* ASender)>;
    using TLoginCallback = std::function<void()>;

    // Exceptions of the steps propagate; what was built is freed again.
    explicit TlkMeshvault(const TskMeshvaultConnectionProperties& AProperties);
    ~TlkMeshvault() override;

    QString GetMessageClassCode() const override { return QStringLiteral("LK_MV"); }
    // The session's own messages, then those of the object-type list, the property-type list,
    // the calling thread's write queue (created when it has none), the filter, view and
    // language caches, the interface texts and the system texts.
    void GetMessageList(QStringList& AList) const override;
    void ClearMessages() override;

    // ---- login
    // Logs out, logs the connection in, calls ACallback, enters the world home organization
    // and reads the object types, property types, the current person and the system texts;
    // any failure after the connection login logs out again. The connection's code on its
    // failure (its message kept in the session's list).
    int32_t Login(const QString& AServerName, const QString& ADatabase, const QString& AUsername,
                  const QString& APassword, const TLoginCallback& ACallback = nullptr);
    void Logout();
    // Forgets the home organization: its definitions, caches and keys; the local object cache
    // is uninitialised where this application keeps one.
    void LeaveHomeOrganization();
    // Leaves the current organization, then binds session and connection to the organization
    // and the associate, its employer and languages, reads the definitions again and prepares
    // rights and the local cache; the administrative login takes a path of its own. Any
    // failure leaves the organization again and gives the failing step's code.
    int32_t EnterHomeOrganization(const TskObjectKey& AHomeOrganizationKey, const TskObjectKey& AAssociateKey,
                                  bool AAdministration, bool AGeneration);
    // ---- languages
    int32_t SetLanguage(int32_t ALanguage, int32_t AFallbackLanguage);
    int32_t SetLanguagesFromCurrentHO();
    int32_t SetLanguagesFromCurrentAssociate();
    // AFallbackLanguages replace the connection's list when AOrganizationKey is the current
    // home organization (an organization writing its languages calls this); 53217 without one.
    int32_t SetCurrentFallbackLanguagesFromHO(const TskObjectKey* AOrganizationKey,
                                              const std::function<int32_t(TskLanguageCodes&)>& AFallbackLanguages);
    // 1 with the employer; 4500 (the undefined key) when the associate has none; 12; 53219.
    int32_t GetAssociateEmployerKey(const TskObjectKey& AAssociateKey, TskObjectKey& AEmployerKey);
    TskObjectKey LanguageCodeToKey(int32_t ALanguageCode);
    int32_t LanguageKeyToCode(const TskObjectKey& ALanguageKey);
    int32_t GetLanguageDataSet(TskMeshvaultADODataset* ADataset);

    // ---- single questions about objects, files, mail and jobs (12 when logged out)
    int32_t CanDeleteObject(const TskObjectKey& AObjectKey);
    // Deletion of single objects and the administrator checks (MLK_ObjectDeletion).
    int32_t DeleteObject(const TskObjectKey& AObjectKey, const TskObjectTypeKey& AObjectTypeKey,
                         const TskObjectKey& AAssociateKey, TskObjectKeys& AOutdatedKeys, bool ACheckSubObjects);
    int32_t MarkObjectAsDeleted(const TskObjectKey& AObjectKey);
    int32_t CurrentUserIsAdmin();
    int32_t CurrentUserHasMeshvaultAdminCredentials();
    int32_t GetFileEditState(const TskObjectKey& AFileKey, uint8_t& AState);
    int32_t GetFileEditUser(const TskObjectKey& AFileKey, TskObjectKey& AUserKey);
    // In a transaction of its own (read committed), committed only when the store answers 1.
    int32_t ForceUndoCheckOut(const TskObjectKey& AFileKey);
    int32_t CanForceUndoCheckOut(const TskObjectKey& AFileKey, bool& ACan);
    int32_t GetHomeOrganizationMailDomain(QString& ADomain);
    int32_t GetHomeOrganizationMailServerProtocol(uint8_t& AProtocol);
    int32_t GetMailAddressKeyswithCreationRight(const TskObjectKey& AAppKey, const QString& ADomainName,
                                                TskObjectKeys& AKeys);
    // APropertyKey packed: Birthbase in the low half.
    int32_t GetMultipleLinkedObjectKeys(const TskObjectKeys& AObjectKeys, int64_t APropertyKey, TskObjectKeys& AKeys);
    // 142 in use, 148 not, 149 when the store cannot tell; never 1.
    int32_t IsObjectInUse(const TskObjectKey& AObjectKey);
    int32_t GetObjectsByLinkedObject1(TlkObjectLinkItems& AItems, const TskObjectKey& AObjectKey);
    int32_t GetJobResultByTriggerKey(const TskObjectKey& ATriggerKey, uint8_t& AResult);
    // Cached once found; the undefined key (and the next call asks again) when there is none or
    // more than one.
    TskObjectKey GetDocumentGenerationJobKey();
    int32_t GetServantViews(const TskObjectKey& AAppKey, const TskObjectTypeKey& AObjectTypeKey,
                            TskMeshvaultADODataset* ADataset, bool AAsynchronous);
    int32_t GetJobResultByTriggerKeys(const TskObjectKeys& ATriggerKeys, TskMeshvaultADODataset* ADataset,
                                      bool AAsynchronous);
    int32_t GetActionExecutionByTriggerKeys(const TskObjectKeys& ATriggerKeys, TskMeshvaultADODataset* ADataset,
                                            bool AAsynchronous);

    // ---- deleting security groups and roles, security rebuilds
    // The deletion's statements are made first; then, in one transaction on the calling
    // thread's session: the group's data, the statements, the controller's update. Any failure
    // rolls everything back. A role used as a sub-role is refused before anything changes.
    int32_t DeleteSecurityGroup(IlkSecurityGroupObject& AGroup, const TskObjectKey& AAssociateKey);
    int32_t DeleteSecurityRole(IlkSecurityRoleObject& ARole, const TskObjectKey& AAssociateKey);
    int32_t DeleteSecurityGroupRoleData(const TskObjectKey& AKey);
    int32_t RebuildSecurityDefinitions();
    int32_t RebuildAppSecurity(const TskObjectKey& AAppKey);
    void SetAppSecurityBuilder(IlkAppSecurityBuilder* ABuilder) { FAppSecurityBuilder = ABuilder; }

    int32_t RegisterThread(const QString& AThreadName);
    void UnRegisterThread();
    void DataChanged();
    // The current person from dbo.LKMV_GP (none for the administrative login): 1, 12, or an
    // exception's code (site "GCPFN").
    int32_t ReadCurrentPersonKey(const QString& AUsername);

    // ---- helpers
    // ATemplate with Birthbase for its first integer placeholder and Identifier for the second.
    static QString FormatObjectKey(const QString& ATemplate, const TskObjectKey& AKey);
    // The seven indexed-view names of the organization, each quoted as an SQL string literal.
    static void GetIndexViewNames(QStringList* AList, const TskObjectKey& AKey);
    int32_t CreateFilters();

    // ---- viewed marks (MLK_ViewedMarks); with AScript the calls become its lines
    int32_t MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                         const TskObjectKey& AAssociateKey, TWideStringList* AScript = nullptr);
    int32_t MarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKey& AObjectKey,
                         const TskObjectKey& AAssociateKey, TWideStringList* AScript = nullptr);
    int32_t UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKeys& AObjectKeys,
                           const TskObjectKey& AAssociateKey, TWideStringList* AScript = nullptr);
    int32_t UnMarkAsViewed(const TskObjectKey& AViewFilterKey, const TskObjectKey& AObjectKey,
                           const TskObjectKey& AAssociateKey, TWideStringList* AScript = nullptr);

    // ---- captions, bulk reads, instance checks and time stamps (MLK_ObjectReads)
    // False without a call when logged out or for the undefined key, and after a failure.
    bool ObjectIsHomeOrganization(const TskObjectKey& AObjectKey);
    // With a caption property the store's caption in the connection's languages (no row leaves
    // ACaption as it was); without one the caption composed from the caption filter's columns.
    int32_t GetObjectCaption(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                             const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                             const TlkFormatSettings* AFormatSettings, QString& ACaption, bool AIgnoreSecurity,
                             bool AIgnoreObjectState);
    // Adds "KEY=caption" lines to AList (not cleared).
    int32_t GetObjectsCaption(const TskObjectKeys& AObjectKeys, const TskObjectPropertyValueDateTime& ADateTime,
                              const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                              const TlkFormatSettings* AFormatSettings, QStringList* AList, bool AIgnoreSecurity,
                              bool AIgnoreObjectState);
    int32_t GetObjectCaption(const TlkObjectTypePropertyKeyValues& AValues, const TlkFormatSettings* AFormatSettings,
                             QString& ACaption);
    // The unset date-time asks the store's current one; 53209 for an undefined key.
    int32_t InstanceExistsTo(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                             const TskObjectTypePropertyKey& APropertyKey, bool& AExists);
    int32_t InstanceExistsFrom(const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                               const TskObjectTypePropertyKey& ALinkPropertyKey, bool& AExists);
    int32_t GetInstancesCurrentTimeStamp(TskObjectPropertyValueDateTime& ATimeStamp);
    int32_t GetLinkedObjectKeys(const TskObjectKey& AObjectKey, const TskObjectTypePropertyKey& ALinkPropertyKey,
                                TskObjectKeys& AKeys);
    // Opens the caller's dataset on the object's values of the property set.
    int32_t BulkObjectRead(const TskObjectKey& AObjectKey, const TskFullQualifiedObjectTypePropertySetKey& AFQOTPSSetKey,
                           const TskObjectPropertyValueDateTime& ADateTime, TskMeshvaultADODataset* ADataset);
    // AKeys cleared, then the 18-character type keys; the date-time is not sent.
    int32_t GetObjectLinkInstancesObjectTypes(const TskObjectKey& AObjectKey,
                                              const TskObjectPropertyValueDateTime& ADateTime,
                                              TlkMeshvaultObjectTypeKeys& AKeys);
    // The calling thread's write queue.
    auto GetObjectWriteQueue() const { return ObjectWriteQueue(); }
    // Composes captions of types without caption property (not owned; nullptr: those give 53202).
    void SetCaptionFilterExecutor(IlkCaptionFilterExecutor* AExecutor) { FCaptionFilterExecutor = AExecutor; }

    // ---- indexed views (MLK_IndexViews)
    int32_t IndexViewsExists(const TskObjectKey& AHomeOrganizationKey, bool& AExist);
    int32_t CreateIndexViews(const TskObjectKey& AHomeOrganizationKey);
    int32_t CreateWorldIndexViews();

    // ---- index defragmentation (MLK_IndexDefragmentation)
    int32_t DefragmentAllIndexes();
    int32_t DefragmentIndex(const QString& AIndexName, const QString& AObjectName, bool ARebuild);
    int32_t GetIndexFragmentationDetails(TskMeshvaultADODataset* ADataset);
    int32_t NeedsDefragmentation(bool& ANeeds);

    // ---- texts
    int32_t ReadInterfaceTexts(const QList<int32_t>& ATextIDs);
    int32_t ReadSystemTexts();
    // The keys of the system texts, in the order they are read.
    static QList<TskTextKey> SystemTextKeys();
    QString InterfaceTexts(int32_t ATextID) const;
    QString SystemTexts(int64_t ATextKey) const;
    int32_t SystemTextLanguages(int64_t ATextKey) const;
    // Opens ADataset on the long text (dbo.LKMV_RLT): 1; 12 logged out (the dataset
    // untouched); 1 with the message "No DataSet supplied" without one; an exception's code.
    int32_t ReadLongText(const TskObjectKey& AObjectKey, int64_t APropertyKey, int64_t ADateTime, int32_t ALanguage,
                         TskMeshvaultADODataset* ADataset);
    int32_t GetObjectState(const TskObjectKey& AAppKey, const TskObjectKey& AObjectKey, uint8_t& AState);

    // ---- users, associates and administrative checks
    // The filters the user questions run through (not owned; nullptr: those questions give
    // 53202).
    void SetFilterExecutor(IlkFilterExecutor* AExecutor) { FFilterExecutor = AExecutor; }
    // The caches that leaving a home organization empties (not owned; nullptr: none yet).
    void SetTemplateCache(IlkTemplateCache* ACache) { FTemplateCache = ACache; }
    void SetLocalObjectCache(IlkLocalObjectCache* ACache) { FLocalObjectCache = ACache; }
    void SetHomeOrganizationUpkeep(IlkHomeOrganizationUpkeep* AUpkeep) { FUpkeep = AUpkeep; }
    void SetTwoFactorAuthentication(IlkTwoFactorAuthentication* AService) { FTwoFactor = AService; }
    // The service set, else the session's own.
    IlkTwoFactorAuthentication* TwoFactorAuthentication() const;
    void SetSecurityGroups(IlkSecurityGroups* AGroups) { FSecurityGroups = AGroups; }
    IlkSecurityGroups* SecurityGroups() const { return FSecurityGroups; }
    IlkHomeOrganizationUpkeep* HomeOrganizationUpkeep() const { return FUpkeep; }
    // AInUse: a person holds the login name (the administrative login name always counts).
    int32_t IsUsernameInUse(const QString& AName, bool& AInUse);
    // Runs an internal filter: the keys of its key column, in row order.
    int32_t GetFilterKeys(const TlkInternalFilter& AFilter, TskObjectKeys& AKeys);
    // The persons whose user name is AName (any letter case), by the filter's key column.
    int32_t GetUsernameHolders(const QString& AName, TskObjectKeys& AKeys);
    // The keys of the current organization's associates that may log in.
    int32_t GetLoginEnabledEmployees(TskObjectKeys& AKeys);
    // The system-service associate, searched until found, then cached; undefined when none.
    TskObjectKey GetKSSAssociateKey();
    bool IsSystemUser(const TskObjectKey& AKey);
    bool IsThirdPartyLogin() const;
    bool IsAdminApp() const;
    bool IsServiceApp() const;
    int32_t SQLUserIsServerRoleMember(const QString& AName, const QString& ARoleName);
    // The associate is an administrator of the organization (dbo.LKMV_AIA): 1, or 210.
    int32_t AssociateIsAdmin(const TskObjectKey& AAssociateKey, const TskObjectKey& AHomeOrganizationKey);
    // Administrator of the organization, then the roles "MeshvaultAdmin", "MeshvaultUser" and
    // the server role "securityadmin"; the first code other than 1.
    int32_t UserHasMeshvaultAdminCredentials(const QString& AName, const TskObjectKey& AAssociateKey,
                                             const TskObjectKey& AHomeOrganizationKey);
    // ADataset opened on dbo.LKMV_GKLAU / dbo.LKMV_GAUN: asynchronously, the command is only
    // started (the caller waits on it and takes its result). 12; 1 with "No DataSet supplied"
    // without a dataset; an exception's code.
    int32_t GetKovalinUsersLoginStatus(TskMeshvaultADODataset* ADataset, bool AAsynchronous);
    int32_t GetAssociatesByUserID(const QString& AName, TskMeshvaultADODataset* ADataset, bool AAsynchronous);

    // ---- number units (the catalogue of MLK_NumberUnits; names and glyphs are system texts)
    uint8_t NumberUnitType(int16_t AUnit) const;
    // "<!>" for a code outside the catalogue or a missing text.
    QString NumberUnitName(int16_t AUnit) const;
    QString NumberUnitSymbol(int16_t AUnit) const;
    // Currencies only; "<!>" for every other code.
    QString NumberUnitISOCode(int16_t AUnit) const;
    QString NumberUnitTypeName(uint8_t AUnitType) const;
    QString NumberUnitTypeName(int16_t AUnit) const;
    // The type's 16-pixel icon; a null image when there is none.
    QImage NumberUnitTypeGlyph(uint8_t AUnitType) const;
    QImage NumberUnitTypeGlyph(int16_t AUnit) const;
    // 1 with AConverted set, or the failure's code with its messages (site "NUC1" .. "NUC5").
    int32_t NumberUnitConversion(int16_t ASourceUnit, double AValue, int16_t ATargetUnit, double& AConverted);

    // ---- properties
    TskMeshvaultConnection* Connection() const { return FConnection.get(); }
    TlkObjectTypeList* ObjectTypeList() const { return FObjectTypeList.get(); }
    TlkObjectTypePropertyTypeList* ObjectTypePropertyTypeList() const { return FPropertyTypeList.get(); }
    TlkObjectWriteQueue* ObjectWriteQueue() const { return FWriteQueues->ObjectWriteQueue(); }
    TlkObjectWriteQueueList* ObjectWriteQueues() const { return FWriteQueues.get(); }
    TlkViewedObjectsQueue* ViewedObjectsQueue() const { return FViewedObjectsQueue.get(); }
    TlkSessionList* Filters() const { return FFilters.get(); }
    // The session's shared filters with their reader and rights, made on first use; their cache
    // is cleared when the home organisation is left.
    TlkMeshvaultFilterSession& FilterSession();
    TlkSessionList* Views() const { return FViews.get(); }
    TlkLanguageCacheList* Languages() const { return FLanguages.get(); }
    TskInterfaceTextTranslationList* InterfaceTextList() const { return FInterfaceTexts.get(); }
    TskTextList* SystemTextList() const { return FSystemTextList.get(); }
    TlkMeshvaultStatistics* Statistics() const { return FStatistics.get(); }
    TlkProfiler* Profiler() const { return FProfiler.get(); }
    TlkLastDataChange* LastChange() const { return FLastChange.get(); }
    IlkSecurity* Security() const { return FSecurity.get(); }
    // The process-wide store error log, which the session creates and frees.
    TskMeshvaultErrorLog* ErrorLog() const { return MeshvaultErrorLog.load(); }
    TskMeshvaultCache* Cache() const { return FCache.get(); }
    QStringList AllMessages() const { return FConnection->MessageList(); }

    TskObjectKey CurrentPersonKey() const;
    TskObjectKey CurrentHomeOrganizationKey() const;
    TskObjectKey CurrentAssociateKey() const;
    TskObjectKey CurrentAssociateEmployerKey() const;
    TskObjectKey DocumentGenerationJobKey() const;
    static TskObjectKey WorldHOKey() { return TskObjectKey{0, 0}; }
    static TskObjectKey GetWorldHOKey() { return WorldHOKey(); }

    TDataChangeEvent OnDataChange;

protected:
    // Runs an internal filter into a dataset of its own; the result code, the dataset and its
    // column kinds for AUse (not called on a failure).
    int32_t RunFilter(const TlkInternalFilter& AFilter,
                      const std::function<int32_t(TskMeshvaultADODataset&, const QList<uint8_t>&)>& AUse);
    // ADataset closed and set up for the procedure on the calling thread's session, with the
    // session's read time-out and no parameters yet.
    void PrepareProcedure(TskMeshvaultADODataset& ADataset, const QString& AProcedure);
    int32_t OpenUserList(const QString& ASiteCode, const QString& AProcedure, const QString& AName,
                         TskMeshvaultADODataset* ADataset, bool AAsynchronous);
    void SetKey(TskObjectKey& AField, const TskObjectKey& AValue);
    TskObjectKey GetKey(const TskObjectKey& AField) const;
    // The messages of the owned lists, in the session's order, without the session's own.
    void ForEachOwnedList(const std::function<void(TKernList&)>& AAction) const;

    std::unique_ptr<TlkProfiler> FProfiler;
    std::unique_ptr<TlkObjectTypeList> FObjectTypeList;
    std::unique_ptr<TlkObjectTypePropertyTypeList> FPropertyTypeList;
    // Names types through the object-type list: declared after it, so freed before it.
    TlkProcessWide<TskMeshvaultErrorLog> FErrorLog{MeshvaultErrorLog};
    std::unique_ptr<TlkObjectWriteQueueList> FWriteQueues;
    std::unique_ptr<TlkViewedObjectsQueue> FViewedObjectsQueue;
    std::unique_ptr<TlkSessionList> FFilters;
    std::unique_ptr<TlkMeshvaultFilterSession> FFilterSession;
    std::mutex FFilterSessionLock;
    std::unique_ptr<TlkSessionList> FViews;
    std::unique_ptr<TlkLanguageCacheList> FLanguages;
    std::unique_ptr<TskInterfaceTextTranslationList> FInterfaceTexts;
    std::unique_ptr<TskTextList> FSystemTextList;
    std::unique_ptr<TlkMeshvaultStatistics> FStatistics;
    std::unique_ptr<TskMeshvaultCache> FCache;
    TlkProcessWide<IlkSecurityDefinitionController> FSecurityDefinitionController{SecurityDefinitionController};
    std::unique_ptr<IlkSecurity> FSecurity;
    std::shared_ptr<const TlkOOTPKeyComparer> FLastChangeComparer;  // handed to the dictionary
    std::unique_ptr<TlkLastDataChange> FLastChange;

    mutable kvp::CriticalSection FKeyLock;  // guards the keys below
    TskObjectKey FCurrentPersonKey = UndefinedObjectKey;
    TskObjectKey FCurrentHomeOrganizationKey = UndefinedObjectKey;
    TskObjectKey FCurrentAssociateKey = UndefinedObjectKey;
    TskObjectKey FCurrentAssociateEmployerKey = UndefinedObjectKey;
    TskObjectKey FDocumentGenerationJobKey = UndefinedObjectKey;
    TskObjectKey FKSSAssociateKey = UndefinedObjectKey;
    IlkFilterExecutor* FFilterExecutor = nullptr;
    IlkTemplateCache* FTemplateCache = nullptr;
    IlkLocalObjectCache* FLocalObjectCache = nullptr;
    IlkHomeOrganizationUpkeep* FUpkeep = nullptr;
    IlkTwoFactorAuthentication* FTwoFactor = nullptr;
    std::unique_ptr<IlkTwoFactorAuthentication> FOwnTwoFactor;
    IlkSecurityGroups* FSecurityGroups = nullptr;
    IlkAppSecurityBuilder* FAppSecurityBuilder = nullptr;
    IlkCaptionFilterExecutor* FCaptionFilterExecutor = nullptr;

private:
    // A stored procedure on the calling thread's session: 12 logged out; AStep's result; an
    // exception's code with the site.
    int32_t CallProcedure(const QString& ASite, const QString& AProcedure,
                          const std::function<int32_t(TskMeshvaultADOStoredProc&)>& AStep);
    int32_t OpenQueryDataset(const QString& ASite, const QString& AProcedure, TskMeshvaultADODataset* ADataset,
                             bool AAsynchronous, const std::function<void(TskMeshvaultADODataset&)>& AParameters);
    // Reads the items map and lets AAsk take what the deletion will change; then runs the
    // deletion in one transaction (site ASite for an exception).
    int32_t DeleteSecurityObject(IlkSecurityGroupObject& AObject, const TskObjectKey& AAssociateKey,
                                 const std::function<int32_t(IlkSecurityItemsMap&)>& AAsk,
                                 const std::function<int32_t()>& AController, const QString& ASite);
    int32_t EnterAsAdministrativeLogin(bool AGeneration);
    // Captions of a type without caption property, from the caption filter's columns.
    int32_t ComposeCaptions(const TskObjectKeys& AObjectKeys, const TskObjectPropertyValueDateTime& ADateTime,
                            const TskObjectTypeKey& AObjectTypeKey, const TskObjectKey& AAppKey,
                            const TlkFormatSettings* AFormatSettings, QStringList& AList, bool AIgnoreSecurity,
                            bool AIgnoreObjectState);
    int32_t InstanceExists(const QString& ASite, const QString& AProcedure, const QString& AMissing,
                           const TskObjectKey& AObjectKey, const TskObjectPropertyValueDateTime& ADateTime,
                           const TskObjectTypePropertyKey& APropertyKey, bool& AExists);
    int32_t EnterAsAssociate(const TskObjectKey& AAssociateKey, bool AAdministration);
    int32_t ReReadTexts();
};
