#pragma once
// The session's record of which objects and properties this client changed, with the write
// date-time and the object type of each change, and the waitable holder the filter cache hands
// to threads that wait for a filter another thread is loading.
//
// The dictionary is shared by every thread of the session: every reader and writer holds its
// critical section.

#include "MSK_Globals.h"

#include "CriticalSection.h"
#include "Event.h"

#include <memory>
#include <unordered_map>

// The equality of dictionary keys: object keys and property keys both equal.
class TlkOOTPKeyComparer {
public:
    bool Equals(const TskObjectObjectTypePropertyKey& A, const TskObjectObjectTypePropertyKey& B) const;
    // Equal keys hash equally: the object's Birthbase and low 32 bits of its Identifier, the
    // property's Birthbase and Identifier.
    uint32_t GetHashCode(const TskObjectObjectTypePropertyKey& AKey) const;
};

struct TlkLastChangeValue {
    TskObjectPropertyValueDateTime DateTime;  // the write that changed the property last
    TskObjectTypeKey OTKey;                   // the object's type
};

class TlkLastDataChange {
public:
    // AComparer is shared with its creator and released with the dictionary.
    explicit TlkLastDataChange(std::shared_ptr<const TlkOOTPKeyComparer> AComparer);
    TlkLastDataChange(const TlkLastDataChange&) = delete;
    TlkLastDataChange& operator=(const TlkLastDataChange&) = delete;

    // Creates the critical section; the session calls it right after creation.
    void Initialize();
    void Lock();
    void Unlock();

    // Adds or replaces the entry (the write pipeline's last-change step). A key whose property
    // key is undefined stands for the object as a whole.
    void SetChange(const TskObjectObjectTypePropertyKey& AKey, const TlkLastChangeValue& AValue);
    // Any entry of that object type (all three fields).
    bool Contains(const TskObjectTypeKey& AObjectTypeKey);
    // The entry of the object as a whole.
    bool Contains(const TskObjectKey& AObjectKey);
    // The object keys of all entries, each once (first occurrence kept).
    void GetKeys(TskObjectKeys& AKeys);
    int32_t Count();

private:
    struct Hash {
        const TlkOOTPKeyComparer* Comparer;
        size_t operator()(const TskObjectObjectTypePropertyKey& AKey) const { return Comparer->GetHashCode(AKey); }
    };
    struct Equal {
        const TlkOOTPKeyComparer* Comparer;
        bool operator()(const TskObjectObjectTypePropertyKey& A, const TskObjectObjectTypePropertyKey& B) const
        {
            return Comparer->Equals(A, B);
        }
    };

    std::shared_ptr<const TlkOOTPKeyComparer> FComparer;
    std::unordered_map<TskObjectObjectTypePropertyKey, TlkLastChangeValue, Hash, Equal> FItems;
    std::unique_ptr<kvp::CriticalSection> FCriticalSection;
};

// One waitable event, manual-reset and not signalled at first, shared by reference counting
// (std::shared_ptr) between the thread that loads and the threads that wait.
class TLoadingEvent {
public:
    TLoadingEvent();
    kvp::Event& GetEvent() { return FEvent; }

private:
    kvp::Event FEvent;
};
