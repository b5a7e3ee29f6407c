#include "Platform/wayland/WaylandInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/freedesktop/XkbKeys.h"
#include "wayland/virtual-keyboard-unstable-v1-client.h"
#include "wayland/wlr-virtual-pointer-unstable-v1-client.h"

namespace platform::wayland {

namespace {

using freedesktop::XkbKeys;

// How long the main thread waits for a tap's verdict; a tap that does not answer passes.
constexpr double kInputTapWait = 2;
// How long a trigger waits for the catcher's first enter to tell where the pointer is.
constexpr double kInputEnterWait = 0.25;
// How long the catchers stay after a trigger that opened nothing.
constexpr double kInputCatcherLinger = 1.5;
// How long a ring's close keeps the keyboard for the posts its work promised.
constexpr double kInputPostsWait = 0.5;
// How many reads a ring's close makes at most for keys that keep coming before its catcher goes
// (each read waits for what it found to be judged; a hand types far fewer keys meanwhile).
constexpr int kInputReadsBeforeGoing = 16;
// What one write may hold: the client library's buffer, and what the compositor reads of a
// client at once before it turns to the others (libwayland's 4 KB on either side); room is
// kept for the catchers' going that leads the write (some 40 bytes an output).
constexpr std::size_t kInputWriteBytes = 4096;
constexpr std::size_t kInputGoingBytes = 512;
// The requests' sizes on the wire: a virtual keyboard's key and its modifiers; a pointer's post
// at most (two wheel axes and their frame); a post at most (a key between modifiers of its own).
constexpr std::size_t kInputKeyBytes = 20;
constexpr std::size_t kInputModifiersBytes = 24;
constexpr std::size_t kInputPointerBytes = 56;
constexpr std::size_t kInputLargestPost = 2 * kInputModifiersBytes + kInputKeyBytes;

// The modifier keys a chord's flags press, in order: Shift, Control, Option, Command.
constexpr std::uint16_t kInputModifierKeys[] = {56, 59, 58, 55};

}  // namespace

std::optional<int> WaylandInput::laneGroup(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kLaneNames); ++i)
        if (name == kLaneNames[i]) return static_cast<int>(i);
    return std::nullopt;
}

WaylandInput::WaylandInput(Connection& connection, Shared& shared, LayerWindows& layers, Seat& seat)
    : connection_(connection), shared_(shared), layers_(layers), seat_(seat) {}

WaylandInput::~WaylandInput() {
    if (catcherTimer_) RunLoop::main().removeTimer(catcherTimer_);
    if (closeTimer_) RunLoop::main().removeTimer(closeTimer_);
    if (installed_) {
        InstanceChannel::setCommandHandler(nullptr);
        if (&EventTaps::shared() == this) EventTaps::install(nullptr);
        if (&EventPost::shared() == this) EventPost::install(nullptr);
        if (&EventSource::shared() == this) EventSource::install(nullptr);
        if (&TapAnswers::shared() == this) TapAnswers::install(nullptr);
    }
    std::lock_guard lock(deviceMutex_);
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
}

void WaylandInput::install() {
    installed_ = true;
    EventTaps::install(this);
    EventPost::install(this);
    EventSource::install(this);
    TapAnswers::install(this);
    InstanceChannel::setCommandHandler(
        [this](const std::string& verb, const std::string& name) { return command(verb, name); });
}

std::shared_ptr<EventTap> WaylandInput::createSessionTap(EventTapPlacement placement,
                                                         EventTapOptions, EventMask mask,
                                                         EventTapCallback callback,
                                                         void* userInfo) {
    if (!callback) return nullptr;
    auto tap = std::make_shared<LoopEventTap>(mask, callback, userInfo, kInputTapWait);
    tap->self_ = tap;
    taps_.add(tap, placement);
    return tap;
}

void WaylandInput::holdChords(int group, std::vector<TapChord> chords) {
    shared_.setChords(group, std::move(chords));
    if (onChordsHeld) onChordsHeld(group);
}

