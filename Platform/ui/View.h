#pragma once

// Views are values: `View` is a cheap handle to an immutable node. Builders make nodes and
// modifiers wrap them in the order written. `View{}` is "no view", which stacks skip.
// A component is any struct with `View body(Context&) const`; a modifier is a struct with
// `View body(Context&, View content) const`, applied with `.modifier(M{...})`. Components and
// modifiers with `operator==` skip their body when an equal value comes again.

#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/EdgeInsets.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/ui/Environment.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/Shapes.h"
#include "Platform/ui/State.h"

namespace platform {
struct Notification;
}

namespace platform::ui {

using drawing::StrokeStyle;

enum class HorizontalAlignment : std::uint8_t { leading, center, trailing };
enum class VerticalAlignment : std::uint8_t { top, center, bottom };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    bool operator==(const Alignment&) const = default;
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment topLeading() {
        return {HorizontalAlignment::leading, VerticalAlignment::top};
    }
    static constexpr Alignment top() {
        return {HorizontalAlignment::center, VerticalAlignment::top};
    }
    static constexpr Alignment topTrailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::top};
    }
    static constexpr Alignment leading() {
        return {HorizontalAlignment::leading, VerticalAlignment::center};
    }
    static constexpr Alignment trailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::center};
    }
    static constexpr Alignment bottomLeading() {
        return {HorizontalAlignment::leading, VerticalAlignment::bottom};
    }
    static constexpr Alignment bottom() {
        return {HorizontalAlignment::center, VerticalAlignment::bottom};
    }
    static constexpr Alignment bottomTrailing() {
        return {HorizontalAlignment::trailing, VerticalAlignment::bottom};
    }
};

struct Axis3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Axis3&) const = default;
};

// A point in unit coordinates of a view's frame (0.5, 0.5 is the centre).
struct UnitPoint {
    double x = 0.5, y = 0.5;
    bool operator==(const UnitPoint&) const = default;
    static constexpr UnitPoint center() { return {}; }
};

class Context;
class View;
struct Node;
struct RepresentableBox;

// A drag gesture: it starts once the pointer has moved `minimumDistance` points from the press and
// reports locations in `coordinateSpace`: "local" (the view's own), "global" (the host's) or the
// name given to an enclosing `.coordinateSpace(name)`.
struct DragGesture {
    double minimumDistance = 10;
    std::string coordinateSpace = "local";
    std::function<void(const DragValue&)> onChanged;
    std::function<void(const DragValue&)> onEnded;
};

// A preference flows up the tree and is reduced on its way: `K` has `using Value`,
// `static Value defaultValue()` and `static void reduce(Value& value, Value next)`.
template <class K>
concept PreferenceKeyType = requires(typename K::Value& v) {
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
    K::reduce(v, typename K::Value{});
};
// The type-erased side of a preference (Layouts.cpp).
struct PreferenceSpec;
View preferenceNode(const View& content, std::shared_ptr<const PreferenceSpec> spec);
View preferenceReaderNode(const View& content, std::shared_ptr<const PreferenceSpec> spec);

// Type-erased component or modifier value.
struct Box {
    virtual ~Box() = default;
    virtual const std::type_info& type() const = 0;
    virtual bool equatable() const = 0;
    virtual bool equals(const Box& other) const = 0;
    virtual View body(Context& ctx, const View* content) const = 0;
    std::string typeName() const;
};

enum class NodeKind : std::uint8_t {
    empty,
    text,
    symbol,
    image,
    shape,
    color,
    canvas,
    stack,
    spacer,
    component,
    modifier,
    // single-content wrappers
    frame,
    flexFrame,
    padding,
    offset,
    position,
    opacity,
    scale,
    rotation,
    rotation3D,
    overlay,
    background,
    clip,
    shadow,
    hitTesting,
    contentShape,
    animation,
    transaction,
    transition,
    environment,
    identity,
    tag,
    accessibility,
    fixedSize,
    onChange,
    // A control around the view that draws it (`Node::control`, see Controls.h).
    control,
    // Content drawn through another view's alpha (Masks.cpp).
    mask,
    // A clear leaf reporting its global frame (GeometryReader.cpp).
    geometryReader,
    zIndex,
    blur,
    // The content proposed the largest (fit) or smallest (fill) size of a width-to-height ratio.
    aspectRatio,
    // Containers (Containers.h): a scrolled viewport, its reader, lazy stacks and grids, dividers.
    scroll,
    scrollReader,
    lazyStack,
    divider,
    // A sheet, popover, alert or dialog hung on its content, shown while its binding is true.
    presentation,
    // Title, subtitle and toolbar the host gives its window.
    windowChrome,
    // On appear, on disappear, on a notification.
    lifecycle,
    coordinateSpace,
    matchedGeometry,
    preference,
    preferenceReader,
    layoutValue,
    customLayout,
    // Its content drawn offscreen as one group, then composited (`v[0]`: the blend mode, for
    // `blendMode`).
    compositingGroup,
    blendMode,
    // Content built from the size the reader is given (SizeReader).
    sizeReader,
    // Content drawn with its colours moved toward grey by `v[0]` (0 … 1).
    grayscale,
};

