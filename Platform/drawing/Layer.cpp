/*
 * Keeps a tree of layers whose property writes can start animations, and makes snapshots of a
 * layer as it looks at one moment. A write reported to `willWrite` or `willWriteKeyPath` is
 * counted first, then may add an animation that starts from what is on screen. The model takes its
 * new value at once; in-between values are worked out on request by `presentedLayerValue` and laid
 * over a copy by `presentInto`. Key-path strings tie the parts together, naming a model value, a
 * filter input and an animation's target alike. The write counter and the filter switches are
 * shared by all layers and have no lock, so layers are to be written from one thread at a time.
 */
#include "Platform/drawing/Layer.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform::drawing {

namespace {

// Counts the writes of all layers together. A caller that remembers `writes()` can tell later
// whether a counted write has happened since.
std::uint64_t gLayerWrites = 0;

// Indexed by the value of `LayerKey`, so the names must stay in the enum's order. A name too many
// fails to compile, but one too few only leaves an empty string at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(LayerKey::count)> kLayerKeyNames = {
    "position",
    "bounds",
    "anchorPoint",
    "transform",
    "zPosition",
    "opacity",
    "hidden",
    "masksToBounds",
    "cornerRadius",
    "cornerCurve",
    "backgroundColor",
    "borderColor",
    "borderWidth",
    "contents",
    "contentsScale",
    "contentsGravity",
    "mask",
    "filters",
    "shouldRasterize",
    "rasterizationScale",
    "geometryFlipped",
    "actions",
    "sublayers",
    "path",
    "fillColor",
    "strokeColor",
    "lineWidth",
    "fillRule",
    "frame",
    "compositingFilter",
    "colors",
    "locations",
    "startPoint",
    "endPoint",
    "type",
    "scale",
    "sublayerTransform",
    "shadowColor",
    "shadowOpacity",
    "shadowRadius",
    "shadowOffset",
    "shadowPath",
    "string",
    "font",
    "foregroundColor",
    "alignmentMode",
    "wrapped",
    "truncationMode",
    "strokeEnd",
    "lineCap",
    "frost",
};

// "filters.<name>.<input>" split; false when the path has another form.
bool layerFilterPath(std::string_view path, std::string_view& name, std::string_view& input) {
    // "filters.blur.radius" gives the name "blur" and the input "radius", while "filters.blur" and
    // "filters.blur." are refused. The name ends at the first dot, so a filter whose name holds a
    // dot cannot be reached. Both results are views into `path` and live no longer than its
    // characters.
    constexpr std::string_view prefix = "filters.";
    if (!path.starts_with(prefix)) return false;
    path.remove_prefix(prefix.size());
    const auto dot = path.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == path.size()) return false;
    name = path.substr(0, dot);
    input = path.substr(dot + 1);
    return true;
}

// Nothing is converted: whatever is not a double, an empty value included, gives the fallback.
double layerNumber(const LayerValue& v, double fallback) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return fallback;
}

}  // namespace

// The bounds check lets `LayerKey::count` or a stray value answer an empty name instead of reading
// past the table.
std::string_view layerKeyName(LayerKey key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kLayerKeyNames.size() ? kLayerKeyNames[i] : std::string_view{};
}

