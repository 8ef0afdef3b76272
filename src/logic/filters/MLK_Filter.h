#pragma once
// A filter: a stored search definition (object type 0:0:15) with its name, result type, filter
// type and kind, scope, owner, result fields, one rule group and, for a combi filter, the ordered
// connections to other filters. Besides the stored values it keeps the loaded parts, the
// run-time switches that steer the statement builders and the critical section that serialises
// building. Filters shared between threads come from the filter cache.
//
// The filter holds its stored values itself (like the other filter parts) and reads them through
// the context's filter reader; it writes through the thread's filter write queue.
#include "MLK_Field.h"
#include "MLK_FilterContext.h"
#include "MLK_FilterInterfaces.h"
#include "MLK_FilterObjectValues.h"
#include "MLK_FilterRuleGroup.h"
#include "MLK_MeshvaultObjectReadStatus.h"

#include <QStringList>

#include <memory>
#include <mutex>

class TlkFilterConnection;
class TlkFilterConnectionList;
class TlkDOTOTPReferencesItem;

inline constexpr TskObjectTypeKey FilterObjectTypeKey{0, 0, 15};
inline constexpr TskObjectTypeKey AssociateObjectTypeKey{0, 0, 6};

// System properties of the filter object type.
enum : int32_t {
    FilterNameProperty = 39,
    FilterDescriptionProperty = 40,
    FilterResultOTProperty = 41,
    FilterTypeProperty = 42,
    FilterCombiTypeProperty = 43,
    FilterKindProperty = 44,
    FilterConnectionsProperty = 45,
    FilterFieldsProperty = 46,
    FilterScopeProperty = 48,
    FilterRuleGroupProperty = 49,
    FilterIDsProperty = 247,
    FilterOwnerProperty = 275,
    FilterPublicationProperty = 276
};

// Filter types.
inline constexpr uint8_t FilterTypeRule = 0;
inline constexpr uint8_t FilterTypeCombi = 1;
inline constexpr uint8_t FilterTypeIDs = 2;
inline constexpr uint8_t FilterKindUser = 3;

enum TlkFilterScopeValue : uint8_t { fsDomain, fsList, fsView };
using TlkFilterScope = uint8_t;  // bit per TlkFilterScopeValue
enum TlkResultsSortOrder : uint8_t { rsoNone, rsoAscendingKey, rsoDescendingKey };

class TlkFilter : public IlkFilter {
public:
    TlkFilter(IlkFilterContext* AContext, const TskObjectTypeKey& AResultOTKey);
    ~TlkFilter() override;
    TlkFilter(const TlkFilter&) = delete;
    TlkFilter& operator=(const TlkFilter&) = delete;

    QString GetMessageClassCode() const { return QStringLiteral("LK_F"); }
    void GetMessageList(QStringList& AList) const;
    void ClearMessages();
    IlkFilterContext* Context() const { return FContext; }
    // Stored values, parts and read status of the source; switches and working fields stay.
    void Assign(const TlkFilter& ASource);

    // ---- IlkFilter
    TskObjectKey Key() const override { return FValues.Key; }
    TskObjectTypeKey ResultOTKey() const override { return GetResultOTKey(); }
    void SetKey(const TskObjectKey& AKey) { FValues.Key = AKey; }
    TdbRecordState RecordState() const { return FValues.State; }
    void SetRecordState(TdbRecordState AState) { FValues.State = AState; }
    const TlkMeshvaultObjectReadStatus& ReadStatus() const { return FReadStatus; }
    bool TracksReadStatus() const { return true; }

    // ---- definition values
    QString GetName() const;
    void SetName(const QString& AName);
    QString GetDescription() const;
    TskObjectTypeKey GetResultOTKey() const;
    void SetResultOTKey(const TskObjectTypeKey& AKey);
    uint8_t GetFilterType() const;
    void SetFilterType(uint8_t AType);
    uint8_t GetCombiFilterType() const;
    uint8_t GetChoice44() const;
    void SetChoice44(uint8_t AKind);
    uint8_t GetChoice276() const;
    void SetChoice276(uint8_t AValue);
    int32_t Publish(bool APublish);
    TlkFilterScope GetScope() const;
    void SetScope(TlkFilterScope AScope);
    bool IsDomainScope() const { return GetScope() & (1u << fsDomain); }
    bool IsListScope() const { return GetScope() & (1u << fsList); }
    bool IsViewScope() const { return GetScope() & (1u << fsView); }
    TskObjectKey GetOwnerKey() const;
    void SetOwnerKey(const TskObjectKey& AKey);
    TskObjectKeys GetIDs() const { return LinksOf(FilterIDsProperty); }
    void SetIDs(const TskObjectKeys& AKeys) { FLinks[FilterIDsProperty] = AKeys; }

