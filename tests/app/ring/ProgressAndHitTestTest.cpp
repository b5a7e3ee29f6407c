// The confirmation wash's pixels and the hit-test overlay's wedges and discs.

#include <filesystem>
#include <numbers>

#include "RingFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;

class ProgressAndHitTestTest : public testing::RingFixture {
protected:
    // Alpha of the wash drawn into a w x h frame at a point, scale 1.
    double washAlpha(double progress, bool isParent, double w, double hgt, Point at) {
        ui::HostingView wash(content.progressRing(progress, isParent).frame(w, hgt));
        wash.setFrame({0, 0, w, hgt});
        const platform::drawing::Image image = wash.render(1);
        return image.bitmap->color(static_cast<int>(at.x), static_cast<int>(at.y)).a;
    }
    void wedgeStyle(double reach, bool infinite = false) {
        RadialConfig config = ConfigManager::shared().config();
        config.selectionStyle = SelectionStyle::wedge;
        config.wedgeMaxReach = reach;
        config.wedgeInfiniteReach = infinite;
        ConfigManager::shared().save(config);
    }
    // The angles (degrees from straight up, clockwise on screen) and radii of a path's points
    // about the ring centre.
    std::vector<std::pair<double, double>> polar(const platform::drawing::Path& path) {
        std::vector<std::pair<double, double>> out;
        for (const auto& poly : path.flattened())
            for (const Point p : poly)
                out.emplace_back(std::atan2(p.x - h(), h() - p.y) * 180 / std::numbers::pi,
                                 std::hypot(p.x - h(), p.y - h()));
        return out;
    }
};

TEST_F(ProgressAndHitTestTest, WashRisesFromTheBottom) {
    struct Case {
        double progress;
        Point at;
        bool washed;
    };
    const Case cases[] = {
        {0, {60, 35}, false},  {0.5, {60, 30}, true}, {0.5, {60, 10}, false},
        {1, {60, 5}, true},    {1, {60, 35}, true},
    };
    for (const Case& c : cases) {
        const double a = washAlpha(c.progress, false, 120, 40, c.at);
        if (c.washed)
            EXPECT_NEAR(a, 0.22, 0.01) << c.progress;
        else
            EXPECT_EQ(a, 0) << c.progress;
    }
    // A folder is washed inside a circle of diameter 40 at the frame's centre.
    EXPECT_EQ(washAlpha(1, true, 120, 40, {10, 30}), 0);
    EXPECT_NEAR(washAlpha(0.5, true, 120, 40, {60, 30}), 0.22, 0.01);
    EXPECT_EQ(washAlpha(0.5, true, 120, 40, {60, 10}), 0);
}

TEST_F(ProgressAndHitTestTest, WashLetsClicksThrough) {
    ui::HostingView host(ui::ZStack({ui::ColorView(ui::Color::white(0.5)).tag("pill"),
                                     content.progressRing(1, false)})
                             .frame(120, 40));
    host.setFrame({0, 0, 120, 40});
    host.updateNow();
    bool pill = false;
    for (const ui::RNode* n : host.hitChain({60, 20}))
        pill = pill || (n->kind == ui::NodeKind::tag && n->node->text == "pill");
    EXPECT_TRUE(pill);
}

TEST_F(ProgressAndHitTestTest, WedgesBySize) {
    wedgeStyle(1000);
    const double r1 = model.appearance().hubSize / 2 + 4;
    const double r2 = h() - 4;

    // Eight pills: the wedge around pill 0 (straight up) spans its share less 2 degrees, or
    // less when the pill seen from the centre is narrower.
    const double a =
        std::asin((model.appearance().pillSize / 2 + 6) / orbit()) * 180 / std::numbers::pi + 4;
    const double half = std::min(180.0 / 8 - 2, a);
    double lo = 1e9, hi = -1e9, rmin = 1e9, rmax = 0;
    for (const auto& [deg, r] : polar(content.wedgeDebugSliver(0, 1000))) {
        lo = std::min(lo, deg);
        hi = std::max(hi, deg);
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
    }
    EXPECT_NEAR(lo, -half, 0.01);
    EXPECT_NEAR(hi, half, 0.01);
    EXPECT_NEAR(rmin, r1, 0.01);
    EXPECT_NEAR(rmax, r2, 0.01) << "an infinite-like reach ends 4 points inside the canvas";

    // The outer arc runs by increasing angle, the inner one back.
    const platform::drawing::Path wedge = content.wedgeDebugSliver(0, 1000);
    std::vector<double> arcs;  // angle of each curve's end, in order
    for (const auto& e : wedge.elements())
        if (e.kind == platform::drawing::Path::Element::Kind::cubic)
            arcs.push_back(std::atan2(e.p[2].y - h(), e.p[2].x - h()));
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_GT(arcs[0], -std::numbers::pi / 2) << "outer arc ends past the centre angle";
    EXPECT_LT(arcs[1], -std::numbers::pi / 2) << "inner arc comes back";

    // One pill with a large pill on a small orbit: the half width is 94 degrees.
    model.slices = pills("p", 1);
    AppearanceConfig look = model.appearance();
    look.pillSize = 120;
    look.orbitRadius = 40;
    model.appearance = look;
    ASSERT_GT((120.0 / 2 + 6) / orbit(), 1);
    lo = 1e9;
    hi = -1e9;
    for (const auto& [deg, r] : polar(content.wedgeDebugSliver(0, 1000))) {
        (void)r;
        lo = std::min(lo, deg);
        hi = std::max(hi, deg);
    }
    EXPECT_NEAR(lo, -94, 0.01);
    EXPECT_NEAR(hi, 94, 0.01);

    // Ninety pills: every wedge is a radial line.
    model.appearance = AppearanceConfig{};
    model.slices = pills("p", 90);
    for (const auto& [deg, r] : polar(content.wedgeDebugSliver(5, 1000))) {
        (void)r;
        EXPECT_NEAR(deg, 5 * 4.0, 1e-6);
    }
}

TEST_F(ProgressAndHitTestTest, OverlayLayersByStyle) {
    const auto shapes = [&](const std::string& name) {
        ui::HostingView host(content.hitTestDebugOverlay());
        platform::testing::Probe p(host);
        return p
            .findAll(platform::testing::Selector{[name](const ui::RNode& n) {
                                                     return n.kind == ui::NodeKind::shape &&
                                                            n.node->shape().name() == name;
                                                 },
                                                 name})
            .size();
    };
    EXPECT_EQ(shapes("WedgeSliver"), 0u);
    EXPECT_EQ(shapes("Circle"), 2u + 2 * 8) << "hub disc and rim, a disc and rim per pill";
    wedgeStyle(250);
    EXPECT_EQ(shapes("WedgeSliver"), 2u * 8);
    EXPECT_EQ(shapes("Circle"), 2u);
    model.slices = std::vector<SliceConfig>{};
    EXPECT_EQ(shapes("WedgeSliver"), 0u);
    EXPECT_EQ(shapes("Rectangle"), 2u) << "the tint and the border";
}

TEST_F(ProgressAndHitTestTest, HitTestPicture) {
    wedgeStyle(250);
    model.showHitTestDebug = true;
    model.isPresented = true;
    EXPECT_TRUE(std::filesystem::exists(ringSnapshot("hit-test")));
}

}  // namespace
}  // namespace kestramond
