#include "MLK_Filter.h"

#include "MLK_FilterCache.h"
#include "MLK_FilterConnection.h"
#include "MLK_FilterReader.h"

#include "MLK_Utilities.h"

#include "MSK_GlobalRoutines.h"

namespace {

const QString MessageClass = QStringLiteral("LK_F");

bool IsSystemOrFixedKind(uint8_t AKind)
{
    return AKind == 0 || AKind == 1 || AKind == 4 || AKind == 5;
}

bool IsPlainType(uint8_t AType)
{
    return AType == FilterTypeRule || AType == FilterTypeIDs;
}

TskObjectTypePropertyKey SystemProperty(int32_t AId)
{
    return TskObjectTypePropertyKey::Create(0, AId);
}

// The keys of the filters the calling thread is reading, innermost last.
thread_local QList<TskObjectKey> ReadingKeys;

struct TReadingGuard {
    explicit TReadingGuard(const TskObjectKey& AKey) { ReadingKeys.append(AKey); }
    ~TReadingGuard() { ReadingKeys.removeLast(); }
};

}  // namespace

bool TlkFilter::IsBeingReadOnThisThread(const TskObjectKey& AKey)
{
    for (const TskObjectKey& key : ReadingKeys)
        if (MatchKeys(key, AKey))
            return true;
    return false;
}

TlkFilter::TlkFilter(IlkFilterContext* AContext, const TskObjectTypeKey& AResultOTKey) : FContext(AContext)
{
    SetResultOTKey(AResultOTKey);
    SetFilterType(FilterTypeRule);
    SetChoice44(FilterKindUser);
    FRuleGroup = std::make_unique<TlkFilterRuleGroup>(FContext->RuleContext(), AResultOTKey, UndefinedObjectKey);
    FCombiFilterConnections = std::make_unique<TlkFilterConnectionList>(FContext);
    FFields = std::make_unique<TlkFieldList>(FContext->FieldContext());
    FIgnoreSecurity = FContext->ApplicationOverridesSecurity();
}

TlkFilter::~TlkFilter() = default;

void TlkFilter::AddMessage(const QString& ASite, const QString& AText)
{
    FMessages.append(FormatMessage(MessageClass, ASite, nullptr, AText));
}

void TlkFilter::GetMessageList(QStringList& AList) const
{
    AList.append(FMessages);
    FCombiFilterConnections->GetMessageList(AList);
}

void TlkFilter::ClearMessages()
{
    FMessages.clear();
}

void TlkFilter::Assign(const TlkFilter& ASource)
{
    FValues = ASource.FValues;
    FLinks = ASource.FLinks;
    FResultOTLinks = ASource.FResultOTLinks;
    FReadStatus = ASource.FReadStatus;
    FFields->Assign(*ASource.FFields);
    FRuleGroup->Assign(*ASource.FRuleGroup);
    FCombiFilterConnections->Assign(*ASource.FCombiFilterConnections);
}

// ---------------------------------------------------------------------------------------
// Definition values

TskObjectKeys TlkFilter::LinksOf(int32_t AProperty) const
{
    const auto found = FLinks.find(AProperty);
    return found == FLinks.end() ? TskObjectKeys() : found->second;
}

int32_t TlkFilter::ChoiceOf(int32_t AProperty) const
{
    QVariant value;
    return FValues.Get(AProperty, value) == 1 && value.isValid() ? value.toInt() : 255;
}

QString TlkFilter::GetName() const
{
    QVariant value;
    return FValues.Get(FilterNameProperty, value) == 1 ? value.toString() : QString();
}

void TlkFilter::SetName(const QString& AName)
{
    FValues.Set(FilterNameProperty, AName);
}

QString TlkFilter::GetDescription() const
{
    QVariant value;
    return FValues.Get(FilterDescriptionProperty, value) == 1 ? value.toString() : QString();
}

TskObjectTypeKey TlkFilter::GetResultOTKey() const
{
    return FResultOTLinks.size() == 1 ? FResultOTLinks.first() : UndefinedObjectTypeKey;
}

