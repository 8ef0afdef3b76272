#include "MLK_FilterConnection.h"

#include "MLK_FilterCache.h"
#include "MLK_FilterReader.h"

#include "MSK_GlobalRoutines.h"

namespace {

TskObjectTypePropertyKey SystemProperty(int32_t AId)
{
    return TskObjectTypePropertyKey::Create(0, AId);
}

bool IsPlainType(uint8_t AType)
{
    return AType == FilterTypeRule || AType == FilterTypeIDs;
}

// A path state that was never stored: freed at once rather than deleted in the store.
bool IsUnstored(TdbRecordState AState)
{
    return AState == drsUndefined || AState == drsNew || AState == drsDeleted;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TlkFilterConnection

TlkFilterConnection::TlkFilterConnection(IlkFilterContext* AContext)
    : FContext(AContext), FPaths(std::make_unique<TlkPathList>(AContext->PathContext(), UndefinedObjectTypeKey))
{
}

TlkFilterConnection::~TlkFilterConnection() = default;

void TlkFilterConnection::GetMessageList(QStringList& AList) const
{
    AList.append(FMessages);
}

void TlkFilterConnection::Assign(const TlkFilterConnection& ASource)
{
    FValues = ASource.FValues;
    FFilterLinks = ASource.FFilterLinks;
    FPathLinks = ASource.FPathLinks;
    FFilterKey = ASource.FFilterKey;
    FTempFilterRef = ASource.FTempFilterRef;
    FPaths = std::make_unique<TlkPathList>(FContext->PathContext(), ASource.FPaths->ResultOTKey());
    FPaths->Assign(ASource.FPaths.get());
}

TskObjectKey TlkFilterConnection::GetFilterKey() const
{
    if (FFilterKey.IsUndefinedKey() && FFilterLinks.size() == 1)
        FFilterKey = FFilterLinks.first();
    return FFilterKey;
}

void TlkFilterConnection::SetFilterKey(const TskObjectKey& AValue)
{
    FFilterLinks = TskObjectKeys{AValue};
}

TlkFilterPtr TlkFilterConnection::GetFilter() const
{
    return FilterThroughCache(&TlkFilterCache::_GetItemsByKey);
}

TlkFilterPtr TlkFilterConnection::GetModifiedFilterCopy() const
{
    return FilterThroughCache(&TlkFilterCache::GetModifiedCopy);
}

TlkFilterPtr TlkFilterConnection::FilterThroughCache(TlkFilterPtr (TlkFilterCache::*AGet)(const TskObjectKey&)) const
{
    const TskObjectKey key = GetFilterKey();
    if (key.IsUndefinedKey())
        return FTempFilterRef;
    TlkFilterCache* cache = FContext->FilterCache();
    return cache ? (cache->*AGet)(key) : nullptr;
}

double TlkFilterConnection::GetUniqueID() const
{
    QVariant value;
    return FValues.Get(ConnectionUniqueIDProperty, value) == 1 ? value.toDouble() : 0.0;
}

void TlkFilterConnection::SetUniqueID(double AValue)
{
    FValues.Set(ConnectionUniqueIDProperty, AValue);
}

QString TlkFilterConnection::UniqueIDText() const
{
    return FloatToStr(GetUniqueID());
}

bool TlkFilterConnection::GetIsCrossLink() const
{
    QVariant value;
    return FValues.Get(ConnectionIsCrossLinkProperty, value) == 1 && value.toInt() == 1;
}

void TlkFilterConnection::SetIsCrossLink(bool AValue)
{
    FValues.Set(ConnectionIsCrossLinkProperty, AValue ? 1 : 0);
}

QString TlkFilterConnection::GetName() const
{
    QVariant value;
    return FValues.Get(ConnectionNameProperty, value) == 1 ? value.toString() : QString();
}

void TlkFilterConnection::DeletePaths()
{
    auto kept = std::make_unique<TlkPathList>(FContext->PathContext(), FPaths->ResultOTKey());
    for (int32_t i = 0; i < FPaths->Count(); ++i) {
        const TlkPath* path = FPaths->Items(i);
        if (IsUnstored(path->RecordState()))
            continue;
        auto copy = std::make_unique<TlkPath>(FContext->PathContext());
        copy->Assign(*path);
        copy->SetRecordState(drsDelete);
        kept->Add(std::move(copy));
    }
    FPaths = std::move(kept);
}

int32_t TlkFilterConnection::HasRightToView(const TskObjectKey& AAppKey) const
{
    return FPaths->HasRightToView(AAppKey);
}

void TlkFilterConnection::SetIgnoreSecurity(bool AValue)
{
    const TlkFilterPtr filter = GetFilter();
    if (!filter)
        return;
    filter->SetIgnoreSecurity(AValue);
    FPaths->SetIgnoreSecurity(AValue);
}

QString TlkFilterConnection::_GetResultsUniqueID(bool AIncludeConnectionID) const
{
    const TlkFilterPtr filter = GetFilter();
    if (!filter)
        return QString();
    const uint8_t type = filter->GetFilterType();
    if (IsPlainType(type))
        return UniqueIDText();
    if (type != FilterTypeCombi || filter->GetCombiFilterConnections()->Count() == 0)
        return QString();
    QString result = UniqueIDText();
    const TlkFilterConnectionList* list = filter->GetCombiFilterConnections();
    const TlkFilterConnection* c = list->_GetItemsByIndex(list->Count() - 1);
    for (int32_t depth = 0; c && c->GetIsActive(); ++depth) {
        if (depth > MaxFilterNesting)
            return QString();
        const TlkFilterPtr inner = c->GetFilter();
        if (!inner)
            return QString();
        const uint8_t innerType = inner->GetFilterType();
        if (innerType == FilterTypeCombi) {
            if (!result.isEmpty())
                result += u'.';
            const TlkFilterConnectionList* innerList = inner->GetCombiFilterConnections();
            if (innerList->Count() == 0)
                break;
            result += c->UniqueIDText();
            c = innerList->_GetItemsByIndex(innerList->Count() - 1);
        } else {
            if (IsPlainType(innerType) && AIncludeConnectionID) {
                if (!result.isEmpty())
                    result += u'.';
                result += c->UniqueIDText();
            }
            break;
        }
    }
    return result;
}

namespace {

const TlkFilterConnection* FirstContainingME(const TlkFilter& AFilter)
{
    const TlkFilterConnectionList* list = AFilter.GetCombiFilterConnections();
    for (int32_t i = 0; i < list->Count(); ++i) {
        const TlkFilterPtr filter = list->_GetItemsByIndex(i)->GetFilter();
        if (filter && filter->ContainsMEFilter())
            return list->_GetItemsByIndex(i);
    }
    return nullptr;
}

}  // namespace

QString TlkFilterConnection::_GetMEFilterResultsUniqueID(bool AIncludeConnectionID) const
{
    const TlkFilterPtr filter = GetFilter();
    if (!filter)
        return QString();
    const uint8_t type = filter->GetFilterType();
    if (IsPlainType(type))
        return filter->_IsMEFilter() ? UniqueIDText() : QString();
    if (type != FilterTypeCombi || filter->GetCombiFilterConnections()->Count() == 0)
        return QString();
    QString result = UniqueIDText();
    const TlkFilterConnection* c = FirstContainingME(*filter);
    for (int32_t depth = 0; c && c->GetIsActive(); ++depth) {
        if (depth > MaxFilterNesting)
            return QString();
        const TlkFilterPtr inner = c->GetFilter();
        if (!inner)
            return QString();
        const uint8_t innerType = inner->GetFilterType();
        if (innerType == FilterTypeCombi) {
            if (!result.isEmpty())
                result += u'.';
            if (inner->GetCombiFilterConnections()->Count() == 0)
                break;
            result += c->UniqueIDText();
            c = FirstContainingME(*inner);
        } else {
            if (IsPlainType(innerType) && AIncludeConnectionID && inner->_IsMEFilter()) {
                if (!result.isEmpty())
                    result += u'.';
                result += c->UniqueIDText();
            }
            break;
        }
    }
    return result;
}

int32_t TlkFilterConnection::Read(const TskObjectPropertyValueDateTime& ADateTime)
{
    try {
        IlkFilterReader* reader = FContext->FilterReader();
        if (!reader)
            return FilterNotAvailable;
        TlkStoredFilterObject stored;
        const int32_t code = reader->ReadObject(Key(), ADateTime, stored);
        if (code != 1)
            return code;
        for (const auto& [property, value] : stored.Values)
            FValues.Set(property, value);
        FFilterLinks = stored.Links[ConnectionFilterProperty];
        FPathLinks = stored.Links[ConnectionPathsProperty];
        FValues.State = drsSync;
        if (!GetFilterKey().IsUndefinedKey() && TlkFilter::IsBeingReadOnThisThread(GetFilterKey())) {
            FMessages.append(FormatMessage(GetMessageClassCode(), QStringLiteral("R"), nullptr,
                                           QStringLiteral("Filter refers to itself through its connections")));
            return FilterRefersToItself;
        }
        const TlkFilterPtr filter = GetFilter();
        if (!filter) {
            FMessages.append(FormatMessage(GetMessageClassCode(), QStringLiteral("R"), nullptr,
                                           QStringLiteral("Filter of the connection not available")));
            return FilterNotAvailable;
        }
        FPaths = std::make_unique<TlkPathList>(FContext->PathContext(), filter->GetResultOTKey());
        // The paths' steps are not read yet: each path takes its stored key.
        for (const TskObjectKey& key : FPathLinks) {
            TlkPath* path = FPaths->AddPath();
            path->SetKey(key);
            path->SetRecordState(drsSync);
        }
        return 1;
    } catch (const std::exception& E) {
        FMessages.append(FormatMessage(GetMessageClassCode(), QStringLiteral("R"), &E, QString()));
        return 53005;
    }
}

int32_t TlkFilterConnection::AddToObjectWriteQueue(IlkFilterWriteQueue& AQueue)
{
    int32_t code = 1;
    for (int32_t i = 0; code == 1 && i < FPaths->Count(); ++i) {
        TlkPath* path = FPaths->Items(i);
        const TdbRecordState state = path->RecordState();
        code = path->AddToObjectWriteQueue(AQueue);
        if (code == 1 && state == drsNew)
            code = AQueue.QueueLink(Key(), SystemProperty(ConnectionPathsProperty), path->Key(), false);
        else if (code == 1 && state == drsDelete)
            code = AQueue.QueueLink(Key(), SystemProperty(ConnectionPathsProperty), path->Key(), true);
    }
    if (code == 1)
        code = AQueue.QueueObject(GetMessageClassCode(), Key(), RecordState());
    return code;
}

void TlkFilterConnection::WriteSucceeded()
{
    FValues.State = drsSync;
}

// ---------------------------------------------------------------------------------------
// TlkFilterConnectionList

TlkFilterConnection* TlkFilterConnectionList::Add(std::unique_ptr<TlkFilterConnection> AConnection)
{
    FItems.push_back(std::move(AConnection));
    return FItems.back().get();
}

TlkFilterConnection* TlkFilterConnectionList::AddAtIndex(int32_t AIndex, std::unique_ptr<TlkFilterConnection> AConnection)
{
    const size_t at = size_t(std::clamp<int32_t>(AIndex, 0, Count()));
    return FItems.insert(FItems.begin() + std::ptrdiff_t(at), std::move(AConnection))->get();
}

TlkFilterConnection* TlkFilterConnectionList::CreateAndAdd()
{
    return Add(std::make_unique<TlkFilterConnection>(FContext));
}

TlkFilterConnection* TlkFilterConnectionList::_GetItemsByIndex(int32_t AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

TlkFilterConnection* TlkFilterConnectionList::_GetItemsByKey(const TskObjectKey& AKey) const
{
    for (const auto& item : FItems)
        if (MatchKeys(item->Key(), AKey))
            return item.get();
    return nullptr;
}

int32_t TlkFilterConnectionList::IndexOf(const TlkFilterConnection* AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return int32_t(i);
    return -1;
}

int32_t TlkFilterConnectionList::Delete(TlkFilterConnection* AItem)
{
    const int32_t index = IndexOf(AItem);
    if (index < 0)
        return FilterNotAvailable;
    FItems.erase(FItems.begin() + index);
    return 1;
}

void TlkFilterConnectionList::Assign(const TlkFilterConnectionList& ASource)
{
    Clear();
    for (const auto& item : ASource.FItems)
        CreateAndAdd()->Assign(*item);
}

TlkFilterConnection* TlkFilterConnectionList::GetPreviousFilterConnection(int32_t AIndex) const
{
    for (int32_t i = std::min(AIndex, Count()) - 1; i >= 0; --i)
        if (FItems[size_t(i)]->GetIsActive())
            return FItems[size_t(i)].get();
    return nullptr;
}

int32_t TlkFilterConnectionList::HasRightToView(const TskObjectKey& AAppKey) const
{
    for (const auto& item : FItems) {
        if (!item->GetIsActive())
            continue;
        const int32_t code = item->HasRightToView(AAppKey);
        if (code != 1)
            return code;
    }
    return 1;
}

void TlkFilterConnectionList::SetIgnoreSecurity(bool AValue)
{
    for (const auto& item : FItems)
        item->SetIgnoreSecurity(AValue);
}

void TlkFilterConnectionList::GetMessageList(QStringList& AList) const
{
    for (const auto& item : FItems)
        item->GetMessageList(AList);
}