enum class ContentMode { fit, fill };

// The system's glass material: the regular variant, or the clear one, optionally tinted. Drawn
// here as a translucent sheen in the shape with a bright rim.
struct Glass {
    enum class Variant { regular, clear };
    Variant variant = Variant::regular;
    std::optional<Color> tintColor;
    static Glass regular() { return {}; }
    static Glass clear() { return {Variant::clear, std::nullopt}; }
    Glass tint(Color color) const { return {variant, color}; }
    bool operator==(const Glass&) const = default;
};

enum class StackAxis : std::uint8_t { vertical, horizontal, layered };

struct ShapeStyle {
    enum class Mode { fill, stroke, strokeBorder };
    Mode mode = Mode::fill;
    std::optional<Color> color;  // none: the foreground
    drawing::FillRule fillRule = drawing::FillRule::nonZero;
    StrokeStyle stroke;
};

// An optional number in the room of a number: "none" is a NaN bit pattern arithmetic never makes.
class PackedOptional {
public:
    constexpr PackedOptional() = default;
    explicit PackedOptional(std::optional<double> value) { *this = value; }
    PackedOptional& operator=(std::optional<double> value) {
        bits_ = value ? std::bit_cast<std::uint64_t>(*value) : kNone;
        return *this;
    }
    bool has_value() const { return bits_ != kNone; }
    explicit operator bool() const { return has_value(); }
    double operator*() const { return std::bit_cast<double>(bits_); }
    double value_or(double otherwise) const { return has_value() ? **this : otherwise; }
    operator std::optional<double>() const {  // NOLINT: reads as the optional it stands for
        return has_value() ? std::optional<double>(**this) : std::nullopt;
    }

private:
    static constexpr std::uint64_t kNone = 0x7ff4'd0e5'0000'0001ull;  // a signalling NaN
    std::uint64_t bits_ = kNone;
};

namespace detail {
// A part of a node that few nodes set, held out of line and made at its first write; a node
// without it reads the part's defaults. A copied node copies it. A builder that knows the part
// it sets lends the node storage made in the node's own allocation (`lend`): one allocation a
// node instead of two, the part beside the node it belongs to.
template <class T>
class NodePart {
public:
    NodePart() = default;
    NodePart(const NodePart& other) : bits_(other.part() ? owning(new T(*other.part())) : 0) {}
    // Lent storage lives and dies with the node it was lent to: a move takes a copy of it.
    NodePart(NodePart&& other) : bits_(other.lent() ? NodePart(other).release() : other.release()) {}
    NodePart& operator=(const NodePart& other) {
        if (this != &other) reset(other.part() ? owning(new T(*other.part())) : 0);
        return *this;
    }
    NodePart& operator=(NodePart&& other) {
        if (this != &other) reset(other.lent() ? NodePart(other).release() : other.release());
        return *this;
    }
    ~NodePart() { reset(0); }
    const T& get() const { return bits_ ? *part() : defaults(); }
    T& edit() {
        if (!bits_) bits_ = owning(new T());
        return *part();
    }
    // Storage beside the node, outliving no one: the node's own allocation.
    void lend(T& storage) {
        reset(0);
        bits_ = reinterpret_cast<std::uintptr_t>(&storage) | kLent;
    }

private:
    static constexpr std::uintptr_t kLent = 1;
    static_assert(alignof(T) > kLent);
    static std::uintptr_t owning(T* part) { return reinterpret_cast<std::uintptr_t>(part); }
    T* part() const { return reinterpret_cast<T*>(bits_ & ~kLent); }
    bool lent() const { return (bits_ & kLent) != 0; }
    std::uintptr_t release() { return std::exchange(bits_, 0); }
    void reset(std::uintptr_t bits) {
        if (bits_ && !lent()) delete part();
        bits_ = bits;
    }
    static const T& defaults() {
        static const T& none = *new T();
        return none;
    }
    // The part's address, with the low bit set when it is lent storage rather than owned.
    std::uintptr_t bits_ = 0;
};

// A node or drawn node made together with one of its parts.
template <class Owner, class Part>
struct WithPart {
    Owner owner;
    Part part;
};
}  // namespace detail

