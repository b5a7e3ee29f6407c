#pragma once

// The settings window: one titled window with a transparent, full-size title bar and rounded
// corners, built once, drawn once off screen during launch (`prewarm`) and reused for the life of
// the process; closing only orders it out. Each `show` centres it on the pointer's screen (or on
// the primary display while settings are pinned there), brings the program forward and lines
// the title-bar buttons up with the sidebar's tabs. Its root view (`SettingsRoot`) makes the
// settings view anew at every rebuild. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/settings/SettingsTab.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

class SettingsView;

// The window's root view: the settings view under the identity of the rebuild generation, with
// focus rings off for the whole tree.
struct SettingsRoot {
    // Where the window's controller finds the settings view shown now.
    std::shared_ptr<std::weak_ptr<SettingsView>> shown;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class SettingsWindowController : public platform::WindowDelegate {
public:
    static SettingsWindowController& shared();

    static constexpr double kContentWidth = 1080;
    static constexpr double kContentHeight = 817;
    static constexpr double kCornerRadius = 26;
    static constexpr const char* kTitle = "Kestramond — Advanced";
    static constexpr const char* kDebugBoxIdentifier = "rm.debug.trafficLightBox";

    // The tab a settings view opens on when it is made (none: More). Nothing clears it.
    static inline std::optional<SettingsTab> launchTab;

    // Builds the window, draws it once off screen at alpha 0 and, a turn later, orders it out
    // and parks it. Nothing when the window exists.
    void prewarm();
    void show();
    // None until the window is built; then kept, also while closed.
    platform::Window* window() const { return window_.get(); }
    // The settings view on screen now, and the window's hosting view.
    std::shared_ptr<SettingsView> settingsView() const;
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

    // The display of pinned placement: the primary display, else the first, else none.
    static std::optional<platform::Screen> primaryScreen();
    // Centres the window in the visible frame of the pointer's screen, or of the primary display
    // while pinned or when no screen holds the pointer; unchanged without a screen.
    void centerOnCursorScreen(platform::Window& window);
    // Moves the title-bar buttons so the close button's left edge is at 20 and all sit 12 points
    // lower than where the window first placed them (fixed once); removes the debug boxes.
    void alignTrafficLightsWithSidebarTabs(platform::Window& window);

    // The y the buttons are placed at, fixed at the first alignment.
    std::optional<double> trafficLightTargetY;
    // Closing never prompts; kept for a prompt that may come.
    bool suppressClosePrompt = false;

    void windowDidBecomeKey(platform::Window& window) override;
    void windowDidResize(platform::Window& window) override;
    void windowWillClose(platform::Window& window) override;
    bool windowShouldClose(platform::Window& window) override;

private:
    SettingsWindowController() = default;
    void buildWindow();
    void reset();

    std::unique_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
    std::shared_ptr<std::weak_ptr<SettingsView>> shown_ = std::make_shared<std::weak_ptr<SettingsView>>();
    std::vector<std::uint64_t> observers_;
    // A show since the last prewarm: the prewarm's deferred step leaves the window shown.
    bool shownSincePrewarm_ = false;
    std::shared_ptr<SettingsWindowController*> alive_ =
        std::make_shared<SettingsWindowController*>(this);
    // Tests start without a launch tab, whether or not the controller was made.
    static const bool launchTabResets_;
};

}  // namespace kestramond
