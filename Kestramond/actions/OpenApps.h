#pragma once

// Stand-in for the running-apps list until the action executors' one is built: a launch pill per
// running app with a bundle identifier (this app left out), in the workspace's order, seated by the
// open-apps rule (the overflow in a "More" folder on the last seat), each with its stable id. Each
// call is recorded ("OpenApps.slices"). Main thread.

#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"

namespace kestramond {

struct OpenApps {
    static std::vector<SliceConfig> slices() {
        StandInCalls::record("OpenApps.slices");
        const std::string own = platform::Bundle::main().identifier();
        std::vector<std::string> apps;
        for (const auto& app : platform::Workspace::shared().runningApplications())
            if (app.bundleIdentifier && !app.bundleIdentifier->empty() &&
                *app.bundleIdentifier != own)
                apps.push_back(*app.bundleIdentifier);
        const OpenAppsLayer::Seating seating = OpenAppsLayer::seat(apps, 8);
        const auto launch = [](const std::string& bundleId) {
            SliceConfig pill = SliceConfig::launch(bundleId, true);
            pill.id = OpenAppsLayer::pillID(bundleId);
            return pill;
        };
        std::vector<SliceConfig> pills;
        for (const std::string& bundleId : seating.pills) pills.push_back(launch(bundleId));
        if (!seating.more.empty()) {
            SliceConfig more;
            more.id = OpenAppsLayer::moreFolderID();
            more.label = "More";
            more.actionType = "submenu";
            more.children = std::vector<SliceConfig>{};
            for (const std::string& bundleId : seating.more)
                more.children->push_back(launch(bundleId));
            pills.push_back(std::move(more));
        }
        return pills;
    }
};

}  // namespace kestramond
