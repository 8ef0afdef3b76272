#pragma once
// The skin change, on the main thread, in the one order every skinned control relies on:
//   1. WM_APP+1406 sent to every widget of every top-level window, depth first: drop cached
//      skin elements;
//   2. the style repository's items cleared;  3. the skin cache destroyed;
//   4. the new skin loaded (a failed load keeps the previous skin);
//   5. WM_APP+1405 sent to the main form;      6. the skin cache rebuilt;
//   7. the skin name stored as the last used skin;
//   8. WM_APP+1407 sent to every widget: apply styles and colours again.
// Widgets get the messages as Qt events of type QEvent::User + message number, the way posted
// window messages arrive.
#include "Messages.h"

#include <QEvent>
#include <QString>

#include <functional>

class QWidget;

constexpr uint32_t WM_KV_SKINLOADED = kvp::WM_APP + 1405;
constexpr uint32_t WM_KV_SKINUNLOAD = kvp::WM_APP + 1406;
constexpr uint32_t WM_KV_SKINAPPLY = kvp::WM_APP + 1407;

// The message number a widget event carries, 0 for any other event.
uint32_t SkinMessageOf(const QEvent* AEvent);

// Runs the eight steps; true when the new skin was loaded.
bool ChangeSkin(const QString& ASkinName);

// Step 7 hands the name to the application: by default the desktop way, the application
// parameter "Skin" when the application object exists. The application-type manager replaces it.
using TkLastUsedSkinSink = std::function<void(const QString& ASkinName)>;
void SetLastUsedSkinSink(TkLastUsedSkinSink ASink);
void SetLastUsedSkin(const QString& ASkinName);
