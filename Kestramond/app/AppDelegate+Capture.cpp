// Standing down while the user takes a screenshot: the system's capture interface must get every
// event untouched, no pill may fire during the selection, and this program's floating windows
// must not cover what the user captures.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

// How often tick() looks, in seconds. The time limits below are noticed at the first tick after
// they pass, so an end can come about a quarter of a second late.
constexpr double kTickInterval = 0.25;
// Capture windows that show up later than this are someone else's.
constexpr double kWatchWindowsFor = 1;
// An end signal counts only once the capture has had time to finish its own work.
constexpr double kEndSignalAfter = 1.5;
// The longest stand-down, in seconds, when no end has been recognised: this one for an instant
// capture, the next for an interactive one.
constexpr double kInstantCeiling = 2;
constexpr double kInteractiveCeiling = 25;
// A move between two readings longer than this also logs the pointer's path.
constexpr double kLeapPoints = 80;
// Windows above this level would cover the capture interface.
constexpr platform::WindowLevel kHighLevel = 101;
// The capture interface's windows float above this layer.
constexpr int kCaptureLayerAbove = 99;
constexpr std::uint16_t kEscapeKeyCode = 53;
constexpr platform::EventMask kWatchedEvents =
    platform::eventMaskFor(platform::EventType::leftMouseDown) |
    platform::eventMaskFor(platform::EventType::leftMouseUp) |
    platform::eventMaskFor(platform::EventType::keyDown);

