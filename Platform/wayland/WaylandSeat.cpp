#include "Platform/wayland/WaylandSeat.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/freedesktop/XkbKeys.h"

namespace platform::wayland {

namespace {

using freedesktop::XkbKeys;

// The points one wheel notch scrolls, as the X11 taps count them.
constexpr std::int64_t kSeatScrollStep = 10;
// The most a keymap may weigh.
constexpr std::uint32_t kSeatMostKeymap = 1u << 20;

Seat& seatOf(void* data) {
    return *static_cast<Seat*>(data);
}

void pointerEnter(void* d, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
    seatOf(d).pointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void pointerLeave(void* d, wl_pointer*, std::uint32_t, wl_surface* surface) {
    seatOf(d).pointerLeave(surface);
}
void pointerMotion(void* d, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
    seatOf(d).pointerMotion(time, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void pointerButton(void* d, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                   std::uint32_t button, std::uint32_t state) {
    seatOf(d).pointerButton(serial, time, button, state);
}
void pointerAxis(void* d, wl_pointer*, std::uint32_t time, std::uint32_t axis, wl_fixed_t value) {
    seatOf(d).pointerAxis(time, axis, wl_fixed_to_double(value));
}
void pointerFrame(void* d, wl_pointer*) {
    seatOf(d).pointerFrame();
}
void pointerAxisSource(void*, wl_pointer*, std::uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void pointerAxisDiscrete(void* d, wl_pointer*, std::uint32_t axis, std::int32_t discrete) {
    seatOf(d).pointerAxisDiscrete(axis, discrete);
}
void pointerAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kSeatPointer = {
    pointerEnter,    pointerLeave,        pointerMotion,      pointerButton,
    pointerAxis,     pointerFrame,        pointerAxisSource,  pointerAxisStop,
    pointerAxisDiscrete, pointerAxisValue120};

void keyboardKeymap(void* d, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
    seatOf(d).keymap(format, fd, size);
}
void keyboardEnter(void* d, wl_keyboard*, std::uint32_t, wl_surface* surface, wl_array*) {
    seatOf(d).keyboardEnter(surface);
}
void keyboardLeave(void* d, wl_keyboard*, std::uint32_t, wl_surface* surface) {
    seatOf(d).keyboardLeave(surface);
}
void keyboardKey(void* d, wl_keyboard*, std::uint32_t serial, std::uint32_t time,
                 std::uint32_t key, std::uint32_t state) {
    seatOf(d).key(serial, time, key, state);
}
void keyboardModifiers(void* d, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                       std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    seatOf(d).modifiers(depressed, latched, locked, group);
}
void keyboardRepeat(void* d, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
    seatOf(d).repeatInfo(rate, delay);
}
const wl_keyboard_listener kSeatKeyboard = {keyboardKeymap, keyboardEnter,     keyboardLeave,
                                            keyboardKey,    keyboardModifiers, keyboardRepeat};

// The event's text from UTF-8 `bytes`, as many units as fit; none where a sequence is unreadable.
// Control with a letter carries the letter, as a field's editing shortcuts read it.
void seatAppendText(Event& event, const char* bytes, int length, std::uint32_t symbol) {
    std::array<char, 8> own{};
    std::u16string text;
    if (!XkbKeys::appendUtf16(
            XkbKeys::pressText({bytes, static_cast<std::size_t>(length)}, symbol, own), text))
        return;
    event.setUnicodeString(text);
}

}  // namespace

Seat::Seat(Connection& connection, Shared& shared)
    : connection_(connection), shared_(shared) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
}

Seat::~Seat() {
    stopRepeat();
    if (pointer_) wl_pointer_release(pointer_);
    if (keyboard_) wl_keyboard_release(keyboard_);
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

void Seat::capabilities(std::uint32_t capabilities) {
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (pointer && !pointer_) {
        pointer_ = wl_seat_get_pointer(connection_.seat);
        wl_pointer_add_listener(pointer_, &kSeatPointer, this);
    } else if (!pointer && pointer_) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        pointerSurface_ = nullptr;
    }
    if (keyboard && !keyboard_) {
        keyboard_ = wl_seat_get_keyboard(connection_.seat);
        wl_keyboard_add_listener(keyboard_, &kSeatKeyboard, this);
    } else if (!keyboard && keyboard_) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        keyboardSurface_ = nullptr;
    }
}

std::optional<Point> Seat::display(double x, double y) {
    if (!pointerSurface_ || !originOf) return std::nullopt;
    auto origin = originOf(pointerSurface_);
    if (!origin) return std::nullopt;
    const Point logical(origin->x + x, origin->y + y);
    shared_.setPointer(logical);
    return shared_.layout().toDisplay(logical);
}

std::uint64_t Seat::flags() const {
    if (!state_) return 0;
    auto on = [this](std::uint32_t index) {
        return index != XKB_MOD_INVALID &&
               xkb_state_mod_index_is_active(state_, index, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    std::uint64_t flags = 0;
    if (on(shift_)) flags |= XkbKeys::kShiftFlag;
    if (on(lock_)) flags |= XkbKeys::kCapsLockFlag;
    if (on(control_)) flags |= XkbKeys::kControlFlag;
    if (on(alt_)) flags |= XkbKeys::kOptionFlag;
    if (on(super_)) flags |= XkbKeys::kCommandFlag;
    return flags;
}

void Seat::send(Event event) {
    if (event.timestamp == 0) event.timestamp = Clock::shared().uptime();
    if (onEvent) onEvent(event);
}

void Seat::pointerEnter(std::uint32_t serial, wl_surface* surface, double x, double y) {
    pointerSurface_ = surface;
    lastSerial_ = serial;
    local_ = Point(x, y);
    auto at = display(x, y);
    if (onEnter) onEnter(surface);
    if (!at) return;
    Event event;
    event.type = EventType::mouseMoved;
    event.location = *at;
    event.flags = flags();
    send(event);
}

void Seat::forget(wl_surface* surface) {
    if (pointerSurface_ == surface) pointerSurface_ = nullptr;
    if (keyboardSurface_ == surface) {
        keyboardSurface_ = nullptr;
        stopRepeat();
    }
}

void Seat::pointerLeave(wl_surface* surface) {
    if (pointerSurface_ == surface) pointerSurface_ = nullptr;
}

void Seat::pointerMotion(std::uint32_t, double x, double y) {
    const Point from = local_;
    local_ = Point(x, y);
    auto at = display(x, y);
    if (!at) return;
    ++motions_;
    Event event;
    if (buttons_ & 1)
        event.type = EventType::leftMouseDragged;
    else if (buttons_ & 2)
        event.type = EventType::rightMouseDragged;
    else if (buttons_ & 4)
        event.type = EventType::otherMouseDragged;
    else
        event.type = EventType::mouseMoved;
    event.location = *at;
    event.deltaX = static_cast<std::int64_t>(std::lround(x - from.x));
    event.deltaY = static_cast<std::int64_t>(std::lround(y - from.y));
    event.flags = flags();
    send(event);
}

void Seat::pointerButton(std::uint32_t serial, std::uint32_t, std::uint32_t button,
                         std::uint32_t state) {
    lastSerial_ = serial;
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    auto at = display(local_.x, local_.y);
    if (!at) return;
    Event event;
    std::uint32_t bit = 4;
    if (button == BTN_LEFT) {
        event.type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
        bit = 1;
    } else if (button == BTN_RIGHT) {
        event.type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
        bit = 2;
    } else {
        event.type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
        event.buttonNumber = button == BTN_MIDDLE ? 2 : static_cast<std::int64_t>(button - BTN_LEFT);
    }
    if (down)
        buttons_ |= bit;
    else
        buttons_ &= ~bit;
    event.location = *at;
    event.flags = flags();
    event.clickState = 1;
    send(event);
}

void Seat::pointerAxis(std::uint32_t time, std::uint32_t axis, double value) {
    if (axis > 1) return;
    axis_[axis] += value;
    axisSeen_ = true;
    axisTime_ = time;
}

void Seat::pointerAxisDiscrete(std::uint32_t axis, std::int32_t discrete) {
    if (axis > 1) return;
    discrete_[axis] += discrete;
    axisSeen_ = true;
}

void Seat::pointerFrame() {
    if (!axisSeen_) return;
    axisSeen_ = false;
    auto at = display(local_.x, local_.y);
    Event event;
    event.type = EventType::scrollWheel;
    // Down and right are positive here; up and left there.
    auto amount = [&](int axis) -> std::int64_t {
        if (discrete_[axis] != 0) return -discrete_[axis] * kSeatScrollStep;
        return -static_cast<std::int64_t>(std::lround(axis_[axis]));
    };
    event.scrollPointDelta = amount(WL_POINTER_AXIS_VERTICAL_SCROLL);
    event.scrollPointDeltaX = amount(WL_POINTER_AXIS_HORIZONTAL_SCROLL);
    axis_[0] = axis_[1] = 0;
    discrete_[0] = discrete_[1] = 0;
    if (!at || (event.scrollPointDelta == 0 && event.scrollPointDeltaX == 0)) return;
    event.location = *at;
    event.flags = flags();
    send(event);
}

void Seat::readModifierIndices() {
    shift_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
    lock_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CAPS);
    control_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_CTRL);
    alt_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_ALT);
    super_ = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_LOGO);
}

void Seat::keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > kSeatMostKeymap) {
        ::close(fd);
        return;
    }
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED) return;
    // The text ends with a NUL the size counts.
    std::string text(static_cast<const char*>(mapped), size);
    ::munmap(mapped, size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, text.c_str(),
                                                    XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return;
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = xkb_state_new(keymap_);
    readModifierIndices();
    const auto name = text.find("xkb_keycodes \"");
    const bool own = name != std::string::npos && text.compare(name + 14, std::strlen(kOwnKeymapMark),
                                                               kOwnKeymapMark) == 0;
    layout_ = isKeyboardLayout(keymap_);
    if (!own && layout_) userKeymapText_ = std::move(text);
}

