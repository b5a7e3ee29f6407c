// How the veil comes and goes: on a fresh show it grows from the ring's centre as a widening soft
// disc while its opacity rises; it leaves by a cut with the ring, a short fade, or its arrival
// played backwards. A departure inside the arrival is always a cut.

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/windows/PanelSlide.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

namespace drawing = platform::drawing;

// Without a ring radius the disc starts at 150 points. With one it starts at 1.25 times that
// radius but never under 8, so a radius of 120 gives 150 and a radius of 4 gives 8 instead of 5.
constexpr double kMotionFirstRadius = 150;
constexpr double kMotionRingFactor = 1.25;
constexpr double kMotionMinRadius = 8;
// The farthest corner ends at 1 / 1.05, about 0.95 of the last radius: inside the rim, though
// within the soft band that begins at 0.88. It reaches full strength when the mask comes off.
constexpr double kMotionBeyondCorner = 1.05;
constexpr double kMotionCleanUp = 0.02;

drawing::TimingFunction motionTiming(const TimingCurve& c) {
    return drawing::TimingFunction::controlPoints(c.x1, c.y1, c.x2, c.y2);
}

}  // namespace

// Actions are disabled while the frame and gradient are set, so the layer does not animate into
// them. The end point is left to the caller, because growing and shrinking both animate that one
// property around a fixed start point.
std::shared_ptr<drawing::GradientLayer> BackdropWindow::Reveal::disc(platform::Rect frame) const {
    auto layer = drawing::GradientLayer::make();
    drawing::Transaction quiet;
    drawing::Transaction::setDisableActions(true);
    layer->setFrame(frame);
    layer->type = drawing::GradientType::radial;
    layer->colors = std::vector<drawing::Color>{drawing::Color::white(1), drawing::Color::white(1),
                                                drawing::Color::clear};
    layer->locations = std::vector<double>{0, 0.88, 1};
    layer->startPoint = platform::Point{cx, cy};
    return layer;
}

// Masks the root layer with a disc, animates the disc's end point from the ring to beyond the
// farthest corner, then drops the mask. The rise in opacity is not done here: show() starts it on
// the panel over the same duration.
void BackdropWindow::growFromCentre(platform::ui::NativeView& root, const platform::Screen& screen,
                                    const platform::Window& menuPanel, double duration) {
    // 1, 2.
    root.setWantsLayer(true);
    drawing::Layer* layer = root.layer();
    if (!layer) return;
    // A clean-up still waiting from an earlier grow finds a newer number and leaves this mask
    // alone.
    const int generation = ++growGeneration;
    // 3.
    const platform::Rect owner = menuPanel.frame();
    const platform::Point centre = revealCentre.value_or(platform::Point{owner.midX(), owner.midY()});
    // The centre serves one grow: unless an owner sets it again, the next one starts from the
    // middle of the owner's window.
    revealCentre.reset();
    // 4.
    const platform::Rect s = screen.frame;
    // On a 1600 by 1000 screen with the centre in the middle, each corner is hypot(800, 500),
    // about 943 points away, so the last radius is about 991.
    double farthest = 0;
    for (platform::Point corner : {platform::Point{s.minX(), s.minY()}, platform::Point{s.maxX(), s.minY()},
                                   platform::Point{s.minX(), s.maxY()}, platform::Point{s.maxX(), s.maxY()}})
        farthest = std::max(farthest, std::hypot(corner.x - centre.x, corner.y - centre.y));
    const double last = kMotionBeyondCorner * farthest;
    const double first =
        ringRadius ? std::max(kMotionRingFactor * *ringRadius, kMotionMinRadius) : kMotionFirstRadius;
    // 5.
    DebugLog::write([&] {
        return logText("[VEIL-GROW] born at (%.0f,%.0f) r=%.0f → %.0f over %.2fs (ringRadius %.0f, "
                       "below '%s')",
                       centre.x, centre.y, first, last, duration, ringRadius.value_or(-1),
                       menuPanel.className().c_str());
    });
    // 6.
    Reveal reveal;
    // Width and height are divisors here and in endPoint, so a screen of no size counts as 1 point
    // instead of dividing by zero.
    reveal.width = s.width() > 1 ? s.width() : 1;
    reveal.height = s.height() > 1 ? s.height() : 1;
    reveal.cx = (centre.x - s.minX()) / reveal.width;
    reveal.cy = (centre.y - s.minY()) / reveal.height;
    reveal.start = first;
    reveal.end = last;
    // Kept so that reverseArrival can run the same geometry backwards.
    lastReveal = reveal;
    // 7.
    auto disc = reveal.disc(root.bounds());
    {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        disc->endPoint = reveal.endPoint(first);
        layer->mask = disc;
    }
    // 8.
    drawing::BasicAnimation grow = drawing::BasicAnimation::make(
        "endPoint", reveal.endPoint(first), reveal.endPoint(last), duration,
        motionTiming(GrammarEngine::VeilMotion::grow));
    // The disc's own end point stays at the first radius, so the finished animation must hold the
    // last one until the clean-up 0.02 s later. Otherwise the veil would snap back to a small disc
    // for that moment.
    grow.fillsForwards = true;
    grow.removedOnCompletion = false;
    disc->add(grow, "grow");
    // 9.
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<drawing::Layer> weakDisc = disc;
    platform::MainQueue::asyncAfter(duration + kMotionCleanUp, [this, alive, generation, weakDisc] {
        if (alive.expired() || growGeneration != generation) return;
        drawing::Layer* now = this->root() ? this->root()->layer() : nullptr;
        auto shown = weakDisc.lock();
        // Only the mask set by this grow is removed; another one found here belongs to other work.
        if (now && shown && now->mask() == shown) now->mask = nullptr;
    });
}

