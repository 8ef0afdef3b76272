#pragma once
// The definition rows that a model write deletes, collected for its change log: each entry
// names the object type and property it belongs to, the table and the row's key as text.
// One list per process; a model write fills and sends it within its own transaction.

#include "MSK_Globals.h"

#include <QString>
#include <mutex>
#include <vector>

struct TskDeletedLogEntry {
    TskObjectTypeKey OTKey;
    TskObjectTypePropertyKey OTPKey;
    QString TN;  // table code, "OT", "TT", "TI" ...
    QString PK;  // key text, "BB=%d|ID=%d" ...
};

class TskDeletedLogEntries {
public:
    static TskDeletedLogEntries& Instance();

    void Add(const TskObjectTypeObjectTypePropertyKey& AOTOTPKey, const QString& ATableName, const QString& APrimaryKey);
    void Clear();
    std::vector<TskDeletedLogEntry> Entries() const;
    int32_t Count() const;

private:
    TskDeletedLogEntries() = default;

    mutable std::mutex FLock;
    std::vector<TskDeletedLogEntry> FEntries;
};
