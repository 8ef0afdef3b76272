#pragma once
// The records of the rights model that several parts of the logic layer exchange, and the two
// small caches that several threads read: the rights a definition security holds for one app
// mode, and the keys of the home organization's fixed filters and limitations.
//
// A cache's holder is reachable only through its lock: Lock gives a guard that holds the lock
// and leads to the holder, and releases the lock when it goes (also when the work raises).
// Users copy entries out while they hold the guard; nothing keeps a reference after it.

#include "MLK_Globals.h"

#include "CriticalSection.h"

#include <QList>
#include <cstdint>

// Key pairs of the rights model.
struct TlkRoleObjectTypeKey {
    TskObjectKey RoleKey;
    TskObjectTypeKey ObjectTypeKey;
};
using TlkRoleObjectTypeKeys = QList<TlkRoleObjectTypeKey>;

struct TlkUserObjectTypeKey {
    TskObjectKey UserKey;
    TskObjectTypeKey ObjectTypeKey;
};
using TlkUserObjectTypeKeys = QList<TlkUserObjectTypeKey>;

// The rights of one role position on a property.
struct TlkRolePositionSecurityRight {
    TskObjectKey RoleKey;
    TskObjectKey PositionKey;  // a right node of the role
    TlkPropertyRightRights SecurityRights;
};
using TlkRolePositionSecurityRights = QList<TlkRolePositionSecurityRight>;

// The rights on one property of one object type: the union of its role positions' rights
// (and of rights granted without a position), and those role positions, none twice.
struct TlkObjectTypePropertyRight {
    TskObjectTypeKey ObjectTypeKey;
    TskObjectTypePropertyKey ObjectTypePropertyKey;
    TlkPropertyRightRights CombinedSecurityRights;
    TlkRolePositionSecurityRights RolePositionSecurityRights;
};
using TlkObjectTypePropertyRights = QList<TlkObjectTypePropertyRight>;

// The property rights of one object.
struct TlkObjectObjectTypePropertyRights {
    TskObjectKey ObjectKey;
    TlkObjectTypePropertyRights PropertyRights;
};
using TlkObjectsObjectTypePropertyRights = QList<TlkObjectObjectTypePropertyRights>;

// An object type visible in an app.
struct TlkObjectTypeRight {
    TskObjectTypeKey ObjectTypeKey;
    uint8_t CreationRight = 0;  // 1: instances may be created
    bool RootTemplateExists = false;
};
using TlkObjectTypeRights = QList<TlkObjectTypeRight>;

// Merges one rights row into AList: a new (object type, property) pair is appended with the
// row's rights as its combined rights; for a pair present the rights are or-ed in and the
// role position appended unless one with the same role, position and rights is there.
void MergeRightsRow(TlkObjectTypePropertyRights& AList, const TskObjectTypeKey& AObjectTypeKey,
                    const TskObjectTypePropertyKey& APropertyKey, const TlkRolePositionSecurityRight& ARight);
// Merges every entry of ASource into AList in order: a new (object type, property) pair is
// appended whole; for a pair present the rights are or-ed in and each role position of the
// source appended unless one with the same role, position and rights is there.
void MergePropertyRights(TlkObjectTypePropertyRights& AList, const TlkObjectTypePropertyRights& ASource);

class TskMeshvaultConnection;

// Rights checks are overridden in the administration and service applications (ids 2 to 7) and
// without an app (the undefined key).
bool IsAppSecurityOverridden(const TskMeshvaultConnection& AConnection, const TskObjectKey& AAppKey);

// Object keys as the rights procedures take them: Birthbase and Identifier of each key in
// decimal, all joined by ";" (1:1001 and 1:1002 give "1;1001;1;1002").
QString KeyListText(const TskObjectKeys& AKeys);

// The fixed filters of the home organization: 0 all, 1 me, 2 my organization, 255 other.
struct TlkFixedFilter {
    TskObjectKey Key;
    TskObjectTypeKey ResultOTKey;
    uint8_t FixedFilterType = 255;
};
using TlkFixedFilters = QList<TlkFixedFilter>;

struct TlkFixedLimitation {
    TskObjectKey Key;
    TskObjectTypeKey ResultOTKey;
};
using TlkFixedLimitations = QList<TlkFixedLimitation>;

// The rights a definition security reads for one app mode.
class TlkSecurityRights {
public:
    TlkObjectTypeRights ObjectTypeRights;
    TlkObjectTypePropertyRights ObjectTypePropertyRights;
    TlkObjectTypePropertyRights MainInformationRights;  // for objects created at the app's root
};

class TlkFixedObjectKeys {
public:
    void Clear();

    TlkFixedFilters FixedFilterKeys;
    TlkFixedLimitations FixedLimitationKeys;
};

// The holder of a threaded cache while its lock is held. Unlock (or the end of the guard)
// releases the lock; the holder must not be used afterwards.
template <typename THolder>
class TlkLockedHolder {
public:
    TlkLockedHolder(THolder& AHolder, kvp::CriticalSection& ASection) : FHolder(&AHolder), FSection(&ASection)
    {
        FSection->enter();
    }
    ~TlkLockedHolder() { Unlock(); }
    TlkLockedHolder(TlkLockedHolder&& AOther) noexcept : FHolder(AOther.FHolder), FSection(AOther.FSection)
    {
        AOther.FSection = nullptr;
    }
    TlkLockedHolder(const TlkLockedHolder&) = delete;
    TlkLockedHolder& operator=(const TlkLockedHolder&) = delete;
    TlkLockedHolder& operator=(TlkLockedHolder&&) = delete;

    THolder* operator->() const { return FHolder; }
    THolder& operator*() const { return *FHolder; }
    void Unlock()
    {
        if (FSection)
            FSection->leave();
        FSection = nullptr;
    }

private:
    THolder* FHolder;
    kvp::CriticalSection* FSection;
};

// A cache holder paired with its lock (re-entrant for the holding thread, no time-out for
// others).
template <typename THolder>
class TlkThreadedHolder {
public:
    TlkThreadedHolder() = default;
    TlkThreadedHolder(const TlkThreadedHolder&) = delete;
    TlkThreadedHolder& operator=(const TlkThreadedHolder&) = delete;

    TlkLockedHolder<THolder> Lock() { return TlkLockedHolder<THolder>(FHolder, FCriticalSection); }

private:
    kvp::CriticalSection FCriticalSection;
    THolder FHolder;
};

using TlkThreadedSecurityRights = TlkThreadedHolder<TlkSecurityRights>;
using TlkThreadedFixedObjectKeys = TlkThreadedHolder<TlkFixedObjectKeys>;
