// What repeats in the view kit: an animation run for ever (a swell that shrinks again), a timer
// tied to a view, and a symbol swapped for another by the replace effect.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::tag;

struct KitRepeatsBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

class KitRepeatsTest : public testing::PlatformFixture {};

// This test verifies the curve of a repeat: each run follows the single curve, a reversed run
// plays it backwards, a plain repeat starts again from the beginning, and it never settles.
TEST_F(KitRepeatsTest, ARepeatPlaysTheCurveForwardsThenBackwards) {
    const Animation once = Animation::easeInOut(0.75);
    const Animation swell = once.repeatForever(true);
    const Animation loop = once.repeatForever(false);
    EXPECT_EQ(swell.settleTime(), std::numeric_limits<double>::infinity());
    const struct {
        double t;
        double swell;  // progress of the autoreversing repeat
        double loop;   // of the plain one
    } cases[] = {
        {0.2, once.sample(0.2).progress, once.sample(0.2).progress},
        {0.75 + 0.2, once.sample(0.55).progress, once.sample(0.2).progress},
        {1.5 + 0.2, once.sample(0.2).progress, once.sample(0.2).progress},
        {2.25 + 0.6, once.sample(0.15).progress, once.sample(0.6).progress},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(swell.sample(c.t).progress, c.swell, 1e-9) << c.t;
        EXPECT_NEAR(loop.sample(c.t).progress, c.loop, 1e-9) << c.t;
    }
    EXPECT_LT(swell.sample(0.95).velocity, 0) << "going back";
    EXPECT_EQ(swell.description(), once.description() + ".repeatForever(autoreverses)");
}

// This test verifies a pulse in a view: it swells to its scale and back, again and again, and
// a later change with a short animation takes it from wherever it is to rest.
TEST_F(KitRepeatsTest, APulseSwellsAndShrinksUntilItIsStopped) {
    std::function<void(bool)> setPulse;
    HostingView host{View(KitRepeatsBody{[&](Context& ctx) {
        auto pulse = ctx.state<bool>("pulse", false);
        setPulse = [pulse](bool on) { pulse.set(on); };
        return ColorView(Color::black).frame(40, 40).scaleEffect(pulse.get() ? 1.07 : 1).tag("b");
    }})};
    host.setFrame({0, 0, 100, 100});
    host.updateNow();
    Probe p(host);
    const auto scale = [&] {
        host.updateNow();
        return p.find(tag("b")).presented().scaleX;
    };
    withAnimation(Animation::easeInOut(0.75).repeatForever(true), [&] { setPulse(true); });
    host.updateNow();
    double t = 0;
    for (const double at : {0.75, 1.5, 2.25, 3.0, 30.75}) {
        advance(at - t);
        t = at;
        const bool swollen = static_cast<int>(at / 0.75 + 0.5) % 2 == 1;
        EXPECT_NEAR(scale(), swollen ? 1.07 : 1, 1e-3) << at;
    }
    advance(0.375);
    EXPECT_NEAR(scale(), 1.035, 2e-3) << "half way back";

    withAnimation(Animation::easeOut(0.15), [&] { setPulse(false); });
    host.updateNow();
    advance(0.16);
    EXPECT_EQ(scale(), 1);
    advance(0.75);
    EXPECT_EQ(scale(), 1) << "stopped for good";
}

// This test verifies a view's timer: it ticks every interval from when the view shows, keeps its
// pace when the view is evaluated again, and stops when the view goes.
TEST_F(KitRepeatsTest, ATimerTicksWhileItsViewIsShown) {
    int ticks = 0;
    std::function<void(bool)> show;
    std::function<void()> touch;
    HostingView host{View(KitRepeatsBody{[&](Context& ctx) {
        auto shown = ctx.state<bool>("shown", true);
        auto bumps = ctx.state<int>("bumps", 0);
        show = [shown](bool on) { shown.set(on); };
        touch = [bumps] { bumps.set(bumps.get() + 1); };
        return VStack({Text(std::to_string(bumps.get())),
                       when(shown.get(), [&] { return Text("poll").onTimer(1.0, [&] { ++ticks; }); })});
    }})};
    host.updateNow();
    advance(0.99);
    EXPECT_EQ(ticks, 0);
    advance(0.02);
    EXPECT_EQ(ticks, 1);
    touch();
    host.updateNow();
    advance(1.0);
    EXPECT_EQ(ticks, 2) << "the same timer, at its own pace";
    advance(3.0);
    EXPECT_EQ(ticks, 5);
    show(false);
    host.updateNow();
    advance(5);
    EXPECT_EQ(ticks, 5);
}

// This test verifies the replace effect: changed under an animation, the old symbol shrinks and
// fades while the new one grows in, and the old is gone when the animation ends; changed
// without one, the swap is immediate.
TEST_F(KitRepeatsTest, ASymbolIsReplacedByShrinkingAndGrowing) {
    std::function<void(bool)> setDone;
    HostingView host{View(KitRepeatsBody{[&](Context& ctx) {
        auto done = ctx.state<bool>("done", false);
        setDone = [done](bool on) { done.set(on); };
        return ReplacingSymbol(done.get() ? "checkmark.circle.fill" : "circle.dashed");
    }})};
    host.setFrame({0, 0, 60, 60});
    host.updateNow();
    Probe p(host);
    withAnimation(Animation::easeOut(0.2), [&] { setDone(true); });
    host.updateNow();
    advance(0.1);
    host.updateNow();
    ASSERT_TRUE(p.exists(symbol("circle.dashed")));
    ASSERT_TRUE(p.exists(symbol("checkmark.circle.fill")));
    const auto leaving = p.find(symbol("circle.dashed")).presented();
    const auto coming = p.find(symbol("checkmark.circle.fill")).presented();
    EXPECT_LT(leaving.scaleX, 1);
    EXPECT_LT(leaving.opacity, 1);
    EXPECT_GT(coming.scaleX, 0.5);
    EXPECT_LT(coming.scaleX, 1);
    advance(0.11);
    host.updateNow();
    EXPECT_FALSE(p.exists(symbol("circle.dashed")));
    EXPECT_EQ(p.find(symbol("checkmark.circle.fill")).presented().scaleX, 1);

    setDone(false);
    host.updateNow();
    EXPECT_FALSE(p.exists(symbol("checkmark.circle.fill")));
    EXPECT_TRUE(p.exists(symbol("circle.dashed")));
}

}  // namespace
}  // namespace platform::ui
