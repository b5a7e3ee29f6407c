// Window petals: what a launch pill with several windows opens as, what each petal stands for,
// and the road of a fired petal to its window (raise by id, activate, look up and focus).

#include <charconv>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/windows/WindowHandles.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// In seconds, added before the elapsed time is cut to whole milliseconds: 0.0499999 s becomes
// 0.0500009 and prints as 50, where the bare value would print as 49.
constexpr double kWindowPetalsClockSlack = 1e-6;

// A double as its default text: shortest round trip, always with a fraction ("0.0", "1.5").
std::string windowPetalsDouble(double value) {
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the returned end pointer.
    // Its shortest form of a double fits well within 64 characters.
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string out(text, end);
    // The "n" catches both "nan" and "inf", and the "e" an exponent form such as "1e+30"; these
    // stay as they are. A bare "5" becomes "5.0".
    if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
    return out;
}

const char* windowPetalsBool(bool value) {
    return value ? "true" : "false";
}

// An app can still be listed while it is already gone, so each process is checked again and one
// live process is enough.
bool windowPetalsRuns(const std::string& bundleId) {
    auto& workspace = platform::Workspace::shared();
    for (const auto& app : workspace.runningApplications(bundleId))
        if (!workspace.isTerminated(app.processIdentifier)) return true;
    return false;
}

}  // namespace

// The title is part of the key on purpose: when window 412 goes from "Inbox" to "News" its key
// changes from "412|Inbox" to "412|News", so a page remembered for the old title isn't shown for
// the new one.
std::string WindowPicker::windowKey(const CensusWindow& window) {
    return std::to_string(window.windowID) + "|" + window.facts.title;
}

// Builds a fresh pill and carries over only how the source pill is pressed and undone. Its label,
// action and confirm flag come from the caller, so nothing else set on the launch pill leaks into
// a petal.
SliceConfig WindowPicker::windowPill(const SliceConfig& from, const std::string& bundleId,
                                     const std::string& label, bool confirm) {
    SliceConfig petal;
    petal.label = label;
    petal.actionType = "focusWindow";
    petal.bundleId = bundleId;
    petal.isFabricated = true;
    petal.requireConfirm = confirm;
    petal.hardPress = from.hardPress;
    petal.clickOnly = from.clickOnly;
    petal.undoSeconds = from.undoSeconds;
    return petal;
}

// Returns nothing until the census has published a pick for the app, so a caller can tell "no
// petals" from an empty list. The first call builds the petals and registers a target under each
// petal's id; later calls return the stored list, which keeps those ids the same for as long as
// the ring is open.
std::optional<std::vector<SliceConfig>> WindowPicker::petals(const SliceConfig& pill) {
    State& s = state();
    if (!pill.opensWindows() || !pill.bundleId || pill.bundleId->empty()) return std::nullopt;
    const std::string& bundleId = *pill.bundleId;
    auto pick = s.picks.find(bundleId);
    if (pick == s.picks.end()) return std::nullopt;
    const bool centered = ConfigManager::shared().config().submenuStyle == "centered";
    // The key names each setting that is copied into a petal or decides its slot. A pill edited
    // while the ring is open thus gets new petals instead of stored ones with the old press
    // behaviour. A new setting that shapes petals has to be added here too.
    const std::string key = pill.id.toString() + "|" + bundleId + "|" +
                            windowPetalsBool(pill.hardPress) + "|" +
                            windowPetalsBool(pill.clickOnly) + "|" +
                            windowPetalsDouble(pill.undoSeconds) + "|" + windowPetalsBool(centered);
    if (auto known = s.petalsByPill.find(key); known != s.petalsByPill.end()) return known->second;

    const auto make = [&pill, &bundleId](const std::string& label, bool confirm) {
        return windowPill(pill, bundleId, label, confirm);
    };
    std::vector<SliceConfig> out;
    const Pick& p = pick->second;
    for (std::size_t i = 0; i < p.windows.size() && i < p.labels.size(); ++i) {
        SliceConfig petal = make(p.labels[i], true);
        // A page remembered from an earlier read gives the petal its icon at once; resolveSites
        // fills in the others later. The page's URL travels in the script field.
        if (auto site = s.siteMemory.find(windowKey(p.windows[i])); site != s.siteMemory.end()) {
            petal.script = site->second;
            petal.useFavicon = true;
        }
        // Must come before the move below, since the petal's id is the key under which fire finds
        // the window.
        s.targets.insert_or_assign(petal.id, Target::forWindow(p.windows[i], bundleId));
        out.push_back(std::move(petal));
    }
    // Stands for the windows that got no petal of their own. It needs no confirm, and its target
    // keeps only the app and a process id, no single window.
    if (p.overflowPid) {
        SliceConfig more = make("More…", false);
        s.targets.insert_or_assign(more.id, Target::expose(bundleId, *p.overflowPid));
        out.push_back(std::move(more));
    }
    // Only the centered style assigns slots; otherwise the petals keep the default slot and their
    // order in the list.
    if (centered) {
        const std::vector<int> seats =
            WindowPick::petalSeats(static_cast<int>(out.size()), kPetalCap);
        for (std::size_t i = 0; i < seats.size() && i < out.size(); ++i) out[i].slot = seats[i];
    }
    // Stored as a copy. resolveSites later writes site icons into this stored list, so the next
    // call returns them while the list returned here stays as it was.
    s.petalsByPill[key] = out;
    return out;
}