// The attribute makes the compiler check the arguments against the format. Text beyond 511
// characters is cut off, since vsnprintf never writes past the buffer and keeps one byte for the
// terminator.
__attribute__((format(printf, 1, 2))) std::string printed(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

double uptime() {
    return platform::Clock::shared().uptime();
}

// The pointer as a freshly created event reports it; none when no event can be created.
std::optional<platform::Point> readPointer() {
    return platform::Pointer::shared().eventLocation();
}

unsigned displayAt(platform::Point point) {
    return ScreenSpace::displayID(
        point, [](platform::Point p) { return platform::Screen::displayContaining(p); });
}

// Back to normal: monitors off, engine and ring live again, pointer dot and window levels back.
void resume(AppDelegate& delegate, platform::Timer& timer, AppDelegate::CaptureWatch& watch,
            const std::string& reason, double elapsed, std::size_t onScreen) {
    // Stops the timer that called and then the delegate's own handle, so no further tick runs for
    // this capture.
    timer.invalidate();
    delegate.captureResumeTimer.invalidate();
    delegate.captureResumeTimer = {};
    platform::EventMonitor::removeMonitor(watch.globalMonitor);
    platform::EventMonitor::removeMonitor(watch.localMonitor);
    // This and the next line undo the pause set in standDownForCapture(); without them hotkeys and
    // pills would stay quiet.
    delegate.hotkeyManager().paused.store(false);
    PillDispatch::captureQuiet = false;
    GlobalCursorOverlay::shared().standUp();
    // A window freed meanwhile is skipped; one only closed gets its level back unseen.
    detail::restoreWindowLevels(delegate.savedWindowLevels);
    delegate.savedWindowLevels.clear();
    // Read for the log alone, where (0,0) stands in when the pointer cannot be read.
    const platform::Point pointer = readPointer().value_or(platform::Point{});
    const unsigned display = displayAt(pointer);
    DebugLog::write([&] {
        return printed(
            "[CAPTURE] resume (%s) after %ds watched=%d onScreen=%d | pointer=(%.0f,%.0f) "
            "display=%u",
            reason.c_str(), static_cast<int>(elapsed),
            static_cast<int>(watch.watchedWindows.size()), static_cast<int>(onScreen), pointer.x,
            pointer.y, display);
    });
}

void tick(const std::weak_ptr<AppDelegate*>& weak, platform::Timer& timer,
          AppDelegate::CaptureWatch& watch) {
    auto self = weak.lock();
    // A tick that comes after the delegate is gone only stops its timer.
    if (!self) return timer.invalidate();
    AppDelegate& delegate = **self;

    // Feeds the log and has no say in when the capture ends. Without a reading the last position
    // is kept, so the next leap is measured from there.
    if (auto pointer = readPointer()) {
        const double leap =
            std::hypot(pointer->x - watch.lastPointer.x, pointer->y - watch.lastPointer.y);
        const unsigned from = displayAt(watch.lastPointer);
        const unsigned to = displayAt(*pointer);
        // The first tick with a reading is always logged, later ones only on a display change or a
        // long leap. From (100,100) to (160,180) is 100 points and is logged; to (130,140) is 50
        // and is not, if the display stays the same.
        if (watch.firstTick || from != to || leap > kLeapPoints) {
            watch.firstTick = false;
            const double into = uptime() - watch.start;
            DebugLog::write([&] {
                return printed(
                    "[CAPTURE] pointer moved (%.0f,%.0f) display %u → (%.0f,%.0f) display "
                    "%u, leap %.0f pt, %.2fs into the capture",
                    watch.lastPointer.x, watch.lastPointer.y, from, pointer->x, pointer->y, to,
                    leap, into);
            });
            if (leap > kLeapPoints)
                DebugLog::write([&] {
                    return "[CAPTURE] path " + delegate.hotkeyManager().pointerPathDescription();
                });
        }
        watch.lastPointer = *pointer;
    }

    const std::set<int> ids = AppDelegate::captureOverlayWindowIDs();
    // Gathering comes before the check below, so a window found in this tick counts at once.
    if (uptime() - watch.start < kWatchWindowsFor)
        watch.watchedWindows.insert(ids.begin(), ids.end());
    bool onScreen = false;
    // One gathered window still up is enough; a capture window that first appeared later cannot
    // prolong the stand-down.
    for (int id : ids) onScreen = onScreen || watch.watchedWindows.contains(id);
    // Stays set, to tell an overlay that has closed from one that never appeared.
    if (onScreen) watch.overlaySeen = true;

    const double elapsed = uptime() - watch.start;
    // While a gathered window is up, a mouse release or Escape does not end the capture. Once none
    // is up, either an overlay seen earlier or an end signal is enough.
    const bool done = !onScreen && (watch.overlaySeen || watch.endSignal);
    const double ceiling = watch.instant ? kInstantCeiling : kInteractiveCeiling;
    std::optional<std::string> reason;
    // A ring that opens during the capture ends the stand-down at once, whatever the time. An
    // overlay gone after 0.75 s still waits until 1.5 s have passed. An instant capture with no
    // overlay and no signal ends as "2s ceiling" at the first tick after 2 s.
    if (!watch.ringWasOpen && delegate.menuController().isVisible())
        reason = "menu-opened";
    else if (done && elapsed > kEndSignalAfter)
        reason = "end-signal";
    else if (!done && elapsed > ceiling)
        reason = std::to_string(static_cast<int>(ceiling)) + "s ceiling";
    if (reason) resume(delegate, timer, watch, *reason, elapsed, ids.size());
}

}  // namespace

void AppDelegate::watchForScreenCapture() {
    std::weak_ptr<AppDelegate*> weak = alive_;
    // The callback holds only a weak handle, so a chord that comes after the delegate is gone does
    // nothing.
    hotkeyManager_->onScreenshotChord = [weak](bool instant) {
        if (auto self = weak.lock()) (*self)->standDownForCapture(instant);
    };
}

