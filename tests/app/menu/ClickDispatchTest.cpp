// Click dispatch on the open ring: the fixed order of tests a left press goes through, and the
// common pick of a root pill by its activation kind.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingGeometry.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using platform::Point;

constexpr double kClickOrbit = 108;

class ClickDispatch : public testing::OpenRingFixture {
protected:
    void TearDown() override {
        HotkeyManager::folderPressActive = false;
        ring->stateForTesting().shownAt.reset();
        OpenRingFixture::TearDown();
    }
    void style(SelectionStyle value) {
        editConfig([value](RadialConfig& config) { config.selectionStyle = value; });
    }
    // A fresh visible ring of eight pills, shown `sinceShow` seconds ago, `depth` folders deep.
    // A drilled folder shows the same pills.
    void fresh(double sinceShow, int depth = 0, std::vector<SliceConfig> rows = pills(8)) {
        SliceConfig folder = pill("folder");
        folder.actionType = "submenu";
        folder.children = rows;
        openOn({layer("A", std::move(rows))});
        ring->ringFiring().sessionCommittedForTesting() = false;
        ring->ringFiring().pendingKeySendForTesting().reset();
        model->firedPill = std::nullopt;
        ring->stateForTesting().shownAt = clock().uptime() - sinceShow;
        ring->ringFolders().submenuPathForTesting().clear();
        for (int i = 0; i < depth; ++i)
            ring->ringFolders().submenuPathForTesting().push_back(folder);
        StandInCalls::clear();
    }
    // Eight pills, a dial "Volume" on seat 2 and a folder "Folder" holding one pill on seat 4.
    static std::vector<SliceConfig> tearRows() {
        std::vector<SliceConfig> rows = pills(8);
        rows[2] = pill("Volume");
        rows[2].actionType = "dial";
        rows[4] = pill("Folder");
        rows[4].actionType = "submenu";
        rows[4].children = std::vector<SliceConfig>{pill("x")};
        return rows;
    }
    // A point `d` from the hub toward root seat 0 (straight up on screen).
    Point up(double d) const { return {700, 500 + d}; }
    std::vector<std::string> closes() { return logged("[LIFECYCLE] dismiss reason="); }
    // The last close was for that reason.
    bool closedFor(const std::string& reason) {
        const std::vector<std::string> all = closes();
        return !all.empty() && all.back().starts_with("[LIFECYCLE] dismiss reason=" + reason + " ");
    }
    // The root pill fired through the gate (and the ring closed for it), marked on its seat.
    void expectFiredRoot(const std::string& label, int index, bool inPlace) {
        EXPECT_EQ(logged("[ALT-DOORS] fire '").back().substr(0, 20 + label.size()),
                  "[ALT-DOORS] fire '" + label + "' ");
        EXPECT_TRUE(ring->ringFiring().sessionCommitted());
        EXPECT_EQ(model->firedPill.peek(), (FiredPill{PillSurface::root, index}));
        EXPECT_EQ(model->fireInPlace.peek(), inPlace);
        EXPECT_TRUE(closedFor("unspecified"));
    }
};

