// The carry, the tear and the ring dials as drawn on the shipped ring: a folder pill pulled out
// of its seat, the spot a carried pill would take marked on a free seat, and a dial pill turned in
// place.

#include <gtest/gtest.h>

#include "../menu/PanelPictures.h"
#include "../menu/SessionFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

class CarryPicture : public testing::SessionFixture {
protected:
    void shoot(const std::string& name) { testing::shootPanel(ring(), name, "carry"); }
    KestramondModel& model() { return *ring().model(); }
    // The shipped ring with its first pill made a folder of three, opened.
    int openWithFolder() {
        RadialConfig config = ConfigManager::shared().config();
        auto& rows = config.menus.at("universal").layers.at(0).slices;
        SliceConfig& folder = rows.at(1);
        folder.label = "Docs";
        folder.actionType = "submenu";
        folder.icon = "folder";
        std::vector<SliceConfig> children(3);
        for (int i = 0; i < 3; ++i) {
            children[i].label = "d" + std::to_string(i);
            children[i].icon = "doc";
        }
        folder.children = children;
        ConfigManager::shared().save(std::move(config));
        typeMainChord();
        frames(120);
        for (std::size_t i = 0; i < model().slices.peek().size(); ++i)
            if (model().slices.peek()[i].label == "Docs") return static_cast<int>(i);
        return -1;
    }
};

// This test draws a folder pill pulled 60 pt out of its seat, short of the tear.
TEST_F(CarryPicture, AFolderPulledOutOfItsSeat) {
    launch();
    const int folder = openWithFolder();
    ASSERT_GE(folder, 0);
    const platform::Point seat = *ring().ringGeometry().pillScreenPoint(folder);
    const platform::Point hubPoint{panel().frame().midX(), panel().frame().midY()};
    const platform::Point out = seat + (seat - hubPoint) * (60 / seat.distance(hubPoint));
    ring().ringHand().handlePanelClick(seat);
    ASSERT_TRUE(ring().ringHand().folderPress());
    ring().ringHand().tearDrag(out);
    frames(30);
    ASSERT_TRUE(model().tearPullOut.peek());
    EXPECT_GT(std::hypot(model().tearPullOut.peek()->drift.width,
                         model().tearPullOut.peek()->drift.height),
              50);
    shoot("pull-out");
}

// This test draws arrange mode with a pill of the ring carried over a free seat: the seat it would
// take is marked.
TEST_F(CarryPicture, TheSpotACarriedPillWouldTake) {
    launch();
    typeMainChord();
    frames(120);
    ring().arrangeMode().enterArrangeMode("picture");
    frames(120);
    ASSERT_TRUE(model().editArrangeMode.peek());
    const std::vector<SliceConfig>& rows = model().slices.peek();
    ASSERT_FALSE(rows.empty());
    const int seats = ring().arrangeMode().arrangeSpec(ArrangeSurface::root).slotCount;
    const std::vector<int> table = DualList::slotTable(rows, seats);
    std::set<int> taken;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!DualList::isBlank(rows[i])) taken.insert(table[i]);
    int free = -1;
    for (int s = 0; s < seats && free < 0; ++s)
        if (!taken.contains(s)) free = s;
    ASSERT_GE(free, 0) << seats << " seats, " << rows.size() << " rows";
    SpringMove move;
    move.origin = CarryOrigin::root(rows[0].id);
    move.slice = rows[0];
    ring().ringCarry().springCarryForTesting().springMove = move;
    ring().ringCarry().updateSpringMove(*ring().arrangeMode().slotScreenPoint(free));
    EXPECT_EQ(model().chipTargetSlot.peek(), free);
    frames(30);
    shoot("chip-target");
}

// This test draws a volume dial pill turned three notches where it sits, its face lit and showing
// the level.
TEST_F(CarryPicture, ADialTurnedOnTheRing) {
    launch();
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.42f);
    RadialConfig config = ConfigManager::shared().config();
    SliceConfig& volume = config.menus.at("universal").layers.at(0).slices.at(2);
    volume.label = "Volume";
    volume.actionType = "dial";
    volume.icon = "speaker.wave.2";
    volume.hotkey = "sys:volumeUp";
    volume.script = "sys:volumeDown";
    ConfigManager::shared().save(std::move(config));
    typeMainChord();
    frames(120);
    int seat = -1;
    for (std::size_t i = 0; i < model().slices.peek().size(); ++i)
        if (model().slices.peek()[i].label == "Volume") seat = static_cast<int>(i);
    ASSERT_GE(seat, 0);
    ring().ringHand().setHovered(ArrangeSurface::root, seat, false);
    for (int i = 0; i < 3; ++i) {
        // Natural scrolling: a negative delta turns clockwise.
        EXPECT_TRUE(ring().ringCarry().turnMenuDial(-24, false));
        frames(12);
    }
    frames(12);
    const DialModel& dial = *model().menuDialClock.wheels.at(model().slices.peek()[seat].id).dial;
    EXPECT_TRUE(dial.active());
    EXPECT_EQ(dial.centreText(), std::optional<std::string>("42"));
    shoot("menu-dial");
}

}  // namespace
}  // namespace kestramond
