#include "KC_DefaultStore.h"

#include "BuiltInDefinitions.h"
#include "ConnectionProcedures.h"
#include "KD_DemoCommand.h"
#include "DbError.h"
#include "MSK_MeshvaultDatasets.h"
#include "SealedSecrets.h"
#include "Store.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/rand.h>

namespace kc {

QString defaultStoreFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Store");
}

QString randomInitialPassword() { return randomSecret(15); }

QString randomSecret(int bytesOfEntropy) {
    QByteArray bytes(bytesOfEntropy, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), int(bytes.size())) != 1)
        throw kvp::Exception(QStringLiteral("The system's random generator failed."));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

namespace {

// The store and this installation share a generated administrative script access code.
void configureScriptAccessCode(const QString& folder) {
    const QString code = randomSecret(30);  // 40 characters
    kves::setScriptAccessCode(kves::Store::open(folder, kDefaultDatabase).get(), code);
    WriteScriptAccessCode(code);
}

void createStore(const QString& folder, QTextStream& out) {
    const QString password = randomInitialPassword();
    kves::Store::create(folder, kDefaultDatabase, kDefaultAdminLogin, password, 1);
    kves::installBuiltInDefinitions(kves::Store::open(folder, kDefaultDatabase).get());
    configureScriptAccessCode(folder);
    // The secrets the client keeps in the store are sealed under this installation's key.
    kvp::SealedSecrets::ensureConfiguredKey();
    out << "Created the embedded store in " << folder << Qt::endl
        << "Administrator login: " << kDefaultAdminLogin << Qt::endl
        << "Initial password (shown only now; change it after the first login): " << password << Qt::endl;
    // The store starts with the demo organisation, made through the client's own layers; a
    // store without it still works.
    const QString demo = kd::AddDemoWithGeneratedPasswords(folder, kDefaultDatabase, kDefaultAdminLogin, password, out);
    if (!demo.isEmpty()) out << "Demo organisation: not added (" << demo << ")" << Qt::endl;
}

}  // namespace

DefaultStoreState ensureDefaultStore(const QString& folder, QTextStream& out) {
    DefaultStoreState state;
    state.folder = folder;
    state.database = kDefaultDatabase;
    try {
        if (!QFileInfo::exists(kves::Store::filePath(folder, kDefaultDatabase))) {
            createStore(folder, out);
            state.created = true;
        }
        const kves::StoreInfo info = kves::Store::info(folder, kDefaultDatabase);
        state.reachable = true;
        state.storeId = info.storeId;
        state.loginCount = info.loginCount;
    } catch (const kvp::Exception& e) {
        state.error = e.message();
    }
    return state;
}

}  // namespace kc
