#pragma once
// The embedded store the client uses when no server is configured: one store under the user's
// data folder, made on first start with the store's built-in definitions and the demo
// organisation. Its administrator gets a random initial password and the demo's logins random
// first passwords, shown once on the terminal and never stored in the clear. The store and this installation
// also get a generated administrative script access code (kept in the LocalMachine settings),
// and the installation a secret sealing key when it has none.
#include <QString>
#include <QTextStream>

#include <cstdint>

namespace kc {

struct DefaultStoreState {
    QString folder;         // server name is "embedded:" + folder
    QString database;
    bool created = false;   // made by this call
    bool reachable = false;
    int32_t storeId = 0;
    int loginCount = 0;
    QString error;          // why the store cannot be reached
};

inline const QString kDefaultDatabase = QStringLiteral("Kovalin");
inline const QString kDefaultAdminLogin = QStringLiteral("KovalinAdmin");

// The default store's folder: "<user data folder>/Store".
QString defaultStoreFolder();

// Makes the store when it is missing (telling `out` the administrator's initial password,
// once), then reads its state without logging in. Never throws.
DefaultStoreState ensureDefaultStore(const QString& folder, QTextStream& out);

// A random password of 20 characters from the system's secure generator.
QString randomInitialPassword();
// Random text (base64url) of the given number of random bytes, from the secure generator.
QString randomSecret(int bytesOfEntropy);

}  // namespace kc
