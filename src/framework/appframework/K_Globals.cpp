#include "K_Globals.h"

#include "K_ApplicationParams.h"

#include <QWidget>

#include <atomic>
#include <mutex>

namespace {

std::atomic<kvp::WindowHandle> mainForm{0};

std::mutex& languageLock() {
    static std::mutex lock;
    return lock;
}

std::optional<int32_t>& publishedLanguage() {
    static std::optional<int32_t> language;
    return language;
}

}  // namespace

void SetMainFormHandle(kvp::WindowHandle AHandle) { mainForm = AHandle; }

kvp::WindowHandle MainFormHandle() { return mainForm; }

void PublishMainFormLanguage(std::optional<int32_t> ALanguageID) {
    std::lock_guard lock(languageLock());
    publishedLanguage() = ALanguageID;
}

std::optional<int32_t> PublishedMainFormLanguage() {
    std::lock_guard lock(languageLock());
    return publishedLanguage();
}

void HandleConnectionError() { kvp::postMessage(MainFormHandle(), WM_KV_CONNECTIONLOST, 0, 0); }

void ShowMessageOnInfoPanel(const QString& AMessage, TkInfoPanelMessageType AType, TkInfoPanelMessageStatus AStatus) {
    TkInfoPanelMessage message{AMessage, AStatus, AType};
    if (kvp::isMainThread())
        kvp::sendMessage(MainFormHandle(), WM_KV_INFOPANELMESSAGE, 0, 0, &message);
    else
        kvp::postMessage(MainFormHandle(), WM_KV_INFOPANELMESSAGE, 0, 0, std::make_shared<TkInfoPanelMessage>(message));
}

const TkInfoPanelMessage* InfoPanelMessageOf(const kvp::Message& AMessage) {
    if (AMessage.msg != WM_KV_INFOPANELMESSAGE) return nullptr;
    if (AMessage.record) return static_cast<const TkInfoPanelMessage*>(AMessage.record);
    return static_cast<const TkInfoPanelMessage*>(AMessage.block.get());
}

void LockPainting(QWidget* AControl) {
    if (AControl) AControl->setUpdatesEnabled(false);
}

void UnLockPainting(QWidget* AControl) {
    if (!AControl) return;
    AControl->setUpdatesEnabled(true);
    AControl->repaint();
}

QString GetRegistryKeyValue(const QString& AKey, const QString& AName, kvp::SettingsRoot ARootKey) {
    TAdvancedReg registry(ARootKey);
    if (!registry.OpenKey(AKey, false, KEY_READ)) return {};
    QString value;
    try {
        value = registry.readString(AName).trimmed();
    } catch (const kvp::Exception&) {
        // A value of another type reads as no text.
    }
    registry.closeKey();
    return value;
}

void SetRegistryKeyValue(const QString& AKey, const QString& AName, const QString& AValue, kvp::SettingsRoot ARootKey) {
    TAdvancedReg registry(ARootKey);
    if (!registry.OpenKey(AKey, true, KEY_WRITE)) return;
    registry.writeString(AName, AValue);
    registry.closeKey();
}

QString GetInterfaceText(const kvp::XmlNode& ANode) { return ANode.isNull() ? QStringLiteral("<!>") : ANode.text(); }
