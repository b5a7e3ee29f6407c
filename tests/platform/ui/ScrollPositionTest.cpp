#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;
using testing::tag;

class ScrollPositionTest : public testing::PlatformFixture {};

// This test verifies a scroll position bound to text ids: setting it scrolls that view's
// leading edge to the viewport's (as far as the content goes); scrolling by hand reports the
// first view still showing at the leading edge; geometry reports follow the offset and the
// viewport, and nothing is reported while nothing moves.
TEST_F(ScrollPositionTest, ABoundPositionFollowsBothWays) {
    std::optional<std::string> position;
    std::vector<std::pair<double, double>> geometry;
    Binding<std::optional<std::string>> bound{[&] { return position; },
                                              [&](std::optional<std::string> id) { position = id; }};
    const auto make = [&] {
        std::vector<View> cards;
        for (int i = 0; i < 6; ++i)
            cards.push_back(ColorView(Color::rgb(0.2, 0.4, 0.8)).frame(100, 40).id("card-" + std::to_string(i)));
        ScrollOptions options;
        options.position = bound;
        options.anchor = UnitPoint{0, 0.5};
        options.onGeometryChange = [&](Point offset, Size viewport) {
            geometry.push_back({offset.x, viewport.width});
        };
        return ScrollView(HStack(std::move(cards), 10), Axis::horizontal, false, std::move(options))
            .frame(250, 40)
            .tag("strip");
    };
    HostingView host{make()};
    host.setFrame({0, 0, 250, 40});
    host.updateNow();
    EXPECT_EQ(geometry, (std::vector<std::pair<double, double>>{{0, 250}}));
    EXPECT_EQ(position, std::nullopt) << "nothing scrolled: nothing reported";

    position = "card-2";
    host.setRootView(make());
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset()->x, 220);
    EXPECT_EQ(geometry.back(), (std::pair<double, double>{220, 250}));
    position = "card-5";  // the last: as far as the content goes (650 - 250)
    host.setRootView(make());
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset()->x, 400);

    EXPECT_TRUE(host.scrollWheel({20, 20}, -285, 0));
    host.updateNow();
    runUntilIdle();
    EXPECT_EQ(position, "card-1") << "offset 115: card 1 ends at 210, past the leading edge";
    const std::size_t reports = geometry.size();
    host.setRootView(make());
    host.updateNow();
    EXPECT_EQ(host.firstScrollOffset()->x, 115) << "the reported id does not scroll back";
    EXPECT_EQ(geometry.size(), reports);
}

// This test verifies an alert with a text field: the field sits above the buttons and edits
// its binding; a button dismisses the alert.
TEST_F(ScrollPositionTest, AnAlertWithATextField) {
    bool shown = true;
    std::string name = "Work";
    Binding<bool> presented{[&] { return shown; }, [&](bool on) { shown = on; }};
    Binding<std::string> typed{[&] { return name; }, [&](std::string t) { name = std::move(t); }};
    int saved = 0;
    HostingView host{ColorView(Color::white(1))
                         .frame(400, 300)
                         .alert("Rename", presented, TextField("Name", typed).tag("field"),
                                {AlertButton{"Save", ButtonRole::none, [&] { ++saved; }},
                                 AlertButton{"Cancel", ButtonRole::cancel, {}}})};
    host.setFrame({0, 0, 400, 300});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(p.find(tag("field")).value(), "Work");
    p.find(tag("field")).control()->text.set("Home");
    EXPECT_EQ(name, "Home");
    const Rect field = p.find(tag("field")).frame();
    EXPECT_LT(field.maxY(), p.find(tag("alert Save")).frame().minY());
    p.find(tag("alert Save")).press();
    host.updateNow();
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(p.exists(tag("field")));
}

}  // namespace
}  // namespace platform::ui