// The result points into `inputs`, so use it before the inputs next change.
const FilterValue* Filter::value(std::string_view key) const {
    for (const auto& entry : inputs)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// None both for a missing key and for a value of another type; a stored boolean is not read as 0
// or 1.
std::optional<double> Filter::input(std::string_view key) const {
    if (const FilterValue* v = value(key))
        if (const auto* d = std::get_if<double>(v)) return *d;
    return std::nullopt;
}

std::optional<bool> Filter::boolInput(std::string_view key) const {
    if (const FilterValue* v = value(key))
        if (const auto* b = std::get_if<bool>(v)) return *b;
    return std::nullopt;
}

const Image* Filter::imageInput(std::string_view key) const {
    if (const FilterValue* v = value(key)) return std::get_if<Image>(v);
    return nullptr;
}

void Filter::setInput(std::string_view key, double value) {
    setValue(key, value);
}

// Overwrites an existing key where it stands, so a key set through here appears once and the
// inputs keep the order in which they were first set.
void Filter::setValue(std::string_view key, FilterValue value) {
    for (auto& entry : inputs)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    inputs.emplace_back(std::string(key), std::move(value));
}

namespace {

// The filter types that can be made; each may be switched off.
struct LayerFilterTypes {
    bool variableBlur = true;
};

LayerFilterTypes& layerFilterTypes() {
    // The initialiser runs once, so one reset hook is registered. The hook holds the bare pointer,
    // which stays good because the object is never deleted.
    static LayerFilterTypes& types = []() -> LayerFilterTypes& {
        auto* made = new LayerFilterTypes;  // kept for the process's life
        ResetHooks::add("drawing.FilterTypes", [made] { *made = {}; });
        return *made;
    }();
    return types;
}

}  // namespace

// The type is passed for both strings. Key-path lookups stop at the first filter with a matching
// name, so two filters of one type in a layer need different names to be told apart.
std::optional<Filter> makeFilter(std::string_view type) {
    if (type == "variableBlur" && !layerFilterTypes().variableBlur) return std::nullopt;
    if (type != "gaussianBlur" && type != "variableBlur" && type != "colorSaturate")
        return std::nullopt;
    return Filter::named(std::string(type), std::string(type));
}

// Only "variableBlur" has a switch, and other types are ignored. Filters already made are not
// affected, as the switch is read in `makeFilter` alone.
void setFilterTypeAvailable(std::string_view type, bool available) {
    if (type == "variableBlur") layerFilterTypes().variableBlur = available;
}

// Value, filter and tree changes all come through here. Stamps are drawn from the shared counter,
// so no two writes get the same one and a higher stamp is a later write. Adding or removing an
// animation does not by itself change the stamp.
void Layer::noteWrite() {
    changeStamp_ = ++gLayerWrites;
    Transaction::noteChange();
}

Layer::Layer() = default;

Layer::~Layer() {
    // Sublayers are shared and may outlive this layer. Their link upward is a bare pointer, which
    // would dangle if it were not cleared.
    for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

std::uint64_t Layer::writes() {
    return gLayerWrites;
}

// The position is where the anchor point lies in the superlayer, the anchor being a fraction of
// the size. Position (50, 40), anchor (0.5, 0.5) and bounds 20 by 10 give a frame at (40, 35). The
// transform plays no part.
Rect Layer::frame() const {
    const Rect b = bounds();
    const Point p = position(), a = anchorPoint();
    return {p.x - a.x * b.width(), p.y - a.y * b.height(), b.width(), b.height()};
}

// The inverse of `frame`: the bounds keep their origin and the anchor stays, so a frame at (40,
// 35) sized 20 by 10 puts a centred anchor's position at (50, 40).
void Layer::setFrame(const Rect& frame) {
    const Rect b = bounds();
    const Point a = anchorPoint();
    bounds = Rect{b.origin, Size{frame.width(), frame.height()}};
    position = Point{frame.minX() + a.x * frame.width(), frame.minY() + a.y * frame.height()};
}

// ---- key paths --------------------------------------------------------------------------------

namespace {

// Reads the model, never an animated value. Common names are tried first, then filter inputs, then
// the subclass. An empty result means there is no value to animate from.
LayerValue layerModelValue(const Layer& l, std::string_view path) {
    if (path == "opacity") return static_cast<double>(l.opacity());
    if (path == "position") return l.position();
    if (path == "position.x") return l.position().x;
    if (path == "position.y") return l.position().y;
    if (path == "bounds") return l.bounds();
    if (path == "bounds.size.width") return l.bounds().width();
    if (path == "bounds.size.height") return l.bounds().height();
    if (path == "anchorPoint") return l.anchorPoint();
    if (path == "transform") return l.transform();
    // The transform's translation along x (a slide).
    if (path == "transform.translation.x") return l.transform().m41;
    // The two offsets travel as a `Size`, x in the width and y in the height; `presentInto`
    // unpacks them the same way.
    if (path == "transform.translation") return Size{l.transform().m41, l.transform().m42};
    if (path == "sublayerTransform") return l.sublayerTransform();
    if (path == "zPosition") return l.zPosition();
    if (path == "cornerRadius") return l.cornerRadius();
    if (path == "borderWidth") return l.borderWidth();
    if (path == "contentsScale") return l.contentsScale();
    if (path == "rasterizationScale") return l.rasterizationScale();
    std::string_view name, input;
    if (layerFilterPath(path, name, input)) {
        for (const Filter& f : l.filters())
            if (f.name == name) {
                // Only numeric inputs are seen here. A boolean or image input reads as empty,
                // which keeps it out of interpolation; `filterValue` is the way to read those.
                if (auto v = f.input(input)) return *v;
                return std::monostate{};
            }
        return std::monostate{};
    }
    return l.subclassValue(path);
}

}  // namespace

// Numbers only: "position" gives none, but "position.x" does. Opacity qualifies because
// `layerModelValue` widens it to double.
std::optional<double> Layer::value(std::string_view keyPath) const {
    const LayerValue v = layerModelValue(*this, keyPath);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

void Layer::setValue(double value, std::string_view keyPath) {
    std::string_view name, input;
    if (layerFilterPath(keyPath, name, input)) {
        // The filter is changed in place inside the stored list, so the write has to be announced
        // by hand under the full key path. That way one input animates, not the whole list.
        auto& list = filters.value_;
        auto it =
            std::find_if(list.begin(), list.end(), [&](const Filter& f) { return f.name == name; });
        if (it == list.end()) return;
        // Must come before `setInput`. Afterwards the old value would already equal the new one
        // and no animation would start.
        willWriteKeyPath(keyPath, layerModelValue(*this, keyPath), value);
        it->setInput(input, value);
        return;
    }
    // The subclass is asked before the common names, so a path it accepts goes no further.
    if (setSubclassValue(value, keyPath)) return;
    if (keyPath == "opacity")
        opacity = static_cast<float>(value);
    else if (keyPath == "zPosition")
        zPosition = value;
    else if (keyPath == "cornerRadius")
        cornerRadius = value;
    else if (keyPath == "borderWidth")
        borderWidth = value;
    else if (keyPath == "contentsScale")
        contentsScale = value;
    else if (keyPath == "rasterizationScale")
        rasterizationScale = value;
    else if (keyPath == "position.x")
        position = Point{value, position().y};
    else if (keyPath == "position.y")
        position = Point{position().x, value};
    else if (keyPath == "bounds.size.width")
        bounds = Rect{bounds().origin, Size{value, bounds().height()}};
    else if (keyPath == "bounds.size.height")
        bounds = Rect{bounds().origin, Size{bounds().width(), value}};
}

// Returns a copy of the model's input whatever its type. With two filters of one name, the first
// decides.
std::optional<FilterValue> Layer::filterValue(std::string_view keyPath) const {
    std::string_view name, input;
    if (!layerFilterPath(keyPath, name, input)) return std::nullopt;
    for (const Filter& f : filters())
        if (f.name == name) {
            if (const FilterValue* v = f.value(input)) return *v;
            return std::nullopt;
        }
    return std::nullopt;
}

void Layer::setFilterValue(FilterValue value, std::string_view keyPath) {
    // Numbers take the route through `setValue` so that they can animate.
    if (const auto* number = std::get_if<double>(&value)) {
        setValue(*number, keyPath);
        return;
    }
    std::string_view name, input;
    if (!layerFilterPath(keyPath, name, input)) return;
    auto& list = filters.value_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Filter& f) { return f.name == name; });
    if (it == list.end()) return;
    // Booleans and images do not animate: the write is only counted.
    noteWrite();
    it->setValue(input, std::move(value));
}

// ---- writes and actions -----------------------------------------------------------------------

void Layer::willWrite(LayerKey key, const LayerValue& oldValue, const LayerValue& newValue) {
    // Contents cannot be interpolated, so a change of them gets a fade in place of a value
    // animation.
    if (key == LayerKey::contents) {
        noteWrite();
        if (Transaction::disableActions() || !implicitAnimations) return;
        const auto& table = actions.value_;
        // Only a null entry matters here, and it turns the fade off. Any other entry leaves the
        // fade as it is.
        if (auto it = table.find("contents"); it != table.end()) {
            if (it->second.isNull()) return;
        }
        // Has to run while the property still holds the old contents, because `add` takes them
        // from the model as the picture to fade from.
        add(Transition::fade(Transaction::animationDuration(),
                             Transaction::animationTimingFunction()),
            "contents");
        return;
    }
    willWriteKeyPath(layerKeyName(key), oldValue, newValue);
}

void Layer::willWriteKeyPath(std::string_view keyPath, const LayerValue& oldValue,
                             const LayerValue& newValue) {
    // Counted before any early return, so a write that animates nothing is still noticed.
    noteWrite();
    if (Transaction::disableActions() || !implicitAnimations) return;
    const auto& table = actions.value_;
    std::optional<BasicAnimation> custom;
    if (auto it = table.find(std::string(keyPath)); it != table.end()) {
        // A null entry in the table switches the animation off for this path alone; otherwise the
        // entry's animation serves as the pattern.
        if (it->second.isNull()) return;
        custom = it->second.animation;
    }
    // Only values that interpolate animate by default.
    if (std::holds_alternative<std::monostate>(newValue) || oldValue == newValue) return;
    // Without an old value there is nothing to interpolate from.
    if (std::holds_alternative<std::monostate>(oldValue)) return;
    const double now = Clock::shared().mediaTime();
    // A custom animation keeps its own duration and timing, and only its key path is replaced. The
    // transaction's settings apply to the default animation alone.
    BasicAnimation a = custom.value_or(BasicAnimation{});
    a.keyPath = std::string(keyPath);
    if (!custom) {
        a.duration = Transaction::animationDuration();
        a.timingFunction = Transaction::animationTimingFunction();
    }
    if (std::holds_alternative<std::monostate>(a.fromValue)) {
        // From what is on screen: the running animation's value, else the old value.
        LayerValue shown = oldValue;
        // Avoids a jump when a property is written in mid-flight. If opacity is halfway from 0 to
        // 1 on a linear course and 0 is written, the new animation starts at 0.5, not at the
        // model's 1. An empty `to` stands for the model value, which at this point is still
        // `oldValue`.
        for (const auto& [k, anim] : animations_)
            if (anim.keyPath() == keyPath && !anim.finished(now) && anim.beginTime <= now)
                shown = interpolate(
                    anim.from, std::holds_alternative<std::monostate>(anim.to) ? oldValue : anim.to,
                    anim.progress(now));
        a.fromValue = shown;
    }
    // An empty end means the model's value at the time of each sample. A later write with actions
    // disabled therefore moves the target of the running animation.
    a.toValue = std::monostate{};
    // The key path doubles as the key, so the next animated write to the same path replaces this
    // one instead of running beside it.
    add(a, std::string(keyPath));
}

// ---- tree -------------------------------------------------------------------------------------

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // A layer has one superlayer at a time, so it leaves the old one first. The `layer` argument
    // keeps it alive in between.
    layer->removeFromSuperlayer();
    noteWrite();
    layer->superlayer_ = this;
    // Clamped after the removal, which may have shortened this very list. Adding the first of
    // three sublayers again asks for index 3 and lands at 2.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
}

