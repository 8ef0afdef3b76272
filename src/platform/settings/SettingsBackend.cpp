#include "SettingsBackend.h"

#include "Exception.h"
#include "OwnerOnlyFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvp {

QString settingsRootName(SettingsRoot root) {
    switch (root) {
    case SettingsRoot::CurrentUser: return QStringLiteral("CurrentUser");
    case SettingsRoot::LocalMachine: return QStringLiteral("LocalMachine");
    case SettingsRoot::ClassesRoot: return QStringLiteral("ClassesRoot");
    }
    return QStringLiteral("Unknown");
}

SettingsValue SettingsValue::fromString(QString text) {
    SettingsValue v;
    v.type = SettingsValueType::String;
    v.text = std::move(text);
    return v;
}

SettingsValue SettingsValue::fromDword(uint32_t dword) {
    SettingsValue v;
    v.type = SettingsValueType::Dword;
    v.dword = dword;
    return v;
}

SettingsValue SettingsValue::fromBinary(QByteArray bytes) {
    SettingsValue v;
    v.type = SettingsValueType::Binary;
    v.bytes = std::move(bytes);
    return v;
}

QStringList splitSettingsPath(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// ---------------------------------------------------------------------------------------------
// SettingsKey

SettingsKey::SettingsKey(QString name) : name_(std::move(name)) {}

const SettingsKey* SettingsKey::findKey(const QStringList& path) const {
    const SettingsKey* key = this;
    for (const QString& part : path) {
        const auto it = key->subkeys_.find(fold(part));
        if (it == key->subkeys_.end()) return nullptr;
        key = &it->second;
    }
    return key;
}

SettingsKey* SettingsKey::findKey(const QStringList& path) {
    return const_cast<SettingsKey*>(std::as_const(*this).findKey(path));
}

SettingsKey& SettingsKey::ensureKey(const QStringList& path) {
    SettingsKey* key = this;
    for (const QString& part : path) key = &key->subkeys_.try_emplace(fold(part), part).first->second;
    return *key;
}

bool SettingsKey::removeKey(const QStringList& path) {
    if (path.isEmpty()) return false;
    SettingsKey* parent = findKey(path.mid(0, path.size() - 1));
    return parent && parent->subkeys_.erase(fold(path.last())) > 0;
}

QStringList SettingsKey::subkeyNames() const {
    QStringList names;
    for (const auto& [folded, key] : subkeys_) names.append(key.name_);
    return names;
}

const SettingsValue* SettingsKey::findValue(const QString& name) const {
    const auto it = values_.find(fold(name));
    return it == values_.end() ? nullptr : &it->second.value;
}

void SettingsKey::setValue(const QString& name, SettingsValue value) {
    auto [it, inserted] = values_.try_emplace(fold(name), NamedValue{name, {}});
    it->second.value = std::move(value);
}

bool SettingsKey::removeValue(const QString& name) { return values_.erase(fold(name)) > 0; }

QStringList SettingsKey::valueNames() const {
    QStringList names;
    for (const auto& [folded, entry] : values_) names.append(entry.name);
    return names;
}

bool SettingsKey::operator==(const SettingsKey& other) const {
    return name_ == other.name_ && values_ == other.values_ && subkeys_ == other.subkeys_;
}

SettingsBackend::~SettingsBackend() = default;

// ---------------------------------------------------------------------------------------------
// MemorySettingsBackend

MemorySettingsBackend::MemorySettingsBackend() {
    for (auto& root : roots_) root = std::make_shared<const SettingsKey>();
}

std::shared_ptr<const SettingsKey> MemorySettingsBackend::read(SettingsRoot root) {
    std::lock_guard lock(mutex_);
    return roots_[static_cast<size_t>(root)];
}

void MemorySettingsBackend::update(SettingsRoot root, const SettingsChange& change) {
    std::lock_guard lock(mutex_);
    auto& slot = roots_[static_cast<size_t>(root)];
    auto copy = std::make_shared<SettingsKey>(*slot);
    if (change(*copy)) slot = std::move(copy);
}

// ---------------------------------------------------------------------------------------------
// JSON format: a key is {"values": {name: {"type": ..., "data": ...}}, "keys": {name: key}};
// both members are left out when empty. Types are "string", "dword" (a number) and "binary"
// (base64).

namespace {

const QString kValues = QStringLiteral("values");
const QString kKeys = QStringLiteral("keys");
const QString kType = QStringLiteral("type");
const QString kData = QStringLiteral("data");

QJsonObject encodeValue(const SettingsValue& value) {
    switch (value.type) {
    case SettingsValueType::String: return {{kType, QStringLiteral("string")}, {kData, value.text}};
    case SettingsValueType::Dword:
        return {{kType, QStringLiteral("dword")}, {kData, static_cast<qint64>(value.dword)}};
    case SettingsValueType::Binary:
        return {{kType, QStringLiteral("binary")}, {kData, QString::fromLatin1(value.bytes.toBase64())}};
    case SettingsValueType::None: break;
    }
    return {};
}

QJsonObject encodeKey(const SettingsKey& key) {
    QJsonObject values;
    for (const QString& name : key.valueNames()) values.insert(name, encodeValue(*key.findValue(name)));
    QJsonObject keys;
    for (const QString& name : key.subkeyNames()) keys.insert(name, encodeKey(*key.findKey({name})));
    QJsonObject object;
    if (!values.isEmpty()) object.insert(kValues, values);
    if (!keys.isEmpty()) object.insert(kKeys, keys);
    return object;
}

class Decoder {
public:
    explicit Decoder(QString source) : source_(std::move(source)) {}

    void decodeKey(const QJsonObject& object, SettingsKey& key, const QString& where) const {
        const QJsonObject values = member(object, kValues, where);
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (key.findValue(it.key())) fail(where, QStringLiteral("duplicate value name \"%1\"").arg(it.key()));
            key.setValue(it.key(), decodeValue(it.value(), where + QStringLiteral(" value \"%1\"").arg(it.key())));
        }
        const QJsonObject keys = member(object, kKeys, where);
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const QString name = it.key();
            const QString sub = where + QLatin1Char('\\') + name;
            if (splitSettingsPath(name) != QStringList{name}) fail(sub, QStringLiteral("invalid key name"));
            if (key.findKey({name})) fail(sub, QStringLiteral("duplicate key name"));
            if (!it.value().isObject()) fail(sub, QStringLiteral("a key must be a JSON object"));
            decodeKey(it.value().toObject(), key.ensureKey({name}), sub);
        }
    }

private:
    [[noreturn]] void fail(const QString& where, const QString& what) const {
        throw FormatError(QStringLiteral("Settings file \"%1\" is malformed at \"%2\": %3").arg(source_, where, what));
    }

    QJsonObject member(const QJsonObject& object, const QString& name, const QString& where) const {
        const QJsonValue value = object.value(name);
        if (value.isUndefined()) return {};
        if (!value.isObject()) fail(where, QStringLiteral("\"%1\" must be a JSON object").arg(name));
        return value.toObject();
    }

    SettingsValue decodeValue(const QJsonValue& json, const QString& where) const {
        if (!json.isObject()) fail(where, QStringLiteral("a value must be a JSON object"));
        const QJsonObject object = json.toObject();
        const QString type = object.value(kType).toString();
        const QJsonValue data = object.value(kData);
        if (type == QLatin1String("string") && data.isString()) return SettingsValue::fromString(data.toString());
        if (type == QLatin1String("dword") && data.isDouble()) {
            const double number = data.toDouble();
            if (number < 0 || number > 4294967295.0 || number != static_cast<double>(static_cast<int64_t>(number)))
                fail(where, QStringLiteral("a dword must be a whole number from 0 to 4294967295"));
            return SettingsValue::fromDword(static_cast<uint32_t>(number));
        }
        if (type == QLatin1String("binary") && data.isString()) {
            const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) fail(where, QStringLiteral("binary data is not valid base64"));
            return SettingsValue::fromBinary(*decoded);
        }
        fail(where, QStringLiteral("unknown type \"%1\" or data of the wrong kind").arg(type));
    }

    QString source_;
};

