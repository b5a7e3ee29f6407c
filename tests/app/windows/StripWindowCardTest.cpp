#include "Kestramond/strips/StripWindowCard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/AppWindowsStrip.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/view/AnimSpeed.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "PickerFixture.h"
#include "Platform/appkit/Views.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using picker_test::kNotes;
using platform::Point;
using platform::Rect;

constexpr double kStripCardFrame = 1.0 / 120;

class StripWindowCardTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(kNotes, "Notes");
        axWindow(kNotes, "Budget", {300, 200, 900, 600});
        axWindow(kNotes, "Quarterly report", {200, 150, 800, 500});
        FolderStripController::shared().show(AppWindowStrips::restoredFolder(kNotes), {700, 400},
                                             std::nullopt, "main", std::nullopt, false, false,
                                             kNotes);
        runUntilIdle();
        advance(1);
        pills = *FolderStripController::shared()
                     .strip(AppWindowsStrip::stripID(kNotes))
                     ->model->folder.peek()
                     .children;
        forgetLog();
    }
    void TearDown() override {
        AnimSpeed::override.reset();
        RadialMenuController::setShared(nullptr);
        PickerFixture::TearDown();
    }
    // A row strip low on the screen, its pills 40 points wide: the card grows upward.
    StripWindowCard::Place place(double x) {
        StripWindowCard::Place p;
        p.pillCentre = {x, 60};
        p.capsule = {400, 30, 300, 60};
        p.orientation = FolderStrip::Orientation::horizontal;
        p.side = 40;
        p.corner = 10;
        p.iconSide = 24;
        p.screen = *platform::Screen::main();
        return p;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) advance(kStripCardFrame);
    }
    WindowPreviewCard& card() { return StripWindowCard::card(); }
    double t() { return StripWindowCard::state().t; }

    std::vector<SliceConfig> pills;
};

// This test verifies a card's life: it grows from its pill away from the strip and logs "grown"
// once; leaving shrinks it at 6.5 a second until it hides and the beat reports; coming back
// during the shrink grows it again from where it was.
TEST_F(StripWindowCardTest, GrowLeaveAndReturn) {
    StripWindowCard::showWindow(pills[0], place(500));
    ASSERT_EQ(card().petalID(), pills[0].id);
    EXPECT_EQ(card().growth(), WindowPick::CardGrowth::outward);
    EXPECT_EQ(card().spoke(), (Point{0, 1}));
    EXPECT_EQ(card().petalRest(), (Point{500, 116}));
    EXPECT_EQ(card().lastProgress(), 0);
    EXPECT_TRUE(StripWindowCard::beat().isRunning());

    int grownAt = 0;
    for (int i = 1; i <= 120 && logged("[WINSTRIP] preview grown").empty(); ++i) {
        frames(1);
        grownAt = i;
    }
    EXPECT_GE(t(), StripWindowCard::kGrownAt);
    EXPECT_NEAR(card().lastProgress(), t(), 1e-12);
    frames(60);
    EXPECT_TRUE(logged("[WINSTRIP] preview grown").empty());  // once per show
    EXPECT_GT(grownAt, 10);
    EXPECT_NEAR(t(), 1, 0.001);
    EXPECT_EQ(card().drawnRect(), card().restFrame());

    // Leaving: from grown to gone in about 0.15 s.
    StripWindowCard::leave();
    frames(18);
    EXPECT_TRUE(card().petalID());
    frames(2);
    EXPECT_FALSE(card().petalID());
    EXPECT_FALSE(StripWindowCard::beat().isRunning());
    const std::vector<std::string> ended = logged("]");
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].rfind("[FRAMES:strip card] ", 0), 0u);  // the beat stops first
    EXPECT_EQ(ended[1], "[WINPICK] card hidden (strip: hover left its pill)");

    // Back within the shrink time: the card grows on from where it was.
    StripWindowCard::showWindow(pills[0], place(500));
    frames(30);
    StripWindowCard::leave();
    frames(3);
    const double was = t();
    ASSERT_GT(was, 0.3);
    StripWindowCard::showWindow(pills[0], place(500));
    EXPECT_NEAR(card().lastProgress(), was, 1e-12);
    frames(1);
    EXPECT_GT(t(), was);
    EXPECT_TRUE(logged("[WINPICK] card hidden").empty());
}

// This test verifies moving on: a show for the next pill re-presents the card at its progress
// with its speed kept, and a grown card logs "grown" again for this show at its next frame.
TEST_F(StripWindowCardTest, MovingOnKeepsTheCardGrown) {
    StripWindowCard::showWindow(pills[0], place(500));
    frames(8);
    const double t0 = t(), v0 = StripWindowCard::state().velocity;
    ASSERT_GT(v0, 0);
    StripWindowCard::showWindow(pills[1], place(560));
    EXPECT_EQ(card().petalID(), pills[1].id);
    EXPECT_EQ(card().petalRest(), (Point{560, 116}));
    EXPECT_NEAR(card().lastProgress(), t0, 1e-12);
    EXPECT_EQ(StripWindowCard::state().velocity, v0);
    frames(100);
    logged("");
    StripWindowCard::showWindow(pills[0], place(500));
    frames(1);
    EXPECT_EQ(logged("[WINSTRIP] preview grown"),
              (std::vector<std::string>{"[WINSTRIP] preview grown in 8 ms"}));
    EXPECT_TRUE(logged("[WINPICK] card hidden").empty());
}

