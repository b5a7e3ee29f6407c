#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class MaskAndOrderTest : public testing::PlatformFixture {};

const drawing::Rgba kMaskRed{1, 0, 0, 1};
const drawing::Rgba kMaskClear{0, 0, 0, 0};

// The tag nearest the leaf that takes a click at `p`, or "" when nothing does.
std::string maskTestHitTag(HostingView& host, Point p) {
    const auto chain = host.hitChain(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->kind == NodeKind::tag) return (*it)->node->text;
    return "";
}

// This test verifies a mask takes its own size and sits at its alignment in the masked view's
// frame, so a band aligned to an edge lets only that edge's strip show.
TEST_F(MaskAndOrderTest, AMaskAlignedToAnEdgeShowsOnlyThatStrip) {
    struct Case {
        const char* name;
        Alignment alignment;
        double bandWidth, bandHeight;
        Point shown, hidden;
    } cases[] = {
        {"bottom", Alignment::bottom(), 40, 10, {20, 35}, {20, 20}},
        {"top", Alignment::top(), 40, 10, {20, 4}, {20, 20}},
        {"leading", Alignment::leading(), 10, 40, {4, 20}, {20, 20}},
        {"trailing", Alignment::trailing(), 10, 40, {35, 20}, {20, 20}},
        {"centre", Alignment::center(), 10, 10, {20, 20}, {4, 4}},
    };
    for (const auto& c : cases) {
        HostingView host(ColorView(Color::rgb(1, 0, 0))
                             .frame(40, 40)
                             .mask(ColorView(Color::black).frame(c.bandWidth, c.bandHeight),
                                   c.alignment));
        const auto image = host.render(1);
        EXPECT_EQ(image.bitmap->color(int(c.shown.x), int(c.shown.y)), kMaskRed) << c.name;
        EXPECT_EQ(image.bitmap->color(int(c.hidden.x), int(c.hidden.y)), kMaskClear) << c.name;
    }
}

// This test verifies the mask's alpha, not its colour, scales the content, and that an
// even-odd shape punches its inner region out.
TEST_F(MaskAndOrderTest, TheMasksAlphaScalesTheContent) {
    HostingView half(ColorView(Color::rgb(1, 0, 0))
                         .frame(20, 20)
                         .mask(ColorView(Color::rgb(0, 1, 0).opacity(0.5))));
    EXPECT_NEAR(half.render(1).bitmap->color(10, 10).a, 0.5, 0.01);

    struct Ring {
        drawing::Path path(const Rect& r) const {
            drawing::Path p = drawing::Path::rect(r);
            p.addPath(drawing::Path::ellipse(r.insetBy(5, 5)));
            return p;
        }
    };
    HostingView ring(ColorView(Color::rgb(1, 0, 0))
                         .frame(40, 40)
                         .mask(fill(Ring{}, Color::black, drawing::FillRule::evenOdd)));
    const auto image = ring.render(1);
    EXPECT_EQ(image.bitmap->color(20, 20), kMaskClear) << "inside the hole";
    EXPECT_EQ(image.bitmap->color(1, 1), kMaskRed) << "outside the hole";
}

// This test verifies a mask changes the drawing only: clicks reach the content where the mask
// is clear, and never land on the mask itself.
TEST_F(MaskAndOrderTest, AMaskDoesNotTakeOrBlockClicks) {
    HostingView host(ColorView(Color::rgb(1, 0, 0))
                         .tag("content")
                         .frame(40, 40)
                         .mask(ColorView(Color::black).tag("mask").frame(40, 10),
                               Alignment::bottom()));
    host.updateNow();
    EXPECT_EQ(maskTestHitTag(host, {20, 5}), "content");
    EXPECT_EQ(maskTestHitTag(host, {20, 35}), "content");
    testing::Probe p(host);
    EXPECT_NE(p.dump().find("mask"), std::string::npos);
}

// This test verifies the z index orders drawing and clicks among siblings: higher on top,
// equal (or none) in declaration order, and layout untouched.
TEST_F(MaskAndOrderTest, ZIndexOrdersSiblingsStably) {
    auto square = [](Color c, const char* name) { return ColorView(c).tag(name).frame(20, 20); };
    struct Case {
        const char* name;
        std::optional<double> redZ, blueZ;
        drawing::Rgba top;
        const char* hit;
    } cases[] = {
        {"declaration order", std::nullopt, std::nullopt, {0, 0, 1, 1}, "blue"},
        {"red raised", 1, std::nullopt, {1, 0, 0, 1}, "red"},
        {"equal keeps order", 3, 3, {0, 0, 1, 1}, "blue"},
        {"blue sunk", std::nullopt, -1, {1, 0, 0, 1}, "red"},
    };
    for (const auto& c : cases) {
        View red = square(Color::rgb(1, 0, 0), "red");
        View blue = square(Color::rgb(0, 0, 1), "blue");
        if (c.redZ) red = red.zIndex(*c.redZ);
        if (c.blueZ) blue = blue.zIndex(*c.blueZ);
        HostingView host(ZStack({red, blue}));
        EXPECT_EQ(host.render(1).bitmap->color(10, 10), c.top) << c.name;
        EXPECT_EQ(maskTestHitTag(host, {10, 10}), c.hit) << c.name;
        EXPECT_EQ(host.contentSize(), (Size{20, 20})) << c.name;
    }
}

struct ActiveReader {
    std::vector<bool>* seen;
    View body(Context& ctx) const {
        seen->push_back(ctx.env().appearsActive);
        return ColorView(Color::black).frame(4, 4);
    }
};

// This test verifies views appear active unless a subtree says otherwise.
TEST_F(MaskAndOrderTest, AppearsActiveIsAnEnvironmentValue) {
    std::vector<bool> seen;
    HostingView host(VStack({View(ActiveReader{&seen}),
                             View(ActiveReader{&seen})
                                 .environment(&EnvironmentValues::appearsActive, false)}));
    host.updateNow();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace platform::ui
