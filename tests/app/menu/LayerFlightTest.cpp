// Layer flights: the frame step's timing and its end, the ghost picture flying out over or under
// the live ring (its hub cut out on top), the copy of the ring into the ghost once it has landed
// (retries, the give-up, the rings it never copies), faithfulness, and cutting a flight.

#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/FlipRamp.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Views.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/Probe.h"
#include "SessionFixture.h"
#include "tests/app/menu/PanelPictures.h"

namespace kestramond {
namespace {

class LayerFlightTest : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        // The real panel with its live and ghost hosts.
        ring->stateForTesting().panel.reset();
        ring->ensurePanel(kPanel.width(), *model);
        ring->panel()->setFrame(kPanel, false);
    }
    void TearDown() override {
        AnimSpeed::override.reset();
        OpenRingFixture::TearDown();
    }
    // A visible ring of three layers (One, Two, Three), arrived, on `current`.
    void threeLayers(int current = 0) {
        openOn({layer("One", pills(3)), layer("Two", pills(4, "t")), layer("Three", pills(5, "h"))},
               current);
        model->isPresented = true;
        // The tests set the emergence; the goo does not spring it.
        model->probeHoldsEmergence = true;
    }
    // Lets the ghost copy the ring at rest.
    void ghostCopiesTheRing() {
        ring->ringFolders().scheduleLayerGhostSync(0.02, 80, false);
        advance(0.2);
        ASSERT_TRUE(ring->ringFolders().layerGhost().ready);
    }
    // Steps the flight at `hz` from `start` until it ends (at most `limit` frames); the frames.
    int flyAt(double hz, double start = 1, int limit = 1000) {
        int frames = 0;
        double now = start;
        while (ring->ringFolders().layerChange().flipRamp && frames < limit) {
            ring->ringFolders().stepFlip(now);
            now += 1 / hz;
            ++frames;
        }
        return frames;
    }
    platform::ui::NativeView& ghostView() { return *ring->ringFolders().ghostHostView(); }
    double ghostScale() {
        const auto* layer = ghostView().layer();
        return layer ? layer->sublayerTransform().m11 : 1;
    }
};

// This test verifies the flight's timing: the first frame steps 1/120 s, later ones the gap up to
// 0.05 s, times the motion speed; u moves 4 per second to its end, where the ring rests, the
// flight is logged and the ghost copy is asked for.
TEST_F(LayerFlightTest, FlightsStepFourPerSecondOfCappedFrameTime) {
    struct Case {
        const char* name;
        int from, to;
        double hz;
        std::optional<double> speed;
        bool slow;
        int frames;
        const char* done;
    };
    const Case cases[] = {
        {"deeper at 120 Hz", 0, 2, 120, std::nullopt, false, 30,
         "[LAYER] flight done: 242 ms over 30 frames"},
        {"back at 120 Hz", 2, 0, 120, std::nullopt, false, 30,
         "[LAYER] flight done: 242 ms over 30 frames"},
        {"deeper at 60 Hz", 0, 1, 60, std::nullopt, false, 16,
         "[LAYER] flight done: 250 ms over 16 frames"},
        {"slow animations", 0, 1, 120, std::nullopt, true, 250,
         "[LAYER] flight done: 2075 ms over 250 frames"},
        {"the developer's speed wins", 0, 1, 120, 0.5, true, 60,
         "[LAYER] flight done: 492 ms over 60 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimSpeed::override = c.speed;
        editConfig([&](RadialConfig& config) { config.slowAnimations = c.slow; });
        threeLayers(c.from);
        ASSERT_TRUE(ring->ringFolders().goToLayer(c.to, LayerCause::key));
        const LayerTurn turn = c.to > c.from ? LayerTurn::deeper : LayerTurn::back;
        ring->ringFolders().stepFlip(1);
        ASSERT_TRUE(ring->ringFolders().layerChange().flipRamp);
        const double speed = c.speed.value_or(c.slow ? 0.12 : 1);
        EXPECT_NEAR(
            ring->ringFolders().layerChange().flipRamp->u,
            LayerFlight::start(turn) + (turn == LayerTurn::deeper ? 1 : -1) * 4 * speed / 120,
            1e-12);
        EXPECT_DOUBLE_EQ(
            model->flipScale.peek(),
            LayerFlight::arriving(turn, ring->ringFolders().layerChange().flipRamp->u).scale);
        EXPECT_EQ(flyAt(c.hz, 1 + 1 / c.hz) + 1, c.frames);
        EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp);
        EXPECT_EQ(ring->ringFolders().layerGhost().lastFlipTime, 0);
        EXPECT_DOUBLE_EQ(model->flipScale.peek(), 1);
        EXPECT_DOUBLE_EQ(model->flipFade.peek(), 1);
        EXPECT_EQ(logged("[LAYER] flight done").back(), c.done);
        ASSERT_TRUE(ring->ringFolders().layerGhost().syncWork);
        EXPECT_FALSE(ring->ringFolders().layerGhost().syncWork->isCancelled());
        ring->ringFolders().endLayerMotion();
    }
}

