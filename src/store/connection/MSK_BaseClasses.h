#pragma once
// The four base classes of the store layer's objects and lists. Every object and list is bound
// for life to one store connection and keeps the messages of its failures; a failing operation
// returns a result code other than 1 and the caller reads the messages afterwards.
//
// A message is one line: " [" + class code + "." + site code + "] " + tab + text (see
// FormatMessage). AddMessage and AddExceptionMessage put the line into the object's own list
// and into the connection's list; HandleException converts an exception into a result code
// through the connection and keeps the line in the object's own list only.
//
// None of these classes lock: an object or list is used by one thread at a time.

#include "MSK_Globals.h"

#include "Guid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class TskMeshvaultConnection;
class TskMeshvaultScript;

// The state of a stored record. New, sync and changed count as active.
enum TdbRecordState : uint8_t { drsUndefined, drsNew, drsSync, drsChanged, drsDelete, drsDeleted };

// Result codes of this unit.
inline constexpr int32_t KernListItemNotFound = 51;
inline constexpr int32_t DbBaseObjectDeleteNotImplemented = 61;
inline constexpr int32_t DbBaseObjectWriteNotImplemented = 62;

// Raised (after the message is recorded) when an object or list is created without a store
// connection.
inline constexpr char16_t MeshvaultConnectionNilMessage[] = u"MeshvaultConnection cannot be nil!";

class TKernObject {
public:
    // Raises kvp::Exception "MeshvaultConnection cannot be nil!" when AMeshvaultConnection is
    // nullptr.
    explicit TKernObject(TskMeshvaultConnection* AMeshvaultConnection);
    // Calls ObjectFreeNotification(this) on every registered object, in registration order,
    // then frees its own lists. The registered objects are not freed.
    virtual ~TKernObject();
    TKernObject(const TKernObject&) = delete;
    TKernObject& operator=(const TKernObject&) = delete;

    // The class code of this class's messages ("SK_BO" here).
    virtual QString GetMessageClassCode() const;
    // Called on a registered object when AObject is being freed; the base does nothing.
    virtual void ObjectFreeNotification(TKernObject* AObject);
    // Appends the object's messages, oldest first, to AList.
    virtual void GetMessageList(QStringList& AList) const;
    virtual void ClearMessages();

    // Every message of GetMessageList, each line ended by CR LF; empty when there is none.
    QString GetMessages() const;
    QString Messages() const { return GetMessages(); }
    // A new random GUID on first request; the same one for the object's life afterwards.
    kvp::Guid GetGuid();
    // Registers AObject once (a second registration changes nothing).
    void AddFreeNotification(TKernObject* AObject);
    void RemoveFreeNotification(TKernObject* AObject);

    void AddMessage(const QString& AText, const QString& ASiteCode);
    void AddExceptionMessage(const std::exception& E, const QString& ASiteCode);
    // The connection's HandleException with this class's code; the exception's message line
    // then goes to this object's list only. Returns the result code.
    int32_t HandleException(const std::exception& E, const QString& ASiteCode, bool ALogoutOnConnectionLost = false);
    // Appends the last line of the connection's message list, when there is one.
    void CopyLastConnectionMessage();

    TskMeshvaultConnection* MeshvaultConnection() const { return FMeshvaultConnection; }

protected:
    // Tells every registered object, once, that this one is being freed. A class whose
    // observers read its fields when told calls it first thing in its own destructor, while
    // those fields are still there; the base destructor tells whoever is left.
    void NotifyFreeNotifications();

    kvp::Guid FObjectGuid;
    std::unique_ptr<QList<TKernObject*>> FFreeNotificationList;
    TskMeshvaultConnection* FMeshvaultConnection = nullptr;
    QStringList FInternalMessageList;
};

// A list that owns its items (TKernObject instances): Clear and the destructor free them.
class TKernList {
public:
    // Raises kvp::Exception "MeshvaultConnection cannot be nil!" when AMeshvaultConnection is
    // nullptr.
    explicit TKernList(TskMeshvaultConnection* AMeshvaultConnection);
    virtual ~TKernList();
    TKernList(const TKernList&) = delete;
    TKernList& operator=(const TKernList&) = delete;