void WaylandInput::setExclusive(bool on) {
    if (shared_.exclusive.load() == on) return;
    if (on) {
        // A close that still keeps the keyboard for a pill's keys ends first: what it kept goes
        // on before the new ring takes the keys.
        finishClose(true);
        shared_.exclusive.store(true);
        kept_.clear();
        if (catcherTimer_) RunLoop::main().removeTimer(catcherTimer_);
        catcherTimer_ = 0;
        layers_.showCatchers(true);
        return;
    }
    shared_.exclusive.store(false);
    // The keys the taps let go while the ring held the keyboard that came after the event this
    // close answers were typed for the program in focus; those before it (all, for a close that
    // answers none, a timer's) stay the ring's.
    const std::uint64_t ringsUpTo = answering_.empty() ? letGo_.load() : answering_.back();
    closing_ = true;
    closedAt_ = Clock::shared().uptime();
    for (const Kept& kept : kept_)
        if (kept.mark > ringsUpTo) handOn(kept.event);
    kept_.clear();
    // A chord a trigger command still holds comes up with the ring.
    std::vector<int> held;
    for (const auto& [group, chord] : pressed_) held.push_back(group);
    for (int group : held) release(group);
    // The catcher lets the pointer go at once, and keeps the keyboard until what the close's own
    // work promised to post (a pick's keys) is posted, or for at most `kInputPostsWait`: the
    // rest of this turn runs first, where the pick promises its keys.
    layers_.letPointerThroughCatchers();
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().perform([this, alive] {
        if (alive.lock()) finishClose(false);
    });
    if (closeTimer_) RunLoop::main().removeTimer(closeTimer_);
    closeTimer_ = RunLoop::main().addTimer(closedAt_ + kInputPostsWait, 0, [this] {
        closeTimer_ = 0;
        finishClose(true);
    });
}

void WaylandInput::finishClose(bool atOnce) {
    if (!closing_ || finishing_) return;
    if (!atOnce && promises_->load() > 0 && Clock::shared().uptime() < closedAt_ + kInputPostsWait)
        return;
    finishing_ = true;
    if (closeTimer_) RunLoop::main().removeTimer(std::exchange(closeTimer_, 0));
    // The virtual keyboard is made while the catcher still holds the keyboard: its round trip
    // would come between the catcher's going and the keys that follow it.
    {
        std::lock_guard lock(deviceMutex_);
        ensureKeyboard();
    }
    // Every key the compositor gave the catcher so far is read, and queued behind the rest; so
    // is what it gave it after that answer and is here already, to leave in the same write as
    // the catcher's going rather than after it. Each key read waits for the taps' verdict, and
    // what came meanwhile is read too, until a read finds nothing: then the catcher goes at once,
    // and only a key given to it in the moment before the compositor reads that write comes late.
    connection_.roundtrip(1);
    connection_.dispatchPending();
    for (int reads = 0; reads < kInputReadsBeforeGoing && connection_.readAndDispatch(); ++reads) {
    }
    closing_ = false;
    finishing_ = false;
    if (shared_.exclusive.load()) {
        // A ring opened meanwhile holds the keyboard now: the keys wait for its close as posts.
        std::lock_guard lock(mutex_);
        deferred_.insert(deferred_.end(), handing_.begin(), handing_.end());
        handing_.clear();
        return;
    }
    // The write that takes the catcher away starts on an empty buffer, so that all that follows
    // its going fits in it.
    connection_.flushAll();
    unflushed_ = 0;
    layers_.hideCatchers(false);
    // In the one write that takes the catcher away, so that no key typed after its going comes
    // between: what the program posted meanwhile (a pill's keys), then the keys typed for the
    // program in focus, in the order typed. The compositor gives the keyboard back first.
    {
        std::lock_guard lock(mutex_);
        deferred_.insert(deferred_.end(), handing_.begin(), handing_.end());
    }
    handing_.clear();
    if (layers_.holdsKeyboard()) {
        connection_.flush();
        return;
    }
    flushDeferred();
    // A key the compositor gave the catcher after that round trip's answer, just before its
    // going, comes before this one's answer: it goes on the moment it is read, before the
    // program in focus can get the key typed after it straight from the keyboard.
    lateKeys_ = true;
    connection_.roundtrip(1);
    lateKeys_ = false;
    if (!layers_.holdsKeyboard()) flushDeferred();
}

std::uint64_t WaylandInput::modifierFlags(StateID) const {
    return shared_.flags.load() | shared_.triggerFlags.load();
}