// This test verifies that a stalled frame moves the flight by at most 0.05 s (0.2 of it), and a
// frame that brings no time moves nothing.
TEST_F(LayerFlightTest, AStallMovesTheFlightAFifthAndNoTimeMovesNothing) {
    threeLayers();
    ASSERT_TRUE(ring->ringFolders().goToLayer(1, LayerCause::key));
    ring->ringFolders().stepFlip(10);
    const double first = ring->ringFolders().layerChange().flipRamp->u;
    ring->ringFolders().stepFlip(10);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->u, first);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->frames, 1);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->began, 10);
    ring->ringFolders().stepFlip(11);
    EXPECT_NEAR(ring->ringFolders().layerChange().flipRamp->u, first + 0.2, 1e-12);
    EXPECT_EQ(ring->ringFolders().layerChange().flipRamp->frames, 2);
}

// This test verifies the frame clock carries a flight to its end with the panel's frames.
TEST_F(LayerFlightTest, TheFrameClockFliesTheLayerHome) {
    threeLayers();
    ring->panel()->orderFront();
    ASSERT_TRUE(ring->ringFolders().goToLayer(2, LayerCause::key));
    EXPECT_TRUE(ring->ringClock().frameTravel(*model).layerFlight);
    for (int i = 0; i < 120 && ring->ringFolders().layerChange().flipRamp; ++i) advance(1.0 / 120);
    EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp);
    EXPECT_FALSE(ring->ringClock().frameTravel(*model).layerFlight);
    EXPECT_EQ(logged("[LAYER] flight done").size(), 1u);
    EXPECT_DOUBLE_EQ(model->flipScale.peek(), 1);
}

