#pragma once
// A mutex shared between processes by name, like a Windows named mutex. It is an flock on a
// lock file in the user's runtime folder, so a holder that dies (even by SIGKILL) frees it.
// Ownership belongs to this object: two NamedMutex objects of the same name exclude each
// other even inside one process. Locking again through the object that holds it succeeds
// without counting; one unlock() releases it.
#include <QString>

#include <cstdint>
#include <mutex>

namespace kvp {

class NamedMutex {
public:
    explicit NamedMutex(QString name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // One attempt. IOError when the lock file cannot be created.
    bool tryLock();
    // Waits at most timeoutMs for the holder to let go.
    bool lock(uint32_t timeoutMs);
    // Releases the mutex; nothing happens when this object does not hold it.
    void unlock();
    bool isLocked() const;

    const QString& name() const { return name_; }

    // The lock file used for `name`: $XDG_RUNTIME_DIR/kovalin-locks/<safe name>, or
    // <temp>/kovalin-<uid>/kovalin-locks/<safe name> without a runtime folder. Any text is a
    // valid name ("\" and "/" included); the file name keeps its readable characters and adds
    // a hash, so distinct names never share a file.
    static QString lockFilePath(const QString& name);

private:
    const QString name_;
    const QString path_;
    mutable std::mutex mutex_;
    int fd_ = -1;
};

}  // namespace kvp
