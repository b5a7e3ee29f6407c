/*
 * Holds the rules for the launcher layer that lists running apps: their order, their split over a
 * number of seats, their ids and the layer's fallback name. The functions share no changing state,
 * so results depend only on the arguments.
 */
#include "KestramondCore/model/OpenAppsLayer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "KestramondCore/model/LayerIDs.h"

namespace kestramond {

bool OpenAppsLayer::isOpenApps(bool menuIsLauncher, int index) {
    return menuIsLauncher && index == layerIndex;
}

std::vector<std::string> OpenAppsLayer::recencyOrder(
    const std::vector<std::string>& running, const std::vector<std::string>& activatedNewestFirst) {
    std::unordered_set<std::string> runningSet(running.begin(), running.end());
    std::unordered_set<std::string> added;
    std::vector<std::string> out;
    // Activated apps come first, then running ones not yet added: running a, b, c with activated
    // c, x, a gives c, a, b.
    for (const auto* list : {&activatedNewestFirst, &running})
        for (const auto& app : *list)
            if (runningSet.count(app) && added.insert(app).second) out.push_back(app);
    return out;
}

OpenAppsLayer::Seating OpenAppsLayer::seat(const std::vector<std::string>& apps, int seats) {
    auto n = static_cast<std::int64_t>(apps.size());
    // An overflow gives up one seat: 10 apps on 8 seats split into 7 and 3. With one seat or
    // fewer, the second list stays empty.
    if (seats > 1 && seats < n) {
        auto split = apps.begin() + (seats - 1);
        return {{apps.begin(), split}, {split, apps.end()}};
    }
    auto kept = std::clamp<std::int64_t>(seats, 0, n);
    return {{apps.begin(), apps.begin() + kept}, {}};
}

platform::Uuid OpenAppsLayer::pillID(std::string_view bundleId) {
    return LayerIDs::deterministic("openApps:" + std::string(bundleId), 0);
}

const platform::Uuid& OpenAppsLayer::moreFolderID() {
    static const platform::Uuid id = LayerIDs::deterministic("openApps:more", 0);
    return id;
}

bool OpenAppsLayer::showsApp(std::optional<int> windowCount) {
    // An unknown count still shows the app.
    return !windowCount || *windowCount != 0;
}

std::string OpenAppsLayer::shownName(std::string_view stored, bool menuIsLauncher, int index) {
    if (stored.empty() && isOpenApps(menuIsLauncher, index)) return std::string(defaultName);
    return std::string(stored);
}

}  // namespace kestramond