void TlkFilter::SetResultOTKey(const TskObjectTypeKey& AKey)
{
    FResultOTLinks.clear();
    if (!AKey.IsUndefinedKey())
        FResultOTLinks.append(AKey);
}

uint8_t TlkFilter::GetFilterType() const { return uint8_t(ChoiceOf(FilterTypeProperty)); }
void TlkFilter::SetFilterType(uint8_t AType) { FValues.Set(FilterTypeProperty, int32_t(AType)); }
uint8_t TlkFilter::GetCombiFilterType() const { return uint8_t(ChoiceOf(FilterCombiTypeProperty)); }
uint8_t TlkFilter::GetChoice44() const { return uint8_t(ChoiceOf(FilterKindProperty)); }
void TlkFilter::SetChoice44(uint8_t AKind) { FValues.Set(FilterKindProperty, int32_t(AKind)); }
uint8_t TlkFilter::GetChoice276() const { return uint8_t(ChoiceOf(FilterPublicationProperty)); }
void TlkFilter::SetChoice276(uint8_t AValue) { FValues.Set(FilterPublicationProperty, int32_t(AValue)); }

int32_t TlkFilter::Publish(bool APublish)
{
    SetChoice276(APublish ? 0 : 1);
    return 1;
}

TlkFilterScope TlkFilter::GetScope() const
{
    QVariant value;
    if (FValues.Get(FilterScopeProperty, value) != 1 || !value.isValid())
        return 0;
    return TlkFilterScope(value.toLongLong() & 0x7);
}

void TlkFilter::SetScope(TlkFilterScope AScope)
{
    FValues.Set(FilterScopeProperty, qint64(AScope & 0x7));
}

TskObjectKey TlkFilter::GetOwnerKey() const
{
    const TskObjectKeys owners = LinksOf(FilterOwnerProperty);
    return owners.isEmpty() ? UndefinedObjectKey : owners.first();
}

void TlkFilter::SetOwnerKey(const TskObjectKey& AKey)
{
    FLinks[FilterOwnerProperty] = TskObjectKeys{AKey};
}

// ---------------------------------------------------------------------------------------
// Reading

int32_t TlkFilter::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    try {
        const TReadingGuard reading(Key());
        FFields = std::make_unique<TlkFieldList>(FContext->FieldContext());
        FRuleGroup->Clear();
        FCombiFilterConnections->Clear();
        IlkFilterReader* reader = FContext->FilterReader();
        if (!reader)
            return FilterNotAvailable;
        TlkStoredFilterObject stored;
        const int32_t code = reader->ReadObject(Key(), ADateTime, stored);
        FReadStatus.SetObjectRead(code == 1);
        if (code != 1)
            return code;
        // The stored values replace whatever the filter held, creation defaults included.
        for (const auto& [property, value] : std::map<int32_t, QVariant>(FValues.Values()))
            FValues.Remove(property);
        for (const auto& [property, value] : stored.Values)
            FValues.Set(property, value);
        FLinks = stored.Links;
        FResultOTLinks = stored.TypeLinks[FilterResultOTProperty];
        FValues.State = drsSync;
        FReadStatus.SetRecordState(drsSync);
        ReadFields();
        int32_t result = ReadRuleGroup(ADateTime);
        if (result == 1)
            result = ReadConnections(ADateTime);
        if (result == 1)
            result = ApplySecurityAfterRead();
        return result;
    } catch (const std::exception& E) {
        AddMessage(QStringLiteral("R"), QString::fromUtf8(E.what()));
        return 53005;
    }
}

void TlkFilter::ReadFields()
{
    for (const TskObjectKey& key : LinksOf(FilterFieldsProperty)) {
        TlkField* field = FFields->CreateAndAddObject();
        field->SetKey(key);
        field->SetRecordState(drsSync);
    }
    FReadStatus.SetPropertyRead(SystemProperty(FilterFieldsProperty));
}

