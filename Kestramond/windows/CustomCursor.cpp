/*
 * Hides and restores the system arrow by two separate routes: the cursor style's hide, which can
 * be reinforced and is watched by a timer, and named holds that end by release or timeout. Hides
 * add up, so each route gives back its own when it restores the arrow. The style route keeps its
 * state in one struct that lives as long as the process and is replaced by a reset hook. The rest
 * measures the arrow's visible pixels and draws the arrow with a folder badge, once.
 */
#include "Kestramond/windows/CustomCursor.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/RingOnScreen.h"
#include "KestramondCore/overlays/PointerLook.h"
#include "Platform/appkit/CursorControl.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

struct CursorState {
    bool backgroundControlEnabled = false;
    // True only while reinforceHide enables background control again, to keep that repeated step
    // out of the log.
    bool quietly = false;
    platform::Timer watchdog;
    // Hides made on top of the first one, which `hidden` stands for; show gives back both.
    int depth = 0;
    bool hidden = false;
    bool probeStarted = false;
    // Delayed blocks hold this weakly: state reset between runs ignores stale timeouts.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

CursorState& cursorState() {
    static CursorState* state = [] {
        auto* made = new CursorState;  // kept for the life of the process
        platform::ResetHooks::add("CustomCursor", [made] {
            made->watchdog.invalidate();
            *made = CursorState{};
            CustomCursor::flightHold().reset();
            CustomCursor::dialHold().reset();
            // Resetting a hold doesn't run its release callback, which would otherwise clear this
            // flag.
            CustomCursor::dialTurnHiddenForTap.store(false);
        });
        return made;
    }();
    return *state;
}

void cursorHideOn(const std::vector<std::uint32_t>& displays) {
    if (auto* control = platform::CursorControl::installed())
        for (std::uint32_t d : displays) control->hideCursor(d);
}

void cursorShowOn(const std::vector<std::uint32_t>& displays) {
    if (auto* control = platform::CursorControl::installed())
        for (std::uint32_t d : displays) control->showCursor(d);
}

// Ends any earlier timer first, so one watchdog runs at a time; it ticks every second until show
// stops it.
void startCursorWatchdog() {
    CursorState& s = cursorState();
    s.watchdog.invalidate();
    s.watchdog =
        platform::Timer::scheduled(platform::RunLoop::main(), 1, true, [](platform::Timer&) {
            if (!cursorState().hidden) return;
            // Past this test either the style is off, or the menu is closed and the scope isn't
            // "global". The early return in show for a global scope therefore can't apply, and
            // show(false) does restore the arrow.
            if (CustomCursor::wantsArrowHidden(RingOnScreen::now())) return;
            DebugLog::write("[CURSOR] watchdog restored the arrow (menu not open)");
            CustomCursor::show(false);
        });
}

}  // namespace

// Any style other than the exact string "system" counts as enabled.
bool CustomCursor::styleEnabled() {
    return ConfigManager::shared().config().cursorStyle != "system";
}

// With the style on and the menu closed, the scope decides: "global" gives true, anything else
// false. With the style "system" the answer is false even while the menu is open.
bool CustomCursor::wantsArrowHidden(bool menuOpen) {
    if (!styleEnabled()) return false;
    if (menuOpen) return true;
    return ConfigManager::shared().config().cursorScope == "global";
}

std::vector<std::uint32_t> CustomCursor::activeDisplays() {
    auto* control = platform::CursorControl::installed();
    if (!control) return {};
    // A failed or empty list falls back to the main display, so a hide still has a display to act
    // on.
    if (auto list = control->activeDisplays(); list && !list->empty()) return *list;
    return {control->mainDisplay()};
}

void CustomCursor::enableBackgroundCursorControl() {
    CursorState& s = cursorState();
    if (s.backgroundControlEnabled) return;
    // Set before the outcome is known: a failure is logged once and not tried again until
    // reinforceHide clears the flag.
    s.backgroundControlEnabled = true;
    auto* control = platform::CursorControl::installed();
    const auto result = control ? control->setsCursorInBackground() : std::nullopt;
    if (!result) {
        DebugLog::write("[CURSOR] SetsCursorInBackground unavailable — arrow will stay visible");
        return;
    }
    if (!s.quietly)
        DebugLog::write(
            "[CURSOR] SetsCursorInBackground enabled (cid=" + std::to_string(result->connection) +
            ", err=" + std::to_string(result->status) + ")");
}