FileSettingsBackend::FileStamp stampOf(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, int64_t(info.st_size)};
}

int64_t wallClockNs() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A file descriptor closed on scope exit.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// An exclusive flock on a lock file, waited for at most `timeout`; released on scope exit.
class ExclusiveFileLock {
public:
    ExclusiveFileLock(const QString& path, std::chrono::milliseconds timeout)
        : fd_(openOwnerOnlyFile(path, O_RDONLY)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK && error != EINTR)
                throw IOError(QStringLiteral("Cannot lock \"%1\": %2").arg(path, systemError(error)));
            if (std::chrono::steady_clock::now() >= deadline)
                throw IOError(QStringLiteral("Timed out waiting for the lock on \"%1\"").arg(path));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ~ExclusiveFileLock() { ::flock(fd_.get(), LOCK_UN); }

private:
    FileDescriptor fd_;
};

}  // namespace

QByteArray FileSettingsBackend::encode(const SettingsKey& root) {
    return QJsonDocument(encodeKey(root)).toJson(QJsonDocument::Indented);
}

SettingsKey FileSettingsBackend::decode(const QByteArray& json, const QString& source) {
    SettingsKey root;
    if (json.trimmed().isEmpty()) return root;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatError(QStringLiteral("Settings file \"%1\" is not valid JSON at offset %2: %3")
                              .arg(source)
                              .arg(error.offset)
                              .arg(error.errorString()));
    if (!document.isObject())
        throw FormatError(QStringLiteral("Settings file \"%1\" does not hold a JSON object").arg(source));
    Decoder(source).decodeKey(document.object(), root, QStringLiteral("\\"));
    return root;
}

