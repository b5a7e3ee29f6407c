#pragma once

// Hosts a view tree in a native view. An update evaluates dirty elements top-down (an equal
// equatable component skips its body), diffs children by identity, lays out, runs change
// handlers (never for the initial value) and keeps the drawn tree, which `render` paints through
// Cairo. Observed changes mark their readers dirty and schedule an update before the main loop
// waits; running animations keep the host updating every 1/60 s. `updateNow` serves tests.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/View.h"

namespace platform::ui {

// A proposal per axis: none (ideal), 0 (minimum) or a length (infinity: maximum).
struct Proposal {
    std::optional<double> width;
    std::optional<double> height;
    bool operator==(const Proposal&) const = default;
};

enum class Attr {
    opacity,
    scaleX,
    scaleY,
    offsetX,
    offsetY,
    rotation,
    rotation3D,
    positionX,
    positionY,
    transitionOpacity,
    transitionScale,
    blur,
    count
};

struct Tracks {
    std::array<std::optional<Track>, static_cast<int>(Attr::count)> tracks;
    std::array<std::optional<double>, static_cast<int>(Attr::count)> targets;
    double value(Attr a, double now, double fallback) const;
    bool running(double now) const;
};

// One drawn element of the last update.
struct RNode {
    NodeKind kind = NodeKind::empty;
    std::uint64_t id = 0;
    std::shared_ptr<const Node> node;
    std::vector<std::shared_ptr<RNode>> children;
    std::shared_ptr<Tracks> tracks;
    EnvironmentValues env;
    std::string typeName;              // components and modifiers
    std::shared_ptr<int> evaluations;  // components and modifiers: their body's evaluations
    bool ghost = false;                // removed, playing its removal transition
    double ghostEnd = 0;
    // Layout: the frame in the parent's coordinates.
    Rect frame;
    // A native view of a `Representable` (canvas kind), kept by the host as its subview.
    std::shared_ptr<NativeView> nativeView;
    // Text as laid out.
    std::vector<std::string> lines;
    Font textFont;
    // Sizes measured during the last layout, by proposal: a stack asks its children more than
    // once, so nested stacks would otherwise measure their leaves many times over.
    std::vector<std::pair<Proposal, Size>> measured;
};

class HostingView : public NativeView {
public:
    explicit HostingView(View root = {});
    ~HostingView() override;
    std::string className() const override { return "NSHostingView"; }
    bool isFlipped() const override { return true; }

    void setRootView(View root);
    // The environment the tree starts from.
    EnvironmentValues& environment() { return baseEnv_; }
    void setFrame(const Rect& frame) override;
    // Without a frame the tree takes its ideal size.
    Size fittingSize();

    void updateNow();
    void setNeedsUpdate();
    bool needsUpdate() const { return needsUpdate_; }

    const RNode* root() const { return root_.get(); }
    std::shared_ptr<const RNode> sharedRoot() const { return root_; }
    // Whether an update would change the drawn tree: a change is pending, or a leaving view's
    // transition has ended.
    bool isStale() const;
    Size contentSize() const { return contentSize_; }
    double now() const;

    // The drawn tree at `scale` (default: the backing scale), transparent where nothing is.
    drawing::Image render(std::optional<double> scale = std::nullopt);
    // The drawn tree as it stands, where the view is (its top left at the origin): a window
    // drawn whole shows what its hosting views show.
    void drawContent(drawing::GraphicsContext& g) const override;
    // Its native views are drawn where the tree places them.
    bool drawsSubviews() const override { return true; }
    // The element that takes a click at a point in host coordinates (y down), with the chain of
    // elements from the root to it.
    std::vector<const RNode*> hitTest(Point p) const;

    // Geometry for tests: a node's frame in host coordinates (layout plus offsets and
    // positions, without scale or rotation).
    Rect frameOf(const RNode* node) const;
    std::vector<const RNode*> pathTo(const RNode* node) const;

    static int totalEvaluations();

    // A release presses the control under it; Return and Escape press the control with that
    // keyboard shortcut (Controls.h).
    void mouseUp(Point p) override;
    bool performKeyEquivalent(std::uint16_t keyCode) override;
    bool mouseDownCanMoveWindow() const override { return false; }

private:
    struct Element;
    struct Ghost;
    struct Pass;
    std::shared_ptr<RNode> resolve(const View& view, std::uint64_t id, Pass& pass);
    std::shared_ptr<RNode> resolveContent(const Node& node, std::uint64_t id, Pass& pass,
                                          std::shared_ptr<RNode> r);
    void resolveChildren(const std::vector<View>& views, std::uint64_t id, Pass& pass, RNode& r);
    void setTarget(Tracks& t, Attr a, double value, const Pass& pass);
    void scheduleTick();
    // Gives the native views of the tree their frames in this view (y down).
    void placeNativeViews(RNode& n, Point origin);
    // Queues each geometry reader's callback whose global frame changed since its last update.
    void collectFrameChanges(const RNode& n, Point origin,
                             std::vector<std::function<void()>>& handlers);
    Point hostOrigin() const;

    View rootView_;
    EnvironmentValues baseEnv_;
    std::shared_ptr<RNode> root_;
    Size contentSize_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Element>> elements_;
    std::uint64_t generation_ = 0;
    bool needsUpdate_ = true;
    bool updating_ = false;
    bool firstUpdate_ = true;
    std::uint64_t observer_ = 0;
    std::optional<Animation> pendingAnimation_;
    std::shared_ptr<bool> alive_;
    bool tickScheduled_ = false;
    double nextGhostEnd_ = 0;
};

// Renders a view off-screen into a transparent image, every animation at its final value; none
// when it has no size. `renders()` counts the images it made.
struct ImageRenderer {
    static std::optional<drawing::Image> render(const View& view, Proposal proposal, double scale,
                                                const EnvironmentValues& env = {});
    static std::uint64_t renders();
    // While set, every render fails (gives none), as a render can fail on a real system.
    static void setFailing(bool failing);
};

}  // namespace platform::ui