// This test verifies the leaving ghost: a faithful ghost flies out on top going deeper (the live
// hub uncovered by a hole in its mask) and underneath going back (no mask); each frame it wears
// the leaving look's scale, alpha and blur; once it has faded it is hidden, rested and no longer
// a copy.
TEST_F(LayerFlightTest, AFaithfulGhostFliesOutAboveOrBelowAndFades) {
    for (const bool deeper : {true, false}) {
        SCOPED_TRACE(deeper ? "deeper" : "back");
        threeLayers(1);
        ghostCopiesTheRing();
        EXPECT_EQ(logged("[LAYER] ghost copied").back(),
                  "[LAYER] ghost copied '" + model->layerName.peek() +
                      "' (4 pills) the moment the ring landed — 0.0 ms in the write (the build "
                      "follows; a [STALL] right after this line is its cost)");
        EXPECT_EQ(ring->ringFolders().ghostModel()->slices.peek(), model->slices.peek());
        EXPECT_TRUE(ring->ringFolders().ghostModel()->isPresented.peek());
        EXPECT_EQ(ring->ringFolders().ghostModel()->emergeKind.peek(),
                  KestramondModel::EmergeKind::arrive);
        const LayerTurn turn = deeper ? LayerTurn::deeper : LayerTurn::back;
        ASSERT_TRUE(ring->ringFolders().goToLayer(deeper ? 2 : 0, LayerCause::key));
        EXPECT_TRUE(ring->ringFolders().layerChange().flipRamp->ghostLeaving);
        EXPECT_EQ(logged("[LAYER] Two").back().find("WITH LEAVE") != std::string::npos, true);
        EXPECT_EQ(ghostView().alphaValue(), 1);
        // Stacked above or below the live ring among the panel's views.
        const auto& views = ring->ringComposition().liveHostView()->superview()->subviews();
        const auto at = [&](const platform::ui::NativeView* v) {
            return std::find_if(views.begin(), views.end(),
                                [v](const auto& s) { return s.get() == v; }) -
                   views.begin();
        };
        EXPECT_EQ(at(&ghostView()) > at(ring->ringComposition().liveHostView().get()), deeper);
        EXPECT_EQ(ring->ringFolders().layerGhost().isOnTop, deeper);
        ASSERT_TRUE(ghostView().layer());
        EXPECT_EQ(ghostView().layer()->mask() != nullptr, deeper);
        // Frames: the ghost takes the leaving look until it fades out.
        double now = 1;
        bool faded = false;
        double farthest = 1;  // the ghost's scale farthest from 1
        for (int i = 0; i < 40 && ring->ringFolders().layerChange().flipRamp;
             ++i, now += 1.0 / 120) {
            ring->ringFolders().stepFlip(now);
            if (!ring->ringFolders().layerChange().flipRamp) break;
            const FlipRamp& ramp = *ring->ringFolders().layerChange().flipRamp;
            const LayerFlight::Look leaving = LayerFlight::leaving(turn, ramp.u);
            if (!ramp.ghostLeaving) {
                faded = true;
                EXPECT_LE(leaving.fade, 0);
                EXPECT_EQ(ghostView().alphaValue(), 0);
                EXPECT_TRUE(ghostView().layer()->sublayerTransform().isIdentity());
                EXPECT_EQ(ring->ringFolders().ghostPicture().blur.peek(), 0);
                EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
                continue;
            }
            const LayerFlight::Picture picture = LayerFlight::picture(leaving, 10);
            EXPECT_NEAR(ghostScale(), picture.scale, 1e-12);
            EXPECT_NEAR(ghostView().alphaValue(), picture.alpha, 1e-12);
            EXPECT_NEAR(ring->ringFolders().ghostPicture().blur.peek(), picture.blurInside, 1e-12);
            if (std::abs(ghostScale() - 1) > std::abs(farthest - 1)) farthest = ghostScale();
        }
        EXPECT_TRUE(faded) << "the picture fades out before the flight ends";
        // Toward the viewer going deeper, into the distance going back.
        if (deeper)
            EXPECT_GT(farthest, 1.5);
        else
            EXPECT_LT(farthest, 0.6);
        ring->ringFolders().endLayerMotion();
        EXPECT_EQ(ghostView().alphaValue(), 0);
        EXPECT_TRUE(ghostView().layer()->sublayerTransform().isIdentity());
    }
}