int32_t TlkFilter::ReadRuleGroup(const TskObjectPropertyValueDateTime&)
{
    const TskObjectKeys links = LinksOf(FilterRuleGroupProperty);
    if (links.size() > 1) {
        AddMessage(QStringLiteral("R1"), QStringLiteral("Too many rules objects included"));
        return FilterTooManyRuleGroups;
    }
    FRuleGroup = std::make_unique<TlkFilterRuleGroup>(FContext->RuleContext(), GetResultOTKey(), UndefinedObjectKey);
    if (links.size() == 1) {
        FRuleGroup->SetKey(links.first());
        FRuleGroup->SetRecordState(drsSync);
    }
    FReadStatus.SetPropertyRead(SystemProperty(FilterRuleGroupProperty));
    return 1;
}

int32_t TlkFilter::ReadConnections(const TskObjectPropertyValueDateTime& ADateTime)
{
    for (const TskObjectKey& key : LinksOf(FilterConnectionsProperty)) {
        auto connection = std::make_unique<TlkFilterConnection>(FContext);
        connection->SetKey(key);
        const int32_t code = connection->Read(ADateTime);
        if (code != 1)
            return code;
        FCombiFilterConnections->Add(std::move(connection));
    }
    FReadStatus.SetPropertyRead(SystemProperty(FilterConnectionsProperty));
    return 1;
}

int32_t TlkFilter::ApplySecurityAfterRead()
{
    // Every result type is taken to need rights until the statement builders can tell otherwise.
    return 1;
}

bool TlkFilter::CanViewResults() const
{
    const TdbRecordState state = RecordState();
    if (state == drsNew)
        return true;
    if ((state == drsSync || state == drsChanged) && !FReadStatus.ObjectRead())
        return true;
    return FReadStatus.PropertyRead(SystemProperty(FilterRuleGroupProperty)) &&
           FReadStatus.PropertyRead(SystemProperty(FilterConnectionsProperty));
}

// ---------------------------------------------------------------------------------------
// Writing and deleting

namespace {

// Links a new part and unlinks a deleted one.
int32_t QueuePartLink(IlkFilterWriteQueue& AQueue, const TskObjectKey& AOwner, int32_t AProperty,
                      const TskObjectKey& APart, TdbRecordState AState)
{
    if (AState == drsNew)
        return AQueue.QueueLink(AOwner, SystemProperty(AProperty), APart, false);
    if (AState == drsDelete)
        return AQueue.QueueLink(AOwner, SystemProperty(AProperty), APart, true);
    return 1;
}

}  // namespace

int32_t TlkFilter::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    try {
        int32_t code = 1;
        for (int32_t i = 0; code == 1 && i < FFields->Count(); ++i) {
            TlkField* field = FFields->Items(i);
            code = field->AddToObjectWriteQueue(AQueue);
            if (code == 1)
                code = QueuePartLink(AQueue, Key(), FilterFieldsProperty, field->Key(), field->RecordState());
        }
        if (code == 1) {
            const TdbRecordState groupState = FRuleGroup->RecordState();
            const bool hasParts = FRuleGroup->RuleCount() > 0 || FRuleGroup->RuleGroupCount() > 0;
            code = FRuleGroup->AddToObjectWriteQueue(AQueue);
            if (code == 1 && hasParts)
                code = QueuePartLink(AQueue, Key(), FilterRuleGroupProperty, FRuleGroup->Key(), groupState);
            for (const TskObjectKey& linked : LinksOf(FilterRuleGroupProperty))
                if (code == 1 && !hasParts)
                    code = AQueue.QueueLink(Key(), SystemProperty(FilterRuleGroupProperty), linked, true);
        }
        for (int32_t i = 0; code == 1 && i < FCombiFilterConnections->Count(); ++i) {
            TlkFilterConnection* connection = FCombiFilterConnections->_GetItemsByIndex(i);
            const TdbRecordState state = connection->RecordState();
            code = connection->AddToObjectWriteQueue(AQueue);
            if (code == 1)
                code = QueuePartLink(AQueue, Key(), FilterConnectionsProperty, connection->Key(), state);
        }
        if (code == 1)
            code = AQueue.QueueObject(MessageClass, Key(), RecordState());
        return code;
    } catch (const std::exception& E) {
        AddMessage(QStringLiteral("AOWQ"), QString::fromUtf8(E.what()));
        return 53005;
    }
}