std::optional<std::uint16_t> Seat::codeBySymbol(std::uint32_t symbol) {
    if (usKeys_.empty()) {
        xkb_rule_names us{};
        us.layout = "us";
        if (xkb_keymap* keymap = xkb_keymap_new_from_names(context_, &us, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
            for (xkb_keycode_t x = 8; x < 256; ++x)
                for (xkb_level_index_t level = 0; level < 2; ++level) {
                    const xkb_keysym_t* symbols = nullptr;
                    const int n = xkb_keymap_key_get_syms_by_level(keymap, x, 0, level, &symbols);
                    for (int i = 0; i < n; ++i)
                        usKeys_.emplace(symbols[i], static_cast<std::uint8_t>(x));
                }
            xkb_keymap_unref(keymap);
        }
    }
    auto it = usKeys_.find(symbol);
    if (it == usKeys_.end()) it = usKeys_.find(xkb_keysym_to_lower(symbol));
    if (it == usKeys_.end()) return std::nullopt;
    return XkbKeys::keyCode(it->second);
}

bool Seat::isKeyboardLayout(xkb_keymap* keymap) {
    // The letter rows' places: q to p, a to l, z to m (the kernel's numbers).
    static constexpr int kLetters[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    int letters = 0;
    for (int kernel : kLetters) {
        const xkb_keysym_t* symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, static_cast<xkb_keycode_t>(kernel + 8), 0, 0,
                                             &symbols) < 1)
            continue;
        const std::uint32_t c = xkb_keysym_to_utf32(symbols[0]);
        if (c >= 0x20 && c != 0x7F) ++letters;
    }
    return letters >= 20;
}

