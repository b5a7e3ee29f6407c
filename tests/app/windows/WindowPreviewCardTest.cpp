#include "Kestramond/overlays/WindowPreviewCard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "KestramondCore/windows/SpringPeak.h"
#include "PickerFixture.h"
#include "Platform/appkit/Views.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/sim/SimThumbnails.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using Growth = WindowPick::CardGrowth;

class WindowPreviewCardTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(picker_test::kNotes, "Notes");
        number = axWindow(picker_test::kNotes, "Quarterly report", {200, 150, 800, 500});
    }
    CensusWindow census(bool minimised = false, Rect frame = {200, 150, 800, 500}) {
        return {pids.at(picker_test::kNotes),
                static_cast<std::uint32_t>(number),
                {true, minimised, "Quarterly report", frame.width() * frame.height()},
                frame};
    }
    platform::Screen screen() { return *platform::Screen::main(); }
    // The ring's card for a petal at (500, 500) of side 40, pointing right.
    WindowPreviewCard& show(const platform::Uuid& petal, double start, double alpha,
                            std::optional<CensusWindow> window = std::nullopt,
                            Growth growth = Growth::overPill, double iconSide = 0,
                            std::optional<platform::drawing::Image> image = std::nullopt) {
        WindowPreviewCard& card = WindowPreviewCard::shared();
        card.present(
            petal,
            WindowPreviewCard::Subject::forWindow(window.value_or(census()), picker_test::kNotes),
            rest, {1, 0}, 40, 10, "Quarterly report", 11, iconSide, image, screen(), start, alpha,
            growth);
        return card;
    }
    // The card's panel drawn over a grey desk, for people to look at.
    void snapshot(const WindowPreviewCard& card, const std::string& name) {
        platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
        const Rect frame = card.panel()->frame();
        platform::drawing::RenderSurface surface(frame.size, 2);
        surface.context().fill(platform::drawing::Path::rect({{0, 0}, frame.size}),
                               platform::drawing::Color::rgb(0.55, 0.58, 0.62));
        surface.context().drawImage(platform::renderWindowContent(*card.panel(), 2),
                                    {{0, 0}, frame.size});
        EXPECT_TRUE(surface.image().writePng(platform::testing::snapshotPath(name, "windows")));
    }

    const Point rest{500, 500};
    int number = 0;
};

// This test verifies the card's poses against the card rules at 0, 0.5, 1 and the spring's
// overshoot: where it is drawn, its corner, face and content; the panel covering every pose; and
// the three pictures people look at.
TEST_F(WindowPreviewCardTest, PosesFollowTheRules) {
    const platform::Uuid petal = platform::Uuid::random();
    WindowPreviewCard& card = show(petal, 0, 1);
    runUntilIdle();
    const double peak = 1 + SpringPeak::overshoot(0.68);
    const Rect rest1 = WindowPick::cardFrame(rest, {1, 0}, 40, WindowPick::cardSize(1.6), peak,
                                             screen().visibleFrame, Growth::overPill);
    EXPECT_EQ(card.restFrame(), rest1);
    EXPECT_TRUE(card.windowRect().contains(rest1));
    for (double progress : {0.0, 0.5, 1.0, peak}) {
        card.apply(progress, 1);
        const WindowPick::CardPose pose =
            WindowPick::cardPose(progress, rest, {1, 0}, 40, 10, rest1, Growth::overPill);
        EXPECT_EQ(card.drawnRect(), pose.rect) << progress;
        EXPECT_EQ(card.cardLayer().bounds().size, pose.rect.size) << progress;
        EXPECT_DOUBLE_EQ(card.cardLayer().cornerRadius(), pose.corner) << progress;
        EXPECT_FLOAT_EQ(card.faceLayer().opacity(), static_cast<float>(pose.face)) << progress;
        EXPECT_DOUBLE_EQ(card.drawnAlpha(), pose.content) << progress;
        EXPECT_TRUE(card.windowRect().contains(pose.rect)) << progress;
        if (progress == 0.0) snapshot(card, "card_0");
        if (progress == 0.5) snapshot(card, "card_0_5");
        if (progress == 1.0) snapshot(card, "card_1");
    }
    EXPECT_EQ(card.titleLayer().string(), "Quarterly report");
    EXPECT_TRUE(card.markLayer().hidden());

    // A census frame without height gives the 16:10 card.
    show(platform::Uuid::random(), 0, 1, census(false, {0, 0, 600, 0}));
    EXPECT_EQ(card.restFrame()->size, (platform::Size{240, 176.5}));
}

