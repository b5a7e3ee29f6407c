#pragma once

// A vector path: moves, lines, quadratic and cubic curves, closes; with rectangles, ellipses,
// capsules and rounded rectangles (circular or continuous corners). Paths compare exactly.

#include <vector>

#include "Platform/geometry/AffineTransform.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

enum class FillRule { nonZero, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };
enum class Corners { circular, continuous };

struct StrokeStyle {
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    LineJoin lineJoin = LineJoin::miter;
    double miterLimit = 10;
    std::vector<double> dash;
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

class Path {
public:
    struct Element {
        enum class Kind { move, line, quad, cubic, close };
        Kind kind;
        Point p[3];
        bool operator==(const Element&) const = default;
    };

    Path() = default;
    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path capsule(const Rect& r);
    // Corner radius clamped to half the shorter side. Continuous corners are curvature-continuous
    // cubics spanning about 1.53 r along each side, blending toward a circle when sides are short.
    static Path roundedRect(const Rect& r, double radius, Corners corners = Corners::continuous);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadTo(Point control, Point to);
    void cubicTo(Point c1, Point c2, Point to);
    // A circular arc about `center` from `startRad` to `endRad`, joined by a line to the current
    // point (if any); `clockwise` in a y-down space turns toward growing angles.
    void addArc(Point center, double radius, double startRad, double endRad,
                bool clockwise = false);
    void close();
    void addPath(const Path& other);
    // Room for `count` elements, so a path built to a known length grows its storage once.
    void reserve(std::size_t count) { elements_.reserve(count); }
    // Empties the path and keeps its storage, so a path refilled every frame allocates nothing.
    void clear() { elements_.clear(); }
    std::size_t capacity() const { return elements_.capacity(); }
    // The shapes of `rect`, `ellipse` and `roundedRect` added to this path.
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, double radius, Corners corners = Corners::continuous);
    // `transformed` in place.
    void transform(const AffineTransform& t);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    Path transformed(const AffineTransform& t) const;
    // The smallest rectangle holding every point and control point... tightened to the curves.
    Rect bounds() const;
    bool contains(Point p, FillRule rule = FillRule::nonZero) const;
    // The outline flattened into closed polygons (for hit tests and tests).
    std::vector<std::vector<Point>> flattened(double tolerance = 0.05) const;

    // Boolean shapes over the flattened outlines (0.05 pt), deterministic so that equal inputs
    // give equal paths. Each closed outline of `other` is taken as convex (rounded rectangles,
    // ellipses). `intersection`: the parts of this path inside `other`. `subtracting`: this path
    // with `other` cut out, the cut wound against this path so the result fills under `rule`.
    Path intersection(const Path& other, FillRule rule = FillRule::nonZero) const;
    Path subtracting(const Path& other, FillRule rule = FillRule::nonZero) const;
    // The first `end` (0...1) of the path's length, flattened into lines; a closing segment is
    // not counted. The whole path when `end` is 1 or more, an empty one at 0 or less.
    Path trimmed(double end) const;
    // The area a stroke of this path covers, as a filled outline (closed subpaths only get a
    // ring of an outer and a reversed inner outline; open ones a band).
    Path strokedPath(double lineWidth, LineCap cap = LineCap::butt,
                     LineJoin join = LineJoin::miter, double miterLimit = 10) const;

    bool operator==(const Path&) const = default;

private:
    std::vector<Element> elements_;
};

}  // namespace platform::drawing
