#pragma once
// Application locks of one session (dbo.GAL and dbo.RAL, with the results of SQL Server's
// sp_getapplock and sp_releaseapplock). A held lock is a byte-range lock of the operating
// system on the store's lock file "<store file>-applocks", taken through this session's own
// open file description, at an offset derived from the resource name (62 bits of its SHA-256,
// so that two names share a lock only by a vanishing chance). Hence a lock is
// - visible to every session of every process that opens the store,
// - independent of the session's transactions when the session owns it (a rollback does not
//   drop it, and taking it never waits for the store's write lock); a lock owned by the
//   transaction is freed when the session's transaction ends,
// - freed by the operating system when its process dies, and by this object when its
//   session ends.
// Resource names compare as binary (letter case counts), as SQL Server compares them. A
// session may take a lock it holds again; each grant needs its own release.
#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace kves {

class ProcedureRegistry;

class AppLocks {
public:
    // sp_getapplock's and sp_releaseapplock's return values.
    static constexpr int kGranted = 0;
    static constexpr int kGrantedAfterWaiting = 1;
    static constexpr int kTimedOut = -1;
    static constexpr int kCallError = -999;
    // The longest wait of a request that asks to wait without limit (a negative time-out).
    static constexpr int kMaxWaitMs = 10 * 60 * 1000;

    explicit AppLocks(QString storeFilePath);
    ~AppLocks();
    AppLocks(const AppLocks&) = delete;
    AppLocks& operator=(const AppLocks&) = delete;

    // Takes the lock, waiting up to `timeoutMs` (0: not at all; negative: kMaxWaitMs) for other
    // sessions to release it. `checkCancelled` runs while waiting and may throw to give up.
    // A shared request is granted beside other shared holders; an exclusive one needs the lock
    // alone. Returns kGranted, kGrantedAfterWaiting or kTimedOut. Raises the connection error
    // when the lock file cannot be used.
    int acquire(const QString& resource, bool exclusive, int timeoutMs, const std::function<void()>& checkCancelled);
    // Gives one grant back; the lock is freed with the last one. kGranted, or kCallError when
    // this session does not hold the lock.
    int release(const QString& resource);
    // Frees every lock of this session.
    void releaseAll();
    // Marks one grant of the resource as owned by the session's transaction; the grants so
    // marked are given back, all at once, when the transaction ends.
    void ownByTransaction(const QString& resource);
    int releaseTransactionOwned(const QString& resource);
    void releaseAllTransactionOwned();
    // How often this session holds the lock (0 when not at all).
    int heldCount(const QString& resource) const;

private:
    struct Held {
        int count = 0;
        bool exclusive = false;
    };
    bool tryLock(const QString& resource, bool exclusive);
    void unlock(const QString& resource);
    int lockFile();

    QString storeFilePath_;
    mutable std::mutex mutex_;
    int fd_ = -1;                 // opened on first use
    QHash<QString, Held> held_;  // by resource name
    QHash<QString, int> transactionOwned_;  // grants the transaction gives back, by resource name
};

// dbo.GAL and dbo.RAL over the session's AppLocks.
void addAppLockProcedures(ProcedureRegistry& registry);

}  // namespace kves