// This test verifies when the card takes clicks: not while the ring is all but transparent, not
// while its content is faint early in the growth, at rest with the ring shown.
TEST_F(WindowPreviewCardTest, LiveFrame) {
    WindowPreviewCard& card = show(platform::Uuid::random(), 1, 0.005);
    EXPECT_FALSE(card.drawnRect());
    EXPECT_FALSE(card.liveCardFrame());
    card.apply(0.3, 1);
    EXPECT_TRUE(card.restFrame());
    EXPECT_FALSE(card.liveCardFrame()) << "content at 0.22";
    card.apply(1, 1);
    EXPECT_EQ(card.liveCardFrame(), card.restFrame());
    card.hide("test");
    EXPECT_FALSE(card.restFrame());
    EXPECT_EQ(logged("[WINPICK] card hidden"),
              (std::vector<std::string>{"[WINPICK] card hidden (test)"}));
}

// This test verifies the pictures: one delivered fills the picture box and hides the icon;
// shown again from 0.4 the card keeps it until the new one comes, unless the answer is a
// fallback, which clears it at once; a minimised window shows its mark; a picture arriving for a
// card hidden or shown for another petal changes nothing.
TEST_F(WindowPreviewCardTest, Pictures) {
    const platform::Uuid petal = platform::Uuid::random();
    WindowPreviewCard& card = show(petal, 0, 1);
    EXPECT_FALSE(card.imageLayer().contents());
    EXPECT_FALSE(card.iconLayer().hidden());
    auto lines = logged("[WINPICK] card window");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[WINPICK] card window " + std::to_string(number) +
                            " source=capture card=480,411 240x176 window=299x232 petal=40 "
                            "anchor=480,500 from=0.00");
    runUntilIdle();
    EXPECT_TRUE(card.imageLayer().contents());
    EXPECT_TRUE(card.iconLayer().hidden());
    EXPECT_EQ(card.imageLayer().contentsGravity(),
              platform::drawing::ContentsGravity::resizeAspectFill);

    show(petal, 0.4, 1);
    EXPECT_TRUE(card.imageLayer().contents()) << "kept until the new picture";
    show(petal, 0.4, 1, census(true));
    EXPECT_FALSE(card.imageLayer().contents()) << "a fallback clears it";
    EXPECT_FALSE(card.markLayer().hidden());

    // Late pictures.
    const platform::Uuid a = platform::Uuid::random();
    show(a, 0, 1);
    card.hide("gone");
    runUntilIdle();
    EXPECT_FALSE(card.imageLayer().contents());
    show(a, 0, 1);
    show(platform::Uuid::random(), 0, 1, census(true));
    runUntilIdle();
    EXPECT_FALSE(card.imageLayer().contents());
}

// This test verifies the face: an icon without a picture of the petal shows no words; with one
// it shows both; and a file card shows its thumbnail whole and never the mark.
TEST_F(WindowPreviewCardTest, FaceAndFiles) {
    platform::drawing::Image petalImage = platform::drawing::Image::fromBitmap({4, 4}, 1);
    WindowPreviewCard& card =
        show(platform::Uuid::random(), 0, 1, std::nullopt, Growth::overPill, 20);
    EXPECT_EQ(card.faceLayer().string(), "");
    show(platform::Uuid::random(), 0, 1, std::nullopt, Growth::overPill, 20, petalImage);
    EXPECT_EQ(card.faceLayer().string(), "Quarterly report");

    DirectoryStrip::Entry entry;
    entry.path = (home() / "notes.txt").string();
    entry.name = "notes.txt";
    card.present(platform::Uuid::random(), WindowPreviewCard::Subject::forFile(entry, 0.75), rest,
                 {1, 0}, 40, 10, "notes.txt", 11, 0, std::nullopt, screen(), 0, 1, Growth::outward);
    ASSERT_EQ(thumbnails().log().size(), 1u);
    EXPECT_EQ(thumbnails().log()[0].rfind("request " + entry.path + " ", 0), 0u);
    EXPECT_EQ(card.titleLayer().string(), "notes.txt");
    EXPECT_TRUE(card.markLayer().hidden());
    EXPECT_EQ(card.imageLayer().contentsGravity(),
              platform::drawing::ContentsGravity::resizeAspect);
    thumbnails().answer(entry.path, petalImage);
    runUntilIdle();
    EXPECT_TRUE(card.imageLayer().contents());
    EXPECT_TRUE(card.iconLayer().hidden());
}

