#pragma once

// The bookkeeping behind app window strips: a strip torn from an app's pill (or brought back
// from a saved strip session) lists that app's windows, one pill per window. The strip's folder
// is built from the window census; each app's windows keep the places they were first shown in;
// while any window strip is open the running apps and the active space are watched and the
// windows read again on each change and every 2 s, and a rebuilt folder reaches its strip only
// when it differs. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/windows/CensusWindow.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

struct AppWindowStrips {
    struct State {
        // The pill each app's strip was torn from (or found for a restored strip): its face.
        // Outlives the strip.
        std::map<std::string, SliceConfig> faces;
        // What each window pill of every open strip opens.
        std::unordered_map<platform::Uuid, WindowPicker::Target> targets;
        // The window ids each app's strip shows, oldest first.
        std::map<std::string, std::vector<std::uint32_t>> orders;
        std::map<std::string, std::vector<CensusWindow>> lastRead;
        std::set<std::string> open;
        std::optional<platform::Timer> timer;
        std::vector<platform::NotificationCenter::Token> observers;
        // A refresh's census read is under way: ticks meanwhile are dropped, not queued.
        bool reading = false;
    };

    static constexpr double kTimerTolerance = 0.5;
    static constexpr double kKeepVisibleOnActivate = 0.4;
    static constexpr double kKeepVisibleOnSpace = 0.6;
    static constexpr double kRestorePoll = 0.05;

    // An app's pill torn off the ring: the folder of its strip, from the windows of the ring's
    // census.
    static SliceConfig folder(const SliceConfig& tornFrom, const std::string& bundleId);
    // A saved strip coming back: the folder with its launch pill only, its face looked up in the
    // configuration when none is known.
    static SliceConfig restoredFolder(const std::string& bundleId);
    // Reads the app's windows and sites and calls `show` once with the whole folder, when every
    // site and favicon is in or 1.5 s have passed.
    static void restore(const std::string& bundleId, std::function<void(const SliceConfig&)> show);
    // The strip controller: an app's window strip shows, closes, or has the pointer come over it.
    static void opened(const std::string& bundleId);
    static void closed(const std::string& bundleId);
    static void hovered(const std::string& bundleId);
    // What a strip's window pill opens; none for a pill no open strip made.
    static std::optional<WindowPicker::Target> target(const platform::Uuid& pillID);

    static State& state();

private:
    struct Restoring;

    static SliceConfig build(const std::string& bundleId,
                             const std::optional<std::vector<CensusWindow>>& windows);
    static void watch();
    static void unwatch();
    static void refresh(const std::vector<std::string>& bundleIds,
                        const std::optional<std::string>& why);
    static void apply(const std::string& bundleId, const std::vector<CensusWindow>& windows,
                      const std::optional<std::string>& why);
    static void forgetTargets(const std::string& bundleId);
    static void attemptRestore(const std::shared_ptr<Restoring>& restoring);
};

}  // namespace kestramond
