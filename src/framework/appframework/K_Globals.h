#pragma once
// The small routines every screen of the client calls: the lost connection and the information
// panel reported to the main form, painting switched off and on, one registry value read or
// written, the text of an interface-text XML node. The main form registers its window handle
// here; the messages below are what it answers.
#include "Messages.h"
#include "Settings.h"
#include "XmlDocument.h"

#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

// Messages of the main form.
constexpr uint32_t WM_KV_INFOPANELMESSAGE = kvp::WM_APP + 1001;  // WParam/record or block: TkInfoPanelMessage
constexpr uint32_t WM_KV_CONNECTIONLOST = kvp::WM_APP + 1006;
constexpr uint32_t WM_KV_GETLANGUAGEID = kvp::WM_APP + 1095;  // answer: the main form's language

enum TkInfoPanelMessageStatus : uint8_t { ipmsOk, ipmsWarning, ipmsError, ipmsInformation, ipmsLocked };
enum TkInfoPanelMessageType : uint8_t { ipmtFixed, ipmtTemporary };

struct TkInfoPanelMessage {
    QString Message_;
    TkInfoPanelMessageStatus Status = ipmsOk;
    TkInfoPanelMessageType Type_ = ipmtFixed;
};

// The main form's window, 0 while there is none.
void SetMainFormHandle(kvp::WindowHandle AHandle);
kvp::WindowHandle MainFormHandle();
// The language the main form last announced, for workers, which must not send to it while it may
// be waiting for them.
void PublishMainFormLanguage(std::optional<int32_t> ALanguageID);
std::optional<int32_t> PublishedMainFormLanguage();

// Posts WM_APP+1006 to the main form: the store connection is lost. Any thread.
void HandleConnectionError();
// Sends WM_APP+1001 with a record that lives for the send on the main thread; from a worker it
// posts an owned copy (block) instead, so that a worker never waits for the main thread here.
void ShowMessageOnInfoPanel(const QString& AMessage, TkInfoPanelMessageType AType, TkInfoPanelMessageStatus AStatus);
// The information-panel request a WM_APP+1001 carries, sent or posted; nullptr for another message.
const TkInfoPanelMessage* InfoPanelMessageOf(const kvp::Message& AMessage);

void LockPainting(QWidget* AControl);
void UnLockPainting(QWidget* AControl);

// The trimmed text, or "" when the key cannot be opened for reading (nothing is created).
QString GetRegistryKeyValue(const QString& AKey, const QString& AName, kvp::SettingsRoot ARootKey);
// Creates the key when needed; does nothing when it cannot be opened.
void SetRegistryKeyValue(const QString& AKey, const QString& AName, const QString& AValue, kvp::SettingsRoot ARootKey);

// The node's text, "<!>" when there is no node.
QString GetInterfaceText(const kvp::XmlNode& ANode);
