#pragma once

// The program's own pointer as drawn: the current shape as a white glyph with a soft shadow,
// morphing from one shape to the next (every shape is a point of the same eight-value space)
// and shrinking a little while a mouse button is down. The roaming dot hosts it; the ring draws
// the still dot. Main thread.

#include <array>
#include <memory>

#include "KestramondCore/overlays/PointerLook.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The eight look values as a vector, so any two shapes interpolate.
struct GlyphVector {
    std::array<double, 8> v{};

    GlyphVector() = default;
    explicit GlyphVector(const PointerLook::Params& p)
        : v{p.disc, p.barLen, p.barThick, p.barAngle, p.barOffset, p.serif, p.arrow, p.slash} {}
    static GlyphVector zero() { return {}; }

    double disc() const { return v[0]; }
    double barLen() const { return v[1]; }
    double barThick() const { return v[2]; }
    double barAngle() const { return v[3]; }
    double barOffset() const { return v[4]; }
    double serif() const { return v[5]; }
    double arrow() const { return v[6]; }
    double slash() const { return v[7]; }

    GlyphVector& operator+=(const GlyphVector& o);
    GlyphVector& operator-=(const GlyphVector& o);
    GlyphVector operator+(const GlyphVector& o) const { return GlyphVector(*this) += o; }
    GlyphVector operator-(const GlyphVector& o) const { return GlyphVector(*this) -= o; }
    void scale(double by);
    double magnitudeSquared() const;
    bool operator==(const GlyphVector&) const = default;
};

// The glyph's outline about the rect's centre (y down): the disc, the bar with its caps and
// arrowheads, turned by the bar angle. The slash is drawn apart.
struct PointerGlyph {
    GlyphVector g;
    platform::drawing::Path path(const platform::Rect& r) const;
    static constexpr const char* kName = "PointerGlyph";
};

// One diagonal stroke, top left to bottom right, growing from the centre with the amount.
struct PointerSlash {
    double amount = 0;
    platform::drawing::Path path(const platform::Rect& r) const;
    static constexpr const char* kName = "PointerSlash";
};

// A morph between two glyph vectors on the clock.
struct GlyphMorph {
    GlyphVector from, to;
    double start = 0;
    platform::ui::Animation animation = platform::ui::Animation::linear(0);

    GlyphVector presented(double now) const;
    bool running(double now) const;
    // Retargets from where the glyph stands now.
    void retarget(const GlyphVector& target, double now, platform::ui::Animation a);
};

// What the pointer draws; its owner writes a value only when it differs.
class PointerState : public platform::ui::ObservableObject {
public:
    PointerState();
    ~PointerState() override;

    platform::ui::Published<PointerShape> shape{this, PointerShape::dot};
    platform::ui::Published<bool> pressed{this, false};

    // The glyph to draw now: a change of shape morphs from where the glyph stands (at once
    // under Reduce Motion). The view asks at every evaluation.
    GlyphVector glyph(double now, bool reduceMotion) const;
    // A morph is under way; its owner then asks for a frame (`frame`) until it ends.
    bool morphing(double now) const;
    void frame();

private:
    platform::ui::Published<int> frames_{this, 0};
    mutable std::unique_ptr<GlyphMorph> morph_;
};

struct PointerDotView {
    std::shared_ptr<PointerState> state;

    platform::ui::View body(platform::ui::Context& ctx) const;
    // The still dot the ring draws: the dot glyph filling an 18-point frame, with the shadow.
    static platform::ui::View staticDot();
};

}  // namespace kestramond