// Gives nothing for an unknown id and also for the "More…" petal, which has a target but no
// window.
std::optional<CensusWindow> WindowPicker::window(const platform::Uuid& petalID) {
    const State& s = state();
    auto at = s.targets.find(petalID);
    if (at == s.targets.end() || at->second.kind != Target::Kind::window) return std::nullopt;
    return at->second.window;
}

// An app is normally in just one of the two maps: picks holds the windows that were given petals,
// not those behind "More…", and singles the one window of an app that has nothing to choose from.
std::optional<std::vector<CensusWindow>> WindowPicker::windowsForTear(const std::string& bundleId) {
    const State& s = state();
    if (auto pick = s.picks.find(bundleId); pick != s.picks.end()) return pick->second.windows;
    if (auto single = s.singles.find(bundleId); single != s.singles.end())
        return std::vector<CensusWindow>{single->second};
    return std::nullopt;
}

void WindowPicker::notRunning(const std::string& bundleId) {
    const std::string name = bundleId.empty() ? "The app" : AppName::display(bundleId);
    DebugLog::write("[WINPICK] petal of " + bundleId + " fired but the app quit → \"" + name +
                    " is not running\", no relaunch");
    FiredToast::showInfo(name + " is not running", kNotRunningHold, false);
}

// Looks in the ring's own targets first and then among the strip's. The target is copied out,
// because the steps below run on after endSession has emptied the map.
void WindowPicker::fire(const SliceConfig& petal) {
    std::optional<Target> target;
    if (auto at = state().targets.find(petal.id); at != state().targets.end())
        target = at->second;
    else
        target = stripTarget(petal.id);
    auto& workspace = platform::Workspace::shared();
    // Without a target the petal can still name its app. It is switched to only if it runs, since
    // a petal stands for an open window and must not start an app that has quit.
    if (!target) {
        const std::string bundleId = petal.bundleId.value_or("");
        DebugLog::write("[WINPICK] no target for petal '" + petal.label + "' → switch to " +
                        bundleId + " if it runs");
        if (bundleId.empty()) return;
        if (windowPetalsRuns(bundleId))
            PillDispatch::launchOrFocus(bundleId);
        else
            notRunning(bundleId);
        return;
    }
    if (target->kind == Target::Kind::expose) {
        auto app = workspace.application(target->pid);
        if (!app || workspace.isTerminated(target->pid)) return notRunning(target->bundleId);
        DebugLog::write("[WINPICK] More… → App Exposé for " + target->bundleId + " pid " +
                        std::to_string(target->pid));
        PillDispatch::triggerAppExpose(*app);
        HotkeyManager::exposeActive = true;
        return;
    }
    const CensusWindow window = target->window;
    const std::string bundleId = target->bundleId;
    // The census may be old by the time of the fire, so the window's process is checked before any
    // work is queued for it.
    if (!workspace.application(window.pid) || workspace.isTerminated(window.pid))
        return notRunning(bundleId);
    // The window is brought forward by id first and the app activated afterwards, whatever the
    // first step returned; that result is only logged. Window and bundle id are captured by value
    // because all of this outlives the call.
    WindowManager::axAsync([window, bundleId] {
        const bool ok = WindowManager::frontWindow(window.pid, window.windowID);
        platform::MainQueue::async([window, bundleId, ok] {
            DebugLog::write("[WINPICK] front window " + std::to_string(window.windowID) +
                            " by id → " + (ok ? "ok" : "not available"));
            WindowManager::activate(window.pid, bundleId, "window picker",
                                    WindowManager::kFocusActivateCap, [window, bundleId] {
                                        // The clock starts once activation has called back, so the
                                        // time limit on the search isn't used up by a slow
                                        // activation.
                                        const double began = platform::Clock::shared().uptime();
                                        WindowManager::axAsync([window, bundleId, began] {
                                            raise(window, bundleId, began, 1);
                                        });
                                    });
        });
    });
}