void WaylandInput::userEvent(const Event& event) {
    const std::uint64_t mark = ++marks_;
    letGo_.store(mark);
    // A key on a catcher, or on a surface of ours gone by the time it is read (the catcher,
    // taken away as the ring closed), has no window of ours to take it: it was typed for the
    // program in focus.
    const bool forFocus = (event.type == EventType::keyDown || event.type == EventType::keyUp ||
                           event.type == EventType::flagsChanged) &&
                          noWindowHasKeyboard() && !titledKeyOverRing();
    auto left = taps_.through(event);
    if (!left) return;
    if (!forFocus) {
        sim::SimEvents::post(*left, sim::SimEvents::Target::thisApplication);
        return;
    }
    // While the ring is open the ring's close decides; after it, it goes on at once.
    if (shared_.exclusive.load())
        kept_.push_back({mark, *left});
    else
        handOn(*left);
}

bool WaylandInput::titledKeyOverRing() const {
    // The editor opened in arrange mode is key over the open ring, whose catcher keeps the
    // keyboard: the compositor gives the toplevel none meanwhile, so what the taps pass on is its.
    if (!shared_.exclusive.load()) return false;
    const Window* key = Application::shared().keyWindow();
    return key && (key->styleMask() & StyleMask::titled) && titledShows &&
           titledShows(key->windowNumber());
}

bool WaylandInput::noWindowHasKeyboard() const {
    wl_surface* surface = seat_.keyboardSurface();
    if (!surface) return true;
    const auto place = layers_.placeOf(surface);
    return place && place->window == 0;
}

void WaylandInput::handOn(const Event& key) {
    // Each key goes on whole, a press and its release, with the modifiers it was typed with:
    // its own release, and the modifiers' keys, may reach the program in focus straight from
    // the user's keyboard once the catcher let it go, and none may stay held on ours. The taps
    // judged it when it was typed; the virtual keyboard's keys reach only the program in focus.
    if (key.type != EventType::keyDown || key.autorepeat) return;
    Event up = key;
    up.type = EventType::keyUp;
    up.textLength = 0;
    // While a close keeps the keyboard, after all that it waits for.
    if (closing_) {
        handing_.push_back(key);
        handing_.push_back(up);
        return;
    }
    // Queued behind the posts that wait, and sent from the loop: a key read while a post sets
    // the virtual keyboard up (its round trip reads the seat's events) must not post meanwhile.
    {
        std::lock_guard lock(mutex_);
        deferred_.push_back(key);
        deferred_.push_back(up);
    }
    if (lateKeys_ && !layers_.holdsKeyboard()) {
        flushDeferred();
        return;
    }
    RunLoop::main().perform([this] {
        if (!layers_.holdsKeyboard()) flushDeferred();
    });
}

EventPost::PostsComing WaylandInput::promisePosts() {
    promises_->fetch_add(1);
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<std::atomic<int>> promises = promises_;
    return PostsComing(promises.get(), [this, alive, promises](const void*) {
        promises->fetch_sub(1);
        RunLoop::main().perform([this, alive] {
            if (alive.lock()) finishClose(false);
        });
    });
}

std::uint64_t WaylandInput::letGoMark() const {
    return letGo_.load();
}

void WaylandInput::beginAnswering(std::uint64_t mark) {
    answering_.push_back(mark);
}

void WaylandInput::endAnswering() {
    if (!answering_.empty()) answering_.pop_back();
}

void WaylandInput::pointerEntered() {
    entered_ = true;
}

// ---- Trigger commands ----

Event WaylandInput::synthetic(EventType type, std::uint16_t keyCode, std::uint64_t flags) const {
    Event event;
    event.type = type;
    event.keyCode = keyCode;
    event.flags = flags;
    event.timestamp = Clock::shared().uptime();
    if (auto at = shared_.pointer()) event.location = shared_.layout().toDisplay(*at);
    return event;
}

