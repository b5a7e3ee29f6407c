#pragma once

// Shapes: a path for a rectangle. Insettable shapes give the same outline moved inward, which
// borders stroked inside the outline use.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "Platform/drawing/Path.h"

namespace platform::ui {

using drawing::Corners;
using drawing::Path;

struct Rectangle {
    double insetAmount = 0;
    Path path(const Rect& r) const { return Path::rect(r.insetBy(insetAmount, insetAmount)); }
    Rectangle inset(double by) const { return {insetAmount + by}; }
    static constexpr const char* kName = "Rectangle";
    bool operator==(const Rectangle&) const = default;
};

struct RoundedRectangle {
    double cornerRadius = 0;
    Corners corners = Corners::continuous;
    double insetAmount = 0;
    Path path(const Rect& r) const {
        return Path::roundedRect(r.insetBy(insetAmount, insetAmount),
                                 std::max(0.0, cornerRadius - insetAmount), corners);
    }
    RoundedRectangle inset(double by) const { return {cornerRadius, corners, insetAmount + by}; }
    static constexpr const char* kName = "RoundedRectangle";
    bool operator==(const RoundedRectangle&) const = default;
};

struct Circle {
    double insetAmount = 0;
    Path path(const Rect& r) const {
        const double d = std::min(r.width(), r.height()) - 2 * insetAmount;
        return Path::ellipse(Rect::centered(r.center(), {std::max(d, 0.0), std::max(d, 0.0)}));
    }
    Circle inset(double by) const { return {insetAmount + by}; }
    static constexpr const char* kName = "Circle";
    bool operator==(const Circle&) const = default;
};

struct Capsule {
    double insetAmount = 0;
    Path path(const Rect& r) const { return Path::capsule(r.insetBy(insetAmount, insetAmount)); }
    Capsule inset(double by) const { return {insetAmount + by}; }
    static constexpr const char* kName = "Capsule";
    bool operator==(const Capsule&) const = default;
};

struct Ellipse {
    double insetAmount = 0;
    Path path(const Rect& r) const { return Path::ellipse(r.insetBy(insetAmount, insetAmount)); }
    Ellipse inset(double by) const { return {insetAmount + by}; }
    static constexpr const char* kName = "Ellipse";
    bool operator==(const Ellipse&) const = default;
};

template <class S>
concept ShapeType = requires(const S& s, const Rect& r) {
    { s.path(r) } -> std::convertible_to<Path>;
};

template <class S>
concept InsettableShape = ShapeType<S> && requires(const S& s) {
    { s.inset(1.0) } -> std::convertible_to<S>;
};

// Any shape, by value; insettable when the wrapped shape is.
class AnyShape {
public:
    // The plain rectangle, held as no function at all: every view node carries a shape, and most
    // never draw one.
    AnyShape() : name_(Rectangle::kName) {}
    template <ShapeType S>
    AnyShape(S shape) {  // NOLINT: implicit, as shapes are passed where any shape goes
        if constexpr (std::is_trivially_copyable_v<S> && sizeof(S) <= 16) {
            // Small enough for the function's own storage: no allocation.
            path_ = [held = std::move(shape)](const Rect& r, double inset) {
                return anyShapePath(held, r, inset);
            };
        } else {
            auto held = std::make_shared<const S>(std::move(shape));
            path_ = [held](const Rect& r, double inset) { return anyShapePath(*held, r, inset); };
        }
        if constexpr (requires { S::kName; })
            name_ = S::kName;
        else
            name_ = "Shape";
    }

    Path path(const Rect& r) const {
        return path_ ? path_(r, inset_) : Rectangle{}.inset(inset_).path(r);
    }
    AnyShape inset(double by) const {
        AnyShape s = *this;
        s.inset_ += by;
        return s;
    }
    double insetAmount() const { return inset_; }
    const std::string& name() const { return name_; }

private:
    template <class S>
    static Path anyShapePath(const S& shape, const Rect& r, double inset) {
        if constexpr (InsettableShape<S>) {
            return inset != 0 ? shape.inset(inset).path(r) : shape.path(r);
        } else {
            return shape.path(r.insetBy(inset, inset));
        }
    }

    std::function<Path(const Rect&, double)> path_;
    std::string name_;
    double inset_ = 0;
};

}  // namespace platform::ui
