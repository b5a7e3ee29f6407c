// The dials parked in screen corners: which pills are parked, the faces built and torn down, the
// pointer waking them, scrolls turning them, drags moving, parking and unparking them, the tap's
// hot frame, the timing run's spin, and how a face looks asleep and awake.

#include <cmath>

#include "../menu/OpenRingFixture.h"
#include "DialsFixture.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/view/dials/DialModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimDragging.h"
#include "Platform/sim/SimInput.h"
#include "Platform/ui/NativeView.h"

namespace kestramond::testing {
namespace {

using Corner = CornerDial::Corner;
using platform::Point;

class CornerDialControllerTest : public OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        RadialMenuController::setShared(ring.get());
        editConfig([](RadialConfig& c) { c.appearance.pillSize = 60; });
        openOn({layer("A", pills(4))});
        audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.42f);
    }
    void TearDown() override {
        DialController::shared().close();
        runUntilIdle();
        RadialMenuController::setShared(nullptr);
        OpenRingFixture::TearDown();
    }
    CornerDialController& corners() { return CornerDialController::shared(); }

    static SliceConfig dial(const std::string& label, std::optional<std::string> corner,
                            const std::string& cw = "sys:volumeUp",
                            const std::string& ccw = "sys:volumeDown") {
        SliceConfig p = pill(label);
        p.actionType = "dial";
        p.icon = "speaker.wave.2";
        p.hotkey = cw;
        p.script = ccw;
        p.dialCorner = std::move(corner);
        return p;
    }
    // The first layer of a menu (made when missing), or a site's list, holds these pills.
    static void store(const std::string& key, std::vector<SliceConfig> pills) {
        editConfig([&](RadialConfig& c) {
            if (MenuStoreKey::isSite(key)) {
                c.siteSlices[key] = pills;
                return;
            }
            c.ensureMenu(key);
            ASSERT_TRUE(c.setSlices(pills, *c.startRef(key)));
        });
    }
    static std::optional<std::string> storedCorner(const platform::Uuid& id) {
        const std::optional<SliceConfig> found = EditMode::findPillOrAlt(id);
        return found ? found->dialCorner : std::optional<std::string>("(gone)");
    }
    // One dial parked in `corner` on the universal ring, built.
    SliceConfig parkOne(const std::string& corner = "tl") {
        SliceConfig volume = dial("Volume", corner);
        store(std::string(MenuStoreKey::universal), {volume});
        corners().refresh();
        return volume;
    }
    static platform::Rect screen() { return platform::Screen::primary()->frame; }
    static platform::Rect visible() { return platform::Screen::primary()->visibleFrame; }
    static Point topLeft() { return {screen().minX(), screen().maxY()}; }
    // Just under the menu bar, near the top-left corner point.
    static Point nearTopLeft() { return {topLeft().x + 10, visible().maxY() - 10}; }
    const DialModel& face(Corner c) { return *corners().model(c); }
    // Frames of 1/120 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) advance(1.0 / 120);
    }
};

// This test verifies the walk: a dial is parked where its corner code names one of the four
// corners, the first pill of the walk takes a corner (main pills, children, alternatives), and
// a pill of an app's menu or a site's list carries that app as its lane.
TEST_F(CornerDialControllerTest, TheWalkParksTheFirstDialOfEachCorner) {
    SliceConfig folder = pill("Folder");
    folder.children = std::vector<SliceConfig>{dial("Child", "br")};
    SliceConfig host = pill("Host");
    host.altActionBox = std::vector<SliceConfig>{dial("Alt", "bl")};
    SliceConfig plain = dial("Plain", "tr");
    plain.actionType = std::nullopt;  // a hotkey pill that names a corner is not a dial
    store(std::string(MenuStoreKey::universal),
          {dial("First", "tl"), folder, host, plain, dial("Shouting", "TR"), dial("Word", "top-left"),
           dial("Empty", "")});
    store(MenuStoreKey::context("com.example.app"), {dial("Second", "tl"), dial("App", "tr")});

    const auto parked = CornerDialController::parkedPills();
    std::map<Corner, std::pair<std::string, std::optional<std::string>>> seen;
    for (const auto& [corner, p] : parked) seen[corner] = {p.pill.label, p.lane};
    const std::map<Corner, std::pair<std::string, std::optional<std::string>>> expected{
        {Corner::topLeft, {"First", std::nullopt}},
        {Corner::topRight, {"App", "com.example.app"}},
        {Corner::bottomLeft, {"Alt", std::nullopt}},
        {Corner::bottomRight, {"Child", std::nullopt}},
    };
    EXPECT_EQ(seen, expected);

    store(std::string(MenuStoreKey::universal), {});
    store(MenuStoreKey::context("com.example.app"), {});
    store("com.apple.Safari@example.com", {dial("Site", "br")});
    const auto sites = CornerDialController::parkedPills();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites.at(Corner::bottomRight).lane, "com.apple.Safari");
}

