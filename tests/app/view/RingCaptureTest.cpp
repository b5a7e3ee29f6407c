// The capture of the root ring and the folder fans: the four geometries, root rows, the root
// state, the fans, the model bloom and the controller's hit pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "ModelFixture.h"
#include "Platform/appkit/Window.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::Uuid;

constexpr double kRcPill = 62;    // default pill size
constexpr double kRcOrbit = 108;  // default orbit radius

Point rcDir(double deg, double length) {
    const double rad = deg * std::numbers::pi / 180;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

void rcNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

class RingCaptureTest : public testing::ModelFixture {
protected:
    void SetUp() override {
        ModelFixture::SetUp();
        ConfigManager::shared().load();
        setStyle("drill");
        model = &controller.ensureModel();
        controller.stateForTesting().panel = std::make_shared<RadialMenuPanel>(400);
        controller.panel()->setFrame(Rect(100, 100, 400, 400), false);
        content.model = model;
    }
    void TearDown() override {
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        LayoutShadow::enableForTesting(false);
        ModelFixture::TearDown();
    }

    static void setStyle(const std::string& style) {
        RadialConfig config = ConfigManager::shared().config();
        config.submenuStyle = style;
        ConfigManager::shared().save(config);
    }

    std::vector<SliceConfig> pills(int n) {
        std::vector<SliceConfig> out;
        for (int i = 0; i < n; ++i) out.push_back(pill("p" + std::to_string(i)));
        return out;
    }

    // Root pill `folder` opens (or closes) with `petals` pills.
    std::vector<SliceConfig> folderWith(int petals) {
        std::vector<SliceConfig> out;
        for (int i = 0; i < petals; ++i) out.push_back(pill("s" + std::to_string(i)));
        return out;
    }

    RadialMenuController controller;
    KestramondModel* model = nullptr;
    KestramondContent content;
};

// ---- The four geometries ----

TEST_F(RingCaptureTest, OneModelFourGeometries) {
    model->slices = pills(4);
    model->seatTableOverride = std::vector<int>{2, 4, 6, 0};
    RingMetrics::fixedSlotTable = std::vector<int>{0, 2, 4, 6};
    RingMetrics::fixedSlotSpacingN = 4;
    model->primedPulse = 0;  // primed: the open shows the clock
    model->emergence.bodyT = 0.5;

    const double h = RingCapture::modelFrameCenter(*model);
    const RingCaptureGeometry now = content.captureGeometry();
    const RingCaptureGeometry at = content.captureGeometry(0.3);
    const RingCaptureGeometry alone = *RingCapture::modelGeometry(*model);
    const RingCaptureGeometry hits = *controller.ringGeometry().captureGeometry();

    struct Row {
        const char* name;
        const RingCaptureGeometry& g;
        double seat0, emerged1, emergeNow;
        Point hub;
    };
    const Row rows[] = {
        {"content now", now, 0, 0.5, 0.5, {h, h}},
        {"canvas clock", at, 0, 0.3, 0.3, {h, h}},
        {"model only", alone, 0, 1, 1, {0, 0}},
        {"controller", hits, -90, 1, 1, {h, h}},  // fixed table only
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(r.g.seatDeg(0), r.seat0);
        EXPECT_DOUBLE_EQ(r.g.emerged(1), r.emerged1);
        EXPECT_DOUBLE_EQ(r.g.emergeNow, r.emergeNow);
        rcNear(r.g.aimHub, r.hub);
        EXPECT_DOUBLE_EQ(r.g.orbit, kRcOrbit);
        EXPECT_DOUBLE_EQ(r.g.pillSize, kRcPill);
    }
}

TEST_F(RingCaptureTest, ModelGeometryCapturesCountAndTableButReadsPairLayoutLive) {
    model->slices = pills(4);
    const RingCaptureGeometry alone = *RingCapture::modelGeometry(*model);
    const RingCaptureGeometry hits = *controller.ringGeometry().captureGeometry();
    model->slices = pills(8);
    model->seatTableOverride = std::vector<int>{4};
    EXPECT_DOUBLE_EQ(alone.seatDeg(1), 0);                       // still 4 seats, no table
    EXPECT_DOUBLE_EQ(content.captureGeometry().seatDeg(0), 90);  // the override now
    EXPECT_DOUBLE_EQ(hits.seatDeg(1), 0);  // the ring frame's count when it was built
    model->slices = pills(2);
    model->pairLayout = true;
    EXPECT_DOUBLE_EQ(alone.seatDeg(0), 115);  // four pills, pair layout read at the call
}

TEST_F(RingCaptureTest, ControllerGeometryNeedsPanelAndModel) {
    controller.stateForTesting().panel.reset();
    EXPECT_FALSE(controller.ringGeometry().captureGeometry());
    EXPECT_FALSE(controller.ringGeometry().ringFrame());
    EXPECT_FALSE(controller.ringHand().viewPoint(Point(0, 0)));
    EXPECT_FALSE(controller.ringGeometry().fanPictureForHits(std::nullopt));
    EXPECT_FALSE(controller.ringGeometry().petalHomeScreen(Uuid::random()));
}

TEST_F(RingCaptureTest, RingFrameAndViewPoint) {
    model->slices = pills(8);
    model->orbitScale = 0.5;
    const auto frame = controller.ringGeometry().ringFrame();
    ASSERT_TRUE(frame);
    const double least = (kRcPill + 8) / (2 * std::sin(std::numbers::pi / 8));
    // The ring frame follows the scaled orbit; the canvas the views draw, the configured one.
    const double frameSide = (kRcPill / 2 + std::max(kRcOrbit * 0.5, least)) * 2 + 40;
    const double side = (kRcPill / 2 + std::max(kRcOrbit, least)) * 2 + 40;
    EXPECT_DOUBLE_EQ(frame->orbit, std::max(kRcOrbit * 0.5, least));
    EXPECT_DOUBLE_EQ(frame->frameCenter, frameSide / 2);
    EXPECT_DOUBLE_EQ(frame->frameOriginInPanel, (400 - frameSide) / 2);
    EXPECT_EQ(frame->count, 8);
    // The panel's top left corner (screen y up) is the canvas origin shifted by the margin.
    rcNear(*controller.ringHand().viewPoint(Point(100, 500)),
           {-(400 - side) / 2, -(400 - side) / 2});
    rcNear(*controller.ringHand().viewPoint(Point(300, 300)), {side / 2, side / 2});
}

TEST_F(RingCaptureTest, EmergeNowWaitsForThePrimedPulse) {
    model->emergence.bodyT = 0.6;
    struct Case {
        KestramondModel::EmergeKind kind;
        int primed, pulse;
        double expected;
    };
    const Case cases[] = {
        {KestramondModel::EmergeKind::open, -1, 0, 0},
        {KestramondModel::EmergeKind::open, 3, 3, 0.6},
        {KestramondModel::EmergeKind::close, -1, 0, 0.6},
        {KestramondModel::EmergeKind::drill, 1, 2, 0.6},
    };
    for (const Case& c : cases) {
        model->emergeKind = c.kind;
        model->primedPulse = c.primed;
        model->emergePulse = c.pulse;
        EXPECT_DOUBLE_EQ(content.captureGeometry().emergeNow, c.expected);
    }
}

TEST_F(RingCaptureTest, UnprimedOpenKeepsEveryPillAtTheHub) {
    model->slices = pills(3);
    model->emergeKind = KestramondModel::EmergeKind::open;
    model->primedPulse = -1;
    const auto state = RingCapture::root(*model, content.captureGeometry());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->emerged, 0);
    for (const RootPlaced& placed : RootLayout::place(*state)) rcNear(placed.drawn, {0, 0});
}

