#include "Settings.h"

namespace kvp {

namespace {

std::mutex instanceMutex;
std::shared_ptr<SettingsStore> instanceStore;

QString displayPath(const QString& path) { return splitSettingsPath(path).join(QLatin1Char('\\')); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// SettingsStore

SettingsStore::SettingsStore(std::shared_ptr<SettingsBackend> backend) : backend_(std::move(backend)) {}

std::shared_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::make_shared<SettingsStore>(std::make_shared<MemorySettingsBackend>());
}

std::shared_ptr<SettingsStore> SettingsStore::inFolder(const QString& folder) {
    return std::make_shared<SettingsStore>(std::make_shared<FileSettingsBackend>(folder));
}

std::shared_ptr<SettingsStore> SettingsStore::instance() {
    std::lock_guard lock(instanceMutex);
    if (!instanceStore) instanceStore = inFolder(FileSettingsBackend::defaultFolder());
    return instanceStore;
}

void SettingsStore::setInstance(std::shared_ptr<SettingsStore> store) {
    std::lock_guard lock(instanceMutex);
    instanceStore = std::move(store);
}

std::shared_ptr<const SettingsKey> SettingsStore::snapshot(SettingsRoot root) const { return backend_->read(root); }

const SettingsKey* SettingsStore::find(const SettingsKey& tree, const QString& path) const {
    return tree.findKey(splitSettingsPath(path));
}

bool SettingsStore::keyExists(SettingsRoot root, const QString& path) const {
    return find(*snapshot(root), path) != nullptr;
}

void SettingsStore::createKey(SettingsRoot root, const QString& path) {
    const QStringList parts = splitSettingsPath(path);
    backend_->update(root, [&](SettingsKey& tree) {
        if (tree.findKey(parts)) return false;
        tree.ensureKey(parts);
        return true;
    });
}

bool SettingsStore::deleteKey(SettingsRoot root, const QString& path) {
    const QStringList parts = splitSettingsPath(path);
    bool removed = false;
    backend_->update(root, [&](SettingsKey& tree) { return removed = tree.removeKey(parts); });
    return removed;
}

QStringList SettingsStore::subkeyNames(SettingsRoot root, const QString& path) const {
    const auto tree = snapshot(root);
    const SettingsKey* key = find(*tree, path);
    return key ? key->subkeyNames() : QStringList();
}

QStringList SettingsStore::valueNames(SettingsRoot root, const QString& path) const {
    const auto tree = snapshot(root);
    const SettingsKey* key = find(*tree, path);
    return key ? key->valueNames() : QStringList();
}

std::optional<SettingsValue> SettingsStore::value(SettingsRoot root, const QString& path, const QString& name) const {
    const auto tree = snapshot(root);
    const SettingsKey* key = find(*tree, path);
    const SettingsValue* value = key ? key->findValue(name) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

void SettingsStore::setValue(SettingsRoot root, const QString& path, const QString& name, const SettingsValue& value) {
    const QStringList parts = splitSettingsPath(path);
    backend_->update(root, [&](SettingsKey& tree) {
        SettingsKey* key = tree.findKey(parts);
        if (!key)
            throw SettingsError(QStringLiteral("Failed to set data for '%1': the key \"%2\\%3\" does not exist")
                                    .arg(name, settingsRootName(root), parts.join(QLatin1Char('\\'))));
        const SettingsValue* old = key->findValue(name);
        if (old && *old == value) return false;
        key->setValue(name, value);
        return true;
    });
}

bool SettingsStore::deleteValue(SettingsRoot root, const QString& path, const QString& name) {
    const QStringList parts = splitSettingsPath(path);
    bool removed = false;
    backend_->update(root, [&](SettingsKey& tree) {
        SettingsKey* key = tree.findKey(parts);
        return removed = key && key->removeValue(name);
    });
    return removed;
}

// ---------------------------------------------------------------------------------------------
// Registry

Registry::Registry(SettingsRoot root, std::shared_ptr<SettingsStore> store)
    : store_(store ? std::move(store) : SettingsStore::instance()), root_(root) {}

void Registry::setRootKey(SettingsRoot root) {
    closeKey();
    root_ = root;
}

QString Registry::resolve(const QString& path) const {
    const QString normalized = displayPath(path);
    if (path.startsWith(QLatin1Char('\\')) || currentPath_.isEmpty()) return normalized;
    if (normalized.isEmpty()) return currentPath_;
    return currentPath_ + QLatin1Char('\\') + normalized;
}

bool Registry::open(const QString& path, bool canCreate, bool readOnly) {
    const QString target = resolve(path);
    if (!store_->keyExists(root_, target)) {
        if (!canCreate) return false;
        store_->createKey(root_, target);
    }
    currentPath_ = target;
    readOnly_ = readOnly;
    return true;
}

bool Registry::openKey(const QString& path, bool canCreate) { return open(path, canCreate, false); }

bool Registry::openKeyReadOnly(const QString& path) { return open(path, false, true); }

void Registry::closeKey() {
    currentPath_.clear();
    readOnly_ = false;
}

bool Registry::keyExists(const QString& path) const { return store_->keyExists(root_, resolve(path)); }

bool Registry::createKey(const QString& path) {
    store_->createKey(root_, resolve(path));
    return true;
}

bool Registry::deleteKey(const QString& path) { return store_->deleteKey(root_, resolve(path)); }

bool Registry::hasSubKeys() const { return !keyNames().isEmpty(); }

QStringList Registry::keyNames() const { return store_->subkeyNames(root_, currentPath_); }

QStringList Registry::valueNames() const { return store_->valueNames(root_, currentPath_); }

bool Registry::valueExists(const QString& name) const { return valueType(name) != SettingsValueType::None; }

SettingsValueType Registry::valueType(const QString& name) const {
    const auto value = store_->value(root_, currentPath_, name);
    return value ? value->type : SettingsValueType::None;
}

SettingsValue Registry::readTyped(const QString& name, SettingsValueType type, bool mayBeMissing) const {
    const auto value = store_->value(root_, currentPath_, name);
    if (!value && mayBeMissing) return {};
    if (!value) throw SettingsError(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != type) throw SettingsError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return *value;
}

QString Registry::readString(const QString& name) const {
    return readTyped(name, SettingsValueType::String, true).text;
}

int32_t Registry::readInteger(const QString& name) const { return static_cast<int32_t>(readDword(name)); }

uint32_t Registry::readDword(const QString& name) const { return readTyped(name, SettingsValueType::Dword, false).dword; }

bool Registry::readBool(const QString& name) const { return readDword(name) != 0; }

QByteArray Registry::readBinary(const QString& name) const {
    return readTyped(name, SettingsValueType::Binary, false).bytes;
}

void Registry::write(const QString& name, const SettingsValue& value) {
    if (readOnly_)
        throw SettingsError(
            QStringLiteral("Failed to set data for '%1': the key \"%2\" is open read-only").arg(name, currentPath_));
    store_->setValue(root_, currentPath_, name, value);
}

void Registry::writeString(const QString& name, const QString& value) { write(name, SettingsValue::fromString(value)); }

void Registry::writeInteger(const QString& name, int32_t value) { writeDword(name, static_cast<uint32_t>(value)); }

void Registry::writeDword(const QString& name, uint32_t value) { write(name, SettingsValue::fromDword(value)); }

void Registry::writeBool(const QString& name, bool value) { writeDword(name, value ? 1 : 0); }

void Registry::writeBinary(const QString& name, const QByteArray& value) {
    write(name, SettingsValue::fromBinary(value));
}

bool Registry::deleteValue(const QString& name) {
    if (readOnly_)
        throw SettingsError(
            QStringLiteral("Failed to delete '%1': the key \"%2\" is open read-only").arg(name, currentPath_));
    return store_->deleteValue(root_, currentPath_, name);
}

}  // namespace kvp