// This test verifies the refresh: one face per parked corner, each on the primary screen centred
// on its corner point, asleep below the menu bar, logged; a face whose pill id stays is kept as
// it was built; with nothing parked the faces, the tap's callbacks and the hot frame go.
TEST_F(CornerDialControllerTest, RefreshBuildsKeepsAndTearsDownFaces) {
    SliceConfig volume = dial("Volume", "bl");
    store(std::string(MenuStoreKey::universal), {volume, dial("Light", "tr", "sys:brightnessUp")});
    corners().refresh();
    EXPECT_EQ(corners().builtCorners(), (std::vector<Corner>{Corner::topRight, Corner::bottomLeft}));
    EXPECT_EQ(logged("[CORNERDIAL] 2 parked:"),
              std::vector<std::string>{"[CORNERDIAL] 2 parked: bl,tr"});
    EXPECT_EQ(logged("panel level").size(), 2u);
    EXPECT_EQ(logged("[CORNERDIAL] bl panel level=23 (menu bar is 24)").size(), 1u);
    EXPECT_EQ(logged("[CORNERDIAL] bl aim=(0,0) frame=").size(), 1u);
    ASSERT_TRUE(engine.onCornerScroll);
    ASSERT_TRUE(engine.onCornerMove);

    const platform::Panel& bl = *corners().panel(Corner::bottomLeft);
    EXPECT_EQ(bl.frame(), platform::Rect(screen().minX() - 135, screen().minY() - 135, 270, 270));
    EXPECT_EQ(bl.level(), 23);
    EXPECT_TRUE(bl.isVisible());
    EXPECT_TRUE(bl.ignoresMouseEvents());
    EXPECT_EQ(corners().radius(Corner::bottomLeft), 30);

    // A new label under the same id leaves the built face as it was.
    const DialModel* before = corners().model(Corner::bottomLeft);
    volume.label = "Renamed";
    ASSERT_TRUE(ring->editMode().replacePillOrAlt(volume.id, volume));
    corners().refresh();
    EXPECT_EQ(corners().model(Corner::bottomLeft), before);
    EXPECT_EQ(face(Corner::bottomLeft).label(), "Volume");

    store(std::string(MenuStoreKey::universal), {});
    clearLog();
    corners().refresh();
    EXPECT_TRUE(corners().builtCorners().empty());
    EXPECT_FALSE(engine.onCornerScroll);
    EXPECT_FALSE(engine.onCornerMove);
    EXPECT_TRUE(CornerDialController::hotFrameForTap().isEmpty());
    EXPECT_EQ(logged("[CORNERDIAL]"), std::vector<std::string>{"[CORNERDIAL] 0 parked: "});
}

