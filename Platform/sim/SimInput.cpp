/*
 * Turns simulated user actions into events and sends them through the event taps, then on to
 * SimEvents. Most actions fill in an event and call send, which adds time and place before pass;
 * pointer drags and foreign moves go from moveEvent straight to pass. Events posted by the program
 * wait in a queue that drains between deliveries, so a post made by a tap callback cannot overtake
 * the event being handled. The held modifier flags are shared by the actions and by modifierFlags.
 */
#include "Platform/sim/SimInput.h"

#include <algorithm>
#include <set>

#include "Platform/input/HidKeyboards.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimEvents.h"

namespace platform::sim {

namespace {

constexpr std::uint64_t kCapsLockFlag = 0x10000;

// The loops of the program's own threads that taps ran on; they outlive every test.
struct TapLoops {
    // Taps can be added on their own threads while settleTapLoops reads the set from another.
    std::mutex mutex;
    std::set<RunLoop*> loops;
};

TapLoops& tapLoops() {
    // Allocated once and never destroyed, so threads still running at exit can use it.
    static TapLoops& shared = *new TapLoops;
    return shared;
}

struct UsageKey {
    std::uint64_t usage;
    std::uint16_t keyCode;
};

// The keys `physicalKey` knows, by HID usage, with their virtual key codes.
constexpr UsageKey kUsageKeys[] = {
    {0x700000039, 57},   // Caps Lock
    {0x700000065, 110},  // Application
    {0x70000006D, 79},   // F18
    {0x700000029, 53},   // Escape
    {0x70000002C, 49},   // Space
    {0x700000028, 36},   // Return
};

std::optional<std::uint16_t> keyCodeFor(std::uint64_t usage) {
    for (const auto& key : kUsageKeys)
        if (key.usage == usage) return key.keyCode;
    return std::nullopt;
}

}  // namespace

// Keeps the loops other than the main one that it runs on, for `settleTapLoops`.
class SimEventTap final : public LoopEventTap {
public:
    SimEventTap(EventMask mask, EventTapCallback callback, void* userInfo)
        : LoopEventTap(mask, callback, userInfo, SimInput::kTapWaitSeconds) {}

