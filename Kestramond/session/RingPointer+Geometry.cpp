// The ring's sense of the screen: the ring frame in the panel and the screen points of what it
// draws, the pointer read fresh, the screen and the anchor where the ring opens, how far it
// reaches so its panel can be kept on screen, a fresh hit test, pointer warps, and the pointer
// samples with the hand's speed and direction.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/RadialDirection.h"
#include "KestramondCore/layout/PillReaction.h"
#include "KestramondCore/layout/RingLayout.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// In seconds: a warp that takes longer than 8 ms gets its own log line.
constexpr double kPointerSlowWarp = 0.008;
constexpr std::size_t kPointerFastSamples = 8;
// A ceiling on top of the half-second span, so a fast stream of events cannot grow the slow buffer
// without bound.
constexpr std::size_t kPointerSlowSamples = 256;
constexpr double kPointerSlowSpan = 0.5;
// The window in seconds shared by the speed, the sample count and the description, which keeps
// their figures comparable.
constexpr double kPointerRecent = 0.08;

std::optional<platform::Screen> pointerPrimaryScreen() {
    if (auto primary = platform::Screen::primary()) return primary;
    return platform::Screen::main();
}

}  // namespace

// Tries the current event's location, then the hotkey manager's stored point, then the platform's
// own reading. The first two are in top-left coordinates and need converting; the last is returned
// as it comes.
platform::Point RingPointer::freshCursorNS() {
    // The conversion flips y about the primary screen's height, so the height has to be filled in
    // before either conversion below. Zero means not set yet.
    if (ScreenSpace::primaryHeight() == 0) {
        if (auto screen = pointerPrimaryScreen())
            ScreenSpace::setPrimaryHeight(screen->frame.maxY());
    }
    if (auto location = platform::Pointer::shared().eventLocation())
        return ScreenSpace::toAppKit(*location);
    if (session().hotkeyManager()) {
        if (auto trusted = session().hotkeyManager()->trustedPointerCG.load())
            return ScreenSpace::toAppKit(*trusted);
    }
    return platform::Pointer::shared().location();
}

// Returns false when the system call is not available or does not take the value.
bool RingPointer::setLocalSuppression(double seconds) {
    static std::optional<bool> found;
    // The answer is kept for the life of the process. The first call sets 0.25 as a probe, then
    // the requested interval replaces it.
    if (!found) {
        // Looked up once: a probe with the system's default interval tells whether it exists.
        found = platform::Pointer::shared().setLocalEventsSuppressionInterval(0.25).has_value();
        DebugLog::write(*found ? "[WARP] CGSetLocalEventsSuppressionInterval loaded"
                               : "[WARP] CGSetLocalEventsSuppressionInterval NOT FOUND — cannot "
                                 "disable warp suppression");
    }
    if (!*found) return false;
    return platform::Pointer::shared().setLocalEventsSuppressionInterval(seconds).has_value();
}

// Moves the pointer to an AppKit point and brings the records that depend on its position along,
// so the jump is not taken for hand movement.
void RingPointer::warpCursorRaw(platform::Point to, const std::string& source,
                                const std::string& via) {
    // Has to be read before the warp, because the delta feeds the accumulators and the shifted
    // start cursor.
    const platform::Point from = freshCursorNS();
    const platform::Point delta{to.x - from.x, to.y - from.y};
    // Glide steps are summed apart from other warps and write no line here.
    if (source == "glide") {
        warpGlideAccum_ = {warpGlideAccum_.x + delta.x, warpGlideAccum_.y + delta.y};
    } else {
        DebugLog::write([&] {
            return "[WARP] src=" + source + " via=" + via + " real=(" +
                   std::to_string(long(from.x)) + "," + std::to_string(long(from.y)) + ") → to=(" +
                   std::to_string(long(to.x)) + "," + std::to_string(long(to.y)) + ")";
        });
        warpOtherAccum_ = {warpOtherAccum_.x + delta.x, warpOtherAccum_.y + delta.y};
    }
    const double started = platform::Clock::shared().uptime();
    if (pointerPrimaryScreen()) {
        // Set before the warp: by default the system holds back local mouse events for a short
        // time after one, and the hand would seem to stall.
        setLocalSuppression(0);
        // The warp takes top-left coordinates: on a primary height of 1000, y 300 becomes 700.
        const platform::Point display{to.x, ScreenSpace::primaryHeight() - to.y};
        platform::Pointer::shared().warp(display);
        // Reconnecting would let the mouse drive the cursor again, so it is left out while
        // handCaught is set.
        if (!handCatch_.handCaught)
            platform::Pointer::shared().associateMouseAndCursorPosition(true);
        // Lets freshCursorNS report the destination when there is no event location to read.
        if (session().hotkeyManager()) session().hotkeyManager()->trustedPointerCG = display;
        // The start moves with the pointer, so the distance between them stays what the hand has
        // travelled: a start of (100, 100) and a warp of (20, 0) give (120, 100).
        if (const std::optional<platform::Point> start = session().smartTriggerStartCursor())
            session().setSmartTriggerStartCursor(
                platform::Point{start->x + delta.x, start->y + delta.y});
    }
    const double elapsed = platform::Clock::shared().uptime() - started;
    if (elapsed > kPointerSlowWarp) {
        char line[96];
        std::snprintf(line, sizeof line, "[WARP-SLOW] %.0fms source=%s", elapsed * 1000,
                      source.c_str());
        DebugLog::write(line);
    }
}

