#pragma once
#include "Exception.h"
#include "SettingsBackend.h"

#include <optional>

namespace kvp {

// A settings operation that cannot be done: a value of another type, a value or key that is
// missing, a write through a key opened read-only.
class SettingsError : public Exception {
public:
    using Exception::Exception;
    QString className() const override { return QStringLiteral("ERegistryException"); }
};

// The settings data of all three roots, addressed by root and "\" path. Thread-safe; several
// stores (and processes) may share one folder. Errors of the files come through as kvp::IOError
// and kvp::FormatError.
class SettingsStore {
public:
    explicit SettingsStore(std::shared_ptr<SettingsBackend> backend);

    static std::shared_ptr<SettingsStore> inMemory();
    static std::shared_ptr<SettingsStore> inFolder(const QString& folder);
    // The process-wide store: the files of FileSettingsBackend::defaultFolder(), unless
    // setInstance chose another.
    static std::shared_ptr<SettingsStore> instance();
    static void setInstance(std::shared_ptr<SettingsStore> store);

    bool keyExists(SettingsRoot root, const QString& path) const;
    // Creates the key and every missing key above it.
    void createKey(SettingsRoot root, const QString& path);
    // Deletes the key with everything below it; false when missing (or `path` names the root).
    bool deleteKey(SettingsRoot root, const QString& path);
    // Empty when the key is missing.
    QStringList subkeyNames(SettingsRoot root, const QString& path) const;
    QStringList valueNames(SettingsRoot root, const QString& path) const;

    // Nothing when the key or the value is missing. A value name "" is the key's default value.
    std::optional<SettingsValue> value(SettingsRoot root, const QString& path, const QString& name) const;
    // The key must exist (kvp::SettingsError otherwise).
    void setValue(SettingsRoot root, const QString& path, const QString& name, const SettingsValue& value);
    bool deleteValue(SettingsRoot root, const QString& path, const QString& name);

    SettingsBackend& backend() const { return *backend_; }

private:
    std::shared_ptr<const SettingsKey> snapshot(SettingsRoot root) const;
    const SettingsKey* find(const SettingsKey& tree, const QString& path) const;

    std::shared_ptr<SettingsBackend> backend_;
};

// A cursor on one root of a store, in the manner the client code uses the registry: open a key
// (a path with a leading "\" is absolute; any other is relative to the open key), then read and
// write its values. With no key open, the root itself is the current key.
class Registry {
public:
    explicit Registry(SettingsRoot root = SettingsRoot::CurrentUser, std::shared_ptr<SettingsStore> store = {});

    SettingsRoot rootKey() const { return root_; }
    // Closes the open key.
    void setRootKey(SettingsRoot root);
    // The open key's path without a leading "\"; empty when none is open.
    const QString& currentPath() const { return currentPath_; }
    bool isReadOnly() const { return readOnly_; }

    // False when the key is missing and `canCreate` is false.
    bool openKey(const QString& path, bool canCreate);
    // False when the key is missing; never creates it. Writes through it raise kvp::SettingsError.
    bool openKeyReadOnly(const QString& path);
    void closeKey();

    bool keyExists(const QString& path) const;
    bool createKey(const QString& path);
    bool deleteKey(const QString& path);

    // Of the open key.
    bool hasSubKeys() const;
    QStringList keyNames() const;
    QStringList valueNames() const;
    bool valueExists(const QString& name) const;
    SettingsValueType valueType(const QString& name) const;  // None when missing

    // "" when the value is missing; kvp::SettingsError when it is not a string.
    QString readString(const QString& name) const;
    // A DWORD as a signed 32-bit integer (0xFFFFFFFF reads as -1). kvp::SettingsError when the
    // value is missing or not a DWORD; the same for the other typed reads.
    int32_t readInteger(const QString& name) const;
    uint32_t readDword(const QString& name) const;
    bool readBool(const QString& name) const;  // a DWORD, true when not 0
    QByteArray readBinary(const QString& name) const;

    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int32_t value);  // stored as a DWORD
    void writeDword(const QString& name, uint32_t value);
    void writeBool(const QString& name, bool value);
    void writeBinary(const QString& name, const QByteArray& value);
    bool deleteValue(const QString& name);

private:
    QString resolve(const QString& path) const;
    bool open(const QString& path, bool canCreate, bool readOnly);
    SettingsValue readTyped(const QString& name, SettingsValueType type, bool mayBeMissing) const;
    void write(const QString& name, const SettingsValue& value);

    std::shared_ptr<SettingsStore> store_;
    SettingsRoot root_;
    QString currentPath_;
    bool readOnly_ = false;
};

}  // namespace kvp
