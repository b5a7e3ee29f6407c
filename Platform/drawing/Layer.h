#pragma once

// The layer tree: what a layer-backed view shows. A layer has geometry (position, bounds,
// anchor, a 3-D transform, z position), looks (opacity, background, border, corner radius,
// contents with scale and gravity, a mask, named filters, rasterisation) and sublayers.
//
// Properties read and write like fields: `layer.opacity = 0.5f` sets, `float o = layer.opacity`
// or `layer.opacity()` reads. Every write counts in `Layer::writes()`, equal or not, so callers
// compare first. A write outside a transaction that disables actions, to a key whose action is
// not null, starts an implicit animation (0.25 s unless the transaction says otherwise) from the
// presented value. Geometry is y-down: a layer's bounds origin is its top-left corner.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/LayerAnimation.h"
#include "Platform/drawing/Path.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Transform3D.h"

namespace platform::drawing {

class Layer;

// The properties a write can name; `layerKeyName` gives the action key ("position", ...).
enum class LayerKey : std::uint8_t {
    position,
    bounds,
    anchorPoint,
    transform,
    zPosition,
    opacity,
    hidden,
    masksToBounds,
    cornerRadius,
    cornerCurve,
    backgroundColor,
    borderColor,
    borderWidth,
    contents,
    contentsScale,
    contentsGravity,
    mask,
    filters,
    shouldRasterize,
    rasterizationScale,
    geometryFlipped,
    actions,
    sublayers,
    path,
    fillColor,
    strokeColor,
    lineWidth,
    fillRule,
    frame,
    compositingFilter,
    colors,
    locations,
    startPoint,
    endPoint,
    gradientType,
    scale,
    sublayerTransform,
    shadowColor,
    shadowOpacity,
    shadowRadius,
    shadowOffset,
    shadowPath,
    string,
    font,
    foregroundColor,
    alignmentMode,
    wrapped,
    truncationMode,
    strokeEnd,
    lineCap,
    frost,
    count
};
std::string_view layerKeyName(LayerKey key);

// What the renderer draws of a layer beyond the common looks (the layer classes that have a
// drawing of their own say so here, so the renderer need not ask each layer its class).
enum class LayerDrawKind : std::uint8_t { plain, gradient, backdrop };

// How contents fill the bounds.
enum class ContentsGravity { resize, center, resizeAspect, resizeAspectFill };

// What a filter input holds: a number, a Boolean or an image.
using FilterValue = std::variant<double, bool, Image>;

// A named image filter with inputs. The key path "filters.<name>.<input>" reaches an input. Of
// the types, "CIGaussianBlur" (input "inputRadius") is drawn on any layer; a backdrop layer
// draws its chain of "gaussianBlur", "variableBlur" and "colorSaturate"; others are names only.
struct Filter {
    std::string type;
    std::string name;
    std::vector<std::pair<std::string, FilterValue>> inputs;

    static Filter named(std::string type, std::string name) {
        return {std::move(type), std::move(name), {}};
    }
    // A number input; none when the input is absent or holds no number.
    std::optional<double> input(std::string_view key) const;
    std::optional<bool> boolInput(std::string_view key) const;
    const Image* imageInput(std::string_view key) const;
    const FilterValue* value(std::string_view key) const;
    void setInput(std::string_view key, double value);
    void setValue(std::string_view key, FilterValue value);
    bool operator==(const Filter&) const = default;
};

// A new filter of a type the platform knows ("gaussianBlur", "variableBlur", "colorSaturate"),
// named after its type; none for another type, or one switched off (the simulated desktop can
// take the variable blur away, as an older system lacks it).
std::optional<Filter> makeFilter(std::string_view type);
void setFilterTypeAvailable(std::string_view type, bool available);

namespace detail {
template <class T>
struct IsOptionalValue : std::false_type {};
template <class T>
struct IsOptionalValue<std::optional<T>> : std::true_type {};
}  // namespace detail

// One property of a layer, read and written like a field.
template <class T>
class LayerProperty {
public:
    LayerProperty(Layer& owner, LayerKey key, T initial = T{})
        : owner_(&owner), value_(std::move(initial)), key_(key) {}
    LayerProperty(const LayerProperty&) = delete;