bool WaylandInput::command(const std::string& verb, const std::string& lane) {
    const auto group = laneGroup(lane);
    if (!group || (verb != "trigger" && verb != "release")) return false;
    if (verb == "release") {
        if (pressed_.contains(*group)) release(*group);
        return true;
    }
    const std::vector<TapChord> chords = shared_.chords(*group);
    const TapChord* chord = nullptr;
    bool twice = false;
    for (const TapChord& c : chords) {
        const bool isDouble = c.text.size() > 3 && c.text.ends_with(" x2");
        if (!isDouble) {
            chord = &c;
            break;
        }
        if (!chord) {
            chord = &c;
            twice = true;
        }
    }
    if (!chord) {
        Console::write("Kestramond: The lane '" + lane + "' has no chord to play for a trigger.");
        return false;
    }
    ++triggers_;
    // The keys a close still keeps go on before a new ring's catcher takes the keyboard.
    finishClose(true);
    // Where the pointer is: the catcher's first enter says, unless it is over a surface of ours
    // whose place we gave. A titled window's place is the compositor's, which it does not tell:
    // the pointer read against the window's own frame may be far from where it is.
    if (!seat_.pointerSurface() || !layers_.placeOf(seat_.pointerSurface())) {
        entered_ = false;
        layers_.showCatchers(shared_.exclusive.load());
        connection_.dispatchUntil([this] { return entered_; }, kInputEnterWait);
        if (!shared_.exclusive.load()) {
            if (catcherTimer_) RunLoop::main().removeTimer(catcherTimer_);
            catcherTimer_ = RunLoop::main().addTimer(
                Clock::shared().uptime() + kInputCatcherLinger, 0, [this] {
                    catcherTimer_ = 0;
                    if (!shared_.exclusive.load()) layers_.hideCatchers();
                });
        }
    }
    if (pressed_.contains(*group)) release(*group);
    press(*group, *chord, twice);
    return true;
}

void WaylandInput::press(int group, const TapChord& chord, bool twice) {
    std::uint64_t flags = shared_.flags.load() & XkbKeys::kCapsLockFlag;
    for (std::uint16_t modifier : kInputModifierKeys) {
        const std::uint64_t flag = XkbKeys::flagOfModifierKey(modifier);
        if (!(chord.flags & flag)) continue;
        flags |= flag;
        shared_.triggerFlags.store(flags);
        taps_.through(synthetic(EventType::flagsChanged, modifier, flags));
    }
    if (twice) {
        taps_.through(synthetic(EventType::keyDown, chord.keyCode, flags));
        taps_.through(synthetic(EventType::keyUp, chord.keyCode, flags));
    }
    taps_.through(synthetic(EventType::keyDown, chord.keyCode, flags));
    pressed_[group] = chord;
}

void WaylandInput::release(int group) {
    auto it = pressed_.find(group);
    if (it == pressed_.end()) return;
    const TapChord chord = it->second;
    pressed_.erase(it);
    std::uint64_t flags = shared_.triggerFlags.load();
    taps_.through(synthetic(EventType::keyUp, chord.keyCode, flags));
    for (auto m = std::rbegin(kInputModifierKeys); m != std::rend(kInputModifierKeys); ++m) {
        const std::uint64_t flag = XkbKeys::flagOfModifierKey(*m);
        if (!(flags & flag)) continue;
        flags &= ~flag;
        shared_.triggerFlags.store(flags);
        taps_.through(synthetic(EventType::flagsChanged, *m, flags));
    }
    shared_.triggerFlags.store(0);
}

// ---- Posting ----

std::uint32_t WaylandInput::now() const {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1'000'000);
}