void AppDelegate::standDownForCapture(bool instant) {
    auto& app = platform::Application::shared();
    bool high = false;
    for (const platform::Window* window : app.windows())
        high = high || (window->isVisible() && window->level() > kHighLevel);
    const bool styled = CustomCursor::styleEnabled();
    const bool globalDot = styled && ConfigManager::shared().config().cursorScope == "global";
    // Done before the check below, because a global dot is itself a reason to go on, even with no
    // high window and no ring open.
    if (globalDot) GlobalCursorOverlay::shared().standDown();
    if (!high && !globalDot && !menuController_->isVisible()) {
        DebugLog::write("[CAPTURE] chord ignored — no editor/menu windows to protect");
        return;
    }

    // From here on the method must get as far as starting the timer, since it is resume(), called
    // from a tick, that lifts this pause and the quiet flag.
    hotkeyManager_->paused.store(true);
    PillDispatch::captureQuiet = true;

    // Back to front, so that putting the levels back in the same order keeps the stacking.
    savedWindowLevels.clear();
    const auto ordered = app.orderedWindows();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        platform::Window* window = *it;
        // Windows at level 0 or below are not raised above ordinary ones, so they are neither
        // lowered nor recorded.
        if (!window->isVisible() || window->level() < 1) continue;
        if (window->identifier() == "FrameScope" || window->identifier() == "RecordingHUD")
            continue;
        savedWindowLevels.emplace_back(window, window->level());
    }
    // Lowered only after the whole list is recorded, so each entry holds the level from before
    // this change.
    for (auto& [window, level] : savedWindowLevels)
        window->setLevel(platform::WindowLevels::normal);

    const platform::Point pointer = readPointer().value_or(platform::Point{});
    const unsigned display = displayAt(pointer);
    const auto hand = hotkeyManager_->trustedPointerCG.load();
    DebugLog::write([&] {
        const std::string handText = hand ? printed("(%.0f,%.0f)", hand->x, hand->y) : "-";
        return printed(
            "[CAPTURE] screenshot chord → tap paused | pointer=(%.0f,%.0f) display=%u "
            "hand=%s",
            pointer.x, pointer.y, display, handText.c_str());
    });

    // Shared by the timer's callback and both event handlers, which is how a signal noted in a
    // handler reaches the next tick.
    auto watch = std::make_shared<CaptureWatch>();
    watch->lastPointer = pointer;
    watch->start = uptime();
    // Remembered so that a ring already open at the chord is not taken for one opened during the
    // capture.
    watch->ringWasOpen = menuController_->isVisible();
    watch->instant = instant;
    if (captureResumeTimer.isValid()) captureResumeTimer.invalidate();

    auto notice = [watch](const platform::Event& event) {
        switch (event.type) {
            case platform::EventType::leftMouseDown:
                watch->mouseDownSeen = true;
                break;
            case platform::EventType::leftMouseUp:
                // A release counts only after a press seen since the chord, so letting go of a
                // button that was already held does not signal the end.
                if (watch->mouseDownSeen) watch->endSignal = true;
                break;
            case platform::EventType::keyDown:
                if (event.keyCode == kEscapeKeyCode) watch->endSignal = true;
                break;
            default:
                break;
        }
    };
    // The global monitor sees events sent to other programs and the local one those sent to this
    // program, so both are needed. The local handler returns the event unchanged, because
    // returning none would swallow it.
    watch->globalMonitor = platform::EventMonitor::addGlobalMonitor(kWatchedEvents, notice);
    watch->localMonitor = platform::EventMonitor::addLocalMonitor(
        kWatchedEvents, [notice](const platform::Event& event) -> std::optional<platform::Event> {
            notice(event);
            return event;
        });

    std::weak_ptr<AppDelegate*> weak = alive_;
    captureResumeTimer = platform::Timer::scheduled(
        platform::RunLoop::main(), kTickInterval, true,
        [weak, watch](platform::Timer& timer) { tick(weak, timer, *watch); });
}

std::set<int> AppDelegate::captureOverlayWindowIDs() {
    std::set<int> ids;
    for (const platform::WindowInfo& info : platform::WindowList::onScreen()) {
        // Layer 99 is skipped and layer 100 is kept.
        if (info.layer <= kCaptureLayerAbove) continue;
        // Matched without regard to case and as part of the name, so an owner called
        // "ScreenCaptureUI" counts as well.
        if (platform::text::lowercased(info.ownerName).find("screencapture") == std::string::npos)
            continue;
        ids.insert(info.number);
    }
    return ids;
}

}  // namespace kestramond
