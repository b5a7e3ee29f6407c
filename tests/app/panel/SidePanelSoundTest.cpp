#include <gtest/gtest.h>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Kestramond/panel/SidePanelView.h"
#include "PanelFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond::testing {
namespace {

class SidePanelSoundTest : public PanelFixture {
protected:
    // Sounds started since the journal was last cleared.
    std::size_t played() {
        runUntilIdle();
        return journal().effects<platform::sim::SoundPlayed>().size() +
               journal().effects<platform::sim::SystemSoundPlayed>().size();
    }
    Probe& openList() {
        Probe& p = mount(SidePanelTab::look);
        p.find(tag("disclosure Every sound")).press();
        settle();
        return p;
    }
    // A voice of the cue other than the kit.
    static std::string ownVoice(SoundCue cue) {
        for (SoundVoice v : cue.voices())
            if (v != SoundVoice::kit) return std::string(v.rawValue());
        return "";
    }
};

// This test verifies the master switches save their one key only through the app's delegate,
// and the volume slider saves the level and sounds the sweep on every change, even with that
// moment's own switch off.
TEST_F(SidePanelSoundTest, SwitchesSaveThroughTheAppAndTheVolumeSoundsTheSweep) {
    editConfig([](RadialConfig& c) { c.soundCuesOff = {"hover"}; });
    mount(SidePanelTab::look);
    Saved lone = savedBy([&] { flip("Sounds"); });
    EXPECT_EQ(lone.saves, 0u) << "another delegate: only the panel's copy changes";
    EXPECT_FALSE(isOn("Sounds"));
    flip("Sounds");

    launchApp();
    mount(SidePanelTab::look);
    const struct {
        const char* title;
        const char* path;
    } switches[] = {{"Sounds", "soundsEnabled"}, {"Haptic feedback", "hoverHaptics"}};
    for (const auto& sw : switches) {
        SCOPED_TRACE(sw.title);
        Saved flipped = savedBy([&] { flip(sw.title); });
        EXPECT_EQ(flipped.paths, std::set<std::string>{sw.path});
        EXPECT_EQ(flipped.saves, 1u);
        flip(sw.title);
    }

    journal().clear();
    Saved slid = savedBy([&] { probe().find(tag("slider Sound volume")).setValue(0.4); });
    EXPECT_EQ(slid.paths, std::set<std::string>{"soundVolume"});
    EXPECT_DOUBLE_EQ(live().soundVolume, 0.4);
    EXPECT_EQ(played(), 1u) << "the sweep sound, its own switch ignored";
    probe().find(tag("slider Sound volume")).setValue(0.6);
    settle();
    EXPECT_EQ(played(), 2u);
}

// This test verifies what each moment row shows as its voice: the voice that plays, inherited
// picks for the notch and the folder, a kit sample's readable name, and a bare "kit:" as no pick.
TEST_F(SidePanelSoundTest, EachRowShowsTheVoiceThatPlays) {
    const std::string ping = ownVoice(SoundCue::hover);
    const std::string chime = ownVoice(SoundCue::fire);
    struct Case {
        const char* name;
        std::map<std::string, std::string> voices;
        SoundCue cue;
        std::string shows;  // empty: the title of the voice the cue resolves with no pick
    } cases[] = {
        {"no pick", {}, SoundCue::openMenu, ""},
        {"the notch inherits the sweep",
         {{"hover", ping}},
         SoundCue::dialNotch,
         std::string(SoundVoice::fromRawValue(ping)->title())},
        {"the folder inherits the fire",
         {{"fire", chime}},
         SoundCue::folderOpen,
         std::string(SoundVoice::fromRawValue(chime)->title())},
        {"a kit sample", {{"edit", "kit:Soft-click_two"}}, SoundCue::edit, "Soft click two"},
        {"a folder's sample", {{"edit", "kit:clicks/quiet_tap"}}, SoundCue::edit, "Quiet tap"},
        {"a bare kit prefix", {{"logo", "kit:"}}, SoundCue::logo, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) { config.soundCueVoice = c.voices; });
        Probe& p = openList();
        const std::string expected =
            c.shows.empty()
                ? std::string(NavThud::resolvedVoice(c.cue, std::nullopt).title())
                : c.shows;
        EXPECT_EQ(p.find(tag("voice " + std::string(c.cue.id()))).text(), expected);
    }
}