bool WaylandInput::ensureKeyboard() {
    // A keyboard of a new layout types with it from then on.
    if (keyboard_ && RunLoop::isMainThread() && seat_.keymapText() != uploaded_ &&
        !seat_.keymapText().empty()) {
        zwp_virtual_keyboard_v1_destroy(keyboard_);
        keyboard_ = nullptr;
        heldMask_ = 0;
    }
    if (keyboard_) return true;
    if (!connection_.virtualKeyboards || !connection_.seat) return false;
    // The user's own keymap, so that each key types what the user's keyboard types.
    std::string text = RunLoop::isMainThread() ? seat_.keymapText() : std::string();
    if (text.empty()) {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_keymap* keymap =
            context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS)
                    : nullptr;
        if (keymap) {
            char* string = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
            if (string) text = string;
            std::free(string);
            xkb_keymap_unref(keymap);
        }
        if (context) xkb_context_unref(context);
    }
    if (text.empty()) return false;
    uploaded_ = RunLoop::isMainThread() ? seat_.keymapText() : std::string();
    // The modifiers' places in it: a virtual keyboard's modifiers are set apart from its keys.
    {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_keymap* keymap = context ? xkb_keymap_new_from_string(context, text.c_str(),
                                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                                  XKB_KEYMAP_COMPILE_NO_FLAGS)
                                     : nullptr;
        if (!keymap) {
            if (context) xkb_context_unref(context);
            return false;
        }
        auto mask = [&](const char* name) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
            return index == XKB_MOD_INVALID ? 0u : 1u << index;
        };
        shiftMask_ = mask(XKB_MOD_NAME_SHIFT);
        controlMask_ = mask(XKB_MOD_NAME_CTRL);
        optionMask_ = mask(XKB_MOD_NAME_ALT);
        commandMask_ = mask(XKB_MOD_NAME_LOGO);
        xkb_keymap_unref(keymap);
        xkb_context_unref(context);
    }
    // A compositor may join keyboards of the same keymap into one (Sway does), and one of
    // them then speaks for all: ours keeps a name of its own.
    if (const auto at = text.find("xkb_keycodes \""); at != std::string::npos)
        text.insert(at + 14, Seat::kOwnKeymapMark);
    const int fd = ::memfd_create("kestramond-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t size = text.size() + 1;
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return false;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    std::memcpy(mapped, text.c_str(), size);
    ::munmap(mapped, size);
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection_.virtualKeyboards,
                                                                        connection_.seat);
    sentMask_ = 0;
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    ::close(fd);
    // The compositor sets the new device up before its first key counts.
    connection_.roundtrip(1);
    return true;
}

bool WaylandInput::ensurePointer() {
    if (pointer_) return true;
    if (!connection_.virtualPointers) return false;
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(connection_.virtualPointers,
                                                                      connection_.seat);
    return pointer_ != nullptr;
}

void WaylandInput::postEvent(const Event& event, EventPost::Location) {
    // Keys posted while a surface of ours holds the keyboard would reach it: they wait.
    if (layers_.holdsKeyboard() || !RunLoop::isMainThread()) {
        {
            std::lock_guard lock(mutex_);
            deferred_.push_back(event);
        }
        RunLoop::main().perform([this] {
            if (!layers_.holdsKeyboard()) flushDeferred();
        });
        return;
    }
    send(event);
    connection_.flush();
    unflushed_ = 0;
}

void WaylandInput::flushDeferred() {
    bool unwritten = false;
    for (;;) {
        Event next;
        {
            std::lock_guard lock(mutex_);
            if (deferred_.empty()) break;
            next = deferred_.front();
            deferred_.pop_front();
        }
        send(next);
        unwritten = true;
        // All in one write while it fits in what the compositor reads at once: the catcher's
        // going and the keys that follow it are then handled before any key of the user's
        // keyboard, which would come between two writes. Only a longer burst than a hand types
        // while a close waits goes in more, before the client library's buffer fills.
        if (unflushed_ + kInputLargestPost > kInputWriteBytes - kInputGoingBytes) {
            connection_.flushAll();
            unflushed_ = 0;
            unwritten = false;
            if (onPostsWritten) onPostsWritten();
        }
    }
    connection_.flushAll();
    unflushed_ = 0;
    if (unwritten && onPostsWritten) onPostsWritten();
}

std::uint32_t WaylandInput::modifierMask(std::uint64_t flags) const {
    std::uint32_t mask = 0;
    if (flags & XkbKeys::kShiftFlag) mask |= shiftMask_;
    if (flags & XkbKeys::kControlFlag) mask |= controlMask_;
    if (flags & XkbKeys::kOptionFlag) mask |= optionMask_;
    if (flags & XkbKeys::kCommandFlag) mask |= commandMask_;
    return mask;
}