// This test verifies the hub, a pill, the dead zone, a wedge hit and the fall-through, at depth 0
// and 1, in both selection styles, within 0.25 s of the show and after it.
TEST_F(ClickDispatch, RingRegionsByStyleDepthAndTime) {
    enum class Then { close, closeHub, pop, fires, nothing };
    struct Case {
        const char* name;
        SelectionStyle style;
        double at;  // distance from the hub toward seat 0
        int depth;
        bool early;
        Then then;
        const char* line;
    };
    const auto precise = SelectionStyle::precise;
    const auto wedge = SelectionStyle::wedge;
    const Case cases[] = {
        {"precise hub", precise, 0, 0, false, Then::close,
         "[CLICK] HUB (hubD=0 pillD=108 inSubmenu=false)"},
        {"precise hub in a folder", precise, 0, 1, false, Then::pop,
         "[CLICK] HUB (hubD=0 pillD=108 inSubmenu=true)"},
        {"precise hub at the opening", precise, 0, 0, true, Then::nothing,
         "[CLICK] hub click 100 ms after the show — the opening gesture's, not a close"},
        {"precise pill", precise, kClickOrbit - 30, 1, true, Then::fires,
         "[CLICK] PILL 0 (pillD=30 hubD=78 inSubmenu=true)"},
        {"precise dead zone", precise, 60, 0, false, Then::close,
         "[CLICK] dead-zone (hubD=60 pillD=48) — dismissing"},
        {"precise dead zone at the opening", precise, 60, 0, true, Then::nothing,
         "[CLICK] dead-zone click 100 ms after the show — the opening gesture's, not a close"},
        {"precise far out", precise, 200, 0, false, Then::close,
         "[CLICK] dead-zone (hubD=200 pillD=92) — dismissing"},
        {"wedge hub", wedge, 0, 0, false, Then::closeHub, "[CLICK] HUB (wedge, inSubmenu=false)"},
        {"wedge hub in a folder", wedge, 0, 1, false, Then::pop,
         "[CLICK] HUB (wedge, inSubmenu=true)"},
        {"wedge hub at the opening", wedge, 0, 0, true, Then::nothing,
         "[CLICK] hub click 100 ms after the show — the opening gesture's, not a close"},
        {"wedge pill", wedge, kClickOrbit, 0, false, Then::fires,
         "[CLICK] WEDGE pill 0 (inSubmenu=false)"},
        {"wedge reach", wedge, 200, 1, true, Then::fires, "[CLICK] WEDGE pill 0 (inSubmenu=true)"},
        {"wedge short of the ring", wedge, 60, 0, false, Then::close,
         "[CLICK] wedge fall-through (hubD=60) — no hub, no wedge"},
        {"wedge fall-through at the opening", wedge, 60, 1, true, Then::nothing,
         "[CLICK] fall-through click 100 ms after the show — the opening gesture's, not a close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        style(c.style);
        fresh(c.early ? 0.1 : 1, c.depth);
        const std::size_t closed = closes().size();
        ring->ringHand().handlePanelClick(up(c.at));
        const std::vector<std::string> said = logged("[CLICK]");
        EXPECT_EQ(said.empty() ? "" : said.back(), c.line);
        const bool gone = closes().size() > closed;
        const bool noted = StandInCalls::contains("RadialMenuController.noteHubClose 36");
        switch (c.then) {
            case Then::close:
                EXPECT_TRUE(gone);
                EXPECT_TRUE(closedFor("unspecified"));
                EXPECT_FALSE(noted);
                break;
            case Then::closeHub:
                EXPECT_TRUE(gone);
                EXPECT_TRUE(closedFor("hub-click"));
                EXPECT_TRUE(noted);
                break;
            case Then::pop:
                EXPECT_FALSE(gone);
                EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
                break;
            case Then::fires:
                EXPECT_TRUE(gone);
                EXPECT_EQ(model->confirmedSlice.peek(), 0);
                expectFiredRoot("p0", 0, true);
                break;
            case Then::nothing:
                EXPECT_FALSE(gone);
                EXPECT_EQ(static_cast<int>(ring->ringFolders().submenuPath().size()), c.depth);
                break;
        }
    }
}

// This test verifies the rings without pills or with a compass lean: an empty ring's hub notes the
// close at depth 0 and pops at depth 1; a leaning compass takes no hub touch; a pair layout selects
// only by a precise hit; two pills stand at least (pill + 8) / 2 from the hub.
TEST_F(ClickDispatch, EmptyRingsLeansPairsAndTwoPills) {
    fresh(1, 0, {});
    ring->ringHand().handlePanelClick(up(0));
    EXPECT_TRUE(StandInCalls::contains("RadialMenuController.noteHubClose 36"));
    EXPECT_TRUE(closedFor("hub-click"));
    fresh(1, 1, {});
    ring->ringHand().handlePanelClick(up(0));
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
    fresh(1, 0, {});
    ring->ringHand().handlePanelClick(up(150));
    EXPECT_TRUE(closedFor("unspecified"));

    for (const SelectionStyle s : {SelectionStyle::precise, SelectionStyle::wedge}) {
        style(s);
        fresh(1);
        model->compassTransition = CompassTransition::leaning(2, 0.5);
        ring->ringHand().handlePanelClick(up(0));
        EXPECT_TRUE(closedFor("unspecified"));
        EXPECT_FALSE(StandInCalls::contains("RadialMenuController.noteHubClose 36"));
    }

    style(SelectionStyle::wedge);
    fresh(1);
    model->pairLayout = true;
    const Point pill0 = *ring->ringGeometry().pillScreenPoint(0);
    const Point beyond = Point(700, 500) + (pill0 - Point(700, 500)) * 2;
    ring->ringHand().handlePanelClick(beyond);
    EXPECT_EQ(logged("[CLICK]").back(), "[CLICK] wedge fall-through (hubD=216) — no hub, no wedge");

    style(SelectionStyle::precise);
    editConfig([](RadialConfig& config) { config.appearance.orbitRadius = 20; });
    fresh(1, 0, pills(2));
    const Point first = *ring->ringGeometry().pillScreenPoint(0);
    EXPECT_NEAR(std::hypot(first.x - 700, first.y - 500), 35, 1e-9);
    ring->ringHand().handlePanelClick(first);
    EXPECT_EQ(logged("[CLICK]").back(), "[CLICK] PILL 0 (pillD=0 hubD=35 inSubmenu=false)");
}

// This test verifies the claims before the ring's geometry: a ringing alarm in manual mode takes
// every click (its buttons call back), the live editor and edit badges take an edit press, the
// confirm flanks take the click unless they retract.
TEST_F(ClickDispatch, AlarmEditAndFlanks) {
    fresh(1);
    Pomodoro ringing;
    ringing.run = Pomodoro::Run::ringing;
    model->pomodoro = ringing;
    int stopped = 0;
    PomodoroCapsuleWindow::shared().onStop = [&] { ++stopped; };
    ring->ringHand().handlePanelClick(up(150));
    ring->ringHand().handlePanelClick({700 - 114, 500});
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(
        logged("[POMODORO]"),
        (std::vector<std::string>{"[POMODORO] click while ringing — outside the buttons, inert",
                                  "[POMODORO] in-ring alarm button 0"}));
    EXPECT_TRUE(ring->isVisible());
    editConfig([](RadialConfig& config) { config.pomodoroMode = PomodoroMode::auto_; });
    ring->ringHand().handlePanelClick(up(150));
    EXPECT_FALSE(ring->isVisible()) << "in auto mode the click is dispatched as usual";

    fresh(1);
    ring->editMode().liveEditModeForTesting() = true;
    ring->ringHand().handlePanelClick(up(0));
    ring->editMode().liveEditModeForTesting() = false;
    model->editBadgeHub = true;
    ring->ringHand().handlePanelClick(up(10));
    EXPECT_EQ(logged("[EDITDRAG] press pill=").size(), 2u);
    EXPECT_EQ(ring->arrangeDrag().dragState().editPressPoint, (platform::Point{700, 510}));
    model->editBadgeHub = false;

    model->confirmFlankPillID = model->slices.peek()[0].id;
    StandInCalls::clear();
    clearLog();
    ring->ringHand().handlePanelClick(*ring->ringGeometry().pillScreenPoint(0));
    ring->ringHand().handlePanelClick(up(0));
    ring->ringFiring().confirmRetractingForTesting() = true;
    ring->ringHand().handlePanelClick(up(0));
    EXPECT_EQ(logged("[CONFIRM] inline"),
              (std::vector<std::string>{"[CONFIRM] inline → CONFIRM ''",
                                        "[CONFIRM] inline → back to the menu (retract)"}));
    EXPECT_TRUE(ring->isVisible());
}

// This test verifies the tear presses: a dial pill starts a held press and fires nothing, a folder
// pill a folder press; an armed tether starts none; a replayed release is a plain click; a press on
// the hover card of a window petal holds its app pill.
TEST_F(ClickDispatch, TearPresses) {
    std::vector<SliceConfig> rows = tearRows();
    fresh(1, 0, rows);
    ring->ringHand().handlePanelClick(*ring->ringGeometry().pillScreenPoint(2));
    ASSERT_TRUE(ring->ringHand().dialPress());
    EXPECT_EQ(ring->ringHand().dialPress()->index, 2);
    EXPECT_TRUE(HotkeyManager::folderPressActive.load());
    EXPECT_EQ(ring->ringHand().tearFold(), ring->ringGeometry().pillScreenPoint(2));
    // The press holds the dial: nothing fires.
    EXPECT_TRUE(logged("[ALT-DOORS] fire 'Volume'").empty());
    EXPECT_FALSE(ring->ringFiring().sessionCommitted());
    const Point f = *ring->ringGeometry().pillScreenPoint(4);
    ring->ringHand().handlePanelClick(f);
    ASSERT_TRUE(ring->ringHand().folderPress());
    EXPECT_FALSE(ring->ringHand().folderPress()->wasOpen);
    EXPECT_EQ(logged("[DIALTEAR]"),
              std::vector<std::string>{"[DIALTEAR] press on 'Volume' — held"});
    EXPECT_EQ(logged("[TEAR]").size(), 1u);

    // The release without travel replays the click.
    ring->ringHand().tearPressForTesting().folderPressReplay = true;
    ring->ringHand().handlePanelClick(f);
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().label, "Folder");
    ring->ringHand().tearPressForTesting().folderPressReplay = false;

    // Armed: no tear press; the click goes to the tether.
    fresh(1, 0, rows);
    ring->ringHand().dialPressForTesting().reset();
    ring->ringHand().stickyFlickSelectionForTesting() = 3;
    ring->stateForTesting().isTriggerActivelyHeld = true;
    ring->ringHand().handlePanelClick(*ring->ringGeometry().pillScreenPoint(2));
    EXPECT_FALSE(ring->ringHand().dialPress());
    EXPECT_EQ(logged("[CLICK]").back(), "[CLICK] tether armed → click inert (release commits)");

    // The hover card of a window petal holds its app.
    SliceConfig app = pill("Safari");
    app.actionType = "launch";
    app.bundleId = "com.apple.Safari";
    rows[1] = app;
    fresh(1, 0, rows);
    const std::vector<SliceConfig> petals = pills(2, "w");
    model->satelliteParent = 1;
    model->satelliteSlices = petals;
    WindowPreviewCard& card = WindowPreviewCard::shared();
    card.present(
        petals[1].id,
        WindowPreviewCard::Subject::forWindow(
            CensusWindow{1, 1, {true, false, "w1", 1}, {0, 0, 800, 500}}, "com.apple.Safari"),
        {200, 200}, {1, 0}, 40, 10, "w1", 11, 0, std::nullopt, *platform::Screen::main(), 1, 1,
        WindowPick::CardGrowth::overPill);
    const platform::Rect live = *card.liveCardFrame();
    ring->ringFolders().windowCardForTesting().byHover = true;
    ring->ringHand().handlePanelClick({live.midX(), live.midY()});
    ASSERT_TRUE(ring->ringHand().tearPress().cardPress);
    EXPECT_EQ(ring->ringHand().tearPress().cardPress->bundleId, "com.apple.Safari");
    EXPECT_EQ(ring->ringHand().tearPress().cardPress->appPill.label, "Safari");
}