TEST_F(RingCaptureTest, BandBuildMemoisesOneGeometryPerModel) {
    model->slices = pills(2);
    model->emergeKind = KestramondModel::EmergeKind::close;
    model->emergence.bodyT = 0.25;
    {
        BandScope::Pass pass(*model);
        EXPECT_DOUBLE_EQ(content.captureGeometry().emergeNow, 0.25);
        EXPECT_DOUBLE_EQ(BandScope::scalars.at(0), 0.25);
        model->emergence.bodyT = 0.75;
        EXPECT_DOUBLE_EQ(content.captureGeometry().emergeNow, 0.25);
        EXPECT_DOUBLE_EQ(content.emergeNow(), 0.25);
        // Another model's view is not memoised in this build.
        KestramondModel other;
        other.emergeKind = KestramondModel::EmergeKind::close;
        other.emergence.bodyT = 0.5;
        EXPECT_DOUBLE_EQ(KestramondContent{&other}.captureGeometry().emergeNow, 0.5);
        other.emergence.bodyT = 0.9;
        EXPECT_DOUBLE_EQ(KestramondContent{&other}.captureGeometry().emergeNow, 0.9);
    }
    EXPECT_EQ(BandScope::depth, 0);
    EXPECT_DOUBLE_EQ(content.captureGeometry().emergeNow, 0.75);
}

TEST_F(RingCaptureTest, FiredPillHeldOutWhileTheRingCloses) {
    model->slices = pills(3);
    model->firedPill = FiredPill{PillSurface::root, 1};
    model->firePulse = 0.5;
    model->emergeKind = KestramondModel::EmergeKind::close;
    model->isPresented = false;
    model->emergence.bodyT = 0.2;
    const RingCaptureGeometry at = content.captureGeometry(0.3);
    EXPECT_DOUBLE_EQ(at.emerged(0), 0.3);
    EXPECT_DOUBLE_EQ(at.emerged(1), 1);
    EXPECT_DOUBLE_EQ(content.captureGeometry().emerged(1), 1);
    EXPECT_DOUBLE_EQ(content.captureGeometry().emerged(2), 0.2);
    model->isPresented = true;  // not departing: the clock again
    EXPECT_DOUBLE_EQ(content.captureGeometry(0.3).emerged(1), 0.3);
    model->undoActive = true;  // the undo window holds it out whatever the close
    EXPECT_DOUBLE_EQ(content.captureGeometry(0.3).emerged(1), 1);
    EXPECT_DOUBLE_EQ(content.undoHeldBase(1, PillSurface::satellite, 0.3), 0.3);
}