// Repeated calls return early, so this route makes one plain hide per display, matched by the last
// step of show. Background control is enabled first, because a hide may have no effect while
// another application is in front.
void CustomCursor::hide() {
    CursorState& s = cursorState();
    if (!styleEnabled() || s.hidden) return;
    enableBackgroundCursorControl();
    cursorHideOn(activeDisplays());
    s.hidden = true;
    if (!s.quietly)
        DebugLog::write(std::string("[CURSOR] system arrow hidden (style=") +
                        (styleEnabled() ? "dot" : "system") + ")");
    startCursorWatchdog();
}

void CustomCursor::show(bool force) {
    CursorState& s = cursorState();
    if (!s.hidden) return;
    // Without `force`, a style that hides the arrow everywhere keeps it hidden, for instance when
    // the menu closes.
    if (!force && styleEnabled() && ConfigManager::shared().config().cursorScope == "global")
        return;
    // One round of shows for each extra hide, then one for the first. After hide and two calls of
    // reinforceHide, `depth` is 2: the loop shows twice and the line after it a third time.
    while (s.depth > 0) {
        cursorShowOn(activeDisplays());
        --s.depth;
    }
    cursorShowOn(activeDisplays());
    s.hidden = false;
    s.watchdog.invalidate();
    DebugLog::write("[CURSOR] system arrow restored");
}

// Hides the arrow again when something else may have brought it back. It acts only on top of an
// earlier hide, and each call adds one to what show must give back.
void CustomCursor::reinforceHide() {
    CursorState& s = cursorState();
    if (!styleEnabled() || !s.hidden) return;
    // Cleared so that the call below reaches the system again instead of returning early.
    s.backgroundControlEnabled = false;
    s.quietly = true;
    enableBackgroundCursorControl();
    s.quietly = false;
    cursorHideOn(activeDisplays());
    ++s.depth;
}

bool CustomCursor::hidden() {
    return cursorState().hidden;
}
int CustomCursor::depth() {
    return cursorState().depth;
}
bool CustomCursor::watchdogRunning() {
    return cursorState().watchdog.isValid();
}

void CustomCursor::startVisibilityProbe() {
    CursorState& s = cursorState();
    if (!AppPaths::isDevBuild() || s.probeStarted || !DebugLog::probeChannels().contains("CURSOR"))
        return;
    s.probeStarted = true;
    DebugLog::write(
        "[CURSOR] PROBE visibility recorder OFF — CGCursorIsVisible is gone on this macOS");
}

// ---- The folder-badge cursor ----

