#include "K_ApplicationParams.h"

#include "FrameworkTestSupport.h"
#include "K_MeshvaultApplication.h"
#include "K_Utils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using fwtest::ScriptedBoxes;
using fwtest::Settings;

const QStringList kProgram = {QStringLiteral("/usr/bin/kovalin")};

std::unique_ptr<TkApplicationParams> Load(Settings& ASettings, QStringList AArguments = {}, bool AClient = false) {
    std::unique_ptr<TkApplicationParams> params;
    if (AClient)
        params = std::make_unique<TkcApplicationParams>(fwtest::kKey, QStringLiteral("Kovalin\u00AE"), ASettings.store,
                                                        kProgram + AArguments);
    else
        params = std::make_unique<TkApplicationParams>(fwtest::kKey, QStringLiteral("Kovalin\u00AE"), ASettings.store,
                                                       kProgram + AArguments);
    params->Initialize();
    return params;
}

TEST(K_ApplicationParamsTest, AFirstStartWritesEveryDefaultButTheConnection) {
    const QStringList defaults = {
        "DebugMode", "ApplicationDebug", "DebugFilesPath", "TempFolderPath", "ViewFolderPath", "DictionaryFolderPath",
        "DictionaryRepositoryPath", "CacheFolderPath", "Exceptions", "StringComparisonMode", "StringNormalizationMode",
        "ScrollBarMode", "AutoSelect", "OutdatedInfo", "AutoUpdate", "ChangeOnExit", "MSOLEDBSQL", "MaxDrag", "Skin",
        "DocumentEditor", "FontName", "FontSize"};
    ScriptedBoxes boxes;
    Settings base;
    auto params = Load(base);
    QStringList written = base.names();
    written.sort();
    QStringList expected = defaults;
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(base.value("MaxDrag")->type, kvp::SettingsValueType::Dword);
    EXPECT_EQ(base.value("DebugMode")->text, QStringLiteral("3"));
    EXPECT_EQ(base.value("DebugFilesPath")->text, GetLocalAppDataPath(QStringLiteral("Kovalin\u00AE")) + "/Debug Files");
    EXPECT_EQ(params->Source("Server"), 255);
    EXPECT_TRUE(params->Value("Server").isNull());
    EXPECT_EQ(params->MaxDrag(), 10);
    EXPECT_EQ(params->Skin(), QStringLiteral("KvLightGray"));
    EXPECT_TRUE(boxes.shown.empty());

    // The client writes no repository path but adds an empty "FileArea".
    Settings client;
    auto clientParams = Load(client, {}, true);
    expected.removeAll("DictionaryRepositoryPath");
    expected.append("FileArea");
    expected.sort();
    written = client.names();
    written.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(clientParams->Source("DictionaryRepositoryPath"), 255);
    EXPECT_TRUE(clientParams->DictionaryRepositoryPath().endsWith("/Dictionaries/"));
}

struct CommandLineCase {
    QStringList arguments;
    QString registryServer;  // "" for none
    QString server;
    uint8_t serverSource;
    uint8_t databaseSource;
    bool commandLineConnection;
};

TEST(K_ApplicationParamsTest, CommandLineArgumentsMatchByTheirNamePrefix) {
    const CommandLineCase cases[] = {
        {{"Server=db01"}, "regsrv", "db01", 0, 255, false},
        {{"server= db01 ", "Database=Main"}, "", "db01", 0, 0, true},
        {{"Server"}, "regsrv", "regsrv", 1, 255, false},
        {{"Server="}, "regsrv", "regsrv", 1, 255, false},
        {{"Database=ServerDB"}, "", "", 255, 0, false},
        {{"ServerName=x"}, "", "", 255, 255, false},
        {{"Server=first", "Server=second"}, "", "first", 0, 255, false},
    };
    ScriptedBoxes boxes;
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        Settings settings;
        if (!c.registryServer.isEmpty()) settings.setText("Server", c.registryServer);
        auto params = Load(settings, c.arguments);
        EXPECT_EQ(params->Server(), c.server);
        EXPECT_EQ(params->Source("Server"), c.serverSource);
        EXPECT_EQ(params->Source("Database"), c.databaseSource);
        EXPECT_EQ(params->IsCommandLineConnectionUsed(), c.commandLineConnection);
        // Command-line values never reach the store.
        const auto stored = settings.value("Server");
        EXPECT_EQ(stored ? stored->text : QString(), c.registryServer);
    }
    Settings settings;
    auto params = Load(settings, {"ConnectionName=Office"});
    EXPECT_EQ(params->GetCommandLineParamValue("connectionname"), QStringLiteral("Office"));
    EXPECT_EQ(params->Source("ConnectionName"), 255);
}

