/*
 * Checks what a view model starts with and what a write to one of its properties sets off: readers
 * waking, hooks running, owned clocks publishing, log lines and calls to the controller. The
 * central rule is that writing an equal value has no such effect, with the drag offset as a stated
 * exception. The hover and back-state hooks run before the new value is stored, so a hook that
 * reads the model still sees the old one. Tests that look at the log first let pending work run
 * until idle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/view/ModelFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;

class ModelTest : public testing::ModelFixture {};

// Its clocks' closures point at it.
static_assert(!std::is_copy_constructible_v<KestramondModel> &&
              !std::is_move_constructible_v<KestramondModel> &&
              !std::is_copy_assignable_v<KestramondModel> &&
              !std::is_move_assignable_v<KestramondModel>);

// Every observed property at its initial value, and the copy flags off but where noted.
void expectInitialModel(const KestramondModel& m, const char* which) {
    // Three models go through these checks, so a failure has to say which one it concerns.
    SCOPED_TRACE(which);
    EXPECT_TRUE(m.slices().empty());
    EXPECT_EQ(m.rootGeneration(), 0);
    EXPECT_EQ(m.menuKind(), RingKind::universal);
    EXPECT_EQ(m.layerName(), "");
    EXPECT_EQ(m.appIconScale(), SwitcherIconScale::medium);
    EXPECT_FALSE(m.switcherScale());
    EXPECT_EQ(m.orbitScale(), 1.0);
    EXPECT_FALSE(m.isPresented());
    EXPECT_EQ(m.emergePulse(), 0);
    EXPECT_EQ(m.primedPulse(), -1);
    EXPECT_EQ(m.emergeKind(), KestramondModel::EmergeKind::open);
    EXPECT_TRUE(m.emergeLanded());
    EXPECT_EQ(m.closingRing(), KestramondModel::ClosingRing::none);
    EXPECT_EQ(m.ringFlip(), FlipSpring{});
    EXPECT_EQ(m.flipScale(), 1.0);
    EXPECT_EQ(m.flipFade(), 1.0);
    EXPECT_FALSE(m.altRevealing());
    // Awake from the start, so a test of waking has to set it to false first.
    EXPECT_TRUE(m.gooBusy());
    EXPECT_FALSE(m.gooMuted());
    EXPECT_EQ(m.searchQuery(), "");
    EXPECT_FALSE(m.hoveredSlice());
    EXPECT_EQ(m.armDrain(), 1.0);
    EXPECT_EQ(m.armCharge(), ArmCharge::Sample::idle);
    EXPECT_FALSE(m.firedPill());
    EXPECT_FALSE(m.firedShowsAlternate());
    // At rest the opening has finished at 1 and the closing has not begun at 0.
    EXPECT_EQ(m.satOpenT(), 1.0);
    EXPECT_EQ(m.satCloseT(), 0.0);
    EXPECT_FALSE(m.satelliteParent());
    EXPECT_FALSE(m.tearPullOut());
    EXPECT_FALSE(m.editArrangeMode());
    EXPECT_FALSE(m.arrangeBarHover());
    EXPECT_EQ(m.arrangeBarShift(), 0.0);
    EXPECT_FALSE(m.arrangePreview());
    EXPECT_EQ(m.editDragPreviewTick(), 0);
    EXPECT_FALSE(m.chipTargetPetalShelf());
    EXPECT_FALSE(m.cursorOverHub());
    EXPECT_EQ(m.compassTransition(), CompassTransition::idle());
    EXPECT_EQ(m.compassHubLean(), (Size{0, 0}));
    EXPECT_EQ(m.pomodoro(), Pomodoro{});
    EXPECT_EQ(m.pomodoro().phase, PomodoroPhase::work);
    EXPECT_EQ(m.pomodoro().run, Pomodoro::Run::idle);
    EXPECT_EQ(m.pomodoroBounce(), 1.0);
    EXPECT_TRUE(m.alarmMayTakeRing());
    EXPECT_FALSE(m.hubXArmed());
    EXPECT_FALSE(m.hubXArmingSuppressed);
    EXPECT_FALSE(m.onHubGone);
    // The owned clocks.
    EXPECT_EQ(m.altRevealT(), 1.0);
    EXPECT_EQ(m.altReveal.rootOut(), 1.0);
    EXPECT_EQ(m.editDragOffset(), (Size{0, 0}));
    EXPECT_EQ(m.folderTiltX(), 0.0);
    // Infinity of either sign passes; the point is that no real time is held yet.
    EXPECT_TRUE(std::isinf(m.hubLean.movedAt));
    EXPECT_TRUE(m.rowHover.flags.empty());
    EXPECT_EQ(m.swell.cells.size(), 2u);
    EXPECT_FALSE(m.flight.point());
    EXPECT_FALSE(m.menuDialClock.turn());
    EXPECT_TRUE(m.arrangeLayerRowStore.layerFaces().empty());
    EXPECT_EQ(m.emergence.bodyT(), 1.0);
}

TEST_F(ModelTest, FreshGhostAndOffscreenModelsStartAtTheInitialValues) {
    KestramondModel fresh;
    expectInitialModel(fresh, "fresh");
    EXPECT_FALSE(fresh.isGhost || fresh.isOffscreenCopy);
    EXPECT_FALSE(fresh.onHoveredSliceChange || fresh.onBackStateChange);

    RadialMenuController controller;
    // The panel is built around this model, so the model has to be made first; the ghost is looked
    // up only afterwards.
    KestramondModel& live = controller.ensureModel();
    controller.ensurePanel(400, live);
    ASSERT_TRUE(controller.ringFolders().ghostModel());
    expectInitialModel(*controller.ringFolders().ghostModel(), "ghost");
    EXPECT_TRUE(controller.ringFolders().ghostModel()->isGhost);
    EXPECT_EQ(controller.ringFolders().ghostModel()->appearance(), live.appearance());

    KestramondModel copy;
    copy.isOffscreenCopy = true;
    copy.probeHoldsEmergence = true;
    copy.seatTableOverride = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    expectInitialModel(copy, "offscreen copy");

    // Only the copy flags differ.
    for (const KestramondModel* m : {&fresh, controller.ringFolders().ghostModel().get()}) {
        EXPECT_FALSE(m->isOffscreenCopy || m->seatTableOverride || m->probeGooInk);
        EXPECT_FALSE(m->probeHoldsEmergence || m->probeHoldsGoo || m->probeLandsSwell);
    }
}

// Reads one observed property in its body, so its evaluation count shows which writes wake a
// reader. The model is not owned and has to outlive the hosting view.
struct ArmFillView {
    KestramondModel* model = nullptr;
    platform::ui::View body(platform::ui::Context&) const {
        return platform::ui::ColorView(platform::drawing::Color::black)
            .frame(10, 10)
            .opacity(model->armFillProgress())
            .tag("fill");
    }
};

TEST_F(ModelTest, AnEqualWriteCostsAReadingViewNoEvaluation) {
    KestramondModel m;
    platform::ui::HostingView host(platform::ui::View(ArmFillView{&m}));
    platform::testing::Probe probe(host);
    const auto fill = platform::testing::type<ArmFillView>();
    ASSERT_EQ(probe.find(fill).evaluations(), 1);
    // Both writes repeat the starting values, so the pending-update check and the count after a
    // forced update must stay as they were.
    m.armFillProgress = 0;
    m.layerName = "";
    EXPECT_FALSE(host.needsUpdate());
    host.updateNow();
    EXPECT_EQ(probe.find(fill).evaluations(), 1);
    m.armFillProgress = 0.5;
    EXPECT_TRUE(host.needsUpdate());
    // No explicit update stands between, so looking the view up has to bring it up to date for the
    // count to reach 2.
    EXPECT_EQ(probe.find(fill).evaluations(), 2);
    m.layerName = "Work";  // not read by the view
    EXPECT_FALSE(host.needsUpdate());
}

TEST_F(ModelTest, AnEqualWriteNotifiesNobodyAndSkipsTheHoverHooks) {
    KestramondModel m;
    int callbacks = 0;
    m.onHoveredSliceChange = [&](std::optional<int>) { ++callbacks; };
    m.hoveredSlice = 2;
    ASSERT_EQ(callbacks, 1);
    EXPECT_EQ(testing::ModelFixture::changesHeard([&] { (void)m.hoveredSlice(); },
                                                  [&] { m.hoveredSlice = 2; }),
              0);
    EXPECT_EQ(callbacks, 1);
    // Row 2 got its flag on the first write; the repeated write adds none.
    EXPECT_EQ(m.rowHover.flags.size(), 1u);
    EXPECT_EQ(testing::ModelFixture::changesHeard([&] { (void)m.layerName(); },
                                                  [&] { m.layerName = ""; }),
              0);
    EXPECT_EQ(testing::ModelFixture::changesHeard([&] { (void)m.layerName(); },
                                                  [&] { m.layerName = "Work"; }),
              1);
}

TEST_F(ModelTest, HoverMovesTheRowFlagsThenCallsBackBeforeTheStore) {
    KestramondModel m;
    m.hoveredSlice = 2;
    std::vector<std::string> seen;
    // Installed after the first write, so only the move from 2 to 5 is recorded. At the call row 2
    // is already off and row 5 on, while the stored value is still 2; a hook that needs the new
    // row must use its argument.
    m.onHoveredSliceChange = [&](std::optional<int> next) {
        seen.push_back("next=" + std::to_string(next.value_or(-1)) +
                       " stored=" + std::to_string(m.hoveredSlice.peek().value_or(-1)) +
                       " row2=" + std::to_string(m.rowHover.flag(2).on.peek()) +
                       " row5=" + std::to_string(m.rowHover.flag(5).on.peek()));
    };
    m.hoveredSlice = 5;
    EXPECT_EQ(seen, (std::vector<std::string>{"next=5 stored=2 row2=0 row5=1"}));
    EXPECT_EQ(m.hoveredSlice(), 5);
}

// The repeated true leaves no entry. The two real changes record true over a stored false, then
// false over a stored true.
TEST_F(ModelTest, BackStateCallsBackBeforeTheStoreOnlyOnAChange) {
    KestramondModel m;
    std::vector<std::pair<bool, bool>> seen;  // (new, stored at the call)
    m.onBackStateChange = [&](bool next) { seen.emplace_back(next, m.isBackState.peek()); };
    m.isBackState = true;
    m.isBackState = true;
    m.isBackState = false;
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
}

TEST_F(ModelTest, ArrangeModeReachesTheSharedControllerOncePerChangeButNeverFromACopy) {
    RadialMenuController controller;
    RadialMenuController::setShared(&controller);
    KestramondModel copy;
    // Set before the write below, because that write acts at once and would otherwise reach the
    // controller.
    copy.isOffscreenCopy = true;
    copy.editArrangeMode = true;
    // Every change the controller hears moves the side columns' arrival token on once.
    const int& changes = controller.arrangeMode().arrangeSession().libraryArrivalToken;
    // The count is a reference into the controller, so later checks read its current value.
    EXPECT_EQ(changes, 0);

    KestramondModel live;
    live.editArrangeMode = true;
    EXPECT_TRUE(controller.backdropWindow().arranging);
    live.editArrangeMode = true;
    live.editArrangeMode = false;
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(controller.backdropWindow().arranging);
    // The shared pointer names a local object, so it is cleared before the test ends; this also
    // sets up the write without a controller.
    RadialMenuController::setShared(nullptr);
    live.editArrangeMode = true;  // no controller: nothing happens
    EXPECT_EQ(changes, 2);
}

struct RevealCase {
    double t;
    double rootOut;
    bool folderOpen;
    bool revealing;
};

// Revealing holds while t is below 1, or while rootOut is below 1 with no folder open. With a
// folder open, t 1.0 and rootOut 0.4 give false, but t 0.3 and rootOut 1.0 give true.
TEST_F(ModelTest, AlternateRevealFollowsTheRootOnlyWhileNoFolderIsOpen) {
    const RevealCase cases[] = {
        {1.0, 0.4, false, true}, {1.0, 0.4, true, false},  {0.3, 1.0, false, true},
        {0.3, 1.0, true, true},  {1.0, 1.0, false, false}, {0.5, 0.5, false, true},
    };
    for (const RevealCase& c : cases) {
        KestramondModel m;
        if (c.folderOpen) m.satelliteParent = 1;
        m.setAltRevealT(c.t);
        m.setAltRootOut(c.rootOut);
        EXPECT_EQ(m.altRevealing(), c.revealing) << c.t << " " << c.rootOut << " " << c.folderOpen;
    }
    // Opening and closing a folder re-runs the sync.
    KestramondModel m;
    // t stays at its initial 1, so the root part alone decides and the folder can switch the
    // answer off and on.
    m.setAltRootOut(0.4);
    ASSERT_TRUE(m.altRevealing());
    m.satelliteParent = 2;
    EXPECT_FALSE(m.altRevealing());
    m.satelliteParent = std::nullopt;
    EXPECT_TRUE(m.altRevealing());
}

TEST_F(ModelTest, SettingTheSameFolderDoesNotRunTheRevealSync) {
    KestramondModel m;
    m.satelliteParent = 1;
    // A reveal written behind the model's back is only noticed by a sync.
    m.altReveal.rootOut = 0.2;
    // t has to drop too, because with a folder open rootOut alone would not make the later sync
    // report a reveal.
    m.altReveal.t = 0.2;
    m.satelliteParent = 1;
    EXPECT_FALSE(m.altRevealing());
    m.satelliteParent = 2;
    EXPECT_TRUE(m.altRevealing());
}

TEST_F(ModelTest, ALeanWakesTheGooOnlyWhenItSleeps) {
    KestramondModel m;
    m.gooBusy = false;
    m.setFolderTiltX(0.3);
    EXPECT_TRUE(m.gooBusy());
    // The goo is awake by now, so a second lean must not announce another change.
    EXPECT_EQ(testing::ModelFixture::changesHeard([&] { (void)m.gooBusy(); },
                                                  [&] {
                                                      m.hubLean.setTilt({0.1, 0.2});
                                                  }),
              0);
    EXPECT_EQ(m.folderTiltX(), 0.3);
    // Setting one axis keeps the other: x stays 0.3.
    m.setFolderTiltY(-0.5);
    EXPECT_EQ(m.folderLean.tilt(), (Size{0.3, -0.5}));
}

// Repeats and starting values are mixed with real changes, so the totals tell them apart. The dial
// publishes twice, for turns 1 and 2, the flight once for its first point, and the folder lean not
// at all because 0 is where it starts.
TEST_F(ModelTest, ComputedSettersWriteTheClocksOnlyWhenTheValueDiffers) {
    KestramondModel m;
    int flight = 0, dial = 0, hand = 0, lean = 0;
    auto a = m.flight.subscribe([&] { ++flight; });
    auto b = m.menuDialClock.subscribe([&] { ++dial; });
    auto c = m.hand.subscribe([&] { ++hand; });
    auto d = m.folderLean.subscribe([&] { ++lean; });
    m.setFlightDot(std::nullopt);
    m.setFlightDot(Point{3, 4});
    m.setFlightDot(Point{3, 4});
    const auto id = platform::Uuid::random();
    m.setMenuDialTurn(std::nullopt);
    m.setMenuDialTurn(MenuDialTurn{id, 1});
    m.setMenuDialTurn(MenuDialTurn{id, 1});
    m.setMenuDialTurn(MenuDialTurn{id, 2});
    m.setEditDragOffset({1, 1});
    m.setEditDragOffset({1, 1});
    m.setFolderTiltX(0);
    m.setAltRevealT(1.0);
    EXPECT_EQ(flight, 1);
    EXPECT_EQ(dial, 2);
    EXPECT_EQ(hand, 2) << "every drag offset write publishes";
    EXPECT_EQ(lean, 0);
}

TEST_F(ModelTest, HubCloseLinesLogEachRealChange) {
    testing::LogCapture log;
    KestramondModel m;
    m.cursorOverHub = true;
    m.cursorOverHub = true;
    m.hubXArmed = true;
    m.hubXArmed = true;
    // Writes no line of its own; it shows only as sup=true in the lines that follow.
    m.hubXArmingSuppressed = true;
    m.hubXArmed = false;
    m.cursorOverHub = false;
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[HUBX]"),
              (std::vector<std::string>{
                  "[HUBX] overHub=true armed=false sup=false", "[HUBX] armed=true sup=false",
                  "[HUBX] armed=false sup=true", "[HUBX] overHub=false armed=false sup=true"}));
}

TEST_F(ModelTest, ClearingTheAltDragIndexIsTracedOnlyWithTheChannelOn) {
    // The channel has to be on before the index is cleared.
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("editdrag"));
    testing::LogCapture log;
    KestramondModel m;
    m.editDragAltIndex = 3;
    // Going from 3 to 4 is a change but not a clearing, and the second clearing below changes
    // nothing, so one line is left.
    m.editDragAltIndex = 4;
    m.editDragAltIndex = std::nullopt;
    m.editDragAltIndex = std::nullopt;
    runUntilIdle();
    const auto lines = log.startingWith("[EDITDRAG]");
    ASSERT_EQ(lines.size(), 1u);
    const std::string prefix = "[EDITDRAG] altIndex NILLED by: ";
    ASSERT_EQ(lines[0].substr(0, prefix.size()), prefix);
    const std::string frames = lines[0].substr(prefix.size());
    // Frames are separated by a three-character mark, which is why the search steps on by 3. Three
    // marks at most mean four frames at most.
    std::size_t joins = 0;
    for (std::size_t at = frames.find(" < "); at != std::string::npos;
         at = frames.find(" < ", at + 3))
        ++joins;
    EXPECT_LE(joins, 3u) << frames;
    // The test macro builds a class name from the test's name, so the frame of this body contains
    // it.
    EXPECT_NE(frames.find("ClearingTheAltDragIndexIsTracedOnlyWithTheChannelOn"), std::string::npos)
        << "the writer is among the frames: " << frames;
}

TEST_F(ModelTest, WithoutTheChannelNoTraceIsWritten) {
    testing::LogCapture log;
    KestramondModel m;
    m.editDragAltIndex = 3;
    m.editDragAltIndex = std::nullopt;
    runUntilIdle();
    EXPECT_TRUE(log.startingWith("[EDITDRAG]").empty());
}

TEST_F(ModelTest, EnsureModelInstallsCallbacksThatHoldTheControllerWeakly) {
    std::shared_ptr<KestramondModel> kept;
    {
        RadialMenuController controller;
        KestramondModel& m = controller.ensureModel();
        EXPECT_EQ(&controller.ensureModel(), &m) << "made once";
        EXPECT_TRUE(StandInCalls::all().empty());
        StandInCalls::clear();
        m.hoveredSlice = 4;
        // The back state stops a hover-open dwell.
        m.armingSlice = 4;
        m.isBackState = true;
        EXPECT_FALSE(m.armingSlice.peek());
        m.isBackState = false;
        EXPECT_EQ(StandInCalls::all(), std::vector<std::string>{});
        // Shared ownership lets the model outlive the controller, which ends with this block.
        kept = controller.model();
    }
    StandInCalls::clear();
    // The hooks outlive their controller here, so running them has to do nothing.
    kept->hoveredSlice = 1;
    kept->isBackState = true;
    EXPECT_TRUE(StandInCalls::all().empty());
}

TEST_F(ModelTest, HubGoneFiresOncePerInstallation) {
    KestramondModel m;
    KestramondContent content{&m};
    int fired = 0;
    m.onHubGone = [&] { ++fired; };
    // The first call runs the hook and removes it, so the second finds none.
    content.hubGoesNow();
    content.hubGoesNow();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(m.onHubGone);
}

TEST_F(ModelTest, HubGlyphFractionsFollowTheIcon) {
    EXPECT_EQ(KestramondContent::hubGlyphFraction("kestramond.mark"), 0.54);
    EXPECT_EQ(KestramondContent::hubGlyphFraction("kestramond.appmark"), 0.46);
    EXPECT_EQ(KestramondContent::hubGlyphFraction("macwindow"), 0.36);
    EXPECT_EQ(KestramondContent::hubGlyphFraction("safari"), 0.40);
    // An emoji is not a symbol name and is expected to get 0.38, unlike the names above.
    EXPECT_EQ(KestramondContent::hubGlyphFraction("🦊"), 0.38);
}

}  // namespace
}  // namespace kestramond
