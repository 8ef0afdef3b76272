#include "Messages.h"

#include "Event.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <unordered_map>

namespace kvp {
namespace {

// A queued call: run(true) on its thread, or run(false) when that thread ends first, so that a
// waiting sender is always answered.
using QueuedCall = std::function<void(bool run)>;

constexpr uint32_t kPollSliceMs = 5;

class MessageEvent : public QEvent {
public:
    explicit MessageEvent(Message message)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + message.msg)), message(std::move(message)) {}
    Message message;
};

// Delivers the posted messages of one window on its owner's thread.
class WindowTarget : public QObject {
public:
    explicit WindowTarget(WindowHandle handle) : handle_(handle) {}
    bool event(QEvent* e) override;

private:
    WindowHandle handle_;
};

// Runs the calls queued for its thread from that thread's event loop.
class CallPump : public QObject {
public:
    static constexpr QEvent::Type kDrain = QEvent::Type(QEvent::MaxUser);
    bool event(QEvent* e) override {
        if (e->type() != kDrain) return QObject::event(e);
        drainCalls();
        return true;
    }
};

struct ThreadState {
    uint32_t id = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QueuedCall> calls;
    std::deque<Message> messages;
    bool ended = false;
    CallPump* pump = nullptr;

    void queueCall(QueuedCall call) {
        std::unique_lock lock(mutex);
        if (ended) {
            lock.unlock();
            call(false);
            return;
        }
        calls.push_back(std::move(call));
        changed.notify_all();
        if (pump) QCoreApplication::postEvent(pump, new QEvent(CallPump::kDrain));
    }
};

struct WindowEntry {
    MessageHandler handler;
    WindowTarget* target = nullptr;
    uint32_t owner = 0;
    std::shared_ptr<ThreadState> thread;
};

struct Registry {
    std::recursive_mutex mutex;
    std::unordered_map<WindowHandle, std::shared_ptr<WindowEntry>> windows;
    std::unordered_map<uint32_t, std::shared_ptr<ThreadState>> threads;
    HandlerErrorHook hook;
    std::atomic<WindowHandle> next{1};
};

Registry& registry() {
    static Registry* instance = new Registry;  // outlives every thread's end
    return *instance;
}

void endThread(const std::shared_ptr<ThreadState>& state) {
    std::deque<QueuedCall> abandoned;
    {
        std::lock_guard lock(state->mutex);
        state->ended = true;
        abandoned.swap(state->calls);
        state->messages.clear();
    }
    for (QueuedCall& call : abandoned) call(false);
    {
        std::lock_guard lock(registry().mutex);
        registry().threads.erase(state->id);
    }
    delete state->pump;
    state->pump = nullptr;
}

// Marks the thread's state ended when the thread finishes.
struct ThreadStateHolder {
    std::shared_ptr<ThreadState> state;
    ~ThreadStateHolder() {
        if (state) endThread(state);
    }
};

thread_local ThreadStateHolder tlsState;

std::shared_ptr<ThreadState> currentThreadState() {
    if (!tlsState.state) {
        auto state = std::make_shared<ThreadState>();
        state->id = currentThreadId();
        state->pump = new CallPump;
        std::lock_guard lock(registry().mutex);
        if (auto it = registry().threads.find(state->id); it != registry().threads.end()) {
            // The main thread's state may have been made by a worker before the main thread asked.
            delete state->pump;
            state = it->second;
        } else {
            registry().threads[state->id] = state;
        }
        tlsState.state = state;
    }
    return tlsState.state;
}

std::shared_ptr<ThreadState> threadState(uint32_t id) {
    if (id == currentThreadId()) return currentThreadState();
    std::lock_guard lock(registry().mutex);
    auto it = registry().threads.find(id);
    if (it != registry().threads.end()) return it->second;
    if (id != mainThreadId() || !QCoreApplication::instance()) return nullptr;
    // A worker asks for the main thread before the main thread queued anything itself.
    auto state = std::make_shared<ThreadState>();
    state->id = id;
    state->pump = new CallPump;
    state->pump->moveToThread(QCoreApplication::instance()->thread());
    registry().threads[id] = state;
    return state;
}

