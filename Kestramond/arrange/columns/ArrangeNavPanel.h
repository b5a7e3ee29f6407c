#pragma once

// The navigator column of arrange mode, at the left of the ring: built once, prewarmed parked,
// then faded in by the side columns' show and out by their hide. Main thread.

#include <memory>
#include <optional>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

class ArrangeNavPanel {
public:
    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.arrangeNavSnapshot";
    static constexpr const char* kSnapshotFile = "Kestramond/arrange-nav.png";

    static ArrangeNavPanel& shared();

    // Builds the column and parks it, unless it exists.
    void prewarm();
    // Fades the column in at the navigator's frame on `screen` (else the main screen).
    void show(const std::optional<platform::Screen>& screen);

    // In a developer build, a post of the snapshot notification renders the navigator, with the
    // universal row lit when nothing is, into the caches folder.
    static void observeSnapshotProbe();
    static void writeSnapshot();

    // None until first built.
    std::shared_ptr<ZonePanel> panel;
};

}  // namespace kestramond
