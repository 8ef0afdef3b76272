#pragma once
// The product's message box, one at a time, over a plain Qt dialog. A box asked for while
// another is open waits its turn; a box asked for on a worker thread is shown on the main thread
// while the worker waits. Tests replace the dialog with a script that answers instead.
#include "Messages.h"

#include <QString>

#include <cstdint>
#include <functional>

enum TkMessageType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons and flags of the platform message box that callers pass on.
constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;
constexpr uint32_t MB_TOPMOST = 0x40000;
constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

struct TkMessageBoxRequest {
    QString Caption;
    QString Text;
    QString Details;
    TkMessageType Type = mtInformation;
    uint32_t Flags = MB_OK;  // buttons, icon and MB_TOPMOST
    kvp::WindowHandle PopupParent = 0;
};

class TkMessageBox {
public:
    using TScript = std::function<int32_t(const TkMessageBoxRequest&)>;

    // The button the user chose (IDOK ...).
    static int32_t Show(const TkMessageBoxRequest& ARequest);
    // The plain platform box: text, caption and MB_ flags.
    static int32_t MessageBox(const QString& AText, const QString& ACaption, uint32_t AFlags);
    // Answers every box with the script instead of a dialog; an empty script restores the dialog.
    static void SetScript(TScript AScript);
};
