// The window preview card's door: which pills may show one, the takeover by an aim, the card sent
// home for another pill's, the progress kept for the same pill, and the refusals.

#include <gtest/gtest.h>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/SpringHandle.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/windows/RunningWindows.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "OpenRingFixture.h"
#include "tests/app/windows/CensusDesktop.h"

namespace kestramond {
namespace {

using platform::Point;

class WindowCard : public testing::OpenRingFixture {
protected:
    // Eight pills, 2 and 5 focusing windows the census knows.
    std::vector<SliceConfig> open() {
        std::vector<SliceConfig> rows = pills(8);
        SliceConfig safari = pill("Safari");
        safari.actionType = "launch";
        safari.bundleId = "com.apple.Safari";
        petals = testing::censusPetals(desktop(), ax(), safari, {"p2", "p5", "Petal"});
        rows[2] = petals[0];
        rows[5] = petals[1];
        openOn({layer("A", rows)});
        StandInCalls::clear();
        clearLog();
        return rows;
    }
    WindowPreviewCard& card() { return WindowPreviewCard::shared(); }
    std::vector<SliceConfig> petals;
};

// This test verifies a hover card: it grows over the pill from its spoke, tells the trigger
// engine its frame, keeps its progress and carry for the same pill, and goes home for another
// pill's card, which grows from 0.
TEST_F(WindowCard, HoverCards) {
    const std::vector<SliceConfig> rows = open();
    ring->ringFolders().presentWindowCard(rows[2], false, true, std::nullopt);
    ASSERT_EQ(card().petalID(), rows[2].id);
    const Point centre = *ring->ringGeometry().pillScreenPoint(2);
    EXPECT_EQ(card().petalRest(), centre);
    EXPECT_EQ(card().spoke(), GrammarEngine::InlineConfirm::spoke({700, 500}, centre));
    EXPECT_DOUBLE_EQ(card().petalSide(), 62 * 1.08);
    EXPECT_EQ(card().growth(), WindowPick::CardGrowth::overPill);
    EXPECT_EQ(card().cardLayer().opacity(), 0.0f) << "the ring's alpha from a start at 0";
    EXPECT_TRUE(ring->ringFolders().windowCard().byHover);
    EXPECT_EQ(engine.surfaces().windowCardFrame, card().liveCardFrame().value_or(platform::Rect{}));
    const std::string id2 = std::to_string(WindowPicker::window(rows[2].id)->windowID);
    auto shown = logged("[WINPICK] card window");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(
        shown[0].rfind("[WINPICK] card window " + id2 + " source=fallback(noPermission) card=", 0),
        0u)
        << shown[0];
    EXPECT_TRUE(shown[0].ends_with(" from=0.00")) << shown[0];
    ASSERT_TRUE(ring->ringFolders().windowCard().spring) << "the card grows";
    EXPECT_EQ(ring->ringFolders().windowCard().spring->target, 1);

    ring->ringFolders().windowCardForTesting().t = 0.4;
    ring->ringFolders().windowCardForTesting().carry = Point(5, -5);
    ring->ringFolders().windowCardForTesting().swipeHeld = rows[2].id;
    ring->ringFolders().presentWindowCard(rows[2], false, true, std::nullopt);
    EXPECT_EQ(card().lastProgress(), 0.4);
    EXPECT_EQ(card().petalRest(), centre - Point(5, -5));
    EXPECT_TRUE(ring->ringFolders().windowCard().swipeHeld) << "the same pill keeps its held swipe";

    WindowPreviewCard& first = card();
    clearLog();
    ring->ringFolders().presentWindowCard(rows[5], false, true, std::nullopt);
    EXPECT_EQ(&WindowPreviewCard::other(), &first) << "the first card goes home";
    EXPECT_EQ(WindowPreviewCard::leavingT(), 0.4);
    EXPECT_EQ(card().petalID(), rows[5].id);
    EXPECT_EQ(card().lastProgress(), 0);
    EXPECT_TRUE(logged("[WINPICK] card window")[0].ends_with(" from=0.00"));
    EXPECT_FALSE(ring->ringFolders().windowCard().swipeHeld);
    EXPECT_EQ(ring->ringFolders().windowCard().t, 0);
}

// This test verifies the aim: it takes over the hover card of its pill where it stands; a pill
// that shows no window hides an aimed card at once, shrinks a hover card, and leaves an aimed card
// alone when only the hover is refused.
TEST_F(WindowCard, AimsAndRefusals) {
    const std::vector<SliceConfig> rows = open();
    ring->ringFolders().presentWindowCard(rows[2], false, true, std::nullopt);
    ring->ringFolders().windowCardForTesting().t = 0.4;
    StandInCalls::clear();
    clearLog();
    ring->ringFolders().presentWindowCard(rows[2], false, false, std::nullopt);
    EXPECT_FALSE(ring->ringFolders().windowCard().byHover);
    EXPECT_EQ(
        logged("[WINPICK]"),
        std::vector<std::string>{"[WINPICK] the aim takes the lit petal's card over at 0.40"});
    ASSERT_TRUE(ring->ringFolders().windowCard().spring);
    EXPECT_TRUE(ring->ringFolders().windowCard().spring->live) << "the growth goes on";

    // A refused hover leaves the aimed card alone.
    ring->ringFolders().presentWindowCard(rows[0], false, true, std::nullopt);
    EXPECT_FALSE(ring->ringFolders().windowCard().shrinking);
    ring->ringFolders().presentWindowCard(rows[0], false, false, std::nullopt);
    EXPECT_FALSE(card().petalID());
    EXPECT_EQ(logged("[WINPICK] card hidden").back(),
              "[WINPICK] card hidden (aim is not a window petal)");

    // A hover card shrinks back when the hover moves to a pill without a window.
    ring->ringFolders().presentWindowCard(rows[5], false, true, std::nullopt);
    ring->ringFolders().windowCardForTesting().spring = std::make_shared<SpringHandle>();
    const auto spring = ring->ringFolders().windowCard().spring;
    SliceConfig closed = rows[2];
    closed.id = platform::Uuid::random();
    ring->ringFolders().presentWindowCard(closed, false, true,
                                          std::nullopt);  // no window behind it
    EXPECT_TRUE(ring->ringFolders().windowCard().shrinking);
    EXPECT_FALSE(spring->live);
    EXPECT_FALSE(ring->ringFolders().windowCard().spring);
}

// This test verifies a petal's card resting at its home in the bloom, and that with no screen at
// all no card is shown.
TEST_F(WindowCard, PetalsAndNoScreen) {
    std::vector<SliceConfig> rows = open();
    const SliceConfig petal = petals[2];
    model->satelliteParent = 0;
    model->fanOpen = true;
    model->satelliteSlices = std::vector<SliceConfig>{pill("s0"), petal};
    ring->ringFolders().presentWindowCard(petal, true, true, std::nullopt);
    ASSERT_EQ(card().petalID(), petal.id);
    EXPECT_EQ(card().petalRest(), ring->ringGeometry().petalHomeScreen(petal.id));
    const auto bloom = ring->ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(card().spoke(),
              GrammarEngine::InlineConfirm::spoke(
                  bloom->toScreen(bloom->g.center),
                  *ring->ringFolders().satellitePillScreenPoint(1, std::nullopt, std::nullopt)));

    card().hide("test");
    desktop().setScreens({});
    ring->ringFolders().presentWindowCard(rows[5], false, true, std::nullopt);
    EXPECT_FALSE(card().petalID());
}

// This test verifies the card following the hover: the hand on a window pill presents it by
// hover, the frame steps pose it at its growth, the hand leaving shrinks it at 6.5 times the frame
// time and hides it at 0; Return on a grown hover card fires its pill.
TEST_F(WindowCard, FollowsTheHoverAndFires) {
    const std::vector<SliceConfig> rows = open();
    model->hoveredSlice = 2;
    ring->ringFolders().windowCardFollowsHover();
    EXPECT_EQ(card().petalID(), rows[2].id);
    EXPECT_TRUE(ring->ringFolders().windowCard().byHover);
    ring->ringFolders().windowCardForTesting().t = 1;
    ring->panel()->setAlphaValue(1);
    ring->ringFolders().stepWindowCard(10.0);
    EXPECT_EQ(card().lastProgress(), 1);
    EXPECT_EQ(model->emergence.cardFaces(), (std::set<platform::Uuid>{rows[2].id}));
    EXPECT_EQ(engine.surfaces().windowCardFrame, *card().liveCardFrame());
    clearLog();

    model->hoveredSlice = 3;
    ring->ringFolders().windowCardFollowsHover();
    EXPECT_TRUE(ring->ringFolders().windowCard().shrinking);
    ring->ringFolders().stepWindowCard(10.05);
    EXPECT_NEAR(ring->ringFolders().windowCard().t, 1 - 0.05 * 6.5, 1e-9);
    for (int i = 2; i <= 4; ++i) ring->ringFolders().stepWindowCard(10 + 0.05 * i);
    EXPECT_FALSE(card().petalID());
    EXPECT_EQ(logged("[WINPICK] card hidden").back(),
              "[WINPICK] card hidden (hover left its petal)");
    EXPECT_TRUE(model->emergence.cardFaces().empty());
    EXPECT_EQ(engine.surfaces().windowCardFrame, platform::Rect{});

    // A card the aim presented is not fired through the hover card; a hover card is.
    ring->ringFolders().presentWindowCard(rows[5], false, false, std::nullopt);
    ring->ringFolders().windowCardForTesting().t = 1;
    ring->ringFolders().stepWindowCard(11.0);
    EXPECT_FALSE(ring->ringFolders().fireHoverCard("click"));
    model->hoveredSlice = 2;
    ring->ringFolders().windowCardFollowsHover();
    ring->ringFolders().windowCardForTesting().t = 1;
    ring->ringFolders().stepWindowCard(12.0);
    clearLog();
    EXPECT_TRUE(ring->ringFolders().fireHoverCard("Return"));
    EXPECT_EQ(logged("[WINPICK] Return"),
              std::vector<std::string>{"[WINPICK] Return on the hover card → fire pill 2"});
}

// This test verifies the survey: it waits for the ring to stand fully emerged over two frames,
// runs once, and publishes the counts and the Dock apps; a survey of an earlier session
// publishes nothing.
TEST_F(WindowCard, SurveyOnceTheRingSettled) {
    open();
    SliceConfig safari = pill("Safari");
    safari.actionType = "launch";
    safari.bundleId = "com.apple.Safari";
    WindowPicker::beginSession({{safari}}, 0);
    ring->ringFolders().windowCardForTesting().surveyArmed = true;
    model->isPresented = true;
    ring->panel()->setAlphaValue(1);
    model->emergence.bodyT = 0.5;
    ring->ringFolders().stepWindowSurvey();
    model->emergence.bodyT = 1.0;
    ring->ringFolders().stepWindowSurvey();
    EXPECT_TRUE(ring->ringFolders().windowCard().surveyArmed) << "one settled frame is not enough";
    ring->ringFolders().stepWindowSurvey();
    EXPECT_FALSE(ring->ringFolders().windowCard().surveyArmed);
    runUntilIdle();
    EXPECT_EQ(logged("[WINPICK] survey:").size(), 1u);
    EXPECT_EQ(RunningWindows::shared().counts().at("com.apple.Safari"), 3);

    RunningWindows::shared().publish({}, {});
    ring->ringFolders().windowCardForTesting().surveyArmed = true;
    ring->ringFolders().stepWindowSurvey();
    ring->ringFolders().stepWindowSurvey();
    WindowPicker::endSession();
    runUntilIdle();
    EXPECT_TRUE(RunningWindows::shared().counts().empty()) << "its ring moved on";
}

// This test verifies the site icon: a petal of a page grows its card with the page's favicon on
// its face, as large as the face draws it; a petal without a page shows its words alone.
TEST_F(WindowCard, PetalOfAPageWearsItsSiteIcon) {
    std::vector<SliceConfig> rows = open();
    FaviconCache::shared().memoryCache["docs.example"] =
        platform::drawing::Image::blank({32, 32}, "docs favicon");
    SliceConfig page = rows[2];
    page.script = "https://docs.example/a";
    page.useFavicon = true;
    ring->ringFolders().presentWindowCard(page, false, true, std::nullopt);
    ASSERT_EQ(card().petalID(), page.id);
    ASSERT_TRUE(card().faceIconLayer().contents());
    EXPECT_EQ(card().faceIconLayer().contents()->description, "docs favicon");
    EXPECT_GT(card().faceIconLayer().bounds().size.width, 0);
    EXPECT_EQ(card().faceLayer().string(), page.label);

    ring->ringFolders().presentWindowCard(rows[5], false, true, std::nullopt);
    EXPECT_FALSE(card().faceIconLayer().contents());
    EXPECT_EQ(card().faceLayer().string(), rows[5].label);
}

}  // namespace
}  // namespace kestramond
