#include "K_MessageBox.h"

#include "FrameworkTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(K_MessageBoxTest, OneBoxAtATimeAndWorkersAskTheMainThread) {
    std::vector<QString> shown;
    std::vector<int32_t> nestedAnswers;
    TkMessageBox::SetScript([&](const TkMessageBoxRequest& ARequest) {
        shown.push_back(ARequest.Text);
        // A box asked for while this one is open comes after it.
        if (ARequest.Text == QStringLiteral("first")) nestedAnswers.push_back(TkMessageBox::MessageBox("second", "Kovalin", MB_OK));
        return ARequest.Text == QStringLiteral("first") ? IDYES : IDOK;
    });
    EXPECT_EQ(TkMessageBox::MessageBox("first", "Kovalin", MB_YESNO), IDYES);
    EXPECT_EQ(shown, (std::vector<QString>{"first", "second"}));
    EXPECT_EQ(nestedAnswers, std::vector<int32_t>{IDCANCEL});

    std::atomic<bool> done{false};
    uint32_t shownOn = 0;
    TkMessageBox::SetScript([&](const TkMessageBoxRequest&) {
        shownOn = kvp::currentThreadId();
        return IDOK;
    });
    int32_t answer = 0;
    std::thread worker([&] {
        answer = TkMessageBox::MessageBox("from a worker", "Kovalin", MB_OK);
        done = true;
    });
    EXPECT_TRUE(kvp::waitDrainingCalls([&] { return done.load(); }, 10000));
    worker.join();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(shownOn, kvp::mainThreadId());
    TkMessageBox::SetScript({});
}

}  // namespace
