#include "KC_DefaultStore.h"

#include "ConnectionProcedures.h"
#include "MSK_MeshvaultDatasets.h"
#include "SealedSecrets.h"
#include "Session.h"
#include "SettingsBackend.h"
#include "Store.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString passwordShownIn(const QString& text) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Initial password[^:]*: (\\S+)")).match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

TEST(DefaultStore, FirstStartCreatesTheStoreAndShowsAWorkingPasswordOnce) {
    kvtest::TempFolder temp;
    const QString folder = temp.file(QStringLiteral("Store"));
    QString first;
    QTextStream out1(&first);
    const kc::DefaultStoreState created = kc::ensureDefaultStore(folder, out1);
    ASSERT_TRUE(created.reachable) << created.error.toStdString();
    EXPECT_TRUE(created.created);
    EXPECT_EQ(created.storeId, 1);
    EXPECT_EQ(created.loginCount, 4) << "the administrator and the demo's three logins";

    const QString password = passwordShownIn(first);
    ASSERT_EQ(password.size(), 20);
    auto session = kves::Session::open(folder, kc::kDefaultDatabase, kc::kDefaultAdminLogin, password);
    EXPECT_TRUE(session->isMember(QStringLiteral("sysadmin")));
    // Each demo login with the first password shown for it.
    EXPECT_TRUE(first.contains(QStringLiteral("Added")) || first.contains(QStringLiteral("First passwords"))) << first.toStdString();
    for (const char* login : {"demo.admin", "demo.anna", "demo.ben"}) {
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("  %1[^:]*: (\\S+)").arg(QLatin1String(login))).match(first);
        ASSERT_TRUE(shown.hasMatch()) << login << first.toStdString();
        EXPECT_NO_THROW(kves::Session::open(folder, kc::kDefaultDatabase, QString::fromLatin1(login), shown.captured(1)));
    }

    QString second;
    QTextStream out2(&second);
    const kc::DefaultStoreState again = kc::ensureDefaultStore(folder, out2);
    EXPECT_TRUE(again.reachable);
    EXPECT_FALSE(again.created);
    EXPECT_TRUE(second.isEmpty()) << "the password must be shown only when the store is made";

    const QString accessCode = ReadScriptAccessCode();
    EXPECT_EQ(accessCode.size(), 40);
    EXPECT_TRUE(kvp::SealedSecrets::configuredKey().has_value()) << "the installation gets a secret sealing key";
    EXPECT_TRUE(kves::scriptAccessCodeMatches(kves::Store::open(folder, kc::kDefaultDatabase).get(), accessCode))
        << "the store and the installation share one script access code";

    QFile file(kves::Store::filePath(folder, kc::kDefaultDatabase));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password.toUtf8())) << "the password must not be stored in the clear";
}

TEST(DefaultStore, FirstStartLeavesTheStoreAndTheAccessCodeToTheUserAlone) {
    kvtest::TempFolder temp;
    const QString folder = temp.file(QStringLiteral("Data/Store"));
    QString text;
    QTextStream out(&text);
    kc::DefaultStoreState created;
    {
        kvtest::ScopedUmask open(0);  // whatever the user's umask
        created = kc::ensureDefaultStore(folder, out);
    }
    ASSERT_TRUE(created.reachable) << created.error.toStdString();
    const QString store = kves::Store::filePath(folder, kc::kDefaultDatabase);
    auto session = kves::Session::open(folder, kc::kDefaultDatabase, kc::kDefaultAdminLogin, passwordShownIn(text));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-spids")})
        EXPECT_TRUE(QFile::exists(store + suffix)) << "no file " << (store + suffix).toStdString();
    EXPECT_EQ(kvtest::notOwnerOnly(temp.file(QStringLiteral("Data"))), "");

    // The settings root holds the script access code in the clear.
    const QString settings = kvp::FileSettingsBackend::defaultFolder() + QStringLiteral("/LocalMachine.json");
    EXPECT_EQ(kvtest::fileMode(settings), "0600");
    EXPECT_EQ(kvtest::fileMode(settings + QStringLiteral(".lock")), "0600");
}

TEST(DefaultStore, AnUnusableFolderIsReportedNotThrown) {
    kvtest::TempFolder temp;
    QFile blocker(temp.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString text;
    QTextStream out(&text);
    const kc::DefaultStoreState state = kc::ensureDefaultStore(temp.file(QStringLiteral("file/Store")), out);
    EXPECT_FALSE(state.reachable);
    EXPECT_FALSE(state.error.isEmpty());
}

TEST(DefaultStore, InitialPasswordsAreRandom) {
    EXPECT_NE(kc::randomInitialPassword(), kc::randomInitialPassword());
}
