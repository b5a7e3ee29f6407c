#pragma once

// What the host keeps for the containers, presentations and layouts, and the layout entry points
// they share with the host. Internal to the view kit.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/DrawRecorder.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {

class ScrollViewProxy;

// --- Scroll views ------------------------------------------------------------------------------

struct ScrollTarget {
    std::uint64_t key = 0;
    std::optional<UnitPoint> anchor;  // none: the least scroll that shows the whole row
};

// A scroll view's position, kept by its element across updates.
struct ScrollState {
    Point offset;
    Size content;
    Size viewport;
    std::optional<ScrollTarget> pending;
    int pendingTries = 0;
    // A bound position: the id last set or reported, and the offset it was last read at.
    std::optional<std::string> position;
    Point positionOffset;
    // The geometry last reported.
    std::optional<std::pair<Point, Size>> geometry;
    // Wheel events counted, so that only the last one's rest applies.
    std::uint64_t wheelTurns = 0;
    // What native views inside see of the scroll view.
    std::shared_ptr<ClipView> clip = std::make_shared<ClipView>();
};

struct ScrollSpec {
    Axis axis = Axis::vertical;
    bool showsIndicators = true;
    ScrollOptions options;
};

struct ScrollReaderSpec {
    std::function<View(const ScrollViewProxy&)> make;
};

struct SizeReaderSpec {
    std::function<View(Size)> make;
};

// --- Lazy stacks and grids ---------------------------------------------------------------------

struct LazySectionSpec {
    View header;
    int count = 0;
    std::function<View(int)> make;
    std::function<std::uint64_t(int)> idOf;  // none: the index
};

struct LazySpec {
    Axis axis = Axis::vertical;
    double spacing = 8;
    Alignment alignment;
    bool pinnedHeaders = false;
    std::vector<LazySectionSpec> sections;
    // A grid: its columns; a stack has none.
    std::vector<GridItem> columns;
};

// One line of a lazy container: a section header, or a row of one item (a stack) or of up to
// one item per column (a grid).
struct LazyLine {
    int section = 0;
    bool header = false;
    int firstItem = 0;
    int itemCount = 0;
};

// Kept by the element across updates: measured line lengths, where it was last seen, and the
// rows made for it (made again only when the container itself is rebuilt).
struct LazyState {
    std::vector<double> extents;  // per line along the axis; NaN until measured
    double estimate = 0;          // for lines not measured yet
    double crossLength = -1;      // the cross length last laid out in (grids: column count)
    Rect window;                  // what was visible of it, in its own coordinates
    bool hasWindow = false;
    int firstLine = 0, lastLine = -1;  // the lines resolved
    std::shared_ptr<const Node> builtFrom;  // the node the cached rows were made from
    // Rows made for it, by (section, item): made again only when the container is rebuilt.
    std::map<std::pair<int, int>, View> cache;
    bool wantsAnotherPass = false;
};

// The children of a lazy container in one update: what each child is.
struct LazySlot {
    int line = 0;
    int item = -1;  // -1: the section's header
    int column = 0;
    std::uint64_t key = 0;  // the item's id key (`scrollTo` finds rows by it)
};

struct LazyPass {
    std::shared_ptr<LazyState> state;
    std::vector<LazyLine> lines;
    std::vector<LazySlot> slots;  // parallel to the RNode's children
    int columns = 1;
    std::vector<double> columnWidths;
};

// --- Presentations and windows ------------------------------------------------------------------

struct PresentationSpec {
    enum class Kind { sheet, popover, alert, dialog };
    Kind kind = Kind::sheet;
    Binding<bool> isPresented;
    std::function<View()> content;
    std::function<void()> onDismiss;
    Edge arrowEdge = Edge::top;
    std::string title;
    std::string message;
    std::vector<AlertButton> buttons;
    View field;  // an alert's text field
};

struct WindowChromeSpec {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::vector<View>> toolbar;
    std::optional<bool> toolbarBackgroundHidden;
};

struct LifecycleSpec {
    std::function<void()> onAppear;
    std::function<void()> onDisappear;
    std::string notification;
    std::function<void(const Notification&)> onReceive;
    double timerInterval = 0;
    std::function<void()> onTimer;
};

// --- Scroll visibility ---------------------------------------------------------------------------

// A geometry reader that reports whether its frame shows in its scroll view.
struct ScrollVisibilitySpec {
    double threshold = 0;
    std::function<void(bool)> action;
};

// --- Custom layouts ----------------------------------------------------------------------------

class LayoutSubview;
struct CustomLayoutSpec {
    std::function<Size(Proposal, std::vector<LayoutSubview>&)> sizeThatFits;
    std::function<void(Rect, Proposal, std::vector<LayoutSubview>&)> placeSubviews;
};


// --- Kept recordings ---------------------------------------------------------------------------

// What a window's last recording put down for a clean component's subtree, kept by its element
// while the subtree stays as drawn: the next recording puts it down again without drawing it, and
// a drawing limited to a clip it misses skips it. Made again when the element's drawn subtree is
// another or stands at another size (laid out alike, a subtree at one size draws alike).
struct HostKeptRecording {
    drawing::RecordedPart part;
    Size size;
    bool held = false;
};

