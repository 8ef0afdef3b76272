#pragma once
// One application-wide hint window in place of Qt's own tooltip: a bold caption beside an
// optional icon, the hint text below the caption, in the colours of the skin read once in
// Initialize. A hint shown from code hides itself 20 seconds after the last ShowHint. The main
// form owns the controller under the object name "HintStyleController"; Initialize makes it the
// controller through which ShowHintAt and HideHint show hints from code.
#include "K_Skin.h"
#include "K_Utils.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

// The hide timer, replaceable in tests.
class TkHintTimer {
public:
    virtual ~TkHintTimer() = default;
    virtual void Start(int AIntervalMs, std::function<void()> AOnTimeout) = 0;
    virtual void Stop() = 0;
};

// The rectangles of a hint, in the hint window's coordinates.
struct TkHintViewInfo {
    QSize IconSize;     // empty without an icon
    QSize CaptionSize;  // empty without a caption
    QSize TextSize;     // the text as wrapped for the maximum width
    int Margin = 0;
    int MaxWidth = 0;
    QRect IconRect, CaptionRect, TextRect, WindowRect;

    // The plain layout: icon at the top left, caption beside it, text below both.
    void CalculateBase();
    // The plain layout, then, with an icon and a caption, the caption centred on the icon's
    // height and the text 5 pixels below the caption at its left edge.
    QRect Calculate();
    // The window around the rectangles, no wider than the maximum width.
    void RecalculateWindow();
};

class TkHintWindow : public QWidget {
public:
    TkHintWindow();
    QImage Icon;
    QString Caption, Text;
    QFont CaptionFont, TextFont;
    TColor Color = clDefault, BorderColor = clDefault, CaptionColor = clDefault, TextColor = clDefault;
    // Lays the hint out for the maximum width and sizes the window.
    TkHintViewInfo Layout(int AMaxWidth);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TkHintViewInfo FViewInfo;
};

class TkHintStyleController : public QObject, public IkHintStyleController {
public:
    static constexpr int kHidePauseMs = 20000;
    static constexpr int kMaxWidth = 400;

    explicit TkHintStyleController(QObject* AOwner = nullptr, std::unique_ptr<TkHintTimer> ATimer = {});
    ~TkHintStyleController() override;

    // Takes over the tooltips of every widget and reads the colours of the skin cache.
    void Initialize();
    void ShowHint(const QString& ACaption, const QString& AHintText, const QPoint& APosition) override;
    void HideHint() override;
    // The icon of the next hint, chosen by the main form; a null image for none.
    void SetHintIcon(const QImage& AIcon);

    TkHintWindow* HintWindow() const { return FWindow.get(); }
    bool HintVisible() const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    std::unique_ptr<TkHintWindow> FWindow;
    std::unique_ptr<TkHintTimer> FTimer;
    bool FRegistered = false;
    QPointer<QWidget> FTipWidget;  // the widget whose tooltip is shown
};
