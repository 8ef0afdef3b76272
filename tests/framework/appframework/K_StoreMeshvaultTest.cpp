#include "K_StoreMeshvault.h"

#include "FrameworkTestSupport.h"
#include "MSK_ErrorLog.h"
#include "StoreConnectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

class StoreMeshvaultTest : public kvtest::StoreConnectionTest {
protected:
    void TearDown() override {
        MeshvaultErrorLog.store(nullptr);
        storeLog.reset();
        StoreConnectionTest::TearDown();
    }
    std::unique_ptr<TskMeshvaultErrorLog> storeLog;
};

TEST_F(StoreMeshvaultTest, HandleErrorShowsAndLogsTheStoresDetailsOfTheLastError) {
    TskMeshvaultConnection& c = LoggedIn();
    storeLog = std::make_unique<TskMeshvaultErrorLog>(nullptr, &c);
    MeshvaultErrorLog.store(storeLog.get());
    for (const char* caption : {"Order 4710", "Order 4711"}) {
        TskMeshvaultErrorDetail detail;
        detail.MeshvaultReturnCode = 140;
        detail.ObjectCaption = QString::fromUtf8(caption);
        storeLog->Write(detail);
    }
    TkStoreMeshvault facade(&c);
    EXPECT_TRUE(facade.IsLoggedIn());
    EXPECT_EQ(facade.UserName(), kvtest::StoreAdmin);
    const QString details = facade.GetLastErrorDetails(140);
    EXPECT_EQ(details, QStringLiteral("Information caption : Order 4711"));
    EXPECT_EQ(facade.GetLastErrorDetails(141), QString());

    fwtest::Settings settings;
    settings.setText("DebugMode", "2");
    settings.setText("DebugFilesPath", debug.path() + "/client");
    auto application = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, fwtest::kKey,
                                                                               settings.store, QStringList{"kovalin"});
    SetApplication(application.get());
    TkInterfaceTextTranslation texts(&facade, fwtest::LocalStrings());
    TkErrorLog log(&facade, &texts);
    fwtest::ScriptedBoxes boxes;
    log.HandleError(nullptr, QStringLiteral("while opening"), hemShow | hemLog, 140);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Object Not Available."));
    EXPECT_EQ(boxes.shown[0].Details, details);
    const QString written = kvtest::FromUtf16LE(kvtest::ReadBytes(log.DebugLogWriter()->GetLogFileName()));
    EXPECT_TRUE(written.contains(QStringLiteral("Object Not Available. while opening\r\n") + details));
    EXPECT_TRUE(log.DebugLogWriter()->GetLogFileName().contains(QStringLiteral("/client/") + kvtest::StoreAdmin + "/"));
    SetApplication(nullptr);
}

}  // namespace