struct Node {
    // The shape a shape, clip or content-shape node draws or tests with.
    struct Paint {
        AnyShape shape;
        ShapeStyle shapeStyle;
    };
    // Transforms' anchors and axes, animations and transitions.
    struct Motion {
        Axis3 axis3;
        UnitPoint anchor;
        Animation animation;
        std::optional<Animation> optAnimation;
        Transition transition;
    };
    // The closures a node may carry.
    struct Calls {
        std::function<void(drawing::GraphicsContext&, Size)> draw;
        std::function<void(Transaction&)> transactionFn;
        std::function<void(EnvironmentValues&)> environmentFn;
        std::function<void()> action;
        // A geometry reader's callback, given its new global frame.
        std::function<void(Rect)> frameChanged;
        // A canvas-kind leaf holding a native view made and updated by a `Representable`.
        std::shared_ptr<const RepresentableBox> native;
    };

    NodeKind kind = NodeKind::empty;
    bool flags[2] = {false, false};
    Alignment alignment;
    StackAxis axis = StackAxis::vertical;
    std::vector<View> children;
    std::string text;  // text, symbol name, tag, accessibility label
    double v[6] = {0, 0, 0, 0, 0, 0};
    PackedOptional o[6];
    std::uint64_t key = 0;
    std::shared_ptr<const Box> box;
    std::shared_ptr<const void> control;
    // What the kinds added with the containers, presentations and layouts carry.
    std::shared_ptr<const void> spec;

    // The rarely set parts, read (defaults when unset) and written (made at the first write).
    const AnyShape& shape() const { return paint_.get().shape; }
    AnyShape& shape() { return paint_.edit().shape; }
    const ShapeStyle& shapeStyle() const { return paint_.get().shapeStyle; }
    ShapeStyle& shapeStyle() { return paint_.edit().shapeStyle; }
    const Color& color() const { return color_.get(); }
    Color& color() { return color_.edit(); }
    const drawing::Image& image() const { return image_.get(); }
    drawing::Image& image() { return image_.edit(); }
    const Axis3& axis3() const { return motion_.get().axis3; }
    Axis3& axis3() { return motion_.edit().axis3; }
    const UnitPoint& anchor() const { return motion_.get().anchor; }
    UnitPoint& anchor() { return motion_.edit().anchor; }
    const Animation& animation() const { return motion_.get().animation; }
    Animation& animation() { return motion_.edit().animation; }
    const std::optional<Animation>& optAnimation() const { return motion_.get().optAnimation; }
    std::optional<Animation>& optAnimation() { return motion_.edit().optAnimation; }
    const Transition& transition() const { return motion_.get().transition; }
    Transition& transition() { return motion_.edit().transition; }
    const auto& draw() const { return calls_.get().draw; }
    auto& draw() { return calls_.edit().draw; }
    const auto& transactionFn() const { return calls_.get().transactionFn; }
    auto& transactionFn() { return calls_.edit().transactionFn; }
    const auto& environmentFn() const { return calls_.get().environmentFn; }
    auto& environmentFn() { return calls_.edit().environmentFn; }
    const auto& action() const { return calls_.get().action; }
    auto& action() { return calls_.edit().action; }
    const auto& frameChanged() const { return calls_.get().frameChanged; }
    auto& frameChanged() { return calls_.edit().frameChanged; }
    const auto& native() const { return calls_.get().native; }
    auto& native() { return calls_.edit().native; }