TEST_F(RingCaptureTest, LiveAndFrameOrbitRaiseForManyPills) {
    struct Case {
        int pills;
        std::optional<std::vector<int>> table;
        int spacingN;
        double scale;
    };
    const Case cases[] = {
        {1, std::nullopt, 8, 1},
        {2, std::nullopt, 8, 0.2},
        {12, std::nullopt, 8, 1},
        {4, std::vector<int>{0, 2, 4, 6}, 4, 1},
        {4, std::vector<int>{0, 2, 4, 6}, 8, 0.5},
        {3, std::vector<int>{0, 2, 4, 6}, 4, 1},
    };
    for (const Case& c : cases) {
        model->slices = pills(c.pills);
        model->orbitScale = c.scale;
        RingMetrics::fixedSlotTable = c.table;
        RingMetrics::fixedSlotSpacingN = c.spacingN;
        const int n =
            c.table && static_cast<int>(c.table->size()) == c.pills ? c.spacingN : c.pills;
        const double least = c.pills < 2 ? 0 : (kRcPill + 8) / (2 * std::sin(std::numbers::pi / n));
        EXPECT_DOUBLE_EQ(KestramondContent::liveOrbit(*model), std::max(kRcOrbit * c.scale, least));
        EXPECT_DOUBLE_EQ(content.frameOrbit(model->appearance.peek()), std::max(kRcOrbit, least));
        EXPECT_DOUBLE_EQ(RingCapture::modelFrameCenter(*model),
                         std::max(kRcOrbit, least) + kRcPill / 2 + 20);
    }
}

TEST_F(RingCaptureTest, ModelReadsAreTrackedClockReadsAreNot) {
    model->slices = pills(3);
    model->emergeKind = KestramondModel::EmergeKind::close;
    const auto read = [&] { (void)RingCapture::root(*model, content.captureGeometry()); };
    EXPECT_EQ(changesHeard(read, [&] { model->flipScale = 0.5; }), 1);
    EXPECT_EQ(changesHeard(read, [&] { model->emergence.bodyT = 0.3; }), 0);
    EXPECT_EQ(changesHeard(read, [&] { model->seatTableOverride = std::vector<int>{1}; }), 0);
}

TEST_F(RingCaptureTest, ViewWithoutModelKeepsEveryPillAtTheHub) {
    const KestramondContent bare;
    for (const RingCaptureGeometry& g : {bare.captureGeometry(), bare.captureGeometry(0.5)}) {
        EXPECT_EQ(g.seatDeg(3), -90);
        EXPECT_EQ(g.emerged(3), 0);
    }
    EXPECT_FALSE(bare.openFanPicture());
    EXPECT_FALSE(bare.closingFanPicture());
}

// ---- Root rows and the root state ----

TEST_F(RingCaptureTest, SettledRowsAgainstUnsettled) {
    model->slices = pills(4);
    SliceConfig flank = pill("alt");
    std::vector<SliceConfig> slices = pills(4);
    slices[2].altActionBox = std::vector<SliceConfig>{flank};
    model->slices = slices;
    model->confirmFlankPillID = flank.id;  // found through the alternative
    model->confirmPullT = 1;
    model->compassTransition = CompassTransition::leaning(2, 0.4);
    model->tearPullOut = KestramondModel::TearPullOut{2, Point(10, 0), 0.5, {3, 4}};
    model->emergence.cardRootCarry = {{slices[2].id, Point(5, 6)}};
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    const double gap = kRcPill / 2 + 14;

    for (double flip : {1.0, 0.5}) {
        model->flipScale = flip;
        const RootRowRead settled = RingCapture::rootRow(*model, g, 2, true);
        const RootRowRead live = RingCapture::rootRow(*model, g, 2, false);
        SCOPED_TRACE(flip);
        rcNear(settled.rest, rcDir(90, g.orbit));
        rcNear(live.rest, rcDir(90, g.orbit * flip));
        EXPECT_FALSE(settled.lean);
        EXPECT_FALSE(settled.tear);
        EXPECT_EQ(live.lean, 0.4);
        ASSERT_TRUE(live.tear);
        EXPECT_EQ(live.tear->t, 0.5);
        EXPECT_EQ(live.tear->drift, platform::Size(3, 4));
        EXPECT_DOUBLE_EQ(*settled.confirmOut, g.orbit + gap);  // unscaled orbit
        EXPECT_DOUBLE_EQ(*live.confirmOut, g.orbit * flip + gap);
        EXPECT_EQ(settled.carry, Point(5, 6));
        EXPECT_EQ(live.carry, Point(5, 6));
    }
    // A petal flank slides no root pill.
    model->confirmFlankIsPetal = true;
    EXPECT_FALSE(RingCapture::rootRow(*model, g, 2, false).confirmOut);
}

