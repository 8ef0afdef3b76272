#include "K_HintStyleController.h"

#include "SkinTestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QWidget>

using fwtest::SkinTest;

namespace {

// A hide timer driven by the test's clock.
class ManualTimer : public TkHintTimer {
public:
    void Start(int AIntervalMs, std::function<void()> AOnTimeout) override {
        remaining = AIntervalMs;
        onTimeout = std::move(AOnTimeout);
    }
    void Stop() override { remaining = -1; }
    void Advance(int AMs) {
        if (remaining < 0) return;
        remaining -= AMs;
        if (remaining <= 0) onTimeout();
    }
    int remaining = -1;
    std::function<void()> onTimeout;
};

struct LayoutCase {
    const char* What;
    QSize Icon, Caption;
    bool Moved;
};

}  // namespace

TEST(HintViewInfoTest, CentresTheCaptionOnTheIconAndPutsTheTextBelowIt) {
    const LayoutCase cases[] = {
        {"icon and caption", {32, 32}, {60, 16}, true},
        {"icon without caption", {32, 32}, {}, false},
        {"caption without icon", {}, {60, 16}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TkHintViewInfo info;
        info.IconSize = c.Icon;
        info.CaptionSize = c.Caption;
        info.TextSize = {120, 30};
        info.Margin = 4;
        info.MaxWidth = 400;
        TkHintViewInfo base = info;
        base.CalculateBase();
        const QRect window = info.Calculate();
        EXPECT_EQ(window, info.WindowRect);
        if (!c.Moved) {
            EXPECT_EQ(info.CaptionRect, base.CaptionRect);
            EXPECT_EQ(info.TextRect, base.TextRect);
            EXPECT_EQ(info.WindowRect, base.WindowRect);
            continue;
        }
        EXPECT_EQ(info.CaptionRect.top(), base.CaptionRect.top() + 8);
        EXPECT_EQ(info.TextRect.left(), info.CaptionRect.left());
        EXPECT_EQ(info.TextRect.top(), info.CaptionRect.bottom() + 1 + 5);
        EXPECT_EQ(info.WindowRect.height(), info.TextRect.bottom() + 1 + 4);
    }
}

TEST_F(SkinTest, HintShowsInSkinColoursAndHidesTwentySecondsAfterTheLastShow) {
    Load(QStringLiteral("KvTestDark"));
    CreateAndInitializeKSkinCache();
    QWidget mainForm;
    auto timer = std::make_unique<ManualTimer>();
    ManualTimer* clock = timer.get();
    auto* controller = new TkHintStyleController(&mainForm, std::move(timer));
    controller->Initialize();
    EXPECT_EQ(controller->HintWindow()->Color, 0x303030u);
    EXPECT_EQ(controller->HintWindow()->CaptionColor, 0xF0F0F0u);
    EXPECT_EQ(controller->HintWindow()->TextColor, 0xD0D0D0u);

    // Found by its name on the main form.
    ShowHintAt({10, 10}, QStringLiteral("Caption"), QStringLiteral("First"));
    EXPECT_TRUE(controller->HintVisible());
    clock->Advance(15000);
    controller->ShowHint(QStringLiteral("Caption"), QStringLiteral("Second"), {10, 10});
    clock->Advance(15000);
    EXPECT_TRUE(controller->HintVisible());
    EXPECT_EQ(controller->HintWindow()->Text, u"Second");
    clock->Advance(4999);
    EXPECT_TRUE(controller->HintVisible());
    clock->Advance(1);
    EXPECT_FALSE(controller->HintVisible());
    EXPECT_EQ(clock->remaining, -1);

    ShowHintAt({10, 10}, QString(), QStringLiteral("Again"));
    HideHint();
    EXPECT_FALSE(controller->HintVisible());

    // A widget's tooltip shows in the controller's window, not in Qt's own.
    QWidget control(&mainForm);
    control.setToolTip(QStringLiteral("Tip"));
    QHelpEvent help(QEvent::ToolTip, {1, 1}, {50, 50});
    QApplication::sendEvent(&control, &help);
    EXPECT_TRUE(controller->HintVisible());
    EXPECT_EQ(controller->HintWindow()->Text, u"Tip");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_FALSE(controller->HintVisible());
    delete controller;
    ShowHintAt({10, 10}, QString(), QStringLiteral("Nobody shows this"));
}

TEST_F(SkinTest, NoHintWindowIsWiderThanFourHundredPixels) {
    TkHintStyleController controller(nullptr, std::make_unique<ManualTimer>());
    controller.Initialize();
    controller.SetHintIcon(QImage(32, 32, QImage::Format_ARGB32));
    const QString longText = QStringLiteral("word ").repeated(200) + QStringLiteral("x").repeated(300);
    for (const QString& caption : {QString(), QStringLiteral("A caption that is long ").repeated(10)}) {
        controller.ShowHint(caption, longText, {0, 0});
        EXPECT_LE(controller.HintWindow()->width(), 400);
        EXPECT_GT(controller.HintWindow()->height(), 100);
    }
    controller.HideHint();
}
