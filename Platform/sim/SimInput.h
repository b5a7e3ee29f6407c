#pragma once

// The user's hands on the simulated desktop: key presses (auto-repeat, typed text), modifier
// changes, physical keys through the keyboards' user key mapping, pointer moves and clicks. Each
// event is stamped with the clock's uptime and goes the way real input goes: through the enabled
// event taps, head first, each callback on its tap's run loop (the caller waits for it, 10 s at
// most), then to this application's monitors or to the front app (journaled as
// `InputDelivered`). Each call returns what got past the taps, none when a tap swallowed it.
//
// Also the backend of the event-tap, posting and event-source ports. Posted events are journaled
// (`EventPosted`) and follow the current event through the taps. Switches: taps refused (also
// while the process is not trusted for Accessibility), and taps disabled by the system.
//
// Script it from the main thread. Work the taps hand to the main queue waits for the test
// (`runUntilIdle`, `advance`), as it waits for the main thread in the application.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/input/EventTaps.h"
#include "Platform/input/LoopEventTap.h"

namespace platform::sim {

class Desktop;

class SimInput final : public EventTaps, public EventPost, public EventSource {
public:
    // How long a caller waits for one tap callback.
    static constexpr double kTapWaitSeconds = 10;
    // HID usages of the keys `physicalKey` knows (page 7 × 2³² + usage).
    static constexpr std::uint64_t kCapsLockUsage = 0x700000039;

    explicit SimInput(Desktop& desktop);
    ~SimInput() override;
    SimInput(const SimInput&) = delete;
    SimInput& operator=(const SimInput&) = delete;

    // Puts it in place of the three ports; the destructor takes it out again.
    void install();

    // ---- The user ----
    // A key press with the held modifiers, or with `flags` when given.
    std::optional<Event> keyDown(std::uint16_t keyCode, std::optional<std::uint64_t> flags = {},
                                 bool autorepeat = false, std::u16string_view text = {});
    std::optional<Event> keyUp(std::uint16_t keyCode, std::optional<std::uint64_t> flags = {});
    // The modifiers held become exactly `flags`: one flags-changed event for `keyCode` (the
    // modifier key that moved).
    std::optional<Event> setModifiers(std::uint64_t flags, std::uint16_t keyCode = 0);
    // A key named by its HID usage, mapped by the keyboards' user key mapping first. Caps Lock
    // unmapped toggles the Caps Lock flag on its press; a key this keyboard does not know sends
    // nothing.
    std::optional<Event> physicalKey(std::uint64_t usage, bool down);
    // Moves the pointer to `to` (the desktop's coordinates, origin bottom left) in one event.
    std::optional<Event> moveTo(Point to);
    std::optional<Event> mouseDown(bool right = false);
    std::optional<Event> mouseUp(bool right = false);
    // ---- Trackpad and mouse extras ----
    // The pointer moves to `to` with the left (or right) button down.
    std::optional<Event> drag(Point to, bool right = false);
    // A scroll of `delta` points; a momentum phase other than 0 is the pad's coasting.
    std::optional<Event> scroll(std::int64_t delta, std::int64_t momentumPhase = 0);
    // A force-click stage change (0 none, 1 click, 2 firm).
    std::optional<Event> pressure(std::int64_t stage);
    // One gesture frame with its fingers.
    std::optional<Event> gestureFrame(std::span<const GestureTouch> touches);
    std::optional<Event> quickLook();
    // A move posted by another process (`pid`), as an input driver or a remote desktop sends.
    std::optional<Event> foreignMove(Point to, std::int64_t pid);
    // Any event: stamped with the uptime when it has no time, and passed through.
    std::optional<Event> send(Event event);
    std::uint64_t heldModifiers() const { return held_.load(); }

    // Where passed events end up: this application's local monitors, or the front app (whose
    // delivery this program's global monitors see).
    void setDeliverToThisApplication(bool on) { toThisApplication_ = on; }

    // ---- Switches ----
    // Refuses every new tap (as the system does for an untrusted process).
    void setRefuseTaps(bool refuse) { refuseTaps_ = refuse; }
    // The system switches every enabled tap off and hands each callback `notice`; with `tell`
    // false the taps go off silently (as after a sleep), until their owner enables them.
    void disableTaps(EventType notice, bool tell = true);
    // Live (not invalidated) taps.
    std::size_t tapCount() const;

    // Test support: returns once every tap's loop other than the main one has run what was
    // performed on it so far.
    static void settleTapLoops();

    // ---- Ports ----
    std::shared_ptr<EventTap> createSessionTap(EventTapPlacement placement, EventTapOptions options,
                                               EventMask mask, EventTapCallback callback,
                                               void* userInfo) override;
    void postEvent(const Event& event, EventPost::Location location) override;
    std::uint64_t modifierFlags(StateID state) const override;

    // ---- Synthesized key events ----
    // Key events of `keyCode` cannot be made (none: they all can).
    void failKeyboardEvents(std::optional<std::uint16_t> keyCode) {
        failKeyCode_ = keyCode ? int{*keyCode} : -1;
    }
    std::optional<Event> makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) override;

private:
    std::optional<Event> pass(Event event);
    // A stamped move to `to` (the pointer goes there), not yet sent.
    Event moveEvent(Point to);
    void drainPosts();

    Desktop& desktop_;
    bool installed_ = false;
    std::atomic<std::uint64_t> held_{0};
    bool toThisApplication_ = false;
    bool refuseTaps_ = false;
    bool delivering_ = false;
    mutable std::mutex mutex_;
    LoopEventTaps taps_;
    std::deque<Event> posts_;  // guarded by `mutex_`
    std::atomic<int> failKeyCode_{-1};
};

}  // namespace platform::sim