    // A node of `kind` made with its part `P` (Paint, Color, drawing::Image, Motion or Calls)
    // in the node's own allocation, for the builders that set that part.
    template <class P>
    static std::shared_ptr<Node> makeWith(NodeKind kind);

private:
    detail::NodePart<Paint> paint_;
    detail::NodePart<Color> color_;
    detail::NodePart<drawing::Image> image_;
    detail::NodePart<Motion> motion_;
    detail::NodePart<Calls> calls_;
};

// A hashable key for `.animation(a, value)`, `.id(x)` and `.onChange(value, f)`.
template <class T>
std::uint64_t valueKey(const T& value);

inline std::uint64_t mixKey(std::uint64_t a, std::uint64_t b) {
    a ^= b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2);
    return a * 0xff51afd7ed558ccdull;
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
std::uint64_t valueKey(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? 0x51u : 0x50u;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::uint64_t>(value) * 0x9e3779b97f4a7c15ull + 7;
    } else if constexpr (std::is_arithmetic_v<T>) {
        const double d = static_cast<double>(value);
        return std::bit_cast<std::uint64_t>(d == 0 ? 0.0 : d);
    } else if constexpr (IsOptional<T>::value) {
        return value ? mixKey(1, valueKey(*value)) : 0x6e6f6e65ull;
    } else if constexpr (requires {
                             value.width;
                             value.height;
                         }) {
        return mixKey(valueKey(value.width), valueKey(value.height));
    } else if constexpr (requires {
                             value.x;
                             value.y;
                         }) {
        return mixKey(valueKey(value.x), valueKey(value.y));
    } else {
        return static_cast<std::uint64_t>(std::hash<T>{}(value));
    }
}

class View {
public:
    View() = default;
    explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    // A component value.
    template <class C>
    requires requires(const C& c, Context& ctx) {
        { c.body(ctx) } -> std::convertible_to<View>;
    }
    View(C component);  // NOLINT: components convert to views where a view goes

    bool isEmpty() const { return !node_ || node_->kind == NodeKind::empty; }
    const Node* node() const { return node_.get(); }
    const std::shared_ptr<const Node>& shared() const { return node_; }

