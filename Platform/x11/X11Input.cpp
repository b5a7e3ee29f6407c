#include "Platform/x11/X11Input.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/XkbKeys.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/x11/X11Keyboard.h"
#include "Platform/x11/X11ServerTime.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

using freedesktop::XkbKeys;

namespace {

constexpr std::uint32_t kInputRawEvents =
    XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE |
    XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
// The event types the raw events give.
constexpr EventMask kInputMask =
    eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp) |
    eventMaskFor(EventType::flagsChanged) | eventMaskFor(EventType::leftMouseDown) |
    eventMaskFor(EventType::leftMouseUp) | eventMaskFor(EventType::rightMouseDown) |
    eventMaskFor(EventType::rightMouseUp) | eventMaskFor(EventType::otherMouseDown) |
    eventMaskFor(EventType::otherMouseUp) | eventMaskFor(EventType::mouseMoved) |
    eventMaskFor(EventType::leftMouseDragged) | eventMaskFor(EventType::rightMouseDragged) |
    eventMaskFor(EventType::otherMouseDragged) | eventMaskFor(EventType::scrollWheel);
// The button events a tap may swallow.
constexpr EventMask kInputButtons =
    eventMaskFor(EventType::leftMouseDown) | eventMaskFor(EventType::leftMouseUp) |
    eventMaskFor(EventType::rightMouseDown) | eventMaskFor(EventType::rightMouseUp) |
    eventMaskFor(EventType::otherMouseDown) | eventMaskFor(EventType::otherMouseUp) |
    eventMaskFor(EventType::scrollWheel);
// The repeat bit of an XInput 2 key event's flags.
constexpr std::uint32_t kInputKeyRepeat = 1u << 16;
// The points one wheel notch scrolls.
constexpr std::int64_t kInputScrollStep = 10;
constexpr std::uint8_t kInputBadAccess = 10;

struct InputSelection {
    xcb_input_event_mask_t head;
    std::uint32_t bits;
};

std::optional<Point> inputPointerRoot(Connection& c) {
    Reply<xcb_query_pointer_reply_t> reply(
        replyWithin<xcb_query_pointer_reply_t>(c.raw(), xcb_query_pointer(c.raw(), c.root())));
    if (!reply) return std::nullopt;
    return Point(reply->root_x, reply->root_y);
}

bool isKey(EventType type) {
    return type == EventType::keyDown || type == EventType::keyUp ||
           type == EventType::flagsChanged;
}

bool inputHasKey(std::uint16_t keyCode) {
    return XkbKeys::xKeyCode(keyCode).has_value();
}

// How long a pointer post waits for the server to take it: a window manager that holds the
// pointer frozen longer has stopped answering.
constexpr double kInputTakenSeconds = 1;

// Waits until the server shows the pointer event just sent on `c` taken: the button held or let
// go, the pointer at `at` (clamped to the screen) or moved from `before`. A window manager's
// click-to-focus grab is synchronous: at a press in a client the pointer stands frozen until the
// manager lets the press through, and what comes meanwhile waits in the server unread; a burst
// of moves and releases queued so behind a press can come out lost. A hand's next move comes
// after the last one took, so does the next post.
void inputWaitTaken(Connection& c, std::uint8_t kind, std::uint8_t button, Point at,
                    std::optional<Point> before) {
    // Buttons 6 and up have no bit in the pointer's state.
    if (kind != XCB_MOTION_NOTIFY && (button < 1 || button > 5)) return;
    const std::uint16_t bit = kind == XCB_MOTION_NOTIFY ? 0 : XCB_BUTTON_MASK_1 << (button - 1);
    const xcb_screen_t* screen = c.screen();
    // Where XTest puts it: whole pixels, on the screen.
    const Point target(
        std::clamp<int>(static_cast<std::int16_t>(at.x), 0, screen->width_in_pixels - 1),
        std::clamp<int>(static_cast<std::int16_t>(at.y), 0, screen->height_in_pixels - 1));
    c.flush();
    const auto deadline = waitDeadline(kInputTakenSeconds);
    for (int round = 0;; ++round) {
        const std::optional<PointerState> now = c.pointer();
        if (!now) return;
        const Point here(now->rootX, now->rootY);
        const bool taken = kind == XCB_BUTTON_PRESS     ? (now->mask & bit) != 0
                           : kind == XCB_BUTTON_RELEASE ? (now->mask & bit) == 0
                                                        : here == target || (before && here != *before);
        if (taken || WaitClock::now() >= deadline) return;
        // The manager needs the CPU to answer: ask again soon, not in a busy loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(round < 4 ? 1 : 4));
    }
}