// ---------------------------------------------------------------------------------------------
// FileSettingsBackend

FileSettingsBackend::FileSettingsBackend(QString folder, std::chrono::milliseconds lockTimeout)
    : folder_(std::move(folder)), lockTimeout_(lockTimeout) {}

QString FileSettingsBackend::defaultFolder() {
    const QString configured = qEnvironmentVariable("KOVALIN_SETTINGS_DIR");
    if (!configured.isEmpty()) return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kovalin Technologies");
}

QString FileSettingsBackend::filePath(SettingsRoot root) const {
    return folder_ + QLatin1Char('/') + settingsRootName(root) + QStringLiteral(".json");
}

std::shared_ptr<const SettingsKey> FileSettingsBackend::read(SettingsRoot root) { return load(root, true); }

// Files are only ever replaced by an atomic rename, so a plain open sees one complete version;
// the device, inode, time and size of the open file tell whether it is the one already parsed.
// Inode numbers are reused and file times are coarse, so a newer version could carry the same
// stamp while its time is close to when the stamp was taken: the cache is trusted only for
// files that were older than the time-stamp granularity of any file system when they were seen.
std::shared_ptr<const SettingsKey> FileSettingsBackend::load(SettingsRoot root, bool useCache) {
    constexpr int64_t kTimeGranularityNs = 2'000'000'000;
    const int64_t seenAtNs = wallClockNs();
    const QString path = filePath(root);
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        if (error != ENOENT)
            throw IOError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(path, systemError(error)));
        auto empty = std::make_shared<const SettingsKey>();
        remember(root, FileStamp{}, seenAtNs, empty);
        return empty;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw IOError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(path, systemError(errno)));
    const FileStamp stamp = stampOf(info);
    {
        std::lock_guard lock(cacheMutex_);
        const CachedRoot& cached = cache_[static_cast<size_t>(root)];
        if (useCache && cached.tree && cached.stamp == stamp && stamp.modifiedNs + kTimeGranularityNs < cached.seenAtNs)
            return cached.tree;
    }
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        throw IOError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IOError(QStringLiteral("Cannot read the settings file \"%1\": %2").arg(path, file.errorString()));
    auto tree = std::make_shared<const SettingsKey>(decode(bytes, path));
    remember(root, stamp, seenAtNs, tree);
    return tree;
}

void FileSettingsBackend::remember(SettingsRoot root, const FileStamp& stamp, int64_t seenAtNs,
                                   std::shared_ptr<const SettingsKey> tree) {
    std::lock_guard lock(cacheMutex_);
    cache_[static_cast<size_t>(root)] = CachedRoot{stamp, seenAtNs, std::move(tree)};
}

void FileSettingsBackend::update(SettingsRoot root, const SettingsChange& change) {
    // The roots hold secrets (the script access code): folder and files are the owner's alone.
    forceOwnerOnlyFolders(folder_);
    const QString path = filePath(root);
    ExclusiveFileLock lock(path + QStringLiteral(".lock"), lockTimeout_);
    SettingsKey tree = *load(root, false);  // a malformed file stops here, before anything is written
    if (!change(tree)) return;
    replaceOwnerOnlyFile(path, encode(tree));
    // Still under the lock, so the file on disk is the one just written.
    const int64_t writtenAtNs = wallClockNs();
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        remember(root, stampOf(info), writtenAtNs, std::make_shared<const SettingsKey>(std::move(tree)));
}

}  // namespace kvp