    // Layout.
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = {}) const;
    View frame(double side) const { return frame(side, side); }
    View flexFrame(std::optional<double> minWidth, std::optional<double> idealWidth,
                   std::optional<double> maxWidth, std::optional<double> minHeight,
                   std::optional<double> idealHeight, std::optional<double> maxHeight,
                   Alignment alignment = {}) const;
    View padding(double all) const { return padding(EdgeInsets{all, all, all, all}); }
    View padding(EdgeInsets insets) const;
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View position(double x, double y) const;
    // Proposes the content a size of `ratio` (width over height) that fits in (or fills) the
    // proposal; without a proposal, the content's ideal size shaped to the ratio.
    View aspectRatio(double ratio, ContentMode mode = ContentMode::fit) const;

    // Presentation (no effect on layout).
    View offset(double x, double y) const;
    View opacity(double value) const;
    View scaleEffect(double s, UnitPoint anchor = {}) const { return scaleEffect(s, s, anchor); }
    View scaleEffect(double sx, double sy, UnitPoint anchor = {}) const;
    View rotationEffect(double degrees, UnitPoint anchor = {}) const;
    // Drawn in perspective (the nearer edge larger), offscreen and warped.
    View rotation3DEffect(double degrees, Axis3 axis, UnitPoint anchor = {}, double anchorZ = 0,
                          double perspective = 1) const;
    View shadow(Color color, double radius, double x = 0, double y = 0) const;
    // A Gaussian blur of `radius` points; not opaque, it spreads past the frame and thins the
    // edges, opaque it stays inside the frame.
    View blur(double radius, bool opaque = false) const;
    // The content's colours moved toward their grey by `amount` (0: unchanged, 1: fully grey);
    // animatable.
    View grayscale(double amount) const;
    // Drawing order among the children of a layered stack: ascending z, equal z in declaration
    // order. A `ForEach` inside the stack lends its children to it, so each competes on its own;
    // a nested stack keeps its children's z to itself. Layout is unchanged.
    View zIndex(double z) const;
    // The content composited as one group: blend modes inside it act on the group only.
    View compositingGroup() const;
    // The content drawn as one group, composited onto what lies below with `mode`.
    View blendMode(drawing::BlendMode mode) const;

    // Layers.
    View overlay(View layer, Alignment alignment = {}) const;
    View background(View layer, Alignment alignment = {}) const;
    View clipShape(AnyShape shape) const;
    // Draws the view only where `mask` has alpha; the mask takes its own size and sits at
    // `alignment` in the view's frame (as an overlay does). Hit testing is the view's own.
    View mask(View mask, Alignment alignment = {}) const;

    // The glass material behind the view, in `shape` (Glass.cpp).
    View glassEffect(Glass glass, AnyShape shape) const;
    // Calls `action` with whether more than `threshold` of the view's area shows in the
    // visible part of its scroll view (the host's bounds outside any scroll view), after each
    // update that changes the answer, the first one included (GeometryReader.cpp).
    View onScrollVisibilityChange(double threshold, std::function<void(bool)> action) const;

    // Hit testing.
    View allowsHitTesting(bool enabled) const;
    View contentShape(AnyShape shape) const;

    // Animation.
    template <class T>
    View animation(std::optional<Animation> animation, const T& value) const {
        return animationKeyed(std::move(animation), valueKey(value));
    }
    View animationKeyed(std::optional<Animation> animation, std::uint64_t key) const;
    View transaction(std::function<void(Transaction&)> change) const;
    View transition(Transition transition) const;

    // Environment and text.
    template <class T>
    View environment(T EnvironmentValues::*member, T value) const {
        return environmentChange([member, value](EnvironmentValues& env) { env.*member = value; });
    }
    View environmentChange(std::function<void(EnvironmentValues&)> change) const;
    View font(Font font) const;
    View foreground(Color color) const;
    View lineLimit(std::optional<int> lines) const;
    // Where the lines of a wrapped text sit; centred unless changed.
    View multilineTextAlignment(TextAlignment alignment) const;
    View minimumScaleFactor(double factor) const;
    View truncationMode(TruncationMode mode) const;

    // Identity, names and changes.
    template <class T>
    View id(const T& value) const {
        return idKeyed(valueKey(value));
    }
    // A text id is also kept as text, for the scroll positions that name views by it.
    View id(const std::string& value) const;
    View idKeyed(std::uint64_t key) const;
    View tag(std::string name) const;
    // The view reads as one element with this label; its children are ignored.
    View accessibilityLabel(std::string label) const;
    template <class T>
    View onChange(const T& value, std::function<void()> action) const {
        return onChangeKeyed(valueKey(value), std::move(action));
    }
    View onChangeKeyed(std::uint64_t key, std::function<void()> action) const;

    template <class M>
    requires requires(const M& m, Context& ctx, View content) {
        { m.body(ctx, content) } -> std::convertible_to<View>;
    }
    View modifier(M modifier) const;

    // Images.
    View resizable() const;
    View aspectFit() const;

    // Controls (Controls.cpp). These set options for every control below the view.
    View disabled(bool isDisabled) const;
    View keyboardShortcut(KeyboardShortcut shortcut) const;
    View buttonStyle(ButtonStyle style) const;
    View pickerStyle(PickerStyle style) const;
    View toggleStyle(ToggleStyle style) const;
    View textFieldStyle(TextFieldStyle style) const;
    View controlSize(ControlSize size) const;
    View labelsHidden() const;
    View focusable(bool isFocusable = true) const;
    // The field below takes focus while `isFocused` is true, and sets it as focus comes and goes.
    View focused(Binding<bool> isFocused) const;
    // A text field below selects all its text when it takes focus, and again at every press
    // on it while it has focus.
    View selectsAllOnFocus(bool selects = true) const;
    // The font of the text fields below (not the text editor, which takes the view's font).
    View textFieldFont(Font font) const;
    // Focused controls below keep focus but draw no focus ring.
    View focusEffectDisabled(bool disabled = true) const;
    // Return in a text field below.
    View onSubmit(std::function<void()> action) const;
    // Keys reaching a focused text field below, before it edits: arrows, Return, Escape.
    View onKeyPress(std::function<KeyPressResult(const KeyPress&)> action) const;
    // Draws the controls below in a fixed state (galleries).
    View previewPhase(ControlPhase phase) const;
    // Hover tracking: `action(true)` when the pointer enters the view, `action(false)` when it
    // leaves.
    View onHover(std::function<void(bool)> action) const;
    // A tooltip shown after the pointer rests on the view for the hover delay.
    View help(std::string text) const;
    // A menu opened by a secondary click on the view.
    View contextMenu(std::vector<MenuItem> items) const;

    // Presentations (Presentations.cpp), shown while `isPresented` is true; dismissing one sets
    // it false.
    View sheet(Binding<bool> isPresented, std::function<View()> content,
               std::function<void()> onDismiss = {}) const;
    // Shown while `item` holds a value, built from the value current at each evaluation;
    // dismissing it clears the item. It follows the item's presence, not its identity.
    template <class T>
    View sheet(Binding<std::optional<T>> item, std::function<View(const T&)> content) const {
        return sheet(Binding<bool>([item] { return item.get().has_value(); },
                                   [item](bool on) {
                                       if (!on) item.set(std::nullopt);
                                   }),
                     [item, content] {
                         const std::optional<T> now = item.get();
                         return now ? content(*now) : View{};
                     });
    }
    // Attached to the view's frame; the arrow sits on `arrowEdge` of the view.
    View popover(Binding<bool> isPresented, std::function<View()> content,
                 Edge arrowEdge = Edge::top) const;
    View alert(std::string title, Binding<bool> isPresented, std::vector<AlertButton> buttons,
               std::string message = {}) const;
    // An alert whose actions start with `field` (a text field) above its buttons.
    View alert(std::string title, Binding<bool> isPresented, View field,
               std::vector<AlertButton> buttons, std::string message = {}) const;
    // Without a cancel button one named "Cancel" is added.
    View confirmationDialog(std::string title, Binding<bool> isPresented,
                            std::vector<AlertButton> buttons, std::string message = {}) const;
    // The window's title, subtitle and toolbar items, bridged by the host into its window.
    View navigationTitle(std::string title) const;
    View navigationSubtitle(std::string subtitle) const;
    View toolbar(std::vector<View> items) const;
    // The window's toolbar background: hidden lets the content show under the title bar.
    View toolbarBackgroundHidden(bool hidden = true) const;

    // Gestures and drops (Gestures.cpp).
    View onTapGesture(std::function<void()> action) const { return onTapGesture(1, std::move(action)); }
    View onTapGesture(int count, std::function<void()> action) const;
    View gesture(DragGesture drag) const;
    // Recognised together with the gestures and controls inside the view.
    View simultaneousGesture(DragGesture drag) const;
    View coordinateSpace(std::string name) const;
    // Drops of the given kinds; `isTargeted` follows a drag of such items over the view. The
    // action answers whether it took the drop.
    View onDrop(std::vector<DropItem::Kind> kinds, Binding<bool> isTargeted,
                std::function<bool(const std::vector<DropItem>&, Point)> action) const;

    // Life cycle (Gestures.cpp): after the update that first shows the view, after the update
    // that removes it, and at each post of a notification (on the main thread).
    View onAppear(std::function<void()> action) const;
    View onDisappear(std::function<void()> action) const;
    View onReceive(std::string notification, std::function<void(const Notification&)> action) const;
    // Calls `action` every `interval` seconds on the main loop, from when the view is first
    // shown until it goes (a repeating timer tied to the view).
    View onTimer(double interval, std::function<void()> action) const;

    // Geometry (Layouts.cpp). A view that is not the source takes the frame of the source with
    // the same id in the namespace; a change animates with the update's animation.
    template <class T>
    View matchedGeometryEffect(const T& id, std::string ns, bool isSource = true) const {
        return matchedGeometryKeyed(valueKey(id), std::move(ns), isSource);
    }
    View matchedGeometryKeyed(std::uint64_t key, std::string ns, bool isSource) const;
    template <PreferenceKeyType K>
    View preference(typename K::Value value) const;
    // A preference computed from the view's laid-out size.
    template <PreferenceKeyType K>
    View preference(std::function<typename K::Value(Size)> fromSize) const;
    // A preference computed from the view's laid-out frame in the enclosing coordinate space
    // named `space` (offsets count, animations do not); outside such a space, in the frame of
    // the view that reads the preference.
    template <PreferenceKeyType K>
    View preference(std::string space, std::function<typename K::Value(Rect)> fromFrame) const;
    // Called after an update with the reduced value of the preferences below, when it changed.
    template <PreferenceKeyType K>
    View onPreferenceChange(std::function<void(const typename K::Value&)> action) const;
    // A number a custom layout reads from this subview.
    View layoutValue(std::string key, double value) const;