void TlkFilter::WriteSucceeded()
{
    const bool keepRead = FReadStatus.CanSetPropertiesReadAfterWriteSucceded();
    FValues.State = drsSync;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i)
        FCombiFilterConnections->_GetItemsByIndex(i)->WriteSucceeded();
    if (keepRead)
        for (int32_t property : {FilterFieldsProperty, FilterRuleGroupProperty, FilterConnectionsProperty})
            FReadStatus.SetPropertyRead(SystemProperty(property));
    FReadStatus.SetRecordState(drsSync);
}

int32_t TlkFilter::Delete(IlkFilterWriteQueue& AQueue)
{
    if (IsSystemOrFixedKind(GetChoice44())) {
        AddMessage(QStringLiteral("D"), QStringLiteral("System and Fixed filters can not be deleted"));
        return FilterSystemNotDeletable;
    }
    try {
        const int32_t code = AQueue.QueueObject(MessageClass, Key(), drsDelete);
        if (code == 1)
            FValues.State = drsDelete;
        return code;
    } catch (const std::exception& E) {
        AddMessage(QStringLiteral("D"), QString::fromUtf8(E.what()));
        return 53005;
    }
}

// ---------------------------------------------------------------------------------------
// Locking

int32_t TlkFilter::EnterCriticalSection()
{
    return EnterCriticalSectionAt(0);
}

void TlkFilter::LeaveCriticalSection()
{
    LeaveCriticalSectionAt(0);
}

int32_t TlkFilter::EnterCriticalSectionAt(int32_t ADepth)
{
    if (ADepth > MaxFilterNesting)
        return FilterRefersToItself;
    FCriticalSection.lock();
    if (GetFilterType() != FilterTypeCombi)
        return 1;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i) {
        const TlkFilterPtr filter = FCombiFilterConnections->_GetItemsByIndex(i)->GetFilter();
        if (!filter)
            continue;
        const int32_t code = filter->EnterCriticalSectionAt(ADepth + 1);
        if (code != 1) {
            // Give back what this call took so far: the earlier connections and the own section.
            for (int32_t j = 0; j < i; ++j)
                if (const TlkFilterPtr taken = FCombiFilterConnections->_GetItemsByIndex(j)->GetFilter())
                    taken->LeaveCriticalSectionAt(ADepth + 1);
            FCriticalSection.unlock();
            return code;
        }
    }
    return 1;
}

void TlkFilter::LeaveCriticalSectionAt(int32_t ADepth)
{
    if (ADepth > MaxFilterNesting)
        return;
    FCriticalSection.unlock();
    if (GetFilterType() != FilterTypeCombi)
        return;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i)
        if (const TlkFilterPtr filter = FCombiFilterConnections->_GetItemsByIndex(i)->GetFilter())
            filter->LeaveCriticalSectionAt(ADepth + 1);
}

// ---------------------------------------------------------------------------------------
// Switches: a propagating setter passes the value on to connected filters that differ

template <typename TGet, typename TSet>
void TlkFilter::Propagate(bool AValue, TGet AGet, TSet ASet, int32_t ADepth)
{
    ASet(*this) = AValue;
    if (GetFilterType() != FilterTypeCombi || ADepth > MaxFilterNesting)
        return;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i) {
        const TlkFilterPtr filter = FCombiFilterConnections->_GetItemsByIndex(i)->GetFilter();
        if (filter && AGet(*filter) != AValue)
            filter->Propagate(AValue, AGet, ASet, ADepth + 1);
    }
}

#define KV_FILTER_SWITCH(Setter, Field)                                                                  \
    void TlkFilter::Setter(bool AValue)                                                                  \
    {                                                                                                    \
        Propagate(AValue, [](const TlkFilter& F) { return F.Field; }, [](TlkFilter& F) -> bool& { return F.Field; }, 0); \
    }

