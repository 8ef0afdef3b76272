#pragma once
// Window messages the way the client code expects them of Windows, built on Qt events: a window
// is a never-reused 64-bit handle in a guarded registry, owned by the thread that registered it.
// A posted message is a Qt event (QEvent::User + message number) for the window's thread; a sent
// message runs directly on the owner's thread and, from another thread, is queued to the owner
// while the sender waits. Threads also have their own message queue (PostThreadMessage), and the
// main thread a call queue that it drains while it waits for workers, so that a worker's send to a
// main-thread window completes even while the main thread is waiting for that worker.
#include "Threads.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace kvp {

using WindowHandle = uint64_t;

constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_APP = 0x8000;
// The highest message number a Qt event can carry (QEvent::MaxUser - QEvent::User).
constexpr uint32_t kMaxMessage = 64535;

struct Message {
    WindowHandle window = 0;
    uint32_t msg = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    // A posted message owns its data block; a sent one may point at a record of the sender that
    // lives for the duration of the send.
    std::shared_ptr<void> block;
    void* record = nullptr;
};

// A window procedure: the message's answer.
using MessageHandler = std::function<int64_t(const Message&)>;

// Receives every exception that a message handler or queued call raised (the dispatch layer never
// lets one escape); `where` names the message or call.
using HandlerErrorHook = std::function<void(std::exception_ptr error, const QString& where)>;
void setHandlerErrorHook(HandlerErrorHook hook);

// Registers a window owned by the calling thread; its handle (never 0, never reused).
WindowHandle registerWindow(MessageHandler handler);
// Closes the window: later posts fail, queued messages are dropped (their blocks freed). Any thread.
void unregisterWindow(WindowHandle window);
bool isWindow(WindowHandle window);

// False, quietly, when the window is closed or the number is out of range; the block is then freed
// with the caller's last reference.
bool postMessage(WindowHandle window, uint32_t msg, int64_t wParam = 0, int64_t lParam = 0,
                 std::shared_ptr<void> block = {});
// The handler's answer; 0 for a closed window or when the owner's thread ended before answering.
// From another thread the sender blocks for at most `timeoutMs` (0 is answered then).
int64_t sendMessage(WindowHandle window, uint32_t msg, int64_t wParam = 0, int64_t lParam = 0,
                    void* record = nullptr, uint32_t timeoutMs = kInfinite);
// Drops the window's queued messages of that number (coalescing: remove, then post once).
void removeMessages(WindowHandle window, uint32_t msg);
// Handles every message queued for that window, on its owner's thread.
void processMessagesFor(WindowHandle window);

// The thread's own queue. postThreadMessage fails for a thread that never asked for a queue
// (ensureThreadQueue) or has ended.
void ensureThreadQueue();
bool postThreadMessage(uint32_t threadId, uint32_t msg, int64_t wParam = 0, int64_t lParam = 0,
                       std::shared_ptr<void> block = {});
// Takes the calling thread's next thread message, waiting at most `timeoutMs`.
bool getThreadMessage(Message& message, uint32_t timeoutMs);
bool hasThreadMessage();

enum class WaitOutcome { Signaled, Message, Timeout };
// Waits for the event or for a thread message to the calling thread (which stays queued).
WaitOutcome waitForEventOrMessage(class Event& event, uint32_t timeoutMs);

// Runs `call` on the main thread: directly when called there, else queued while the caller waits
// at most `timeoutMs`. False when the wait ran out (the call may still run later) or the call raised.
bool runOnMainThread(std::function<void()> call, uint32_t timeoutMs = kInfinite);
// Runs the calls and sends queued for the calling thread; their count.
int drainCalls();
// Waits for `done` while running the calls and sends that other threads queue for the calling
// thread; false when `timeoutMs` passed first.
bool waitDrainingCalls(const std::function<bool()>& done, uint32_t timeoutMs);

// A window for the lifetime of an object.
class MessageWindow {
public:
    explicit MessageWindow(MessageHandler handler) : handle_(registerWindow(std::move(handler))) {}
    ~MessageWindow() { unregisterWindow(handle_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    WindowHandle handle() const { return handle_; }

private:
    WindowHandle handle_;
};

}  // namespace kvp