// This test verifies waking: the pointer near a corner wakes its face (three times the size,
// above other windows, the reading moved in and marked, the shield over the hot frame), and
// leaving puts it back to sleep and clears the hot frame.
TEST_F(CornerDialControllerTest, ThePointerWakesAndSleepsAFace) {
    parkOne();
    const DialModel& m = face(Corner::topLeft);
    EXPECT_EQ(m.faceRotation(), 135);
    EXPECT_FALSE(m.showsMarker());
    EXPECT_EQ(m.readingFraction(), 0.15);
    EXPECT_NEAR(m.contentOffset().width, 0.7071068 * 0.44, 1e-9);
    EXPECT_NEAR(m.contentOffset().height, 0.7071068 * 0.44, 1e-9);
    EXPECT_EQ(m.contentTint(), platform::drawing::Color::white(1, 0.38));
    EXPECT_EQ(m.restDiameter(), 60);

    corners().pointerMoved(nearTopLeft());
    EXPECT_EQ(corners().awake(), Corner::topLeft);
    EXPECT_EQ(corners().radius(Corner::topLeft), 90);
    EXPECT_EQ(corners().panel(Corner::topLeft)->level(), 102);
    EXPECT_TRUE(m.hovering());
    EXPECT_TRUE(m.showsMarker());
    EXPECT_EQ(m.readingFraction(), 0.21);
    EXPECT_EQ(m.contentTint(), std::nullopt);
    const platform::Rect hot = CornerDialController::hotFrameForTap();
    EXPECT_EQ(hot, platform::Rect(topLeft().x - 118, topLeft().y - 118, 236, 236)
                       .intersection(visible()));
    ASSERT_NE(corners().hoverShield(), nullptr);
    EXPECT_TRUE(corners().hoverShield()->isVisible());
    EXPECT_EQ(corners().hoverShield()->frame(), hot);
    EXPECT_FALSE(corners().hoverShield()->ignoresMouseEvents());
    frames(240);
    EXPECT_EQ(m.faceDiameter(), 180);

    corners().pointerMoved(visible().center());
    EXPECT_EQ(corners().awake(), std::nullopt);
    EXPECT_EQ(corners().radius(Corner::topLeft), 30);
    EXPECT_EQ(corners().panel(Corner::topLeft)->level(), 23);
    EXPECT_FALSE(m.hovering());
    EXPECT_TRUE(CornerDialController::hotFrameForTap().isEmpty());
    EXPECT_FALSE(corners().hoverShield()->isVisible());
}

// This test verifies a scroll over the awake face: the tap's filter swallows what falls in the
// hot frame and leaves the rest; a whole notch turns the target and the face (the left corners
// turn the drawing the other way), shows the level, and 0.8 s after the last notch the face
// rests, still grown while the pointer stays.
TEST_F(CornerDialControllerTest, AScrollTurnsTheAwakeFace) {
    parkOne();
    const Point on = nearTopLeft();
    EXPECT_FALSE(engine.onCornerScroll(false, -18, on)) << "asleep, no hot frame";
    corners().pointerMoved(on);
    ASSERT_TRUE(CornerDialController::hotFrameForTap().contains(on));
    EXPECT_FALSE(engine.onCornerScroll(false, -18, visible().center()));

    // The volume dial taps the volume key once per notch.
    const auto taps = [this] {
        runUntilIdle();
        return journal().effects<platform::sim::EventPosted>().size();
    };
    journal().clear();
    EXPECT_TRUE(engine.onCornerScroll(false, -17, on));
    EXPECT_EQ(taps(), 0u) << "less than a notch turns nothing";
    EXPECT_FALSE(face(Corner::topLeft).active());

    EXPECT_TRUE(engine.onCornerScroll(false, -1, on));  // the carry makes the notch
    EXPECT_GT(taps(), 0u);
    const DialModel& m = face(Corner::topLeft);
    EXPECT_TRUE(m.active());
    advance(0.1);
    EXPECT_EQ(m.centreText(), "42");
    frames(120);
    EXPECT_NEAR(m.renderDeg(), -30, 0.1) << "a left corner turns its drawing counter-clockwise";

    advance(0.8);
    EXPECT_FALSE(m.active());
    EXPECT_EQ(corners().radius(Corner::topLeft), 90);
    // A scroll inside the hot frame but off the round face is swallowed and turns nothing.
    const platform::Rect hot = CornerDialController::hotFrameForTap();
    const Point cornerOfHot{hot.maxX() - 1, hot.minY() + 1};
    ASSERT_FALSE(CornerDial::isOn(cornerOfHot, topLeft(), 90, 28));
    EXPECT_TRUE(engine.onCornerScroll(false, -40, cornerOfHot));
    runUntilIdle();
    EXPECT_FALSE(m.active());
}