TEST_F(RingCaptureTest, TearHeadsForTheFolderFrameCentre) {
    std::vector<SliceConfig> slices = pills(4);
    slices[1].children = folderWith(3);
    model->slices = slices;
    model->tearPullOut = KestramondModel::TearPullOut{1, Point(20, 10), 0.3, {}};
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    const FanFrame frame = FanGeometry::frame(FanStyle::arc, 0, 3, g.orbit, kRcPill,
                                              RingCapture::rootChord(), Point(20, 10));
    EXPECT_EQ(RingCapture::rootRow(*model, g, 1, false).tear->bloomPoint, frame.center);
    setStyle("centered");
    const FanFrame centred = FanGeometry::frame(FanStyle::centered, 0, 3, g.orbit, kRcPill,
                                                RingCapture::rootChord(), Point(20, 10));
    EXPECT_EQ(RingCapture::rootRow(*model, g, 1, false).tear->bloomPoint, centred.center);
}

TEST_F(RingCaptureTest, GlidesOfTheOpenAndClosingFolder) {
    setStyle("centered");
    model->slices = pills(4);
    model->satPullOutOffset = Point(30, 40);
    model->satelliteParent = 1;
    model->fanOpen = true;
    model->satOpenT = 0.4;
    model->satCloseParent = 3;
    model->satCloseSlices = folderWith(2);
    model->satCloseT = 0.7;
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    const Point centre = FanGeometry::frame(FanStyle::centered, 0, 7, g.orbit, kRcPill,
                                            RingCapture::rootChord(), Point(30, 40))
                             .center;
    EXPECT_EQ(RingCapture::rootRow(*model, g, 1, false).glide, (RootRowRead::Glide{centre, 0.4}));
    EXPECT_EQ(RingCapture::rootRow(*model, g, 1, true).glide, (RootRowRead::Glide{centre, 1}));
    EXPECT_EQ(RingCapture::rootRow(*model, g, 3, false).glide->t, 0.7);
    EXPECT_FALSE(RingCapture::rootRow(*model, g, 3, true).glide);
    model->satPullOutOffset = std::nullopt;
    EXPECT_FALSE(RingCapture::rootRow(*model, g, 1, false).glide);
}

TEST_F(RingCaptureTest, RowOutsideSlicesIsEmpty) {
    model->slices = pills(2);
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    for (int index : {-1, 2, 9}) {
        const RootRowRead a = RingCapture::rootRow(*model, g, index, false);
        const RootRowRead b = RingCapture::rootRow(*model, g, index, false);
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(a, (RootRowRead{a.id, Point(0, 0)}));
    }
}

TEST_F(RingCaptureTest, RootOfNoPills) {
    model->firedPill = FiredPill{PillSurface::root, 0};
    model->stickySelection = 0;
    const auto state = RingCapture::root(*model, *RingCapture::modelGeometry(*model));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->rows.empty());
    EXPECT_TRUE(state->carry.empty());
    EXPECT_TRUE(state->glides.empty());
    EXPECT_FALSE(state->reaction.firedID);
    EXPECT_FALSE(state->reaction.armedID);
}

TEST_F(RingCaptureTest, OnlyTheFirstConfirmAndArrangeModeHasNoRoot) {
    std::vector<SliceConfig> slices = pills(3);
    slices[2].altActionBox = std::vector<SliceConfig>{slices[1]};  // its alternative is pill 1
    model->slices = slices;
    model->confirmFlankPillID = slices[1].id;
    model->confirmPullT = 0.5;
    model->compassTransition = CompassTransition::committed(0, 0.8, "left");
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    const auto state = RingCapture::root(*model, g);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->confirm, (RootSlide{slices[1].id, g.orbit + (kRcPill / 2 + 14) * 0.5}));
    EXPECT_EQ(state->lean, (RootLean{slices[0].id, 0.8}));
    model->editArrangeMode = true;
    EXPECT_FALSE(RingCapture::root(*model, g));
    EXPECT_FALSE(RingCapture::openFan(*model, g));
    EXPECT_FALSE(RingCapture::closingFan(*model, g));
}

// A state refilled in place keeps nothing of the frame before: fewer pills, a lean, a glide and
// a carry gone, arrange mode with no state at all.
TEST_F(RingCaptureTest, RootRefilledInPlaceEqualsAFreshOne) {
    std::vector<SliceConfig> slices = pills(5);
    model->slices = slices;
    model->compassTransition = CompassTransition::committed(1, 0.6, "left");
    model->satPullOutOffset = Point(30, 40);
    model->satelliteParent = 2;
    model->fanOpen = true;
    model->emergence.cardRootCarry = {{slices[3].id, Point(5, 6)}};
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    RootState kept;
    ASSERT_TRUE(RingCapture::root(*model, g, kept));
    EXPECT_TRUE(kept.lean && !kept.glides.empty() && !kept.carry.empty());
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"three pills, nothing moving",
         [&] {
             model->slices = pills(3);
             model->compassTransition = CompassTransition{};
             model->satPullOutOffset = std::nullopt;
             model->emergence.cardRootCarry = {};
         }},
        {"seven pills", [&] { model->slices = pills(7); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(RingCapture::root(*model, g, kept));
        EXPECT_EQ(kept, *RingCapture::root(*model, g));
    }
    model->editArrangeMode = true;
    EXPECT_FALSE(RingCapture::root(*model, g, kept));
}

