#pragma once

// Runs a window-layout pill: fills its regions one after another on the display under the
// pointer. For each it opens or brings forward what the placement names (an app, a web page, a
// file or folder, or the window that was under the pointer when the ring opened), waits for the
// window this produced, and places it into the region. With two or more windows placed, partner
// memory is armed for them 2 s after the last region. Also launches an app hidden so that its
// window first shows on the pill's display. A run lives in its chain of main-queue callbacks;
// the Accessibility calls are made on the window manager's queue.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/ax/AxElement.h"

namespace kestramond {

struct LayoutRunner {
    static constexpr double kLookInterval = 0.25;
    // An untitled window is taken after this long; after the second, the app's main window.
    static constexpr double kUntitledAfter = 1.6;
    static constexpr double kGiveUpAfter = 3;
    static constexpr double kStickyAgain[2] = {0.7, 1.6};
    static constexpr double kPartnersAfter = 2.0;
    static constexpr double kHiddenLookInterval = 0.08;
    static constexpr double kHiddenLooksFor = 2;
    static constexpr double kReassertAfter = 0.5;
    static constexpr const char* kFinder = "com.apple.finder";
    static constexpr const char* kFallbackBrowser = "com.apple.Safari";

    // Starts a run over the pill's placements; returns at once. Main thread.
    static void run(const std::vector<LayoutPlacement>& placements);
    // Launches the app at `url` hidden and without activation, moves its first window onto
    // `screen` unseen, then shows the app. Main thread; returns at once.
    static void openHidden(const std::string& bundleId, const std::string& url,
                           const platform::Screen& screen);
    // The first window of an app just launched (a little over 3 s at most), or none; once, on
    // the main queue.
    static void firstWindow(const std::string& bundleId,
                            std::function<void(std::optional<platform::AxElement>)> completion);
};

}  // namespace kestramond