    // Counts a write, equal or not, and runs the key's action.
    LayerProperty& operator=(const T& value);
    LayerProperty& operator=(const LayerProperty& other) { return *this = other.value_; }

    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    auto operator->() const {
        if constexpr (detail::IsOptionalValue<T>::value)
            return &*value_;
        else
            return &value_;
    }
    explicit operator bool() const requires detail::IsOptionalValue<T>::value {
        return value_.has_value();
    }
    LayerKey key() const { return key_; }

private:
    friend class Layer;
    Layer* owner_;
    T value_;
    LayerKey key_;
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    // Out of line: each property's initialiser made every unit that built a layer emit them all.
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    // Geometry: `position` is where the anchor point lands in the superlayer.
    LayerProperty<Point> position{*this, LayerKey::position};
    LayerProperty<Rect> bounds{*this, LayerKey::bounds};
    LayerProperty<Point> anchorPoint{*this, LayerKey::anchorPoint, Point{0.5, 0.5}};
    LayerProperty<Transform3D> transform{*this, LayerKey::transform};
    LayerProperty<double> zPosition{*this, LayerKey::zPosition, 0.0};
    // Applied to the sublayers (and a layer-backed view's subviews) about the anchor point in the
    // bounds, as a lens over them; the layer's own drawing and its mask stay as they are.
    LayerProperty<Transform3D> sublayerTransform{*this, LayerKey::sublayerTransform};
    // Kept for callers only: geometry is always drawn y-down here.
    LayerProperty<bool> geometryFlipped{*this, LayerKey::geometryFlipped, false};

    // Looks.
    LayerProperty<float> opacity{*this, LayerKey::opacity, 1.0f};
    LayerProperty<bool> hidden{*this, LayerKey::hidden, false};
    LayerProperty<bool> masksToBounds{*this, LayerKey::masksToBounds, false};
    LayerProperty<double> cornerRadius{*this, LayerKey::cornerRadius, 0.0};
    LayerProperty<Corners> cornerCurve{*this, LayerKey::cornerCurve, Corners::circular};
    LayerProperty<std::optional<Color>> backgroundColor{*this, LayerKey::backgroundColor};
    LayerProperty<std::optional<Color>> borderColor{*this, LayerKey::borderColor};
    LayerProperty<double> borderWidth{*this, LayerKey::borderWidth, 0.0};
    LayerProperty<std::optional<Image>> contents{*this, LayerKey::contents};
    LayerProperty<double> contentsScale{*this, LayerKey::contentsScale, 1.0};
    LayerProperty<ContentsGravity> contentsGravity{*this, LayerKey::contentsGravity,
                                                   ContentsGravity::resize};
    // Its alpha, drawn in this layer's coordinates, masks the layer and its sublayers.
    LayerProperty<std::shared_ptr<Layer>> mask{*this, LayerKey::mask};
    LayerProperty<std::vector<Filter>> filters{*this, LayerKey::filters};
    LayerProperty<bool> shouldRasterize{*this, LayerKey::shouldRasterize, false};
    // How the layer composites over what its superlayer drew before it: empty for normal, or a
    // blend mode by the system's name ("lightenBlendMode", "darkenBlendMode",
    // "multiplyBlendMode", "screenBlendMode").
    LayerProperty<std::string> compositingFilter{*this, LayerKey::compositingFilter};
    LayerProperty<double> rasterizationScale{*this, LayerKey::rasterizationScale, 1.0};
    // Per key, what a write runs; a null action disables the implicit animation.
    LayerProperty<LayerActions> actions{*this, LayerKey::actions};
    // The shadow under the layer's outline (or `shadowPath`, in the layer's coordinates): the
    // colour at `shadowOpacity`, softened over `shadowRadius`, moved by `shadowOffset` (y up).
    LayerProperty<std::optional<Color>> shadowColor{*this, LayerKey::shadowColor};
    LayerProperty<float> shadowOpacity{*this, LayerKey::shadowOpacity, 0.0f};
    LayerProperty<double> shadowRadius{*this, LayerKey::shadowRadius, 3.0};
    LayerProperty<Size> shadowOffset{*this, LayerKey::shadowOffset, Size{0, -3}};
    LayerProperty<std::optional<Path>> shadowPath{*this, LayerKey::shadowPath};
    // Not a property: a name for dumps and look-ups.
    std::string name;
    // Not a property: off for a view's own layer, which never animates implicitly (as the view
    // answers every action with the null action).
    bool implicitAnimations = true;

