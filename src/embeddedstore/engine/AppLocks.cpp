#include "AppLocks.h"

#include "ProcedureHelpers.h"
#include "ProcedureRegistry.h"
#include "OwnerOnlyFiles.h"
#include "SqlErrors.h"

#include <QCryptographicHash>
#include <QFile>

#include <chrono>
#include <cstring>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kves {

namespace {

constexpr int kPollMs = 5;

// The byte of the lock file that stands for a resource: 62 bits of the SHA-256 of its UTF-16
// code units (binary, case-sensitive), so every offset fits a signed 64-bit file offset.
off_t lockOffset(const QString& resource) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(resource.utf16()), resource.size() * qsizetype(sizeof(char16_t))),
        QCryptographicHash::Sha256);
    uint64_t value = 0;
    std::memcpy(&value, digest.constData(), sizeof value);
    return off_t(value & ((uint64_t(1) << 62) - 1));
}

struct flock byteRange(const QString& resource, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = lockOffset(resource);
    lock.l_len = 1;
    lock.l_pid = 0;  // required for open-file-description locks
    return lock;
}

[[noreturn]] void lockFileFailed(const QString& path, int error) {
    sqlerr::connectionLost(QStringLiteral("The application lock file of '%1' cannot be used: %2.")
                               .arg(path, QString::fromLocal8Bit(strerror(error))));
}

}  // namespace

AppLocks::AppLocks(QString storeFilePath) : storeFilePath_(std::move(storeFilePath)) {}

AppLocks::~AppLocks() { releaseAll(); }

int AppLocks::lockFile() {
    if (fd_ >= 0) return fd_;
    const QByteArray path = QFile::encodeName(storeFilePath_ + QStringLiteral("-applocks"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kvp::kOwnerOnlyFileMode);
    if (fd_ < 0) lockFileFailed(storeFilePath_, errno);
    return fd_;
}

bool AppLocks::tryLock(const QString& resource, bool exclusive) {
    std::lock_guard lock(mutex_);
    Held& held = held_[resource];
    const bool needsLock = held.count == 0 || (exclusive && !held.exclusive);
    if (needsLock) {
        struct flock range = byteRange(resource, exclusive ? F_WRLCK : F_RDLCK);
        if (fcntl(lockFile(), F_OFD_SETLK, &range) != 0) {
            const int error = errno;
            if (held.count == 0) held_.remove(resource);
            if (error == EAGAIN || error == EACCES) return false;
            lockFileFailed(storeFilePath_, error);
        }
        held.exclusive = held.exclusive || exclusive;
    }
    ++held.count;
    return true;
}

int AppLocks::acquire(const QString& resource, bool exclusive, int timeoutMs,
                      const std::function<void()>& checkCancelled) {
    if (tryLock(resource, exclusive)) return kGranted;
    const int limitMs = timeoutMs < 0 ? kMaxWaitMs : timeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (checkCancelled) checkCancelled();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        if (tryLock(resource, exclusive)) return kGrantedAfterWaiting;
    }
    return kTimedOut;
}

void AppLocks::unlock(const QString& resource) {
    struct flock range = byteRange(resource, F_UNLCK);
    if (fd_ >= 0) fcntl(fd_, F_OFD_SETLK, &range);  // unlocking a held range cannot conflict
}

int AppLocks::release(const QString& resource) {
    std::lock_guard lock(mutex_);
    const auto it = held_.find(resource);
    if (it == held_.end()) return kCallError;
    if (--it->count > 0) return kGranted;
    held_.erase(it);
    unlock(resource);
    return kGranted;
}

void AppLocks::releaseAll() {
    std::lock_guard lock(mutex_);
    held_.clear();
    if (fd_ >= 0) ::close(fd_);  // closing the description drops all its locks
    fd_ = -1;
}

void AppLocks::ownByTransaction(const QString& resource) {
    std::lock_guard lock(mutex_);
    ++transactionOwned_[resource];
}

int AppLocks::releaseTransactionOwned(const QString& resource) {
    {
        std::lock_guard lock(mutex_);
        const auto it = transactionOwned_.find(resource);
        if (it == transactionOwned_.end()) return kCallError;
        if (--it.value() == 0) transactionOwned_.erase(it);
    }
    return release(resource);
}

void AppLocks::releaseAllTransactionOwned() {
    QHash<QString, int> owned;
    {
        std::lock_guard lock(mutex_);
        owned.swap(transactionOwned_);
    }
    for (auto it = owned.cbegin(); it != owned.cend(); ++it)
        for (int grant = 0; grant < it.value(); ++grant) release(it.key());
}

