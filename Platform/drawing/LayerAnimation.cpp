#include "Platform/drawing/LayerAnimation.h"

#include <algorithm>

namespace platform::drawing {

namespace {

double layerAnimationMix(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

LayerValue interpolate(const LayerValue& from, const LayerValue& to, double t) {
    if (from.index() != to.index()) return to;
    if (const auto* a = std::get_if<double>(&from))
        return layerAnimationMix(*a, std::get<double>(to), t);
    if (const auto* a = std::get_if<Point>(&from)) {
        const Point b = std::get<Point>(to);
        return Point{layerAnimationMix(a->x, b.x, t), layerAnimationMix(a->y, b.y, t)};
    }
    if (const auto* a = std::get_if<Size>(&from)) {
        const Size b = std::get<Size>(to);
        return Size{layerAnimationMix(a->width, b.width, t),
                    layerAnimationMix(a->height, b.height, t)};
    }
    if (const auto* a = std::get_if<Rect>(&from)) {
        const Rect b = std::get<Rect>(to);
        return Rect{layerAnimationMix(a->origin.x, b.origin.x, t),
                    layerAnimationMix(a->origin.y, b.origin.y, t),
                    layerAnimationMix(a->size.width, b.size.width, t),
                    layerAnimationMix(a->size.height, b.size.height, t)};
    }
    if (const auto* a = std::get_if<Transform3D>(&from)) {
        auto x = a->values(), y = std::get<Transform3D>(to).values();
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = layerAnimationMix(x[i], y[i], t);
        return Transform3D::fromValues(x);
    }
    return to;
}

std::string_view LayerAnimation::keyPath() const {
    if (const auto* b = basic()) return b->keyPath;
    return "contents";
}

double LayerAnimation::duration() const {
    if (const auto* b = basic()) return b->duration;
    return std::get<Transition>(animation).duration;
}

double LayerAnimation::progress(double now) const {
    const double d = duration();
    if (d <= 0 || finished(now)) return 1;
    const double fraction = std::clamp((now - beginTime) / d, 0.0, 1.0);
    const TimingFunction& timing = basic() ? basic()->timingFunction : transition()->timingFunction;
    return timing.progress(fraction);
}

}  // namespace platform::drawing