// This test verifies the drags: a press and release without moving leaves the face parked; a
// drop on another corner parks it there (unparking the dial that held it) with the tick; a drop
// anywhere else unparks it and opens the dial panel there.
TEST_F(CornerDialControllerTest, DragsReparkOrUnpark) {
    SliceConfig volume = dial("Volume", "tl");
    SliceConfig light = dial("Light", "br", "sys:brightnessUp", "sys:brightnessDown");
    store(std::string(MenuStoreKey::universal), {volume, light});
    corners().refresh();
    const platform::Rect home = corners().panel(Corner::topLeft)->frame();

    corners().pointerMoved(nearTopLeft());
    corners().pressBegan(nearTopLeft());
    EXPECT_EQ(corners().dragging(), Corner::topLeft);
    EXPECT_EQ(face(Corner::topLeft).faceDiameter(), std::nullopt) << "the menu look";
    EXPECT_EQ(face(Corner::topLeft).faceRotation(), 0);
    corners().dragEnded(nearTopLeft(), false);
    EXPECT_EQ(corners().panel(Corner::topLeft)->frame(), home);
    EXPECT_EQ(face(Corner::topLeft).faceRotation(), 135);
    EXPECT_EQ(storedCorner(volume.id), "tl");

    // Onto the corner the light holds.
    corners().pressBegan(nearTopLeft());
    const Point bottomRight{screen().maxX() - 20, screen().minY() + 20};
    corners().dragMoved({400, 400});
    EXPECT_EQ(corners().panel(Corner::topLeft)->frame().center(), (Point{400, 400}));
    corners().dragEnded(bottomRight, true);
    EXPECT_EQ(storedCorner(volume.id), "br");
    EXPECT_EQ(storedCorner(light.id), std::nullopt);
    EXPECT_EQ(corners().builtCorners(), std::vector<Corner>{Corner::bottomRight});
    EXPECT_EQ(corners().pillID(Corner::bottomRight), volume.id);
    EXPECT_EQ(logged("[CORNERDIAL] 'Volume' parked in br by hand").size(), 1u);
    EXPECT_EQ(felt(HapticFeel::tick), 1u);

    // Out into the open.
    corners().pointerMoved({screen().maxX() - 10, screen().minY() + 10});
    corners().pressBegan({screen().maxX() - 10, screen().minY() + 10});
    corners().dragEnded(visible().center(), true);
    EXPECT_EQ(storedCorner(volume.id), std::nullopt);
    EXPECT_TRUE(corners().builtCorners().empty());
    EXPECT_EQ(logged("[CORNERDIAL] 'Volume' unparked by hand").size(), 1u);
    EXPECT_TRUE(DialController::shared().isOpen());
    EXPECT_LE(DialController::shared().centre().distance(visible().center()), 1);
    EXPECT_EQ(felt(HapticFeel::tick), 1u) << "no tick for an unpark";
}

