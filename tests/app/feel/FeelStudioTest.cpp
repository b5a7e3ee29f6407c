#include <gtest/gtest.h>

#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Platform/appkit/Application.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

namespace probe = platform::testing;
using platform::sim::HapticActuated;
using platform::testing::Probe;
using Steps = std::vector<HapticStep>;

class FeelStudioTest : public testing::FeelFixture {
protected:
    FeelStudio& studio() { return FeelStudio::shared(); }
    FeelStudioModel& model() { return studio().model(); }
    const RadialConfig& config() { return ConfigManager::shared().config(); }
    std::int64_t saves() { return ConfigManager::shared().generation(); }
    Probe probe() {
        studio().host()->updateNow();
        return Probe(*studio().host());
    }
    // The whole page at once, as tall as its content, for the rows below the window's fold.
    std::shared_ptr<platform::ui::HostingView> tallPage() {
        auto host = std::make_shared<platform::ui::HostingView>(FeelStudioRoot{&model()});
        host->setFrame({0, 0, FeelStudio::kWidth, 2400});
        host->updateNow();
        return host;
    }
};

// This test verifies the window: made once, titled, reloaded from the configuration at every
// showing, and drawn.
TEST_F(FeelStudioTest, OneWindowReloadedAtEveryShowing) {
    studio().show();
    auto window = studio().window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title(), "Sound & Feel");
    EXPECT_EQ(window->frame().size, (platform::Size{920, 720}));
    EXPECT_EQ(platform::Application::shared().keyWindow(), window.get());
    EXPECT_TRUE(
        probe().exists(probe::text("Every sound and every haptic, one row each. Press "
                                   "\u25b6 to try a row.")));
    probe::snapshotPng(*studio().host(), "feel-studio", 2, "feel");

    editConfig([](RadialConfig& c) {
        c.soundsEnabled = false;
        c.soundCueVoice = {{"fire", "chime"}};
    });
    window->close();
    studio().show();
    EXPECT_EQ(studio().window(), window);
    EXPECT_FALSE(model().soundsOn());
    EXPECT_EQ(model().voiceTitle(SoundCue::fire), "Chime");
    EXPECT_EQ(model().voiceTitle(SoundCue::folderOpen), "Chime") << "inherits fire's pick";
    EXPECT_TRUE(probe().find(probe::tag("volume")).isDisabled());
}

// This test verifies that switches save at once: a cue turned off plays nothing, turned on plays
// once; the master switch saves and plays nothing.
TEST_F(FeelStudioTest, SwitchesSaveAtOnce) {
    studio().show();
    const auto before = saves();
    probe().find(probe::tag("switch hover")).toggle();
    runUntilIdle();
    EXPECT_EQ(saves(), before + 1);
    EXPECT_TRUE(config().soundCuesOff.contains("hover"));
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(probe().find(probe::tag("voice hover")).isDisabled());
    EXPECT_FALSE(probe().find(probe::tag("row hover")).find(probe::tag("try")).isDisabled());
    EXPECT_FALSE(probe().find(probe::tag("reset everything")).isDisabled())
        << "a switched-off cue counts as tuned";

    probe().find(probe::tag("switch hover")).toggle();
    runUntilIdle();
    EXPECT_EQ(saves(), before + 2);
    EXPECT_TRUE(config().soundCuesOff.empty());
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"timer-pass-center-1.wav"});

    probe().find(probe::tag("all sounds")).toggle();
    runUntilIdle();
    EXPECT_EQ(saves(), before + 3);
    EXPECT_FALSE(config().soundsEnabled);
    EXPECT_EQ(sounds().size(), 1u);
    EXPECT_TRUE(probe().find(probe::tag("volume")).isDisabled());
    EXPECT_TRUE(probe().find(probe::tag("reset everything")).isDisabled());
    // With all sounds off every row stays usable, but tries are silent.
    probe().find(probe::tag("row fire")).find(probe::tag("try")).press();
    runUntilIdle();
    EXPECT_EQ(sounds().size(), 1u);
}