// The parent may hold the last reference, in which case this object is gone when the call returns.
// A caller that goes on using the layer must own a reference itself.
void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    parent->noteWrite();
    superlayer_ = nullptr;
    auto& list = parent->sublayers_;
    auto it =
        std::find_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; });
    if (it != list.end()) {
        auto keep = std::move(*it);  // this layer may be freed with its last owner
        list.erase(it);
    }
}

void Layer::removeAllSublayers() {
    if (sublayers_.empty()) return;
    noteWrite();
    // Moved out first, so the layer's own list is already empty when the old sublayers are
    // released at the end of the function.
    auto old = std::move(sublayers_);
    sublayers_.clear();
    for (auto& sub : old) sub->superlayer_ = nullptr;
}

// ---- animations -------------------------------------------------------------------------------

void Layer::add(const BasicAnimation& animation, const std::string& key) {
    const double now = Clock::shared().mediaTime();
    LayerAnimation entry;
    entry.animation = animation;
    entry.beginTime = animation.beginTime.value_or(now);
    // A missing start is fixed once, here, at the value shown now, while a missing end stays open
    // and follows the model. An animation about to be replaced under the same key still counts
    // towards the shown value, since the swap comes last.
    if (std::holds_alternative<std::monostate>(animation.fromValue)) {
        auto presented = presentedLayerValue(animation.keyPath, now);
        entry.from = presented;
    } else {
        entry.from = animation.fromValue;
    }
    entry.to = animation.toValue;
    // The end time is read before the next line moves the entry away.
    Transaction::noteAnimation(entry.endTime());
    animations_.insert_or_assign(key, std::move(entry));
}

