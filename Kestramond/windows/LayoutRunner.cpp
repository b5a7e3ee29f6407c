/*
 * Drives a layout as a chain of asynchronous steps: `run` picks a display and builds one shared
 * record, then `layoutRunnerStep` handles one region and passes on to the next index until
 * `layoutRunnerFinish`. A region that opens something first notes the window numbers already on
 * screen, triggers the opening, then polls through `layoutRunnerLook` for a window outside that
 * set. The record is read and changed on the main queue, while Accessibility lookups hop to the
 * window manager's queue and back. A region that yields no window is skipped and the chain goes
 * on.
 */
#include "Kestramond/windows/LayoutRunner.h"

#include <filesystem>
#include <memory>
#include <set>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/LayoutSession.h"
#include "Kestramond/windows/WindowCommand.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

using platform::AxElement;
using platform::Rect;
using Placed = std::vector<std::pair<AxElement, std::string>>;
using WindowAnswer = std::function<void(std::optional<AxElement>)>;

// Any well-formed web address: only the application that opens it is asked for, never the page.
constexpr const char* kLayoutRunnerProbeURL = "https://example.com/";

double layoutRunnerNow() { return platform::Clock::shared().uptime(); }

// One run: carried by every step's callback.
struct LayoutRun {
    // Fixed before the first step, so indices and references into it stay valid across the
    // callbacks.
    std::vector<LayoutPlacement> placements;
    platform::Screen screen;
    std::optional<WindowManager::HoverTarget> hovered;
    // Windows placed so far, in order, with their regions; later lookups use it to avoid placing
    // one window twice.
    Placed placed;
};

// Declared ahead because the step and the answer handler call each other.
void layoutRunnerStep(std::shared_ptr<LayoutRun> run, std::size_t index);

std::optional<platform::RunningApplication> layoutRunnerFirstRunning(const std::string& bundleId) {
    auto apps = platform::Workspace::shared().runningApplications(bundleId);
    if (apps.empty()) return std::nullopt;
    return apps.front();
}

// The on-screen list without desktop elements, front to back.
platform::WindowListCopy layoutRunnerList() {
    return platform::WindowList::copy(platform::kWindowListOptionOnScreenOnly |
                                      platform::kWindowListExcludeDesktopElements);
}

// Layer 0 is the normal window level, so menus and floating panels drop out. The number must be
// present because callers dereference it unchecked.
bool layoutRunnerIsOwnNormal(const platform::WindowListEntry& entry, pid_t pid) {
    return entry.ownerPid && *entry.ownerPid == pid && entry.layer && *entry.layer == 0 &&
           entry.number;
}

// A failed list gives an empty set, and then every window of the app counts as new.
std::set<int> layoutRunnerWindowIDs(pid_t pid) {
    std::set<int> ids;
    const auto list = layoutRunnerList();
    if (!list) return ids;
    for (const auto& entry : *list)
        if (entry && layoutRunnerIsOwnNormal(*entry, pid))
            ids.insert(static_cast<int>(*entry->number));
    return ids;
}

std::set<int> layoutRunnerWindowIDs(const std::string& bundleId) {
    auto app = layoutRunnerFirstRunning(bundleId);
    return app ? layoutRunnerWindowIDs(app->processIdentifier) : std::set<int>{};
}

// The list runs front to back, so the first match is the frontmost new window. The frame is
// returned because the Accessibility lookup finds its window by pid and frame.
std::optional<Rect> layoutRunnerNewWindowFrame(pid_t pid, const std::set<int>& excluding) {
    const auto list = layoutRunnerList();
    if (!list) return std::nullopt;
    for (const auto& entry : *list) {
        if (!entry || !layoutRunnerIsOwnNormal(*entry, pid)) continue;
        if (excluding.count(static_cast<int>(*entry->number)) || !entry->bounds) continue;
        return entry->bounds->rect();
    }
    return std::nullopt;
}

// An unknown bundle id launches nothing; the caller's lookup then runs into its time limit and the
// region is skipped.
void layoutRunnerLaunch(const std::string& bundleId) {
    auto& workspace = platform::Workspace::shared();
    auto url = workspace.urlForApplication(bundleId);
    if (!url) return;
    workspace.openApplication(*url, platform::OpenConfiguration{true, false}, nullptr);
}

