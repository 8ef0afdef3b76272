#include "K_Globals.h"

#include "FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Points the process-wide settings store at an empty one for the test.
struct ProcessSettings {
    ProcessSettings() : previous(kvp::SettingsStore::instance()) { kvp::SettingsStore::setInstance(store); }
    ~ProcessSettings() { kvp::SettingsStore::setInstance(previous); }
    std::shared_ptr<kvp::SettingsStore> previous;
    std::shared_ptr<kvp::SettingsStore> store = kvp::SettingsStore::inMemory();
};

TEST(K_GlobalsTest, RegistryValuesAreReadTrimmedAndWrittenWithTheirKey) {
    ProcessSettings settings;
    const QString key = QStringLiteral("\\Software\\Kovalin Technologies\\Probe");
    EXPECT_EQ(GetRegistryKeyValue(key, "Name", kvp::SettingsRoot::CurrentUser), QString());
    EXPECT_FALSE(settings.store->keyExists(kvp::SettingsRoot::CurrentUser, key));
    SetRegistryKeyValue(key, "Name", "  padded  ", kvp::SettingsRoot::CurrentUser);
    EXPECT_EQ(GetRegistryKeyValue(key, "Name", kvp::SettingsRoot::CurrentUser), QStringLiteral("padded"));
    EXPECT_EQ(GetRegistryKeyValue(key, "Missing", kvp::SettingsRoot::CurrentUser), QString());
    EXPECT_EQ(GetRegistryKeyValue(key, "Name", kvp::SettingsRoot::LocalMachine), QString());
}

TEST(K_GlobalsTest, InterfaceTextOfANode) {
    EXPECT_EQ(GetInterfaceText(kvp::XmlNode()), QStringLiteral("<!>"));
    auto document = kvp::XmlDocument::fromText("<Strings><Cancel>Abbrechen</Cancel></Strings>");
    EXPECT_EQ(GetInterfaceText(document.selectSingleNode("/Strings/Cancel")), QStringLiteral("Abbrechen"));
}

TEST(K_GlobalsTest, TheMainFormGetsTheInfoPanelDirectlyOrAsAnOwnedCopy) {
    fwtest::MainWindowDouble main;
    ShowMessageOnInfoPanel("from main", ipmtTemporary, ipmsError);
    ASSERT_EQ(main.infoPanel.size(), 1u);  // sent: handled before the call returned
    EXPECT_EQ(main.infoPanel[0].Message_, QStringLiteral("from main"));
    EXPECT_EQ(main.infoPanel[0].Status, ipmsError);
    EXPECT_EQ(main.infoPanel[0].Type_, ipmtTemporary);
    std::thread worker([] { ShowMessageOnInfoPanel("from worker", ipmtFixed, ipmsOk); });
    worker.join();  // the worker never waited for the main thread
    EXPECT_EQ(main.infoPanel.size(), 1u);
    HandleConnectionError();
    EXPECT_EQ(main.count(WM_KV_CONNECTIONLOST), 0);
    kvp::processMessagesFor(main.window.handle());
    ASSERT_EQ(main.infoPanel.size(), 2u);
    EXPECT_EQ(main.infoPanel[1].Message_, QStringLiteral("from worker"));
    EXPECT_EQ(main.count(WM_KV_CONNECTIONLOST), 1);
}

}  // namespace