// This test verifies the releases of the tear presses through the ring's button-up handler: a
// folder or dial press released without travel replays its click (the folder opens), a folder
// pressed while open ignores the tail of the glide that opened it, and a press with a pull-out
// showing springs it home.
TEST_F(ClickDispatch, TearPressReleases) {
    std::vector<SliceConfig> rows = tearRows();
    const SliceConfig folder = rows[4];
    fresh(1, 0, rows);
    ring->installSessionCallbacks();
    ASSERT_TRUE(engine.onPanelMouseUp);
    const Point f = *ring->ringGeometry().pillScreenPoint(4);
    ring->ringHand().handlePanelClick(f);
    ASSERT_TRUE(ring->ringHand().folderPress());
    engine.onPanelMouseUp(f);
    EXPECT_FALSE(ring->ringHand().folderPress());
    EXPECT_FALSE(HotkeyManager::folderPressActive.load());
    EXPECT_EQ(
        logged("[TEAR] up without travel → the click on 'Folder' replays (hand travel 0)").size(),
        1u);
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().label, "Folder");
    EXPECT_FALSE(ring->ringHand().tearPress().folderPressReplay);

    fresh(1, 0, rows);
    const Point d = *ring->ringGeometry().pillScreenPoint(2);
    ring->ringHand().handlePanelClick(d);
    ASSERT_TRUE(ring->ringHand().dialPress());
    engine.onPanelMouseUp(d);
    EXPECT_FALSE(ring->ringHand().dialPress());
    EXPECT_EQ(logged("[DIALTEAR] press released without travel — the click it always was").size(),
              1u);
    EXPECT_EQ(logged("[DIALTEAR] press on 'Volume' — held").size(), 1u)
        << "the replayed click holds no new press";

    // Pressed while open, the hand still where the glide put it: the release is ignored.
    fresh(1, 0, rows);
    ring->ringHand().folderPressForTesting() =
        RingHand::FolderPress{4, folder, f, true, std::nullopt, std::nullopt, std::nullopt};
    engine.onPanelMouseUp(f);
    EXPECT_EQ(logged("[TEAR] click on the just-opened folder 'Folder' ignored — hand travel 0 < "
                     "8 since the glide landed")
                  .size(),
              1u);
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());

    // A pull-out showing springs home.
    ring->ringHand().folderPressForTesting() =
        RingHand::FolderPress{4, folder, f, false, std::nullopt, std::nullopt, std::nullopt};
    model->tearPullOut = KestramondModel::TearPullOut{};
    engine.onPanelMouseUp(f);
    EXPECT_EQ(logged("[TEAR] released short of the threshold → springs back home").size(), 1u);
    EXPECT_TRUE(ring->ringHand().tearPress().tearSpring);
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
}

