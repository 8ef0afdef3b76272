#include "K_HintStyleController.h"

#include "K_MeshvaultApplication.h"
#include "K_SkinUtils.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTextGap = 5;  // between the caption and the text below it

class TkQtHintTimer : public TkHintTimer {
public:
    TkQtHintTimer() { FTimer.setSingleShot(true); }
    void Start(int AIntervalMs, std::function<void()> AOnTimeout) override {
        FTimer.stop();
        FTimer.disconnect();
        QObject::connect(&FTimer, &QTimer::timeout, std::move(AOnTimeout));
        FTimer.start(AIntervalMs);
    }
    void Stop() override { FTimer.stop(); }

private:
    QTimer FTimer;
};

QColor Colour(TColor AColor, const QColor& AFallback) { return IsRealColor(AColor) ? ColorToQColor(AColor) : AFallback; }

}  // namespace

void TkHintViewInfo::CalculateBase() {
    IconRect = IconSize.isEmpty() ? QRect(Margin, Margin, 0, 0) : QRect(QPoint(Margin, Margin), IconSize);
    const int captionLeft = IconRect.x() + IconRect.width() + (IconSize.isEmpty() ? 0 : Margin);
    CaptionRect = QRect(QPoint(captionLeft, Margin), CaptionSize.isEmpty() ? QSize(0, 0) : CaptionSize);
    const int top = std::max(IconRect.y() + IconRect.height(), CaptionRect.y() + CaptionRect.height());
    TextRect = QRect(QPoint(Margin, top + (top > Margin ? kTextGap : 0)), TextSize);
    RecalculateWindow();
}

QRect TkHintViewInfo::Calculate() {
    CalculateBase();
    if (IconSize.isEmpty() || CaptionSize.isEmpty()) return WindowRect;
    CaptionRect.translate(0, (IconSize.height() - CaptionSize.height()) / 2);
    TextRect.moveTo(CaptionRect.x(), CaptionRect.y() + CaptionRect.height() + kTextGap);
    RecalculateWindow();
    return WindowRect;
}

void TkHintViewInfo::RecalculateWindow() {
    const int right = std::max({IconRect.x() + IconRect.width(), CaptionRect.x() + CaptionRect.width(), TextRect.x() + TextRect.width()});
    const int bottom = std::max({IconRect.y() + IconRect.height(), CaptionRect.y() + CaptionRect.height(), TextRect.y() + TextRect.height()});
    WindowRect = QRect(0, 0, std::min(right + Margin, MaxWidth), bottom + Margin);
}

TkHintWindow::TkHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    CaptionFont = TextFont = QApplication::font();
}

TkHintViewInfo TkHintWindow::Layout(int AMaxWidth) {
    TkHintViewInfo info;
    info.Margin = ScaleValue(4);
    info.MaxWidth = AMaxWidth;
    info.IconSize = Icon.isNull() ? QSize() : Icon.size();
    if (!Caption.isEmpty()) info.CaptionSize = QFontMetrics(CaptionFont).size(Qt::TextSingleLine, Caption);
    // The text wraps within the room the window leaves it, at word ends where it can.
    const int room = std::max(1, AMaxWidth - 2 * info.Margin);
    if (!Text.isEmpty())
        info.TextSize = QFontMetrics(TextFont).boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, Text).size();
    info.CaptionSize.setWidth(std::min(info.CaptionSize.width(), room - info.IconSize.width()));
    info.Calculate();
    FViewInfo = info;
    resize(info.WindowRect.size());
    return info;
}

void TkHintWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& palette = QApplication::palette();
    painter.fillRect(rect(), Colour(Color, palette.toolTipBase().color()));
    painter.setPen(Colour(BorderColor, palette.mid().color()));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!Icon.isNull()) painter.drawImage(FViewInfo.IconRect, Icon);
    painter.setFont(CaptionFont);
    painter.setPen(Colour(CaptionColor, palette.toolTipText().color()));
    painter.drawText(FViewInfo.CaptionRect, Qt::TextSingleLine, Caption);
    painter.setFont(TextFont);
    painter.setPen(Colour(TextColor, palette.toolTipText().color()));
    painter.drawText(FViewInfo.TextRect, Qt::TextWordWrap | Qt::TextWrapAnywhere, Text);
}

TkHintStyleController::TkHintStyleController(QObject* AOwner, std::unique_ptr<TkHintTimer> ATimer)
    : QObject(AOwner), FWindow(std::make_unique<TkHintWindow>()), FTimer(ATimer ? std::move(ATimer) : std::make_unique<TkQtHintTimer>()) {
    setObjectName(QStringLiteral("HintStyleController"));
}

TkHintStyleController::~TkHintStyleController() {
    if (qApp) qApp->removeEventFilter(this);
    if (FRegistered) SetHintStyleController(nullptr);
}

void TkHintStyleController::Initialize() {
    qApp->installEventFilter(this);
    SetHintStyleController(this);
    FRegistered = true;
    if (TkSkinCache* cache = SkinCache()) {
        const QString common = QStringLiteral("Common");
        FWindow->Color = cache->GetAdditionalSkinColor(QStringLiteral("kvcHintBackgroundColor"), common);
        FWindow->BorderColor = cache->GetAdditionalSkinColor(QStringLiteral("kvcHintBorderColor"), common);
        FWindow->CaptionColor = cache->GetAdditionalSkinColor(QStringLiteral("kvcHintCaptionColor"), common);
        FWindow->TextColor = cache->GetAdditionalSkinColor(QStringLiteral("kvcHintTextColor"), common);
    }
    if (Application()) {
        FWindow->CaptionFont.setBold(true);
        FWindow->TextFont.setBold(false);
    }
}

void TkHintStyleController::ShowHint(const QString& ACaption, const QString& AHintText, const QPoint& APosition) {
    FWindow->Caption = ACaption;
    FWindow->Text = AHintText;
    FWindow->Layout(kMaxWidth);
    FWindow->move(APosition);
    FWindow->show();
    FWindow->update();
    FTimer->Stop();
    FTimer->Start(kHidePauseMs, [this] {
        FTimer->Stop();
        FWindow->hide();
    });
}

void TkHintStyleController::HideHint() {
    FTimer->Stop();
    FWindow->hide();
}

void TkHintStyleController::SetHintIcon(const QImage& AIcon) { FWindow->Icon = AIcon; }

bool TkHintStyleController::HintVisible() const { return FWindow->isVisible(); }

bool TkHintStyleController::eventFilter(QObject* AWatched, QEvent* AEvent) {
    // A tooltip goes when the mouse leaves its widget or the user clicks or types.
    const QEvent::Type type = AEvent->type();
    if (FTipWidget && ((type == QEvent::Leave && AWatched == FTipWidget) || type == QEvent::MouseButtonPress || type == QEvent::KeyPress)) {
        FTipWidget = nullptr;
        HideHint();
    }
    if (type != QEvent::ToolTip || !AWatched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(AWatched);
    if (widget->toolTip().isEmpty()) {
        HideHint();
    } else {
        ShowHint(QString(), widget->toolTip(), static_cast<QHelpEvent*>(AEvent)->globalPos() + QPoint(0, ScaleValue(20)));
        FTipWidget = widget;
    }
    return true;  // Qt's own tooltip never shows
}
