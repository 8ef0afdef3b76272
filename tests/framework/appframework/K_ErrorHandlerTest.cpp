#include "K_ErrorHandler.h"

#include "ChildProcess.h"
#include "Exception.h"
#include "FrameworkTestSupport.h"
#include "K_Utils.h"

#include <QDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

using fwtest::ErrorLogSetup;

TEST(K_ErrorHandlerTest, ResultCodesMapOntoTextIdsElementByElement) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 4023050},     {1, 0},          {12, 4023003},   {13, 4023004},
                                                 {14, 4023055},    {20, 4023005},   {29, 4023014},   {1016, 4023156},
                                                 {1019, 4023158},  {35014, 4023210}, {35020, 4023226}, {53604, 4023277},
                                                 {19009, 4158006}, {11, 0},         {43024, 4023266}, {43025, 0}};
    for (const auto& [code, textId] : cases) EXPECT_EQ(TkErrorLog::TextIdOfCode(code), textId) << code;
    const TTextIds declared = TkErrorLog::DeclaredTextIds();
    EXPECT_TRUE(declared.contains(4023069));
    EXPECT_TRUE(declared.contains(4158006));
    EXPECT_FALSE(declared.contains(4023052));
    EXPECT_FALSE(declared.contains(4023226));  // 35020: read only when another subscriber asks
    ErrorLogSetup setup;
    TTextIds ids;
    setup.log->TextIDs(ids);
    EXPECT_EQ(ids, declared);
    TTextIds none;
    TkErrorLog().TextIDs(none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(K_ErrorHandlerTest, ErrorTextsComeFromTheStoreTheXmlOrTheCode) {
    ErrorLogSetup setup;
    setup.facade.read = {{4023019, "Object gone (store)"}, {4023226, "More than %d rows."}};
    EXPECT_EQ(setup.log->GetErrorText(140), QStringLiteral("Object gone (store)"));
    EXPECT_EQ(setup.log->GetErrorText(35020), QStringLiteral("More than 50000 rows."));
    EXPECT_EQ(setup.log->GetErrorText(141), QStringLiteral("Object Empty."));  // from the XML
    EXPECT_EQ(setup.log->GetErrorText(77777), QStringLiteral("Error Code : 77777"));
    setup.facade.language = 1031;
    EXPECT_EQ(setup.log->GetErrorText(141), QStringLiteral("Error Code : 141"));
    EXPECT_EQ(TkErrorLog().GetErrorText(12), QStringLiteral("Error Code : 12"));
}

TEST(K_ErrorHandlerTest, ExceptionsCarryTheirResultCode) {
    const std::pair<const char*, int32_t> cases[] = {
        {"Meshvault Return Code: 1004 #Object not found", 1004},
        {"Meshvault Return Code: 1004", 1004},
        {"Meshvault Return Code: word #1004", 0},
        {"532024", 0},
        {"532023", 532023},
        {"12", 12},
        {"-5", 0},
        {"Disk full", 0},
    };
    const TkErrorLog log;
    for (const auto& [message, code] : cases) {
        const kvp::Exception error{QString::fromUtf8(message)};
        EXPECT_EQ(log.HandleException(&error), code) << message;
    }
    EXPECT_EQ(log.HandleException(nullptr), 0);
    const std::runtime_error plain("Meshvault Return Code:17#");
    EXPECT_EQ(log.HandleException(&plain), 17);
}

struct HandleErrorCase {
    int32_t code;
    QString shown;   // what a shown box says
    QString logged;  // the log line up to the caller's text
};

TEST(K_ErrorHandlerTest, HandleErrorShowsAndLogsByModeThreadAndConnection) {
    const QString details = QStringLiteral("Information type : Order\r\nInformation caption : 4711");
    const HandleErrorCase cases[] = {
        {0, "", "Unknown error. "},
        {1, "", ""},
        {2, "", "Abort. "},
        {12, "", "Connection Error. "},
        {140, "Object Not Available.", "Object Not Available. "},
    };
    ErrorLogSetup setup;
    fwtest::ScriptedBoxes boxes;
    int n = 0;
    for (const HandleErrorCase& c : cases)
        for (uint8_t mode : {hemLog, uint8_t(hemShow | hemLog)})
            for (bool worker : {false, true})
                for (bool lost : {false, true}) {
                    const QString caller = QStringLiteral("caller %1").arg(++n);
                    SCOPED_TRACE(caller.toStdString() + " code " + std::to_string(c.code) + " mode " + std::to_string(mode) +
                                 (worker ? " worker" : " main") + (lost ? " lost" : ""));
                    SetConnectionLost(lost);
                    boxes.shown.clear();
                    const int readsBefore = setup.facade.detailReads;
                    if (worker)
                        std::thread([&] { setup.log->HandleError(nullptr, caller, mode, c.code); }).join();
                    else
                        setup.log->HandleError(nullptr, caller, mode, c.code);
                    const bool show = mode == 3 && !worker && !lost && c.code != 1 && c.code != 2 && c.code != 12;
                    ASSERT_EQ(boxes.shown.size(), show ? 1u : 0u);
                    if (show) {
                        EXPECT_EQ(boxes.shown[0].Text, c.code == 0 ? caller : c.shown);
                        EXPECT_EQ(boxes.shown[0].Type, c.code == 0 ? mtWarning : mtError);
                        EXPECT_EQ(boxes.shown[0].Details, details);
                    }
                    const QString log = setup.LogText();
                    if (c.code == 1) {
                        EXPECT_FALSE(log.contains(caller + "\r\n"));
                        EXPECT_EQ(setup.facade.detailReads, readsBefore);
                    } else {
                        EXPECT_TRUE(log.contains(c.logged + caller + "\r\n" + (lost ? QString() : details + "\r\n")));
                        EXPECT_EQ(setup.facade.detailReads, readsBefore + (lost ? 0 : 1));
                    }
                }
    SetConnectionLost(false);
    // Code 0 with an exception shows the exception's message below the code's text.
    boxes.shown.clear();
    const kvp::Exception error(QStringLiteral("Disk full"));
    setup.log->HandleError(&error, QStringLiteral("while saving"), 3, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Unknown error.\nDisk full"));
    EXPECT_TRUE(setup.LogText().contains(QStringLiteral("Unknown error. Disk full while saving\r\n")));
    // A blank caller's text leaves the code's text; a failing details read is logged and ignored.
    boxes.shown.clear();
    setup.facade.detailsFail = true;
    setup.log->HandleError(nullptr, QStringLiteral("   "), 3, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Unknown error."));
    EXPECT_EQ(boxes.shown[0].Details, QString());
    EXPECT_TRUE(setup.LogText().contains(QStringLiteral("Unknown error. details unavailable \r\n")));
}

TEST(K_ErrorHandlerTest, Code178ReachesTheInfoPanelOnceUntilClear) {
    ErrorLogSetup setup;
    fwtest::MainWindowDouble main;
    for (int i = 0; i < 3; ++i) setup.log->HandleError(nullptr, QStringLiteral("again"), hemLog, 178);
    ASSERT_EQ(main.infoPanel.size(), 1u);
    EXPECT_EQ(main.infoPanel[0].Message_, QStringLiteral("Object Type Version Mismatch."));
    EXPECT_EQ(main.infoPanel[0].Type_, ipmtTemporary);
    EXPECT_EQ(main.infoPanel[0].Status, ipmsError);
    setup.log->Clear();
    setup.log->HandleError(nullptr, QStringLiteral("after clear"), hemLog, 178);
    EXPECT_EQ(main.infoPanel.size(), 2u);
}

TEST(K_ErrorHandlerTest, DebugLinesFollowTheirSwitches) {
    {
        ErrorLogSetup quiet(QStringLiteral("2"), QStringLiteral("2"));
        LogMessage(QStringLiteral("primary line"));
        quiet.log->LogThreadMessage(QStringLiteral("secondary line"));
        quiet.log->LogMessage(QStringLiteral("what"), QStringLiteral("detail"), 140);
        const QString log = quiet.LogText();
        EXPECT_FALSE(log.contains(QStringLiteral("primary line")));
        EXPECT_TRUE(log.contains(QString::number(kvp::currentThreadId()) + QStringLiteral(" : secondary line")));
        EXPECT_TRUE(log.contains(QStringLiteral(" : what : detail : Object Not Available.")));
    }
    {
        ErrorLogSetup off(QStringLiteral("1"), QStringLiteral("3"));
        LogMessage(QStringLiteral("primary line"));
        off.log->HandleError(nullptr, QStringLiteral("not logged"), hemLog, 140);
        EXPECT_FALSE(off.LogText().contains(QStringLiteral("primary line")));
        EXPECT_FALSE(off.LogText().contains(QStringLiteral("not logged")));
    }
    EXPECT_NO_THROW(LogMessage(QStringLiteral("nobody listens")));
    EXPECT_NO_THROW(RaiseError(140, QStringLiteral("nobody listens")));
}

TEST(K_ErrorHandlerTest, AHandlersExceptionIsReportedWithItsCallStack) {
    ErrorLogSetup setup;
    setup.log->InstallCrashHandlers();
    kvp::MessageWindow window([](const kvp::Message&) -> int64_t {
        throw kvp::IOError(QStringLiteral("Meshvault Return Code: 1004 #while reading"));
    });
    kvp::sendMessage(window.handle(), kvp::WM_APP + 77);
    const QString log = setup.LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Exception EInOutError: Meshvault Return Code: 1004 #while reading")));
    EXPECT_TRUE(log.contains(QStringLiteral("  Exception occured at $")));
    EXPECT_TRUE(log.contains(QStringLiteral("---Start Stack Trace---")));
    EXPECT_TRUE(log.contains(QStringLiteral("---End Stack Trace---")));
    EXPECT_TRUE(log.contains(QStringLiteral("Access Denied Object View."))) << "the code's text of 1004";
    kvp::setHandlerErrorHook({});
}

// Recurses until the stack runs out; the volatile buffer keeps every frame.
[[gnu::noinline]] int Recurse(int ADepth) {
    volatile char frame[512];
    frame[0] = char(ADepth);
    if (ADepth < 0) return frame[0];  // never: the stack runs out first
    return Recurse(ADepth + 1) + frame[0];
}

KVTEST_CHILD(OverflowTheStack) {
    ErrorLogSetup setup;
    const QString folder = qEnvironmentVariable("KOVALIN_TEST_DEBUG_FOLDER");
    setup.settings.setText("DebugFilesPath", folder);
    setup.application.reset();
    SetApplication(nullptr);
    auto application = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, fwtest::kKey,
                                                                               setup.settings.store, QStringList{"kovalin"});
    SetApplication(application.get());
    TkErrorLog log(&setup.facade, setup.texts.get());
    log.InstallCrashHandlers();
    return Recurse(0);
}

TEST(K_ErrorHandlerTest, AStackOverflowWritesItsOwnFileAndNoLogEntry) {
    QTemporaryDir folder;
    auto child = kvtest::startChild("OverflowTheStack", "KOVALIN_TEST_DEBUG_FOLDER", folder.path());
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    const QStringList reports = QDir(folder.path()).entryList({"StackOverFlowExceptionLog-*.log"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1) << QDir(folder.path()).entryList().join(' ').toStdString();
    QFile report(folder.path() + "/" + reports[0]);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(report.readAll()).split("\r\n");
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("EStackOverflow Exception occured. Details are given below:"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Exception occured at: $")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Module              : ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Line                : ")));
    // Nothing about it in the client log.
    for (const QString& name : QDir(folder.path()).entryList({"*.log"}, QDir::Files, QDir::Name))
        if (!name.startsWith("StackOverFlow")) {
            QFile log(folder.path() + "/" + name);
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_FALSE(log.readAll().contains("Stack"));
        }
}

}  // namespace

namespace {

TEST(K_ErrorHandlerTest, OpeningTheLogFolderWithoutOneIsReported) {
    fwtest::ScriptedBoxes boxes;
    TkErrorLog empty;
    ErrorLog = &empty;
    OpenDebugFilesFolder();
    ErrorLog = nullptr;
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Cannot view log files because application folder settings not found!"));
    EXPECT_EQ(boxes.shown[0].Type, mtWarning);
    fwtest::ErrorLogSetup setup;
    QDir(setup.log->DebugLogWriter()->GetCurrentDir()).removeRecursively();
    OpenDebugFilesFolder();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].Text, QStringLiteral("Cannot view log files because log files folder not found!"));
}

}  // namespace
