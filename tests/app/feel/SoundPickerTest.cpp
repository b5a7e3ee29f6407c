/*
 * Drives the sound picker through its model and through its rendered window. A show aims the
 * shared picker at one cue with an optional callback, and the model turns the cue's voices, the
 * sound files and the stored pick into sections of rows. Playing a row only sounds it, while
 * keeping one also writes the configuration and reports to the callback. The picker, its model and
 * its window live on between shows, so the steps of a test build on one another and their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

namespace probe = platform::testing;
using platform::testing::Probe;

// Reaches the shared picker, so folds, search text and window position carry over from one step of
// a test to the next.
class SoundPickerTest : public testing::FeelFixture {
protected:
    SoundPicker& picker() { return SoundPicker::shared(); }
    SoundPickerModel& model() { return picker().model(); }
    // Updates the host before looking, so that the probe sees the model's latest changes. Take a
    // new probe after each action instead of keeping one. The host is dereferenced unchecked, so a
    // show must come first.
    Probe probe() {
        picker().host()->updateNow();
        return Probe(*picker().host());
    }
    // Every section as "title total open: ids".
    std::vector<std::string> outline() {
        std::vector<std::string> out;
        for (const auto& s : model().sections()) {
            // The default section has no title, so its line starts with a space: " 1 open:
            // default". A folded section lists no entries yet keeps its total, which is how "Soft
            // 3 folded:" comes about.
            std::string line =
                s.title + " " + std::to_string(s.total) + (s.open ? " open:" : " folded:");
            for (const auto& e : s.entries) line += " " + e.id;
            out.push_back(line);
        }
        return out;
    }
    // Writes a real WAV of 2205 samples, 0.05 s at 44100 a second, into the user's sound folder.
    // It returns void because ASSERT_TRUE needs that, and a failure there ends this helper but not
    // the calling test.
    void userSound(const std::string& name) {
        const auto file = platform::Paths::applicationSupport() / "audition-sounds" / name;
        std::filesystem::create_directories(file.parent_path());
        std::vector<double> samples(2205);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3 * std::sin(i * 0.3);
        ASSERT_TRUE(platform::Files::write(file, NavThud::wavBytes(samples, 1)));
    }
};

// Puts a space before each id, so that the result can follow "open:" directly in an expected line.
std::string builtInIds(SoundCue cue) {
    std::string ids;
    for (SoundVoice v : cue.voices()) ids += " " + std::string(v.rawValue());
    return ids;
}

// This test verifies the rows of a fresh show: the default, the voices the cue offers, and every
// kit group folded but the user's own and the pick's.
TEST_F(SoundPickerTest, SectionsOfAFreshShow) {
    // The file is written before the show, so that it is on disk when the sections are built. Its
    // id drops the extension: "kit:chirpy-one".
    userSound("chirpy-one.wav");
    picker().show(SoundCue::attach, nullptr);
    EXPECT_EQ(outline(), (std::vector<std::string>{
                             " 1 open: default",
                             "Built in 17 open:" + builtInIds(SoundCue::attach),
                             "My sounds 1 open: kit:chirpy-one",
                             "Soft 3 folded:",
                         }));
    EXPECT_EQ(model().picked(), std::nullopt);
    // The title loses the folder, turns hyphens and underscores into spaces and gets a capital
    // first letter. The second case needs a capital for a letter that takes two bytes in UTF-8, so
    // changing the first byte alone would not do.
    EXPECT_EQ(SoundPickerModel::kitTitle("Soft/soft-tap_2"), "Soft tap 2");
    EXPECT_EQ(SoundPickerModel::kitTitle("\u00e9clair-x"), "\u00c9clair x");

    // A stored pick without its folder shows under its folder, which opens.
    editConfig([](RadialConfig& c) { c.soundCueVoice = {{"attach", "kit:paper_tick"}}; });
    picker().show(SoundCue::attach, nullptr);
    // The short id is matched to the full one in the model only; the configuration keeps what was
    // stored.
    EXPECT_EQ(model().picked(), "kit:Soft/paper_tick");
    EXPECT_EQ(outline().back(),
              "Soft 3 open: kit:Soft/felt-tap kit:Soft/paper_tick kit:Soft/wood-knock");
    EXPECT_EQ(ConfigManager::shared().config().soundCueVoice.at("attach"), "kit:paper_tick")
        << "showing writes nothing";
}

// This test verifies search and folds: case, spaces, titles only, folds ignored and kept.
TEST_F(SoundPickerTest, SearchAndFolds) {
    picker().show(SoundCue::hover, nullptr);
    model().toggle("Built in");
    EXPECT_EQ(outline()[1], "Built in 17 folded:") << "a folded section keeps its count";
    model().search = std::string("  \t ");
    EXPECT_EQ(outline()[0], " 1 open: default") << "spaces are no search";
    // Letter case is ignored, so "TI" finds tick, ticks and Paper tick. Sections without a match,
    // the default among them, disappear; the rest show open with the number of matches, although
    // Built in was folded above.
    model().search = std::string("TI");
    EXPECT_EQ(outline(), (std::vector<std::string>{"Built in 2 open: tick ticks",
                                                   "Soft 1 open: kit:Soft/paper_tick"}));
    model().search = std::string("kit:");
    EXPECT_TRUE(outline().empty()) << "titles only: no title holds \"kit:\"";
    // Only the built-in voice titled Kit matches. The ids of the Soft sounds begin with "kit:",
    // but ids are not searched.
    model().search = std::string("Kit");
    EXPECT_EQ(outline(), (std::vector<std::string>{"Built in 1 open: kit"}));
    model().search = std::string("zzz");
    EXPECT_TRUE(outline().empty());
    model().search = std::string();
    // Searching left the folds alone: Built in is folded again once the text is gone.
    EXPECT_EQ(outline(), (std::vector<std::string>{" 1 open: default",
                                                   "Built in 17 folded:", "Soft 3 folded:"}));
    model().toggle("Soft");
    EXPECT_EQ(outline().back(),
              "Soft 3 open: kit:Soft/felt-tap kit:Soft/paper_tick kit:Soft/wood-knock");

    // Through the views: the search field has the focus, the clear button comes and goes.
    EXPECT_TRUE(probe()
                    .find(probe::tag("search"))
                    .find(probe::control(platform::ui::ControlInfo::Kind::textField))
                    .isFocused());
    EXPECT_FALSE(probe().exists(probe::tag("clear search")));
    probe().find(probe::tag("search")).type("pi");
    EXPECT_EQ(model().search(), "pi");
    EXPECT_TRUE(probe().exists(probe::text("Ping")));
    EXPECT_FALSE(probe().exists(probe::text("Default")));
    probe().find(probe::tag("clear search")).press();
    EXPECT_EQ(model().search(), "");
    EXPECT_FALSE(probe().exists(probe::tag("clear search")));
    EXPECT_TRUE(probe().exists(probe::text("Default")));
    // Built in has been folded since the first toggle, so pressing its heading opens it and brings
    // back the Klack row.
    probe().find(probe::tag("section Built in")).press();
    EXPECT_FALSE(model().collapsed().contains("Built in"));
    EXPECT_TRUE(probe().exists(probe::text("Klack")));
}

// This test verifies keeping and playing: a keep saves, tells the caller and plays the cue; a
// play stores nothing and moves no checkmark.
TEST_F(SoundPickerTest, KeepSavesTellsAndPlays) {
    std::vector<std::optional<std::string>> told;
    // The callback refers to a local list, so it must not be called after this test. The last
    // show, which passes no callback, replaces it in time.
    picker().show(SoundCue::nav, [&](std::optional<std::string> v) { told.push_back(v); });
    EXPECT_EQ(picker().window()->title(), "Sound for \u201cStepping back\u201d");
    EXPECT_EQ(picker().window()->frame().size, (platform::Size{460, 560}));
    probe::snapshotPng(*picker().host(), "sound-picker", 2, "feel");

    probe().find(probe::tag("play ping")).press();
    // The sound is only recorded once the run loop has worked through its queue, so wait for idle
    // before reading the labels.
    runUntilIdle();
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"tone ping"});
    EXPECT_TRUE(log->contains("[SOUND] picker play ping for nav"));
    EXPECT_EQ(model().picked(), std::nullopt);
    EXPECT_TRUE(ConfigManager::shared().config().soundCueVoice.empty());

    // Drops the ping recorded above, so that the labels below come from the keeps alone.
    journal().clear();
    const auto saves = ConfigManager::shared().generation();
    // Keeping the same voice twice changes the configuration once, so the generation rises by one,
    // but the caller is told and the cue is played both times.
    probe().find(probe::tag("keep chime")).press();
    probe().find(probe::tag("keep chime")).press();
    runUntilIdle();
    EXPECT_EQ(ConfigManager::shared().config().soundCueVoice.at("nav"), "chime");
    EXPECT_EQ(ConfigManager::shared().generation(), saves + 1) << "the second save is unchanged";
    EXPECT_EQ(told, (std::vector<std::optional<std::string>>{"chime", "chime"}));
    EXPECT_EQ(soundLabels(), (std::vector<std::string>{"tone chime", "tone chime"}));
    EXPECT_EQ(model().picked(), "chime");
    EXPECT_EQ(
        probe().find(probe::tag("keep chime")).find(probe::symbol("checkmark")).presented().opacity,
        1);
    // The row that is not picked still has its checkmark at opacity 0, so a test must look at the
    // opacity and not at whether the symbol exists.
    EXPECT_EQ(probe()
                  .find(probe::tag("keep default"))
                  .find(probe::symbol("checkmark"))
                  .presented()
                  .opacity,
              0);

    // Keeping the default removes the entry and tells the caller nothing was picked.
    probe().find(probe::tag("keep default")).press();
    runUntilIdle();
    EXPECT_FALSE(ConfigManager::shared().config().soundCueVoice.contains("nav"));
    EXPECT_EQ(told.back(), std::nullopt);

    // A show for another cue re-aims the same window; the old caller hears nothing more.
    auto window = picker().window();
    // Moved by hand, so that a show which put the window back in its first place would be noticed.
    window->setFrameOrigin({100, 100});
    model().search = std::string("x");
    picker().show(SoundCue::fire, nullptr);
    EXPECT_EQ(picker().window(), window);
    EXPECT_EQ(window->frame().origin, (platform::Point{100, 100}));
    EXPECT_EQ(window->title(), "Sound for \u201cA pill fires\u201d");
    EXPECT_EQ(model().search(), "");
    model().keep(std::string("pop"));
    // Two chimes and the default make three. Keeping pop for the fire cue adds nothing, and a keep
    // without a callback is allowed.
    EXPECT_EQ(told.size(), 3u);
}

}  // namespace
}  // namespace kestramond
