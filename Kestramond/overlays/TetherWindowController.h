#pragma once

// The tether of an armed pill: a dark, gooey rope from the pill to the pointer, its end glowing
// green while a release would commit and red while the hub is selected. A rope of 40 nodes trails
// the pointer, leaves the pill away from the hub and keeps clear of it; it is drawn through a
// blur and an alpha threshold so pill, rope and pointer blob melt into one shape. One full-screen
// click-through panel, stepped once per display frame while a selection is armed. Main thread.

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Kestramond/windows/OverlayPanel.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Path.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

struct TetherRopeState {
    static constexpr int kNodes = 40;
    std::vector<platform::Point> nodes;
    double lastTime = 0;
    int forSelection = -1;
    double headX = 0, headY = 0;
    std::optional<platform::Point> prevB;
    double tintDirX = 0, tintDirY = 0;
};

struct TetherView {
    KestramondModel* model = nullptr;
    platform::Rect screenFrame;
    std::shared_ptr<TetherRopeState> rope;

    // The tint of the pointer's end: red over the hub (cancel), else green.
    static platform::drawing::Color tint(bool cancel);

    // What one frame draws, in view points (y down); none draws nothing.
    struct Frame {
        platform::Point pill, pointer;
        double pillSize = 0, cornerRadius = 0;
        std::vector<platform::Point> rope;  // the pill, the anchor's midpoint, then the nodes
        bool cancel = false;
        double tintLength = 0;
        platform::Point tintDir;
    };
    // Steps the rope for the frame at `now` (seconds) and returns what to draw.
    std::optional<Frame> advance(double now) const;
    static void draw(platform::drawing::GraphicsContext& g, const Frame& frame, platform::Size size);

    static void stepRope(TetherRopeState& rope, int sel, platform::Point anchor,
                         platform::Point ex, platform::Point b,
                         std::optional<platform::Point> hub, double pill, double dt);
    static platform::drawing::Path ribbon(std::span<const platform::Point> points, double pill,
                                          bool rootFlare, std::optional<double> tailOnly);
};

class TetherWindowController {
public:
    static constexpr platform::WindowLevel kLevel = 100;

    TetherWindowController() = default;
    ~TetherWindowController();
    TetherWindowController(const TetherWindowController&) = delete;
    TetherWindowController& operator=(const TetherWindowController&) = delete;

    void show(KestramondModel& model, const platform::Screen& screen);
    // Builds and renders the panel once, off screen, so the first tether is instant.
    void prewarm(KestramondModel& model);
    void orderOut();

    bool shown() const { return panel_ && panel_->isVisible(); }
    const OverlayPanel* panel() const { return panel_.get(); }
    platform::ui::HostingView* hosting() const { return hosting_.get(); }
    // The frame last drawn (none: nothing).
    const std::optional<TetherView::Frame>& lastFrame() const { return *lastFrame_; }

private:
    void install(KestramondModel& model, const platform::Rect& frame);
    void startFrames();

    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> hosting_;
    std::shared_ptr<platform::DisplayLink> link_;
    // Wakes the paused link when a pill is armed.
    platform::ui::Cancellation armedWatch_;
    TetherView view_;
    std::shared_ptr<std::optional<TetherView::Frame>> lastFrame_ =
        std::make_shared<std::optional<TetherView::Frame>>();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
