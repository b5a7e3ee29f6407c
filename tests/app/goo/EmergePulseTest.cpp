/*
 * Checks how one emergence pulse resets the goo state of the root ring and the satellite, and how
 * pills are named in the annotation overlay. The pulse tests put non-rest values into both states,
 * send a pulse of a given kind straight to the handler, and then read the states, the model and
 * what the hooks recorded. The naming tests need no pulse: they build slices and compare the terms
 * and bubbles that come back. State lasts through a test, so a case that sends several pulses must
 * seed it again or count on what the last one left.
 */
#include <gtest/gtest.h>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/view/RingEntrance.h"
#include "Kestramond/view/content/EmergePulse.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

using Kind = KestramondModel::EmergeKind;

class EmergePulseTest : public GooFixture {
protected:
    // Sets the kind before raising the pulse number, then calls the handler directly, so the
    // results can be read as soon as this returns. The fixed time 1234.5 lets a test recognise it
    // in lastTime.
    void pulse(Kind kind, int mode = 0) {
        model->emergeKind = kind;
        model->emergePulse = model->emergePulse() + 1;
        EmergePulse::Hooks hooks;
        hooks.setHubSwallowT = [this](double t) { swallow = t; };
        hooks.hubGoesNow = [this] { ++gone; };
        hooks.entranceMode = mode;
        hooks.now = 1234.5;
        EmergePulse::handle(*model, root, sat, hooks);
    }
    // Every value differs from its rest value, so a reset that is left out shows up.
    void shownBridges() {
        root.active.shown = 0.7;
        root.active.targetIndex = 2;
        sat.fading.shown = 0.4;
        sat.fading.targetIndex = 1;
        root.present = 0.6;
        sat.present = 0.6;
    }

    // Stays at -1 until the hook is called, which tells "not called" apart from a reported 1.
    double swallow = -1;
    int gone = 0;
};

TEST_F(EmergePulseTest, ACutEndsTheHubSwallowAndIdlesTheGoo) {
    shownBridges();
    model->gooBusy = true;
    pulse(Kind::cut);
    EXPECT_EQ(root.lastTime, 1234.5);
    EXPECT_EQ(root.active.shown, 0);
    EXPECT_EQ(sat.fading.targetIndex, -1);
    EXPECT_EQ(root.present, 0);
    EXPECT_EQ(sat.present, 0);
    EXPECT_EQ(gone, 1);
    EXPECT_FALSE(model->gooBusy());
}

TEST_F(EmergePulseTest, AClosingEmergenceKeepsTheGooBusy) {
    shownBridges();
    model->gooBusy = false;
    pulse(Kind::close);
    EXPECT_EQ(root.active.shown, 0);
    EXPECT_EQ(root.present, 0.6) << "an ordinary close lets the presence spring down";
    EXPECT_EQ(gone, 0);
    EXPECT_TRUE(model->gooBusy());
    // Only the fired pill reacts: the goo and the hub go at once.
    model->soloFire = true;
    // The bridges are not seeded again: the presence is still 0.6 from the first close and gone is
    // still 0, so both changes come from this pulse.
    pulse(Kind::close);
    EXPECT_EQ(root.present, 0);
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(model->gooBusy());
}