// This test verifies the sliders: the model follows the drag, the configuration the release; a
// level near 1 snaps back to no entry.
TEST_F(FeelStudioTest, SlidersSaveOnRelease) {
    studio().show();
    auto before = saves();
    probe().find(probe::tag("level openMenu")).setValue(1.5);
    runUntilIdle();
    EXPECT_EQ(saves(), before + 1) << "one save, on release";
    EXPECT_NEAR(config().soundCueLevel.at("openMenu"), 1.5, 0.02);
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"timer-pass-center-3.wav"});
    auto percent = probe().find(probe::tag("row openMenu")).findAll(probe::text("150 %"));
    EXPECT_EQ(percent.size(), 1u);
    EXPECT_TRUE(probe().find(probe::tag("row openMenu")).find(probe::tag("reset")).isVisible());

    model().dragLevel(SoundCue::openMenu, 1.01);
    EXPECT_FALSE(model().cueLevel().contains("openMenu"));
    EXPECT_EQ(model().level(SoundCue::openMenu), 1.0);
    EXPECT_FALSE(model().isTuned(SoundCue::openMenu));
    model().levelDragEnded(SoundCue::openMenu);
    runUntilIdle();
    EXPECT_FALSE(config().soundCueLevel.contains("openMenu"));
    EXPECT_EQ(probe().find(probe::tag("row openMenu")).find(probe::text("100 %")).foreground(),
              platform::drawing::Color::tertiary);

    // The volume: saved on release, the hover played as a sample even with its row off.
    editConfig([](RadialConfig& c) { c.soundCuesOff = {"hover"}; });
    studio().show();
    journal().clear();
    before = saves();
    probe().find(probe::tag("volume")).setValue(0.4);
    runUntilIdle();
    EXPECT_EQ(saves(), before + 1);
    EXPECT_NEAR(config().soundVolume, 0.4, 0.01);
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"timer-pass-center-1.wav"});
    EXPECT_TRUE(config().soundCuesOff.contains("hover")) << "the volume saves only itself";
}

// This test verifies the levels and voice titles a row shows, and a row's reset.
TEST_F(FeelStudioTest, LevelsTitlesAndReset) {
    editConfig([](RadialConfig& c) {
        c.soundCueLevel = {{"fire", 5}, {"nav", -1}, {"hover", std::nan("")}};
        c.soundCueVoice = {
            {"edit", "kit:Soft/paper_tick"}, {"nav", "kit:felt_tap-2"}, {"whoosh", "nonsense"}};
        c.soundCuesOff = {"edit"};
    });
    studio().show();
    EXPECT_EQ(model().level(SoundCue::fire), 2);
    EXPECT_EQ(model().level(SoundCue::folderOpen), 2);
    EXPECT_EQ(model().level(SoundCue::nav), 0);
    EXPECT_EQ(model().level(SoundCue::hover), 1);
    EXPECT_EQ(model().level(SoundCue::attach), 1);
    EXPECT_EQ(model().voiceTitle(SoundCue::edit), "Paper tick");
    EXPECT_EQ(model().voiceTitle(SoundCue::nav), "Felt tap 2");
    EXPECT_EQ(model().voiceTitle(SoundCue::whoosh), "Sound kit");
    EXPECT_EQ(model().voiceTitle(SoundCue::attach), "Built in");
    EXPECT_EQ(model().voiceTitle(SoundCue::alarm), "macOS");
    EXPECT_FALSE(probe().find(probe::tag("row attach")).find(probe::tag("reset")).isVisible());
    EXPECT_TRUE(probe().exists(probe::text("follows the menu's level")));

    // Resetting a switched-off cue removes its voice and level, keeps it off, and stays silent.
    auto page = tallPage();
    const auto before = saves();
    Probe(*page).find(probe::tag("row edit")).find(probe::tag("reset")).press();
    runUntilIdle();
    EXPECT_EQ(saves(), before + 1);
    EXPECT_FALSE(config().soundCueVoice.contains("edit"));
    EXPECT_TRUE(config().soundCuesOff.contains("edit"));
    EXPECT_TRUE(sounds().empty());
    model().reset(SoundCue::fire);
    runUntilIdle();
    EXPECT_FALSE(config().soundCueLevel.contains("fire"));
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"ui-day-select-3.wav"})
        << "a reset plays whether or not anything was tuned";
}

// This test verifies the haptic rows: the tap chips, a pattern's sentence, the reset and the try.
TEST_F(FeelStudioTest, HapticRows) {
    studio().show();
    auto host = tallPage();
    Probe page(*host);
    const double start = clock().uptime();
    page.find(probe::tag("chip tick 15")).press();
    runUntilIdle();
    EXPECT_EQ(config().hapticPattern.at("tick"), (Steps{{15, 0}}));
    EXPECT_EQ(playedPulses(start), (std::vector<std::pair<long, int>>{{0, 15}}));
    // The default chip removes the pattern: the feel is no longer tuned.
    page.find(probe::tag("chip tick 4")).press();
    EXPECT_FALSE(config().hapticPattern.contains("tick"));
    EXPECT_FALSE(page.find(probe::tag("feel row tick")).find(probe::tag("reset")).isVisible());
    runUntilIdle();

    // A pattern of several taps reads as a sentence, and its button edits it.
    model().setSteps(HapticFeel::fire, {{4, 0}, {5, 70}, {6, 70}});
    EXPECT_TRUE(
        page.exists(probe::text("Light tap \u2192 70 ms \u2192 Medium tap \u2192 70 ms "
                                "\u2192 Strong tap")));
    EXPECT_TRUE(page.find(probe::tag("feel row fire")).contains(probe::text("Edit pattern")));
    EXPECT_FALSE(page.find(probe::tag("feel row fire")).contains(probe::tag("chip fire 6")));
    journal().clear();
    page.find(probe::tag("feel row fire")).find(probe::tag("reset")).press();
    runUntilIdle();
    EXPECT_FALSE(config().hapticPattern.contains("fire"));
    EXPECT_TRUE(page.find(probe::tag("feel row fire")).contains(probe::tag("chip fire 6")));
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{1, 6, 0, 0, 0}}));

    // A switched-off feel: its chips and pattern button are disabled, its try still plays.
    page.find(probe::tag("feel switch cancel")).toggle();
    EXPECT_TRUE(config().hapticFeelsOff.contains("cancel"));
    EXPECT_TRUE(page.find(probe::tag("chip cancel 2"))
                    .find(probe::control(platform::ui::ControlInfo::Kind::button))
                    .isDisabled());
    EXPECT_TRUE(page.find(probe::tag("pattern cancel")).isDisabled());
    journal().clear();
    page.find(probe::tag("feel row cancel")).find(probe::tag("try")).press();
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{1, 2, 0, 0, 0}}));
    // Turning it back on plays it once.
    journal().clear();
    page.find(probe::tag("feel switch cancel")).toggle();
    runUntilIdle();
    EXPECT_EQ(pulses().size(), 1u);
}

