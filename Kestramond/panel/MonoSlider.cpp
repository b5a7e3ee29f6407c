/*
 * Draws a horizontal slider on a canvas and turns pointer positions into values. Tracking goes
 * through `dragChange`, which calls `valueAt` and says whether a haptic pulse is due, and the
 * result is written to the bound `value`. `pointFor` maps a value back to a point, while
 * `setValue` writes its number directly, with no step or snap.
 */
#include "Kestramond/panel/MonoSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/feel/Haptics.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

// The knob's centre travels the width less one knob. At a usable width of 1 or less the division
// is skipped, which avoids dividing by zero, and the clamp still keeps `t` between 0 and 1.
double MonoSlider::valueAt(double x, double width) const {
    const double span = upper - lower;
    const double usable = width - kKnob;
    double t = x - kKnob / 2;
    if (usable > 1) t /= usable;
    double v = lower + std::clamp(t, 0.0, 1.0) * span;
    // Rounding to the step comes before the snap, so a default that is no multiple of the step can
    // still be reached.
    if (step && *step > 0) v = *step * std::round(v / *step);
    if (defaultValue) {
        // The zone is 8 points either side of the default, in value units. With 200 usable points
        // over 0 to 100 that is 4, so a default of 50 catches 46 to 54.
        const double snap = 8 / std::max(usable, 1.0) * span;
        if (std::abs(v - *defaultValue) <= snap) v = *defaultValue;
    }
    return v;
}

// `snapped` carries over from the previous event, so the pulse comes on entering the zone, not on
// each move inside it.
MonoSlider::Change MonoSlider::dragChange(double x, double width, bool& snapped) const {
    Change change{valueAt(x, width), false};
    if (!defaultValue) return change;
    // `valueAt` lands exactly on the default inside its zone.
    if (change.value == *defaultValue) {
        change.pulse = !snapped;
        snapped = true;
    } else {
        snapped = false;
    }
    return change;
}

void MonoSlider::snapPulse() {
    Haptics::feel(HapticFeel::snap);
}

ui::View MonoSlider::body(ui::Context& ctx) const {
    const double span = upper - lower;
    const double f = span > 0 ? std::clamp((value.get() - lower) / span, 0.0, 1.0) : 0.0;
    // The tiny floor on the span prevents a division by zero when both bounds are equal.
    const std::optional<double> fd =
        defaultValue
            ? std::optional<double>(std::clamp(
                  (*defaultValue - lower) / std::max(span, std::ldexp(1.0, -52)), 0.0, 1.0))
            : std::nullopt;
    const ui::Color accent = ctx.env().accentColor;
    ui::View face = ui::Canvas([f, fd, accent](platform::drawing::GraphicsContext& g,
                                               platform::Size s) {
        namespace d = platform::drawing;
        const double w = s.width, y = s.height / 2;
        // The knob's centre runs from 11 to w - 11: at width 222 and half way it is 11 + 200 * 0.5
        // = 111.
        const double k = 11 + (w - 22) * f;
        g.fill(d::Path::capsule({8.5, y - 2.5, std::max(0.0, w - 17), 5}),
               ui::Color::white(1, 0.22));
        // At the lower end k - 8.5 is only 2.5; the minimum of 5 keeps the filled part a full
        // round cap.
        g.fill(d::Path::capsule({8.5, y - 2.5, std::max(5.0, k - 8.5), 5}), accent);
        // The default's dot is drawn before the knob, which hides it when the value rests on the
        // default.
        if (fd)
            g.fill(d::Path::ellipse({11 + (w - 22) * *fd - 2.5, y + 8 - 2.5, 5, 5}),
                   ui::Color::white(1, 0.9));
        const platform::Rect knob{k - 11, y - 11, 22, 22};
        g.fill(d::Path::ellipse(knob.offsetBy(0, 1)), ui::Color::black.opacity(0.35));
        g.fill(d::Path::ellipse(knob), ui::Color::white(1));
        g.stroke(d::Path::ellipse(knob.insetBy(1, 1)), accent.opacity(0.35), ui::strokeWidth(2));
    });
    ui::ControlInfo info;
    info.kind = ui::ControlInfo::Kind::slider;
    const MonoSlider self = *this;
    const ui::StateRef<bool> snapped = ctx.state<bool>("snapped", false);
    // `snapped` lives in the view's state, so it lasts from one event to the next. Phases from 2
    // up write nothing, and the last tracked value stands.
    info.track = [self, snapped](int phase, platform::Point local, platform::Size size) {
        if (phase >= 2) return;
        bool landed = snapped.get();
        const Change change = self.dragChange(local.x, size.width, landed);
        if (landed != snapped.get()) snapped.set(landed);
        if (change.pulse) snapPulse();
        self.value.set(change.value);
    };
    info.pointFor = [self, span](double x, platform::Size size) {
        const double at = span > 0 ? std::clamp((x - self.lower) / span, 0.0, 1.0) : 0.0;
        return platform::Point{kKnob / 2 + at * std::max(0.0, size.width - kKnob), size.height / 2};
    };
    info.setValue = [self](double x) { self.value.set(x); };
    info.pressed = held;
    char text[32];
    std::snprintf(text, sizeof text, "%g", value.get());
    info.valueText = text;
    return ui::detail::controlNode(
        face.flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(), kHeight,
                       kHeight, kHeight),
        std::move(info));
}

}  // namespace kestramond