KV_FILTER_SWITCH(SetShowAllOnNoIDs, FShowAllOnNoIDs)
KV_FILTER_SWITCH(SetIgnoreObjectState, FIgnoreObjectState)
KV_FILTER_SWITCH(SetUseContextInfo, FUseContextInfo)
KV_FILTER_SWITCH(SetUseParams, FUseParams)
KV_FILTER_SWITCH(SetShowAllUserKeys, FShowAllUserKeys)
KV_FILTER_SWITCH(SetUseOutputKeysInCombi, FUseOutputKeysInCombi)
KV_FILTER_SWITCH(SetIncludeObjectStateColumn, FIncludeObjectStateColumn)
KV_FILTER_SWITCH(SetIncludeOutdatedColumn, FIncludeOutdatedColumn)
KV_FILTER_SWITCH(SetFetchLinksAsCaption, FFetchLinksAsCaption)
KV_FILTER_SWITCH(SetUsedForMatchingLinkRules, FUsedForMatchingLinkRules)
KV_FILTER_SWITCH(SetConvertKeyToHexKey, FConvertKeyToHexKey)
#undef KV_FILTER_SWITCH

void TlkFilter::SetIgnoreSecurity(bool AValue)
{
    FIgnoreSecurity = AValue;
    if (GetFilterType() == FilterTypeCombi && !RefersToItself())
        FCombiFilterConnections->SetIgnoreSecurity(AValue);
}

void TlkFilter::SetIncludePreviewSize(int32_t APreviewSize)
{
    FIncludePreviewSize = true;
    FPreviewSize = APreviewSize;
}

// ---------------------------------------------------------------------------------------
// Combi filters

int32_t TlkFilter::RemoveFilterConnection(TlkFilterConnection* AItem)
{
    const auto refuse = [this](const QString& ASite, const QString& AText) {
        AddMessage(ASite, AText);
        return FilterConnectionNotRemoved;
    };
    if (!AItem)
        return refuse(QStringLiteral("RFC1"), QStringLiteral("Filter connection not assigned"));
    if (GetFilterType() != FilterTypeCombi)
        return refuse(QStringLiteral("RFC2"), QStringLiteral("Can not remove filter connection from a filter of type single"));
    TlkFilterConnectionList& list = *FCombiFilterConnections;
    if (list.Count() == 0)
        return refuse(QStringLiteral("RFC3"), QStringLiteral("Filter connection not assigned"));
    const int32_t index = list.IndexOf(AItem);
    if (index < 0)
        return refuse(QStringLiteral("RFC4"), QStringLiteral("Filter connection is not available"));
    if (index == list.Count() - 1)
        return list.Delete(AItem);
    TlkFilterConnection* next = list._GetItemsByIndex(index + 1);
    if (!next)
        return refuse(QStringLiteral("RFC6"), QStringLiteral("Filter connection can not be removed"));
    if (list.Delete(AItem) != 1)
        return refuse(QStringLiteral("RFC7"), QStringLiteral("Filter connection can not be removed"));
    // Its paths joined it to the removed connection.
    next->DeletePaths();
    return 1;
}

QString TlkFilter::GetResultsUniqueID() const
{
    QString result;
    if (GetFilterType() != FilterTypeCombi)
        return result;
    const TlkFilter* filter = this;
    for (int32_t depth = 0; depth <= MaxFilterNesting; ++depth) {
        const TlkFilterConnectionList& list = *filter->FCombiFilterConnections;
        if (list.Count() == 0)
            return result;
        const TlkFilterConnection* connection = list._GetItemsByIndex(list.Count() - 1);
        if (!connection->GetIsActive())
            return result;
        const TlkFilterPtr connected = connection->GetFilter();
        if (!connected)
            return QString();
        const uint8_t type = connected->GetFilterType();
        if (IsPlainType(type)) {
            if (!result.isEmpty())
                result += u'.';
            return result + connection->UniqueIDText();
        }
        if (type != FilterTypeCombi)
            return result;
        if (!result.isEmpty())
            result += u'.';
        if (connected->FCombiFilterConnections->Count() == 0)
            return result;
        result += connection->UniqueIDText();
        filter = connected.get();
    }
    return QString();  // deeper than any real chain: the filters loop
}