// Posts `event` through XTest on `c`. Keys get the modifier keys their flags ask for and nobody
// holds pressed around them; moves go to the event's place; clicks happen where the pointer is.
// A pointer post returns once the server has taken it (`inputWaitTaken`).
void inputPost(SharedState& shared, Connection& c, const Event& event) {
    const double now = Clock::shared().uptime();
    auto fake = [&](std::uint8_t kind, std::uint8_t detail, Point at = {}) {
        shared.notePost(kind, detail, event.sourceUserData, now);
        const bool pointer = kind == XCB_MOTION_NOTIFY || kind == XCB_BUTTON_PRESS ||
                             kind == XCB_BUTTON_RELEASE;
        std::optional<Point> before;
        if (kind == XCB_MOTION_NOTIFY)
            if (auto state = c.pointer()) before = Point(state->rootX, state->rootY);
        xcb_test_fake_input(c.raw(), kind, detail, XCB_CURRENT_TIME, c.root(),
                            static_cast<std::int16_t>(at.x), static_cast<std::int16_t>(at.y), 0);
        if (pointer) inputWaitTaken(c, kind, detail, at, before);
    };
    switch (event.type) {
        case EventType::keyDown:
        case EventType::keyUp: {
            auto xKey = XkbKeys::xKeyCode(event.keyCode);
            if (!xKey) return;
            static constexpr std::uint16_t kModifierKeys[] = {56, 59, 58, 55};
            std::array<std::uint8_t, 4> pressed{};
            std::size_t count = 0;
            const std::uint64_t held = shared.flags.load();
            for (std::uint16_t modifier : kModifierKeys) {
                const std::uint64_t flag = XkbKeys::flagOfModifierKey(modifier);
                if (!(event.flags & flag)) continue;
                auto x = XkbKeys::xKeyCode(modifier);
                if (!x) continue;
                // The tap's flags lag behind what this program sent: a modifier an earlier post
                // pressed (and let go) shows as held until the tap has read its release. Only
                // one nobody here sent is the user's.
                if ((held & flag) && !shared.keyPostPending(*x, now)) continue;
                fake(XCB_KEY_PRESS, *x);
                pressed[count++] = *x;
            }
            fake(event.type == EventType::keyDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *xKey);
            while (count > 0) fake(XCB_KEY_RELEASE, pressed[--count]);
            break;
        }
        case EventType::flagsChanged: {
            const std::uint64_t flag = XkbKeys::flagOfModifierKey(event.keyCode);
            auto xKey = XkbKeys::xKeyCode(event.keyCode);
            if (!flag || !xKey) return;
            fake((event.flags & flag) ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *xKey);
            break;
        }
        case EventType::mouseMoved:
        case EventType::leftMouseDragged:
        case EventType::rightMouseDragged:
        case EventType::otherMouseDragged:
            fake(XCB_MOTION_NOTIFY, 0, shared.layout().displayToRoot(event.location));
            break;
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
        case EventType::otherMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseUp:
        case EventType::otherMouseUp: {
            const auto type = event.type;
            const bool down = type == EventType::leftMouseDown ||
                              type == EventType::rightMouseDown ||
                              type == EventType::otherMouseDown;
            const bool left = type == EventType::leftMouseDown || type == EventType::leftMouseUp;
            const bool right = type == EventType::rightMouseDown || type == EventType::rightMouseUp;
            fake(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, left ? 1 : right ? 3 : 2);
            break;
        }
        case EventType::scrollWheel: {
            if (event.scrollPointDelta == 0 && event.scrollPointDeltaX == 0) return;
            // A notch on each axis that moves: up 4, down 5, left 6, right 7.
            if (event.scrollPointDelta != 0) {
                const std::uint8_t button = event.scrollPointDelta > 0 ? 4 : 5;
                fake(XCB_BUTTON_PRESS, button);
                fake(XCB_BUTTON_RELEASE, button);
            }
            if (event.scrollPointDeltaX != 0) {
                const std::uint8_t button = event.scrollPointDeltaX > 0 ? 6 : 7;
                fake(XCB_BUTTON_PRESS, button);
                fake(XCB_BUTTON_RELEASE, button);
            }
            break;
        }
        default:
            return;
    }
    c.flush();
}

}  // namespace

// ---- The tap ----------------------------------------------------------------------------------

class X11EventTap final : public EventTap, public std::enable_shared_from_this<X11EventTap> {
public:
    // `grabber` holds the grabs; none for a tap that only listens.
    X11EventTap(std::shared_ptr<SharedState> shared, std::unique_ptr<Connection> connection,
                std::unique_ptr<Connection> grabber, std::unique_ptr<Keyboard> keyboard,
                EventMask mask, EventTapCallback callback, void* userInfo)
        : shared_(std::move(shared)),
          connection_(std::move(connection)),
          grabber_(std::move(grabber)),
          keyboard_(std::move(keyboard)),
          mask_(mask),
          callback_(callback),
          userInfo_(userInfo) {
        verdicts_.fill(false);
        fresh_.fill(false);
    }

    ~X11EventTap() override {
        // The loop must not poll a descriptor that closes with the connection.
        if (attached_) removeSources();
    }

