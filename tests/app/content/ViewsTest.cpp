// The views the ring's sprites render: root pills in their states, the hub's faces, the Pomodoro
// pieces and the compass heading, as golden dumps.

#include "ContentFixture.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/dials/DialController.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;

// Each view is compared as text through its dump, and where a view should not appear the case
// checks for an empty one instead. Goldens taken later in a case depend on the state left by the
// earlier ones.
class ViewsTest : public testing::ContentFixture {
protected:
    std::string dumpOf(ui::View view) {
        ui::HostingView host(std::move(view));
        Probe p(host);
        return p.dump();
    }
    // The rows are changed in a copy and set back whole. The index is not checked, so it must lie
    // within the fixture's rows.
    void setRow(int i, SliceConfig p) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(i)] = std::move(p);
        model.slices = rows;
    }
};

TEST_F(ViewsTest, PillViewGoldens) {
    SliceConfig plain = pill("Copy");
    plain.icon = "doc.on.doc";
    setRow(0, plain);
    platform::testing::expectGolden("content_pill_plain", dumpOf(content.pillView(0)));

    SliceConfig f = folder("Apps");
    f.tint = "#3366CC";
    setRow(1, f);
    model.satelliteParent = 1;
    model.satelliteSlices = pills("s", 3);
    platform::testing::expectGolden("content_pill_open_folder", dumpOf(content.pillView(1)));
    // The folder is closed again so that the pills dumped next are not drawn as receded.
    model.satelliteParent = std::nullopt;

    SliceConfig dial = pill("Player");
    dial.actionType = "dial";
    dial.hotkey = "app:volume+";
    dial.script = "app:volume-";
    dial.bundleId = "com.example.player";
    setRow(2, dial);
    // This dump has to come before the player is launched, since it records the face of a dial
    // whose app is not running.
    platform::testing::expectGolden("content_pill_dial_silent", dumpOf(content.pillView(2)));
    AppVolume::shared().restore();
    audio().addProcess(desktop().launch({0, "com.example.player", "Player", "", ""}).pid,
                       "com.example.player");
    runUntilIdle();
    // The view is thrown away: drawing it is what starts the background read. The idle run after
    // it lets the answer arrive, so the next dump shows the dial with its app present.
    content.pillView(2);  // answers from the last known answer and reads it again
    runUntilIdle();
    platform::testing::expectGolden("content_pill_dial", dumpOf(content.pillView(2)));

    SliceConfig guarded = pill("Quit");
    guarded.requireConfirm = true;
    setRow(3, guarded);
    model.stickySelection = 3;
    model.stickyIsCancel = true;
    // The pill is held as a cancel and the drain is set to 0, which pins the moment the golden
    // records.
    model.armDrain = 0;
    platform::testing::expectGolden("content_pill_guarded_held", dumpOf(content.pillView(3)));

    // An index past the rows gives an empty view, so a caller looping too far draws nothing.
    EXPECT_TRUE(content.pillView(8).isEmpty());
}

// The signal needs a hold that is a cancel and that sits on the root ring. A hold alone shows
// nothing, adding the cancel brings it up, and moving the hold to a petal of the same index takes
// it away.
TEST_F(ViewsTest, HeldSignalOnlyForAHeldRootCancel) {
    model.stickySelection = 2;
    EXPECT_TRUE(content.heldSignal(false, 2).isEmpty());
    model.stickyIsCancel = true;
    EXPECT_FALSE(content.heldSignal(false, 2).isEmpty());
    model.stickyIsSatellite = true;
    EXPECT_TRUE(content.heldSignal(false, 2).isEmpty());
}

