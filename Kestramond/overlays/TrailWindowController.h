#pragma once

// The trail's panel: one click-through panel covering a whole screen above ordinary windows,
// built and composited once at launch and parked at alpha 0, and its content, a canvas that
// draws the store's samples as a tapered, smoothed ribbon with rounded ends. Main thread.

#include <memory>
#include <span>
#include <vector>

#include "Kestramond/windows/OverlayPanel.h"
#include "KestramondCore/overlays/TrailSample.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/View.h"

namespace kestramond {

class TrailStore;

class TrailWindowController {
public:
    static constexpr platform::WindowLevel kLevel = 104;
    // At or below this alpha the panel counts as parked, not showing.
    static constexpr double kParkedAlpha = 0.02;

    TrailWindowController() = default;
    ~TrailWindowController();
    TrailWindowController(const TrailWindowController&) = delete;
    TrailWindowController& operator=(const TrailWindowController&) = delete;

    // Brings the panel up over `screen` at full alpha, with fresh content when the screen changed.
    void show(const platform::Screen& screen, TrailStore& store);
    // Creates and composites the panel once, then parks it at alpha 0 (unless a session opened
    // meanwhile).
    void prewarmComposite(const platform::Screen& screen, TrailStore& store);
    void orderOut();

    const OverlayPanel* panel() const { return panel_.get(); }
    bool isShowing() const;

private:
    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The trail panel's canvas: redraws at every publication of the store.
struct TrailScreenLayer {
    const TrailStore* store = nullptr;
    platform::Rect screenFrame;

    platform::ui::View body(platform::ui::Context&) const;

    struct Look {
        double headWidth = 12;
        double lifetime = 0.55;
        double streamline = 0.35;
    };
    // The ribbon's pieces in view points (y down): one quadrilateral per segment, a disc at every
    // point wider than 0.25 pt, the head cap and the tail cap. Empty with nothing to draw.
    static std::vector<platform::drawing::Path> ribbon(std::span<const TrailSample> samples,
                                                       double now, const Look& look,
                                                       const platform::Rect& screenFrame);
    // The half disc about `center` through `from` that bulges toward `toward`.
    static platform::drawing::Path cap(platform::Point center, platform::Point from,
                                       platform::Point toward);
    // The trail colour: the hex setting, white when empty, times the opacity.
    static platform::drawing::Color color();
};

}  // namespace kestramond