    void addTo(RunLoop& loop) override {
        RunLoop* old = nullptr;
        {
            std::lock_guard lock(loopMutex_);
            if (invalid_.load() || loop_ == &loop) return;
            old = std::exchange(loop_, &loop);
        }
        auto self = shared_from_this();
        if (old) old->perform([self] { self->detach(); });
        loop.perform([self, &loop] { self->attach(loop); });
    }

    void removeFrom(RunLoop& loop) override {
        {
            std::lock_guard lock(loopMutex_);
            if (loop_ != &loop) return;
            loop_ = nullptr;
        }
        loop.perform([self = shared_from_this()] { self->detach(); });
    }

    void setEnabled(bool enabled) override {
        if (invalid_.load()) return;
        enabled_.store(enabled);
        requestSync();
    }
    bool isEnabled() const override { return enabled_.load(); }

    void invalidate() override {
        {
            // A callback running on the tap's thread holds the lock: wait for it. One running on
            // this thread (the tap invalidating itself) re-enters.
            std::lock_guard call(callLock_);
            invalid_.store(true);
            enabled_.store(false);
        }
        RunLoop* loop = nullptr;
        {
            std::lock_guard lock(loopMutex_);
            loop = std::exchange(loop_, nullptr);
        }
        if (loop) loop->perform([self = shared_from_this()] { self->detach(); });
    }

    bool isValid() const { return !invalid_.load(); }

    // Any thread but the tap's: posts `event` from the tap's thread, in order with its grabs;
    // false when the caller should post it itself.
    bool postAfterGrabs(const Event& event) {
        if (threadConnection() == connection_.get()) return false;
        std::lock_guard lock(loopMutex_);
        if (!loop_) return false;
        // From the client that holds the grabs, so the server takes it after their release.
        loop_->perform([self = shared_from_this(), event] {
            if (!self->attached_) return;
            if (self->exclusiveHeld_ && !self->shared_->exclusive()) {
                self->postedMeanwhile_.push_back(event);
                return;
            }
            inputPost(*self->shared_, self->grabber_ ? *self->grabber_ : *self->connection_,
                      event);
        });
        return true;
    }

    // Any thread: the grabs follow the shared state, on the tap's thread.
    void requestSync() {
        std::lock_guard lock(loopMutex_);
        if (!loop_) return;
        std::weak_ptr<X11EventTap> weak = weak_from_this();
        loop_->perform([weak] {
            if (auto self = weak.lock()) self->syncGrabs();
        });
    }

private:
    // ---- On the tap's thread ----

