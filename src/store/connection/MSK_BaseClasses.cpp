#include "MSK_BaseClasses.h"

#include "MSK_MeshvaultConnection.h"

#include "Exception.h"

#include <algorithm>

namespace {

const QString CreateSite = QStringLiteral("C");
const QString ItemNotFoundText = QStringLiteral("Item to delete not found");
const QString DummyMethodText = QStringLiteral("Dummy method");

// Each line ended by CR LF.
QString JoinMessageLines(const QStringList& ALines)
{
    QString text;
    for (const QString& line : ALines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// The construction failure of an object or list without a connection: the message goes to
// the own list, then the exception ends the construction.
[[noreturn]] void RaiseNilConnection(QStringList& AList, const QString& AClassCode)
{
    const QString text = QString::fromUtf16(MeshvaultConnectionNilMessage);
    AList.append(FormatMessage(AClassCode, CreateSite, nullptr, text));
    throw kvp::Exception(text);
}

// The shared part of AddMessage / AddExceptionMessage of objects and lists.
void AddLine(QStringList& AOwnList, TskMeshvaultConnection* AConnection, const QString& ALine)
{
    AOwnList.append(ALine);
    AConnection->AddMessage(ALine);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TKernObject

TKernObject::TKernObject(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection)
{
    if (!FMeshvaultConnection)
        RaiseNilConnection(FInternalMessageList, QStringLiteral("SK_BO"));
}

TKernObject::~TKernObject()
{
    NotifyFreeNotifications();
}

void TKernObject::NotifyFreeNotifications()
{
    if (!FFreeNotificationList)
        return;
    // A copy: an observer may register or unregister others while it is told.
    const QList<TKernObject*> observers = *FFreeNotificationList;
    FFreeNotificationList.reset();
    for (TKernObject* observer : observers)
        observer->ObjectFreeNotification(this);
}

QString TKernObject::GetMessageClassCode() const
{
    return QStringLiteral("SK_BO");
}

void TKernObject::ObjectFreeNotification(TKernObject*) {}

void TKernObject::GetMessageList(QStringList& AList) const
{
    AList.append(FInternalMessageList);
}

void TKernObject::ClearMessages()
{
    FInternalMessageList.clear();
}

QString TKernObject::GetMessages() const
{
    QStringList lines;
    GetMessageList(lines);
    return JoinMessageLines(lines);
}

kvp::Guid TKernObject::GetGuid()
{
    if (FObjectGuid.isNull())
        FObjectGuid = kvp::Guid::create();
    return FObjectGuid;
}

void TKernObject::AddFreeNotification(TKernObject* AObject)
{
    if (!FFreeNotificationList)
        FFreeNotificationList = std::make_unique<QList<TKernObject*>>();
    if (!FFreeNotificationList->contains(AObject))
        FFreeNotificationList->append(AObject);
}

void TKernObject::RemoveFreeNotification(TKernObject* AObject)
{
    if (FFreeNotificationList)
        FFreeNotificationList->removeAll(AObject);
}

void TKernObject::AddMessage(const QString& AText, const QString& ASiteCode)
{
    AddLine(FInternalMessageList, FMeshvaultConnection, FormatMessage(GetMessageClassCode(), ASiteCode, nullptr, AText));
}

void TKernObject::AddExceptionMessage(const std::exception& E, const QString& ASiteCode)
{
    AddLine(FInternalMessageList, FMeshvaultConnection, FormatMessage(GetMessageClassCode(), ASiteCode, &E, QString()));
}

int32_t TKernObject::HandleException(const std::exception& E, const QString& ASiteCode, bool ALogoutOnConnectionLost)
{
    const QString classCode = GetMessageClassCode();
    const int32_t code = FMeshvaultConnection->HandleException(classCode, E, ASiteCode, ALogoutOnConnectionLost);
    FInternalMessageList.append(FormatMessage(classCode, ASiteCode, &E, QString()));
    return code;
}

void TKernObject::CopyLastConnectionMessage()
{
    const QStringList connectionMessages = FMeshvaultConnection->MessageList();
    if (!connectionMessages.isEmpty())
        FInternalMessageList.append(connectionMessages.last());
}

// ---------------------------------------------------------------------------------------
// TKernList

TKernList::TKernList(TskMeshvaultConnection* AMeshvaultConnection)
    : FMeshvaultConnection(AMeshvaultConnection)
{
    if (!FMeshvaultConnection)
        RaiseNilConnection(FInternalMessageList, QStringLiteral("SK_BL"));
}

TKernList::~TKernList()
{
    FInternalMessageList.clear();
    // Not the virtual Clear: a derived list is already gone here.
    TKernList::Clear();
}

void TKernList::Clear()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        delete FItems[size_t(i)];
    FItems.clear();
}

QString TKernList::GetMessageClassCode() const
{
    return QStringLiteral("SK_BL");
}

int32_t TKernList::Delete(TKernObject* AItem)
{
    if (!AItem)
        return 1;
    const int32_t index = IndexOf(AItem);
    if (index < 0) {
        AddMessage(ItemNotFoundText, QStringLiteral("KL.D"));
        return KernListItemNotFound;
    }
    FreeItem(index);
    return 1;
}

void TKernList::Delete(int32_t Index)
{
    FItems.erase(FItems.begin() + Index);
}

void TKernList::GetMessageList(QStringList& AList) const
{
    AList.append(FInternalMessageList);
    for (const TKernObject* item : FItems)
        item->GetMessageList(AList);
}

void TKernList::ClearMessages()
{
    FInternalMessageList.clear();
    for (TKernObject* item : FItems)
        item->ClearMessages();
}

int32_t TKernList::Add(TKernObject* AItem)
{
    FItems.push_back(AItem);
    return Count() - 1;
}

int32_t TKernList::IndexOf(const TKernObject* AItem) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : int32_t(it - FItems.begin());
}

QString TKernList::GetMessages() const
{
    QStringList lines;
    GetMessageList(lines);
    return JoinMessageLines(lines);
}

void TKernList::AddMessage(const QString& AText, const QString& ASiteCode)
{
    AddLine(FInternalMessageList, FMeshvaultConnection, FormatMessage(GetMessageClassCode(), ASiteCode, nullptr, AText));
}

void TKernList::AddExceptionMessage(const std::exception& E, const QString& ASiteCode)
{
    AddLine(FInternalMessageList, FMeshvaultConnection, FormatMessage(GetMessageClassCode(), ASiteCode, &E, QString()));
}

int32_t TKernList::HandleException(const std::exception& E, const QString& ASiteCode, bool ALogoutOnConnectionLost)
{
    const QString classCode = GetMessageClassCode();
    const int32_t code = FMeshvaultConnection->HandleException(classCode, E, ASiteCode, ALogoutOnConnectionLost);
    FInternalMessageList.append(FormatMessage(classCode, ASiteCode, &E, QString()));
    return code;
}

void TKernList::FreeItem(int32_t Index)
{
    TKernObject* item = FItems.at(size_t(Index));
    FItems.erase(FItems.begin() + Index);
    delete item;
}

// ---------------------------------------------------------------------------------------
// TdbBaseObject

TdbBaseObject::TdbBaseObject(TskMeshvaultConnection* AMeshvaultConnection)
    : TKernObject(AMeshvaultConnection)
{
}

int32_t TdbBaseObject::Delete(TskMeshvaultScript*)
{
    AddMessage(DummyMethodText, QStringLiteral("D"));
    return DbBaseObjectDeleteNotImplemented;
}

int32_t TdbBaseObject::Write(TskMeshvaultScript*)
{
    AddMessage(DummyMethodText, QStringLiteral("W"));
    return DbBaseObjectWriteNotImplemented;
}

void TdbBaseObject::WriteSucceeded()
{
    switch (FRecordState) {
    case drsNew:
    case drsChanged:
        SetRecordSync();
        break;
    case drsDelete:
        SetRecordDeleted();
        break;
    default:
        break;
    }
}

void TdbBaseObject::WriteFailed() {}

TdbRecordState TdbBaseObject::RecordState() const
{
    return FRecordState;
}

void TdbBaseObject::SetRecordChanged(bool Forced)
{
    if (Forced || FRecordState == drsSync || FRecordState == drsChanged)
        FRecordState = drsChanged;
}

void TdbBaseObject::SetRecordSync()
{
    FRecordState = drsSync;
}

void TdbBaseObject::SetRecordNew()
{
    FRecordState = drsNew;
}

void TdbBaseObject::SetRecordDelete()
{
    FRecordState = drsDelete;
}

void TdbBaseObject::SetRecordDeleted()
{
    FRecordState = drsDeleted;
}

void TdbBaseObject::SetRecordUndefined()
{
    FRecordState = drsUndefined;
}

void TdbBaseObject::AssignRecordState(const TdbBaseObject& ASource)
{
    FRecordState = ASource.FRecordState;
}

bool TdbBaseObject::IsActive() const
{
    const TdbRecordState state = RecordState();
    return state == drsNew || state == drsSync || state == drsChanged;
}

// ---------------------------------------------------------------------------------------
// TdbBaseList

namespace {

// Items that have nothing in the store to delete go at once.
bool RemovesAtOnce(TdbRecordState AState)
{
    return AState == drsUndefined || AState == drsNew || AState == drsDeleted;
}

}  // namespace

int32_t TdbBaseList::Delete(TdbBaseObject* AItem, bool Forced)
{
    const int32_t index = IndexOf(AItem);
    if (!AItem || index < 0) {
        AddMessage(ItemNotFoundText, QStringLiteral("BL.D"));
        return KernListItemNotFound;
    }
    if (Forced || RemovesAtOnce(AItem->RecordState()))
        FreeItem(index);
    else
        AItem->SetRecordDelete();
    return 1;
}

void TdbBaseList::DeleteAll(bool Forced)
{
    int32_t i = 0;
    while (i < Count()) {
        TdbBaseObject* item = Items(i);
        if (Forced || RemovesAtOnce(item->RecordState())) {
            FreeItem(i);
        } else {
            item->SetRecordDelete();
            ++i;
        }
    }
}

int32_t TdbBaseList::Write(int32_t AMode, TskMeshvaultScript* AScript)
{
    const bool writes = AMode == DbListWriteAll || AMode == DbListWriteOnly;
    const bool deletes = AMode == DbListWriteAll || AMode == DbListDeleteOnly;
    int32_t result = 1;
    for (int32_t i = 0; i < Count() && result == 1; ++i) {
        TdbBaseObject* item = Items(i);
        const TdbRecordState state = item->RecordState();
        if (writes && (state == drsNew || state == drsChanged))
            result = item->Write(AScript);
        else if (deletes && state == drsDelete)
            result = item->Delete(AScript);
    }
    return result;
}

void TdbBaseList::WriteSucceeded()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i)->WriteSucceeded();
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (Items(i)->RecordState() == drsDeleted)
            FreeItem(i);
    }
}

void TdbBaseList::WriteFailed()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i)->WriteFailed();
}

TdbRecordState TdbBaseList::RecordState() const
{
    bool changed = false;
    for (int32_t i = 0; i < Count(); ++i) {
        const TdbRecordState state = Items(i)->RecordState();
        if (state == drsUndefined)
            return drsUndefined;
        changed = changed || state != drsSync;
    }
    return changed ? drsChanged : drsSync;
}

void TdbBaseList::SetRecordSync()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i)->SetRecordSync();
}

void TdbBaseList::SetRecordDelete()
{
    for (int32_t i = 0; i < Count(); ++i)
        Items(i)->SetRecordDelete();
}

int32_t TdbBaseList::RecordStateCount(TdbRecordState ARecordState) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        count += Items(i)->RecordState() == ARecordState;
    return count;
}

int32_t TdbBaseList::GetActiveCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        count += Items(i)->IsActive();
    return count;
}