TEST_F(RingCaptureTest, RootReactionIsTheRootSurfaceOnly) {
    const std::vector<SliceConfig> slices = pills(3);
    model->slices = slices;
    model->isPresented = false;
    model->emergeKind = KestramondModel::EmergeKind::close;
    model->firedAim = Point(200, 150);
    model->firePulse = 0.3;
    model->undoActive = true;
    model->fireInPlace = true;
    const RingCaptureGeometry hits = *controller.ringGeometry().captureGeometry();
    struct Case {
        std::optional<FiredPill> fired;
        std::optional<int> sticky;
        bool stickySat, cancel;
        std::optional<Uuid> firedID, armedID;
    };
    const Case cases[] = {
        {FiredPill{PillSurface::root, 2}, 1, false, false, slices[2].id, slices[1].id},
        {FiredPill{PillSurface::satellite, 2}, 1, true, false, std::nullopt, std::nullopt},
        {FiredPill{PillSurface::root, 3}, 1, false, true, std::nullopt, std::nullopt},
        {std::nullopt, 5, false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        model->firedPill = c.fired;
        model->stickySelection = c.sticky;
        model->stickyIsSatellite = c.stickySat;
        model->stickyIsCancel = c.cancel;
        const auto state = RingCapture::root(*model, hits);
        EXPECT_EQ(state->reaction.firedID, c.firedID);
        EXPECT_EQ(state->reaction.armedID, c.armedID);
        EXPECT_TRUE(state->departing);
        EXPECT_EQ(state->reaction.pulse, 0.3);
        EXPECT_TRUE(state->reaction.undo);
        EXPECT_TRUE(state->reaction.inPlace);
        EXPECT_EQ(state->reaction.aim, Point(200 - hits.aimHub.x, 150 - hits.aimHub.y));
        EXPECT_EQ(state->emerged, 1);
    }
}

TEST_F(RingCaptureTest, SeatAnglesOfPairLayoutAndFixedTable) {
    model->slices = pills(2);
    model->pairLayout = true;
    const RingCaptureGeometry g = *RingCapture::modelGeometry(*model);
    const auto pair = RingCapture::root(*model, g);
    rcNear(pair->rows[0].rest, rcDir(180, g.orbit));
    rcNear(pair->rows[1].rest, rcDir(0, g.orbit));

    model->pairLayout = false;
    model->slices = pills(8);
    RingMetrics::fixedSlotTable = std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0};
    const RingCaptureGeometry hits = *controller.ringGeometry().captureGeometry();
    const auto fixed = RingCapture::root(*model, hits);
    for (int i = 0; i < 8; ++i) rcNear(fixed->rows[i].rest, rcDir((7 - i) * 45.0 - 90, hits.orbit));
}

// ---- Folder fans ----

TEST_F(RingCaptureTest, OpenAndClosingFansAtOnce) {
    std::vector<SliceConfig> slices = pills(4);
    model->slices = slices;
    model->satelliteParent = 0;
    model->fanOpen = true;
    model->satelliteSlices = folderWith(3);
    model->satCloseParent = 2;
    model->satCloseSlices = folderWith(2);
    model->emergeKind = KestramondModel::EmergeKind::close;
    model->emergence.bodyT = 0.4;
    model->emergence.cardRootCarry = {{slices[2].id, Point(1, 2)}};

    ASSERT_TRUE(content.openFanPicture());
    ASSERT_TRUE(content.closingFanPicture());
    EXPECT_EQ(content.openFanPicture()->petals.size(), 3u);
    EXPECT_EQ(content.closingFanPicture()->petals.size(), 2u);
    EXPECT_FALSE(controller.ringGeometry().fanIsClosingForHits());
    EXPECT_EQ(controller.ringGeometry().fanPictureForHits(std::nullopt),
              FanLayout::place(*controller.ringGeometry().openFanStateForHits()));
    EXPECT_EQ(controller.ringGeometry().fanPictureForHits(true),
              FanLayout::place(*controller.ringGeometry().closingFanStateForHits()));

    // The closing folder: emergence 1 for hit tests, its own factor for drawing.
    const auto drawn = RingCapture::closingFan(*model, content.captureGeometry());
    EXPECT_DOUBLE_EQ(drawn->folderEmerged, 0.4);
    EXPECT_DOUBLE_EQ(controller.ringGeometry().closingFanStateForHits()->folderEmerged, 1);
    EXPECT_EQ(drawn->count, 2);
    EXPECT_EQ(drawn->phase, FanState::Phase::closing);
    EXPECT_EQ(drawn->folderCarry, Point(1, 2));
    EXPECT_DOUBLE_EQ(RingCapture::openFan(*model, content.captureGeometry())->folderEmerged, 1);
    EXPECT_EQ(RingCapture::openFan(*model, content.captureGeometry())->count, 7);

    model->satelliteParent = std::nullopt;
    EXPECT_TRUE(controller.ringGeometry().fanIsClosingForHits());
    EXPECT_EQ(controller.ringGeometry().fanPictureForHits(std::nullopt),
              FanLayout::place(*controller.ringGeometry().closingFanStateForHits()));
    EXPECT_FALSE(controller.ringGeometry().fanPictureForHits(false));
}