// This test verifies the hub hole of the ghost on top: a circle of half the hub less 1.5 points
// at the centre, cut by the even-odd rule; the mask is kept while view and hub keep their sizes
// and rebuilt when the hub changes.
TEST_F(LayerFlightTest, TheGhostOnTopLeavesTheHubUncovered) {
    threeLayers();
    ring->ringFolders().placeLayerGhost(true);
    auto* mask = dynamic_cast<platform::drawing::ShapeLayer*>(ghostView().layer()->mask().get());
    ASSERT_TRUE(mask);
    const double hub = model->appearance.peek().hubSize;
    EXPECT_EQ(mask->fillRule(), platform::drawing::FillRule::evenOdd);
    const platform::Rect hole = {200 - (hub / 2 - 1.5), 200 - (hub / 2 - 1.5), hub - 3, hub - 3};
    platform::drawing::Path expected = platform::drawing::Path::rect({0, 0, 400, 400});
    expected.addPath(platform::drawing::Path::ellipse(hole));
    EXPECT_EQ(mask->path(), expected);
    const auto kept = ghostView().layer()->mask();
    ring->ringFolders().placeLayerGhost(false);
    EXPECT_FALSE(ghostView().layer()->mask());
    ring->ringFolders().placeLayerGhost(true);
    EXPECT_EQ(ghostView().layer()->mask(), kept) << "the same sizes keep the mask";
    AppearanceConfig bigger = model->appearance.peek();
    bigger.hubSize += 20;
    model->appearance = bigger;
    ring->ringFolders().placeLayerGhost(true);
    EXPECT_NE(ghostView().layer()->mask(), kept);
}