// This test verifies the pills that show no card, each letting a showing card shrink: any pill
// while the ring shows, and a strip's pill without a window behind it (its launch pill, an
// unknown pill); a hide while nothing shows only stops the beat.
TEST_F(StripWindowCardTest, PillsWithoutACard) {
    SliceConfig launch = SliceConfig::launch(kNotes, false);
    launch.id = AppWindowsStrip::launchID(kNotes);
    RadialMenuController ring;
    struct Case {
        const char* name;
        SliceConfig pill;
        bool ringShows;
    } cases[] = {
        {"a window pill under the open ring", pills[0], true},
        {"the launch pill", launch, false},
        {"a pill of no strip", SliceConfig{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StripWindowCard::showWindow(pills[1], place(500));
        frames(4);
        ASSERT_EQ(card().petalID(), pills[1].id);
        if (c.ringShows) {
            RadialMenuController::setShared(&ring);
            ring.setVisible(true);
        }
        StripWindowCard::showWindow(c.pill, place(500));
        EXPECT_EQ(card().petalID(), pills[1].id);
        EXPECT_TRUE(StripWindowCard::state().shrinking);
        frames(30);
        EXPECT_FALSE(card().petalID());
        StripWindowCard::showWindow(c.pill, place(500));
        EXPECT_FALSE(card().petalID());
        RadialMenuController::setShared(nullptr);
    }
    forgetLog();
    StripWindowCard::beat().run(nullptr, [](double) { return true; });
    frames(10);
    StripWindowCard::hide("ring opened");
    EXPECT_FALSE(StripWindowCard::beat().isRunning());
    EXPECT_EQ(logged("[FRAMES:strip card]").size(), 1u);
    EXPECT_TRUE(logged("[WINPICK] card hidden").empty());
}

// This test verifies the card's size: a window without a height and a file whose thumbnail is
// not made yet both get the card of a 1.6 picture; a made thumbnail gives its own.
TEST_F(StripWindowCardTest, SizeWithoutAPicture) {
    const platform::Size wide = WindowPick::cardSize(1.6);
    auto target = *AppWindowStrips::target(pills[0].id);
    target.window.frame.size.height = 0;
    AppWindowStrips::state().targets[pills[0].id] = target;
    StripWindowCard::showWindow(pills[0], place(500));
    EXPECT_EQ(card().cardRect().size, wide);

    DirectoryStrip::Entry entry;
    entry.path = "/tmp/strip/photo.png";
    entry.name = "photo.png";
    entry.modified = platform::Date{1700000000.5};
    const platform::Uuid file = platform::Uuid::random();
    StripWindowCard::showFile(entry, file, place(500));
    EXPECT_EQ(card().petalID(), file);
    EXPECT_EQ(card().cardRect().size, wide);
    EXPECT_EQ(DirectoryThumbs::key(entry), "/tmp/strip/photo.png|1700000000.5");
    DirectoryThumbs::shared().images[DirectoryThumbs::key(entry)] =
        platform::drawing::Image::blank({100, 100});
    StripWindowCard::showFile(entry, file, place(500));
    EXPECT_EQ(card().cardRect().size, WindowPick::cardSize(1));
}

// This test verifies slow motion: with slow animations a 16 ms frame moves the card as 2 ms
// would, and the developer override wins over it.
TEST_F(StripWindowCardTest, SlowAnimations) {
    struct Case {
        std::optional<double> override;
        double factor;
    } cases[] = {{std::nullopt, 1}, {0.12, 0.12}, {0.5, 0.5}};
    for (const Case& c : cases) {
        AnimSpeed::override = c.override;
        StripWindowCard::hide("fired");
        StripWindowCard::showWindow(pills[0], place(500));
        frames(1);  // the first frame steps one frame period
        const double t1 = t(), v1 = StripWindowCard::state().velocity;
        clock().advance(0.016);  // one frame 16 ms late
        runUntilIdle();
        double expectT = t1, expectV = v1;
        HouseSpring::step(expectT, expectV, 1, HouseSpring::omega, 0.68, 0.016 * c.factor);
        EXPECT_NEAR(t(), expectT, 1e-9) << c.factor;
    }
}

// This test draws the grown strip card over a grey desk, for people to look at.
TEST_F(StripWindowCardTest, Picture) {
    StripWindowCard::showWindow(pills[1], place(500));
    frames(90);
    platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
    const Rect frame = card().panel()->frame();
    platform::drawing::RenderSurface surface(frame.size, 2);
    surface.context().fill(platform::drawing::Path::rect({{0, 0}, frame.size}),
                           platform::drawing::Color::rgb(0.55, 0.58, 0.62));
    surface.context().drawImage(platform::renderWindowContent(*card().panel(), 2),
                                {{0, 0}, frame.size});
    EXPECT_TRUE(surface.image().writePng(platform::testing::snapshotPath("strip_card", "windows")));
}

}  // namespace
}  // namespace kestramond