TEST_F(EmergePulseTest, EachEntranceSeedsThePresence) {
    struct Case {
        const char* name;
        Kind kind;
        int mode;
        double present;
        bool bodyOut;
    };
    for (const Case& c :
         {Case{"drill", Kind::drill, 0, 0.25, false},
          Case{"animated open", Kind::open, 0, 0, false},
          Case{"open, goo entrance", Kind::open, 2, 0, false},
          Case{"static open", Kind::open, 1, 1, true}, Case{"arrival", Kind::arrive, 0, 1, true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same moving state, because the case before it has already
        // reset the presence, its velocity and the swallow.
        shownBridges();
        root.presentVel = 3;
        model->emergence.bodyT = 0.2;
        model->gooBusy = false;
        swallow = -1;
        pulse(c.kind, c.mode);
        EXPECT_EQ(root.present, c.present);
        EXPECT_EQ(root.presentVel, 0);
        // Only the static open and the arrival jump the body to 1. The others must leave the
        // seeded 0.2 alone.
        EXPECT_EQ(model->emergence.bodyT(), c.bodyOut ? 1.0 : 0.2);
        EXPECT_EQ(root.active.shown, 0);
        // Each open starts the swallow at 1, the static one included; a drill or an arrival never
        // calls the hook.
        EXPECT_EQ(swallow, c.kind == Kind::open ? 1 : -1);
        EXPECT_EQ(model->primedPulse(), model->emergePulse());
        EXPECT_TRUE(model->gooBusy());
    }
}

TEST_F(EmergePulseTest, ReduceMotionMakesTheEntranceStaticAndTheModeIsReadOnce) {
    platform::UserDefaults::standard().set("kestramond.entranceMode", std::int64_t{2});
    // The value is not expected to be 2, since an earlier test in the same process may already
    // have caused the one read.
    const int first = RingEntrance::entranceMode();
    platform::UserDefaults::standard().set("kestramond.entranceMode", std::int64_t{0});
    EXPECT_EQ(RingEntrance::entranceMode(), first) << "read once per process";
    desktop().reduceMotion = true;
    // Reduce motion is looked at on each call and overrides the remembered mode.
    EXPECT_EQ(RingEntrance::entranceMode(), 1);
}

// The rows fix which trait wins when several are set. A folder comes first, and hard press makes
// it guarded at the root but not among petals; then confirm, hard press and click-only. With none
// set, the term depends on the level alone.
TEST(AnnotateTermTest, NamesEachKindOfPill) {
    struct Row {
        const char* name;
        bool folder, confirm, hard, click;
        const char* root;
        const char* petal;
    };
    for (const Row& r :
         {Row{"guarded folder", true, false, true, false, "Guarded folder", "Nested folder"},
          Row{"folder", true, false, false, false, "Folder", "Nested folder"},
          Row{"confirm", false, true, true, false, "Require-confirm", "Require-confirm"},
          Row{"hard and click", false, false, true, true, "Hard-press", "Hard-press"},
          Row{"click", false, false, false, true, "Click-only", "Click-only"},
          Row{"plain", false, false, false, false, "Pill", "Petal"}}) {
        SCOPED_TRACE(r.name);
        SliceConfig p;
        if (r.folder) p.actionType = "submenu";
        p.requireConfirm = r.confirm;
        p.hardPress = r.hard;
        p.clickOnly = r.click;
        EXPECT_EQ(EmergePulse::annotateTerm(p), r.root);
        EXPECT_EQ(EmergePulse::annotatePetalTerm(p), r.petal);
    }
}

TEST_F(EmergePulseTest, TheOverlayLabelsTheHubPillsAndOpenPetals) {
    auto pills = model->slices();
    pills.resize(2);
    pills[1].actionType = "submenu";
    model->slices = pills;
    std::vector<SliceConfig> petals{pill("a"), pill("b")};
    petals[0].clickOnly = true;
    model->satelliteSlices = petals;
    auto centre = [this](int i) { return reads.pillCenter(i); };
    auto petal = [](int i) -> std::optional<platform::Point> {
        // The second petal has no centre, so it must be skipped without losing the first.
        if (i == 1) return std::nullopt;
        return platform::Point{5, 6};
    };
    auto bubbles = EmergePulse::annotationBubbles(*model, {200, 200}, centre, petal);
    // The petals are already set, but no parent is chosen yet, so the count is the hub plus two
    // root pills.
    ASSERT_EQ(bubbles.size(), 3u) << "no folder open: hub and root terms only";
    EXPECT_EQ(bubbles[0], (EmergePulse::Bubble{"Hub", {200, 200}}));
    // The hub takes index 0, so pill 1, the submenu, is at index 2.
    EXPECT_EQ(bubbles[2].text, "Folder");
    model->satelliteParent = 1;
    bubbles = EmergePulse::annotationBubbles(*model, {200, 200}, centre, petal);
    ASSERT_EQ(bubbles.size(), 4u) << "a petal without a centre gets none";
    EXPECT_EQ(bubbles[3], (EmergePulse::Bubble{"Click-only", {5, 6}}));
}

}  // namespace
}  // namespace kestramond::testing
