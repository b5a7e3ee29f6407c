#pragma once

// Confetti at the pointer: one transparent click-through window, twice the burst's reach across,
// that draws the pieces every display frame for 1.4 s. A new burst moves the window and replaces
// the pieces at once; only the newest burst's clean-up hides it. One shared instance; main
// thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/windows/OverlayPanel.h"
#include "KestramondCore/overlays/ConfettiBurst.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The pieces of one burst, drawn at the time since `start` (or at the `fixed` time).
struct ConfettiView {
    std::shared_ptr<const std::vector<ConfettiBurst::Piece>> pieces;
    double start = 0;  // the clock's uptime when the burst began
    std::optional<double> fixed;

    static const std::vector<platform::drawing::Color>& palette();
    platform::ui::View body(platform::ui::Context&) const;
    // The pieces at `t` seconds, around the centre of a canvas of `size`.
    static void draw(platform::drawing::GraphicsContext& g, platform::Size size,
                     const std::vector<ConfettiBurst::Piece>& pieces, double t);
};

class ConfettiWindow {
public:
    static constexpr platform::WindowLevel kLevel = 102;
    // Twice the reach, rounded up to a whole point.
    static constexpr double kSide = 1077;

    static ConfettiWindow& shared();
    // Plays a burst centred on a screen point.
    static void burst(platform::Point at);
    // In a developer build, renders three frames of seed 42 to the caches folder on the
    // developer notification.
    static void observeSnapshotProbe();
    // The three frames: "confetti-0.png" to "confetti-2.png" in `folder`; the files written.
    static std::vector<std::filesystem::path> writeSnapshots(const std::filesystem::path& folder);

    const OverlayPanel* panel() const { return panel_.get(); }
    int generation() const { return generation_; }
    // The burst on show; none between bursts.
    const std::optional<ConfettiView>& live() const { return live_; }
    platform::ui::HostingView* host() const { return host_.get(); }

private:
    ConfettiWindow() = default;
    void play(platform::Point at);
    OverlayPanel& ensurePanel();

    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    std::shared_ptr<platform::DisplayLink> link_;
    std::optional<ConfettiView> live_;
    int generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