TEST_F(RingCaptureTest, FanFieldsFollowTheModel) {
    setStyle("centered");
    const std::vector<SliceConfig> slices = pills(4);
    model->slices = slices;
    model->satelliteParent = 3;
    model->fanOpen = true;
    std::vector<SliceConfig> petals = folderWith(3);
    petals[0].slot = 4;
    model->satelliteSlices = petals;
    model->flipScale = 0.5;
    model->satPullOutOffset = Point(9, 9);
    model->satOpenT = 0.6;
    model->confirmFlankIsPetal = true;
    model->confirmFlankPillID = petals[0].id;
    model->confirmPullT = 0.25;
    model->tearPullOut = KestramondModel::TearPullOut{3, Point(4, 5), 0.1, {1, 1}};
    model->emergence.cardCarry = {{petals[1].id, Point(2, 0)}, {Uuid::random(), Point(7, 7)}};
    model->firedPill = FiredPill{PillSurface::satellite, 2};
    model->stickySelection = 1;
    model->stickyIsSatellite = true;
    model->seatTableOverride = std::vector<int>{0, 2, 4, 6};
    RingMetrics::fixedSlotTable = std::vector<int>{1, 3, 5, 7};
    RingMetrics::fixedSlotSpacingN = 4;

    const RingCaptureGeometry g = content.captureGeometry();
    const auto fan = RingCapture::openFan(*model, g);
    ASSERT_TRUE(fan);
    EXPECT_EQ(fan->style, FanStyle::centered);
    EXPECT_DOUBLE_EQ(fan->folderDeg, 7 * 45.0 - 90);               // the fixed table
    rcNear(fan->folderSeat, rcDir(6 * 45.0 - 90, g.orbit * 0.5));  // the override
    EXPECT_EQ(fan->rows,
              (std::vector<FanRow>{{petals[0].id, 4}, {petals[1].id, 1}, {petals[2].id, 2}}));
    EXPECT_EQ(fan->confirm, (FanConfirm{petals[0].id, 0.25}));
    EXPECT_EQ(fan->carry.size(), 1u);
    EXPECT_EQ(fan->carry.at(petals[1].id), Point(2, 0));
    EXPECT_EQ(fan->tear, (FanTear{Point(4, 5), 0.1, {1, 1}}));
    EXPECT_EQ(fan->pullOut, Point(9, 9));
    EXPECT_EQ(fan->openT, 0.6);
    EXPECT_EQ(fan->reaction.firedID, petals[2].id);
    EXPECT_EQ(fan->reaction.armedID, petals[1].id);
    EXPECT_EQ(RingCapture::root(*model, g)->reaction.firedID, std::nullopt);
    EXPECT_EQ(RingCapture::root(*model, g)->reaction.armedID, std::nullopt);
}

// An open fan refilled in place keeps nothing of the frame before: a confirm, a tear, a carry
// and a petal gone; a closed folder has no fan.
TEST_F(RingCaptureTest, OpenFanRefilledInPlaceEqualsAFreshOne) {
    model->slices = pills(4);
    model->satelliteParent = 3;
    model->fanOpen = true;
    const std::vector<SliceConfig> petals = folderWith(3);
    model->satelliteSlices = petals;
    model->satPullOutOffset = Point(9, 9);
    model->confirmFlankIsPetal = true;
    model->confirmFlankPillID = petals[0].id;
    model->confirmPullT = 0.25;
    model->tearPullOut = KestramondModel::TearPullOut{3, Point(4, 5), 0.1, {1, 1}};
    model->emergence.cardCarry = {{petals[1].id, Point(2, 0)}};
    const RingCaptureGeometry g = content.captureGeometry();
    FanState kept;
    ASSERT_TRUE(RingCapture::openFan(*model, g, kept));
    EXPECT_TRUE(kept.confirm && kept.tear && !kept.carry.empty());
    model->satelliteSlices = folderWith(2);
    model->confirmFlankPillID = std::nullopt;
    model->tearPullOut = std::nullopt;
    model->emergence.cardCarry = {};
    model->satPullOutOffset = std::nullopt;
    ASSERT_TRUE(RingCapture::openFan(*model, g, kept));
    EXPECT_EQ(kept, *RingCapture::openFan(*model, g));
    EXPECT_EQ(kept.rows.size(), 2u);
    model->fanOpen = false;
    EXPECT_FALSE(RingCapture::openFan(*model, g, kept));
}