    void attach(RunLoop& loop) {
        if (attached_ || invalid_.load()) return;
        attached_ = &loop;
        // The thread's own connection stays its own (the main thread's, for a tap on the main
        // loop).
        if (!threadConnection()) adoptConnection(connection_.get());
        xcb_connection_t* raw = connection_->raw();
        InputSelection selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                                 (mask_ & kInputMask) ? kInputRawEvents : 0};
        xcb_input_xi_select_events(raw, connection_->root(), 1, &selection.head);
        findTestDevices();
        if (auto at = inputPointerRoot(*connection_)) lastRoot_ = *at;
        // A tap that may swallow clicks judges each before the program's windows take it.
        if (grabber_ && (mask_ & kInputButtons) != 0) {
            judging_ = true;
            shared_->addJudge(1);
        }
        std::weak_ptr<X11EventTap> weak = weak_from_this();
        source_ = loop.addFdSource(connection_->fd(), [weak] {
            if (auto self = weak.lock()) self->drain();
        });
        if (grabber_)
            grabberSource_ = loop.addFdSource(grabber_->fd(), [weak] {
                if (auto self = weak.lock()) self->drain();
            });
        // Replies waited for on this thread (the pointer asked from the callback) read events
        // into the queue without the descriptor showing them: take them before the loop waits.
        observer_ = loop.addBeforeWaitingObserver(0, [weak] {
            if (auto self = weak.lock()) self->drain();
        });
        syncGrabs();
        drain();
    }

    void removeSources() {
        if (releaseTimer_) attached_->removeTimer(std::exchange(releaseTimer_, 0));
        attached_->removeFdSource(source_);
        attached_->removeFdSource(grabberSource_);
        attached_->removeObserver(observer_);
        attached_ = nullptr;
        if (judging_) shared_->addJudge(-1);
        judging_ = false;
        shared_->releaseHearing(this);
    }

    void detach() {
        if (!attached_) return;
        removeSources();
        if (!connection_->broken()) {
            InputSelection none{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
            xcb_input_xi_select_events(connection_->raw(), connection_->root(), 1, &none.head);
            connection_->flush();
        }
        if (grabber_ && !grabber_->broken()) releaseGrabs();
        if (threadConnection() == connection_.get()) adoptConnection(nullptr);
    }

    void findTestDevices() {
        xcb_connection_t* raw = connection_->raw();
        Reply<xcb_input_xi_query_device_reply_t> reply(
            replyWithin<xcb_input_xi_query_device_reply_t>(
                raw, xcb_input_xi_query_device(raw, XCB_INPUT_DEVICE_ALL)));
        if (!reply) return;
        for (auto it = xcb_input_xi_query_device_infos_iterator(reply.get()); it.rem;
             xcb_input_xi_device_info_next(&it)) {
            std::string_view name(
                xcb_input_xi_device_info_name(it.data),
                static_cast<std::size_t>(xcb_input_xi_device_info_name_length(it.data)));
            if (name.find("XTEST") != std::string_view::npos)
                testDevices_.push_back(it.data->deviceid);
        }
    }

    void drain() {
        while (attached_) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_->raw());
            if (!event && grabber_) event = xcb_poll_for_event(grabber_->raw());
            if (!event) break;
            handle(*event);
            std::free(event);
        }
        if (attached_ && (connection_->broken() || (grabber_ && grabber_->broken()))) {
            removeSources();
            shared_->serverGone();
        }
    }

    void handle(const xcb_generic_event_t& event) {
        const std::uint8_t type = event.response_type & 0x7F;
        if (type == XCB_GE_GENERIC) {
            const auto& generic = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
            if (generic.extension != connection_->inputOpcode()) return;
            const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
            switch (generic.event_type) {
                case XCB_INPUT_RAW_KEY_PRESS:
                    rawKey(raw, true);
                    break;
                case XCB_INPUT_RAW_KEY_RELEASE:
                    rawKey(raw, false);
                    break;
                case XCB_INPUT_RAW_BUTTON_PRESS:
                    rawButton(reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event),
                              true);
                    break;
                case XCB_INPUT_RAW_BUTTON_RELEASE:
                    rawButton(reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event),
                              false);
                    break;
                case XCB_INPUT_RAW_MOTION:
                    rawMotion(reinterpret_cast<const xcb_input_raw_motion_event_t&>(event));
                    break;
                default:
                    break;
            }
            return;
        }
        if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && exclusiveHeld_)
            noteTaken(reinterpret_cast<const xcb_key_press_event_t&>(event));
        if (type == XCB_KEY_PRESS) {
            grabbedPress(reinterpret_cast<const xcb_key_press_event_t&>(event));
            return;
        }
        if (type == XCB_MOTION_NOTIFY) {
            coreMotion(reinterpret_cast<const xcb_motion_notify_event_t&>(event));
            return;
        }
        if (type == XCB_KEY_RELEASE) return;
        // A changed keymap may move the keys the chords are held on.
        if (keyboard_->takeKeymapNotice(event)) syncGrabs();
    }

    // The event's stamp, place and the mark of this program's own posts.
    void stamp(Event& event, xcb_timestamp_t time, std::uint16_t sourceId, std::uint8_t kind,
               std::uint8_t detail) {
        const double now = Clock::shared().uptime();
        stamped_ = {kind, detail, time};
        event.timestamp = time_.toUptime(time, now);
        event.sourceMs = time;
        event.sourceClock = serverClock_;
        event.location = shared_->layout().toDisplay(lastRoot_);
        if (!shared_->postsPending()) return;
        if (!testDevices_.empty() &&
            std::find(testDevices_.begin(), testDevices_.end(), sourceId) == testDevices_.end())
            return;
        if (auto userData = shared_->takePost(kind, detail, now)) {
            event.sourceUserData = *userData;
            event.sourcePid = ::getpid();
        }
    }

    // Hands `event` (stamped last) to the callback; returns whether it was swallowed. While the
    // tap holds keyboard and pointer the server hands what it lets go to nobody: the program's
    // own windows take it instead (`SharedState::passOn`), as they take a key the grab took
    // whose raw event comes round after the grab's end. Otherwise what a tap that may swallow
    // lets go went where the server sent it, and is heard for the global event monitors that
    // watch its type (`SharedState::hear`).
    bool deliver(const Event& event) {
        std::optional<Event> left = event;
        if (enabled_.load() && (mask_ & eventMaskFor(event.type)) != 0) {
            std::lock_guard call(callLock_);
            if (invalid_.load()) return false;
            left = callback_(this, event.type, event, userInfo_);
        }
        if (left && (holdsAll_ || (holdsKeys_ && isKey(left->type)) || taken(stamped_)))
            shared_->passOn(*left);
        else if (left && grabber_ && (shared_->heardMask.load() & eventMaskFor(left->type)) != 0 &&
                 shared_->claimsHearing(this))
            shared_->hear(*left, stamped_);
        return !left;
    }

    void rawKey(const xcb_input_raw_key_press_event_t& raw, bool down) {
        const auto xKey = static_cast<std::uint8_t>(raw.detail);
        const bool repeat = down && (raw.flags & kInputKeyRepeat);
        if (down && !repeat) shared_->noteUserTime(raw.time);
        const bool swallowed = keyEvent(xKey, down, repeat, raw.time, raw.sourceid);
        if (!down || repeat) return;
        verdicts_[xKey] = swallowed;
        fresh_[xKey] = true;
        if (frozenKey_ == xKey) {
            frozenKey_ = -1;
            fresh_[xKey] = false;
            thaw(swallowed, frozenTime_);
        } else if (frozenKey_ >= 0) {
            // The press that froze the keyboard never came through the raw stream: hand it on.
            frozenKey_ = -1;
            thaw(false, frozenTime_);
        }
    }

    // One key event in the program's terms, handed to the callback; returns whether it was
    // swallowed.
    bool keyEvent(std::uint8_t xKey, bool down, bool repeat, xcb_timestamp_t time,
                  std::uint16_t sourceId) {
        Keyboard::Key key = keyboard_->key(xKey, down, repeat);
        shared_->flags.store(key.flags);
        // A warp by another program makes no raw motion: a key that finds the pointer elsewhere
        // reports that move first, so the hand is where the pointer is before a trigger reads it.
        if (!repeat) {
            if (auto at = inputPointerRoot(*connection_); at && *at != lastRoot_) {
                const Point from = lastRoot_;
                lastRoot_ = *at;
                moved(from, time, 0);
            }
        }
        // A Caps Lock release changes nothing the program sees.
        if (!key.keyCode || (key.modifier && *key.keyCode == 57 && !down)) return false;
        if (key.modifier && repeat) return false;
        Event event;
        event.type =
            key.modifier ? EventType::flagsChanged : (down ? EventType::keyDown : EventType::keyUp);
        event.keyCode = *key.keyCode;
        event.flags = key.flags;
        event.autorepeat = key.repeat ? 1 : 0;
        event.textLength = key.textLength;
        event.text = key.text;
        stamp(event, time, sourceId, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, xKey);
        // A key handed on after the ring's close was judged when the user typed it.
        if (event.sourceUserData == SharedState::kHandedOn) return false;
        return deliver(event);
    }

    // A press reported by a grab of this tap's: a held chord's press (the keyboard waits for the
    // verdict) and what follows it until its release, or any key while the tap holds the
    // keyboard. The server's auto-repeat comes only this way (as a release and a press, of which
    // the release is dropped: the raw stream has the real one).
    void grabbedPress(const xcb_key_press_event_t& event) {
        const std::uint8_t xKey = event.detail;
        if (keyboard_->isDown(xKey) && !fresh_[xKey]) {
            const bool swallowed = keyEvent(xKey, true, true, event.time, 0);
            if (!exclusiveHeld_) thaw(swallowed, event.time);
            return;
        }
        if (exclusiveHeld_) {
            fresh_[xKey] = false;
            return;
        }
        if (fresh_[xKey]) {
            fresh_[xKey] = false;
            thaw(verdicts_[xKey], event.time);
            return;
        }
        if (frozenKey_ >= 0) thaw(false, frozenTime_);
        frozenKey_ = xKey;
        frozenTime_ = event.time;
    }

    void thaw(bool swallowed, xcb_timestamp_t time) {
        xcb_allow_events(grabber_->raw(),
                         swallowed ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, time);
        grabber_->flush();
    }

    void rawButton(const xcb_input_raw_button_press_event_t& raw, bool down) {
        const std::uint32_t button = raw.detail;
        if (down) shared_->noteUserTime(raw.time);
        if (auto at = inputPointerRoot(*connection_)) lastRoot_ = *at;
        Event event;
        event.flags = keyboard_->flags();
        if (button >= 4 && button <= 7) {
            // A wheel notch is a press and a release; the press scrolls (6 and 7 sideways).
            if (!down) {
                if (judging_)
                    shared_->noteVerdict(
                        {XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), raw.time}, false);
                return;
            }
            event.type = EventType::scrollWheel;
            const std::int64_t step =
                button == 4 || button == 6 ? kInputScrollStep : -kInputScrollStep;
            (button <= 5 ? event.scrollPointDelta : event.scrollPointDeltaX) = step;
        } else if (button == 1) {
            event.type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
        } else if (button == 3) {
            event.type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
        } else {
            event.type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
        }
        if (button < 32) {
            if (down)
                buttons_ |= 1u << button;
            else
                buttons_ &= ~(1u << button);
        }
        stamp(event, raw.time, raw.sourceid, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE,
              static_cast<std::uint8_t>(button));
        const bool swallowed = deliver(event);
        if (judging_) shared_->noteVerdict(stamped_, swallowed);
    }

    void rawMotion(const xcb_input_raw_motion_event_t& raw) {
        const Point from = lastRoot_;
        if (auto at = inputPointerRoot(*connection_)) lastRoot_ = *at;
        moved(from, raw.time, raw.sourceid);
    }

    // Core motion reaches the tap only while it holds the pointer (an open ring): it also reports
    // warps, which make no raw motion. A move the raw stream already reported is not sent again.
    void coreMotion(const xcb_motion_notify_event_t& core) {
        const Point at(core.root_x, core.root_y);
        if (at == lastRoot_) return;
        const Point from = lastRoot_;
        lastRoot_ = at;
        moved(from, core.time, 0);
    }

    void moved(Point from, xcb_timestamp_t time, std::uint16_t sourceId) {
        Event event;
        if (buttons_ & (1u << 1))
            event.type = EventType::leftMouseDragged;
        else if (buttons_ & (1u << 3))
            event.type = EventType::rightMouseDragged;
        else if (buttons_ & ~((1u << 1) | (1u << 3)))
            event.type = EventType::otherMouseDragged;
        else
            event.type = EventType::mouseMoved;
        event.flags = keyboard_->flags();
        event.deltaX = static_cast<std::int64_t>(lastRoot_.x - from.x);
        event.deltaY = static_cast<std::int64_t>(lastRoot_.y - from.y);
        stamp(event, time, sourceId, XCB_MOTION_NOTIFY, 0);
        deliver(event);
    }

    // ---- Grabs ----

    struct HeldKey {
        std::uint8_t xKey;
        std::uint16_t modifiers;
        auto operator<=>(const HeldKey&) const = default;
    };

    void syncGrabs() {
        // Only a tap that may swallow holds anything.
        if (!attached_ || !grabber_ || grabber_->broken()) return;
        xcb_connection_t* raw = grabber_->raw();
        const xcb_window_t root = grabber_->root();
        const bool live = enabled_.load() && !invalid_.load();
        std::set<HeldKey> wanted;
        std::map<HeldKey, std::string> texts;
        if (live) {
            for (const TapChord& chord : shared_->chords()) {
                // The keys the keymap makes this key: by place, or by symbol for a key mapped to
                // one named by its symbol.
                for (std::uint8_t xKey : keyboard_->xKeysOf(chord.keyCode)) {
                    if (chord.anyModifiers) {
                        wanted.insert({xKey, XCB_MOD_MASK_ANY});
                        texts.emplace(HeldKey{xKey, XCB_MOD_MASK_ANY}, chord.text);
                        continue;
                    }
                    for (std::uint16_t mods :
                         XkbKeys::lockVariants(XkbKeys::xModifiers(chord.flags))) {
                        wanted.insert({xKey, mods});
                        texts.emplace(HeldKey{xKey, mods}, chord.text);
                    }
                }
            }
        }
        for (auto it = held_.begin(); it != held_.end();) {
            if (wanted.contains(*it)) {
                ++it;
                continue;
            }
            xcb_ungrab_key(raw, it->xKey, root, it->modifiers);
            it = held_.erase(it);
        }
        for (const HeldKey& key : wanted) {
            if (held_.contains(key)) continue;
            Reply<xcb_generic_error_t> error(xcb_request_check(
                raw, xcb_grab_key_checked(raw, 0, root, key.modifiers, key.xKey,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC)));
            if (!error) {
                held_.insert(key);
                continue;
            }
            const std::string& text = texts[key];
            if (error->error_code == kInputBadAccess && shared_->firstRefusal(text))
                Console::write("Kestramond: Cannot hold the chord '" + text +
                               "': another program holds it.");
        }
        const bool exclusive = live && shared_->exclusive();
        if (exclusive && !exclusiveHeld_) {
            Reply<xcb_grab_keyboard_reply_t> keyboard(replyWithin<xcb_grab_keyboard_reply_t>(
                raw, xcb_grab_keyboard(raw, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                       XCB_GRAB_MODE_ASYNC)));
            Reply<xcb_grab_pointer_reply_t> pointer(replyWithin<xcb_grab_pointer_reply_t>(
                raw,
                xcb_grab_pointer(raw, 0, root, XCB_EVENT_MASK_POINTER_MOTION, XCB_GRAB_MODE_ASYNC,
                                 XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME)));
            exclusiveHeld_ = true;
            pointerHeld_ = true;
            shared_->grabbing.store(true);
            const bool held = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS && pointer &&
                              pointer->status == XCB_GRAB_STATUS_SUCCESS;
            holdsAll_ = held;
            holdsKeys_ = held;
            if (!held && shared_->firstRefusal("keyboard and pointer"))
                Console::write(
                    "Kestramond: Cannot hold the keyboard and pointer for the open ring: another "
                    "program holds them.");
            // A chord's press the keyboard waits on is handed on first.
            if (frozenKey_ >= 0) {
                frozenKey_ = -1;
                thaw(false, frozenTime_);
            }
        } else if (!exclusive && exclusiveHeld_) {
            // The pointer goes at once: a click after the close is the user's elsewhere.
            if (pointerHeld_) {
                xcb_ungrab_pointer(raw, XCB_CURRENT_TIME);
                grabber_->sync();
                pointerHeld_ = false;
                holdsAll_ = false;
            }
            if (!keepsKeysForHandOn()) {
                const auto ungrab = static_cast<std::uint16_t>(
                    xcb_ungrab_keyboard(raw, XCB_CURRENT_TIME).sequence);
                // Keys another client sends next must find the keyboard free: the server
                // handles each client's requests in its own order.
                grabber_->sync();
                exclusiveHeld_ = false;
                holdsKeys_ = false;
                shared_->grabbing.store(false);
                takeGrabbedKeys(ungrab);
            }
        }
        if (exclusive) releaseAskedAt_.reset();
        // Right after the release, before the server takes any key typed after it: what the
        // program posted meanwhile (a pill's keys), then the keys handed on, in the order typed.
        if (!exclusiveHeld_) {
            handedOn_.swap(postedMeanwhile_);
            postedMeanwhile_.clear();
            shared_->takeHandedOn(handedOn_);
            for (const Event& event : handedOn_) inputPost(*shared_, *grabber_, event);
            handedOn_.clear();
        }
        grabber_->flush();
    }

    // Whether the grab of the keyboard, which the ring's close lets go, waits for the main thread
    // to settle the keys passed on before it (at most `SharedState::kHandOnWait` seconds).
    bool keepsKeysForHandOn() {
        const double now = Clock::shared().uptime();
        if (!releaseAskedAt_) releaseAskedAt_ = now;
        const double until = *releaseAskedAt_ + SharedState::kHandOnWait;
        if (!shared_->passedKeysWaiting() || now >= until) {
            releaseAskedAt_.reset();
            if (releaseTimer_) attached_->removeTimer(std::exchange(releaseTimer_, 0));
            return false;
        }
        if (!releaseTimer_) {
            std::weak_ptr<X11EventTap> weak = weak_from_this();
            releaseTimer_ = attached_->addTimer(until, 0, [weak] {
                if (auto self = weak.lock()) {
                    self->releaseTimer_ = 0;
                    self->syncGrabs();
                }
            });
        }
        return true;
    }

    // The keys the grab of the keyboard took, which went to no other program.
    void noteTaken(const xcb_key_press_event_t& key) {
        taken_[nextTaken_] = {static_cast<std::uint8_t>(key.response_type & 0x7F), key.detail,
                              key.time};
        nextTaken_ = (nextTaken_ + 1) % taken_.size();
    }
    bool taken(const InputStamp& stamp) const {
        return (stamp.kind == XCB_KEY_PRESS || stamp.kind == XCB_KEY_RELEASE) &&
               std::find(taken_.begin(), taken_.end(), stamp) != taken_.end();
    }

    // The keyboard's grab has just ended (the request of sequence `ungrab`) and every event the
    // server sent before that is in: the keys among them were the grab's, though their raw
    // events, read on the other connection, may come round only now. The rest are handled as
    // they come.
    void takeGrabbedKeys(std::uint16_t ungrab) {
        std::vector<xcb_generic_event_t*> later;
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(grabber_->raw())) {
            const std::uint8_t type = event->response_type & 0x7F;
            const bool before = static_cast<std::int16_t>(event->sequence - ungrab) < 0;
            if ((type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) && before) {
                const auto& key = *reinterpret_cast<const xcb_key_press_event_t*>(event);
                noteTaken(key);
                fresh_[key.detail] = false;
                std::free(event);
                continue;
            }
            later.push_back(event);
        }
        for (xcb_generic_event_t* event : later) {
            handle(*event);
            std::free(event);
        }
    }

    void releaseGrabs() {
        xcb_connection_t* raw = grabber_->raw();
        const xcb_window_t root = grabber_->root();
        for (const HeldKey& key : held_) xcb_ungrab_key(raw, key.xKey, root, key.modifiers);
        held_.clear();
        if (exclusiveHeld_) {
            xcb_ungrab_keyboard(raw, XCB_CURRENT_TIME);
            if (pointerHeld_) xcb_ungrab_pointer(raw, XCB_CURRENT_TIME);
            exclusiveHeld_ = false;
            pointerHeld_ = false;
            holdsAll_ = false;
            holdsKeys_ = false;
            shared_->grabbing.store(false);
        }
        if (frozenKey_ >= 0) {
            frozenKey_ = -1;
            thaw(false, frozenTime_);
        }
    }

    const std::shared_ptr<SharedState> shared_;
    // Raw events and the pointer are read on `connection_`; the grabs are held on `grabber_`,
    // another client, since the server gives a client that holds a grab no raw events.
    const std::unique_ptr<Connection> connection_;
    const std::unique_ptr<Connection> grabber_;
    const std::unique_ptr<Keyboard> keyboard_;
    const EventMask mask_;
    const EventTapCallback callback_;
    void* const userInfo_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> invalid_{false};
    std::recursive_mutex callLock_;
    std::mutex loopMutex_;
    RunLoop* loop_ = nullptr;  // guarded by `loopMutex_`

    // Tap thread.
    RunLoop* attached_ = nullptr;
    RunLoop::Id source_ = 0;
    RunLoop::Id grabberSource_ = 0;
    RunLoop::Id observer_ = 0;
    ServerTime time_;
    std::uint32_t serverClock_ = Event::newSourceClock();
    // The stamp of the event handed to the callback last.
    InputStamp stamped_;
    // Counted among the taps that judge clicks (`SharedState::addJudge`).
    bool judging_ = false;
    Point lastRoot_;
    std::uint32_t buttons_ = 0;
    std::vector<std::uint16_t> testDevices_;
    // Per X key: whether the callback swallowed its last press, and whether that press still
    // waits for the grab's report of it.
    std::array<bool, 256> verdicts_{};
    std::array<bool, 256> fresh_{};
    int frozenKey_ = -1;
    xcb_timestamp_t frozenTime_ = 0;
    std::set<HeldKey> held_;
    bool exclusiveHeld_ = false;
    // Since when the ring's close asks the grab of the keyboard to end, while it waits for the
    // keys passed on before it; the timer that ends the wait.
    std::optional<double> releaseAskedAt_;
    RunLoop::Id releaseTimer_ = 0;
    std::vector<Event> handedOn_;
    // The last key presses and releases the grab of the keyboard took (`noteTaken`).
    std::array<InputStamp, 64> taken_{};
    std::size_t nextTaken_ = 0;
    // Both grabs taken: the server hands keys and clicks to this tap alone; after the ring's
    // close, while the keyboard waits for the keys handed on, keys alone.
    bool holdsAll_ = false;
    bool holdsKeys_ = false;
    bool pointerHeld_ = false;
    // What the program posts while the keyboard waits after the close, for after its release.
    std::vector<Event> postedMeanwhile_;
};