    // Frees every item, last to first, and empties the list.
    virtual void Clear();
    virtual QString GetMessageClassCode() const;
    // No item: 1. An item not in the list: the message "Item to delete not found" (site
    // "KL.D") and 51. Otherwise the item is freed and removed: 1.
    virtual int32_t Delete(TKernObject* AItem);
    // Removes the entry at Index without freeing it (the caller takes it over).
    virtual void Delete(int32_t Index);
    // The list's own messages, then each item's, in list order.
    virtual void GetMessageList(QStringList& AList) const;
    // The list's own messages and every item's.
    virtual void ClearMessages();

    // Takes ownership of AItem; returns its index.
    int32_t Add(TKernObject* AItem);
    int32_t Count() const { return int32_t(FItems.size()); }
    TKernObject* Items(int32_t Index) const { return FItems.at(size_t(Index)); }
    int32_t IndexOf(const TKernObject* AItem) const;

    QString GetMessages() const;
    QString Messages() const { return GetMessages(); }
    void AddMessage(const QString& AText, const QString& ASiteCode);
    void AddExceptionMessage(const std::exception& E, const QString& ASiteCode);
    int32_t HandleException(const std::exception& E, const QString& ASiteCode, bool ALogoutOnConnectionLost = false);

    TskMeshvaultConnection* MeshvaultConnection() const { return FMeshvaultConnection; }

protected:
    // Frees the item at Index and removes it.
    void FreeItem(int32_t Index);

    TskMeshvaultConnection* FMeshvaultConnection = nullptr;
    QStringList FInternalMessageList;
    std::vector<TKernObject*> FItems;
};

// One row of a store table with its record state (new after creation).
class TdbBaseObject : public TKernObject {
public:
    explicit TdbBaseObject(TskMeshvaultConnection* AMeshvaultConnection);

    // Given a script, a record class appends its call as a line instead of calling the store.
    // The base stores nothing: the message "Dummy method" (site "D"/"W") and 61 / 62.
    virtual int32_t Delete(TskMeshvaultScript* AScript);
    virtual int32_t Write(TskMeshvaultScript* AScript);
    // New and changed become sync, delete becomes deleted; other states stay.
    virtual void WriteSucceeded();
    virtual void WriteFailed();
    virtual TdbRecordState RecordState() const;
    // Forced: always changed. Otherwise sync and changed become changed; other states stay.
    virtual void SetRecordChanged(bool Forced = false);
    virtual void SetRecordSync();
    virtual void SetRecordNew();
    virtual void SetRecordDelete();
    virtual void SetRecordDeleted();
    void SetRecordUndefined();
    void AssignRecordState(const TdbBaseObject& ASource);

    // New, sync or changed.
    bool IsActive() const;

protected:
    TdbRecordState FRecordState = drsNew;
};

// A list of records. It holds only TdbBaseObject items: add them through Add of this class.
class TdbBaseList : public TKernList {
public:
    using TKernList::TKernList;

    int32_t Add(TdbBaseObject* AItem) { return TKernList::Add(AItem); }
    TdbBaseObject* Items(int32_t Index) const { return static_cast<TdbBaseObject*>(TKernList::Items(Index)); }
    using TKernList::Delete;

    // An item not in the list: "Item to delete not found" (site "BL.D") and 51. Forced, or an
    // item in state undefined, new or deleted: freed and removed. Otherwise only marked
    // delete (the next Write deletes it in the store). 1.
    virtual int32_t Delete(TdbBaseObject* AItem, bool Forced);
    // The same rule for every item, front to back.
    virtual void DeleteAll(bool Forced);
    // Front to back while the last result is 1. Mode 0 writes new and changed items and
    // deletes items marked delete; mode 1 only writes; mode 2 only deletes. Returns the last
    // result (1 for an empty list).
    virtual int32_t Write(int32_t AMode, TskMeshvaultScript* AScript);
    // WriteSucceeded on every item, then frees every item that is then deleted.
    virtual void WriteSucceeded();
    virtual void WriteFailed();
    // Undefined as soon as one item is; changed when any item is new, changed, delete or
    // deleted; sync otherwise (also when empty).
    virtual TdbRecordState RecordState() const;
    virtual void SetRecordSync();
    virtual void SetRecordDelete();

    int32_t RecordStateCount(TdbRecordState ARecordState) const;
    int32_t GetActiveCount() const;
};

// Write modes of TdbBaseList::Write.
inline constexpr int32_t DbListWriteAll = 0;
inline constexpr int32_t DbListWriteOnly = 1;
inline constexpr int32_t DbListDeleteOnly = 2;