// This test verifies the corner search for drops: within the awake radius plus the reach of a
// corner of the screen the point is on (a second screen's corner counts), none elsewhere.
TEST_F(CornerDialControllerTest, CornerForADrop) {
    const double reach = 30 * 3 + 28;
    struct Case {
        const char* name;
        Point at;
        std::optional<Corner> corner;
    };
    const Case cases[] = {
        {"on the corner point", {screen().minX(), screen().maxY()}, Corner::topLeft},
        {"at the catch distance",
         {screen().maxX() - reach / std::sqrt(2.0), screen().minY() + reach / std::sqrt(2.0)},
         Corner::bottomRight},
        {"just beyond it", {screen().maxX() - reach, screen().minY() + 1}, std::nullopt},
        {"the middle", visible().center(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(corners().cornerFor(c.at), c.corner) << c.name;
}

// This test verifies the park and unpark guards: a pill that is not a dial, or gone, is not
// parked, and without the ring nothing is parked or unparked.
TEST_F(CornerDialControllerTest, ParkRefusesWhatIsNotADial) {
    SliceConfig note = pill("Note");
    SliceConfig volume = dial("Volume", std::nullopt);
    store(std::string(MenuStoreKey::universal), {note, volume});
    EXPECT_FALSE(corners().park(note.id, Corner::topRight));
    EXPECT_FALSE(corners().park(platform::Uuid::random(), Corner::topRight));
    EXPECT_EQ(storedCorner(note.id), std::nullopt);
    RadialMenuController::setShared(nullptr);
    EXPECT_FALSE(corners().park(volume.id, Corner::topRight));
    RadialMenuController::setShared(ring.get());
    EXPECT_TRUE(corners().park(volume.id, Corner::topRight));
    EXPECT_EQ(corners().builtCorners(), std::vector<Corner>{Corner::topRight});
}

// This test verifies the timing run's turn: none while nothing is parked; the first face by raw
// value spins a notch on its wheel, which moves until it settles.
TEST_F(CornerDialControllerTest, TheTimingRunTurnsTheFirstParkedFace) {
    EXPECT_EQ(corners().perfTurn(true), nullptr);
    EXPECT_FALSE(corners().perfTurnMoving());
    store(std::string(MenuStoreKey::universal), {dial("Top", "tr"), dial("Bottom", "bl")});
    corners().refresh();
    platform::ui::NativeView* view = corners().perfTurn(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, corners().panel(Corner::bottomLeft)->contentView());
    EXPECT_TRUE(corners().perfTurnMoving());
    frames(240);
    EXPECT_FALSE(corners().perfTurnMoving());
    EXPECT_NEAR(face(Corner::bottomLeft).renderDeg(), 30, 1e-9);
}

// This test verifies the dial panel's drop through the tap: dragged by its face to a screen
// corner, a dial with a pill id parks there with the tick and the panel closes; without a pill
// id it stays open where it was dropped.
TEST_F(CornerDialControllerTest, ThePanelDroppedInACornerParksItsDial) {
    ScreenSpace::setPrimaryHeight(screen().maxY());
    engine.start("cmd+k", "");
    SliceConfig volume = dial("Volume", std::nullopt);
    store(std::string(MenuStoreKey::universal), {volume});
    DialController& panel = DialController::shared();
    for (const bool withPill : {false, true}) {
        SCOPED_TRACE(withPill ? "a pill id" : "no pill id");
        ring->ringCarry().openDial(volume.hotkey, *volume.script, volume.icon, volume.label, 1,
                                   std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   withPill ? std::optional<platform::Uuid>(volume.id)
                                            : std::nullopt,
                                   visible().center());
        runUntilIdle();
        ASSERT_TRUE(panel.isOpen());
        const Point grab = panel.centre();
        input().moveTo(grab);
        EXPECT_FALSE(input().mouseDown().has_value());
        // The face's centre follows the pointer to 20 points from the bottom-left corner.
        const Point drop{screen().minX() + 20, screen().minY() + 20};
        EXPECT_FALSE(input().drag({(grab.x + drop.x) / 2, (grab.y + drop.y) / 2}).has_value());
        EXPECT_FALSE(input().drag(drop).has_value());
        EXPECT_FALSE(input().mouseUp().has_value());
        runUntilIdle();
        EXPECT_EQ(storedCorner(volume.id), withPill ? std::optional<std::string>("bl")
                                                    : std::nullopt);
        EXPECT_EQ(panel.isOpen(), !withPill);
        EXPECT_EQ(felt(HapticFeel::tick), withPill ? 1u : 0u);
        EXPECT_EQ(corners().builtCorners().size(), withPill ? 1u : 0u);
        panel.close();
        runUntilIdle();
    }
}

// A parked face asleep and awake, for a person to check.
TEST_F(CornerDialControllerTest, Snapshots) {
    parkOne("bl");
    const Point nearBottomLeft{screen().minX() + 20, screen().minY() + 20};
    frames(30);
    EXPECT_TRUE(writeDialsSnapshot(*corners().panel(Corner::bottomLeft), "corner-asleep"));
    corners().pointerMoved(nearBottomLeft);
    EXPECT_TRUE(engine.onCornerScroll(false, -20, nearBottomLeft));
    runUntilIdle();
    frames(90);
    EXPECT_TRUE(writeDialsSnapshot(*corners().panel(Corner::bottomLeft), "corner-awake"));
}

}  // namespace
}  // namespace kestramond::testing