namespace detail {
// A canvas whose drawing depends only on the values its closure holds (the kit's control
// faces): a recording of it may be kept. What a plain canvas draws may come from anywhere (a
// clock, a model read while drawing), so it is drawn into every recording.
View stillCanvas(std::function<void(drawing::GraphicsContext&, Size)> draw);
}  // namespace detail

// --- The host's elements and passes --------------------------------------------------------------

struct HostingView::Ghost {
    std::uint64_t id;
    std::shared_ptr<RNode> node;
    std::size_t index;
    double end;
};

struct HostingView::Element {
    // What only some kinds' elements keep: a native view, a scroll view's or lazy container's
    // state, a reader's last answer, a life cycle's observer and timer. Held apart and made at
    // the first use, as most elements are plain views.
    struct Kept {
        ~Kept();
        // A representable's native view, made once.
        std::shared_ptr<NativeView> native;
        // A geometry reader's last global frame; a size reader's size.
        std::optional<Rect> lastGlobal;
        std::optional<Size> readSize;
        std::shared_ptr<ScrollState> scroll;
        std::shared_ptr<LazyState> lazy;
        // A notification observer of `onReceive`, and the action it calls now.
        std::uint64_t observerToken = 0;
        std::string observed;
        std::shared_ptr<std::function<void(const Notification&)>> receiver;
        // The main loop's timer of `onTimer`, its interval, and the action it calls now.
        std::uint64_t timerId = 0;
        double timerInterval = 0;
        std::shared_ptr<std::function<void()>> ticker;
        // A preference reader's last reported value.
        std::shared_ptr<void> lastPreference;
        // A matched view's last target frame.
        std::optional<Rect> matchedTarget;
        // A scroll visibility reader's last answer.
        std::optional<bool> lastVisible;
    };
    Kept& kept() {
        if (!kept_) kept_ = std::make_unique<Kept>();
        return *kept_;
    }
    // None until first used.
    Kept* keptIfAny() const { return kept_.get(); }

    std::uint64_t generation = 0;
    bool isNew = true;
    bool dirty = true;
    bool hasKey = false;
    // Whether an element under it was marked dirty since it was last resolved.
    bool dirtyBelow = false;
    bool lastInHorizontalStack = false;
    std::shared_ptr<const Node> lastNode;
    View lastBody;
    std::shared_ptr<int> evaluations;  // made at the first evaluation
    std::vector<Cancellation> subscriptions;
    std::uint64_t key = 0;
    std::shared_ptr<Tracks> tracks;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<RNode>>> lastChildren;
    std::vector<Ghost> ghosts;
    std::shared_ptr<StateStore> state;
    // The element this one was resolved under (0: none).
    std::uint64_t parent = 0;
    // A component's drawn subtree of the last update, kept whole while it stays clean.
    std::shared_ptr<RNode> lastDrawn;
    // An environment modifier's last input and output: the same node given the same values
    // gives the same output (shared parts included), so clean components below stay clean.
    // Held apart, as only environment modifiers have them (every element carrying room for two
    // environments was a sixth of a drawn tree's memory).
    std::shared_ptr<const Node> envNode;
    std::unique_ptr<const EnvironmentValues> envIn, envOut;
    // What a window last recorded of `lastDrawn`, made when a window first records it (by a
    // drawing, which leaves the tree as it is).
    mutable std::unique_ptr<HostKeptRecording> recording;

private:
    std::unique_ptr<Kept> kept_;
};

struct HostingView::Pass {
    double now = 0;
    std::vector<std::function<void()>> changeHandlers;
    bool ticking = false;
    struct Presented {
        std::shared_ptr<RNode> anchor;
        std::shared_ptr<const PresentationSpec> spec;
    };
    std::vector<Presented> presentations;
    std::vector<std::shared_ptr<const WindowChromeSpec>> chrome;
    struct Matched {
        RNode* node;
        std::optional<Animation> animation;
    };
    std::vector<Matched> matched;
    bool hasPreferences = false;
    bool anotherPass = false;
    std::vector<std::shared_ptr<LazyState>> lazies;
    std::vector<RNode*> scrolls;
    std::vector<RNode*> sizeReaders;
    bool hasFocusBindings = false;
};

// --- Layout entry points ------------------------------------------------------------------------

namespace detail {
Size measure(RNode& n, Proposal p);
void place(RNode& n, Rect frame);
Size lazyMeasure(RNode& n, Proposal p);
void lazyPlace(RNode& n, Rect frame, Rect viewport);
// The lines of a lazy container for `columns` columns.
std::vector<LazyLine> lazyLines(const LazySpec& spec, int columns);
int lazyColumnCount(const LazySpec& spec, double crossLength);
std::vector<double> lazyColumnWidths(const LazySpec& spec, double crossLength, int columns);
Size customLayoutMeasure(RNode& n, Proposal p);
void customLayoutPlace(RNode& n, Rect frame);
// The scroll offset that shows `target` (host coordinates) in the scroll view `scroll`.
Point scrollOffsetFor(const HostingView& host, const RNode& scroll, Rect target,
                      std::optional<UnitPoint> anchor);
// The item key of a lazy container's item (its id, else its index).
std::uint64_t lazyItemKey(const LazySectionSpec& section, int item);
// The view under `root` with `.id` key `key`, or the lazy row with that item key.
const RNode* findKeyed(const RNode* root, std::uint64_t key);
}  // namespace detail

}  // namespace platform::ui
