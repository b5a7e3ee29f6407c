// The parts glossary: its panel (first placement, the remembered frame, show and hide) and the
// page's figures drawn at the user's pill size and corner radius.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/settings/PartsPanel.h"
#include "Kestramond/settings/PartsView.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/WindowSnapshot.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/legend/LegendFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::type;

// Checks the glossary in two halves: the shared panel, driven through toggle and its saved frame,
// and the page's figures, measured after a real layout. The figure tests follow one path: look
// writes the pill size and corner into the configuration, a PartsView is hosted and laid out at
// the panel's 360 by 620, and a Probe reads back the frames of the bodies drawn in a tagged row.
// The configuration has to be written before the view is hosted, and updateNow has to run before
// the Probe looks. The panel tests share one PartsPanel and the standard user defaults, so the
// order of their steps matters.
class PartsTest : public LegendFixture {
protected:
    static void look(double pillSize, double corner) {
        editConfig([&](RadialConfig& c) {
            c.appearance.pillSize = pillSize;
            c.appearance.pillCornerRadius = corner;
        });
    }
};

TEST_F(PartsTest, TheFirstShowPlacesThePanelNearTheTopRightAndLaterShowsReuseIt) {
    auto& parts = PartsPanel::shared();
    EXPECT_FALSE(parts.isShown());
    parts.toggle();
    ASSERT_TRUE(parts.panel);
    const Rect visible = platform::Screen::main()->visibleFrame;
    // The origin lies 400 in from the right edge of the visible frame. With a panel 360 wide that
    // leaves the 40-point gap checked next.
    EXPECT_EQ(parts.panel->frame().origin,
              (platform::Point{visible.maxX() - 400, visible.maxY() - 680}));
    EXPECT_EQ(visible.maxX() - parts.panel->frame().maxX(), 40);
    EXPECT_TRUE(parts.isShown());
    EXPECT_TRUE(parts.panel->isKeyWindow());
    EXPECT_EQ(parts.panel->title(), "Parts");
    EXPECT_EQ(parts.panel->level(), platform::WindowLevels::floating);
    EXPECT_TRUE(parts.panel->isFloatingPanel());
    EXPECT_TRUE(parts.panel->becomesKeyOnlyIfNeeded());
    EXPECT_FALSE(parts.panel->hidesOnDeactivate());
    EXPECT_TRUE(parts.panel->isMovableByWindowBackground());
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 1u);

    // Only the address is kept, to prove that later shows bring back this same panel and do not
    // build another.
    const platform::Panel* built = parts.panel.get();
    parts.toggle();
    EXPECT_FALSE(parts.isShown());
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 1u)
        << "hiding leaves the application as it was";
    // The panel is moved while hidden, so the next show has to leave its frame alone. If placement
    // ran on each show, it would jump back to the top right.
    parts.panel->setFrameOrigin({200, 150});
    parts.toggle();
    EXPECT_EQ(parts.panel.get(), built);
    EXPECT_EQ(parts.panel->frame().origin, (platform::Point{200, 150}));
    // Closing has to leave the panel object alive, because the toggle below shows it again and its
    // address is compared with the first one.
    parts.panel->close();
    EXPECT_FALSE(parts.isShown());
    parts.toggle();
    EXPECT_EQ(parts.panel.get(), built) << "closing only hides it";
}

TEST_F(PartsTest, ASavedFrameIsRestoredUnlessItsOriginIsZero) {
    auto& defaults = platform::UserDefaults::standard();
    // The value reads x, y, width, height. It is stored before the toggle because the frame is
    // looked up when the panel is built.
    defaults.set("NSWindow Frame KestramondParts", std::string("300 120 360 620"));
    PartsPanel::shared().toggle();
    EXPECT_EQ(PartsPanel::shared().panel->frame(), (Rect{300, 120, 360, 620}));
    PartsPanel::shared().panel->setFrameOrigin({310, 130});
    // Moving the panel saves its frame at once, with no hide or close in between. Only the origin
    // changes; 360 by 620 is kept.
    EXPECT_EQ(defaults.string("NSWindow Frame KestramondParts"), "310 130 360 620");

    PartsPanel::shared().panel.reset();  // as on a new launch
    // The size here is a usable one, so it is the zero origin alone that makes the panel ignore
    // the saved frame and fall back to its first placement. The old panel is dropped before this
    // is stored, so the toggle has to build a new one that reads it.
    platform::UserDefaults::standard().set("NSWindow Frame KestramondParts",
                                           std::string("0 0 360 620"));
    PartsPanel::shared().toggle();
    const Rect visible = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(PartsPanel::shared().panel->frame().origin,
              (platform::Point{visible.maxX() - 400, visible.maxY() - 680}));
}

