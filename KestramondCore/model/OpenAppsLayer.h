#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

// The app switcher's generated layer of running apps, most recently used first: one launch pill
// per app, and a trailing "more" folder for the apps that do not fit. The pills are made each
// time; these are the rules the app side builds them by.
struct OpenAppsLayer {
    static constexpr int layerIndex = 1;  // the launcher menu's second layer
    static constexpr std::string_view defaultName = "Open Windows";

    struct Seating {
        std::vector<std::string> pills;  // apps with a seat of their own
        std::vector<std::string> more;   // apps in the "more" folder
        bool operator==(const Seating&) const = default;
    };

    static bool isOpenApps(bool menuIsLauncher, int layerIndex);
    // Every running app once: those activated recently (newest first), then the rest in
    // `running` order.
    static std::vector<std::string> recencyOrder(
        const std::vector<std::string>& running,
        const std::vector<std::string>& activatedNewestFirst);
    // With more apps than seats the last seat holds the "more" folder; with one seat or none,
    // apps beyond the seats are dropped.
    static Seating seat(const std::vector<std::string>& apps, int seats);
    // Stable across launches and machines, so ids stored elsewhere keep naming the same app.
    static platform::Uuid pillID(std::string_view bundleId);
    static const platform::Uuid& moreFolderID();
    // An app known to have no windows is not shown.
    static bool showsApp(std::optional<int> windowCount);
    static std::string shownName(std::string_view stored, bool menuIsLauncher, int layerIndex);
};

}  // namespace kestramond
