#pragma once

// The window picker: for each ring session, the window census of the apps its launch pills name
// (asked in a quiet survey once the ring shows, ahead of it when the hand reaches a pill or a
// pill fires), the window petals a launch pill opens as when its app has several windows, their
// firing (raise by window-server id, activate, then look up and focus the window's element),
// and the pages browser windows show. Every table lives on the main thread; answers of another
// queue are compared with the session number and dropped when stale.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/CensusWindow.h"
#include "Kestramond/windows/WindowCensus.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct WindowPicker {
    // What a window petal (or a strip's window pill) opens.
    struct Target {
        enum class Kind { window, expose };
        Kind kind = Kind::window;
        CensusWindow window;  // `window` only
        std::string bundleId;
        pid_t pid = 0;  // `expose` only: the process App Exposé shows
        static Target forWindow(CensusWindow window, std::string bundleId) {
            return {Kind::window, window, std::move(bundleId), 0};
        }
        static Target expose(std::string bundleId, pid_t pid) {
            return {Kind::expose, {}, std::move(bundleId), pid};
        }
        bool operator==(const Target&) const = default;
    };
    // The windows one app offers as petals: at most 7 in offer order, one label each; with 8 or
    // more offerable windows the first 6 and the process for "More…".
    struct Pick {
        std::vector<CensusWindow> windows;
        std::vector<std::string> labels;
        std::optional<pid_t> overflowPid;
        bool operator==(const Pick&) const = default;
    };

    struct State {
        // The census session.
        std::vector<std::string> sessionApps;
        std::set<std::string> awaiting;
        std::set<std::string> asked;
        std::map<std::string, std::vector<std::function<void(bool)>>> waiters;
        std::map<std::string, int> windowCounts;
        int generation = 0;
        // The petals.
        std::map<std::string, Pick> picks;
        std::map<std::string, CensusWindow> singles;
        std::unordered_map<platform::Uuid, Target> targets;
        std::map<std::string, std::vector<SliceConfig>> petalsByPill;
        // The pages of browser windows: outlive ring sessions, emptied whole past their bounds.
        std::map<std::string, std::string> siteMemory;
        std::map<std::uint32_t, std::string> lastSiteOfWindow;
        std::set<std::string> siteMisses;
    };

    static constexpr int kPetalCap = 7;
    static constexpr double kHoverWait = 0.4;
    static constexpr double kKeepVisibleAfter = 0.6;
    static constexpr std::size_t kSiteMemoryCap = 200;
    static constexpr std::size_t kLastSiteCap = 200;
    static constexpr std::size_t kSiteMissesCap = 400;
    static constexpr double kSiteTimeout = 0.25;
    static constexpr double kNotRunningHold = 1.6;

    // --- The census session (main thread) -------------------------------------------------
    // The ring shows: the apps of the launch pills of every layer become the session's.
    static void beginSession(const std::vector<std::vector<SliceConfig>>& layers, int showing);
    // The closed ring is cleared: the session's tables go, late answers are dropped.
    static void endSession();
    // Asks the census about every session app, quietly; `then` hears the window counts.
    static void survey(std::function<void(const std::map<std::string, int>&)> then);
    // The hand reached the app's pill: asked now; `then` when it answers within 0.4 s.
    static void askEarly(const std::string& bundleId, std::function<void()> then);
    // `then(true)` once the app's answer is in, `then(false)` when `within` seconds pass first.
    static void whenAnswered(const std::string& bundleId, double within,
                             std::function<void(bool)> then);
    // An app added while the ring was open joins the session.
    static void adopt(const std::string& bundleId);
    static const std::set<std::string>& awaiting() { return state().awaiting; }
    static int generation() { return state().generation; }

    // --- Petals and firing (main thread) --------------------------------------------------
    // The pill's window petals, the same ones (same ids) for the whole session; none when the
    // pill does not open windows or its app has no pick.
    static std::optional<std::vector<SliceConfig>> petals(const SliceConfig& pill);
    static std::optional<CensusWindow> window(const platform::Uuid& petalID);
    // A pill that focuses one of the app's windows, pressed as `from` is (firm press, click
    // only, undo window).
    static SliceConfig windowPill(const SliceConfig& from, const std::string& bundleId,
                                  const std::string& label, bool confirm);
    static std::optional<std::vector<CensusWindow>> windowsForTear(const std::string& bundleId);
    static void fire(const SliceConfig& petal);
    // The target of a window pill on an app's window strip, which the strips keep; the app shell
    // fills it in at start-up (none before).
    static inline std::optional<Target> (*stripTarget)(const platform::Uuid& pillID) =
        [](const platform::Uuid&) { return std::optional<Target>(); };

    // --- Browser sites (main thread) ------------------------------------------------------
    // The pages of the shown petals' browser windows not known yet; `then` only when some were
    // learnt, in the same ring session.
    static void resolveSites(
        const std::vector<SliceConfig>& petals,
        std::function<void(const std::unordered_map<platform::Uuid, std::string>&)> then);
    // The pages of a strip's browser windows not known either way; `then(found any)`.
    static void learnSites(const std::vector<CensusWindow>& windows, const std::string& bundleId,
                           std::function<void(bool)> then);
    // "id|title": a window's page is remembered under this.
    static std::string windowKey(const CensusWindow& window);

    // The census's answer for one app asked under session `gen` (main thread).
    static void answered(const std::string& bundleId, const WindowCensus::Answer& answer, int gen,
                         bool quiet);

    static State& state();

    // Asks the census now about those of the apps that are awaited and not asked yet.
    static void askNow(const std::vector<std::string>& bundleIds, const std::string& why);

private:
    static void ask(const std::vector<std::string>& bundleIds, int gen, bool quiet,
                    std::function<void()> then);
    static void publish(const std::string& bundleId,
                        const std::optional<std::vector<CensusWindow>>& windows, bool quiet);
    static void bundleIds(const std::vector<SliceConfig>& layer, std::vector<std::string>& into,
                          std::set<std::string>& seen);
    static void raise(const CensusWindow& window, const std::string& bundleId, double began,
                      int looks);
    static void notRunning(const std::string& bundleId);
    static void readSites(const std::vector<CensusWindow>& windows,
                          std::function<void(const std::map<std::string, std::string>&)> done);
};

}  // namespace kestramond