private:
    View wrap(NodeKind kind, const std::function<void(Node&)>& setup) const;
    template <class P>
    View wrapWith(NodeKind kind, const std::function<void(Node&)>& setup) const;
    std::shared_ptr<const Node> node_;
};

// What a body sees while it is evaluated.
class Context {
public:
    explicit Context(const EnvironmentValues& env, std::shared_ptr<StateStore> store = nullptr)
        : env_(env), store_(store ? std::move(store) : std::make_shared<StateStore>()) {}
    // The element's state under `key`, made from `initial` at its first read.
    template <class T>
    StateRef<T> state(const std::string& key, T initial) const {
        return stateIn(store_, key, std::move(initial));
    }
    // The same, made by `make()` at its first read only.
    template <class T, class Make>
    StateRef<T> stateMade(const std::string& key, Make&& make) const {
        return stateInMade<T>(store_, key, std::forward<Make>(make));
    }
    // A call that marks this element for evaluation again; it holds the element weakly, so an
    // object the element's state keeps may keep it without a cycle.
    std::function<void()> invalidator() const {
        std::weak_ptr<StateStore> weak = store_;
        return [weak] {
            if (auto store = weak.lock(); store && store->invalidate) store->invalidate();
        };
    }
    const EnvironmentValues& env() const { return env_; }
    // Re-evaluates this body at every announcement of `object`.
    void observe(const ObservableObject& object) const {
        TrackingScope::record(object.objectWillChange);
    }
    // The workspace's accessibility options, read now.
    bool reduceMotion() const;
    bool reduceTransparency() const;

private:
    const EnvironmentValues& env_;
    std::shared_ptr<StateStore> store_;
};

