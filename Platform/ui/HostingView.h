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
#include "Platform/ui/ControlTypes.h"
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
    // 1 while a moving transition is away, 0 in place.
    transitionMove,
    // A matched view's frame in its parent.
    matchedX,
    matchedY,
    matchedW,
    matchedH,
    grayscale,
    count
};

// An element's animated attributes: each one's target, and its running track if any. Only the
// attributes it has take room (an element has one to four; a slot for every attribute was
// 2.6 kB an element, kept as long as the element).
struct Tracks {
    struct Entry {
        Attr attr;
        std::optional<double> target;
        std::optional<Track> track;
    };
    std::vector<Entry> entries;
    // None when it has no such attribute.
    const Entry* find(Attr a) const;
    // Made at the first use.
    Entry& at(Attr a);
    std::optional<Track>& track(Attr a) { return at(a).track; }
    std::optional<double>& target(Attr a) { return at(a).target; }
    double value(Attr a, double now, double fallback) const;
    bool running(double now) const;
};

struct ScrollState;
struct LazyPass;
struct HostInteraction;
struct MenuPresentation;

// One drawn element of the last update.
struct RNode {
    NodeKind kind = NodeKind::empty;
    bool ghost = false;  // removed, playing its removal transition
    // A layer the host lays out over the whole tree (sheets, popovers, menus, tooltips).
    bool presentationLayer = false;
    // A sheet, alert or dialog: keys and focus stay inside it.
    bool modalLayer = false;
    // A divider inside a horizontal stack stands upright.
    bool inHorizontalStack = false;
    // Nothing in the subtree depends on more than its nodes, its environment and the dirty marks
    // of its elements (no scroll or lazy container, reader, presentation, matched frame,
    // preference, custom layout, ghost or running animation): a clean component keeps it whole,
    // as laid out, in the next update.
    bool settled = false;
    // Placed at least once: a settled subtree placed again at the same size keeps its frames.
    bool placed = false;
    std::uint64_t id = 0;
    std::shared_ptr<const Node> node;
    std::vector<std::shared_ptr<RNode>> children;
    std::shared_ptr<Tracks> tracks;
    // The environment it was resolved in, shared with the other nodes resolved in an equal one
    // (a copy in every node was a third of a drawn tree's memory).
    std::shared_ptr<const EnvironmentValues> env = defaultEnvironment();

    static const std::shared_ptr<const EnvironmentValues>& defaultEnvironment() {
        static const auto& none = *new std::shared_ptr<const EnvironmentValues>(
            std::make_shared<const EnvironmentValues>());
        return none;
    }
    std::string typeName;              // components and modifiers
    std::shared_ptr<int> evaluations;  // components and modifiers: their body's evaluations
    // Layout: the frame in the parent's coordinates.
    Rect frame;
    // Text as laid out.
    std::vector<std::string> lines;
    Font textFont;
    // Sizes measured during the last layout, by proposal: a stack asks its children more than
    // once, so nested stacks would otherwise measure their leaves many times over.
    std::vector<std::pair<Proposal, Size>> measured;
    // A scroll view's position (its element's).
    std::shared_ptr<ScrollState> scroll;

    // What few drawn nodes hold, apart: read here, written through `hold()`.
    struct Held {
        // A native view of a `Representable` (canvas kind), kept by the host as its subview.
        std::shared_ptr<NativeView> nativeView;
        // A lazy container's lines and rows.
        std::shared_ptr<LazyPass> lazy;
        // A transient layer (popover, menu): Escape and a click outside close it.
        std::function<void()> dismissLayer;
    };
    const std::shared_ptr<NativeView>& nativeView() const { return held_.get().nativeView; }
    const std::shared_ptr<LazyPass>& lazy() const { return held_.get().lazy; }
    const std::function<void()>& dismissLayer() const { return held_.get().dismissLayer; }
    Held& hold() { return held_.edit(); }
    // A drawn node made with its held part in its own allocation, for one that will hold.
    static std::shared_ptr<RNode> makeHolding();

private:
    detail::NodePart<Held> held_;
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

    const RNode* root() const {
        remakeIfReleased();
        return root_.get();
    }
    std::shared_ptr<const RNode> sharedRoot() const {
        remakeIfReleased();
        return root_;
    }
    // Lets go of the drawn tree, what windows recorded of it and the bodies it was made from,
    // keeping every element with its state (stored values, scroll positions, lazy rows' sizes,
    // animations' ends, observers and timers): the tree is made again, alike and without running
    // a handler, as soon as anything asks for it (a draw, an event, a query, an update). A tree
    // that animates, waits for an update or shows a menu keeps it.
    void releaseDrawing() override;
    // Kept as drawn, it lets go of a window's recording of a part only when that recording is
    // the last holder of a picture (one its view let go of: the part draws afresh anyway).
    void releaseSpareDrawing() override;
    bool isDrawingReleased() const { return released_; }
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
    // elements from the root to it (named apart from `NativeView::hitTest`, the native view hit,
    // which it would hide).
    std::vector<const RNode*> hitChain(Point p) const;

