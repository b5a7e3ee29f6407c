#pragma once

// The veil behind the open ring: one borderless, full-screen panel at level 101, directly below
// the window that owns it (the ring panel, the side panel, the modifier chooser strip), that
// softens what lies behind with the tuned backdrop blur, a tint and a film grain, or shows the
// card glass over the whole screen. It takes clicks while it is up. It is shaped around the ring
// and its satellites, over the arrange side columns and from the top of the screen; on a fresh
// show it grows from the ring's centre while its opacity rises, and it leaves by a cut, a fade
// or its arrival played backwards. It is never ordered out: between showings it stays in at
// alpha 0, ignoring the mouse. The ring controller owns the one instance. Main thread only.
//
// BackdropWindow.cpp: the window, its look and its show; +Masks: the spotlight, the side columns
// and the top fade; +Motion: the arrival and the departures; +Snapshot: the developer snapshot.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/overlays/GrainView.h"
#include "Kestramond/view/kit/TunedBackdropView.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/GradientLayer.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class BackdropWindow {
public:
    // One soft disc of veil: full strength within `clear` of the centre (screen coordinates,
    // y up), falling to the floor over `fade` beyond it.
    struct Spot {
        platform::Point centerScreen;
        double clear = 0;
        double fade = 0;
        bool operator==(const Spot&) const = default;
    };
    // One veiled column in the veil's view coordinates (y up): a solid middle and feathered
    // sides, each rising from 0 at its outer edge to full at its inner edge.
    struct ColumnGeometry {
        struct Feather {
            platform::Rect rect;
            bool risesToTheRight = false;
            bool operator==(const Feather&) const = default;
        };
        platform::Rect solid;
        std::vector<Feather> feathers;
        bool operator==(const ColumnGeometry&) const = default;
    };
    // The geometry of the last grow-in: the centre as fractions of the screen (from its
    // bottom-left corner), the first and last radius (points) and the screen's size.
    struct Reveal {
        double cx = 0, cy = 0;
        double start = 0, end = 0;
        double width = 1, height = 1;
        bool operator==(const Reveal&) const = default;
        // A radial mask, white to 88 % of its radius and clear at its rim, centred on the
        // reveal's centre; the caller sets its end point.
        std::shared_ptr<platform::drawing::GradientLayer> disc(platform::Rect frame) const;
        // The end point that gives the disc a radius of `r` points on screen.
        platform::Point endPoint(double r) const { return {cx + r / width, cy + r / height}; }
    };

    // The arrival: the fade-in, the grow-in and the window in which a departure is a cut.
    static constexpr double kArrival = 0.32;
    static constexpr double kUpAlpha = 0.02;
    static constexpr double kFade = 0.18;
    static constexpr int kLevel = 101;

    BackdropWindow();
    ~BackdropWindow();
    BackdropWindow(const BackdropWindow&) = delete;
    BackdropWindow& operator=(const BackdropWindow&) = delete;

    // ---- The window (BackdropWindow.cpp) ----
    // Builds the window and displays its views once, ahead of the first show.
    void prewarm();
    // Has the window server composite the veil once at an invisible alpha, then parks it.
    void prewarmComposite(const platform::Screen& screen);
    // Puts the veil up on `screen` directly below `window`.
    void show(const platform::Screen& screen, platform::Window& below);
    // Lets a new owner take over a veil that is up, without hiding and showing it again.
    void adopt();
    bool isUp() const;
    // The panel's number while it is visible: others order themselves relative to it.
    std::optional<int> windowNumber() const;

    // ---- Shaping (BackdropWindow+Masks.cpp) ----
    void applySpotlight(platform::ui::NativeView& root, const platform::Screen& screen,
                        const platform::Window& menuPanel, const AppearanceConfig& appearance);
    void applyTopFade(platform::ui::NativeView& root, const AppearanceConfig& appearance);
    void setExtraSpots(std::vector<Spot> spots);
    void setSideColumns(std::vector<platform::Rect> columns);
    // Re-applies the shaping and the look to the configuration as it is now.
    void confine(std::optional<platform::Rect> to, std::optional<double> slideIn);
    void endVariableSpotlight();
    std::optional<platform::drawing::Image> spotMaskImage(
        const std::vector<Spot>& spots, const platform::Screen& screen, double softness,
        double floor, const std::optional<platform::drawing::Image>& column) const;
    static std::optional<platform::drawing::Image> columnMaskImage(
        const std::vector<ColumnGeometry>& columns, platform::Rect bounds);
    static ColumnGeometry columnGeometry(platform::Rect rect, const platform::Screen& screen,
                                         platform::Rect bounds);
    static std::shared_ptr<platform::drawing::Layer> rectMask(const ColumnGeometry& geometry,
                                                              platform::Rect bounds);
    // The ring's spot for an owner window and the spotlight settings.
    Spot ringSpot(const platform::Window& menuPanel, const AppearanceConfig& appearance) const;

    // ---- Arrival and departure (BackdropWindow+Motion.cpp) ----
    void growFromCentre(platform::ui::NativeView& root, const platform::Screen& screen,
                        const platform::Window& menuPanel, double duration);
    // Takes the veil down: a cut inside the arrival or when not animated, else the arrival
    // reversed over `reversedOver` seconds, else a plain fade. `slideOut` is not used.
    void hide(bool animated, std::optional<double> slideOut = std::nullopt,
              std::optional<double> reversedOver = std::nullopt);
    void fadeAway(double duration);

    // ---- Written by the owners before a show ----
    std::optional<double> ringRadius;
    std::optional<platform::Point> revealCentre;
    bool arranging = false;

    // ---- State ----
    std::unique_ptr<platform::Panel> panel;
    std::shared_ptr<GrainView> grainView;
    std::shared_ptr<platform::ui::HostingView> glassHost;
    std::shared_ptr<platform::ui::NativeView> tintView;
    std::shared_ptr<TunedBackdropView> blurView;
    int showGeneration = 0;
    int growGeneration = 0;
    std::vector<Spot> extraSpots;
    std::vector<platform::Rect> sideColumns;
    std::optional<platform::Screen> lastScreen;
    bool spotOwnsLayerMasks = false;
    std::optional<Reveal> lastReveal;
    double fadeInStartedAt = 0;
    std::optional<platform::drawing::Image> lastMaskForSnapshot;

    // The owner window the veil was last put below, while it lives.
    platform::Window* lastMenuPanel() const;
    // The shrinking disc of a departure in progress, while it lives.
    std::shared_ptr<platform::drawing::Layer> closeDisc() const { return closeDisc_.lock(); }
    // The veil's root view.
    platform::ui::NativeView* root() const { return panel ? panel->contentView() : nullptr; }
    // The system's reduce-transparency setting, or the configuration's own switch.
    static bool reduceTransparency(const AppearanceConfig& appearance);

private:
    void buildPanelIfNeeded();
    void layoutViews();
    void applyLook(const AppearanceConfig& appearance);
    void applyTint(const AppearanceConfig& appearance, bool reduce);
    void applyGlass(const AppearanceConfig& appearance, platform::ui::NativeView& root, bool reduce);
    std::string stateLine(bool fresh, bool reduce) const;
    void reverseArrival(platform::Panel& panel, int generation, double duration);
    void saveSnapshot(const platform::Screen& screen);

    platform::Window* lastMenuPanel_ = nullptr;
    int lastMenuPanelNumber_ = 0;
    std::weak_ptr<platform::drawing::Layer> closeDisc_;
    // Delayed work holds this weakly and does nothing once the veil is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
