/*
 * Checks values the view model works out on demand from its other properties, such as the visible
 * ring side, the confirm pill's row and seat, or the surface a drag belongs to. The tests write
 * the inputs on a model and compare the answer, and the table tests with a model build a new one
 * per row, so no row affects the next. The seat table comes from a static function that needs only
 * the pills. The last test checks that readers hear when an input changes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/view/ModelFixture.h"

namespace kestramond {
namespace {

class ModelDerivedTest : public testing::ModelFixture {};

TEST_F(ModelDerivedTest, RootShowsAlternateClampsTheFrozenOrLiveFlip) {
    struct Case {
        std::optional<double> freeze;
        double flip;
        bool shows;
    } const cases[] = {
        {0.4, 0.9, false},         {std::nullopt, 0.9, true},   {std::nullopt, 0.5, true},
        {std::nullopt, 1.7, true}, {std::nullopt, -0.2, false}, {0.5, 0.0, true},
    };
    for (const Case& c : cases) {
        KestramondModel m;
        m.rootFlipFreeze = c.freeze;
        m.ringFlip = FlipSpring{c.flip, 0, 0};
        EXPECT_EQ(m.rootShowsAlternate(), c.shows) << c.freeze.value_or(-1) << " " << c.flip;
    }
}

// The row is the pill's index in satelliteSlices, found by its own id or by the id of a pill in
// its alternative box. The seat is the slot of the pill in that row, so confirming alt gives row 1
// and the host's seat 2.
TEST_F(ModelDerivedTest, ConfirmPetalRowAndSeat) {
    auto plain = pill("plain", 5);
    auto withAlt = pill("host", 2);
    auto alt = pill("alt");
    withAlt.altActionBox = std::vector<SliceConfig>{alt};
    auto emptyBox = pill("empty box", 0);
    // A box that is present but empty must not hide the pill, which is still found by its own id.
    emptyBox.altActionBox = std::vector<SliceConfig>{};
    auto window = pill("window", 3);
    // The action type takes the seat away: this pill has slot 3, yet only its row is expected.
    window.actionType = "focusWindow";
    const std::vector<SliceConfig> petals{plain, withAlt, emptyBox, window};

    struct Case {
        const char* name;
        bool isPetal;
        std::optional<platform::Uuid> id;
        std::optional<int> row;
        std::optional<int> seat;
    } const cases[] = {
        {"not a petal", false, plain.id, std::nullopt, std::nullopt},
        {"no id", true, std::nullopt, std::nullopt, std::nullopt},
        {"own id, seat from its slot", true, plain.id, 0, 5},
        {"through the alternative", true, alt.id, 1, 2},
        {"empty alternative box, own id", true, emptyBox.id, 2, 0},
        {"window focus petal has no seat", true, window.id, 3, std::nullopt},
        {"unknown id", true, platform::Uuid::random(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        KestramondModel m;
        m.satelliteSlices = petals;
        m.confirmFlankIsPetal = c.isPetal;
        m.confirmFlankPillID = c.id;
        EXPECT_EQ(m.confirmPetalRow(), c.row) << c.name;
        EXPECT_EQ(m.confirmPetalSeat(), c.seat) << c.name;
    }
}

// A pill keeps its slot if no earlier row took it and otherwise moves on to a free seat, so slots
// 3, 3, 1 give 3, 4, 1. Two pills at 6 give 6 and 0, not 7, while a full list of eight does reach
// seat 7.
TEST_F(ModelDerivedTest, SatSeatTableKeepsFreeSlotsAndMovesCollisions) {
    struct Case {
        std::vector<std::optional<int>> slots;
        std::vector<int> seats;
    } const cases[] = {
        {{}, {}},
        {{std::nullopt, std::nullopt, std::nullopt}, {0, 1, 2}},
        {{3, 3, 1}, {3, 4, 1}},
        {{6, 6}, {6, 0}},
        {{std::nullopt, 0}, {0, 1}},  // in row order: the unslotted row sits on its index first
        {{0, 1, 2, 3, 4, 5, 6, std::nullopt}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        std::vector<SliceConfig> pills;
        for (const auto& slot : c.slots) pills.push_back(pill("p", slot));
        EXPECT_EQ(RingMetrics::satSeatTable(pills), c.seats);
        EXPECT_EQ(RingMetrics::satSeatTable(pills), c.seats) << "cached";
    }
}

TEST_F(ModelDerivedTest, BloomIsFolderOnlyWithAFolderOpenAndNoSyntheticConfirm) {
    KestramondModel m;
    m.satelliteSlices = std::vector<SliceConfig>{pill("a")};
    EXPECT_FALSE(m.bloomIsFolder());
    // Index 0 is a valid parent, so what counts is that a value is present, not that it is
    // nonzero.
    m.satelliteParent = 0;
    EXPECT_TRUE(m.bloomIsFolder());
    auto confirm = pill("confirm");
    confirm.isSyntheticConfirm = true;
    m.satelliteSlices = std::vector<SliceConfig>{pill("a"), confirm};
    EXPECT_FALSE(m.bloomIsFolder());
    m.satelliteSlices = std::vector<SliceConfig>{};
    EXPECT_TRUE(m.bloomIsFolder());
}

TEST_F(ModelDerivedTest, ArrangeDragSurfaceTestsTheSatelliteFieldsFirst) {
    struct Case {
        const char* name;
        void (*set)(KestramondModel&);
        std::optional<ArrangeSurface> surface;
    } const cases[] = {
        {"nothing", [](KestramondModel&) {}, std::nullopt},
        {"sat ghost with root index",
         [](KestramondModel& m) {
             m.editDragSatGhost = 2;
             m.editDragIndex = 1;
         },
         ArrangeSurface::satellite},
        {"sat alt index", [](KestramondModel& m) { m.editDragSatAltIndex = 0; },
         ArrangeSurface::satellite},
        {"only the ghost slot", [](KestramondModel& m) { m.editDragGhostSlot = 4; },
         ArrangeSurface::root},
        {"alt index", [](KestramondModel& m) { m.editDragAltIndex = 0; }, ArrangeSurface::root},
    };
    for (const Case& c : cases) {
        KestramondModel m;
        c.set(m);
        EXPECT_EQ(m.arrangeDragSurface(), c.surface) << c.name;
    }
}

TEST_F(ModelDerivedTest, LayerRowShowsOnlyInArrangeModeAtTheTopWithLayers) {
    KestramondModel m;
    m.arrangeLayerRowStore.layerFaces =
        std::vector<ArrangeLayerFace>{{platform::Uuid::random(), "Main", "main", true, false}};
    EXPECT_FALSE(m.arrangeLayerRowShows());
    m.editArrangeMode = true;
    EXPECT_TRUE(m.arrangeLayerRowShows());
    // Not a developer build: the developer default has no effect.
    platform::UserDefaults::standard().set("dev.lagTest.hideLayerRow", true);
    EXPECT_TRUE(m.arrangeLayerRowShows());
    m.satelliteParent = 1;
    EXPECT_FALSE(m.arrangeLayerRowShows());
    // Each blocking condition is undone before the next is set, so each refusal below has a single
    // cause.
    m.satelliteParent = std::nullopt;
    m.submenuParent = pill("folder");
    EXPECT_FALSE(m.arrangeLayerRowShows());
    m.submenuParent = std::nullopt;
    m.arrangeLayerRowStore.layerFaces = std::vector<ArrangeLayerFace>{};
    EXPECT_FALSE(m.arrangeLayerRowShows());
}

TEST_F(ModelDerivedTest, ADeveloperBuildMayHideTheLayerRow) {
    platform::Bundle::main().setDeveloperBuild(true);
    KestramondModel m;
    m.editArrangeMode = true;
    m.arrangeLayerRowStore.layerFaces = std::vector<ArrangeLayerFace>{{}};
    EXPECT_TRUE(m.arrangeLayerRowShows());
    platform::UserDefaults::standard().set("dev.lagTest.hideLayerRow", false);
    EXPECT_TRUE(m.arrangeLayerRowShows());
    platform::UserDefaults::standard().set("dev.lagTest.hideLayerRow", true);
    EXPECT_FALSE(m.arrangeLayerRowShows());
}

// The revealed id is reported as a seat while no folder is open, and as a petal while one is open
// and holds that pill. Arrange mode silences both, and a root pill's id under an open folder
// yields neither.
TEST_F(ModelDerivedTest, RevealedSeatAndPetal) {
    const auto root = pill("root");
    const auto petal = pill("petal");
    KestramondModel m;
    m.revealedPillID = root.id;
    EXPECT_EQ(m.revealedSeat(), root.id);
    EXPECT_FALSE(m.revealedPetal());
    m.editArrangeMode = true;
    EXPECT_FALSE(m.revealedSeat());
    m.editArrangeMode = false;
    m.satelliteParent = 0;
    m.satelliteSlices = std::vector<SliceConfig>{petal};
    EXPECT_FALSE(m.revealedSeat());
    EXPECT_FALSE(m.revealedPetal()) << "a root pill while a folder is open";
    m.revealedPillID = petal.id;
    EXPECT_EQ(m.revealedPetal(), petal.id);
    m.editArrangeMode = true;
    EXPECT_FALSE(m.revealedPetal());
}

TEST_F(ModelDerivedTest, ADerivedValueDependsOnEveryPropertyItConsulted) {
    KestramondModel m;
    // With no drag field set, the lookup falls through the satellite fields to the root ones, so a
    // later write to the ghost slot must reach the reader.
    EXPECT_EQ(changesHeard([&] { (void)m.arrangeDragSurface(); }, [&] { m.editDragGhostSlot = 3; }),
              1);
    // No freeze is set, so the live flip was consulted and its change is heard.
    EXPECT_EQ(changesHeard([&] { (void)m.rootShowsAlternate(); },
                           [&] {
                               m.ringFlip = FlipSpring{0.7, 0, 1};
                           }),
              1);
}

}  // namespace
}  // namespace kestramond
