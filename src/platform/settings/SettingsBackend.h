#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace kvp {

// The three hives the client reads and writes.
enum class SettingsRoot { CurrentUser, LocalMachine, ClassesRoot };

// "CurrentUser", "LocalMachine", "ClassesRoot": also the base name of each root's file.
QString settingsRootName(SettingsRoot root);

enum class SettingsValueType { None, String, Dword, Binary };

// One typed value. Only the member that matches `type` is meaningful.
struct SettingsValue {
    SettingsValueType type = SettingsValueType::None;
    QString text;
    uint32_t dword = 0;
    QByteArray bytes;

    static SettingsValue fromString(QString text);
    static SettingsValue fromDword(uint32_t dword);
    static SettingsValue fromBinary(QByteArray bytes);
    bool operator==(const SettingsValue& other) const = default;
};

// Splits a key path at "\" separators; empty parts (a leading "\", doubled separators) are dropped.
QStringList splitSettingsPath(const QString& path);

// One key of a settings tree. Sub-keys and values are looked up case-insensitively; the
// spelling used when an entry was first created is kept for display and enumeration.
// Enumeration order is the case-insensitive name order.
class SettingsKey {
public:
    explicit SettingsKey(QString name = {});

    const QString& name() const { return name_; }

    const SettingsKey* findKey(const QStringList& path) const;
    SettingsKey* findKey(const QStringList& path);
    // Returns the key at `path`, creating every missing part.
    SettingsKey& ensureKey(const QStringList& path);
    // Removes the key at a non-empty `path` with everything below it; false when missing.
    bool removeKey(const QStringList& path);
    QStringList subkeyNames() const;
    bool hasSubkeys() const { return !subkeys_.empty(); }

    const SettingsValue* findValue(const QString& name) const;
    void setValue(const QString& name, SettingsValue value);
    bool removeValue(const QString& name);
    QStringList valueNames() const;

    bool operator==(const SettingsKey& other) const;

private:
    struct NamedValue {
        QString name;
        SettingsValue value;
        bool operator==(const NamedValue& other) const = default;
    };
    static QString fold(const QString& name) { return name.toCaseFolded(); }

    QString name_;
    std::map<QString, NamedValue> values_;   // by folded name
    std::map<QString, SettingsKey> subkeys_; // by folded name
};

// Changes a root's tree in place; returns true when something changed (and must be saved).
using SettingsChange = std::function<bool(SettingsKey& root)>;

// Where a store keeps its roots. `read` returns a snapshot that never changes afterwards;
// `update` applies a change atomically against the newest state, so that concurrent writers
// of different values all keep theirs. Errors: kvp::IOError, kvp::FormatError.
class SettingsBackend {
public:
    virtual ~SettingsBackend();
    virtual std::shared_ptr<const SettingsKey> read(SettingsRoot root) = 0;
    virtual void update(SettingsRoot root, const SettingsChange& change) = 0;
};

// Keeps everything in memory; nothing touches the disk. Thread-safe.
class MemorySettingsBackend : public SettingsBackend {
public:
    MemorySettingsBackend();
    std::shared_ptr<const SettingsKey> read(SettingsRoot root) override;
    void update(SettingsRoot root, const SettingsChange& change) override;

private:
    std::mutex mutex_;
    std::array<std::shared_ptr<const SettingsKey>, 3> roots_;
};

// One JSON file per root ("<Root>.json") in a folder. A write takes an exclusive flock on the
// sibling "<Root>.json.lock", re-reads the file, applies the change and replaces the file
// atomically; a read re-parses the file only when it was replaced since the last read.
// A file that does not parse is reported as kvp::FormatError and never overwritten.
class FileSettingsBackend : public SettingsBackend {
public:
    explicit FileSettingsBackend(QString folder,
                                 std::chrono::milliseconds lockTimeout = std::chrono::seconds(10));

    // KOVALIN_SETTINGS_DIR when set, else "$XDG_CONFIG_HOME/Kovalin Technologies".
    static QString defaultFolder();

    const QString& folder() const { return folder_; }
    QString filePath(SettingsRoot root) const;

    std::shared_ptr<const SettingsKey> read(SettingsRoot root) override;
    void update(SettingsRoot root, const SettingsChange& change) override;

    // The file format, exposed for tests and tools. decode raises kvp::FormatError naming `source`.
    static QByteArray encode(const SettingsKey& root);
    static SettingsKey decode(const QByteArray& json, const QString& source);

    // Which version of a file was parsed: files are replaced, never rewritten in place.
    struct FileStamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t modifiedNs = 0;
        int64_t size = -1;
        bool operator==(const FileStamp& other) const = default;
    };

private:
    struct CachedRoot {
        FileStamp stamp;
        int64_t seenAtNs = 0;  // wall-clock time when the stamp was taken
        std::shared_ptr<const SettingsKey> tree;
    };

    // `useCache` false re-reads the file whatever the cache holds (writers do, under the lock).
    std::shared_ptr<const SettingsKey> load(SettingsRoot root, bool useCache);
    void remember(SettingsRoot root, const FileStamp& stamp, int64_t seenAtNs, std::shared_ptr<const SettingsKey> tree);

    QString folder_;
    std::chrono::milliseconds lockTimeout_;
    std::mutex cacheMutex_;
    std::array<CachedRoot, 3> cache_;
};

}  // namespace kvp
