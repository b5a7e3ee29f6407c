// Z order in layered stacks (a stable sort: equal z keeps declaration order; ForEach children
// compete one by one; a nested stack keeps its z inside) and the blur modifier.

#include <gtest/gtest.h>

#include <string>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class ZIndexAndBlurTest : public testing::PlatformFixture {
protected:
    // The tag of the view that takes a click at the centre of a 40-point host.
    static std::string topAt(HostingView& host) {
        for (const RNode* n : host.hitChain({20, 20}))
            if (n->kind == NodeKind::tag) return n->node->text;
        return "";
    }
    static View square(const std::string& name) {
        return ColorView(Color::rgb(0.5, 0.5, 0.5)).frame(40, 40).tag(name);
    }
};

TEST_F(ZIndexAndBlurTest, HigherZDrawsOverAndEqualZKeepsDeclarationOrder) {
    struct Case {
        std::vector<std::pair<std::string, double>> layers;
        std::string top;
    };
    const Case cases[] = {
        {{{"a", 0}, {"b", 0}}, "b"},
        {{{"a", 1}, {"b", 0}}, "a"},
        {{{"dial", 50}, {"rows", 50}}, "rows"},
        {{{"rows", 60}, {"dot", 60}, {"flight", 61}}, "flight"},
        {{{"a", -1}, {"b", -2}, {"c", -3}}, "a"},
    };
    for (const Case& c : cases) {
        std::vector<View> views;
        for (const auto& [name, z] : c.layers) views.push_back(square(name).zIndex(z));
        HostingView host(ZStack(std::move(views)));
        host.setFrame({0, 0, 40, 40});
        host.updateNow();
        EXPECT_EQ(topAt(host), c.top);
    }
}

TEST_F(ZIndexAndBlurTest, ForEachChildrenCompeteAndNestedStacksKeepTheirZ) {
    // The group's second child at 5 rises over a sibling at 1; the nested stack's child at 9
    // stays inside its stack, which sits at 0.
    HostingView group(ZStack({ForEach(2, [](int i) { return square("each" + std::to_string(i))
                                                        .zIndex(i == 1 ? 5 : -5); }),
                              square("sibling").zIndex(1)}));
    group.setFrame({0, 0, 40, 40});
    group.updateNow();
    EXPECT_EQ(topAt(group), "each1");

    HostingView nested(ZStack({ZStack({square("inner").zIndex(9)}), square("outer").zIndex(1)}));
    nested.setFrame({0, 0, 40, 40});
    nested.updateNow();
    EXPECT_EQ(topAt(nested), "outer");
}

TEST_F(ZIndexAndBlurTest, BlurSpreadsPastTheFrameUnlessOpaqueAndAnimates) {
    const auto alphaAt = [](HostingView& host, int x, int y) {
        const drawing::Image image = host.render(1);
        return image.bitmap->color(x, y).a;
    };
    HostingView soft(ColorView(Color::white(1)).frame(20, 20).blur(4).frame(60, 60));
    soft.setFrame({0, 0, 60, 60});
    EXPECT_GT(alphaAt(soft, 30 - 12, 30), 0.05) << "spreads past the frame's edge";
    EXPECT_LT(alphaAt(soft, 30 - 9, 30), 0.9) << "the edge thins";
    EXPECT_NEAR(alphaAt(soft, 30, 30), 1, 0.02);

    HostingView opaque(ColorView(Color::white(1)).frame(20, 20).blur(4, true).frame(60, 60));
    opaque.setFrame({0, 0, 60, 60});
    EXPECT_EQ(alphaAt(opaque, 30 - 12, 30), 0) << "stays inside the frame";

    struct Blurred {
        double radius;
        View body(Context&) const {
            return ColorView(Color::white(1)).frame(20, 20).blur(radius).animation(
                Animation::easeOut(0.22), radius);
        }
    };
    HostingView host(View(Blurred{0}));
    testing::Probe p(host);
    host.updateNow();
    host.setRootView(View(Blurred{7}));
    host.updateNow();
    advance(0.11);
    const std::string halfway = p.dump();
    EXPECT_NE(halfway.find("blur"), std::string::npos);
    EXPECT_EQ(halfway.find("blur [0.00, 0.00, 20.00, 20.00] 7.00"), std::string::npos) << halfway;
    advance(0.2);
    EXPECT_NE(p.dump().find("blur [0.00, 0.00, 20.00, 20.00] 7.00"), std::string::npos);
}

}  // namespace
}  // namespace platform::ui