std::shared_ptr<WindowEntry> findWindow(WindowHandle window) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().windows.find(window);
    return it == registry().windows.end() ? nullptr : it->second;
}

void reportError(std::exception_ptr error, const QString& where) {
    HandlerErrorHook hook;
    {
        std::lock_guard lock(registry().mutex);
        hook = registry().hook;
    }
    if (!hook) return;
    try {
        hook(error, where);
    } catch (...) {
        // The error sink itself failed: nothing is left to tell.
    }
}

int64_t dispatch(const WindowEntry& entry, const Message& message) {
    try {
        return entry.handler(message);
    } catch (...) {
        reportError(std::current_exception(), QStringLiteral("message %1 of window %2").arg(message.msg).arg(message.window));
        return 0;
    }
}

}  // namespace

bool WindowTarget::event(QEvent* e) {
    if (e->type() < QEvent::User || e->type() >= CallPump::kDrain) return QObject::event(e);
    auto entry = findWindow(handle_);
    if (entry) dispatch(*entry, static_cast<MessageEvent*>(e)->message);
    return true;
}

void setHandlerErrorHook(HandlerErrorHook hook) {
    std::lock_guard lock(registry().mutex);
    registry().hook = std::move(hook);
}

WindowHandle registerWindow(MessageHandler handler) {
    auto entry = std::make_shared<WindowEntry>();
    entry->handler = std::move(handler);
    entry->owner = currentThreadId();
    entry->thread = currentThreadState();
    const WindowHandle handle = registry().next.fetch_add(1);
    entry->target = new WindowTarget(handle);
    std::lock_guard lock(registry().mutex);
    registry().windows[handle] = entry;
    return handle;
}

void unregisterWindow(WindowHandle window) {
    std::shared_ptr<WindowEntry> entry;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().windows.find(window);
        if (it == registry().windows.end()) return;
        entry = it->second;
        registry().windows.erase(it);
    }
    // Queued messages go at once, so that their blocks are freed now.
    QCoreApplication::removePostedEvents(entry->target);
    bool ownerGone;
    {
        std::lock_guard lock(entry->thread->mutex);
        ownerGone = entry->thread->ended;
    }
    if (entry->owner == currentThreadId() || ownerGone)
        delete entry->target;
    else
        entry->target->deleteLater();
    entry->target = nullptr;
}

bool isWindow(WindowHandle window) { return findWindow(window) != nullptr; }

bool postMessage(WindowHandle window, uint32_t msg, int64_t wParam, int64_t lParam, std::shared_ptr<void> block) {
    if (msg > kMaxMessage) return false;
    std::lock_guard lock(registry().mutex);  // the target is not deleted meanwhile
    auto it = registry().windows.find(window);
    if (it == registry().windows.end()) return false;
    QCoreApplication::postEvent(it->second->target, new MessageEvent({window, msg, wParam, lParam, std::move(block), nullptr}));
    return true;
}

int64_t sendMessage(WindowHandle window, uint32_t msg, int64_t wParam, int64_t lParam, void* record, uint32_t timeoutMs) {
    auto entry = findWindow(window);
    if (!entry) return 0;
    const Message message{window, msg, wParam, lParam, {}, record};
    if (entry->owner == currentThreadId()) return dispatch(*entry, message);
    auto answer = std::make_shared<std::promise<int64_t>>();
    std::future<int64_t> result = answer->get_future();
    entry->thread->queueCall([window, message, answer](bool run) {
        auto target = run ? findWindow(window) : nullptr;
        answer->set_value(target ? dispatch(*target, message) : 0);
    });
    if (timeoutMs == kInfinite) return result.get();
    if (result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) return 0;
    return result.get();
}

void removeMessages(WindowHandle window, uint32_t msg) {
    std::lock_guard lock(registry().mutex);
    auto it = registry().windows.find(window);
    if (it != registry().windows.end())
        QCoreApplication::removePostedEvents(it->second->target, static_cast<int>(QEvent::User + msg));
}

void processMessagesFor(WindowHandle window) {
    auto entry = findWindow(window);
    if (entry && entry->owner == currentThreadId()) QCoreApplication::sendPostedEvents(entry->target, 0);
}