int AppLocks::heldCount(const QString& resource) const {
    std::lock_guard lock(mutex_);
    return held_.value(resource).count;
}

// ---- procedures -------------------------------------------------------------------------

namespace {

enum class Mode { Invalid, Shared, Exclusive };

// Shared and Exclusive; Update is taken as Exclusive (stricter than SQL Server, where it may
// share with Shared). The intent modes serve SQL Server's lock hierarchy and are refused.
Mode lockMode(const QString& text) {
    const QString mode = text.trimmed();
    if (mode.compare(u"Shared", Qt::CaseInsensitive) == 0) return Mode::Shared;
    if (mode.compare(u"Exclusive", Qt::CaseInsensitive) == 0 || mode.compare(u"Update", Qt::CaseInsensitive) == 0)
        return Mode::Exclusive;
    return Mode::Invalid;
}

bool transactionOwner(const QVariant& owner) {
    return owner.toString().trimmed().compare(u"Transaction", Qt::CaseInsensitive) == 0;
}

// A lock owned by the session, or by its transaction while one is open.
bool knownOwner(ProcedureCall& call, const QVariant& owner) {
    if (transactionOwner(owner)) return call.session.transactionCount() > 0;
    return owner.toString().trimmed().compare(u"Session", Qt::CaseInsensitive) == 0;
}

bool usable(ProcedureCall& call, const QVariant& resource, const QVariant& owner, const QVariant& principal) {
    return !resource.isNull() && !resource.toString().isEmpty() && knownOwner(call, owner) &&
           call.session.isMember(principal.toString().trimmed());
}

AppLocks& locksOf(ProcedureCall& call) {
    AppLocks* locks = call.session.appLocks();
    if (!locks) sqlerr::raise(50000, QStringLiteral("This session cannot hold application locks."));
    return *locks;
}

ProcedureParam withDefault(ProcedureParam param, QVariant value) {
    param.hasDefault = true;
    param.defaultValue = std::move(value);
    return param;
}

ProcedureDef getAppLock() {
    using namespace kvp::db;
    ProcedureDef def{QStringLiteral("dbo.GAL"),
                     {inParam(QStringLiteral("RES"), ftWideString, 255), inParam(QStringLiteral("LM"), ftString, 32),
                      withDefault(inParam(QStringLiteral("LO"), ftString, 32), QStringLiteral("Session")),
                      withDefault(inParam(QStringLiteral("LT"), ftInteger), -1),
                      withDefault(inParam(QStringLiteral("DBP"), ftString, 128), QStringLiteral("public"))},
                     {}};
    def.handler = [](ProcedureCall& call) {
        const Mode mode = lockMode(call.arg(1).toString());
        if (mode == Mode::Invalid || !usable(call, call.arg(0), call.arg(2), call.arg(4))) {
            call.returnValue = AppLocks::kCallError;
            return;
        }
        const int timeout = call.arg(3).isNull() ? -1 : call.arg(3).toInt();
        AppLocks& locks = locksOf(call);
        call.returnValue = locks.acquire(call.arg(0).toString(), mode == Mode::Exclusive, timeout,
                                         [&call] { call.session.checkCancelled(); });
        if (call.returnValue >= 0 && transactionOwner(call.arg(2))) locks.ownByTransaction(call.arg(0).toString());
    };
    return def;
}

ProcedureDef releaseAppLock() {
    using namespace kvp::db;
    ProcedureDef def{QStringLiteral("dbo.RAL"),
                     {inParam(QStringLiteral("RES"), ftWideString, 255),
                      withDefault(inParam(QStringLiteral("LO"), ftString, 32), QStringLiteral("Session")),
                      withDefault(inParam(QStringLiteral("DBP"), ftString, 128), QStringLiteral("public"))},
                     {}};
    def.handler = [](ProcedureCall& call) {
        if (!usable(call, call.arg(0), call.arg(1), call.arg(2))) {
            call.returnValue = AppLocks::kCallError;
            return;
        }
        AppLocks& locks = locksOf(call);
        call.returnValue = transactionOwner(call.arg(1)) ? locks.releaseTransactionOwned(call.arg(0).toString())
                                                         : locks.release(call.arg(0).toString());
    };
    return def;
}

}  // namespace

void addAppLockProcedures(ProcedureRegistry& registry) {
    registry.add(getAppLock());
    registry.add(releaseAppLock());
}

}  // namespace kves