// Either lookup can come back empty, the opener's location or its bundle id, and both cases end at
// the fallback.
std::string layoutRunnerDefaultBrowser() {
    auto& workspace = platform::Workspace::shared();
    if (auto app = workspace.urlForApplicationToOpen(kLayoutRunnerProbeURL))
        if (auto id = workspace.bundleIdentifierAt(*app)) return *id;
    return LayoutRunner::kFallbackBrowser;
}

// Drops the fraction instead of rounding: 719.8 is logged as 719.
std::string layoutRunnerWhole(double value) {
    return std::to_string(static_cast<long long>(value));
}

// Logs where the window now is, read after the placements queued before it.
void layoutRunnerLog(const std::string& label, const AxElement& window, const std::string& region) {
    WindowManager::axAsync([label, window, region] {
        const std::string title = window.copyAttribute("AXTitle").as<std::string>().value_or("?");
        const auto p = window.copyAttribute("AXPosition").as<platform::Point>().value_or(
            platform::Point{});
        const auto s =
            window.copyAttribute("AXSize").as<platform::Size>().value_or(platform::Size{});
        DebugLog::write([&] {
            return "[LAYOUT] " + label + " → " + region + " | window '" + title + "' now " +
                   layoutRunnerWhole(s.width) + "x" + layoutRunnerWhole(s.height) + " @" +
                   layoutRunnerWhole(p.x) + "," + layoutRunnerWhole(p.y);
        });
    });
}

// Placed now, and again 0.7 s and 1.6 s later: apps that restore their own frame on launch
// would otherwise undo the first placement.
void layoutRunnerPlaceSticky(const AxElement& window, const UnitRect& place,
                             const platform::Screen& screen) {
    WindowManager::place(window, place, screen);
    // The run doesn't wait for these repeats; it moves on to the next region while they are
    // pending.
    for (double again : LayoutRunner::kStickyAgain)
        platform::MainQueue::asyncAfter(
            again, [window, place, screen] { WindowManager::place(window, place, screen); });
}

// Looks for the window an app has just opened: one outside `excluding`, titled, or untitled
// after 1.6 s; after 3 s the app's main window unless the run placed it already.
void layoutRunnerLook(const std::string& bundleId, std::set<int> excluding, Placed placed,
                      double since, WindowAnswer completion) {
    // `since` stays the same across all looks, so the limits cover the whole wait. If the calls
    // took no time, looks would fall at 0.25 s steps: an untitled window is refused at 1.5 s and
    // taken at 1.75 s.
    const double elapsed = layoutRunnerNow() - since;
    auto again = [=] {
        platform::MainQueue::asyncAfter(LayoutRunner::kLookInterval, [=] {
            layoutRunnerLook(bundleId, excluding, placed, since, completion);
        });
    };
    auto app = layoutRunnerFirstRunning(bundleId);
    // An app that is still launching may not be listed yet, so its absence only ends the search
    // after the time limit.
    if (!app) {
        if (elapsed > LayoutRunner::kGiveUpAfter)
            completion(std::nullopt);
        else
            again();
        return;
    }
    const pid_t pid = app->processIdentifier;
    const auto frame = layoutRunnerNewWindowFrame(pid, excluding);
    WindowManager::axAsync([=] {
        // What the look found: a window, nothing, or (none) look again.
        std::optional<std::optional<AxElement>> answer;
        // The window list may show a window that the Accessibility side can't match; `answer` then
        // stays unset and another look follows.
        if (frame)
            if (auto window = WindowManager::axWindow(pid, *frame)) {
                const std::string title =
                    window->copyAttribute("AXTitle").as<std::string>().value_or("");
                if ((!title.empty() && title != "Untitled") ||
                    elapsed > LayoutRunner::kUntitledAfter)
                    answer.emplace(window);
            }
        // An app that was already running may open no new window, so its existing one stays
        // excluded until this point and is taken only now. If two regions name the same app and it
        // has one window, the first region gets it and the second finds it in `placed` and gets
        // nothing.
        if (!answer && elapsed > LayoutRunner::kGiveUpAfter) {
            auto main = WindowManager::primaryWindow(pid);
            bool alreadyPlaced = false;
            for (const auto& entry : placed)
                if (main && entry.first == *main) alreadyPlaced = true;
            answer.emplace(main && !alreadyPlaced ? main : std::nullopt);
        }
        // Back to the main queue, because the completion changes the run and starts the next step.
        platform::MainQueue::async([=] {
            if (answer)
                completion(*answer);
            else
                again();
        });
    });
}