void ensureThreadQueue() { currentThreadState(); }

bool postThreadMessage(uint32_t threadId, uint32_t msg, int64_t wParam, int64_t lParam, std::shared_ptr<void> block) {
    std::shared_ptr<ThreadState> state;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().threads.find(threadId);
        if (it == registry().threads.end()) return false;
        state = it->second;
    }
    std::lock_guard lock(state->mutex);
    if (state->ended) return false;
    state->messages.push_back({0, msg, wParam, lParam, std::move(block), nullptr});
    state->changed.notify_all();
    return true;
}

bool getThreadMessage(Message& message, uint32_t timeoutMs) {
    auto state = currentThreadState();
    std::unique_lock lock(state->mutex);
    if (!waitWithTimeout(state->changed, lock, timeoutMs, [&] { return !state->messages.empty(); })) return false;
    message = std::move(state->messages.front());
    state->messages.pop_front();
    return true;
}

bool hasThreadMessage() {
    auto state = currentThreadState();
    std::lock_guard lock(state->mutex);
    return !state->messages.empty();
}

namespace {
// Polls `ready` in short slices while waiting on the thread's queue for `wake`; the wait ends at
// `ready`, at `wake` (answering false) or when the time is up.
template <class Ready, class Wake>
bool pollThreadState(uint32_t timeoutMs, Ready ready, Wake wake, bool& woken) {
    auto state = currentThreadState();
    const uint64_t start = tickCount64();
    for (;;) {
        if (ready()) return true;
        std::unique_lock lock(state->mutex);
        const uint64_t elapsed = tickCount64() - start;
        if (timeoutMs != kInfinite && elapsed >= timeoutMs) return false;
        const uint32_t slice = timeoutMs == kInfinite ? kPollSliceMs : std::min<uint64_t>(kPollSliceMs, timeoutMs - elapsed);
        if (state->changed.wait_for(lock, std::chrono::milliseconds(slice), [&] { return wake(*state); })) {
            woken = true;
            return false;
        }
    }
}
}  // namespace

WaitOutcome waitForEventOrMessage(Event& event, uint32_t timeoutMs) {
    bool woken = false;
    if (pollThreadState(
            timeoutMs, [&] { return event.wait(0) == WaitResult::Signaled; },
            [](ThreadState& s) { return !s.messages.empty(); }, woken))
        return WaitOutcome::Signaled;
    return woken ? WaitOutcome::Message : WaitOutcome::Timeout;
}

bool runOnMainThread(std::function<void()> call, uint32_t timeoutMs) {
    auto guarded = [call = std::move(call)]() -> bool {
        try {
            call();
            return true;
        } catch (...) {
            reportError(std::current_exception(), QStringLiteral("queued call"));
            return false;
        }
    };
    if (isMainThread()) return guarded();
    auto state = threadState(mainThreadId());
    if (!state) return false;
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> result = answer->get_future();
    state->queueCall([guarded, answer](bool run) { answer->set_value(run && guarded()); });
    if (timeoutMs != kInfinite && result.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return false;
    return result.get();
}

int drainCalls() {
    auto state = currentThreadState();
    int count = 0;
    for (;;) {
        QueuedCall call;
        {
            std::lock_guard lock(state->mutex);
            if (state->calls.empty()) return count;
            call = std::move(state->calls.front());
            state->calls.pop_front();
        }
        call(true);
        ++count;
    }
}

bool waitDrainingCalls(const std::function<bool()>& done, uint32_t timeoutMs) {
    const uint64_t start = tickCount64();
    for (;;) {
        drainCalls();
        const uint64_t elapsed = tickCount64() - start;
        if (timeoutMs != kInfinite && elapsed >= timeoutMs) return done();
        const uint32_t left = timeoutMs == kInfinite ? kInfinite : uint32_t(timeoutMs - elapsed);
        bool woken = false;
        if (pollThreadState(left, done, [](ThreadState& s) { return !s.calls.empty(); }, woken)) return true;
        if (!woken) return false;
    }
}

}  // namespace kvp
