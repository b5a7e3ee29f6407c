// The developer touch scope: how a contact is drawn, the pad's layout, the panel, its placement
// and toggling, and the contacts the frame thread publishes to it; and a picture to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "Kestramond/triggers/TouchScope.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "TrackpadFixture.h"

namespace kestramond {
namespace {

namespace probe = platform::testing;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using testing::Contact;

class ScopeTest : public testing::TrackpadFixture {
protected:
    TouchScope& scope() { return TouchScope::shared(); }
    void publish(std::vector<ScopeTouch> touches) {
        TouchScope::publish(std::move(touches));
        settle();
    }
};

// This test verifies one contact's drawing on a 344 × 215 pad: red from size 1.2, fill opacity
// from the density, ellipse axes six times the record's (10 at least), centred with the pad's
// top at the top, and the label under it kept inside the pad.
TEST_F(ScopeTest, HowAContactIsDrawn) {
    const Size pad{344, 215};
    struct Case {
        const char* name;
        ScopeTouch touch;
        bool red;
        double opacity;
        Rect ellipse;
        Point label;
    } cases[] = {
        {"size 1.2 is red",
         {.pos = {0.5, 0.5}, .size = 1.2f, .major = 3, .minor = 2, .density = 2},
         true,
         0.85,
         {172 - 9, 107.5 - 6, 18, 12},
         {172, 107.5 + 6 + 10}},
        {"size 1.19 is cyan",
         {.pos = {0.5, 0.5}, .size = 1.19f, .major = 1, .minor = 1},
         false,
         0.35,
         {167, 102.5, 10, 10},
         {172, 122.5}},
        {"left edge keeps its label in",
         {.pos = {0.01, 1}, .major = 1, .minor = 1, .density = 0.5f},
         false,
         0.6,
         {3.44 - 5, -5, 10, 10},
         {42, 15}},
        {"bottom edge clamps the label up",
         {.pos = {0.99, 0}, .major = 1, .minor = 1},
         false,
         0.35,
         {340.56 - 5, 210, 10, 10},
         {302, 207}},
    };
    for (const auto& c : cases) {
        const ScopeMark mark = ScopeMark::of(c.touch, pad);
        EXPECT_EQ(mark.color == Color::red, c.red) << c.name;
        EXPECT_NEAR(mark.fillOpacity, c.opacity, 1e-6) << c.name;
        EXPECT_NEAR(mark.ellipse.minX(), c.ellipse.minX(), 1e-4) << c.name;
        EXPECT_NEAR(mark.ellipse.minY(), c.ellipse.minY(), 1e-4) << c.name;
        EXPECT_NEAR(mark.ellipse.width(), c.ellipse.width(), 1e-9) << c.name;
        EXPECT_NEAR(mark.ellipse.height(), c.ellipse.height(), 1e-9) << c.name;
        EXPECT_NEAR(mark.labelCenter.x, c.label.x, 1e-4) << c.name;
        EXPECT_NEAR(mark.labelCenter.y, c.label.y, 1e-4) << c.name;
    }
    const ScopeMark labelled = ScopeMark::of({.size = 0.55f,
                                              .angle = 0.5f,
                                              .major = 9.3f,
                                              .minor = 7,
                                              .density = 0.4f,
                                              .state = 4,
                                              .fingerID = 2},
                                             pad);
    EXPECT_EQ(labelled.label, "#2 s0.55 d0.40 9.3×7.0 st4");
    EXPECT_EQ(labelled.rotation, -0.5);
}

// This test verifies the scope's layout: a 1.6 pad over the count row in a 360-point frame, and
// the count's singular and plural.
TEST_F(ScopeTest, PadAndCountRow) {
    platform::ui::HostingView host(TouchScopeView{});
    probe::Probe p(host);
    const Rect padFrame = p.find(probe::tag("touchScopePad")).frame();
    EXPECT_EQ(padFrame.origin, Point(8, 8));
    EXPECT_EQ(padFrame.width(), 344);
    EXPECT_NEAR(padFrame.height(), 215, 1e-9);
    EXPECT_EQ(host.fittingSize().width, 360);
    EXPECT_TRUE(p.exists(probe::text("0 contacts")));
    EXPECT_TRUE(p.exists(probe::text(TouchScopeView::kLegend)));
    publish({ScopeTouch{.id = 1}});
    EXPECT_TRUE(p.exists(probe::text("1 contact")));
    publish({ScopeTouch{.id = 1}, ScopeTouch{.id = 2}});
    EXPECT_TRUE(p.exists(probe::text("2 contacts")));
}

// This test verifies the panel and its toggle: shown at the bottom left of the visible frame
// with its fixed look, then hidden, the remembered state false after two toggles.
TEST_F(ScopeTest, ToggleShowsThenHides) {
    scope().toggle();
    const auto& panel = scope().panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(TouchScope::enabled());
    EXPECT_EQ(platform::UserDefaults::standard().boolean(TouchScope::kDefaultsKey), true);
    EXPECT_EQ(panel->frame(), Rect(12, 56, 376, 300));
    EXPECT_EQ(panel->styleMask(), 128u);
    EXPECT_EQ(panel->level(), 103);
    EXPECT_EQ(panel->collectionBehavior(), 257u);
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_EQ(panel->identifier(), "TouchScope");
    EXPECT_FALSE(panel->isOpaque());
    EXPECT_FALSE(panel->hidesOnDeactivate());
    EXPECT_TRUE(panel->hasShadow());
    publish({ScopeTouch{.id = 3}});

    scope().toggle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(TouchScope::enabled());
    EXPECT_TRUE(TouchScopeModel::shared().touches.get().empty());
    EXPECT_EQ(platform::UserDefaults::standard().boolean(TouchScope::kDefaultsKey), false);
    EXPECT_EQ(logged("[SCOPE]"),
              (std::vector<std::string>{"[SCOPE] trackpad scope ON at (12.0, 56.0, 376.0, 300.0)",
                                        "[SCOPE] trackpad scope OFF"}));
}

// This test verifies the placement: the screen under the pointer, else the first one; without
// screens the panel is just brought forward where it is.
TEST_F(ScopeTest, PlacedOnTheScreenUnderThePointer) {
    using platform::sim::Desktop;
    desktop().setScreens(
        {Desktop::screen({0, 0}, {1440, 900}, 2), Desktop::screen({1440, 100}, {1920, 1080}, 1)});
    desktop().setPointer({2000, 600});
    scope().show();
    EXPECT_EQ(scope().panel()->frame(), Rect(1452, 156, 376, 300));
    desktop().setPointer({-500, -500});
    scope().show();
    EXPECT_EQ(scope().panel()->frame(), Rect(12, 56, 376, 300));
    desktop().setScreens({});
    scope().hide();
    scope().show();
    EXPECT_TRUE(scope().panel()->isVisible());
    EXPECT_EQ(logged("[SCOPE] trackpad scope ON").back(),
              "[SCOPE] trackpad scope ON at (12.0, 56.0, 376.0, 300.0)");
}

// This test verifies what the frame thread publishes: while the scope shows, a frame of one
// contact carries every field of its record, and a frame without contacts empties the list;
// while it is hidden nothing is published.
TEST_F(ScopeTest, FramesReachTheScopeOnlyWhileItShows) {
    const Contact contact{.id = 7,
                          .state = 4,
                          .fingerID = 3,
                          .x = 0.25f,
                          .y = 0.75f,
                          .size = 0.9f,
                          .angle = 0.3f,
                          .major = 10,
                          .minor = 8,
                          .density = 0.6f};
    frame({contact});
    EXPECT_TRUE(TouchScopeModel::shared().touches.get().empty());
    scope().show();
    frame({contact});
    EXPECT_EQ(TouchScopeModel::shared().touches.get(),
              (std::vector<ScopeTouch>{{7, {0.25, 0.75}, 0.9f, 0.3f, 10, 8, 0.6f, 4, 3}}));
    lift();
    EXPECT_TRUE(TouchScopeModel::shared().touches.get().empty());
}

// This test writes the scope with three contacts, one of them large and red, for a person to
// look at: build/snapshots/trackpad/scope.png.
TEST_F(ScopeTest, Snapshot) {
    scope().show();
    frame({Contact{.id = 1,
                   .fingerID = 2,
                   .x = 0.32f,
                   .y = 0.62f,
                   .size = 0.7f,
                   .angle = 0.4f,
                   .major = 9,
                   .minor = 7.5f,
                   .density = 0.35f},
           Contact{.id = 2,
                   .fingerID = 3,
                   .x = 0.5f,
                   .y = 0.7f,
                   .size = 0.8f,
                   .angle = -0.2f,
                   .major = 10,
                   .minor = 8,
                   .density = 0.5f},
           Contact{.id = 3,
                   .fingerID = 6,
                   .x = 0.78f,
                   .y = 0.22f,
                   .size = 1.6f,
                   .angle = 0.9f,
                   .major = 18,
                   .minor = 11,
                   .density = 1.4f}});
    auto& host = *scope().host();
    const auto path =
        probe::snapshotPath("x").parent_path().parent_path() / "trackpad" / "scope.png";
    std::filesystem::create_directories(path.parent_path());
    platform::drawing::Image image;
    {
        platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
        host.setFrame({0, 0, 360, host.fittingSize().height});
        host.setNeedsUpdate();
        host.updateNow();
        image = host.render(2);
    }
    ASSERT_TRUE(image.writePng(path)) << path;
    // The large contact's centre is red; the pad around it dark.
    ASSERT_TRUE(image.hasPixels());
    const auto at = [&](double x, double y) {
        return image.bitmap->color(static_cast<int>(x * 2), static_cast<int>(y * 2));
    };
    const auto red = at(8 + 0.78 * 344, 8 + 0.78 * 215);
    EXPECT_GT(red.r, 0.6);
    EXPECT_LT(red.g, 0.4);
    const auto dark = at(8 + 20, 8 + 200);
    EXPECT_LT(dark.r, 0.2);
}

}  // namespace
}  // namespace kestramond
