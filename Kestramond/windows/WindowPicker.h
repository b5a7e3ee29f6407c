#pragma once

// Stand-in for the window picker until it is built: a fired window pill is recorded in
// `StandInCalls` ("WindowPicker.fire <label>"), as is an app adopted into the session's census
// ("WindowPicker.adopt <bundle id>"); the census window behind a window pill, the window petals of
// an app's launch pill, the sites its browser windows show and the apps whose census has not
// answered are answered from tables tests fill (empty otherwise: no pill opens windows). A wait
// for a census ends when a test answers it, or after its cap. Main thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/CensusWindow.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct WindowPicker {
    // Focuses the window the pill names.
    static void fire(const SliceConfig& pill) {
        StandInCalls::record("WindowPicker.fire " + pill.label);
    }

    // The window behind a window pill's id.
    static std::optional<CensusWindow> window(const platform::Uuid& pillID) {
        const auto& all = tables().windows;
        auto at = all.find(pillID);
        if (at == all.end()) return std::nullopt;
        return at->second;
    }

    // One focus-window petal per window of a launch pill's app; none for any other pill.
    static std::optional<std::vector<SliceConfig>> petals(const SliceConfig& pill) {
        if (ActionType::from(pill.actionType) != ActionType::launch || !pill.bundleId)
            return std::nullopt;
        const auto& all = tables().petals;
        auto at = all.find(*pill.bundleId);
        if (at == all.end()) return std::nullopt;
        return at->second;
    }

    // The site each browser window among the petals shows, by petal id.
    static void resolveSites(
        const std::vector<SliceConfig>& petals,
        const std::function<void(const std::unordered_map<platform::Uuid, std::string>&)>& then) {
        StandInCalls::record("WindowPicker.resolveSites " + std::to_string(petals.size()));
        std::unordered_map<platform::Uuid, std::string> found;
        for (const SliceConfig& petal : petals)
            if (auto at = tables().sites.find(petal.id); at != tables().sites.end())
                found.emplace(petal.id, at->second);
        then(found);
    }

    // Joins the app's census to the session's.
    static void adopt(const std::string& bundleId) {
        StandInCalls::record("WindowPicker.adopt " + bundleId);
    }
    // Asks these apps' census at once, ahead of its turn.
    static void askNow(const std::vector<std::string>& bundleIds, const std::string& why) {
        std::string line = "WindowPicker.askNow";
        for (const std::string& id : bundleIds) line += " " + id;
        StandInCalls::record(line + " (" + why + ")");
    }
    // The apps whose census has not answered yet.
    static const std::set<std::string>& awaiting() { return tables().awaiting; }
    // Changes whenever the census session starts afresh.
    static int generation() { return tables().generation; }
    // Calls `then` once on the main queue: true when the app's census answers, false when
    // `within` seconds pass first.
    static void whenAnswered(const std::string& bundleId, double within,
                             std::function<void(bool)> then) {
        auto once = std::make_shared<std::function<void(bool)>>(std::move(then));
        auto fire = [once](bool answered) {
            if (!*once) return;
            auto call = std::exchange(*once, nullptr);
            call(answered);
        };
        tables().waits[bundleId].push_back(fire);
        platform::MainQueue::asyncAfter(within, [fire] { fire(false); });
    }
    // Tests: the app's census answers now.
    static void answer(const std::string& bundleId) {
        tables().awaiting.erase(bundleId);
        auto waits = std::exchange(tables().waits[bundleId], {});
        for (auto& fire : waits) platform::MainQueue::async([fire] { fire(true); });
    }

    // Tests: what the census knows.
    struct Tables {
        std::unordered_map<platform::Uuid, CensusWindow> windows;
        std::map<std::string, std::vector<SliceConfig>> petals;
        std::unordered_map<platform::Uuid, std::string> sites;
        std::set<std::string> awaiting;
        int generation = 0;
        std::map<std::string, std::vector<std::function<void(bool)>>> waits;
    };
    static Tables& tables() {
        static auto* made = [] {
            auto* t = new Tables;  // kept for the life of the process
            platform::ResetHooks::add("WindowPicker.tables", [t] { *t = Tables{}; });
            return t;
        }();
        return *made;
    }
};

}  // namespace kestramond
