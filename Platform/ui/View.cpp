#include "Platform/ui/View.h"

#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "Platform/appkit/Workspace.h"

namespace platform::ui {

std::string Box::typeName() const {
    // Demangling allocates: each type's name is worked out once.
    static std::mutex lock;
    static auto* names = new std::unordered_map<std::type_index, std::string>();
    std::lock_guard guard(lock);
    auto [it, inserted] = names->try_emplace(std::type_index(type()));
    if (!inserted) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type().name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type().name();
    std::free(demangled);
    // Without namespaces or template arguments.
    if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    it->second = name;
    return name;
}

bool Context::reduceMotion() const {
    return Workspace::shared().reduceMotion();
}

bool Context::reduceTransparency() const {
    return Workspace::shared().reduceTransparency();
}

template <class P>
std::shared_ptr<Node> Node::makeWith(NodeKind kind) {
    auto both = std::make_shared<detail::WithPart<Node, P>>();
    Node& n = both->owner;
    n.kind = kind;
    if constexpr (std::is_same_v<P, Paint>) n.paint_.lend(both->part);
    if constexpr (std::is_same_v<P, Color>) n.color_.lend(both->part);
    if constexpr (std::is_same_v<P, drawing::Image>) n.image_.lend(both->part);
    if constexpr (std::is_same_v<P, Motion>) n.motion_.lend(both->part);
    if constexpr (std::is_same_v<P, Calls>) n.calls_.lend(both->part);
    return std::shared_ptr<Node>(std::move(both), &n);
}
template std::shared_ptr<Node> Node::makeWith<Node::Paint>(NodeKind);
template std::shared_ptr<Node> Node::makeWith<Color>(NodeKind);
template std::shared_ptr<Node> Node::makeWith<drawing::Image>(NodeKind);
template std::shared_ptr<Node> Node::makeWith<Node::Motion>(NodeKind);
template std::shared_ptr<Node> Node::makeWith<Node::Calls>(NodeKind);

namespace {
std::shared_ptr<Node> make(NodeKind kind) {
    auto n = std::make_shared<Node>();
    n->kind = kind;
    return n;
}
}  // namespace

// A wrapper whose setup writes the part `P`: made with it.
template <class P>
View View::wrapWith(NodeKind kind, const std::function<void(Node&)>& setup) const {
    auto n = Node::makeWith<P>(kind);
    n->children.push_back(*this);
    setup(*n);
    return View(std::move(n));
}

View View::wrap(NodeKind kind, const std::function<void(Node&)>& setup) const {
    auto n = make(kind);
    n->children.push_back(*this);
    setup(*n);
    return View(std::move(n));
}

View View::frame(std::optional<double> width, std::optional<double> height,
                 Alignment alignment) const {
    return wrap(NodeKind::frame, [&](Node& n) {
        n.o[0] = width;
        n.o[1] = height;
        n.alignment = alignment;
    });
}

View View::flexFrame(std::optional<double> minWidth, std::optional<double> idealWidth,
                     std::optional<double> maxWidth, std::optional<double> minHeight,
                     std::optional<double> idealHeight, std::optional<double> maxHeight,
                     Alignment alignment) const {
    return wrap(NodeKind::flexFrame, [&](Node& n) {
        n.o[0] = minWidth;
        n.o[1] = idealWidth;
        n.o[2] = maxWidth;
        n.o[3] = minHeight;
        n.o[4] = idealHeight;
        n.o[5] = maxHeight;
        n.alignment = alignment;
    });
}

View View::padding(EdgeInsets e) const {
    return wrap(NodeKind::padding, [&](Node& n) {
        n.v[0] = e.top;
        n.v[1] = e.left;
        n.v[2] = e.bottom;
        n.v[3] = e.right;
    });
}

View View::fixedSize(bool horizontal, bool vertical) const {
    return wrap(NodeKind::fixedSize, [&](Node& n) {
        n.flags[0] = horizontal;
        n.flags[1] = vertical;
    });
}

View View::aspectRatio(double ratio, ContentMode mode) const {
    return wrap(NodeKind::aspectRatio, [&](Node& n) {
        n.v[0] = ratio;
        n.flags[0] = mode == ContentMode::fill;
    });
}

View View::position(double x, double y) const {
    return wrap(NodeKind::position, [&](Node& n) {
        n.v[0] = x;
        n.v[1] = y;
    });
}

View View::offset(double x, double y) const {
    return wrap(NodeKind::offset, [&](Node& n) {
        n.v[0] = x;
        n.v[1] = y;
    });
}

View View::opacity(double value) const {
    return wrap(NodeKind::opacity, [&](Node& n) { n.v[0] = value; });
}

View View::scaleEffect(double sx, double sy, UnitPoint anchor) const {
    return wrapWith<Node::Motion>(NodeKind::scale, [&](Node& n) {
        n.v[0] = sx;
        n.v[1] = sy;
        n.anchor() = anchor;
    });
}

View View::rotationEffect(double degrees, UnitPoint anchor) const {
    return wrapWith<Node::Motion>(NodeKind::rotation, [&](Node& n) {
        n.v[0] = degrees;
        n.anchor() = anchor;
    });
}

View View::rotation3DEffect(double degrees, Axis3 axis, UnitPoint anchor, double anchorZ,
                            double perspective) const {
    return wrapWith<Node::Motion>(NodeKind::rotation3D, [&](Node& n) {
        n.v[0] = degrees;
        n.v[1] = anchorZ;
        n.v[2] = perspective;
        n.axis3() = axis;
        n.anchor() = anchor;
    });
}

View View::shadow(Color color, double radius, double x, double y) const {
    return wrapWith<Color>(NodeKind::shadow, [&](Node& n) {
        n.color() = color;
        n.v[0] = radius;
        n.v[1] = x;
        n.v[2] = y;
    });
}

View View::blur(double radius, bool opaque) const {
    return wrap(NodeKind::blur, [&](Node& n) {
        n.v[0] = radius;
        n.flags[0] = opaque;
    });
}

View View::grayscale(double amount) const {
    return wrap(NodeKind::grayscale, [&](Node& n) { n.v[0] = std::clamp(amount, 0.0, 1.0); });
}

View View::zIndex(double z) const {
    return wrap(NodeKind::zIndex, [&](Node& n) { n.v[0] = z; });
}

View View::compositingGroup() const {
    return wrap(NodeKind::compositingGroup, [](Node&) {});
}

View View::blendMode(drawing::BlendMode mode) const {
    return wrap(NodeKind::blendMode, [&](Node& n) { n.v[0] = static_cast<double>(mode); });
}

View View::overlay(View layer, Alignment alignment) const {
    return wrap(NodeKind::overlay, [&](Node& n) {
        n.children.push_back(std::move(layer));
        n.alignment = alignment;
    });
}

View View::background(View layer, Alignment alignment) const {
    return wrap(NodeKind::background, [&](Node& n) {
        n.children.push_back(std::move(layer));
        n.alignment = alignment;
    });
}

View View::clipShape(AnyShape shape) const {
    return wrapWith<Node::Paint>(NodeKind::clip, [&](Node& n) { n.shape() = std::move(shape); });
}

View View::allowsHitTesting(bool enabled) const {
    return wrap(NodeKind::hitTesting, [&](Node& n) { n.flags[0] = enabled; });
}

View View::contentShape(AnyShape shape) const {
    return wrapWith<Node::Paint>(NodeKind::contentShape, [&](Node& n) { n.shape() = std::move(shape); });
}

View View::animationKeyed(std::optional<Animation> animation, std::uint64_t key) const {
    return wrapWith<Node::Motion>(NodeKind::animation, [&](Node& n) {
        n.optAnimation() = std::move(animation);
        n.key = key;
    });
}

View View::transaction(std::function<void(Transaction&)> change) const {
    return wrapWith<Node::Calls>(NodeKind::transaction, [&](Node& n) { n.transactionFn() = std::move(change); });
}

View View::transition(Transition transition) const {
    return wrapWith<Node::Motion>(NodeKind::transition, [&](Node& n) { n.transition() = transition; });
}

View View::environmentChange(std::function<void(EnvironmentValues&)> change) const {
    return wrapWith<Node::Calls>(NodeKind::environment, [&](Node& n) { n.environmentFn() = std::move(change); });
}

View View::font(Font font) const {
    return environmentChange([font](EnvironmentValues& env) { env.font = font; });
}

View View::foreground(Color color) const {
    return environmentChange([color](EnvironmentValues& env) { env.foreground = color; });
}

View View::lineLimit(std::optional<int> lines) const {
    return environmentChange([lines](EnvironmentValues& env) { env.lineLimit = lines; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    return environmentChange(
        [alignment](EnvironmentValues& env) { env.multilineTextAlignment = alignment; });
}

View View::minimumScaleFactor(double factor) const {
    return environmentChange([factor](EnvironmentValues& env) { env.minimumScaleFactor = factor; });
}

View View::truncationMode(TruncationMode mode) const {
    return environmentChange([mode](EnvironmentValues& env) { env.truncationMode = mode; });
}

View View::idKeyed(std::uint64_t key) const {
    return wrap(NodeKind::identity, [&](Node& n) { n.key = key; });
}

View View::id(const std::string& value) const {
    return wrap(NodeKind::identity, [&](Node& n) {
        n.key = valueKey(value);
        n.text = value;
    });
}

View View::tag(std::string name) const {
    return wrap(NodeKind::tag, [&](Node& n) { n.text = std::move(name); });
}

View View::accessibilityLabel(std::string label) const {
    return wrap(NodeKind::accessibility, [&](Node& n) { n.text = std::move(label); });
}

View View::onChangeKeyed(std::uint64_t key, std::function<void()> action) const {
    return wrapWith<Node::Calls>(NodeKind::onChange, [&](Node& n) {
        n.key = key;
        n.action() = std::move(action);
    });
}

View View::resizable() const {
    if (!node_ || node_->kind != NodeKind::image) return *this;
    auto n = std::make_shared<Node>(*node_);
    n->flags[0] = true;
    return View(std::move(n));
}

View View::aspectFit() const {
    if (!node_ || node_->kind != NodeKind::image) return *this;
    auto n = std::make_shared<Node>(*node_);
    n->flags[1] = true;
    return View(std::move(n));
}

View Text(std::string text) {
    auto n = make(NodeKind::text);
    n->text = std::move(text);
    return View(std::move(n));
}

View Symbol(std::string name) {
    auto n = make(NodeKind::symbol);
    n->text = std::move(name);
    return View(std::move(n));
}

View Picture(drawing::Image image) {
    auto n = Node::makeWith<drawing::Image>(NodeKind::image);
    n->image() = std::move(image);
    return View(std::move(n));
}

namespace {
View stack(StackAxis axis, std::vector<View> children, double spacing, Alignment alignment) {
    auto n = make(NodeKind::stack);
    n->axis = axis;
    n->children = std::move(children);
    n->v[0] = spacing;
    n->alignment = alignment;
    return View(std::move(n));
}
}  // namespace

View VStack(std::vector<View> children, double spacing, HorizontalAlignment alignment) {
    return stack(StackAxis::vertical, std::move(children), spacing,
                 {alignment, VerticalAlignment::center});
}

View HStack(std::vector<View> children, double spacing, VerticalAlignment alignment) {
    return stack(StackAxis::horizontal, std::move(children), spacing,
                 {HorizontalAlignment::center, alignment});
}

View ReplacingSymbol(std::string name) {
    constexpr double kReplaceScale = 0.5;
    // Identified by its name, so a new name is a new child and the old one leaves by its
    // transition.
    View symbol = Symbol(name).transition(Transition::fadeAndScale(kReplaceScale)).id(name);
    return ZStack({std::move(symbol)});
}

View ZStack(std::vector<View> children, Alignment alignment) {
    return stack(StackAxis::layered, std::move(children), 0, alignment);
}

View Spacer(double minLength) {
    auto n = make(NodeKind::spacer);
    n->v[0] = minLength;
    return View(std::move(n));
}

View ColorView(Color color) {
    auto n = Node::makeWith<Color>(NodeKind::color);
    n->color() = color;
    return View(std::move(n));
}

View Canvas(std::function<void(drawing::GraphicsContext&, Size)> draw) {
    auto n = Node::makeWith<Node::Calls>(NodeKind::canvas);
    n->draw() = std::move(draw);
    return View(std::move(n));
}

View ForEach(int count, const std::function<View(int)>& build) {
    std::vector<View> children;
    children.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) children.push_back(build(i));
    // A group: inside a stack its children join the stack; elsewhere it lays out as a ZStack.
    auto n = make(NodeKind::stack);
    n->axis = StackAxis::layered;
    n->children = std::move(children);
    n->flags[0] = true;
    return View(std::move(n));
}

View ForEachKeyed(std::vector<std::pair<std::uint64_t, View>> items) {
    std::vector<View> children;
    children.reserve(items.size());
    for (auto& [key, view] : items) children.push_back(view.idKeyed(key));
    auto n = make(NodeKind::stack);
    n->axis = StackAxis::layered;
    n->children = std::move(children);
    n->flags[0] = true;
    n->flags[1] = true;  // children identified by their keys
    return View(std::move(n));
}

View fill(AnyShape shape, std::optional<Color> color, drawing::FillRule rule) {
    auto n = Node::makeWith<Node::Paint>(NodeKind::shape);
    n->shape() = std::move(shape);
    n->shapeStyle().mode = ShapeStyle::Mode::fill;
    n->shapeStyle().color = color;
    n->shapeStyle().fillRule = rule;
    return View(std::move(n));
}

View stroke(AnyShape shape, std::optional<Color> color, StrokeStyle style) {
    auto n = Node::makeWith<Node::Paint>(NodeKind::shape);
    n->shape() = std::move(shape);
    n->shapeStyle().mode = ShapeStyle::Mode::stroke;
    n->shapeStyle().color = color;
    n->shapeStyle().stroke = std::move(style);
    return View(std::move(n));
}

View strokeBorder(AnyShape shape, std::optional<Color> color, StrokeStyle style) {
    auto n = Node::makeWith<Node::Paint>(NodeKind::shape);
    const double half = style.lineWidth / 2;
    n->shape() = shape.inset(half);
    n->shapeStyle().mode = ShapeStyle::Mode::strokeBorder;
    n->shapeStyle().color = color;
    n->shapeStyle().stroke = std::move(style);
    return View(std::move(n));
}

}  // namespace platform::ui
