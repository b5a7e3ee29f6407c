#pragma once

// A view that blurs what lies behind its window: on entering a window the system builds, inside
// the view's layer, a backdrop layer whose filter chain the material sets (a gaussian blur and a
// saturation) and the material's tint layers over it. The material keeps what is drawn over it
// readable over any desktop: its backdrop frosts what lies behind toward the material's opaque
// fill for the appearance, and shows that fill where nothing is known of what lies behind (see
// `BackdropLayer`); a view that only softens what lies behind turns this off
// (`setKeepsContentReadable`). The simulated desktop can have the system build them a turn late
// (`setBuildsLate`), as a real system sometimes does. Main thread only.

#include <memory>

#include "Platform/drawing/BackdropLayer.h"
#include "Platform/ui/NativeView.h"

namespace platform {

// The system's materials, by their raw values.
enum class VisualEffectMaterial : int {
    titlebar = 3,
    selection = 4,
    menu = 5,
    popover = 6,
    sidebar = 7,
    headerView = 10,
    sheet = 11,
    windowBackground = 12,
    hudWindow = 13,
    fullScreenUI = 15,
    toolTip = 17,
    contentBackground = 18,
    underWindowBackground = 21,
    underPageBackground = 22,
};
enum class VisualEffectBlendingMode { behindWindow, withinWindow };
enum class VisualEffectState { followsWindowActiveState, active, inactive };

class VisualEffectView : public ui::NativeView {
public:
    explicit VisualEffectView(Rect frame = {});
    std::string className() const override { return "NSVisualEffectView"; }

    VisualEffectMaterial material() const { return material_; }
    // A new material builds the effect's layers again (when they were built).
    void setMaterial(VisualEffectMaterial material);
    VisualEffectBlendingMode blendingMode() const { return blending_; }
    void setBlendingMode(VisualEffectBlendingMode mode) { blending_ = mode; }
    VisualEffectState state() const { return state_; }
    void setState(VisualEffectState state) { state_ = state; }
    // Whether the backdrop frosts toward the material's fill and shows it where what lies behind
    // is not known; on by default.
    bool keepsContentReadable() const { return readable_; }
    void setKeepsContentReadable(bool on);
    // The material's opaque fill for the appearance, and how far its backdrop frosts toward it.
    static drawing::Color opaqueFill(VisualEffectMaterial material, bool dark);
    static double frostAmount(VisualEffectMaterial material, bool dark);

    // Entering a window builds the layers: now, and displays them (`updateLayer`), or on the
    // next turn of the main queue, out of any display.
    void viewDidMoveToWindow() override;
    // Keeps the tint layers' colours for the appearance.
    void updateLayer() override;
    void viewDidChangeEffectiveAppearance() override;
    void setFrameSize(Size size) override;

    // The system builds the effect's layers again: a new backdrop layer and new tints, as it
    // does when its state changes under the view.
    void rebuildEffectLayers();
    bool effectLayersBuilt() const { return built_; }

    // Whether the system builds the layers a turn after the view enters a window.
    static void setBuildsLate(bool late);

private:
    // The system's own building: no display follows it.
    void buildEffectLayers();
    void layoutEffectLayers();
    void recolorTints();

    VisualEffectMaterial material_ = VisualEffectMaterial::sidebar;
    VisualEffectBlendingMode blending_ = VisualEffectBlendingMode::behindWindow;
    VisualEffectState state_ = VisualEffectState::followsWindowActiveState;
    bool built_ = false;
    bool buildPending_ = false;
    bool readable_ = true;
};

}  // namespace platform