// This test verifies a click while a pill is armed: outside the fluid mode a held trigger makes it
// inert and a parked tether commits; in the fluid mode a click on another pill drops the tether
// and is routed on.
TEST_F(ClickDispatch, ClicksOnTethers) {
    fresh(1);
    ring->stateForTesting().sessionOpen = {"control", "flick"};
    ring->ringHand().stickyFlickSelectionForTesting() = 3;
    ring->ringHand().handlePanelClick(up(150));
    EXPECT_EQ(logged("[CLICK]").back(), "[CLICK] parked tether → click commits 3");
    EXPECT_EQ(logged("[FLICKFIRE] 'p3' (3)").size(), 1u) << "fired directly";

    editConfig([](RadialConfig& config) { config.researchReselection = true; });
    fresh(1);
    ring->ringHand().stickyFlickSelectionForTesting() = 3;
    ring->stateForTesting().isTriggerActivelyHeld = true;
    ring->ringHand().handlePanelClick(*ring->ringGeometry().pillScreenPoint(0));
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    EXPECT_EQ(logged("[FLICK-SELECT]").back(),
              "[FLICK-SELECT] fluid: click landed elsewhere → goo reabsorbed (cut), menu stays");
    // The trigger is held: the pill waits for its release.
    ASSERT_TRUE(ring->ringFiring().pendingKeySend());
    EXPECT_EQ(ring->ringFiring().pendingKeySend()->label, "p0");
    EXPECT_TRUE(ring->ringFiring().sessionCommitted());
    EXPECT_FALSE(model->firedPill.peek());
}