    void addTo(RunLoop& loop) override {
        LoopEventTap::addTo(loop);
        // The main loop is left out because settleTapLoops blocks its caller: on the main thread
        // it would wait for a loop that cannot run.
        if (&loop != &RunLoop::main()) {
            auto& shared = tapLoops();
            std::lock_guard lock(shared.mutex);
            shared.loops.insert(&loop);
        }
    }
};

SimInput::SimInput(Desktop& desktop) : desktop_(desktop) {}

SimInput::~SimInput() {
    if (!installed_) return;
    // Each port is checked separately, so one that has since been given to another object is left
    // alone.
    if (&EventTaps::shared() == this) EventTaps::install(nullptr);
    if (&EventPost::shared() == this) EventPost::install(nullptr);
    if (&EventSource::shared() == this) EventSource::install(nullptr);
}

void SimInput::install() {
    installed_ = true;
    EventTaps::install(this);
    EventPost::install(this);
    EventSource::install(this);
}

std::optional<Event> SimInput::keyDown(std::uint16_t keyCode, std::optional<std::uint64_t> flags,
                                       bool autorepeat, std::u16string_view text) {
    Event event;
    event.type = EventType::keyDown;
    event.keyCode = keyCode;
    // Flags passed in apply to this event only; held_ does not change.
    event.flags = flags.value_or(held_.load());
    event.autorepeat = autorepeat ? 1 : 0;
    event.setUnicodeString(text);
    return send(event);
}

std::optional<Event> SimInput::keyUp(std::uint16_t keyCode, std::optional<std::uint64_t> flags) {
    Event event;
    event.type = EventType::keyUp;
    event.keyCode = keyCode;
    event.flags = flags.value_or(held_.load());
    return send(event);
}

std::optional<Event> SimInput::setModifiers(std::uint64_t flags, std::uint16_t keyCode) {
    // Stored before sending, so a tap that asks modifierFlags during the event already sees the
    // new state.
    held_.store(flags);
    Event event;
    event.type = EventType::flagsChanged;
    event.keyCode = keyCode;
    event.flags = flags;
    return send(event);
}

std::optional<Event> SimInput::physicalKey(std::uint64_t usage, bool down) {
    std::uint64_t mapped = usage;
    // Entries are compared with the original usage, so mappings do not chain, and the last
    // matching entry wins. With 0x700000039 mapped to 0x70000006D, pressing Caps Lock sends key
    // code 79.
    for (const auto& entry : HidKeyboards::shared().userKeyMapping())
        if (entry.source == usage) mapped = entry.destination;
    auto keyCode = keyCodeFor(mapped);
    if (!keyCode) return std::nullopt;
    if (mapped == kCapsLockUsage) {
        // Caps Lock toggles on the press and its release sends nothing. From held flags of 0, the
        // first press gives 0x10000 and the second gives 0 again.
        if (!down) return std::nullopt;
        return setModifiers(held_.load() ^ kCapsLockFlag, *keyCode);
    }
    return down ? keyDown(*keyCode) : keyUp(*keyCode);
}

std::optional<Event> SimInput::moveTo(Point to) {
    // Read before the pointer moves, or both deltas would be zero.
    Point from = desktop_.pointerInDisplaySpace();
    desktop_.setPointer(to);
    Event event;
    event.type = EventType::mouseMoved;
    event.flags = held_.load();
    event.location = desktop_.pointerInDisplaySpace();
    // The cast drops the fraction: a move from x 10 to 12.7 gives a delta of 2.
    event.deltaX = static_cast<std::int64_t>(event.location.x - from.x);
    event.deltaY = static_cast<std::int64_t>(event.location.y - from.y);
    return send(event);
}

std::optional<Event> SimInput::mouseDown(bool right) {
    Event event;
    event.type = right ? EventType::rightMouseDown : EventType::leftMouseDown;
    event.flags = held_.load();
    return send(event);
}

std::optional<Event> SimInput::mouseUp(bool right) {
    Event event;
    event.type = right ? EventType::rightMouseUp : EventType::leftMouseUp;
    event.flags = held_.load();
    return send(event);
}

std::optional<Event> SimInput::drag(Point to, bool right) {
    auto event = moveEvent(to);
    event.type = right ? EventType::rightMouseDragged : EventType::leftMouseDragged;
    // moveEvent has already set the time and location, so send is not needed.
    return pass(event);
}

std::optional<Event> SimInput::scroll(std::int64_t delta, std::int64_t momentumPhase) {
    Event event;
    event.type = EventType::scrollWheel;
    event.flags = held_.load();
    event.scrollPointDelta = delta;
    event.scrollMomentumPhase = momentumPhase;
    return send(event);
}

std::optional<Event> SimInput::pressure(std::int64_t stage) {
    Event event;
    event.type = EventType::pressure;
    event.pressureStage = stage;
    return send(event);
}

std::optional<Event> SimInput::gestureFrame(std::span<const GestureTouch> touches) {
    Event event;
    event.type = EventType::gesture;
    event.setGestureTouches(touches);
    return send(event);
}

std::optional<Event> SimInput::quickLook() {
    Event event;
    event.type = EventType::quickLook;
    return send(event);
}

// The simulated pointer really moves, as with moveTo; the source pid is what lets a tap tell this
// move from the user's.
std::optional<Event> SimInput::foreignMove(Point to, std::int64_t pid) {
    auto event = moveEvent(to);
    event.sourcePid = pid;
    return pass(event);
}

Event SimInput::moveEvent(Point to) {
    Point from = desktop_.pointerInDisplaySpace();
    desktop_.setPointer(to);
    Event event;
    event.type = EventType::mouseMoved;
    event.flags = held_.load();
    event.timestamp = Clock::shared().uptime();
    event.location = desktop_.pointerInDisplaySpace();
    event.deltaX = static_cast<std::int64_t>(event.location.x - from.x);
    event.deltaY = static_cast<std::int64_t>(event.location.y - from.y);
    return event;
}

std::optional<Event> SimInput::send(Event event) {
    // Zero means not yet stamped.
    if (event.timestamp == 0) event.timestamp = Clock::shared().uptime();
    // A move brings its own location from moveTo; other events happen where the pointer is now.
    if (event.type != EventType::mouseMoved) event.location = desktop_.pointerInDisplaySpace();
    return pass(event);
}

// Turns off the enabled taps and, if tell is set, passes each the notice. Taps that were already
// off hear nothing.
void SimInput::disableTaps(EventType notice, bool tell) {
    Event event;
    event.type = notice;
    event.timestamp = Clock::shared().uptime();
    for (const auto& tap : taps_.live()) {
        if (!tap->isEnabled()) continue;
        // Disabling comes before the notice, so a callback that turns its tap on again in response
        // is not undone here.
        tap->setEnabled(false);
        if (tell) tap->callAndWait(event);
    }
}

std::size_t SimInput::tapCount() const {
    return taps_.live().size();
}

// Waits until every recorded loop has run a marker, or its time is up. The limit applies to each
// loop in turn, so three stuck loops cost three times kTapWaitSeconds.
void SimInput::settleTapLoops() {
    std::vector<RunLoop*> loops;
    {
        auto& shared = tapLoops();
        std::lock_guard lock(shared.mutex);
        // Waiting on a copy leaves the mutex free for a tap that is being added meanwhile.
        loops.assign(shared.loops.begin(), shared.loops.end());
    }
    for (RunLoop* loop : loops) {
        // Shared with the marker, so the semaphore still exists if a slow loop signals after the
        // wait has given up.
        auto done = std::make_shared<Semaphore>();
        loop->perform([done] { done->signal(); });
        done->wait(kTapWaitSeconds);
    }
}

std::shared_ptr<EventTap> SimInput::createSessionTap(EventTapPlacement placement, EventTapOptions,
                                                     EventMask mask, EventTapCallback callback,
                                                     void* userInfo) {
    // Accessibility trust is checked only at creation here; an absent callback is refused too.
    if (refuseTaps_ || !desktop_.accessibilityTrusted || !callback) return nullptr;
    auto tap = std::make_shared<SimEventTap>(mask, callback, userInfo);
    // Set before the tap joins taps_, so delivery does not meet a tap without it.
    tap->self_ = tap;
    taps_.add(tap, placement);
    return tap;
}

// Can be called from any thread. The location affects the journal entry only, not the route the
// event takes.
void SimInput::postEvent(const Event& event, EventPost::Location location) {
    desktop_.journal().record(EventPosted{event, location == EventPost::Location::hid});
    {
        std::lock_guard lock(mutex_);
        posts_.push_back(event);
    }
    // On the main thread outside a delivery the event goes through before this returns. Otherwise
    // it stays queued until the current delivery ends or the main thread next drains.
    if (RunLoop::isMainThread() && !delivering_) drainPosts();
}

std::uint64_t SimInput::modifierFlags(StateID) const {
    return held_.load();
}

std::optional<Event> SimInput::makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) {
    // Compared as int, so a negative failKeyCode_ matches no key.
    if (failKeyCode_.load() == int{keyCode}) return std::nullopt;
    return EventPost::makeKeyboardEvent(keyCode, keyDown);
}