// ---- The ports ----------------------------------------------------------------------------------

X11Input::X11Input(std::shared_ptr<SharedState> shared) : shared_(std::move(shared)) {
    // The taps release the keyboard and post the keys handed on when the main thread has
    // settled those passed on.
    shared_->setOnSettled([this] { syncTaps(); });
}

X11Input::~X11Input() {
    shared_->setOnSettled({});
    if (!installed_) return;
    if (&EventTaps::shared() == this) EventTaps::install(nullptr);
    if (&EventPost::shared() == this) EventPost::install(nullptr);
    if (&EventSource::shared() == this) EventSource::install(nullptr);
    if (&TapAnswers::shared() == this) TapAnswers::install(nullptr);
}

void X11Input::install() {
    installed_ = true;
    EventTaps::install(this);
    EventPost::install(this);
    EventSource::install(this);
    TapAnswers::install(this);
}

std::shared_ptr<EventTap> X11Input::createSessionTap(EventTapPlacement, EventTapOptions options,
                                                     EventMask mask, EventTapCallback callback,
                                                     void* userInfo) {
    if (!callback) return nullptr;
    std::string error;
    auto connection = Connection::open(shared_->display(), error);
    if (!connection) return nullptr;
    auto keyboard = Keyboard::load(connection->raw());
    if (!keyboard) return nullptr;
    std::unique_ptr<Connection> grabber;
    if (options == EventTapOptions::activeFilter) {
        grabber = Connection::open(shared_->display(), error);
        if (!grabber) return nullptr;
    }
    shared_->flags.store(keyboard->flags());
    auto tap = std::make_shared<X11EventTap>(shared_, std::move(connection), std::move(grabber),
                                             std::move(keyboard), mask, callback, userInfo);
    std::lock_guard lock(mutex_);
    std::erase_if(taps_, [](const auto& weak) { return weak.expired(); });
    taps_.push_back(tap);
    return tap;
}