// This test verifies clicks beside an open bloom: a petal is clicked as a petal; a faded root pill
// closes the satellite and fires nothing.
TEST_F(ClickDispatch, BesideABloom) {
    fresh(1);
    model->satelliteParent = 0;
    model->fanOpen = true;
    model->satelliteSlices = pills(3, "s");
    ring->ringHand().handlePanelClick(
        *ring->ringFolders().satellitePillScreenPoint(1, std::nullopt, std::nullopt));
    EXPECT_EQ(logged("[CLICK]").back(), "[CLICK] SATELLITE pill 1");
    EXPECT_EQ(logged("[SATELLITE] fires"),
              std::vector<std::string>{"[SATELLITE] fires 's1' viaClick=true"});
    fresh(1);
    model->satelliteParent = 0;
    model->fanOpen = true;
    model->satelliteSlices = pills(3, "s");
    clearLog();
    ring->ringHand().handlePanelClick(*ring->ringGeometry().pillScreenPoint(4));
    EXPECT_EQ(logged("[SATELLITE]"),
              (std::vector<std::string>{
                  "[SATELLITE] click on faded root pill 4 → close ring",
                  "[SATELLITE] close: clickedFadedPill (user) from sliceClicked(_:viaClick:)",
                  "[SATELLITE] close"}));
    EXPECT_FALSE(model->satelliteParent.peek());
    EXPECT_FALSE(model->confirmedSlice.peek());
}