platform::Rect CustomCursor::inkBounds(const platform::drawing::Image& image) {
    const platform::Rect whole(0, 0, image.size.width, image.size.height);
    if (!image.bitmap || image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return whole;
    const platform::drawing::Bitmap& b = *image.bitmap;
    // The limits start inside out, so the first pixel that counts sets all four; `maxX` stays at
    // -1 when none does, and the whole image is returned.
    int minX = b.width, minY = b.height, maxX = -1, maxY = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if ((b.at(x, y) >> 24) >= 41) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return whole;
    // Turns pixels into points. For an image 32 points wide with a 64-pixel bitmap, sx is 0.5;
    // columns 10 to 29 give x = 5 and a width of (29 - 10 + 1) * 0.5 = 10, the 1 counting the last
    // column itself.
    const double sx = image.size.width / b.width, sy = image.size.height / b.height;
    return platform::Rect(minX * sx, minY * sy, (maxX - minX + 1) * sx, (maxY - minY + 1) * sy);
}

platform::drawing::Image CustomCursor::bitmapped(const platform::drawing::Image& image) {
    platform::drawing::Image out = platform::drawing::Image::blank(image.size, "bitmapped");
    for (double scale : {1.0, 2.0}) {
        // Rounded up so that a fractional size isn't cut off: 17.5 points become 18 pixels at
        // scale 1 and 35 at scale 2. The image is drawn at its own size, so any remainder stays
        // blank.
        const int wide = static_cast<int>(std::ceil(scale * image.size.width));
        const int high = static_cast<int>(std::ceil(scale * image.size.height));
        if (wide <= 0 || high <= 0) continue;
        platform::drawing::RenderSurface surface({wide / scale, high / scale}, scale);
        surface.context().drawImage(image,
                                    platform::Rect(0, 0, image.size.width, image.size.height));
        out.representations.push_back(
            {wide, high, std::make_shared<const platform::drawing::Bitmap>(surface.bitmap())});
    }
    if (!out.representations.empty()) {
        // The scale 2 bitmap was added last, so it becomes the main one and `scale` has to match
        // it.
        out.bitmap = out.representations.back().bitmap;
        out.scale = 2;
    }
    return out;
}

const platform::Cursor& CustomCursor::folderMode() {
    static const platform::Cursor* cursor = [] {
        const platform::Cursor& arrow = platform::Cursor::arrow();
        const platform::drawing::Image& image = arrow.image;
        const platform::Rect badge = PointerBadge::frame(inkBounds(image));
        // The canvas grows only at its far edges, with a point to spare beyond the badge. The
        // arrow stays at the origin, so its hot spot can be used unchanged for the new cursor.
        const platform::Size canvas(std::max(image.size.width, badge.maxX() + 1),
                                    std::max(image.size.height, badge.maxY() + 1));
        platform::drawing::RenderSurface surface(canvas, 2);
        auto& g = surface.context();
        g.drawImage(image, platform::Rect(0, 0, image.size.width, image.size.height));
        const auto oval = platform::drawing::Path::ellipse(badge);
        g.fill(oval, platform::drawing::Color::white(1));
        platform::drawing::StrokeStyle rim;
        rim.lineWidth = 0.5;
        // A line is centred on its path, so an inset of half the 0.5 width puts the rim's outer
        // edge exactly on the badge's edge.
        g.stroke(platform::drawing::Path::ellipse(badge.insetBy(0.25, 0.25)),
                 platform::drawing::Color::black.opacity(0.35), rim);
        if (platform::drawing::Symbols::exists("folder.fill")) {
            const auto font = platform::drawing::Font::system(PointerBadge::symbol,
                                                              platform::drawing::FontWeight::bold);
            const platform::Size natural = platform::drawing::Symbols::size("folder.fill", font);
            g.drawSymbol("folder.fill", platform::drawing::FontWeight::bold,
                         platform::drawing::Color::accent,
                         platform::Rect::centered(badge.center(), natural));
        }
        return new platform::Cursor{bitmapped(surface.image("folder cursor")), arrow.hotSpot};
    }();
    return *cursor;
}

// ---- Holds ----

CustomCursor::ArrowHold& CustomCursor::flightHold() {
    static ArrowHold* hold = new ArrowHold("flight", nullptr);  // kept for the life of the process
    return *hold;
}

// Whether it is released by a caller or by timeout, this hold also clears dialTurnHiddenForTap.
CustomCursor::ArrowHold& CustomCursor::dialHold() {
    static ArrowHold* hold =  // kept for the life of the process
        new ArrowHold("dial turn", [] { CustomCursor::dialTurnHiddenForTap.store(false); });
    return *hold;
}

CustomCursor::ArrowHold::ArrowHold(std::string name, std::function<void()> onRelease)
    : name_(std::move(name)), onRelease_(std::move(onRelease)) {}

// Holding again while the arrow is out adds no second hide; it only restarts the timeout. A hold
// of 2 seconds renewed after 1.5 ends at 3.5 seconds.
void CustomCursor::ArrowHold::hold(double seconds, const std::string& timeoutWhy) {
    if (!hidden_) {
        enableBackgroundCursorControl();
        // Remembered so that release shows the arrow on the same displays, even if the active ones
        // have changed since.
        displays_ = activeDisplays();
        cursorHideOn(displays_);
        hidden_ = true;
        DebugLog::write("[CURSOR] " + name_ + " hide — arrow out on " +
                        std::to_string(displays_.size()) + " display(s)");
    }
    if (timer_) timer_->cancel();
    std::weak_ptr<int> alive = cursorState().alive;
    timer_ = platform::MainQueue::asyncAfter(seconds, [this, alive, timeoutWhy] {
        if (alive.expired()) return;
        release(timeoutWhy);
    });
}

void CustomCursor::ArrowHold::release(const std::string& why) {
    // A release without a hold does nothing, so a show can't be sent without its hide.
    if (!hidden_) return;
    if (timer_) timer_->cancel();
    timer_.reset();
    cursorShowOn(displays_);
    displays_.clear();
    hidden_ = false;
    DebugLog::write("[CURSOR] " + name_ + " show — arrow back (" + why + ")");
    // Called last, with the hold already cleared, so a callback that holds again starts a fresh
    // hide.
    if (onRelease_) onRelease_();
}

// Forgets the hold without showing the arrow, logging or calling `onRelease_`; to end a hold in
// normal use, release is needed, since it gives the hides back.
void CustomCursor::ArrowHold::reset() {
    if (timer_) timer_->cancel();
    timer_.reset();
    displays_.clear();
    hidden_ = false;
}

}  // namespace kestramond