// The hub has one face at a time, so the state behind each face is cleared before the next one is
// set; a leftover submenu or back state could win over the face under test.
TEST_F(ViewsTest, HubViewGoldens) {
    SliceConfig f = folder("Tools");
    f.icon = "hammer";
    model.submenuParent = f;
    platform::testing::expectGolden("content_hub_submenu", dumpOf(content.hubView()));
    model.isBackState = true;
    platform::testing::expectGolden("content_hub_back", dumpOf(content.hubView()));
    model.isBackState = false;
    model.submenuParent = std::nullopt;

    model.searchQuery = std::string("saf");
    model.matchingIndices = std::set<int>{1, 4};
    platform::testing::expectGolden("content_hub_search", dumpOf(content.hubView()));
    model.searchQuery = std::string();

    Pomodoro running;
    running.run = Pomodoro::Run::running;
    running.startedAt = platform::Clock::shared().now();
    model.pomodoro = running;
    model.pomodoroHubClock = true;
    // The start is taken from the shared clock and the clock is then moved by 65, so the golden
    // shows the same elapsed time on every run.
    advance(65);
    platform::testing::expectGolden("content_hub_pomodoro", dumpOf(content.hubView()));

    Pomodoro ringing;
    ringing.run = Pomodoro::Run::ringing;
    model.pomodoro = ringing;
    platform::testing::expectGolden("content_hub_alarm", dumpOf(content.pomodoroAlarmButtons()));
    EXPECT_TRUE(content.pomodoroClock().isEmpty());  // manual mode: the buttons take over
}

// The identity key names the face the hub shows. The ring's kind, an empty ring and the app it
// belongs to all feed into it, and every case starts from an untouched model so that one setting
// can be seen at work.
TEST_F(ViewsTest, HubFaceCases) {
    struct Case {
        const char* name;
        std::function<void(KestramondModel&)> set;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"universal", [](KestramondModel&) {}, "universal"},
        {"apps", [](KestramondModel& m) { m.menuKind = RingKind::apps; }, "switcher"},
        {"compass", [](KestramondModel& m) { m.menuKind = RingKind::compass; }, "picker"},
        {"lone window",
         [](KestramondModel& m) {
             m.menuKind = RingKind::window;
             // The lone hub's key still depends on the ring's kind: a window ring gives "window",
             // while the default kind with the same flag gives "context-empty".
             m.hubAlone = true;
         },
         "window"},
        {"lone context", [](KestramondModel& m) { m.hubAlone = true; }, "context-empty"},
        {"app", [](KestramondModel& m) { m.hubAppBundleId = std::string("com.a"); }, "app|com.a"},
        {"scope", [](KestramondModel& m) { m.layerAppBundleId = std::string("com.b"); }, "scope"},
    };
    for (const Case& c : cases) {
        KestramondModel m;
        c.set(m);
        EXPECT_EQ(KestramondContent{&m}.hubIdentityKey(), c.key) << c.name;
    }
    // The mark and the app-like symbol get fractions of their own, 0.54 and 0.4, while bolt gets
    // 0.38.
    EXPECT_EQ(KestramondContent::hubGlyphFraction("kestramond.mark"), 0.54);
    EXPECT_EQ(KestramondContent::hubGlyphFraction("safari"), 0.4);
    EXPECT_EQ(KestramondContent::hubGlyphFraction("bolt"), 0.38);
}

// The heading needs both a title and a lean toward an existing pill. The title alone shows
// nothing, index 9 has no pill, and on arriving the heading is gone although the title is still
// set.
TEST_F(ViewsTest, CompassHeadingShowsWhileLeaning) {
    model.compassTargetTitle = std::string("Windows");
    EXPECT_TRUE(content.compassHeading().isEmpty());
    model.compassTransition = CompassTransition::leaning(2, 0.1);
    ui::HostingView host(content.compassHeading());
    Probe p(host);
    // The heading fades in faster than the lean: a lean of 0.1 already gives it half its opacity.
    EXPECT_NEAR(p.find(platform::testing::text("Windows")).presented().opacity, 0.5, 1e-9);
    model.compassTransition = CompassTransition::leaning(9, 0.5);
    EXPECT_TRUE(content.compassHeading().isEmpty());
    model.compassTransition = CompassTransition::arriving();
    EXPECT_TRUE(content.compassHeading().isEmpty());
    // While arriving, the hub also gives up its animation, so it does not animate from the old
    // ring's state into the new one.
    EXPECT_TRUE(content.hubDropsAnimation());
}

}  // namespace
}  // namespace kestramond