// This test verifies the list's note: the switched-off wording, and the kit sentence when two
// moments resolve to the kit by their own entry alone (what they inherit is not looked at).
TEST_F(SidePanelSoundTest, TheNoteCountsOnlyOwnKitPicks) {
    ASSERT_EQ(NavThud::resolvedVoice(SoundCue::hover, std::string_view("kit")), SoundVoice::kit)
        << "the built-in kit is there";
    ASSERT_EQ(NavThud::resolvedVoice(SoundCue::dialNotch, std::nullopt), SoundVoice::kit);
    ASSERT_EQ(NavThud::resolvedVoice(SoundCue::folderOpen, std::nullopt), SoundVoice::kit);
    std::map<std::string, std::string> plain;
    for (SoundCue cue : SoundCue::allCases()) plain[std::string(cue.id())] = ownVoice(cue);
    const std::string base =
        "Tap a sound's name to hear it. A switch that is off is silence — that is what “none” "
        "means here.";
    const std::string kitSentence =
        " Your sound kit answers several of these with the same sample; pick a built-in voice on "
        "a row to tell them apart.";
    SidePanelState s;
    s.soundsOn = true;
    s.cueVoice = plain;
    EXPECT_EQ(SidePanelView::soundListNote(s), base);
    // The notch and the folder play their parents' plain voices, yet without a pick of their own
    // each counts as the kit.
    s.cueVoice.erase("dialNotch");
    EXPECT_EQ(SidePanelView::soundListNote(s), base);
    s.cueVoice.erase("folderOpen");
    EXPECT_EQ(SidePanelView::soundListNote(s), base + kitSentence);
    s.cueVoice = plain;
    s.cueVoice["hover"] = "kit";
    s.cueVoice["fire"] = "kit";
    EXPECT_EQ(SidePanelView::soundListNote(s), base + kitSentence);
    s.soundsOn = false;
    EXPECT_EQ(SidePanelView::soundListNote(s),
              "Sounds are switched off under System — nothing here will play until you switch "
              "them back on.");

    editConfig([&](RadialConfig& c) { c.soundCueVoice = plain; });
    Probe& p = openList();
    EXPECT_TRUE(p.exists(text(base)));
}

// This test verifies the moment list: its groups and rows, a switch saving the set of silenced
// moments (on plays once, off nothing), a tap on a silenced name playing nothing, a pick mirrored
// at once, and every reload folding the list again.
TEST_F(SidePanelSoundTest, MomentSwitchesPicksAndTheFold) {
    editConfig([&](RadialConfig& c) { c.soundCueVoice = {{"fire", ownVoice(SoundCue::fire)}}; });
    Probe& p = openList();
    for (const SoundCue::Group& group : SoundCue::groups()) {
        EXPECT_TRUE(p.exists(tag("group " + std::string(group.title))));
        for (SoundCue cue : group.cues) EXPECT_TRUE(p.exists(tag("cue " + std::string(cue.id()))));
    }

    journal().clear();
    const auto cueSwitch = [&](const char* id) {
        return probe().find(tag(std::string("cue switch ") + id)).find(control(Kind::toggle));
    };
    Saved off = savedBy([&] { cueSwitch("fire").press(); });
    EXPECT_EQ(off.paths, std::set<std::string>{"soundCuesOff"});
    EXPECT_EQ(live().soundCuesOff, std::set<std::string>{"fire"});
    EXPECT_EQ(cueSwitch("fire").value(), "off");
    EXPECT_EQ(played(), 0u) << "switching off is silent";
    probe().find(tag("hear fire")).press();
    EXPECT_EQ(played(), 0u) << "a silenced moment's name plays nothing";
    cueSwitch("fire").press();
    settle();
    EXPECT_TRUE(live().soundCuesOff.empty());
    EXPECT_EQ(played(), 1u) << "switching on plays it once";

    probe().find(tag("voice edit")).press();
    settle();
    SoundPicker::shared().model().keep(std::string("kit:soft_knock"));
    settle();
    EXPECT_EQ(probe().find(tag("voice edit")).text(), "Soft knock");

    SidePanelState reloaded;
    reloaded.soundListOpen = true;
    SidePanelView::load(reloaded);
    EXPECT_FALSE(reloaded.soundListOpen);
    EXPECT_EQ(reloaded.cueVoice.at("edit"), "kit:soft_knock");
}

// This test verifies the turned-down apps: only levels under full, by app name, as whole
// percentages; "Reset" drops the row at once and the last one brings back the empty wording.
TEST_F(SidePanelSoundTest, TurnedDownAppsListAndReset) {
    AppVolume& volume = AppVolume::shared();
    volume.levels = std::map<std::string, double>{{"com.example.zeta", 0.125},
                                                  {"com.example.alpha", 0.994},
                                                  {"com.example.mute", 0},
                                                  {"com.example.full", 0.995}};
    Probe& p = mount(SidePanelTab::look);
    const auto rows = volume.turnedDown();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(p.exists(tag("reset com.example.full")));
    const struct {
        const char* bid;
        const char* percent;
    } cases[] = {{"com.example.zeta", "13 %"}, {"com.example.alpha", "99 %"}, {"com.example.mute", "0 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bid);
        EXPECT_TRUE(p.exists(text(c.percent)));
        EXPECT_TRUE(p.exists(tag(std::string("reset ") + c.bid)));
    }
    // The order on screen is the service's: by name, not by level.
    EXPECT_LT(p.find(text(AppName::display(rows[0].bid))).frame().minY(),
              p.find(text(AppName::display(rows[1].bid))).frame().minY());
    EXPECT_TRUE(p.exists(text("macOS shows System Audio Recording while these are turned down — "
                              "Kestramond rescales the sound, nothing is stored or sent")));

    for (const auto& c : cases) {
        probe().find(tag(std::string("reset ") + c.bid)).find(control(Kind::button)).press();
        settle();
        EXPECT_FALSE(probe().exists(tag(std::string("reset ") + c.bid)));
    }
    EXPECT_TRUE(probe().exists(
        text("No app is turned down. While one is, macOS shows System Audio Recording — Kestramond "
             "rescales the sound, nothing is stored or sent")));
}

}  // namespace
}  // namespace kestramond::testing
