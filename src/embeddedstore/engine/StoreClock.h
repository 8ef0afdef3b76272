#pragma once
// The store server's clock: the UTC time the store reports to its clients, and the latest
// date-time the store holds, against which clients check that the server clock does not run
// behind the data. Tests move the clock with a process-wide offset or stop it at a fixed time,
// to put the server ahead of or behind its clients.
#include "DateTimeUtils.h"

#include <QDateTime>

#include <cstdint>

struct sqlite3;

namespace kves {

class StoreClock {
public:
    // The server's current UTC time: the fixed time when one is set, else the system clock
    // moved by the offset.
    static QDateTime nowUtc();

    static void setOffsetMs(int64_t milliseconds);
    static int64_t offsetMs();
    // Stops the clock at `utc`; an invalid QDateTime lets it run again.
    static void setFixedTime(const QDateTime& utc);
    // Back to the system clock without offset.
    static void reset();

    // The latest date-time the store holds; kvp::kUndefinedDateTime when it holds none yet.
    static kvp::TDateTime latestStoredDateTime(sqlite3* db, int32_t spid = 0);
    // Raises the latest stored date-time to `value` when it is later (writers of dated rows
    // call this in their own transaction).
    static void noteStoredDateTime(sqlite3* db, kvp::TDateTime value, int32_t spid = 0);
};

}  // namespace kves