    // Geometry for tests: a node's frame in host coordinates (layout plus offsets and
    // positions, without scale or rotation).
    Rect frameOf(const RNode* node) const;
    std::vector<const RNode*> pathTo(const RNode* node) const;

    static int totalEvaluations();

    // The user's input, in host coordinates (y down) (Interaction.cpp). A press tracks the
    // control under it until the release: a button fires when released over itself, a slider
    // and a drag gesture follow the pointer; a secondary press opens a context menu. Keys go to
    // the focused control, then to Tab focus moves and to the default and cancel shortcuts.
    bool pointerDown(Point p, bool secondary = false);
    void pointerDragged(Point p);
    bool pointerUp(Point p);
    // The pointer is now at `p` (none: it left the host): hover handlers hear enter and leave,
    // and a tooltip shows after the hover delay.
    void pointerMoved(std::optional<Point> p);
    // Scrolls the innermost scroll view under `p` by (dx, dy) points.
    bool scrollWheel(Point p, double dx, double dy);
    bool keyDown(const KeyPress& key) override;
    // Return and Escape as the window offers them before the focused view: the default and
    // cancel buttons (inside the topmost sheet or alert), or closing a popover or menu.
    bool keyEquivalent(const KeyPress& key);
    // A drag of `items` over the host (none: it left), then its drop; the drop answers whether
    // a target took it.
    void dragOver(std::optional<Point> p, const std::vector<DropItem>& items);
    bool performDrop(Point p, const std::vector<DropItem>& items);
    // Keyboard focus: the focused control's element, if any; Tab order moves.
    std::optional<std::uint64_t> focusedElement() const;
    bool moveFocus(bool backward);
    void focusOn(std::uint64_t element);
    void clearFocus();
    // Opens a menu at `anchor` (host coordinates); closes any other.
    void openMenu(Rect anchor, std::vector<MenuItem> items, std::optional<std::string> selected = {});
    void closeMenu();
    bool isMenuOpen() const;
    // Scrolls the first scroll view of the tree (depth first) back to its origin; false when the
    // tree has none. Its offset as it stands (none without a scroll view).
    bool scrollFirstToOrigin();
    std::optional<Point> firstScrollOffset() const;
    // Scrolls the scroll views under `readerId` until the view with `.id` key `key` shows.
    void scrollTo(std::uint64_t readerId, std::uint64_t key, std::optional<UnitPoint> anchor);
    // The hosts' hover delay before a tooltip shows.
    static constexpr double kTooltipDelay = 1.0;