// This test verifies faithfulness: a ghost copied at rest is faithful until the ring's slices,
// fixed seats, pair layout or orbit scale differ, and then the switch flies without a ghost.
TEST_F(LayerFlightTest, AGhostThatDiffersFromTheRingStaysHome) {
    struct Case {
        const char* name;
        std::function<void(KestramondModel&)> change;
    };
    const Case cases[] = {
        {"the slices", [](KestramondModel& m) { m.slices = pills(2, "x"); }},
        {"the fixed seats",
         [](KestramondModel&) {
             RingMetrics::fixedSlotTable = std::vector<int>{0, 2, 4, 6};
         }},
        {"the pair layout", [](KestramondModel& m) { m.pairLayout = !m.pairLayout.peek(); }},
        {"the orbit scale", [](KestramondModel& m) { m.orbitScale = 1.2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RingMetrics::fixedSlotTable.reset();
        threeLayers(1);
        ghostCopiesTheRing();
        EXPECT_TRUE(ring->ringFolders().layerGhostIsFaithful());
        c.change(*model);
        EXPECT_FALSE(ring->ringFolders().layerGhostIsFaithful());
        ASSERT_TRUE(ring->ringFolders().goToLayer(2, LayerCause::key));
        EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp->ghostLeaving);
        EXPECT_NE(logged("[LAYER] Two").back().find("ARRIVAL ONLY"), std::string::npos);
        EXPECT_EQ(ghostView().alphaValue(), 0);
        ring->ringFolders().endLayerMotion();
    }
}

// This test verifies the copy waits for two agreeing readings near 1 and no flight: it retries
// every 0.05 s while the ring moves, and gives up after 80 retries.
TEST_F(LayerFlightTest, TheCopyWaitsForTheRingToLandAndGivesUp) {
    struct Case {
        const char* name;
        double landsAt;  // seconds after the sync was asked for
        bool copied;
    };
    // Tries at 0.02 + 0.05 k, k = 0...80: landing before the 80th leaves two readings.
    const Case cases[] = {
        {"lands early", 1, true},
        {"lands before the last two tries", 3.95, true},
        {"lands before the last try only", 4.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        threeLayers();
        forgetLogged();
        model->emergence.bodyT = 0.5;
        ring->ringFolders().scheduleLayerGhostSync(0.02, 80, false);
        advance(c.landsAt);
        EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
        model->emergence.bodyT = 1.0;
        advance(2);
        EXPECT_EQ(ring->ringFolders().layerGhost().ready, c.copied);
        EXPECT_EQ(logged("[LAYER] ghost copied").size(), c.copied ? 1u : 0u);
    }
    // A running flight holds the copy back until it ends.
    threeLayers();
    ring->ringFolders().layerChangeForTesting().flipRamp = FlipRamp{};
    ring->ringFolders().scheduleLayerGhostSync(0.02, 80, false);
    advance(1);
    EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
    ring->ringFolders().layerChangeForTesting().flipRamp.reset();
    advance(0.2);
    EXPECT_TRUE(ring->ringFolders().layerGhost().ready);
}

// This test verifies that a ring other than the plain root (a folder drilled, the compass lane or
// ring, arrange mode, a satellite open, hidden) marks the ghost not ready at the first try.
TEST_F(LayerFlightTest, OnlyThePlainRootIsCopied) {
    struct Case {
        const char* name;
        std::function<void(RadialMenuController&, KestramondModel&)> busy;
    };
    const Case cases[] = {
        {"a folder", [](RadialMenuController& r,
                        auto&) { r.ringFolders().submenuPathForTesting() = pills(1); }},
        {"the compass lane", [](RadialMenuController& r,
                                auto&) { r.stateForTesting().lane = TriggerStep::Lane::compass; }},
        {"the compass ring", [](auto&, KestramondModel& m) { m.menuKind = RingKind::compass; }},
        {"arrange mode", [](auto&, KestramondModel& m) { m.editArrangeMode = true; }},
        {"a satellite", [](auto&, KestramondModel& m) { m.satelliteParent = 1; }},
        {"hidden", [](RadialMenuController& r, auto&) { r.setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring = std::make_unique<RadialMenuController>();
        ring->stateForTesting().hotkeyManager = &engine;
        model = &ring->ensureModel();
        ring->ensurePanel(kPanel.width(), *model);
        threeLayers();
        c.busy(*ring, *model);
        ring->ringFolders().layerGhostForTesting().syncClock = 1.0;
        ring->ringFolders().syncLayerGhost(80);
        EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
        EXPECT_FALSE(ring->ringFolders().layerGhost().syncClock);
        advance(1);
        EXPECT_FALSE(ring->ringFolders().layerGhost().ready) << "no retry";
    }
}

class LayerFlightDevTest : public LayerFlightTest {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
};

// This test verifies cutting a flight mid-way: the ring takes its resting look at once, the ghost
// hides, the cut is logged with the frames so far and, in a developer build, the frame trace.
TEST_F(LayerFlightDevTest, CuttingAFlightRestsTheRingAndLogsItsFrames) {
    threeLayers(1);
    ghostCopiesTheRing();
    ASSERT_TRUE(ring->ringFolders().goToLayer(2, LayerCause::key));
    ring->ringFolders().stepFlip(1);
    ring->ringFolders().stepFlip(1 + 1.0 / 120);
    ASSERT_TRUE(ring->ringFolders().layerChange().flipRamp);
    EXPECT_NE(model->flipScale.peek(), 1);
    ASSERT_TRUE(ring->ringFolders().layerChange().flipRamp->trace);
    const std::vector<std::string> trace = *ring->ringFolders().layerChange().flipRamp->trace;
    ASSERT_EQ(trace.size(), 2u);
    // ms:u:live scale/fade|ghost scale/fade
    char first[96];
    const LayerFlight::Look live = LayerFlight::arriving(LayerTurn::deeper, 4.0 / 120);
    const LayerFlight::Picture ghost =
        LayerFlight::picture(LayerFlight::leaving(LayerTurn::deeper, 4.0 / 120), 10);
    std::snprintf(first, sizeof first, "8.3:0.03:%.2f/%.2f|%.2f/%.2f", live.scale, live.fade,
                  ghost.scale, ghost.alpha);
    EXPECT_EQ(trace[0], first);
    ring->ringFolders().endLayerMotion();
    EXPECT_FALSE(ring->ringFolders().layerChange().flipRamp);
    EXPECT_DOUBLE_EQ(model->flipScale.peek(), 1);
    EXPECT_DOUBLE_EQ(model->flipFade.peek(), 1);
    EXPECT_EQ(ghostView().alphaValue(), 0);
    EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
    EXPECT_EQ(logged("[LAYER] switch cut").back(), "[LAYER] switch cut after 2 frames");
    EXPECT_EQ(
        logged("[LAYERFRAME] (cut)").back(),
        "[LAYERFRAME] (cut) ms:u:live scale/fade|ghost scale/fade — " + trace[0] + " " + trace[1]);
    // No copy is asked for by the cut.
    advance(1);
    EXPECT_FALSE(ring->ringFolders().layerGhost().ready);
}

class LayerFlightPicture : public testing::SessionFixture {
protected:
    // Steps frames until the flight is past `u` on its way (or has ended).
    void flyPast(double u) {
        for (int i = 0; i < 120 && ring().ringFolders().layerChange().flipRamp; ++i) {
            const FlipRamp& ramp = *ring().ringFolders().layerChange().flipRamp;
            if (ramp.turn == LayerTurn::deeper ? ramp.u >= u : ramp.u <= 1 - u) return;
            advance(1.0 / 120);
        }
    }
    // The panel as drawn over a light desktop.
    platform::drawing::Image shot() {
        ring().ringComposition().liveHostView()->updateNow();
        for (const auto& v : ring().ringFolders().ghostHostView()->subviews())
            if (auto* host = dynamic_cast<platform::ui::HostingView*>(v.get())) host->updateNow();
        return platform::renderWindowContent(panel(), 1);
    }
};

// This test draws the open ring mid-flight, going deeper and coming back: the old layer flying
// out as the ghost picture (over the arriving ring with the hub left clear going deeper, under it
// coming back), the new layer arriving.
TEST_F(LayerFlightPicture, MidFlight) {
    launch();
    typeMainChord();
    frames(120);
    ASSERT_TRUE(ring().ringFolders().layerGhost().ready)
        << "the ghost copied the ring once it landed";
    std::vector<RingSession::Layer> layers = ring().effectiveLayers();
    ASSERT_FALSE(layers.empty());
    RingSession::Layer second = layers[0];
    second.id = platform::Uuid::random();
    second.name = "Second";
    second.slices.resize(std::min<std::size_t>(second.slices.size(), 3));
    layers.resize(1);
    layers.push_back(second);
    ring().setEffectiveLayers(layers);
    std::vector<platform::drawing::Image> pictures;
    for (const int target : {1, 0}) {
        frames(60);
        ASSERT_TRUE(ring().ringFolders().layerGhostIsFaithful());
        ASSERT_TRUE(ring().ringFolders().goToLayer(target, LayerCause::key));
        ASSERT_TRUE(ring().ringFolders().layerChange().flipRamp);
        EXPECT_TRUE(ring().ringFolders().layerChange().flipRamp->ghostLeaving);
        flyPast(0.35);
        ASSERT_TRUE(ring().ringFolders().layerChange().flipRamp);
        EXPECT_GT(ring().ringFolders().ghostHostView()->alphaValue(), 0);
        pictures.push_back(shot());
        // The blurred ghost still draws the ring it copied (its own native parts included).
        EXPECT_GT(ring().ringFolders().ghostPicture().blur.peek(), 0);
        for (const auto& v : ring().ringFolders().ghostHostView()->subviews())
            if (auto* host = dynamic_cast<platform::ui::HostingView*>(v.get())) {
                const platform::drawing::Image ghost = host->render(1);
                int inked = 0;
                for (int y = 0; y < ghost.pixelHeight(); y += 2)
                    for (int x = 0; x < ghost.pixelWidth(); x += 2)
                        inked += ghost.bitmap->color(x, y).a > 0.3 ? 1 : 0;
                EXPECT_GT(inked, 500);
            }
        frames(60);
        EXPECT_FALSE(ring().ringFolders().layerChange().flipRamp);
    }
    testing::writePanelPictures(pictures, panel().frame().width(), "flight", "layers");
}

}  // namespace
}  // namespace kestramond