// The sizes of a figure's bodies and discs, in the order drawn.
std::vector<platform::Size> partsBodies(Probe& p, const std::string& term) {
    // The order is kept because callers pick bodies by index: in the Folder row, 0 is the body of
    // 0.8 times the size and 1 the one of 0.26.
    std::vector<platform::Size> out;
    for (const auto& f : p.find(tag("parts-row-" + term)).findAll(type<BodyPaint>()))
        out.push_back(f.frame().size);
    return out;
}

TEST_F(PartsTest, FiguresFollowThePillSizeUpToTheCap) {
    struct Case {
        const char* name;
        double pillSize, corner;
        double s, k;
    };
    // Each row gives the expected capped size s and scaled corner k. A pill of 62 is cut to 56 and
    // its corner shrinks in step, 16 x 56 / 62 = 14.45. At 40 nothing is scaled. At 0.5 the
    // divisor is held at 1, so the corner is 4 x 0.5 / 1 = 2; dividing by 0.5 would have left it
    // at 4.
    const Case cases[] = {
        {"default look, at the cap", 62, 16, 56, 56 * 16 / 62.0},
        {"below the cap", 40, 12, 40, 12},
        {"a size of one or less", 0.5, 4, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look(c.pillSize, c.corner);
        EXPECT_DOUBLE_EQ(PartsView::cappedSize(), c.s);
        EXPECT_NEAR(PartsView::scaledCorner(), c.k, 1e-9);
        ui::HostingView host(ui::View(PartsView{}));
        host.setFrame({0, 0, 360, 620});
        host.updateNow();
        Probe p(host);
        // Each width is a fixed share of the capped size, so at the cap the hub is 0.6 x 56 = 33.6
        // wide. A row without bodies makes at throw, which fails the test.
        EXPECT_NEAR(partsBodies(p, "Hub").at(0).width, 0.6 * c.s, 1e-9);
        EXPECT_NEAR(partsBodies(p, "Pill").at(0).width, c.s, 1e-9);
        EXPECT_EQ(partsBodies(p, "Lane").size(), 4u);
        EXPECT_NEAR(partsBodies(p, "Folder").at(0).width, 0.8 * c.s, 1e-9);
        EXPECT_NEAR(partsBodies(p, "Folder").at(1).width, 0.26 * c.s, 1e-9);
        EXPECT_NEAR(partsBodies(p, "Strand").at(0).width, 0.42 * c.s, 1e-9);
    }
}

TEST_F(PartsTest, AtTheCapWideFiguresOverflowTheirBoxCentred) {
    look(62, 16);
    ui::HostingView host(ui::View(PartsView{}));
    host.setFrame({0, 0, 360, 620});
    host.updateNow();
    Probe p(host);
    const auto lane = p.find(tag("parts-row-Lane")).findAll(type<BodyPaint>());
    ASSERT_EQ(lane.size(), 4u);
    // Taken from the left edge of the first body to the right edge of the last, which relies on
    // the lane being drawn from left to right. At 76.2 it is 12.2 wider than its 64-point box, so
    // 6.1 sticks out on each side.
    const double laneWidth = lane[3].frame().maxX() - lane[0].frame().minX();
    EXPECT_NEAR(laneWidth, 76.2, 1e-6);
    // Centred on the 64-point box, 16 in from the row's edge.
    EXPECT_NEAR((lane[3].frame().maxX() + lane[0].frame().minX()) / 2, 16 + 32, 1e-6);
    const auto couple = p.find(tag("parts-row-Couple")).findAll(type<BodyPaint>());
    ASSERT_EQ(couple.size(), 2u);
    EXPECT_NEAR(couple[1].frame().maxX() - couple[0].frame().minX(), 92.44, 1e-6);
    EXPECT_TRUE(p.exists(platform::testing::text("What to call it")));
    EXPECT_TRUE(p.exists(platform::testing::text("PARTS OF A PILL")));

    // The whole page, and the panel as it opens.
    ui::HostingView page(ui::View(PartsView{}));
    page.setFrame({0, 0, 360, 1500});
    page.updateNow();
    platform::testing::snapshotPng(page, "glossary-page", 2, "legends");
    PartsPanel::shared().toggle();
    platform::testing::snapshotWindowPng(*PartsPanel::shared().panel, "glossary", 2, "legends");
}

}  // namespace
}  // namespace kestramond::testing