// Both buffers go together, or the direction would mix samples from before and after the reset.
void RingPointer::resetCursorSamples() {
    cursorSamples_.clear();
    slowHandSamples_.clear();
}

void RingPointer::recordCursorSample(platform::Point point) {
    // Sample times never run ahead of now, nor back before the newest sample.
    double t = std::min(handPort().pendingSampleTime(), platform::Clock::shared().uptime());
    // Late samples take the newest time, which keeps the buffers sorted; the searches from the
    // front below rely on that order.
    if (!cursorSamples_.empty() && cursorSamples_.back().time >= t) t = cursorSamples_.back().time;
    // One place more than the limit, because the sample is added before the oldest is dropped.
    if (cursorSamples_.capacity() <= kPointerFastSamples)
        cursorSamples_.reserve(kPointerFastSamples + 1);
    cursorSamples_.push_back({point, t});
    if (cursorSamples_.size() > kPointerFastSamples)
        cursorSamples_.erase(cursorSamples_.begin(),
                             cursorSamples_.end() - static_cast<long>(kPointerFastSamples));
    if (slowHandSamples_.capacity() <= kPointerSlowSamples)
        slowHandSamples_.reserve(kPointerSlowSamples + 1);
    slowHandSamples_.push_back({point, t});
    const double cut = t - kPointerSlowSpan;
    // The sample just added lies inside the span, so this search finds at least that one.
    auto kept = std::find_if(slowHandSamples_.begin(), slowHandSamples_.end(),
                             [cut](const CursorSample& s) { return s.time >= cut; });
    // If more than 256 samples fall within the span, the newest 256 stay.
    if (slowHandSamples_.end() - kept > static_cast<long>(kPointerSlowSamples))
        kept = slowHandSamples_.end() - static_cast<long>(kPointerSlowSamples);
    slowHandSamples_.erase(slowHandSamples_.begin(), kept);
}

// Not earlier than the newest sample, so no sample has a negative age.
double RingPointer::sampleNow() const {
    if (cursorSamples_.empty()) return handPort().pendingSampleTime();
    return std::max(handPort().pendingSampleTime(), cursorSamples_.back().time);
}

// Straight distance between the first and last recent samples over their time, in points per
// second. From (0, 0) to (30, 40) in 0.05 s is 1000; a hand that goes out and back reads as slow.
double RingPointer::currentCursorSpeed() const {
    if (cursorSamples_.size() < 2) return 0;
    const double cut = sampleNow() - kPointerRecent;
    const auto first = std::find_if(cursorSamples_.begin(), cursorSamples_.end(),
                                    [cut](const CursorSample& s) { return s.time >= cut; });
    if (cursorSamples_.end() - first < 2) return 0;
    const CursorSample& last = cursorSamples_.back();
    const double dt = last.time - first->time;
    // Clamped samples can share one time, and dividing by zero is avoided by reporting no speed.
    if (!(dt > 0)) return 0;
    return std::hypot(last.point.x - first->point.x, last.point.y - first->point.y) / dt;
}

std::optional<platform::Point> RingPointer::currentCursorDirection() const {
    // Reused between calls: reading the direction on every move allocates nothing.
    thread_local std::vector<RadialDirection::Sample> fast, slow;
    const auto convert = [](const std::vector<CursorSample>& from,
                            std::vector<RadialDirection::Sample>& to) {
        // Clearing keeps the capacity, which is what spares the allocation once the vectors have
        // grown.
        to.clear();
        for (const CursorSample& s : from) to.push_back({s.point.x, s.point.y, s.time});
    };
    convert(cursorSamples_, fast);
    convert(slowHandSamples_, slow);
    // Gets both histories and the same clock as the speed, so the ages of the samples agree.
    return RadialDirection::handDirection(fast, slow, sampleNow());
}

int RingPointer::recentSampleCount() const {
    const double cut = sampleNow() - kPointerRecent;
    return static_cast<int>(std::count_if(cursorSamples_.begin(), cursorSamples_.end(),
                                          [cut](const CursorSample& s) { return s.time >= cut; }));
}

// Lists the recent samples with their ages, oldest first, for the log: one taken 12 ms ago at
// (100, 200) reads "(100,200)@-12ms". With none recent, the hover source stands alone.
std::string RingPointer::recentSamplesDescription() const {
    const double now = sampleNow();
    std::string text;
    for (const CursorSample& s : cursorSamples_) {
        if (s.time < now - kPointerRecent) continue;
        char one[96];
        std::snprintf(one, sizeof one, "(%.0f,%.0f)@-%.0fms", s.point.x, s.point.y,
                      (now - s.time) * 1000);
        text += (text.empty() ? "" : " ") + std::string(one);
    }
    return text + " src=" + handPort().probeHoverSource();
}

}  // namespace kestramond