// The first look also waits one interval, which gives the opening request time to take effect.
void layoutRunnerResolveWindow(const std::string& bundleId, std::set<int> excluding,
                               Placed placed, double since, WindowAnswer completion) {
    platform::MainQueue::asyncAfter(LayoutRunner::kLookInterval, [=] {
        layoutRunnerLook(bundleId, excluding, placed, since, completion);
    });
}

void layoutRunnerFinish(const std::shared_ptr<LayoutRun>& run) {
    const std::size_t n = run->placements.size();
    DebugLog::write([n] { return "[LAYOUT] done — " + std::to_string(n) + " region(s)"; });
    // A single window has no partner to watch.
    if (run->placed.size() < 2) return;
    // The last region's window is placed again 0.7 s and 1.6 s after its first placement. Arming
    // at 2.0 s comes after both, so the partner check doesn't measure a window that is still being
    // put in place.
    platform::MainQueue::asyncAfter(LayoutRunner::kPartnersAfter, [run] {
        LayoutSession::start(run->placed, run->screen);
    });
}

// After the window of an "app", "url" or "file" region was looked for.
void layoutRunnerAnswered(const std::shared_ptr<LayoutRun>& run, std::size_t index,
                          const UnitRect& place, const std::string& label,
                          std::optional<AxElement> window) {
    const LayoutPlacement& placement = run->placements[index];
    if (window) {
        layoutRunnerPlaceSticky(*window, place, run->screen);
        layoutRunnerLog(label, *window, placement.region);
        // Recorded before the next step starts, since that step copies the list for its own
        // lookup.
        run->placed.emplace_back(*window, placement.region);
    } else if (placement.kind == "app") {
        DebugLog::write(
            [&] { return "[LAYOUT] " + placement.value + ": no placeable window — skipped"; });
    } else if (placement.kind == "url") {
        DebugLog::write([&] {
            return "[LAYOUT] " + placement.value +
                   ": opened as a tab in an existing window — nothing to place";
        });
    }
    layoutRunnerStep(run, index + 1);
}

// Only the bare "~" and a leading "~/" are expanded; "~other/x" is returned as it is. Cutting both
// characters keeps the rest relative: joining a path that starts with a slash would replace the
// home folder instead of extending it.
std::string layoutRunnerExpandTilde(const std::string& path) {
    if (path == "~") return platform::Paths::home().string();
    if (path.starts_with("~/")) return (platform::Paths::home() / path.substr(2)).string();
    return path;
}

