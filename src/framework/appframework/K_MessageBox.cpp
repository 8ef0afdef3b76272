#include "K_MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <deque>
#include <mutex>

namespace {

std::recursive_mutex& boxLock() {
    static std::recursive_mutex lock;
    return lock;
}

TkMessageBox::TScript& script() {
    static TkMessageBox::TScript current;
    return current;
}

bool& boxOpen() {
    static bool open = false;
    return open;
}

// Boxes asked for while another was open (from inside its event loop), shown after it closes.
std::deque<TkMessageBoxRequest>& pending() {
    static std::deque<TkMessageBoxRequest> requests;
    return requests;
}

QMessageBox::Icon IconOf(const TkMessageBoxRequest& ARequest) {
    switch (ARequest.Type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtConfirmation: return QMessageBox::Question;
    case mtInformation: return QMessageBox::Information;
    case mtCustom: break;
    }
    if ((ARequest.Flags & 0xF0) == MB_ICONWARNING) return QMessageBox::Warning;
    if ((ARequest.Flags & 0xF0) == MB_ICONERROR) return QMessageBox::Critical;
    if ((ARequest.Flags & 0xF0) == MB_ICONINFORMATION) return QMessageBox::Information;
    return QMessageBox::NoIcon;
}

int32_t ShowDialog(const TkMessageBoxRequest& ARequest) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
    QMessageBox box(IconOf(ARequest), ARequest.Caption, ARequest.Text);
    box.setDetailedText(ARequest.Details);
    const uint32_t buttons = ARequest.Flags & 0xF;
    if (buttons == MB_OKCANCEL) box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else if (buttons == MB_YESNO) box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    else box.setStandardButtons(QMessageBox::Ok);
    if (ARequest.Flags & MB_TOPMOST) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

}  // namespace

int32_t TkMessageBox::Show(const TkMessageBoxRequest& ARequest) {
    if (!kvp::isMainThread()) {
        int32_t answer = IDCANCEL;
        kvp::runOnMainThread([&] { answer = Show(ARequest); });
        return answer;
    }
    // A box asked for from inside another box's event loop waits its turn; its caller cannot wait
    // for the answer there, and gets IDCANCEL.
    if (boxOpen()) {
        pending().push_back(ARequest);
        return IDCANCEL;
    }
    auto show = [](const TkMessageBoxRequest& ARequest) {
        TScript current;
        {
            std::lock_guard lock(boxLock());
            current = script();
        }
        return current ? current(ARequest) : ShowDialog(ARequest);
    };
    boxOpen() = true;
    struct Closer {
        ~Closer() { boxOpen() = false; }
    } closer;
    const int32_t answer = show(ARequest);
    while (!pending().empty()) {
        const TkMessageBoxRequest next = pending().front();
        pending().pop_front();
        show(next);
    }
    return answer;
}

int32_t TkMessageBox::MessageBox(const QString& AText, const QString& ACaption, uint32_t AFlags) {
    TkMessageBoxRequest request;
    request.Text = AText;
    request.Caption = ACaption;
    request.Flags = AFlags;
    request.Type = mtCustom;
    return Show(request);
}

void TkMessageBox::SetScript(TScript AScript) {
    std::lock_guard lock(boxLock());
    script() = std::move(AScript);
}