// This test verifies the stored form of a feel's steps.
TEST_F(FeelStudioTest, SetStepsStoresOnlyATunedPattern) {
    struct Case {
        const char* name;
        Steps steps;
        std::optional<Steps> stored;
    };
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"the default pulse alone", {{6, 0}}, std::nullopt},
        {"the default pulse with a stored wait", {{6, 300}}, std::nullopt},
        {"only unknown pulses", {{7, 0}}, std::nullopt},
        {"another pulse", {{3, 0}}, Steps{{3, 0}}},
        {"a pattern, sanitized", {{6, 500}, {3, 5}}, Steps{{6, 0}, {3, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().setSteps(HapticFeel::fire, c.steps);
        EXPECT_EQ(model().isTuned(HapticFeel::fire), c.stored.has_value());
        auto it = config().hapticPattern.find("fire");
        EXPECT_EQ(it == config().hapticPattern.end() ? std::nullopt : std::optional(it->second),
                  c.stored);
    }
}

// This test verifies "Reset everything": one save of the five collections, the master switch and
// the volume untouched.
TEST_F(FeelStudioTest, ResetEverythingInOneSave) {
    studio().show();
    EXPECT_TRUE(probe().find(probe::tag("reset everything")).isDisabled());
    model().setSoundsOn(false);
    model().volume = 0.3;
    model().volumeDragEnded();
    EXPECT_FALSE(model().anythingTuned());
    editConfig([](RadialConfig& c) {
        c.soundCueVoice = {{"hover", "pop"}};
        c.soundCueLevel = {{"fire", 1.5}};
        c.hapticPattern = {{"tick", {{15, 0}}}};
        c.soundCuesOff = {"nav"};
        c.hapticFeelsOff = {"snap"};
    });
    studio().show();
    const auto before = saves();
    probe().find(probe::tag("reset everything")).press();
    EXPECT_EQ(saves(), before + 1);
    const RadialConfig& c = config();
    EXPECT_TRUE(c.soundCueVoice.empty() && c.soundCueLevel.empty() && c.hapticPattern.empty() &&
                c.soundCuesOff.empty() && c.hapticFeelsOff.empty());
    EXPECT_FALSE(c.soundsEnabled);
    EXPECT_NEAR(c.soundVolume, 0.3, 1e-12);
    EXPECT_TRUE(probe().find(probe::tag("reset everything")).isDisabled());
}

// This test verifies the doors to the picker and the editor: what they keep lands in the model.
TEST_F(FeelStudioTest, ThePickerAndTheEditorReportBack) {
    studio().show();
    probe().find(probe::tag("voice nav")).press();
    auto& picker = SoundPicker::shared();
    ASSERT_TRUE(picker.window());
    EXPECT_EQ(picker.window()->title(), "Sound for \u201cStepping back\u201d");
    picker.model().keep(std::string("chime"));
    runUntilIdle();
    EXPECT_EQ(model().cueVoice().at("nav"), "chime");
    EXPECT_EQ(config().soundCueVoice.at("nav"), "chime");
    EXPECT_EQ(model().voiceTitle(SoundCue::nav), "Chime");

    auto page = tallPage();
    Probe(*page).find(probe::tag("pattern snap")).press();
    auto& editor = HapticEditor::shared();
    ASSERT_TRUE(editor.window());
    EXPECT_EQ(editor.model().steps(), (Steps{{6, 0}}));
    editor.model().addStep();
    EXPECT_EQ(model().hapticPattern().at("snap"), (Steps{{6, 0}, {6, 80}}));
    EXPECT_EQ(config().hapticPattern.at("snap"), (Steps{{6, 0}, {6, 80}}));
}

}  // namespace
}  // namespace kestramond