    TlkFilterRuleGroup* RuleGroup() const { return FRuleGroup.get(); }
    TlkFieldList* Fields() const { return FFields.get(); }
    TlkFilterConnectionList* GetCombiFilterConnections() const { return FCombiFilterConnections.get(); }

    // ---- storage
    // Reads the filter's values and parts at the date-time (the now marker: the store's now).
    int32_t Read(const TskObjectPropertyValueDateTime& ADateTime);
    int32_t AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue);
    void WriteSucceeded();
    // Refused for system and fixed filters (kinds 0, 1, 4, 5) with 53246; else queued for deletion.
    int32_t Delete(IlkFilterWriteQueue& AQueue);
    bool CanViewResults() const;
    bool CanViewBadge() const { return CanViewResults(); }

    // ---- locking: the filter, then (combi) its connected filters depth first
    std::recursive_mutex& CriticalSection() { return FCriticalSection; }
    int32_t EnterCriticalSection();
    void LeaveCriticalSection();

    // ---- switches
    bool ShowAllOnNoIDs() const { return FShowAllOnNoIDs; }
    bool IgnoreObjectState() const { return FIgnoreObjectState; }
    bool UseContextInfo() const { return FUseContextInfo; }
    bool UseParams() const { return FUseParams; }
    bool ShowAllUserKeys() const { return FShowAllUserKeys; }
    bool UseOutputKeysInCombi() const { return FUseOutputKeysInCombi; }
    bool IncludeObjectStateColumn() const { return FIncludeObjectStateColumn; }
    bool IncludeOutdatedColumn() const { return FIncludeOutdatedColumn; }
    bool FetchLinksAsCaption() const { return FFetchLinksAsCaption; }
    bool UsedForMatchingLinkRules() const { return FUsedForMatchingLinkRules; }
    bool ConvertKeyToHexKey() const { return FConvertKeyToHexKey; }
    bool IgnoreSecurity() const { return FIgnoreSecurity; }
    bool FormatChoiceColumns() const { return FFormatChoiceColumns; }
    bool AlwaysIncludeObjectKeysInDataSet() const { return FAlwaysIncludeObjectKeysInDataSet; }
    bool IncludePreviewSize() const { return FIncludePreviewSize; }
    int32_t PreviewSize() const { return FPreviewSize; }
    bool GetIncludeRowCount() const { return FIncludeRowCount; }
    bool GetIncludeRowIDInSQL() const { return FIncludeRowIDInSQL; }
    TlkResultsSortOrder ResultsSortOrder() const { return FResultsSortOrder; }
    QString IDsSQL() const { return FIDsSQL; }
    QString KeysSQL() const { return FKeysSQL; }
    int32_t TopCount = 0;
    bool GroupByLinkFields = false;
    int32_t TemporaryIndex = 0;

    void SetShowAllOnNoIDs(bool AValue);
    void SetIgnoreObjectState(bool AValue);
    void SetUseContextInfo(bool AValue);
    void SetUseParams(bool AValue);
    void SetShowAllUserKeys(bool AValue);
    void SetUseOutputKeysInCombi(bool AValue);
    void SetIncludeObjectStateColumn(bool AValue);
    void SetIncludeOutdatedColumn(bool AValue);
    void SetFetchLinksAsCaption(bool AValue);
    void SetUsedForMatchingLinkRules(bool AValue);
    void SetConvertKeyToHexKey(bool AValue);
    void SetIgnoreSecurity(bool AValue);
    void SetFormatChoiceColumns(bool AValue) { FFormatChoiceColumns = AValue; }
    void SetIncludeObjectKeysInDataSet(bool AInclude) { FAlwaysIncludeObjectKeysInDataSet = AInclude; }
    void SetIncludePreviewSize(int32_t APreviewSize);
    void SetIDsSQL(const QString& AValue) { FIDsSQL = AValue; }
    void SetKeysSQL(const QString& AValue) { FKeysSQL = AValue; }
    void SetResultsSortOrder(TlkResultsSortOrder AOrder) { FResultsSortOrder = AOrder; }
    void IncludeRowCount(bool AValue) { FIncludeRowCount = AValue; }
    void IncludeRowIDInSQL(bool AValue) { FIncludeRowIDInSQL = AValue; }

    // ---- combi filters
    int32_t RemoveFilterConnection(TlkFilterConnection* AItem);
    // The dotted chain of unique ids through the last (active) connections; empty for plain filters.
    QString GetResultsUniqueID() const;
    // The same chain, record states not looked at.
    QString GetResultUniqueID() const;

    // ---- names and fixed filters
    static QString _GetFormattedName(const QString& AStr, const TskObjectKey& AKey, const QString& AUniqueID);
    QString _O_IXViewName() const;
    int32_t IsAllFilter(bool& AIsAll) const;
    bool _IsMEFilter() const;
    bool ContainsMEFilter() const;

    // ---- rights
    int32_t HasRightToExecute(const TskObjectKey& AAppKey) const;
    int32_t HasRightToView(const TskObjectKey& AAppKey) const;
    // Whether the results need rights at all; without a rights-aware builder every result type does.
    int32_t ApplySecurityAfterRead();

    // ---- for the statement builders
    // Fields of the type's properties (AListStates: bit per list state 0 to 7).
    void AddListFields(const TskObjectTypeKey& AObjectType, TlkFieldList* AFieldList, uint8_t AListStates,
                       const TskObjectKey& AAppKey, const QString& AUniqueIDPrefix, bool ARestrictToListStates,
                       bool AIncludeLinks) const;
    static void SetRuleResultOTKeys(TlkFilterRuleGroup* ARuleGroup, const TskObjectTypeKey& AResultOTKey);
    // The properties the filter refers to: its rules' (a rule or ID filter), else those of each
    // connected filter followed by its paths' steps; 140 for a connection that yields no filter.
    int32_t GetOTPReferences(TlkDOTOTPReferencesItem& AReferences) const;

    // The filter reached again while walking its own connections (a loop in stored data).
    bool RefersToItself() const;
    // The calling thread is inside the Read of a filter with the key.
    static bool IsBeingReadOnThisThread(const TskObjectKey& AKey);