void BackdropWindow::hide(bool animated, std::optional<double>, std::optional<double> reversedOver) {
    // 1.
    if (!panel) return;
    // This comes before the choice of departure, so clicks pass through even when the veil is too
    // faint to need one.
    panel->setIgnoresMouseEvents(true);
    // 2.
    const bool inArrival = platform::Clock::shared().uptime() - fadeInStartedAt < kArrival;
    // 3.
    if (!inArrival) {
        // Tested outside the arrival only: early in a fade-in the alpha is still near 0, and
        // returning then would let the animation run on and bring the veil up after all.
        if (panel->alphaValue() <= kUpAlpha) return;
        if (animated && reversedOver) {
            reverseArrival(*panel, showGeneration, *reversedOver);
            return;
        }
        if (animated) {
            panel->animateAlpha(0, kFade, platform::CubicBezier{0.25, 0.1, 0.25, 1});
            return;
        }
    }
    // 4. A cut: the alpha animation in flight is cancelled.
    panel->animateAlpha(0, 0, platform::CubicBezier{});
    panel->setAlphaValue(0);
    DebugLog::write(inArrival ? "[VEIL] hide inside arrival → cut"
                              : "[VEIL] hide rigid → cut (with the ring)");
}

// Fades the panel out and, if the last fresh show grew and the layer now has no mask, shrinks a
// new disc over the same time. A layer that already has a mask keeps it, and the veil just fades.
void BackdropWindow::reverseArrival(platform::Panel& thePanel, int generation, double duration) {
    platform::ui::NativeView* content = root();
    drawing::Layer* layer = content ? content->layer() : nullptr;
    std::shared_ptr<drawing::GradientLayer> disc;
    // 1, 2.
    if (lastReveal && layer && !layer->mask()) {
        ++growGeneration;
        disc = lastReveal->disc(layer->bounds());
        {
            drawing::Transaction quiet;
            drawing::Transaction::setDisableActions(true);
            // The disc itself already holds the small radius, so it stays small between the end of
            // its animation and the removal of the mask.
            disc->endPoint = lastReveal->endPoint(lastReveal->start);
            layer->mask = disc;
        }
        disc->add(drawing::BasicAnimation::make(
                      "endPoint", lastReveal->endPoint(lastReveal->end),
                      lastReveal->endPoint(lastReveal->start), duration,
                      drawing::TimingFunction::controlPoints(0.42, 0, 1, 1)),
                  "shrink");
        closeDisc_ = disc;
    }
    // 3.
    DebugLog::write([&] {
        return logText("[VEIL] close: the arrival reversed over %.2fs (%s)", duration,
                       disc ? "fade + shrinking disc" : "fade alone");
    });
    // 4.
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<drawing::Layer> weakDisc = disc;
    const bool madeDisc = disc != nullptr;
    // A show that interrupts the fade has raised showGeneration and taken the disc off itself, so
    // this completion must then leave the mask alone.
    thePanel.animateAlpha(0, duration, platform::CubicBezier{0.42, 0, 0.58, 1},
                          [this, alive, generation, weakDisc, madeDisc] {
                              if (alive.expired() || showGeneration != generation || !madeDisc)
                                  return;
                              auto shown = weakDisc.lock();
                              if (!shown || !root() || !root()->layer() ||
                                  root()->layer()->mask() != shown)
                                  return;
                              root()->layer()->mask = nullptr;
                              closeDisc_.reset();
                          });
}

void BackdropWindow::fadeAway(double duration) {
    // Even below the threshold hide is needed: it lets clicks through, and inside the arrival it
    // cancels a fade-in that has barely begun.
    if (!isUp()) {
        hide(false);
        return;
    }
    panel->setIgnoresMouseEvents(true);
    std::weak_ptr<bool> alive = alive_;
    PanelSlide::fade(*panel, 0, duration, [this, alive] {
        if (!alive.expired()) hide(false);
    });
}

}  // namespace kestramond