// One look for the window's element, run through axAsync. It tries the cheapest source first: a
// kept handle, then the window id, then the frame. The outcome is handled on the main queue, which
// either focuses the element, schedules another look or gives up.
void WindowPicker::raise(const CensusWindow& window, const std::string& bundleId, double began,
                         int looks) {
    std::optional<platform::AxElement> element =
        WindowHandles::shared().handle(window.windowID, window.pid);
    std::string way = "kept handle";
    if (!element) {
        // The last argument is true on the first look only; repeated looks pass false.
        element = WindowManager::axWindow(window.pid, window.windowID, looks == 1);
        way = "id";
    }
    if (!element) {
        // The frame is the one the census recorded, so this last resort depends on the window
        // still being where it was.
        element = WindowManager::axWindow(window.pid, window.frame);
        way = "frame";
    }
    platform::MainQueue::async([window, bundleId, began, looks, element, way] {
        // The slack keeps a whole number of steps from printing a millisecond short.
        const long ms = static_cast<long>(
            (platform::Clock::shared().uptime() - began + kWindowPetalsClockSlack) * 1000);
        const std::string id = std::to_string(window.windowID);
        if (element) {
            DebugLog::write("[WINPICK] raise window " + id + " — found after " +
                            std::to_string(ms) + " ms, " + std::to_string(looks) + " look(s), by " +
                            way);
            WindowManager::focus(*element, window.pid, bundleId, "window picker", nullptr);
            return;
        }
        const auto front = platform::Workspace::shared().frontmostApplication();
        const bool inFront = front && front->processIdentifier == window.pid;
        // Looking goes on only while the window's app is in front. Once the user has switched
        // elsewhere, a late raise would pull them back. The division by 1000.0 keeps the fraction:
        // 250 ms is passed as 0.25, not 0.
        if (inFront && WindowPick::keepsLookingForWindow(ms / 1000.0, true)) {
            platform::MainQueue::asyncAfter(
                WindowPick::raiseLookStep, [window, bundleId, began, looks] {
                    // The wait runs on the main queue and the look goes back through axAsync. The
                    // start time is passed on unchanged, so the limit covers all looks together
                    // and not each one.
                    WindowManager::axAsync([window, bundleId, began, looks] {
                        raise(window, bundleId, began, looks + 1);
                    });
                });
            return;
        }
        DebugLog::write("[WINPICK] no window matched window " + id + " after " +
                        std::to_string(ms) + " ms, " + std::to_string(looks) + " look(s) — " +
                        (inFront ? bundleId + " is in front" : std::string("he moved on")));
    });
}

}  // namespace kestramond