// Each path through this function must lead to exactly one call for `index + 1`, directly or from
// a callback. Without one the run would stall silently, and with two the remaining regions would
// be handled twice.
void layoutRunnerStep(std::shared_ptr<LayoutRun> run, std::size_t index) {
    if (index == run->placements.size()) {
        layoutRunnerFinish(run);
        return;
    }
    const LayoutPlacement& placement = run->placements[index];
    // The region is stored as a command name; an unknown name and a command without a fraction
    // both end in the skip below.
    auto command = WindowCommands::fromRawValue(placement.region);
    auto place = command ? WindowCommands::frac(*command) : std::nullopt;
    if (!place) {
        DebugLog::write([&] {
            return "[LAYOUT] region '" + placement.region + "' has no fraction — skipped";
        });
        layoutRunnerStep(run, index + 1);
        return;
    }
    const UnitRect unit = *place;
    auto& workspace = platform::Workspace::shared();
    // Starts the lookup and returns at once. The clock starts here, after the opening request, and
    // `run->placed` is copied as it stands at this moment.
    auto await = [run, index, unit](const std::string& bundleId, std::set<int> excluding,
                                     std::string label) {
        layoutRunnerResolveWindow(bundleId, std::move(excluding), run->placed, layoutRunnerNow(),
                                  [run, index, unit, label](std::optional<AxElement> window) {
                                      layoutRunnerAnswered(run, index, unit, label, window);
                                  });
    };
    if (placement.kind == "hovered") {
        if (!run->hovered) {
            DebugLog::write(
                [] { return std::string("[LAYOUT] hovered window unavailable — skipped"); });
            layoutRunnerStep(run, index + 1);
            return;
        }
        const WindowManager::HoverTarget target = *run->hovered;
        // The hover target holds only a pid and a frame, so the actual window has to be looked up
        // on the Accessibility queue first.
        WindowManager::axAsync([run, index, unit, target] {
            auto window = WindowManager::axWindow(target.pid, target.frameCG);
            platform::MainQueue::async([run, index, unit, window] {
                if (!window) {
                    DebugLog::write([] {
                        return std::string("[LAYOUT] hovered window unavailable — skipped");
                    });
                } else {
                    const std::string& region = run->placements[index].region;
                    // Placed once, without the later repeats, since this window was already open
                    // and isn't restoring a frame after launch.
                    WindowManager::place(*window, unit, run->screen);
                    layoutRunnerLog("hovered", *window, region);
                    run->placed.emplace_back(*window, region);
                }
                layoutRunnerStep(run, index + 1);
            });
        });
        return;
    }
    if (placement.kind == "app") {
        if (placement.value.empty()) {
            layoutRunnerStep(run, index + 1);
            return;
        }
        // Taken before the app is activated or launched; taken afterwards, it could already
        // contain the new window and hide it from the lookup.
        auto excluding = layoutRunnerWindowIDs(placement.value);
        if (auto app = layoutRunnerFirstRunning(placement.value))
            workspace.activate(*app);
        else
            layoutRunnerLaunch(placement.value);
        await(placement.value, std::move(excluding), placement.value);
        return;
    }
    if (placement.kind == "url") {
        // A value without "://" is treated as a bare host and path and gets the https scheme; one
        // that has a scheme is kept as written.
        const std::string address = placement.value.find("://") != std::string::npos
                                        ? placement.value
                                        : "https://" + placement.value;
        if (!platform::url::isValid(address)) {
            layoutRunnerStep(run, index + 1);
            return;
        }
        const std::string browser = layoutRunnerDefaultBrowser();
        // The new window belongs to the browser, so its windows are noted before the address is
        // opened. If the page lands in an existing window, the lookup falls back to the browser's
        // main window, unless this run has placed that one already.
        auto excluding = layoutRunnerWindowIDs(browser);
        workspace.openURL(address);
        await(browser, std::move(excluding), placement.value);
        return;
    }
    if (placement.kind == "file") {
        const std::string path = layoutRunnerExpandTilde(placement.value);
        if (path.empty()) {
            layoutRunnerStep(run, index + 1);
            return;
        }
        // Both branches below show their result in Finder, so its windows are the ones to compare
        // against.
        auto excluding = layoutRunnerWindowIDs(LayoutRunner::kFinder);
        // With an error code the check doesn't throw: a path that is missing or can't be read
        // counts as no directory and takes the reveal branch.
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
            workspace.openFile(path);
        else
            workspace.activateFileViewerSelecting({std::filesystem::path(path)});
        await(LayoutRunner::kFinder, std::move(excluding), path);
        return;
    }
    // A kind not handled above is passed over.
    layoutRunnerStep(run, index + 1);
}

}  // namespace

void LayoutRunner::run(const std::vector<LayoutPlacement>& placements) {
    auto made = std::make_shared<LayoutRun>();
    // Regions left empty are dropped here, so they take no step and aren't counted in the final
    // log line.
    for (const auto& placement : placements)
        if (placement.kind != "empty") made->placements.push_back(placement);
    if (made->placements.empty()) return;
    const auto screens = platform::Screen::screens();
    std::optional<platform::Screen> screen;
    // The display is chosen in order: the one containing the pointer, then the main one, then the
    // first listed. With no display at all the run never starts.
    if (auto* source = platform::ScreenSource::installed()) {
        const platform::Point pointer = source->pointerLocation();
        for (const auto& s : screens)
            if (s.frame.contains(pointer)) {
                screen = s;
                break;
            }
    }
    if (!screen) screen = platform::Screen::main();
    if (!screen && !screens.empty()) screen = screens.front();
    if (!screen) return;
    made->screen = *screen;
    // Read before the first step, because activating or opening apps could put another window
    // under the pointer.
    made->hovered = WindowManager::hoverTarget();
    layoutRunnerStep(made, 0);
}

// Nothing is excluded and nothing counts as placed, so any normal window of the app qualifies,
// including one that was open before the call.
void LayoutRunner::firstWindow(const std::string& bundleId,
                               std::function<void(std::optional<AxElement>)> completion) {
    layoutRunnerResolveWindow(bundleId, {}, {}, layoutRunnerNow(), std::move(completion));
}

}  // namespace kestramond
