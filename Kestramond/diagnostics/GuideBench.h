#pragma once

// Stand-in for the developer test bench of tours and reminders until the probes are built: in a
// developer build with "dev.guideBench" on, `showIfDev` shows a plain panel for it; the call is
// recorded.

#include <memory>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/AppPaths.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class GuideBench {
public:
    static constexpr const char* kDefaultsKey = "dev.guideBench";

    static GuideBench& shared() {
        static GuideBench& instance = *[] {
            auto* made = new GuideBench;
            platform::ResetHooks::add("GuideBench", [made] { made->panel.reset(); });
            return made;
        }();
        return instance;
    }

    static void showIfDev() {
        StandInCalls::record("GuideBench.showIfDev");
        if (!AppPaths::isDevBuild() ||
            !platform::UserDefaults::standard().boolean(kDefaultsKey).value_or(false))
            return;
        auto& bench = shared();
        if (!bench.panel)
            bench.panel = std::make_unique<platform::Panel>(
                platform::Rect{0, 0, 360, 480}, platform::StyleMask::titled,
                platform::BackingStore::buffered, false);
        bench.panel->orderFront();
    }

    // None before the bench was first shown.
    std::unique_ptr<platform::Panel> panel;
};

}  // namespace kestramond
