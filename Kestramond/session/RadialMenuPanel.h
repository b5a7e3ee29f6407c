#pragma once

// The ring's panel: one non-activating, borderless floating panel that is never closed (it is
// parked between sessions), and the small views its content is built from. The container takes
// every click inside it itself, so neither host view gets one through hit testing: the ring hears
// the pointer through its event monitors and the trigger engine. The ghost holder and its host let
// every click through. Main thread only.

#include <memory>
#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

class RadialMenuPanel : public platform::Panel {
public:
    // A square panel of side `size` at the origin: non-activating, buffered, not deferred.
    explicit RadialMenuPanel(double size);
    std::string className() const override { return "RadialMenuPanel"; }

    // The panel's answer to whether it may become the key window.
    bool allowsKey = true;
    bool canBecomeKey() const override { return allowsKey; }

    // The ring always draws dark, whatever the system's appearance; a matching name changes
    // nothing.
    void syncAppearance();
};

// A container whose subviews follow its size.
class ResizingView : public platform::ui::NativeView {
public:
    void setFrame(const platform::Rect& frame) override;
};

class FirstMouseContainerView final : public ResizingView {
public:
    bool acceptsFirstMouse() const override { return true; }
    // Itself whenever its bounds hold the point, never one of its subviews.
    platform::ui::NativeView* hitTest(platform::Point p) override;
};

class PassThroughView final : public ResizingView {
public:
    platform::ui::NativeView* hitTest(platform::Point) override { return nullptr; }
};

class PassThroughHostingView final : public platform::ui::HostingView {
public:
    using HostingView::HostingView;
    platform::ui::NativeView* hitTest(platform::Point) override { return nullptr; }
};

// The blur of the ghost copy of the ring, in points; an equal write notifies nobody.
class GhostPicture {
public:
    platform::ui::Observed<double> blur{0.0};
};

// `content` blurred by the picture's radius; the edges fade into transparency rather than being
// clamped opaque. Reading the radius in the body redraws the view whenever it changes. The
// picture must outlive the view.
struct GhostPictureBlur {
    const GhostPicture* picture = nullptr;
    platform::ui::View content;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