    // A release presses the control under it; Return and Escape press the control with that
    // keyboard shortcut (Controls.h).
    void mouseDown(Point p) override;
    void mouseDragged(Point p) override;
    void mouseUp(Point p) override;
    bool wheelScrolled(Point p, double dx, double dy) override;
    // Into the text field or editor at `p`, focused first.
    bool selectionPasted(Point p, const std::string& text) override;
    bool performKeyEquivalent(std::uint16_t keyCode) override;
    bool mouseDownCanMoveWindow() const override { return false; }
    // The window whose title, subtitle and toolbar this host's tree sets, and whose size follows
    // the tree's fitting size when `fitsWindow` is on.
    void setFitsWindow(bool on) { fitsWindow_ = on; }
    // Which of the tree's title and toolbar reach the window (both by default); with
    // `toolbarWhenSceneAllows` the toolbar reaches it only as late as `SceneBridging` says.
    struct ChromeBridging {
        bool title = true;
        bool toolbar = true;
        bool toolbarWhenSceneAllows = false;
    };
    void setChromeBridging(ChromeBridging bridging) { chromeBridging_ = bridging; }
    // In a window, the tree's appear and disappear handlers follow the window: ordering it out
    // runs the disappear handlers of every view shown, ordering it in the appear handlers, and
    // views that come or go while it is out run neither.
    void windowStateDidChange() override;
    // Whether the environment follows the window: `appearsActive` its key status, the colour
    // scheme its effective appearance (off: active, and the scheme as set).
    void setEnvironmentFollowsWindow(bool on);
    void viewDidChangeEffectiveAppearance() override;
    HostInteraction& interaction();

private:
    struct Element;
    struct Ghost;
    struct Pass;
    std::shared_ptr<RNode> resolve(const View& view, std::uint64_t id, Pass& pass);
    std::shared_ptr<RNode> resolveContent(const Node& node, std::uint64_t id, Pass& pass,
                                          std::shared_ptr<RNode> r);
    void resolveChildren(const std::vector<View>& views, std::uint64_t id, Pass& pass, RNode& r);
    std::shared_ptr<const EnvironmentValues> sharedEnvironment(const EnvironmentValues& env);
    void setTarget(Tracks& t, Attr a, double value, const Pass& pass);
    // Marks an element for evaluation, and its ancestors as holding a dirty element.
    void markDirty(std::uint64_t id);
    // The elements of a kept subtree stay for this update.
    void keepElements(const RNode& n);
    void scheduleTick();
    // Gives the native views of the tree their frames in this view (y down).
    // Native views go where layout put them, moved by the scroll views they sit in, whose clip
    // views they are told.
    void placeNativeViews(RNode& n, Point origin, const std::shared_ptr<ClipView>& clip = nullptr);
    // Queues each geometry reader's callback whose global frame changed since its last update.
    void collectFrameChanges(const RNode& n, Point origin,
                             std::vector<std::function<void()>>& handlers);
    // Queues each scroll visibility reader's action whose answer changed: `origin` is where the
    // node's parent lies in the host (scroll offsets applied), `viewport` what shows of it.
    void collectScrollVisibility(const RNode& n, Point origin, Rect viewport,
                                 std::vector<std::function<void()>>& handlers);
    Point hostOrigin() const;
    // After layout: presentations, matched frames, preferences, window chrome (HostPasses.cpp).
    void afterLayout(Pass& pass);
    // Resolves a layer over the tree in its own environment.
    std::shared_ptr<RNode> resolveLayer(const View& view, std::uint64_t id,
                                        const EnvironmentValues& env, Pass& pass);
    void layoutPresentations(Pass& pass);
    void applyMatched(Pass& pass);
    void collectPreferences(Pass& pass);
    void applyWindowChrome(Pass& pass);
    void resolveLazy(const View& view, std::uint64_t id, Pass& pass, RNode& r);
    // Focus follows the `.focused` bindings that turned true since the last update.
    void syncFocus(std::vector<std::function<void()>>& handlers);
    // A scroll view's bound position and geometry reports (HostPasses.cpp).
    void followScrollBindings(RNode& scroll, Pass& pass);

    View rootView_;
    EnvironmentValues baseEnv_;
    // The environments the last nodes were resolved in, for the next nodes to share.
    std::array<std::shared_ptr<const EnvironmentValues>, 4> sharedEnvs_;
    std::size_t nextSharedEnv_ = 0;
    std::shared_ptr<RNode> root_;
    Size contentSize_;
    // Held in the map's own nodes: one block an element, not two.
    std::unordered_map<std::uint64_t, Element> elements_;
    std::uint64_t generation_ = 0;
    bool needsUpdate_ = true;
    bool updating_ = false;
    bool firstUpdate_ = true;
    std::uint64_t observer_ = 0;
    std::optional<Animation> pendingAnimation_;
    std::shared_ptr<bool> alive_;
    bool tickScheduled_ = false;
    // The drawn tree was let go of and is made again on first use.
    bool released_ = false;
    void remakeIfReleased() const;
    double nextGhostEnd_ = 0;
    bool fitsWindow_ = false;
    bool followsWindow_ = false;
    // The environment as the window's state says; whether it changed.
    bool takeWindowEnvironment();
    // The window was out when the tree last heard of it: its views count as gone.
    bool windowOut_ = false;
    bool windowIconic_ = false;  // its window minimised
    // The lifecycle handlers of the views shown now, in tree order.
    void collectLifecycle(const RNode& n, bool appear, std::vector<std::function<void()>>& out) const;
    // The last update resolved a scroll visibility reader.
    bool hasScrollVisibility_ = false;
    // Whether this update may keep clean subtrees as laid out: not when the text shaper changed
    // since the last update (their sizes were measured with the other one).
    bool keepsSubtrees_ = false;
    const void* lastShaper_ = nullptr;
    std::unique_ptr<HostInteraction> interaction_;
    std::shared_ptr<HostingView> toolbarHost_;
    ChromeBridging chromeBridging_;
    // The window a late toolbar is on its way to.
    Window* toolbarPendingFor_ = nullptr;
    void bridgeToolbar(Window& w);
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
