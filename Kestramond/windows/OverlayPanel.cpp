/*
 * Sets up a transparent panel that lets clicks through, and animates its alpha with one repeating
 * main-loop timer. Each `fade` cancels the timer of the one before, so at most one runs at a time.
 */
#include "Kestramond/windows/OverlayPanel.h"

#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {
// Seconds between alpha updates, sixty a second.
constexpr double kOverlayFadeStep = 1.0 / 60;
}

OverlayPanel::OverlayPanel(platform::Size size, platform::WindowLevel level)
    : Panel(platform::Rect({0, 0}, size),
            platform::StyleMask::borderless | platform::StyleMask::nonactivatingPanel,
            platform::BackingStore::buffered, false) {
    // Panels can hide when their app is inactive, and this one has to show while another app is in
    // front.
    setHidesOnDeactivate(false);
    setOpaque(false);
    setClearBackground(true);
    setHasShadow(false);
    setIgnoresMouseEvents(true);
    setLevel(level);
    setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                          platform::CollectionBehavior::transient |
                          platform::CollectionBehavior::fullScreenAuxiliary);
}

// The timer's block holds a plain `this`, so it must not fire after the panel is gone.
OverlayPanel::~OverlayPanel() { fadeTimer_.invalidate(); }

void OverlayPanel::stopFade() { fadeTimer_.invalidate(); }

void OverlayPanel::fade(double to, double duration, std::function<void()> completion) {
    fadeTimer_.invalidate();
    if (duration <= 0) {
        setAlphaValue(to);
        if (completion) completion();
        return;
    }
    const double from = alphaValue();
    const double start = platform::Clock::shared().uptime();
    fadeTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kOverlayFadeStep, true,
        [this, from, to, start, duration, done = std::move(completion)](platform::Timer& t) {
            // Progress comes from the clock, so late ticks don't stretch the fade. From 1 to 0
            // over 0.2 s, a tick at 0.05 s gives 0.25 and alpha 0.75.
            const double x = (platform::Clock::shared().uptime() - start) / duration;
            if (x < 1 - 1e-9) {
                setAlphaValue(from + (to - from) * x);
                return;
            }
            // Locals: the completion may start a new fade, which drops this block.
            const std::function<void()> finish = done;
            OverlayPanel* self = this;
            const double end = to;
            // Stopped before the completion runs, so `isFading` is already false there and a fade
            // it starts isn't cancelled.
            t.invalidate();
            self->setAlphaValue(end);
            if (finish) finish();
        });
}

}  // namespace kestramond
