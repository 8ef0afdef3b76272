#include "K_SkinChange.h"

#include "K_Globals.h"
#include "K_MeshvaultApplication.h"
#include "K_Skin.h"
#include "K_SkinUtils.h"
#include "K_StyleRepository.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

TkLastUsedSkinSink& LastUsedSkinSink() {
    static TkLastUsedSkinSink sink;
    return sink;
}

void SendToTree(QWidget* AWidget, uint32_t AMessage) {
    QEvent event(static_cast<QEvent::Type>(QEvent::User + int(AMessage)));
    QCoreApplication::sendEvent(AWidget, &event);
    // A handler may delete children; walk guarded copies.
    std::vector<QPointer<QWidget>> children;
    for (QWidget* child : AWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) children.emplace_back(child);
    for (const auto& child : children)
        if (child) SendToTree(child, AMessage);
}

void SendToEveryWidget(uint32_t AMessage) {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
    for (const auto& window : windows)
        if (window) SendToTree(window, AMessage);
}

}  // namespace

uint32_t SkinMessageOf(const QEvent* AEvent) {
    const int number = int(AEvent->type()) - int(QEvent::User);
    for (const uint32_t message : {WM_KV_SKINLOADED, WM_KV_SKINUNLOAD, WM_KV_SKINAPPLY})
        if (number == int(message)) return message;
    return 0;
}

void SetLastUsedSkinSink(TkLastUsedSkinSink ASink) { LastUsedSkinSink() = std::move(ASink); }

void SetLastUsedSkin(const QString& ASkinName) {
    if (LastUsedSkinSink()) return LastUsedSkinSink()(ASkinName);
    if (TkMeshvaultApplication* application = Application(); application && application->Params())
        application->Params()->SetSkin(ASkinName);
}

bool ChangeSkin(const QString& ASkinName) {
    SendToEveryWidget(WM_KV_SKINUNLOAD);
    if (TkStyleRepository* repository = StyleRepository()) repository->ClearItems();
    DestroyKSkinCache();
    const bool loaded = TkSkinManager::LoadSkin(ASkinName);
    if (const kvp::WindowHandle mainForm = MainFormHandle()) kvp::sendMessage(mainForm, WM_KV_SKINLOADED);
    CreateAndInitializeKSkinCache();
    if (loaded) SetLastUsedSkin(ASkinName);
    SendToEveryWidget(WM_KV_SKINAPPLY);
    return loaded;
}