void X11Input::holdChords(int group, std::vector<TapChord> chords) {
    std::erase_if(chords, [](const TapChord& c) { return !inputHasKey(c.keyCode); });
    shared_->setChords(group, std::move(chords));
    syncTaps();
}

void X11Input::setExclusive(bool on) {
    if (shared_->exclusive() == on) return;
    if (!on) shared_->ringClosing();
    shared_->setExclusive(on);
    syncTaps();
}

std::uint64_t X11Input::letGoMark() const {
    return shared_->letGoMark();
}

void X11Input::beginAnswering(std::uint64_t mark) {
    shared_->beginAnswering(mark);
}

void X11Input::endAnswering() {
    shared_->endAnswering();
}

void X11Input::syncTaps() const {
    for (const auto& tap : liveTaps()) tap->requestSync();
}

std::vector<std::shared_ptr<X11EventTap>> X11Input::liveTaps() const {
    std::vector<std::shared_ptr<X11EventTap>> live;
    std::lock_guard lock(mutex_);
    for (const auto& weak : taps_)
        if (auto tap = weak.lock(); tap && tap->isValid()) live.push_back(std::move(tap));
    return live;
}

std::size_t X11Input::tapCount() const {
    return liveTaps().size();
}

std::uint64_t X11Input::modifierFlags(StateID) const {
    return shared_->flags.load();
}

void X11Input::postEvent(const Event& event, EventPost::Location) {
    // While a tap holds keyboard and pointer, or is about to let them go, a post from another
    // thread goes through the tap's thread, after the release: before it, it would reach nobody.
    if (shared_->grabbing.load()) {
        for (const auto& tap : liveTaps())
            if (tap->postAfterGrabs(event)) return;
    }
    shared_->withConnection([&](Connection& c) { inputPost(*shared_, c, event); });
}

}  // namespace platform::x11
