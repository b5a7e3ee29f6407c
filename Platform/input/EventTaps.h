#pragma once

// Event taps: a callback that sees the session's input events before any application does, and
// may pass, change or swallow each one. A tap runs on the run loop it is added to; it only sees
// events while enabled. The system switches a tap off when its callback is slow or on certain user
// input and tells the callback with a notice (`EventType::tapDisabledByTimeout`,
// `tapDisabledByUserInput`); the tap's owner enables it again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/input/Event.h"

namespace platform {

class RunLoop;

// Where a tap sits among the session's taps: head taps see events first.
enum class EventTapPlacement { head, tail };
// An active filter may change or swallow events; a listen-only tap only looks.
enum class EventTapOptions { activeFilter, listenOnly };

// Opaque; passed to the callback for posting from inside it.
using EventTapProxy = void*;
// A plain function, so the tap can hold it without a context: it returns the event to pass on
// (possibly changed) or none to swallow it. Notices are passed on whatever it returns.
using EventTapCallback = std::optional<Event> (*)(EventTapProxy proxy, EventType type,
                                                  const Event& event, void* userInfo);

class EventTap {
public:
    virtual ~EventTap() = default;
    // The loop the callback runs on. A tap lives on one loop at a time.
    virtual void addTo(RunLoop& loop) = 0;
    virtual void removeFrom(RunLoop& loop) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
    // Any thread. No callback runs after it returns (one running on another thread is waited for).
    virtual void invalidate() = 0;
};

// A key and its modifier flags that a tap's callback swallows, with its text for messages; with
// `anyModifiers`, the key whatever modifiers are down (a key that is a modifier of its own).
struct TapChord {
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    std::string text;
    bool anyModifiers = false;
    bool operator==(const TapChord&) const = default;
};

class EventTaps {
public:
    virtual ~EventTaps() = default;
    static EventTaps& shared();
    // Not owned; null goes back to a machine that refuses every tap.
    static void install(EventTaps* taps);

    // A tap at the session level, created disabled and on no loop; null when the system refuses
    // it (as a rule: the process is not trusted for Accessibility).
    virtual std::shared_ptr<EventTap> createSessionTap(EventTapPlacement placement,
                                                       EventTapOptions options, EventMask mask,
                                                       EventTapCallback callback,
                                                       void* userInfo) = 0;

    // The chords of `group` (one per caller's use, a trigger lane say) that the taps' callbacks
    // swallow, replacing the group's earlier ones. Where a key reaches other programs unless it
    // is held before a tap decides (X11), the backend holds these for its taps and hands each
    // press on when the callback passes it; elsewhere it changes nothing. Main thread.
    virtual void holdChords(int /*group*/, std::vector<TapChord> /*chords*/) {}
    // While on, every key and click belongs to the taps (a ring is open): a backend of that kind
    // holds keyboard and pointer. Main thread.
    virtual void setExclusive(bool /*on*/) {}
};

}  // namespace platform
