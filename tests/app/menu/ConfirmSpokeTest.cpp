// The confirm spoke's geometry (where the waiting pill is, where its spoke starts, which seat holds
// it, whether a click confirms it) and the pointer-trail feed with its gate and the finger badge.

#include <gtest/gtest.h>

#include <limits>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "OpenRingFixture.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {
namespace {

using platform::Point;

class ConfirmSpoke : public testing::OpenRingFixture {};

// This test verifies the anchor and the spoke: the host seat answers for its waiting alternative
// (on the root ring and among petals), the root spoke starts at the hub, and a waiting petal with
// no bloom open has no spoke, so no click confirms it.
TEST_F(ConfirmSpoke, AnchorAndOrigin) {
    std::vector<SliceConfig> rows = pills(6);
    rows[3] = withAlt(rows[3]);
    openOn({layer("A", rows)});
    EXPECT_FALSE(ring->ringHand().confirmingPillAnchor());
    model->confirmFlankPillID = rows[3].altActionBox->front().id;
    EXPECT_EQ(ring->ringHand().confirmingPillAnchor(), (RingHand::SeatAnchor{3, false}));
    EXPECT_EQ(ring->ringHand().confirmOriginScreenPoint(), Point(700, 500));
    EXPECT_EQ(ring->ringHand().confirmPillScreenCenter(), std::nullopt)
        << "the alternative is not drawn";

    std::vector<SliceConfig> petals = pills(3, "s");
    petals[1] = withAlt(petals[1]);
    model->satelliteSlices = petals;
    model->confirmFlankIsPetal = true;
    model->confirmFlankPillID = petals[1].id;
    EXPECT_EQ(ring->ringHand().confirmingPillAnchor(), (RingHand::SeatAnchor{1, true}));
    EXPECT_FALSE(ring->ringHand().confirmOriginScreenPoint()) << "no bloom open";
    EXPECT_FALSE(ring->ringHand().confirmFlankHit(Point(700, 500)));
    model->satelliteParent = 0;
    model->fanOpen = true;
    EXPECT_TRUE(ring->ringHand().confirmOriginScreenPoint());
    EXPECT_TRUE(ring->ringHand().pillScreenCenter(petals[1].id, true));
    EXPECT_FALSE(ring->ringHand().pillScreenCenter(rows[0].id, true));
}

// This test verifies the click on a waiting root pill: on the pill itself, on its knob beyond it
// along the spoke, anywhere on the live window card; elsewhere nothing.
TEST_F(ConfirmSpoke, FlankHits) {
    const std::vector<SliceConfig> rows = pills(8);
    openOn({layer("A", rows)});
    model->confirmFlankPillID = rows[2].id;
    const Point centre = *ring->ringHand().pillScreenCenter(rows[2].id, false);
    const Point spoke = GrammarEngine::InlineConfirm::spoke({700, 500}, centre);
    const double knob = GrammarEngine::InlineConfirm::offset(62);
    EXPECT_EQ(ring->ringHand().confirmFlankHit(centre), 1);
    EXPECT_EQ(ring->ringHand().confirmFlankHit(centre + spoke * knob), 1);
    EXPECT_FALSE(ring->ringHand().confirmFlankHit({700, 500}));
    WindowPreviewCard& card = WindowPreviewCard::shared();
    card.present(
        platform::Uuid::random(),
        WindowPreviewCard::Subject::forWindow(
            CensusWindow{1, 1, {true, false, "w", 1}, {0, 0, 800, 500}}, "com.apple.Safari"),
        {200, 200}, {1, 0}, 40, 10, "w", 11, 0, std::nullopt, *platform::Screen::main(), 1, 1,
        WindowPick::CardGrowth::overPill);
    const Point onCard{card.liveCardFrame()->midX(), card.liveCardFrame()->midY()};
    clearLog();
    EXPECT_EQ(ring->ringHand().confirmFlankHit(onCard), 1);
    EXPECT_EQ(logged("[WINPICK]"), std::vector<std::string>{"[WINPICK] click card → yes"});
    model->confirmFlankPillID = std::nullopt;
    EXPECT_FALSE(ring->ringHand().confirmFlankHit(onCard));
}

// This test verifies the trail's gate: the feature, the glide, the trail's window after a close,
// and an editing surface, each fed point counted only when allowed.
TEST_F(ConfirmSpoke, TheTrailGate) {
    struct Case {
        const char* name;
        bool feature;
        bool alwaysOn;
        bool visible;
        std::optional<double> closedAgo;
        bool gliding;
        bool editing;
        const char* verdict;
    };
    const Case cases[] = {
        {"off", false, true, true, std::nullopt, false, false, "deny:featureOff"},
        {"gliding", true, false, true, std::nullopt, true, false, "deny:gliding"},
        {"open", true, false, true, std::nullopt, false, false, "allow"},
        {"editing while open", true, false, true, std::nullopt, false, true, "deny:editing"},
        {"closed 0.2 s ago", true, false, false, 0.2, false, false, "allow"},
        {"closed 0.6 s ago", true, false, false, 0.6, false, false, "deny:outsideWindow"},
        {"never closed", true, false, false, std::nullopt, false, false, "deny:outsideWindow"},
        {"always on", true, true, false, 5.0, false, false, "allow"},
    };
    double x = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 10;
        editConfig([&](RadialConfig& config) {
            config.mouseTrail = c.feature;
            config.trailAlwaysOn = c.alwaysOn;
            config.trailLifetime = 0.5;
        });
        ring->setVisible(c.visible);
        ring->ringPointer().trailStoreForTesting().closeStamp =
            c.closedAgo ? std::optional<double>(clock().now().secondsSince1970 - *c.closedAgo)
                        : std::nullopt;
        ring->ringPointer().isRecenterGlidingForTesting() = c.gliding;
        ring->editMode().liveEditModeForTesting() = c.editing;
        const int before = ring->ringPointer().trailStore().pointCount();
        ring->ringPointer().feedMouseTrail({x, 400});
        EXPECT_EQ(ring->ringPointer().lastTrailVerdictForTesting(), c.verdict);
        EXPECT_EQ(ring->ringPointer().trailStore().pointCount() - before,
                  std::string(c.verdict) == "allow" ? 1 : 0);
    }
}