private:
    friend class TlkFilterConnection;
    // The definition right on the result type (to execute or to view), then the rules' and the
    // connected filters' view rights; 1 when security is ignored.
    int32_t RightOnResultsAndParts(const TskObjectKey& AAppKey, bool AExecute) const;
    TskObjectKeys LinksOf(int32_t AProperty) const;
    int32_t ChoiceOf(int32_t AProperty) const;
    void AddMessage(const QString& ASite, const QString& AText);
    int32_t ReadRuleGroup(const TskObjectPropertyValueDateTime& ADateTime);
    int32_t ReadConnections(const TskObjectPropertyValueDateTime& ADateTime);
    void ReadFields();
    bool ConnectionsHaveFilter(const TlkFilter* ATarget, int32_t ADepth) const;
    int32_t EnterCriticalSectionAt(int32_t ADepth);
    void LeaveCriticalSectionAt(int32_t ADepth);
    template <typename TGet, typename TSet>
    void Propagate(bool AValue, TGet AGet, TSet ASet, int32_t ADepth);
    bool ContainsMEFilterAt(int32_t ADepth) const;
    int32_t GetOTPReferencesAt(TlkDOTOTPReferencesItem& AReferences, int32_t ADepth) const;

    IlkFilterContext* FContext;
    TlkFilterObjectValues FValues;
    std::map<int32_t, TskObjectKeys> FLinks;
    QList<TskObjectTypeKey> FResultOTLinks;
    TlkMeshvaultObjectReadStatus FReadStatus;
    QStringList FMessages;
    std::unique_ptr<TlkFilterRuleGroup> FRuleGroup;
    std::unique_ptr<TlkFilterConnectionList> FCombiFilterConnections;
    std::unique_ptr<TlkFieldList> FFields;
    std::recursive_mutex FCriticalSection;
    QString FIDsSQL;
    QString FKeysSQL;
    bool FIncludeRowIDInSQL = true;
    bool FIncludeRowCount = false;
    bool FShowAllOnNoIDs = true;
    bool FIgnoreObjectState = false;
    bool FUseContextInfo = false;
    bool FUseParams = false;
    bool FUseOutputKeysInCombi = false;
    bool FFormatChoiceColumns = true;
    bool FIgnoreSecurity = false;
    bool FIncludePreviewSize = false;
    int32_t FPreviewSize = 0;
    bool FIncludeObjectStateColumn = false;
    bool FIncludeOutdatedColumn = true;
    bool FShowAllUserKeys = false;
    TlkResultsSortOrder FResultsSortOrder = rsoNone;
    bool FFetchLinksAsCaption = true;
    bool FUsedForMatchingLinkRules = false;
    bool FAlwaysIncludeObjectKeysInDataSet = false;
    bool FConvertKeyToHexKey = true;
};

using TlkFilterPtr = std::shared_ptr<TlkFilter>;

// Connected filters are followed at most this deep; deeper means the stored data loops.
inline constexpr int32_t MaxFilterNesting = 32;