// This test verifies going home: the card sent off shrinks along its poses and hides when its
// progress runs out; a second send-off replaces the card still going home; and a carry moves
// the panel from where it began.
TEST_F(WindowPreviewCardTest, GoingHomeAndCarry) {
    WindowPreviewCard& first = show(platform::Uuid::random(), 0, 1);
    first.apply(0.8, 1);
    WindowPreviewCard::sendOff();
    EXPECT_EQ(&WindowPreviewCard::other(), &first);
    EXPECT_EQ(WindowPreviewCard::leavingT(), 0.8);
    WindowPreviewCard::stepLeaving(0.3, 1);
    EXPECT_DOUBLE_EQ(first.lastProgress(), 0.5);
    show(platform::Uuid::random(), 0, 1).apply(0.6, 1);
    forgetLog();
    WindowPreviewCard::sendOff();
    EXPECT_EQ(logged("[WINPICK] card hidden"),
              (std::vector<std::string>{"[WINPICK] card hidden (replaced while going home)"}));
    WindowPreviewCard::stepLeaving(1, 1);
    EXPECT_EQ(logged("[WINPICK] card hidden"),
              (std::vector<std::string>{"[WINPICK] card hidden (went home into its petal)"}));
    EXPECT_FALSE(WindowPreviewCard::leavingT());

    WindowPreviewCard& card = show(platform::Uuid::random(), 1, 1);
    const Point start = card.panel()->frame().origin;
    WindowPreviewCard::carry({10, 0});
    WindowPreviewCard::carry({20, 5});
    EXPECT_EQ(card.panel()->frame().origin, start + Point(20, 5));
    WindowPreviewCard::carry({0, 0});
    EXPECT_EQ(card.panel()->frame().origin, start);
}

// This test verifies the collapse into a strip pill: the ring gets a fresh card at once; when the
// animation ends the old card hides and, the fresh one never used, serves the ring again.
TEST_F(WindowPreviewCardTest, CollapseIntoAStrip) {
    WindowPreviewCard& card = show(platform::Uuid::random(), 1, 1);
    WindowPreviewCard::collapseShared({300, 300}, 40, 0.25);
    EXPECT_EQ(WindowPreviewCard::collapsing(), &card);
    EXPECT_NE(&WindowPreviewCard::shared(), &card);
    EXPECT_EQ(card.cardLayer().animationKeys().size(), 3u);
    advance(0.3);
    EXPECT_EQ(logged("[WINPICK] card hidden"),
              (std::vector<std::string>{"[WINPICK] card hidden (collapsed into its strip)"}));
    EXPECT_FALSE(WindowPreviewCard::collapsing());
    EXPECT_EQ(&WindowPreviewCard::shared(), &card);
    EXPECT_TRUE(card.cardLayer().transform().isIdentity());
}

// This test verifies the prewarm: the panel is built and parked once, with its level, behaviour
// and mouse setting.
TEST_F(WindowPreviewCardTest, Prewarm) {
    WindowPreviewCard& card = WindowPreviewCard::shared();
    card.prewarm();
    card.prewarm();
    ASSERT_TRUE(card.panel());
    EXPECT_EQ(card.panel()->level(), 102);
    EXPECT_EQ(card.panel()->collectionBehavior(), 265u);
    EXPECT_TRUE(card.panel()->ignoresMouseEvents());
    EXPECT_EQ(card.panel()->styleMask(), 128u);
    EXPECT_EQ(logged("[WINPICK] card prewarmed"),
              (std::vector<std::string>{
                  "[WINPICK] card prewarmed (panel + layers rendered once, parked out)"}));
    EXPECT_FALSE(card.panel()->isVisible());
}

}  // namespace
}  // namespace kestramond