// This test verifies the probe's lines: a gate line when the verdict changes, a trace at most
// every 0.3 s; and the finger badge moving at most every 0.011 s.
TEST_F(ConfirmSpoke, TraceLinesAndTheBadge) {
    platform::UserDefaults::standard().set("KestramondProbes", std::string("TRAIL"));
    ring->ringPointer().lastTrailVerdictForTesting() = "init";
    ring->ringPointer().lastTrailFeedTraceForTesting() = -std::numeric_limits<double>::infinity();
    FingerBadge::shared().sync(true);
    openOn({layer("A", pills(4))});
    ring->ringPointer().feedMouseTrail({600, 400});
    advance(0.01);
    ring->ringPointer().feedMouseTrail({601, 400});
    EXPECT_EQ(FingerBadge::shared().panelOrigin(), Point(607, 405)) << "too soon to move";
    advance(0.005);
    ring->ringPointer().feedMouseTrail({602, 400});
    EXPECT_EQ(FingerBadge::shared().panelOrigin(), Point(609, 405));
    advance(0.3);
    ring->ringPointer().feedMouseTrail({603, 401});
    EXPECT_EQ(logged("[TRAIL]"),
              (std::vector<std::string>{
                  "[TRAIL] gate init → allow at=(600,400) points=0",
                  "[TRAIL] feed=(600,400) gate=allow menuOpen=true points=0 ticker=false "
                  "window=false",
                  "[TRAIL] feed=(603,401) gate=allow menuOpen=true points=1 ticker=true "
                  "window=true"}));
    EXPECT_EQ(ring->ringPointer().trailStore().pointCount(), 2)
        << "points within 2 pt of the last are not taken";
}

}  // namespace
}  // namespace kestramond
