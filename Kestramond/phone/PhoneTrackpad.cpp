/*
 * Turns the phone's messages into mouse, wheel and keyboard events. handle() picks the action from
 * the string "a" and reads the other fields with fallbacks, so a missing or mistyped one does not
 * stop it. Moves, clicks and button presses first go back to the real pointer if the last move is
 * too old, and post() then sends the event at the shared virtual point. The drag flag decides
 * whether a move goes out as a drag. Swipes bypass the point and become hotkeys.
 */
#include "Kestramond/phone/PhoneTrackpad.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneLogText.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/EventPost.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {
namespace {

using json = nlohmann::json;
using platform::EventType;

// Far enough in the past that the first gesture counts as idle and reseeds, and the first click
// cannot chain.
constexpr double kPadLongAgo = -1e9;

// A missing or non-numeric field reads as 0, so a move with only "dx" stays on its row.
double padNumber(const json& message, const char* key) {
    auto found = message.find(key);
    return found != message.end() && found->is_number() ? found->get<double>() : 0;
}

std::int64_t padInteger(const json& message, const char* key, std::int64_t fallback) {
    auto found = message.find(key);
    if (found == message.end()) return fallback;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    // A whole number written as a double ("n": 2.0) is still that integer.
    if (found->is_number_float()) {
        const double value = found->get<double>();
        // 2.5 gives the fallback. The bound keeps the cast in range and also turns away infinity,
        // while NaN already fails the equality.
        if (value == std::floor(value) && std::abs(value) < 1e15)
            return static_cast<std::int64_t>(value);
    }
    return fallback;
}

// Rounded half away from zero into the 32-bit range of a wheel field.
std::int64_t padWheel(double value) {
    const double rounded = std::round(value);
    // The clamp would let NaN through, and casting that to an integer is undefined.
    if (std::isnan(rounded)) return 0;
    return static_cast<std::int64_t>(std::clamp<double>(rounded,
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

double padNow() {
    return platform::Clock::shared().uptime();
}

// The primary display's top edge in the system's bottom-left coordinates.
std::optional<double> padPrimaryTop() {
    if (auto primary = platform::Screen::primary()) return primary->frame.maxY();
    return std::nullopt;
}

}  // namespace

PhoneTrackpad& PhoneTrackpad::shared() {
    // Built once on first use and never deleted, so the pointer held by the reset hook stays
    // valid.
    static PhoneTrackpad& instance = *[] {
        auto* made = new PhoneTrackpad;
        platform::ResetHooks::add("PhoneTrackpad", [made] { made->resetForTest(); });
        return made;
    }();
    return instance;
}

PhoneTrackpad::PhoneTrackpad() {
    // The two time fields have no initialiser in the class; this call gives them their first
    // values.
    resetForTest();
}

void PhoneTrackpad::resetForTest() {
    virtualPoint_ = {};
    lastMoveAt_ = kPadLongAgo;
    dragging_ = false;
    lastClickAt_ = kPadLongAgo;
    lastClickPoint_ = {};
    clickChain_ = 1;
}

void PhoneTrackpad::handle(const json& message) {
    auto action = message.find("a");
    if (action == message.end() || !action->is_string()) return;
    const std::string& a = action->get_ref<const std::string&>();
    if (a == "on") {
        reseed();
        DebugLog::write("[PAD] mouse mode on");
    } else if (a == "off") {
        // Leaving mouse mode in the middle of a drag releases the held button.
        setDrag(false);
        DebugLog::write("[PAD] mouse mode off");
    } else if (a == "move") {
        move(padNumber(message, "dx"), padNumber(message, "dy"));
    } else if (a == "scroll") {
        scroll(padNumber(message, "dx"), padNumber(message, "dy"));
    } else if (a == "tap") {
        tap(padInteger(message, "n", 1));
    } else if (a == "swipe") {
        auto dir = message.find("dir");
        swipe(padInteger(message, "n", 3),
              dir != message.end() && dir->is_string() ? dir->get<std::string>() : "up");
    } else if (a == "dragOn") {
        setDrag(true);
    } else if (a == "dragOff") {
        setDrag(false);
    }
}

void PhoneTrackpad::reseed() {
    if (auto top = padPrimaryTop()) {
        const platform::Point ns = platform::Pointer::shared().location();
        // Flips y from bottom-left to top-left origin: with the primary's top at 900, a pointer at
        // y 700 becomes 200. Without a primary display the old point stays.
        virtualPoint_ = {ns.x, *top - ns.y};
    }
    lastMoveAt_ = padNow();
}

void PhoneTrackpad::reseedIfIdle() {
    if (padNow() - lastMoveAt_ > kGestureGap) reseed();
}

void PhoneTrackpad::move(double dx, double dy) {
    reseedIfIdle();
    // Stamped after the idle check; stamped before it, the pause would never be seen.
    lastMoveAt_ = padNow();
    // Faster strokes travel further. A step of (3, 4) has length 5, so the gain is 5 / 7 + 1.1,
    // about 1.81; from length 18.2 on it stays at 3.7.
    const double gain = std::min(std::hypot(dx, dy) / 7, 2.6) + 1.1;
    virtualPoint_ = clampToDisplays({virtualPoint_.x + dx * gain, virtualPoint_.y + dy * gain});
    post(dragging_ ? EventType::leftMouseDragged : EventType::mouseMoved, 1, 0);
}

platform::Point PhoneTrackpad::clampToDisplays(platform::Point p) {
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    const std::optional<double> primaryTop = padPrimaryTop();
    std::vector<platform::Rect> rects;
    for (const platform::Screen& screen : screens) {
        // A display stacked above a 900-point primary, with its top at 1980, gets y = 900 - 1980 =
        // -1080.
        const double top = primaryTop.value_or(screen.frame.maxY());
        rects.push_back({screen.frame.minX(), top - screen.frame.maxY(), screen.frame.width(),
                         screen.frame.height()});
    }
    for (const platform::Rect& rect : rects)
        if (rect.contains(p)) return p;
    std::optional<platform::Point> best;
    double bestDistance = 0;
    for (const platform::Rect& rect : rects) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, even for a display under one point wide or high.
        const platform::Point inside{
            std::clamp(p.x, rect.minX(), std::max(rect.minX(), rect.maxX() - 1)),
            std::clamp(p.y, rect.minY(), std::max(rect.minY(), rect.maxY() - 1))};
        const double distance =
            (inside.x - p.x) * (inside.x - p.x) + (inside.y - p.y) * (inside.y - p.y);
        // Squared distances order the same as real ones. On a tie the earlier display wins.
        if (!best || distance < bestDistance) {
            best = inside;
            bestDistance = distance;
        }
    }
    // With no displays the point comes back unchanged.
    return best.value_or(p);
}

void PhoneTrackpad::setDrag(bool on) {
    // Repeated requests post nothing, so presses and releases alternate.
    if (on == dragging_) return;
    // Only the press may reseed; the release lands where the drag left the point.
    if (on) reseedIfIdle();
    dragging_ = on;
    post(on ? EventType::leftMouseDown : EventType::leftMouseUp, 1, 0);
}

void PhoneTrackpad::tap(std::int64_t fingers) {
    DebugLog::write("[PAD] tap " + std::to_string(fingers) + " finger(s)");
    // Other finger counts are logged and do nothing more.
    if (fingers == 1) click(Button::left);
    if (fingers == 2) click(Button::right);
    if (fingers == 3) click(Button::centre);
}

void PhoneTrackpad::click(Button button) {
    reseedIfIdle();
    const platform::Point p = virtualPoint_;
    const double now = padNow();
    const bool chained = button == Button::left &&
                         std::abs(p.x - lastClickPoint_.x) < kDoubleClickDistance &&
                         std::abs(p.y - lastClickPoint_.y) < kDoubleClickDistance &&
                         now - lastClickAt_ < kDoubleClickWindow;
    // Quick left taps in one place count 1, 2, 3, and a fourth stays at 3. Nearness is measured
    // from the previous click, not the first of the chain.
    clickChain_ = chained ? std::min<std::int64_t>(clickChain_ + 1, 3) : 1;
    lastClickAt_ = now;
    lastClickPoint_ = p;
    switch (button) {
        case Button::left:
            post(EventType::leftMouseDown, clickChain_, 0);
            post(EventType::leftMouseUp, clickChain_, 0);
            break;
        case Button::right:
            post(EventType::rightMouseDown, clickChain_, 1);
            post(EventType::rightMouseUp, clickChain_, 1);
            break;
        case Button::centre:
            post(EventType::otherMouseDown, clickChain_, 2);
            post(EventType::otherMouseUp, clickChain_, 2);
            break;
    }
}

void PhoneTrackpad::scroll(double dx, double dy) {
    // Natural scrolling unless the user turned it off.
    const std::optional<bool> natural =
        platform::UserDefaults::global().boolean("com.apple.swipescrolldirection");
    // An unset preference counts as natural. A dy of 10 scrolls 14, or -14 with natural scrolling
    // off.
    const double factor = natural.value_or(true) ? 1.4 : -1.4;
    platform::Event event;
    event.type = EventType::scrollWheel;
    event.location = virtualPoint_;
    event.scrollPointDelta = padWheel(dy * factor);
    event.scrollPointDeltaX = padWheel(dx * factor);
    platform::EventPost::post(event, platform::EventPost::Location::hid);
}

void PhoneTrackpad::swipe(std::int64_t fingers, const std::string& dir) {
    DebugLog::write("[PAD] swipe " + std::to_string(fingers) + " finger(s) " + phoneLoggable(dir));
    // Left and right are mirrored: a swipe to the left sends control-right. An unknown direction
    // falls through to control-down, whereas handle() turns a missing one into "up". The finger
    // count is only logged.
    const char* hotkey = dir == "left"    ? "ctrl+right"
                         : dir == "right" ? "ctrl+left"
                         : dir == "up"    ? "ctrl+up"
                                          : "ctrl+down";
    KeySender::send(hotkey);
}

// The location is read from the virtual point at this moment, so callers update it first. Buttons
// are 0 left, 1 right, 2 centre.
void PhoneTrackpad::post(EventType type, std::int64_t clickCount, std::int64_t button) {
    platform::Event event;
    event.type = type;
    event.location = virtualPoint_;
    event.clickState = clickCount;
    event.buttonNumber = button;
    platform::EventPost::post(event, platform::EventPost::Location::hid);
}

}  // namespace kestramond