template <class T>
struct BoxOf final : Box {
    explicit BoxOf(T v) : value(std::move(v)) {}
    T value;
    const std::type_info& type() const override { return typeid(T); }
    bool equatable() const override { return std::equality_comparable<T>; }
    bool equals(const Box& other) const override {
        if constexpr (std::equality_comparable<T>) {
            if (other.type() != typeid(T)) return false;
            return static_cast<const BoxOf<T>&>(other).value == value;
        } else {
            return false;
        }
    }
    View body(Context& ctx, const View* content) const override {
        if constexpr (requires(const T& t, Context& c) { t.body(c); }) {
            return View(value.body(ctx));
        } else {
            return View(value.body(ctx, content ? *content : View{}));
        }
    }
};

template <class C>
requires requires(const C& c, Context& ctx) {
    { c.body(ctx) } -> std::convertible_to<View>;
}
View::View(C component) {
    auto node = std::make_shared<Node>();
    node->kind = NodeKind::component;
    node->box = std::make_shared<BoxOf<C>>(std::move(component));
    node_ = std::move(node);
}

template <class M>
requires requires(const M& m, Context& ctx, View content) {
    { m.body(ctx, content) } -> std::convertible_to<View>;
}
View View::modifier(M modifier) const {
    auto node = std::make_shared<Node>();
    node->kind = NodeKind::modifier;
    node->children.push_back(*this);
    node->box = std::make_shared<BoxOf<M>>(std::move(modifier));
    return View(std::move(node));
}

// The type-erased side of a preference key: a value (constant or from the laid-out size) or a
// reader's action, with the key's default, reduction and equality.
struct PreferenceSpec {
    const std::type_info* key = nullptr;
    std::shared_ptr<const void> value;
    std::function<std::shared_ptr<const void>(Size)> fromSize;
    // From the view's laid-out frame in the named coordinate space `space`.
    std::function<std::shared_ptr<const void>(Rect)> fromFrame;
    std::string space;
    std::function<std::shared_ptr<void>()> makeDefault;
    std::function<void(void* into, const void* next)> reduce;
    std::function<bool(const void*, const void*)> equal;
    std::function<void(const void*)> action;