std::optional<Event> SimInput::pass(Event event) {
    // Only the outermost call clears the flag and drains; a call nested in a callback leaves both
    // to it.
    const bool outer = !delivering_;
    delivering_ = true;
    auto result = taps_.through(event);
    // An event swallowed by a tap is neither journaled nor handed on, but posts made meanwhile are
    // still drained below.
    if (result) {
        desktop_.journal().record(InputDelivered{*result, toThisApplication_});
        SimEvents::post(*result, toThisApplication_ ? SimEvents::Target::thisApplication
                                                    : SimEvents::Target::otherApplication);
    }
    if (outer) {
        // Cleared first, so that each drained event counts as an outer delivery of its own.
        delivering_ = false;
        drainPosts();
    }
    // This is what the taps left; the answer of the local monitors is not returned.
    return result;
}

void SimInput::drainPosts() {
    for (;;) {
        Event next;
        {
            // The lock covers only taking the event out, since handling it may call postEvent,
            // which needs the same mutex. Events leave in the order they were posted, and new ones
            // join the end.
            std::lock_guard lock(mutex_);
            if (posts_.empty()) return;
            next = posts_.front();
            posts_.pop_front();
        }
        if (next.timestamp == 0) next.timestamp = Clock::shared().uptime();
        // Skipping send keeps the location the poster chose.
        pass(next);
    }
}

}  // namespace platform::sim
