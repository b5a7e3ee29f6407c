#pragma once

// The side panel: a column of settings 440 pt wide against the right edge of the pointer's
// screen, from the screen's bottom to the bottom of its menu bar. Its window is built once (the
// launch prewarm renders it off screen) and only ordered in and out; a show rebuilds the view
// only when the outside state it bakes in (`Shown`) changed since it was built, and otherwise
// tells the view it opened again. It slides in and out, yields to the ring unless pinned, and
// while it stands unpinned the event tap closes it on an outside click or Escape (the closing
// gate). Every show logs its cost. Main thread.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/panel/SidePanelOpens.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/foundation/Date.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class SidePanelController {
public:
    static constexpr double kWidth = 440;
    static constexpr platform::WindowLevel kLevel = 102;
    // May join all spaces, as a full-screen auxiliary window.
    static constexpr std::uint64_t kCollectionBehavior = 257;
    // A hide longer ago than this takes the column back to its top at the next show.
    static constexpr double kScrollKeepSeconds = 10;
    static constexpr double kSlideIn = 0.28;
    static constexpr double kSlideOut = 0.22;
    static constexpr const char* kSnapshotKey = "dev.panelSnapshot";

    // What a rebuilt view would show differently: compared at every show.
    struct Shown {
        std::int64_t config = 0;
        std::optional<platform::Date> lastCheck;
        bool phoneOn = false;
        std::string pairing;
        bool pinned = false;
        std::optional<std::string> nudge;
        bool reduceTransparency = false;
        // "dev.armCharge", the speed chip, "dev.guideBench", "dev.fastHandGlide", the folder
        // glide rule, suggestion reminders.
        std::array<bool, 6> switches{};
        bool operator==(const Shown&) const = default;
    };

    static SidePanelController& shared();

    // Builds and renders the panel once, parked off screen, then orders it out.
    void prewarm();
    // Opens the panel, or opens a visible one again.
    void show();
    void hide();
    // The ring opens: an unpinned visible panel gets out of the way.
    void yieldToMenu();
    void setPinned(bool pinned);

    // None before the panel is first built.
    ZonePanel* panel() const { return panel_.get(); }
    bool isShowing() const { return panel_ && panel_->isVisible(); }
    bool pinned() const { return pinned_; }
    int openCount() const { return openCount_; }
    const std::optional<Shown>& builtFor() const { return builtFor_; }
    SidePanelOpens& opens() { return *opens_; }
    int showGeneration() const { return showGeneration_; }
    // The panel's hosting view (the content view's last subview); none before the panel.
    platform::ui::HostingView* host() const;
    // The snapshot the next show compares.
    Shown shownNow() const;

private:
    SidePanelController();
    void ensurePanel();
    void resetScrollIfStale(ZonePanel& panel);
    void armClosingGate();

    std::unique_ptr<ZonePanel> panel_;
    int openCount_ = 0;
    bool pinned_ = false;
    std::optional<Shown> builtFor_;
    std::unique_ptr<SidePanelOpens> opens_ = std::make_unique<SidePanelOpens>();
    // Uptime of the last hide; the distant past at first.
    double lastHiddenAt_ = -1e300;
    int showGeneration_ = 0;
    // Fades that outlive a reset see it gone.
    std::shared_ptr<SidePanelController*> alive_ = std::make_shared<SidePanelController*>(this);
};

// Renders every tab of the panel to an image in the caches folder on a developer notification.
struct SidePanelSnapshot {
    static constexpr const char* kNotification = "com.kestramond.dev.sidePanelSnapshot";
    // Registers the observer, in a developer build only.
    static void observe();
    // The notification's work: one PNG per shown tab, the collapsible cards open.
    static void writeAll();
};

}  // namespace kestramond
