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

#include <algorithm>
#include <ostream>

// Readable QString values in GoogleTest failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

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