QString TlkFilter::GetResultUniqueID() const
{
    QString result;
    if (GetFilterType() != FilterTypeCombi)
        return result;
    const TlkFilter* filter = this;
    for (int32_t depth = 0; depth <= MaxFilterNesting; ++depth) {
        const TlkFilterConnectionList& list = *filter->FCombiFilterConnections;
        if (list.Count() == 0)
            return result;
        const TlkFilterConnection* connection = list._GetItemsByIndex(list.Count() - 1);
        if (!result.isEmpty() && !result.endsWith(u'.'))
            result += u'.';
        result += connection->UniqueIDText();
        const TlkFilterPtr connected = connection->GetFilter();
        if (!connected)
            return QString();
        if (IsPlainType(connected->GetFilterType()))
            return result;
        filter = connected.get();
    }
    return QString();
}

bool TlkFilter::ConnectionsHaveFilter(const TlkFilter* ATarget, int32_t ADepth) const
{
    if (ADepth > MaxFilterNesting)
        return true;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i) {
        const TlkFilterPtr filter = FCombiFilterConnections->_GetItemsByIndex(i)->GetFilter();
        if (filter && (filter.get() == ATarget || filter->ConnectionsHaveFilter(ATarget, ADepth + 1)))
            return true;
    }
    return false;
}

bool TlkFilter::RefersToItself() const
{
    return ConnectionsHaveFilter(this, 0);
}

// ---------------------------------------------------------------------------------------
// Names and fixed filters

QString TlkFilter::_GetFormattedName(const QString& AStr, const TskObjectKey& AKey, const QString& AUniqueID)
{
    if (AKey.IsUndefinedKey())
        return QStringLiteral("[FILTER_") + AStr + u'_' + AUniqueID + u']';
    return QStringLiteral("[FILTER_") + AStr + QString::number(AKey.Birthbase) + u'_' +
           QString::number(AKey.Identifier) + u'_' + AUniqueID + u']';
}

QString TlkFilter::_O_IXViewName() const
{
    const TskObjectKey home = FContext->CurrentHomeOrganizationKey();
    return QStringLiteral("[IX_VIEW_O_%1_%2]").arg(home.Birthbase).arg(home.Identifier);
}

int32_t TlkFilter::IsAllFilter(bool& AIsAll) const
{
    AIsAll = GetChoice44() == 1 && GetName() == QStringLiteral("__FIXED_FILTERNAME_ALL");
    return 1;
}

bool TlkFilter::_IsMEFilter() const
{
    const TskObjectTypeKey type = GetResultOTKey();
    return GetChoice44() == 1 && GetFilterType() == FilterTypeIDs && type.Typ == 0 &&
           type.Birthbase == AssociateObjectTypeKey.Birthbase && type.Identifier == AssociateObjectTypeKey.Identifier;
}

bool TlkFilter::ContainsMEFilter() const
{
    return ContainsMEFilterAt(0);
}