void Seat::keyboardEnter(wl_surface* surface) {
    keyboardSurface_ = surface;
    if (onKeyboardFocus) onKeyboardFocus(surface, true);
}

void Seat::keyboardLeave(wl_surface* surface) {
    if (keyboardSurface_ == surface) keyboardSurface_ = nullptr;
    stopRepeat();
    if (onKeyboardFocus) onKeyboardFocus(surface, false);
}

void Seat::key(std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
    lastSerial_ = serial;
    if (!state_) return;
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    const xkb_keycode_t x = key + 8;
    if (x > 255) return;
    // A press takes the repeat over; the held key's release ends it.
    if (down || x == repeatKey_) stopRepeat();
    if (down && repeatRate_ > 0 && xkb_keymap_key_repeats(keymap_, x) &&
        !XkbKeys::modifierKeyCode(xkb_state_key_get_one_sym(state_, x)))
        startRepeat(x);
    keyEvent(x, down, false, time);
}

void Seat::keyEvent(std::uint32_t x, bool down, bool repeat, std::optional<std::uint32_t> time) {
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state_, x);
    bool modifier = false;
    std::optional<std::uint16_t> code;
    if (auto m = XkbKeys::modifierKeyCode(symbol)) {
        code = m;
        modifier = true;
    } else if (auto s = XkbKeys::symbolKeyCode(symbol)) {
        code = s;
    } else if (layout_) {
        code = XkbKeys::keyCode(static_cast<std::uint8_t>(x));
    } else {
        code = codeBySymbol(symbol);
    }
    if (!code) return;
    Event event;
    if (modifier) {
        // The compositor's modifiers event follows with the new state; the flags are the ones
        // this key makes.
        event.type = EventType::flagsChanged;
        const std::uint64_t flag = XkbKeys::flagOfModifierKey(*code);
        std::uint64_t flags = this->flags();
        if (*code == 57) {
            if (!down) return;  // a Caps Lock release changes nothing the program sees
            flags ^= flag;
        } else if (down) {
            flags |= flag;
        } else {
            flags &= ~flag;
        }
        event.flags = flags;
        shared_.flags.store(flags);
    } else {
        event.type = down ? EventType::keyDown : EventType::keyUp;
        event.flags = flags();
        event.autorepeat = repeat ? 1 : 0;
        if (down) {
            char bytes[16];
            const int length = xkb_state_key_get_utf8(state_, x, bytes, sizeof bytes);
            if (length > 0 && static_cast<std::size_t>(length) < sizeof bytes)
                seatAppendText(event, bytes, length, symbol);
        }
    }
    event.keyCode = *code;
    if (time) {
        event.sourceMs = *time;
        event.sourceClock = keyClock_;
    }
    if (auto at = shared_.pointer()) event.location = shared_.layout().toDisplay(*at);
    send(event);
}

void Seat::repeatInfo(std::int32_t rate, std::int32_t delay) {
    repeatRate_ = std::max(0, rate);
    repeatDelay_ = std::max(0, delay);
    if (repeatRate_ == 0) stopRepeat();
}

void Seat::startRepeat(std::uint32_t x) {
    repeatKey_ = x;
    const double now = Clock::shared().uptime();
    repeatTimer_ = RunLoop::main().addTimer(now + repeatDelay_ / 1000.0, 1.0 / repeatRate_, [this] {
        // Held on a surface of ours still: another press of the same key, as its text types now.
        if (!keyboardSurface_ || !state_) {
            stopRepeat();
            return;
        }
        keyEvent(repeatKey_, true, true, std::nullopt);
    });
}

void Seat::stopRepeat() {
    if (repeatTimer_) RunLoop::main().removeTimer(repeatTimer_);
    repeatTimer_ = 0;
    repeatKey_ = 0;
}

void Seat::modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                     std::uint32_t group) {
    if (!state_) return;
    xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
    shared_.flags.store(flags());
}

}  // namespace platform::wayland