void Layer::add(const Transition& transition, const std::string& key) {
    const double now = Clock::shared().mediaTime();
    LayerAnimation entry;
    entry.animation = transition;
    entry.beginTime = now;
    // Keeps the outgoing contents with the entry, because the model is about to hold the new ones.
    entry.fromContents = contents.value_;
    Transaction::noteAnimation(entry.endTime());
    animations_.insert_or_assign(key, std::move(entry));
}

// Ended animations are dropped when somebody asks, not at the moment they end. Transitions go once
// finished, basic animations only if `removedOnCompletion` is set. As even const queries erase
// entries, a pointer from `animation` may not survive the next query.
void Layer::pruneEnded() const {
    if (animations_.empty()) return;
    const double now = Clock::shared().mediaTime();
    std::erase_if(animations_, [now](const auto& e) {
        const LayerAnimation& a = e.second;
        const bool removed = !a.basic() || a.basic()->removedOnCompletion;
        return removed && a.finished(now);
    });
}

const LayerAnimation* Layer::animation(std::string_view key) const {
    pruneEnded();
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : &it->second;
}

std::vector<std::string> Layer::animationKeys() const {
    pruneEnded();
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

void Layer::removeAnimation(std::string_view key) {
    if (auto it = animations_.find(key); it != animations_.end()) animations_.erase(it);
}

void Layer::removeAllAnimations() {
    animations_.clear();
}

// A finished animation that is not removed on completion still counts, so the answer stays true
// until it is taken away or replaced.
bool Layer::hasRunningAnimations() const {
    pruneEnded();
    return !animations_.empty();
}

// Begins with the model value and lets each animation presenting on this path overwrite it.
// Effects are not added up: the last one in the container's order wins.
LayerValue Layer::presentedLayerValue(std::string_view keyPath, double now) const {
    LayerValue model = layerModelValue(*this, keyPath);
    LayerValue shown = model;
    for (const auto& entry : animations_) {
        const LayerAnimation& a = entry.second;
        if (!a.basic() || a.keyPath() != keyPath || !a.presents(now)) continue;
        // Keyframes take precedence, and the entry's `from` and `to` are then not looked at.
        if (!a.basic()->keyframeValues.empty()) {
            shown = a.basic()->keyframeValue(a.progress(now));
            continue;
        }
        // An open end resolves to the model, not to `shown`, so an earlier animation on the path
        // does not shift this one's target.
        const LayerValue& to = std::holds_alternative<std::monostate>(a.to) ? model : a.to;
        shown = interpolate(a.from, to, a.progress(now));
    }
    return shown;
}

std::optional<double> Layer::presentedValue(std::string_view keyPath, double now) const {
    const LayerValue v = presentedLayerValue(keyPath, now);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

// Values go in through `raw` instead of by assignment, since filling a snapshot is not a write to
// animate. Animations and links in the tree are not copied. A property added to the class needs a
// line here, or snapshots show its default.
void Layer::copyValuesInto(Layer& c) const {
    raw(c.position) = position();
    raw(c.bounds) = bounds();
    raw(c.anchorPoint) = anchorPoint();
    raw(c.transform) = transform();
    raw(c.sublayerTransform) = sublayerTransform();
    raw(c.zPosition) = zPosition();
    raw(c.geometryFlipped) = geometryFlipped();
    raw(c.opacity) = opacity();
    raw(c.hidden) = hidden();
    raw(c.masksToBounds) = masksToBounds();
    raw(c.cornerRadius) = cornerRadius();
    raw(c.cornerCurve) = cornerCurve();
    raw(c.backgroundColor) = backgroundColor();
    raw(c.borderColor) = borderColor();
    raw(c.borderWidth) = borderWidth();
    raw(c.contents) = contents();
    raw(c.contentsScale) = contentsScale();
    raw(c.contentsGravity) = contentsGravity();
    raw(c.mask) = mask();
    raw(c.filters) = filters();
    raw(c.shouldRasterize) = shouldRasterize();
    raw(c.compositingFilter) = compositingFilter();
    raw(c.rasterizationScale) = rasterizationScale();
    raw(c.actions) = actions();
    raw(c.shadowColor) = shadowColor();
    raw(c.shadowOpacity) = shadowOpacity();
    raw(c.shadowRadius) = shadowRadius();
    raw(c.shadowOffset) = shadowOffset();
    raw(c.shadowPath) = shadowPath();
    c.name = name;
    c.implicitAnimations = implicitAnimations;
}

// Expects `copyValuesInto` to have run, so that whatever is not animated already holds its model
// value. Several animations on one path do no harm, as each pass asks `presentedLayerValue` for
// the same final answer.
void Layer::presentInto(Layer& c, double now) const {
    for (const auto& entry : animations_) {
        const LayerAnimation& a = entry.second;
        if (!a.basic() || !a.presents(now)) continue;
        const std::string_view path = a.keyPath();
        const LayerValue v = presentedLayerValue(path, now);
        if (path == "opacity")
            raw(c.opacity) = static_cast<float>(layerNumber(v, opacity()));
        else if (path == "position") {
            // A value of the wrong type is passed over, leaving what the copy already has.
            if (auto* p = std::get_if<Point>(&v)) raw(c.position) = *p;
        } else if (path == "position.x")
            raw(c.position).x = layerNumber(v, position().x);
        else if (path == "position.y")
            raw(c.position).y = layerNumber(v, position().y);
        else if (path == "bounds") {
            if (auto* r = std::get_if<Rect>(&v)) raw(c.bounds) = *r;
        } else if (path == "anchorPoint") {
            if (auto* p = std::get_if<Point>(&v)) raw(c.anchorPoint) = *p;
        } else if (path == "transform") {
            if (auto* t = std::get_if<Transform3D>(&v)) raw(c.transform) = *t;
        } else if (path == "transform.translation.x") {
            raw(c.transform).m41 = layerNumber(v, transform().m41);
        } else if (path == "transform.translation") {
            if (auto* d = std::get_if<Size>(&v)) {
                raw(c.transform).m41 = d->width;
                raw(c.transform).m42 = d->height;
            }
        } else if (path == "sublayerTransform") {
            if (auto* t = std::get_if<Transform3D>(&v)) raw(c.sublayerTransform) = *t;
        } else if (path == "zPosition")
            raw(c.zPosition) = layerNumber(v, zPosition());
        else if (path == "cornerRadius")
            raw(c.cornerRadius) = layerNumber(v, cornerRadius());
        else if (path == "borderWidth")
            raw(c.borderWidth) = layerNumber(v, borderWidth());
        else {
            // Paths that are not filter inputs fall through untouched, and a subclass handles its
            // own in its override. A value that is not a number leaves the input as it was, or
            // sets 0 if it had none.
            std::string_view name, input;
            if (layerFilterPath(path, name, input))
                for (Filter& f : raw(c.filters))
                    if (f.name == name)
                        f.setInput(input, layerNumber(v, f.input(input).value_or(0)));
        }
    }
}

// A snapshot of one instant: it does not move on with the clock, so a later frame needs a new one.
std::shared_ptr<const Layer> Layer::presentation() const {
    auto copy = makeEmpty();
    copyValuesInto(*copy);
    presentInto(*copy, Clock::shared().mediaTime());
    return copy;
}

std::shared_ptr<const Layer> Layer::presentationWithoutOwnEffects() const {
    auto copy = makeEmpty();
    copyValuesInto(*copy);
    presentInto(*copy, Clock::shared().mediaTime());
    // Reset after `presentInto`, because a running opacity animation would otherwise put its value
    // back.
    raw(copy->opacity) = 1.0f;
    raw(copy->mask) = nullptr;
    return copy;
}

void TextLayer::copyValuesInto(Layer& copy) const {
    Layer::copyValuesInto(copy);
    // The cast is unchecked. It relies on `makeEmpty` having made a layer of the same class as the
    // one being copied.
    auto& c = static_cast<TextLayer&>(copy);
    raw(c.string) = string();
    raw(c.font) = font();
    raw(c.foregroundColor) = foregroundColor();
    raw(c.alignmentMode) = alignmentMode();
    raw(c.wrapped) = wrapped();
    raw(c.truncationMode) = truncationMode();
}

void ShapeLayer::copyValuesInto(Layer& copy) const {
    Layer::copyValuesInto(copy);
    auto& c = static_cast<ShapeLayer&>(copy);
    raw(c.path) = path();
    raw(c.fillColor) = fillColor();
    raw(c.fillRule) = fillRule();
    raw(c.strokeColor) = strokeColor();
    raw(c.lineWidth) = lineWidth();
    raw(c.strokeEnd) = strokeEnd();
    raw(c.lineCap) = lineCap();
}

// Makes these two readable by key path, which also gives `add` a start value for an animation that
// names none.
LayerValue ShapeLayer::subclassValue(std::string_view keyPath) const {
    if (keyPath == "strokeEnd") return strokeEnd();
    if (keyPath == "lineWidth") return lineWidth();
    return std::monostate{};
}

void ShapeLayer::presentInto(Layer& copy, double now) const {
    Layer::presentInto(copy, now);
    auto& c = static_cast<ShapeLayer&>(copy);
    // The base class leaves this path alone. No check for an animation is needed, as without one
    // the presented value is the model's.
    raw(c.strokeEnd) = layerNumber(presentedLayerValue("strokeEnd", now), strokeEnd());
}

}  // namespace platform::drawing