bool TlkFilter::ContainsMEFilterAt(int32_t ADepth) const
{
    if (_IsMEFilter())
        return true;
    if (GetFilterType() != FilterTypeCombi || ADepth > MaxFilterNesting)
        return false;
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i) {
        const TlkFilterPtr filter = FCombiFilterConnections->_GetItemsByIndex(i)->GetFilter();
        if (filter && filter->ContainsMEFilterAt(ADepth + 1))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// Rights

int32_t TlkFilter::HasRightToExecute(const TskObjectKey& AAppKey) const
{
    return RightOnResultsAndParts(AAppKey, true);
}

int32_t TlkFilter::HasRightToView(const TskObjectKey& AAppKey) const
{
    return RightOnResultsAndParts(AAppKey, false);
}

int32_t TlkFilter::RightOnResultsAndParts(const TskObjectKey& AAppKey, bool AExecute) const
{
    if (FIgnoreSecurity)
        return 1;
    int32_t code = FContext->DefinitionRight(AAppKey, GetResultOTKey(), AExecute);
    if (code == 1)
        code = FRuleGroup->HasRightToView(AAppKey);
    if (code == 1)
        code = FCombiFilterConnections->HasRightToView(AAppKey);
    return code;
}

// ---------------------------------------------------------------------------------------
// For the statement builders

void TlkFilter::AddListFields(const TskObjectTypeKey& AObjectType, TlkFieldList* AFieldList, uint8_t AListStates,
                              const TskObjectKey& AAppKey, const QString& AUniqueIDPrefix, bool ARestrictToListStates,
                              bool AIncludeLinks) const
{
    if (!AFieldList)
        return;
    QString uniqueID = AUniqueIDPrefix;
    if (GetFilterType() == FilterTypeCombi) {
        if (!uniqueID.isEmpty() && !uniqueID.endsWith(u'.'))
            uniqueID += u'.';
        uniqueID += GetResultUniqueID();
    }
    for (const TlkListFieldProperty& p : FContext->ListFieldProperties(AObjectType)) {
        if ((p.State != 1 && p.State != 2) || p.Class < 0 || p.Class > 5)
            continue;
        if (ARestrictToListStates) {
            const bool inStates = p.ListState >= 0 && p.ListState <= 7 && (AListStates & (1u << p.ListState));
            const bool plainKind = p.Kind == 0 || p.Kind == 1 || p.Kind == 2 || p.Kind == 3 || p.Kind == 9;
            const bool linkKind = (p.Kind == 4 || p.Kind == 10) && AIncludeLinks;
            if (!inStates || !(plainKind || linkKind))
                continue;
        }
        auto field = std::make_unique<TlkField>(FContext->FieldContext(), AAppKey);
        field->SetObjectTypePropertyKey(p.Key);
        field->SetOrder(p.Order);
        field->SetUniqueID(uniqueID);
        AFieldList->Add(std::move(field));
    }
    AFieldList->OrderSort();
}

void TlkFilter::SetRuleResultOTKeys(TlkFilterRuleGroup* ARuleGroup, const TskObjectTypeKey& AResultOTKey)
{
    if (!ARuleGroup)
        return;
    for (int32_t i = 0; i < ARuleGroup->RuleGroupCount(); ++i)
        SetRuleResultOTKeys(ARuleGroup->RuleGroups()->Items(i), AResultOTKey);
    for (int32_t i = 0; i < ARuleGroup->RuleCount(); ++i)
        ARuleGroup->Rules()->Items(i)->SetResultOTKey(AResultOTKey);
}

namespace {

void AddRuleReferences(const TlkFilterRuleGroup& AGroup, TlkDOTOTPReferencesItem& AReferences)
{
    for (int32_t i = 0; i < AGroup.RuleCount(); ++i)
        AReferences.Add(AGroup.Rules()->Items(i)->GetRuleProperty());
    for (int32_t i = 0; i < AGroup.RuleGroupCount(); ++i)
        AddRuleReferences(*AGroup.RuleGroups()->Items(i), AReferences);
}

}  // namespace

int32_t TlkFilter::GetOTPReferences(TlkDOTOTPReferencesItem& AReferences) const
{
    return GetOTPReferencesAt(AReferences, 0);
}

int32_t TlkFilter::GetOTPReferencesAt(TlkDOTOTPReferencesItem& AReferences, int32_t ADepth) const
{
    if (ADepth > MaxFilterNesting)
        return FilterRefersToItself;
    if (GetFilterType() != FilterTypeCombi) {
        AddRuleReferences(*FRuleGroup, AReferences);
        return 1;
    }
    for (int32_t i = 0; i < FCombiFilterConnections->Count(); ++i) {
        const TlkFilterConnection* connection = FCombiFilterConnections->_GetItemsByIndex(i);
        const TlkFilterPtr filter = connection->GetFilter();
        if (!filter)
            return FilterNotAvailable;
        const int32_t code = filter->GetOTPReferencesAt(AReferences, ADepth + 1);
        if (code != 1)
            return code;
        const TlkPathList& paths = *connection->Paths();
        for (int32_t p = 0; p < paths.Count(); ++p)
            for (int32_t s = 0; s < paths.Items(p)->LinkCount(); ++s)
                AReferences.Add(paths.Items(p)->Links(s)->PropertyKey());
    }
    return 1;
}