void WaylandInput::send(const Event& event) {
    std::lock_guard lock(deviceMutex_);
    const std::uint32_t time = now();
    auto key = [&](std::uint16_t keyCode, bool down) {
        auto x = XkbKeys::xKeyCode(keyCode);
        if (!x || *x < 8) return;
        zwp_virtual_keyboard_v1_key(keyboard_, time, *x - 8u,
                                    down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                         : WL_KEYBOARD_KEY_STATE_RELEASED);
        unflushed_ += kInputKeyBytes;
    };
    auto modifiers = [&](std::uint32_t mask) {
        if (mask == sentMask_) return;
        sentMask_ = mask;
        zwp_virtual_keyboard_v1_modifiers(keyboard_, mask, 0, 0, 0);
        unflushed_ += kInputModifiersBytes;
    };
    switch (event.type) {
        case EventType::keyDown:
        case EventType::keyUp: {
            if (!ensureKeyboard()) return;
            // The key's modifiers for it alone, then those held before; each told only when it
            // changes the keyboard's.
            modifiers(modifierMask(event.flags) | heldMask_);
            key(event.keyCode, event.type == EventType::keyDown);
            modifiers(heldMask_);
            break;
        }
        case EventType::flagsChanged: {
            const std::uint64_t flag = XkbKeys::flagOfModifierKey(event.keyCode);
            if (!flag || !ensureKeyboard()) return;
            const bool down = (event.flags & flag) != 0;
            key(event.keyCode, down);
            const std::uint32_t mask = modifierMask(flag);
            heldMask_ = down ? heldMask_ | mask : heldMask_ & ~mask;
            modifiers(heldMask_);
            break;
        }
        case EventType::mouseMoved:
        case EventType::leftMouseDragged:
        case EventType::rightMouseDragged:
        case EventType::otherMouseDragged: {
            if (!ensurePointer()) return;
            const Point logical = shared_.layout().displayToRoot(event.location);
            Rect bounds;
            bool first = true;
            for (const auto& o : connection_.outputs()) {
                bounds = first ? o->logical : bounds.unionWith(o->logical);
                first = false;
            }
            if (bounds.width() <= 0 || bounds.height() <= 0) return;
            const double x = std::clamp(logical.x - bounds.minX(), 0.0, bounds.width() - 1);
            const double y = std::clamp(logical.y - bounds.minY(), 0.0, bounds.height() - 1);
            zwlr_virtual_pointer_v1_motion_absolute(pointer_, time, static_cast<std::uint32_t>(x),
                                                    static_cast<std::uint32_t>(y),
                                                    static_cast<std::uint32_t>(bounds.width()),
                                                    static_cast<std::uint32_t>(bounds.height()));
            zwlr_virtual_pointer_v1_frame(pointer_);
            break;
        }
        case EventType::leftMouseDown:
        case EventType::rightMouseDown:
        case EventType::otherMouseDown:
        case EventType::leftMouseUp:
        case EventType::rightMouseUp:
        case EventType::otherMouseUp: {
            if (!ensurePointer()) return;
            const auto type = event.type;
            const bool down = type == EventType::leftMouseDown ||
                              type == EventType::rightMouseDown || type == EventType::otherMouseDown;
            const bool left = type == EventType::leftMouseDown || type == EventType::leftMouseUp;
            const bool right = type == EventType::rightMouseDown || type == EventType::rightMouseUp;
            zwlr_virtual_pointer_v1_button(pointer_, time,
                                           left ? BTN_LEFT : right ? BTN_RIGHT : BTN_MIDDLE,
                                           down ? WL_POINTER_BUTTON_STATE_PRESSED
                                                : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer_);
            break;
        }
        case EventType::scrollWheel: {
            if (!ensurePointer()) return;
            auto axis = [&](std::uint32_t which, std::int64_t delta) {
                if (delta == 0) return;
                const int notches = delta > 0 ? -1 : 1;
                zwlr_virtual_pointer_v1_axis_discrete(pointer_, time, which,
                                                      wl_fixed_from_int(notches * 15), notches);
            };
            axis(WL_POINTER_AXIS_VERTICAL_SCROLL, event.scrollPointDelta);
            axis(WL_POINTER_AXIS_HORIZONTAL_SCROLL, event.scrollPointDeltaX);
            zwlr_virtual_pointer_v1_frame(pointer_);
            break;
        }
        default:
            return;
    }
    if (event.type != EventType::keyDown && event.type != EventType::keyUp &&
        event.type != EventType::flagsChanged)
        unflushed_ += kInputPointerBytes;
    ++posts_;
}

void WaylandInput::warp(Point display) {
    Event move;
    move.type = EventType::mouseMoved;
    move.location = display;
    send(move);
    connection_.flush();
    unflushed_ = 0;
    shared_.setPointer(shared_.layout().displayToRoot(display));
}

}  // namespace platform::wayland