// This test verifies that a fan picture written over the previous frame's equals a fresh one
// while the folder grows, shrinks, moves, changes style, closes and opens again.
TEST_F(RingCaptureTest, AnOpenFanPictureWrittenOverTheLastOneFollowsTheFolder) {
    model->slices = pills(6);
    struct Step {
        int parent;
        int petals;
        bool open;
        const char* style;
    };
    const Step steps[] = {
        {3, 7, true, "drill"},     {3, 2, true, "drill"}, {1, 5, true, "centered"},
        {1, 5, false, "centered"}, {4, 7, true, "drill"}, {4, 0, true, "drill"},
    };
    std::optional<FanPicture> kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message()
                     << step.parent << " " << step.petals << " " << step.open << " " << step.style);
        setStyle(step.style);
        model->satelliteParent = step.parent;
        model->satelliteSlices = folderWith(step.petals);
        model->fanOpen = step.open;
        content.openFanPicture(kept);
        EXPECT_EQ(kept, content.openFanPicture());
        EXPECT_EQ(kept.has_value(), step.open);
        if (kept) {
            EXPECT_EQ(kept->petals.size(), static_cast<std::size_t>(step.petals));
        }
    }
}

TEST_F(RingCaptureTest, EmptyFolderStillHasItsFolderPoint) {
    model->slices = pills(3);
    model->satelliteParent = 1;
    model->fanOpen = true;
    const auto picture = content.openFanPicture();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->petals.empty());
    const auto state = RingCapture::openFan(*model, content.captureGeometry());
    EXPECT_TRUE(state->rows.empty());
    EXPECT_EQ(picture->folderDrawn, FanLayout::folderDrawn(*state));
    model->fanOpen = false;
    EXPECT_FALSE(content.openFanPicture());
    model->satelliteParent = 3;  // not a root pill
    model->fanOpen = true;
    EXPECT_FALSE(content.openFanPicture());
}