    template <class K>
    static std::shared_ptr<PreferenceSpec> of() {
        using V = typename K::Value;
        auto spec = std::make_shared<PreferenceSpec>();
        spec->key = &typeid(K);
        spec->makeDefault = [] { return std::make_shared<V>(K::defaultValue()); };
        spec->reduce = [](void* into, const void* next) {
            K::reduce(*static_cast<V*>(into), *static_cast<const V*>(next));
        };
        spec->equal = [](const void* a, const void* b) {
            return *static_cast<const V*>(a) == *static_cast<const V*>(b);
        };
        return spec;
    }
};

template <PreferenceKeyType K>
View View::preference(typename K::Value value) const {
    auto spec = PreferenceSpec::of<K>();
    spec->value = std::make_shared<const typename K::Value>(std::move(value));
    return preferenceNode(*this, std::move(spec));
}

template <PreferenceKeyType K>
View View::preference(std::function<typename K::Value(Size)> fromSize) const {
    auto spec = PreferenceSpec::of<K>();
    spec->fromSize = [fromSize](Size size) -> std::shared_ptr<const void> {
        return std::make_shared<const typename K::Value>(fromSize(size));
    };
    return preferenceNode(*this, std::move(spec));
}

template <PreferenceKeyType K>
View View::preference(std::string space, std::function<typename K::Value(Rect)> fromFrame) const {
    auto spec = PreferenceSpec::of<K>();
    spec->space = std::move(space);
    spec->fromFrame = [fromFrame](Rect frame) -> std::shared_ptr<const void> {
        return std::make_shared<const typename K::Value>(fromFrame(frame));
    };
    return preferenceNode(*this, std::move(spec));
}

template <PreferenceKeyType K>
View View::onPreferenceChange(std::function<void(const typename K::Value&)> action) const {
    auto spec = PreferenceSpec::of<K>();
    spec->action = [action](const void* v) { action(*static_cast<const typename K::Value*>(v)); };
    return preferenceReaderNode(*this, std::move(spec));
}

// --- Builders --------------------------------------------------------------------------------

View Text(std::string text);
// A symbol of the catalogue, sized by the font.
View Symbol(std::string name);
// A symbol that, changed for another under an animation, swaps by the replace effect: the old
// one shrinks and fades away while the new one grows in.
View ReplacingSymbol(std::string name);
View Picture(drawing::Image image);
View VStack(std::vector<View> children, double spacing = 8,
            HorizontalAlignment alignment = HorizontalAlignment::center);
View HStack(std::vector<View> children, double spacing = 8,
            VerticalAlignment alignment = VerticalAlignment::center);
View ZStack(std::vector<View> children, Alignment alignment = {});
View Spacer(double minLength = 0);
View ColorView(Color color);
View Canvas(std::function<void(drawing::GraphicsContext&, Size)> draw);
// A clear view that takes the proposal and calls `onChange` with its frame in window
// coordinates (y down) after each update that moved or resized it; never for the first frame.
View GeometryReader(std::function<void(Rect global)> onChange);
// Takes all the space offered, and shows what `content` builds for that size. The first layout of
// a new size builds it once more, within the same update.
View SizeReader(std::function<View(Size)> content);
// Children made from indices 0..<count, identified by index.
View ForEach(int count, const std::function<View(int)>& make);
// Children identified by the ids `idOf` gives (integers, strings, ...): a child keeps its state
// and its place in animations when others come, go or move.
View ForEachKeyed(std::vector<std::pair<std::uint64_t, View>> children);
template <class Item, class IdOf, class Make>
View ForEach(const std::vector<Item>& items, IdOf idOf, Make make) {
    std::vector<std::pair<std::uint64_t, View>> children;
    children.reserve(items.size());
    for (const auto& item : items) children.emplace_back(valueKey(idOf(item)), View(make(item)));
    return ForEachKeyed(std::move(children));
}
// `view` when `condition` holds, else no view.
inline View when(bool condition, const std::function<View()>& make) {
    return condition ? make() : View{};
}

// A plain stroke of `width` points.
inline StrokeStyle strokeWidth(double width) {
    StrokeStyle s;
    s.lineWidth = width;
    return s;
}

View fill(AnyShape shape, std::optional<Color> color = std::nullopt,
          drawing::FillRule rule = drawing::FillRule::nonZero);
View stroke(AnyShape shape, std::optional<Color> color, StrokeStyle style);
// Stroked inside the outline: the shape inset by half the line width.
View strokeBorder(AnyShape shape, std::optional<Color> color, StrokeStyle style);

}  // namespace platform::ui
