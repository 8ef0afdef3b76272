#pragma once
// Session ids (@@SPID) of a store, unique across the sessions of every process that opens it.
// Each live session holds a lock on one byte of the lock file "<store file>-spids", at the
// offset of its id: taking an id never waits for the store's write lock (a login must not
// stall behind another session's transaction), and the operating system frees the id of a
// session whose process dies. Ids are reused after their session ends, as SQL Server does.
#include <QString>

#include <cstdint>

namespace kves {

class SpidLease {
public:
    static constexpr int32_t kFirstSpid = 51;
    static constexpr int32_t kLastSpid = 32767;

    // Takes the lowest free id of the store file. Raises the connection error (0x80004005) when
    // the lock file cannot be used or every id is taken.
    static SpidLease acquire(const QString& storeFilePath);
    // True while some session, in any process, holds the id.
    static bool isInUse(const QString& storeFilePath, int32_t spid);

    SpidLease() = default;
    SpidLease(SpidLease&& other) noexcept;
    SpidLease& operator=(SpidLease&& other) noexcept;
    SpidLease(const SpidLease&) = delete;
    SpidLease& operator=(const SpidLease&) = delete;
    ~SpidLease();

    int32_t spid() const { return spid_; }
    void release();

private:
    SpidLease(int fd, int32_t spid) : fd_(fd), spid_(spid) {}

    int fd_ = -1;
    int32_t spid_ = 0;
};

}  // namespace kves