TEST_F(RingCaptureTest, FanRowSeats) {
    model->slices = pills(2);
    std::vector<SliceConfig> petals = folderWith(8);  // one past the seven seats
    petals[0].slot = 5;  // ignored: rows that outnumber the seats sit on their own index
    model->satelliteSlices = petals;
    model->satelliteParent = 0;
    model->fanOpen = true;
    const struct {
        int index, seat;
    } cases[] = {{-1, -1}, {0, 0}, {1, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {20, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(RingCapture::fanRowSeat(*model, c.index), c.seat) << c.index;
    EXPECT_EQ(RingCapture::openFan(*model, content.captureGeometry())->rows[7].seat, 7);
}

TEST_F(RingCaptureTest, ModelBloomInBothStyles) {
    model->slices = pills(4);
    model->satelliteParent = 1;
    model->fanOpen = true;
    model->flipScale = 0.5;  // not used by the bloom
    const double h = RingCapture::modelFrameCenter(*model);
    const double orbit = KestramondContent::liveOrbit(*model);
    const double phi = 0;  // pill 1 of 4

    setStyle("centered");
    for (std::optional<Point> pull :
         {std::optional<Point>{}, std::optional<Point>{Point(50, 60)}}) {
        model->satPullOutOffset = pull;
        const auto bloom = RingCapture::modelBloom(*model);
        ASSERT_TRUE(bloom);
        const Point c = pull ? Point(h + 50, h + 60) : Point(h, h) + rcDir(phi, orbit);
        rcNear(bloom->center, c);
        EXPECT_TRUE(bloom->centered);
        EXPECT_DOUBLE_EQ(bloom->radius, std::max(orbit, kRcPill * 1.28 / 0.7653668647301796));
        EXPECT_EQ(bloom->stepDeg, 45);
        EXPECT_EQ(bloom->strandDeg, 180);
        ASSERT_EQ(bloom->petalCenters.size(), 7u);
        rcNear(bloom->petalCenters[3], c + rcDir(bloom->petalAngles[3], bloom->radius));
    }

    setStyle("drill");
    model->satPullOutOffset = Point(50, 60);  // ignored by the arc
    const auto arc = RingCapture::modelBloom(*model);
    rcNear(arc->center, {h, h});
    EXPECT_FALSE(arc->centered);
    EXPECT_DOUBLE_EQ(arc->radius, 2 * orbit);
    EXPECT_FALSE(arc->strandDeg);
    EXPECT_DOUBLE_EQ(arc->stepDeg,
                     SatelliteGeometry::stepDegrees(2 * orbit, RingCapture::rootChord()));
    EXPECT_EQ(arc->petalAngles,
              SatelliteGeometry::angles(7, phi, 2 * orbit, RingCapture::rootChord()));

    model->satelliteParent = std::nullopt;
    EXPECT_FALSE(RingCapture::modelBloom(*model));
}

TEST_F(RingCaptureTest, ModelBloomPushesTheConfirmSeatAndCarries) {
    model->slices = pills(4);
    model->satelliteParent = 0;
    model->fanOpen = true;
    std::vector<SliceConfig> petals = folderWith(2);
    petals[1].slot = 3;
    model->satelliteSlices = petals;
    model->confirmFlankIsPetal = true;
    model->confirmFlankPillID = petals[1].id;
    model->confirmPullT = 1;
    model->emergence.cardCarry = {{petals[0].id, Point(3, -4)}};
    const auto bloom = RingCapture::modelBloom(*model);
    ASSERT_TRUE(bloom);
    const double slide = kRcPill / 2 + 14;
    rcNear(bloom->petalCenters[3],
           bloom->center + rcDir(bloom->petalAngles[3], bloom->radius + slide));
    rcNear(bloom->petalCenters[0],
           bloom->center + rcDir(bloom->petalAngles[0], bloom->radius) + Point(3, -4));
    rcNear(bloom->petalCenters[5], bloom->center + rcDir(bloom->petalAngles[5], bloom->radius));
    EXPECT_EQ(RingMetrics::carriesBySeat(model->emergence.cardCarry(), petals),
              (std::map<int, Point>{{0, Point(3, -4)}}));
}

TEST_F(RingCaptureTest, ConfirmSeatPastTheBloomSlidesOnlyTheFanRow) {
    model->slices = pills(2);
    model->satelliteParent = 0;
    model->fanOpen = true;
    const std::vector<SliceConfig> petals = folderWith(8);
    model->satelliteSlices = petals;
    model->confirmFlankIsPetal = true;
    model->confirmFlankPillID = petals[7].id;  // seat 7: no such bloom petal
    model->confirmPullT = 1;
    const auto bloom = RingCapture::modelBloom(*model);
    for (int j = 0; j < 7; ++j)
        rcNear(bloom->petalCenters[j], bloom->center + rcDir(bloom->petalAngles[j], bloom->radius));
    EXPECT_EQ(RingCapture::openFan(*model, content.captureGeometry())->confirm,
              (FanConfirm{petals[7].id, 1}));
}

// ---- Screen points and the parity note ----

TEST_F(RingCaptureTest, PetalHomeScreen) {
    model->slices = pills(4);
    model->satelliteParent = 2;
    model->fanOpen = true;
    const std::vector<SliceConfig> petals = folderWith(3);
    model->satelliteSlices = petals;
    const auto picture = controller.ringGeometry().fanPictureForHits(std::nullopt);
    const Point home = picture->petal(petals[1].id)->home;
    EXPECT_EQ(controller.ringGeometry().petalHomeScreen(petals[1].id),
              Point(300 + home.x, 300 - home.y));
    EXPECT_FALSE(controller.ringGeometry().petalHomeScreen(Uuid::random()));
}

TEST_F(RingCaptureTest, ShadowPetalNotes) {
    model->slices = pills(4);
    model->satelliteParent = 2;
    model->fanOpen = true;
    const std::vector<SliceConfig> petals = folderWith(3);
    model->satelliteSlices = petals;
    const auto drawnOf = [](const FanPicture& p, const Uuid& id) -> std::optional<Point> {
        if (auto petal = p.petal(id)) return petal->drawn;
        return std::nullopt;
    };
    const Point drawn =
        controller.ringGeometry().fanPictureForHits(false)->petal(petals[1].id)->drawn;
    const Point screen(300 + drawn.x, 300 - drawn.y);
    const auto counted = [](const std::map<std::string, int>& counts, const std::string& tag) {
        int n = 0;
        for (const auto& [key, count] : counts)
            if (key.starts_with(tag + "[open")) n += count;
        return n;
    };
    LayoutShadow::enableForTesting(false);
    controller.ringGeometry().shadowPetal("undo", 1, screen, false, drawnOf);
    EXPECT_EQ(counted(LayoutShadow::agree(), "undo") + counted(LayoutShadow::disagree(), "undo"),
              0);  // the probe is off

    LayoutShadow::enableForTesting(true);
    controller.ringGeometry().shadowPetal("agree", 1, screen + Point(0.2, 0.1), false, drawnOf);
    controller.ringGeometry().shadowPetal("differ", 1, screen + Point(0.3, 0), false, drawnOf);
    controller.ringGeometry().shadowPetal(
        "none", 1, screen, false,
        [](const FanPicture&, const Uuid&) { return std::optional<Point>{}; });
    controller.ringGeometry().shadowPetal("outside", 3, screen, false, drawnOf);
    controller.ringGeometry().shadowPetal("closing", 0, screen, true, drawnOf);
    EXPECT_EQ(counted(LayoutShadow::agree(), "agree"), 1);
    EXPECT_EQ(counted(LayoutShadow::disagree(), "differ"), 1);
    EXPECT_EQ(counted(LayoutShadow::disagree(), "none"), 1);
    // A row outside the fan, and a closing fan that is not there, note nothing.
    EXPECT_EQ(LayoutShadow::agree().size() + LayoutShadow::disagree().size(), 3u);
    // Every verdict is counted.
    controller.ringGeometry().shadowPetal("agree", 1, screen, false, drawnOf);
    EXPECT_EQ(counted(LayoutShadow::agree(), "agree"), 2);
}

}  // namespace
}  // namespace kestramond