    // The bounds' size placed around the position by the anchor (the transform left out).
    Rect frame() const;
    // Sets bounds (size, origin kept) and position: two writes.
    void setFrame(const Rect& frame);

    // Numbers by key path: "opacity", "zPosition", "cornerRadius", "borderWidth",
    // "contentsScale", "rasterizationScale", "position.x", "position.y", "bounds.size.width",
    // "bounds.size.height", "transform.translation.x", "filters.<name>.<input>". None for a
    // path that names nothing.
    std::optional<double> value(std::string_view keyPath) const;
    // Sets a number by key path (counts a write, runs the key path's action); a path that names
    // nothing is ignored.
    void setValue(double value, std::string_view keyPath);
    // A filter input of any kind by its key path "filters.<name>.<input>"; none when no filter
    // of that name holds the input.
    std::optional<FilterValue> filterValue(std::string_view keyPath) const;
    // Sets a filter input of any kind (counts a write); a path that names no filter is ignored.
    void setFilterValue(FilterValue value, std::string_view keyPath);

    // The tree. Sublayers draw in order, stable-sorted by z position.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    void removeAllSublayers();

    // Explicit animations under a key; a new one replaces one under the same key. An ended
    // animation is gone (removed on completion) unless it asked to stay.
    void add(const BasicAnimation& animation, const std::string& key);
    void add(const Transition& transition, const std::string& key);
    const LayerAnimation* animation(std::string_view key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(std::string_view key);
    void removeAllAnimations();
    bool hasRunningAnimations() const;

    // A copy of this layer (no sublayers) holding the values presented at the clock's now.
    std::shared_ptr<const Layer> presentation() const;
    // The same, with opacity 1 and no mask: for a drawing that applies them itself.
    std::shared_ptr<const Layer> presentationWithoutOwnEffects() const;
    // The presented value of one key path at `now` (media time).
    std::optional<double> presentedValue(std::string_view keyPath, double now) const;

    // Every property write so far, in every layer.
    static std::uint64_t writes();

    // For the renderer: the write that last changed this layer's own properties or its list of
    // sublayers (comparable across layers), and a bitmap it keeps of the subtree.
    std::uint64_t changeStamp() const { return changeStamp_; }
    const std::shared_ptr<void>& rasterCache() const { return rasterCache_; }
    void setRasterCache(std::shared_ptr<void> cache) const { rasterCache_ = std::move(cache); }

    // For dumps: "CALayer", "CAShapeLayer".
    virtual std::string className() const { return "CALayer"; }
    LayerDrawKind drawKind() const { return drawKind_; }

    // Key paths only a subclass has ("endPoint", "scale"): the model value (none when the
    // layer has no such path), and a number set by one (false when it has none).
    virtual LayerValue subclassValue(std::string_view) const { return std::monostate{}; }
    virtual bool setSubclassValue(double, std::string_view) { return false; }

protected:
    void setDrawKind(LayerDrawKind kind) { drawKind_ = kind; }
    // A new empty layer of the same class; its values are copied by `copyValuesInto`.
    virtual std::shared_ptr<Layer> makeEmpty() const { return std::make_shared<Layer>(); }
    virtual void copyValuesInto(Layer& copy) const;
    // Applies running animations at `now` to a copy (override to present more keys).
    virtual void presentInto(Layer& copy, double now) const;
    // The presented value of any key path (a number, point, rectangle or transform).
    LayerValue presentedLayerValue(std::string_view keyPath, double now) const;
    // A property's value, set without counting or actions (for copies).
    template <class T>
    static T& raw(LayerProperty<T>& property) {
        return property.value_;
    }

private:
    template <class T>
    friend class LayerProperty;
    // Runs before every property write: counts it and starts the implicit action.
    void willWrite(LayerKey key, const LayerValue& oldValue, const LayerValue& newValue);
    void willWriteKeyPath(std::string_view keyPath, const LayerValue& oldValue,
                          const LayerValue& newValue);
    template <class T>
    static LayerValue animatableValue(LayerKey key, const T& value);
    void pruneEnded() const;

    void noteWrite();

    Layer* superlayer_ = nullptr;
    LayerDrawKind drawKind_ = LayerDrawKind::plain;
    std::uint64_t changeStamp_ = 0;
    mutable std::shared_ptr<void> rasterCache_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    mutable std::map<std::string, LayerAnimation, std::less<>> animations_;
};

// A layer that fills and strokes a path given in its own coordinates.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    LayerProperty<Path> path{*this, LayerKey::path};
    LayerProperty<std::optional<Color>> fillColor{*this, LayerKey::fillColor, Color::black};
    LayerProperty<FillRule> fillRule{*this, LayerKey::fillRule, FillRule::nonZero};
    LayerProperty<std::optional<Color>> strokeColor{*this, LayerKey::strokeColor};
    LayerProperty<double> lineWidth{*this, LayerKey::lineWidth, 1.0};
    // How much of the path's length is stroked, from its start: 0...1 (key path "strokeEnd").
    LayerProperty<double> strokeEnd{*this, LayerKey::strokeEnd, 1.0};
    LayerProperty<LineCap> lineCap{*this, LayerKey::lineCap, LineCap::butt};

