#include "Messages.h"

#include "Event.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace kvp;

// A block that says when it is freed.
struct Tracked {
    explicit Tracked(std::atomic<int>& freed) : freed(freed) {}
    ~Tracked() { ++freed; }
    std::atomic<int>& freed;
};

struct Recorder {
    std::vector<Message> seen;
    MessageWindow window{[this](const Message& m) {
        seen.push_back(m);
        return int64_t(m.wParam * 10);
    }};
};

struct HookCapture {
    HookCapture() {
        setHandlerErrorHook([this](std::exception_ptr error, const QString& where) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                texts.push_back(QString::fromUtf8(e.what()) + " @ " + where);
            }
        });
    }
    ~HookCapture() { setHandlerErrorHook({}); }
    std::vector<QString> texts;
};

TEST(MessagesTest, APostToAClosedWindowFailsQuietlyAndFreesItsBlock) {
    std::atomic<int> freed{0};
    WindowHandle closed;
    {
        Recorder r;
        closed = r.window.handle();
        // Queued, then the window closes before the message is handled: the block goes with it.
        ASSERT_TRUE(postMessage(closed, WM_APP + 1, 1, 2, std::make_shared<Tracked>(freed)));
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(isWindow(closed));
    EXPECT_FALSE(postMessage(closed, WM_APP + 1, 1, 2, std::make_shared<Tracked>(freed)));
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(sendMessage(closed, WM_APP + 1, 1), 0);
    QCoreApplication::processEvents();
}

TEST(MessagesTest, HandlesAreNeverReusedAndPostsArriveInOrderWithTheirBlock) {
    Recorder a;
    WindowHandle first = a.window.handle();
    { Recorder b; EXPECT_GT(b.window.handle(), first); }
    Recorder c;
    EXPECT_GT(c.window.handle(), first + 1);
    auto block = std::make_shared<QString>(QStringLiteral("payload"));
    ASSERT_TRUE(postMessage(first, WM_APP + 7, 3, -4, block));
    ASSERT_TRUE(postMessage(first, WM_APP + 8, 5, 6));
    EXPECT_FALSE(postMessage(first, kMaxMessage + 1));
    block.reset();
    processMessagesFor(first);
    ASSERT_EQ(a.seen.size(), 2u);
    EXPECT_EQ(a.seen[0].msg, WM_APP + 7);
    EXPECT_EQ(a.seen[0].lParam, -4);
    EXPECT_EQ(*std::static_pointer_cast<QString>(a.seen[0].block), QStringLiteral("payload"));
    EXPECT_EQ(a.seen[1].wParam, 5);
}

TEST(MessagesTest, CoalescingKeepsOneQueuedMessageOfTheNumber) {
    Recorder r;
    for (int i = 0; i < 3; ++i) {
        removeMessages(r.window.handle(), WM_APP + 1053);
        postMessage(r.window.handle(), WM_APP + 1053, i);
    }
    postMessage(r.window.handle(), WM_APP + 1054);
    processMessagesFor(r.window.handle());
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0].msg, WM_APP + 1053);
    EXPECT_EQ(r.seen[0].wParam, 2);
    EXPECT_EQ(r.seen[1].msg, WM_APP + 1054);
}

TEST(MessagesTest, ASendOnTheOwnersThreadIsDirectAndMayPointAtARecord) {
    QString record = QStringLiteral("before");
    MessageWindow w([](const Message& m) {
        *static_cast<QString*>(m.record) = QStringLiteral("after");
        return int64_t(42);
    });
    EXPECT_EQ(sendMessage(w.handle(), WM_APP + 1001, 0, 0, &record), 42);
    EXPECT_EQ(record, QStringLiteral("after"));
}

TEST(MessagesTest, AWorkersSendCompletesWhileTheMainThreadDrainsTheCallQueue) {
    Recorder main;
    std::atomic<bool> finished{false};
    int64_t answer = 0;
    uint32_t handlerThread = 0;
    MessageWindow w([&](const Message& m) {
        handlerThread = currentThreadId();
        return m.wParam + 1;
    });
    std::thread worker([&] {
        answer = sendMessage(w.handle(), WM_APP + 1095, 1032);
        finished = true;
    });
    // The main thread waits for the worker, which waits for the main thread's answer.
    EXPECT_TRUE(waitDrainingCalls([&] { return finished.load(); }, 10000));
    worker.join();
    EXPECT_EQ(answer, 1033);
    EXPECT_EQ(handlerThread, currentThreadId());
}

TEST(MessagesTest, QueuedCallsRunOnTheMainThreadAndEndedThreadsAnswerNothing) {
    uint32_t ranOn = 0;
    bool result = false;
    std::thread worker([&] { result = runOnMainThread([&] { ranOn = currentThreadId(); }, 10000); });
    EXPECT_TRUE(waitDrainingCalls([&] { return ranOn != 0; }, 10000));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, mainThreadId());
    // A send to a window whose thread has ended is answered 0 instead of blocking.
    WindowHandle orphan = 0;
    std::thread owner([&] { orphan = registerWindow([](const Message&) { return int64_t(9); }); });
    owner.join();
    EXPECT_EQ(sendMessage(orphan, WM_APP + 1, 0, 0, nullptr, 5000), 0);
    unregisterWindow(orphan);
}

TEST(MessagesTest, ThreadMessagesWakeTheThreadsWaits) {
    std::atomic<uint32_t> workerId{0};
    Event ready(Event::Mode::ManualReset);
    WaitOutcome outcome = WaitOutcome::Timeout;
    Message got;
    std::thread worker([&] {
        ensureThreadQueue();
        workerId = currentThreadId();
        ready.set();
        Event never;
        outcome = waitForEventOrMessage(never, 10000);
        getThreadMessage(got, 0);
    });
    ready.wait(10000);
    EXPECT_FALSE(postThreadMessage(workerId + 100000, WM_APP + 3));
    EXPECT_TRUE(postThreadMessage(workerId, WM_APP + 3, 7, 8));
    worker.join();
    EXPECT_EQ(outcome, WaitOutcome::Message);
    EXPECT_EQ(got.msg, WM_APP + 3);
    EXPECT_EQ(got.lParam, 8);
    EXPECT_FALSE(postThreadMessage(workerId, WM_APP + 3));  // the thread has ended
    Event set(Event::Mode::ManualReset, true);
    EXPECT_EQ(waitForEventOrMessage(set, 0), WaitOutcome::Signaled);
}

TEST(MessagesTest, AHandlersExceptionReachesTheHookAndNothingEscapes) {
    HookCapture hook;
    MessageWindow w([](const Message& m) -> int64_t {
        if (m.wParam == 1) throw std::runtime_error("handler failed");
        throw 17;  // not even an exception class
    });
    EXPECT_EQ(sendMessage(w.handle(), WM_APP + 5, 1), 0);
    postMessage(w.handle(), WM_APP + 6, 1);
    processMessagesFor(w.handle());
    postMessage(w.handle(), WM_APP + 6, 2);
    EXPECT_NO_THROW(processMessagesFor(w.handle()));
    EXPECT_FALSE(runOnMainThread([] { throw std::runtime_error("call failed"); }));
    ASSERT_EQ(hook.texts.size(), 3u);
    EXPECT_TRUE(hook.texts[0].startsWith(QStringLiteral("handler failed @ message 32773")));
    EXPECT_TRUE(hook.texts[1].startsWith(QStringLiteral("handler failed @ message 32774")));
    EXPECT_TRUE(hook.texts[2].startsWith(QStringLiteral("call failed")));
}

}  // namespace