// This test verifies the pick by activation kind, and the picks that do nothing.
TEST_F(ClickDispatch, SliceClickedByKind) {
    SliceConfig folder = pill("F");
    folder.actionType = "submenu";
    SliceConfig guarded = pill("G");
    guarded.actionType = "shell";
    guarded.requireConfirm = true;
    SliceConfig cancel = pill("C");
    cancel.actionType = "cancelConfirm";
    SliceConfig addSeat;
    addSeat.isAddSeat = true;
    const std::vector<SliceConfig> rows{pill("L"), folder, guarded, cancel, addSeat};
    fresh(1, 0, rows);
    ring->ringHand().sliceClicked(0, false);
    expectFiredRoot("L", 0, false);
    fresh(1, 0, rows);
    ring->ringHand().sliceClicked(1, true);
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().label, "F");
    // A guarded pill asks first: a Confirm/Cancel folder, or in the hold style the hold ring.
    fresh(1, 0, rows);
    ring->ringHand().sliceClicked(2, true);
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().children->size(), 2u);
    editConfig([](RadialConfig& c) { c.confirmStyle = ConfirmStyle::hold; });
    fresh(1, 0, rows);
    ring->ringHand().sliceClicked(2, true);
    EXPECT_EQ(model->confirmingSlice.peek(), 2) << "the declined confirm starts the hold";
    ring->ringHand().sliceClicked(4, true);
    ring->ringHand().sliceClicked(9, true);
    // A click on an add seat leaves the gap inert; one out of range does nothing.
    EXPECT_EQ(logged("[ADDSEAT] not a direction key — the gap stays inert").size(), 1u);
    EXPECT_TRUE(StandInCalls::all().empty());
    runUntilIdle();
    journal().clear();
    ring->ringHand().sliceClicked(3, true);
    EXPECT_EQ(felt(HapticFeel::cancel), 1u);
    EXPECT_EQ(ring->ringCues().lastNavFeedbackAt(), clock().uptime());
    EXPECT_FALSE(ring->isVisible());

    fresh(1);
    ring->ringFiring().sessionCommittedForTesting() = true;
    ring->ringHand().sliceClicked(1, true);
    ring->ringFiring().sessionCommittedForTesting() = false;
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->ringHand().pickerForTesting().disabledIndices = {2};
    ring->ringHand().sliceClicked(2, true);
    EXPECT_EQ(logged("[CLICK] session"),
              std::vector<std::string>{"[CLICK] session already committed → inert"});
    EXPECT_EQ(logged("[COMPASS]"),
              std::vector<std::string>{"[COMPASS] click on faded pill 2 → inert (L9)"});
    EXPECT_TRUE(StandInCalls::all().empty());
}

// This test verifies the small helpers: the grab point corrected for a pull-out's drift, and the
// arm fill's charge (no lower clamp, cancelled 8 points inside its start).
TEST_F(ClickDispatch, GrabPointAndArmFill) {
    fresh(1);
    model->tearPullOut = KestramondModel::TearPullOut{3, {}, 0.5, {10, 4}};
    EXPECT_EQ(ring->ringHand().tearGrabPoint(3, {600, 400}), Point(590, 404));
    EXPECT_EQ(ring->ringHand().tearGrabPoint(2, {600, 400}), Point(600, 400));
    ring->ringHand().tetherForTesting().armFillStartR = 100;
    EXPECT_EQ(ring->ringHand().armFillCharge(117), (RingHand::ArmFill{0.5, false}));
    EXPECT_EQ(ring->ringHand().armFillCharge(200), (RingHand::ArmFill{1, false}));
    EXPECT_EQ(ring->ringHand().armFillCharge(91.5), (RingHand::ArmFill{-0.25, true}));
    EXPECT_EQ(ring->ringHand().armFillCharge(92), (RingHand::ArmFill{-8.0 / 34, false}));
}

}  // namespace
}  // namespace kestramond