TEST(K_ApplicationParamsTest, RegistryValuesAreCheckedAndRepaired) {
    ScriptedBoxes boxes;
    Settings settings;
    settings.setText("Skin", "");
    settings.setText("MaxDrag", "many");  // an integer parameter stored as text
    settings.setDword("FontSize", 12);
    settings.setText("FontName", "No Such Font Family");
    settings.setDword("ScrollBarMode", 7);
    settings.setText("AutoSelect", "0");
    auto params = Load(settings);
    EXPECT_EQ(params->Skin(), QStringLiteral("KvLightGray"));
    EXPECT_EQ(settings.value("Skin")->text, QStringLiteral("KvLightGray"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Text.startsWith(QStringLiteral("Unable to read from registry. ")));
    EXPECT_EQ(boxes.shown[0].Caption, QStringLiteral("Kovalin"));
    EXPECT_EQ(boxes.shown[0].Flags, MB_ICONWARNING);
    EXPECT_EQ(params->MaxDrag(), 10);
    EXPECT_EQ(settings.value("MaxDrag")->type, kvp::SettingsValueType::Dword);
    EXPECT_EQ(settings.value("MaxDrag")->dword, 10u);
    EXPECT_EQ(params->GetFontSize(), 8);
    EXPECT_EQ(settings.value("FontSize")->dword, 8u);
    EXPECT_EQ(params->GetFontName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(settings.value("FontName")->text, QStringLiteral("Tahoma"));
    EXPECT_EQ(params->ScrollBarMode(), 0);
    EXPECT_FALSE(params->AutoSelect());
    EXPECT_EQ(params->Source("MaxDrag"), 1);
}

TEST(K_ApplicationParamsTest, SetValueWritesTheTextAndKeepsTheSource) {
    ScriptedBoxes boxes;
    Settings settings;
    auto params = Load(settings, {"Skin=KvDark"});
    params->SetSkin("KvBlue");
    EXPECT_EQ(params->Skin(), QStringLiteral("KvBlue"));
    EXPECT_EQ(params->Source("Skin"), 0);
    EXPECT_EQ(settings.value("Skin")->text, QStringLiteral("KvBlue"));
    params->SetAutoUpdate(true);
    params->SetDocumentEditor(3);
    EXPECT_TRUE(params->AutoUpdate());
    EXPECT_EQ(settings.value("AutoUpdate")->text, QStringLiteral("1"));
    EXPECT_EQ(params->GetDocumentEditor(), 3);
    EXPECT_EQ(settings.value("DocumentEditor")->text, QStringLiteral("3"));
    params->SetValue("Extra", "x");
    EXPECT_EQ(params->Source("Extra"), 1);
    EXPECT_EQ(params->Delete("Extra"), 1);
    EXPECT_TRUE(params->Value("Extra").isNull());
    EXPECT_FALSE(params->Add("Skin", "again", 1));
    EXPECT_EQ(params->TriggerBufferRegistryKey("000000010000000000000002"),
              QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin\\000000010000000000000002\\Trigger Buffer"));
    // Connection settings changed meanwhile are read again.
    settings.setText("Server", "db02");
    EXPECT_TRUE(params->RefreshConnectionSettings());
    EXPECT_EQ(params->Server(), QStringLiteral("db02"));
}

TEST(K_ApplicationParamsTest, DebuggingIntoAFolderThatCannotBeWrittenIsSwitchedOff) {
    ScriptedBoxes boxes;
    QTemporaryDir dir;
    QFile blocker(dir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings settings;
    settings.setText("DebugMode", "2");
    settings.setText("DebugFilesPath", dir.path() + "/file/it's here");
    auto params = Load(settings);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].Text.contains(QStringLiteral("'") + dir.path() + "/file/it''s here'"));
    EXPECT_EQ(boxes.shown[0].Flags, MB_ICONWARNING | MB_TOPMOST);
    EXPECT_EQ(params->DebugModeValue(), 0);
    EXPECT_EQ(settings.value("DebugMode")->text, QStringLiteral("2"));
    EXPECT_EQ(params->Source("DebugFilesPath"), 1);

    Settings writable;
    writable.setText("DebugMode", "2");
    writable.setText("DebugFilesPath", dir.path() + "/debug");
    ScriptedBoxes none;
    auto ok = Load(writable);
    EXPECT_TRUE(none.shown.empty());
    EXPECT_EQ(ok->DebugModeValue(), 2);
    EXPECT_EQ(ok->DebugFilesPath(), dir.path() + "/debug/");
    EXPECT_TRUE(QFileInfo(dir.path() + "/debug").isDir());
}

TEST(K_MeshvaultApplicationTest, TheApplicationObjectKeepsItsIdsParamsAndEvent) {
    ScriptedBoxes boxes;
    Settings settings;
    auto admin = TkMeshvaultApplication::Create<TkMeshvaultApplication>(QStringLiteral("Admin"), 2, 1, fwtest::kKey,
                                                                        settings.store, kProgram);
    EXPECT_FALSE(admin->IsKovalin());
    EXPECT_TRUE(admin->IsMeshvaultAdmin());
    EXPECT_FALSE(admin->IsMainOrganizationAdmin());
    kvp::Event& first = admin->GetWriteEvent();
    EXPECT_EQ(&first, &admin->GetWriteEvent());
    EXPECT_TRUE(first.isSet());
    EXPECT_EQ(&admin->GetFormatSettings(), &admin->GetFormatSettings());
    EXPECT_FALSE(admin->StopRefresh());

    Settings fresh;
    auto client = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, fwtest::kKey,
                                                                          fresh.store, kProgram);
    EXPECT_TRUE(client->IsKovalin());
    EXPECT_NE(dynamic_cast<TkcApplicationParams*>(client->Params()), nullptr);
    EXPECT_TRUE(client->Params()->DebugFilesPath().contains(QStringLiteral("/Kovalin Technologies/Kovalin\u00AE/")));
}

}  // namespace