    std::string className() const override { return "CAShapeLayer"; }
    LayerValue subclassValue(std::string_view keyPath) const override;

protected:
    std::shared_ptr<Layer> makeEmpty() const override { return std::make_shared<ShapeLayer>(); }
    void copyValuesInto(Layer& copy) const override;
    void presentInto(Layer& copy, double now) const override;
};

enum class TextAlignment { natural, left, center, right };
enum class TextTruncation { none, start, middle, end };

// A layer that draws a text in its bounds: one line, or wrapped over as many lines as fit, cut
// with an ellipsis where it does not fit.
class TextLayer : public Layer {
public:
    static std::shared_ptr<TextLayer> make() { return std::make_shared<TextLayer>(); }

    LayerProperty<std::string> string{*this, LayerKey::string};
    LayerProperty<Font> font{*this, LayerKey::font, Font::system(12)};
    LayerProperty<Color> foregroundColor{*this, LayerKey::foregroundColor, Color::white(1)};
    LayerProperty<TextAlignment> alignmentMode{*this, LayerKey::alignmentMode,
                                               TextAlignment::natural};
    LayerProperty<bool> wrapped{*this, LayerKey::wrapped, false};
    LayerProperty<TextTruncation> truncationMode{*this, LayerKey::truncationMode,
                                                 TextTruncation::none};

    std::string className() const override { return "CATextLayer"; }

protected:
    std::shared_ptr<Layer> makeEmpty() const override { return std::make_shared<TextLayer>(); }
    void copyValuesInto(Layer& copy) const override;
};

// ---- implementation of the property template ----

template <class T>
LayerValue Layer::animatableValue(LayerKey, const T& value) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return static_cast<double>(value);
    else if constexpr (std::is_same_v<T, Point> || std::is_same_v<T, Rect> ||
                       std::is_same_v<T, Transform3D>)
        return value;
    else
        return std::monostate{};
}

template <class T>
LayerProperty<T>& LayerProperty<T>::operator=(const T& value) {
    owner_->willWrite(key_, Layer::animatableValue(key_, value_),
                      Layer::animatableValue(key_, value));
    value_ = value;
    return *this;
}

}  // namespace platform::drawing
