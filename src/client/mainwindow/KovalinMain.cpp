// Program entry of the client. Until the main window exists, the client reports its version and
// the state of the store it can reach.
#include "KC_CommandLine.h"
#include "KC_DefaultStore.h"
#include "K_Skin.h"
#include "KovalinVersion.h"
#include "Threads.h"

#include <QCoreApplication>
#include <QResource>
#include <QTextStream>

namespace {

void reportStore(const kc::DefaultStoreState& state, QTextStream& out) {
    out << "Store: embedded:" << state.folder << ", database " << state.database << Qt::endl;
    if (!state.reachable) {
        out << "Store state: not reachable (" << state.error << ")" << Qt::endl;
        return;
    }
    out << "Store state: reachable, store id " << state.storeId << ", " << state.loginCount << " login(s)"
        << Qt::endl;
}

// The skin chosen at start, from the resource bundle next to the program.
void loadStartSkin(QTextStream& out) {
    const QString bundle = QCoreApplication::applicationDirPath() + QStringLiteral("/Kovalin.rcc");
    QString error = QStringLiteral("resource bundle %1 not found").arg(bundle);
    if (QResource::registerResource(bundle) && TkSkinManager::LoadSkin(QStringLiteral("KvLightGray"), &error)) {
        out << "Skin: " << TkSkinManager::ActiveSkinName() << Qt::endl;
        return;
    }
    out << "Skin: none (" << error << ")" << Qt::endl;
}

}  // namespace

int main(int argc, char** argv) {
    kvp::recordMainThread();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kovalin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kovalin Technologies"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KOVALIN_VERSION_TEXT));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (const auto answered = kc::answerCommandLine(arguments, QStringLiteral(KOVALIN_VERSION_TEXT), out, err)) return *answered;

    out << "Kovalin " << KOVALIN_VERSION_TEXT << Qt::endl;
    const kc::DefaultStoreState state = kc::ensureDefaultStore(kc::defaultStoreFolder(), out);
    reportStore(state, out);
    loadStartSkin(out);
    return state.reachable ? 0 : 1;
}
