#pragma once
// Shared pieces of the framework's tests: an in-memory settings store with the application key,
// a scripted message box that records what it was asked to show, and a main-window double that
// answers the main form's messages.
#include "K_Globals.h"
#include "K_MessageBox.h"
#include "Messages.h"
#include "Settings.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "DiagnosticFileTestSupport.h"  // readable QString values in failure messages

#include <algorithm>

namespace fwtest {

inline const QString kKey = QStringLiteral("\\Software\\Kovalin Technologies\\Kovalin");

struct Settings {
    std::shared_ptr<kvp::SettingsStore> store = kvp::SettingsStore::inMemory();

    std::optional<kvp::SettingsValue> value(const QString& AName) const {
        return store->value(kvp::SettingsRoot::CurrentUser, kKey, AName);
    }
    void set(const QString& AName, const kvp::SettingsValue& AValue) {
        store->createKey(kvp::SettingsRoot::CurrentUser, kKey);
        store->setValue(kvp::SettingsRoot::CurrentUser, kKey, AName, AValue);
    }
    void setText(const QString& AName, const QString& AText) { set(AName, kvp::SettingsValue::fromString(AText)); }
    void setDword(const QString& AName, uint32_t AValue) { set(AName, kvp::SettingsValue::fromDword(AValue)); }
    QStringList names() const { return store->valueNames(kvp::SettingsRoot::CurrentUser, kKey); }
};

// Records every box and answers IDOK.
struct ScriptedBoxes {
    ScriptedBoxes() {
        TkMessageBox::SetScript([this](const TkMessageBoxRequest& ARequest) {
            shown.push_back(ARequest);
            return IDOK;
        });
    }
    ~ScriptedBoxes() { TkMessageBox::SetScript({}); }
    std::vector<TkMessageBoxRequest> shown;
};

// The main form's window as the framework sees it: records the messages it gets and answers the
// language with WM_APP+1095.
struct MainWindowDouble {
    explicit MainWindowDouble(int32_t ALanguage = 1031) : language(ALanguage) { SetMainFormHandle(window.handle()); }
    ~MainWindowDouble() { SetMainFormHandle(0); }

    int32_t language;
    std::vector<uint32_t> messages;
    std::vector<TkInfoPanelMessage> infoPanel;
    kvp::MessageWindow window{[this](const kvp::Message& AMessage) -> int64_t {
        messages.push_back(AMessage.msg);
        if (const TkInfoPanelMessage* info = InfoPanelMessageOf(AMessage)) infoPanel.push_back(*info);
        return AMessage.msg == WM_KV_GETLANGUAGEID ? language : 0;
    }};
    int count(uint32_t AMessage) const { return int(std::count(messages.begin(), messages.end(), AMessage)); }
};

}  // namespace fwtest

#include "K_ErrorHandler.h"
#include "K_InterfaceTextTranslations.h"
#include "K_MeshvaultApplication.h"
#include "K_MeshvaultFacade.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QResource>
#include <QTemporaryDir>
#include <stdexcept>

namespace fwtest {

// The interface-text XML of the built resource bundle.
inline std::shared_ptr<const kvp::XmlDocument> LocalStrings() {
    static const bool registered = QResource::registerResource(QStringLiteral(KOVALIN_RESOURCE_BUNDLE));
    if (!registered) throw std::runtime_error("resource bundle missing: " KOVALIN_RESOURCE_BUNDLE);
    return LoadLocalStringsXML();
}

// The store facade as the framework sees it: texts the store holds, what it was asked to read, and
// the details of the last error.
struct FacadeDouble : IkmkMeshvault {
    bool connection = true;
    bool loggedIn = false;
    int32_t language = 1033;
    QMap<int32_t, QString> storeTexts;  // what the store can give
    QMap<int32_t, QString> read;        // what has been read
    int32_t readResult = 1;
    QList<TTextIds> reads;
    QString details = QStringLiteral("Information type : Order\r\nInformation caption : 4711");
    bool detailsFail = false;
    int detailReads = 0;

    bool HasConnection() const override { return connection; }
    bool IsLoggedIn() const override { return loggedIn; }
    int32_t CurrentLanguage() const override { return language; }
    QString UserName() const override { return QStringLiteral("tester"); }
    QString GetInterfaceTexts(int32_t ATextID) const override { return read.value(ATextID, QStringLiteral("<!>")); }
    int32_t ReadInterfaceTexts(const QList<int32_t>& ATextIDs) override {
        reads.append(ATextIDs);
        if (readResult != 1) return readResult;
        for (int32_t id : ATextIDs)
            if (storeTexts.contains(id)) read[id] = storeTexts[id];
        return 1;
    }
    QString GetLastErrorDetails(int32_t) override {
        ++detailReads;
        if (detailsFail) throw std::runtime_error("details unavailable");
        return details;
    }
};

// An application object whose client log is on, writing into a temporary folder, with the
// interface-text service and the error log over a facade double.
struct ErrorLogSetup {
    explicit ErrorLogSetup(const QString& ADebugMode = QStringLiteral("2"), const QString& AApplicationDebug = QStringLiteral("3")) {
        settings.setText("DebugMode", ADebugMode);
        settings.setText("ApplicationDebug", AApplicationDebug);
        settings.setText("DebugFilesPath", folder.path() + "/debug");
        application = TkMeshvaultApplication::Create<TkcMeshvaultApplication>(kKovalinApplicationName, 1, 1, kKey,
                                                                              settings.store, QStringList{"kovalin"});
        SetApplication(application.get());
        texts = std::make_unique<TkInterfaceTextTranslation>(&facade, LocalStrings());
        log = std::make_unique<TkErrorLog>(&facade, texts.get());
        ErrorLog = log.get();
    }
    ~ErrorLogSetup() {
        ErrorLog = nullptr;
        log.reset();
        SetApplication(nullptr);
        SetConnectionLost(false);
    }
    QString LogText() const {
        return kvtest::FromUtf16LE(kvtest::ReadBytes(log->DebugLogWriter()->GetLogFileName()));
    }

    QTemporaryDir folder;
    Settings settings;
    FacadeDouble facade;
    std::unique_ptr<TkMeshvaultApplication> application;
    std::unique_ptr<TkInterfaceTextTranslation> texts;
    std::unique_ptr<TkErrorLog> log;
};

}  // namespace fwtest
