#pragma once
// A fresh store made by the store tool's init (with its built-in definitions), private
// settings, and the demo command registered; runs of the tool's commands with their output.
#include "KD_DemoCommand.h"
#include "KD_DemoOrganisation.h"

#include "EmbeddedProvider.h"
#include "FaultInjector.h"
#include "Settings.h"
#include "Sqlite.h"
#include "Store.h"
#include "StoreTool.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kvtest {

inline const QString DemoDatabase = QStringLiteral("Demo");
inline const QString DemoStoreAdmin = QStringLiteral("storeadmin");
inline const QString DemoStoreAdminPassword = QStringLiteral("Admin-pw-123");
inline const QStringList DemoPersonPasswords = {QStringLiteral("Demo-Admin-1x"), QStringLiteral("Demo-Anna-2x"),
                                                QStringLiteral("Demo-Ben-3xx")};

struct ToolRun {
    int code = -1;
    QString out;
    QString err;
};

class DemoStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kves::registerEmbeddedProvider();
        settings = kvp::SettingsStore::inMemory();
        kvp::SettingsStore::setInstance(settings);
        kd::RegisterDemoCommand();
        MakeStore(DemoDatabase);
    }

    void MakeStore(const QString& ADatabase)
    {
        const ToolRun made =
            Run({QStringLiteral("init"), StoreFolder(), ADatabase, QStringLiteral("--admin"), DemoStoreAdmin,
                 QStringLiteral("--password-file"), PasswordFile({DemoStoreAdminPassword})});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
    }
    void TearDown() override
    {
        kves::FaultInjector::clear();
        kvp::SettingsStore::setInstance(nullptr);
    }

    ToolRun Run(const QStringList& AArguments)
    {
        ToolRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        kves::StoreToolIo io{out, err, [this](const QString&) -> std::optional<QString> {
                                 if (answers.isEmpty())
                                     return std::nullopt;
                                 return answers.takeFirst();
                             }};
        result.code = kves::StoreTool::run(AArguments, io);
        out.flush();
        err.flush();
        return result;
    }

    // The demo command with the password file of the administrator and the three persons.
    ToolRun RunDemo(const QStringList& AMore = {}, const QString& ADatabase = DemoDatabase)
    {
        return Run(QStringList{QStringLiteral("demo"), StoreFolder(), ADatabase, QStringLiteral("--password-file"),
                               PasswordFile(QStringList{DemoStoreAdminPassword} + DemoPersonPasswords)} +
                   AMore);
    }

    QString PasswordFile(const QStringList& ALines)
    {
        const QString path = folder.file(QStringLiteral("pw%1.txt").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((ALines.join(u'\n') + u'\n').toUtf8());
        return path;
    }

    QString StoreFolder() const { return folder.file(QStringLiteral("stores")); }

    // Every row of every table of the store file, as text, table by table in name order and
    // rows sorted: two dumps are equal when the store holds the same.
    QStringList Dump()
    {
        kves::SqliteHandle db = kves::Store::open(StoreFolder(), DemoDatabase);
        QStringList tables;
        kves::Statement names(db.get(),
                              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names.next())
            tables << names.text(0);
        QStringList dump;
        for (const QString& table : tables) {
            QStringList rows;
            kves::Statement all(db.get(), QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            while (all.next()) {
                QStringList cells;
                for (int c = 0; c < all.columnCount(); ++c)
                    cells << (all.isNull(c) ? QStringLiteral("NULL") : all.value(c).toString());
                rows << cells.join(u'|');
            }
            rows.sort();
            dump << table + QStringLiteral(": ") + QString::number(rows.size());
            dump << rows;
        }
        return dump;
    }

    TempFolder folder;
    std::shared_ptr<kvp::SettingsStore> settings;
    QStringList answers;  // what the "terminal" answers, in order
    int files = 0;
};

}  // namespace kvtest
