#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/feel/NavThud.h"
#include <sys/mman.h>
#include <unistd.h>

#include "Platform/audio/AudioFile.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using Group = NavThud::KitGroup;

class NavThudKit : public testing::FeelFixture {
protected:
    fs::path user() { return platform::Paths::applicationSupport() / "audition-sounds"; }
    // A short sound file of `seconds` at `peak`, written where the name says.
    static void sound(const fs::path& file, double peak = 0.3, double seconds = 0.05) {
        fs::create_directories(file.parent_path());
        std::vector<double> samples(static_cast<std::size_t>(seconds * NavThud::kSampleRate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = peak * std::sin(static_cast<double>(i) * 0.3);
        ASSERT_TRUE(platform::Files::write(file, NavThud::wavBytes(samples, 1 / 0.9f)));
    }
};

// This test verifies the groups without a user folder: the bundle's own sub-folders.
TEST_F(NavThudKit, WithoutAUserFolderTheBundlesGroups) {
    EXPECT_EQ(
        NavThud::kitGroups(),
        (std::vector<Group>{{"Soft", {"Soft/felt-tap", "Soft/paper_tick", "Soft/wood-knock"}}}));
}

// This test verifies the user's folder: top-level sounds (less the cues' own files), sub-folders
// in the Finder's order, a user folder hiding the bundle's of the same name, one name per sound.
TEST_F(NavThudKit, TheUsersFolderComesFirstAndHidesTheBundles) {
    sound(user() / "Bell.wav");
    sound(user() / "Bell.caf");
    sound(user() / "alpha.mp3");
    sound(user() / "hover.wav");
    sound(user() / "notes.txt");
    sound(user() / "Soft" / "mine.wav");
    sound(user() / "folder 10" / "x.wav");
    sound(user() / "Folder 9" / "y.aiff");
    sound(user() / "empty" / "readme.md");
    EXPECT_EQ(NavThud::kitGroups(), (std::vector<Group>{
                                        {"My sounds", {"Bell", "alpha"}},
                                        {"Folder 9", {"Folder 9/y"}},
                                        {"folder 10", {"folder 10/x"}},
                                        {"Soft", {"Soft/mine"}},
                                    }));
    // The bundle's Soft sounds can no longer be named.
    EXPECT_FALSE(NavThud::canonicalKitName("Soft/wood-knock"));
    EXPECT_FALSE(NavThud::kitPlayer("wood-knock"));
    // Bell plays its .wav file.
    auto bell = NavThud::kitPlayer("Bell");
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->label(), "Bell.wav");
}

// This test verifies a cue's own file in the user's folder: it replaces the built-in sample,
// without making a group.
TEST_F(NavThudKit, AUserFileNamedAfterTheCueReplacesTheSample) {
    sound(user() / "hover.wav");
    EXPECT_EQ(NavThud::kitGroups().size(), 1u);
    EXPECT_EQ(NavThud::kitGroups()[0].title, "Soft");
    auto hover = NavThud::kitPlayer(SoundCue::hover, false);
    ASSERT_TRUE(hover);
    EXPECT_EQ(hover->label(), "hover.wav");
    EXPECT_EQ(NavThud::kitPlayer(SoundCue::fire, false)->label(), "ui-day-select-3.wav");
}

// This test verifies how stored names find their sounds.
TEST_F(NavThudKit, CanonicalNames) {
    sound(user() / "Soft" / "tap.wav");
    sound(user() / "Hard" / "tap.wav");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"tap", "Hard/tap"},        {"Soft/tap", "Soft/tap"}, {"Other/tap", std::nullopt},
        {"felt-tap", std::nullopt}, {"../tap", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, canonical] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NavThud::canonicalKitName(name), canonical);
    }
    // A named sound loads once and is kept, even when its file goes.
    auto first = NavThud::kitPlayer("Soft/tap");
    ASSERT_TRUE(first);
    fs::remove(user() / "Soft" / "tap.wav");
    EXPECT_EQ(NavThud::kitPlayer("Soft/tap"), first);
    EXPECT_FALSE(NavThud::kitPlayer("Hard/nothing"));
}

// This test verifies the built-in samples each cue falls back to.
TEST_F(NavThudKit, BuiltInSamplesPerCue) {
    const std::pair<SoundCue, const char*> cases[] = {
        {SoundCue::hover, "timer-pass-center-1.wav"},
        {SoundCue::dialNotch, "timer-pass-center-1.wav"},
        {SoundCue::openMenu, "timer-pass-center-3.wav"},
        {SoundCue::alternates, "timer-pass-center-2.wav"},
        {SoundCue::nav, "timer-pass-center-3.wav"},
        {SoundCue::edit, "timer-pass-center-3.wav"},
        {SoundCue::fire, "ui-day-select-3.wav"},
        {SoundCue::folderOpen, "ui-day-select-3.wav"},
        {SoundCue::logo, "weather-sting-fog.wav"},
        {SoundCue::whoosh, "model-change-1.wav"},
    };
    for (const auto& [cue, label] : cases) {
        SCOPED_TRACE(std::string(cue.id()));
        auto player = NavThud::kitPlayer(cue, false);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->label(), label);
        EXPECT_EQ(NavThud::kitPlayer(cue, true)->label(), "timer-pass-center-2.wav");
    }
    EXPECT_FALSE(NavThud::kitPlayer(SoundCue::attach, false));
    EXPECT_FALSE(NavThud::kitPlayer(SoundCue::alarm, false));
}

// This test verifies the whoosh chosen for a flight: the longest that ends within 30 ms of it.
TEST_F(NavThudKit, WhooshForAFlight) {
    const std::pair<double, const char*> cases[] = {
        {0, "model-change-1-d015.wav"},    {0.125, "model-change-1-d015.wav"},
        {0.2, "model-change-1-d022.wav"},  {0.36, "model-change-1-d030.wav"},
        {0.53, "model-change-1-d055.wav"}, {0.68, "model-change-1.wav"},
        {3, "model-change-1.wav"},
    };
    for (const auto& [flight, label] : cases) {
        SCOPED_TRACE(flight);
        EXPECT_EQ(NavThud::whooshBucket(flight)->label(), label);
    }
}

// This test verifies without a bundle kit: no groups, no sample, and every cue falls back.
TEST_F(NavThudKit, WithoutTheKitCuesFallBack) {
    platform::Bundle::main().setResourceDirectory(home() / "no-resources");
    EXPECT_TRUE(NavThud::kitGroups().empty());
    EXPECT_EQ(NavThud::resolvedVoice(SoundCue::hover, std::nullopt), SoundVoice::pop);
    EXPECT_EQ(NavThud::resolvedVoice(SoundCue::edit, std::nullopt), SoundVoice::shipped);
    EXPECT_EQ(NavThud::resolvedVoice(SoundCue::logo, std::nullopt), SoundVoice::silent);
    EXPECT_EQ(NavThud::resolvedVoice(SoundCue::hover, std::string_view("kit:felt-tap")),
              SoundVoice::pop);
    EXPECT_FALSE(NavThud::whooshBucket(0.2));
    EXPECT_FALSE(NavThud::play(SoundCue::logo)) << "the launch mark ships silent";
    EXPECT_TRUE(NavThud::play(SoundCue::hover));
    runUntilIdle();
    EXPECT_EQ(soundLabels().size(), 1u);
    EXPECT_TRUE(soundLabels()[0].starts_with("click pop "));
}

// This test verifies the loudness lift of files: with level both ways, without it only up, and
// headroom on top; a silent file is not lifted.
TEST_F(NavThudKit, TheLiftOfAFile) {
    struct Case {
        float peak;
        bool level;
        float lift;
        float headroom;
    };
    const Case cases[] = {
        {0.6f, true, 0.25f, 4.0f / 3.0f}, {0.6f, false, 1.0f, 4.0f / 3.0f},
        {0.01f, true, 8.0f, 4.0f / 3.0f}, {0.01f, false, 8.0f, 4.0f / 3.0f},
        {0.9f, false, 1.0f, 1.1f},        {0.1f, false, 1.5f, 4.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peak);
        const auto lift = NavThud::liftFor(c.peak, c.level, true);
        EXPECT_FLOAT_EQ(lift.lift, c.lift);
        EXPECT_FLOAT_EQ(lift.headroom, c.headroom);
        EXPECT_FLOAT_EQ(NavThud::liftFor(c.peak, c.level, false).lift, 1.0f);
    }
    // A quiet kit-folder file is brought to the common peak, and plays; a silent one does not lift.
    sound(user() / "Quiet" / "soft.wav", 0.05);
    auto quiet = NavThud::kitPlayer("Quiet/soft");
    ASSERT_TRUE(quiet);
    const auto lifted = quiet->buffer()->floats();
    EXPECT_NEAR(*std::max_element(lifted.begin(), lifted.end()), 0.2, 0.002);
    EXPECT_FLOAT_EQ(NavThud::headroom(quiet.get()), 4.0f / 3.0f);
    ASSERT_TRUE(platform::Files::write(user() / "silence.wav",
                                       NavThud::wavBytes(std::vector<double>(100, 0.0), 1)));
    EXPECT_FALSE(NavThud::lifted(user() / "silence.wav", true, true, "silence"));
    auto plain = NavThud::auditionPlayer("silence.wav");
    ASSERT_TRUE(plain) << "a silent file still plays, unlifted";
    EXPECT_EQ(NavThud::headroom(plain.get()), 1.0f);
    // No lifted copy is left behind.
    const auto temporary = platform::Paths::privateTemporary();
    ASSERT_TRUE(temporary);
    for (const auto& entry : fs::directory_iterator(*temporary))
        EXPECT_FALSE(entry.path().filename().string().starts_with("kestramond-lifted-"));
}

// This test verifies that two folders' sounds of the same name load as two different sounds.
TEST_F(NavThudKit, SameNamedFilesOfTwoFoldersKeepTheirOwnSamples) {
    sound(user() / "Soft" / "tap.wav", 0.05, 0.05);
    sound(user() / "Hard" / "tap.wav", 0.05, 0.1);
    auto soft = NavThud::kitPlayer("Soft/tap");
    auto hard = NavThud::kitPlayer("Hard/tap");
    ASSERT_TRUE(soft && hard);
    EXPECT_NEAR(soft->duration(), 0.05, 0.001);
    EXPECT_NEAR(hard->duration(), 0.1, 0.001);
}

// This test verifies the warm-up: it loads the named kits the stored voices use and plays the
// silent starter at volume 0.
TEST_F(NavThudKit, PrewarmLoadsTheStoredKitsAndWakesTheOutput) {
    NavThud::prewarm({{"hover", "kit:felt-tap"}, {"fire", "chime"}, {"edit", "kit:missing"}});
    runUntilIdle();
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].label, "warm-up");
    EXPECT_EQ(sounds()[0].volume, 0.0f);
    EXPECT_NEAR(sounds()[0].duration, 0.03, 1e-9);
    EXPECT_TRUE(
        log->contains("[SOUND] loaded felt-tap.wav \u2014 peak 0.500, lift x0.3, headroom x1.33"));
}

// This test verifies that players of the same file share its lifted samples but sound as players
// of their own, and that a file changed since gives its new samples.
TEST_F(NavThudKit, PlayersOfOneFileShareItsSamples) {
    const auto cueSample = NavThud::kitPlayer(SoundCue::whoosh, false);
    const auto longest = NavThud::whooshBucket(10);
    ASSERT_TRUE(cueSample && longest);
    EXPECT_EQ(longest->label(), "model-change-1.wav");
    EXPECT_NE(cueSample, longest);
    EXPECT_EQ(cueSample->buffer(), longest->buffer());
    EXPECT_EQ(NavThud::headroom(cueSample.get()), NavThud::headroom(longest.get()));

    sound(user() / "Mine" / "tap.wav", 0.3, 0.05);
    const auto first = NavThud::auditionPlayer("Mine/tap.wav");
    const auto again = NavThud::auditionPlayer("Mine/tap.wav");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->buffer(), again->buffer());
    sound(user() / "Mine" / "tap.wav", 0.3, 0.1);
    const auto changed = NavThud::auditionPlayer("Mine/tap.wav");
    ASSERT_TRUE(changed);
    EXPECT_NEAR(changed->duration(), 0.1, 0.001);
    EXPECT_NEAR(first->duration(), 0.05, 0.001) << "a player keeps what it was made with";
}

// The old way of lifting a file: decoded by the library, scaled in floats, written as a 16-bit
// file and decoded again.
std::optional<std::vector<float>> kitLiftedThroughAFile(const fs::path& file, bool level) {
    const auto bytes = platform::Files::read(file);
    if (!bytes) return std::nullopt;
    auto sound = platform::AudioFile::decodeWithLibrary(bytes.bytes);
    if (!sound) return std::nullopt;
    float peak = 0;
    for (float s : sound->buffer.samples) peak = std::max(peak, std::abs(s));
    const auto lift = NavThud::liftFor(peak, level, true);
    for (float& s : sound->buffer.samples) s *= lift.lift * lift.headroom;
    const int fd = ::memfd_create("lifted", 0);
    if (fd < 0) return std::nullopt;
    const bool written = platform::AudioFile::write(fd, sound->buffer, sound->format);
    std::string out(static_cast<std::size_t>(std::max<off_t>(0, ::lseek(fd, 0, SEEK_END))), '\0');
    const bool read = ::pread(fd, out.data(), out.size(), 0) == static_cast<ssize_t>(out.size());
    ::close(fd);
    if (!written || !read) return std::nullopt;
    auto back = platform::AudioFile::decodeWithLibrary(out);
    if (!back) return std::nullopt;
    return back->buffer.samples;
}

// This test verifies that every bundled sound, lifted either way, holds the samples the lift
// through a written 16-bit file gives.
TEST_F(NavThudKit, LiftedBundleSoundsMatchTheLiftThroughAFile) {
    const auto sounds = NavThud::shippedSoundsDir();
    ASSERT_TRUE(sounds);
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(*sounds)) {
        if (entry.path().extension() != ".wav") continue;
        for (bool level : {false, true}) {
            SCOPED_TRACE(entry.path().filename().string() + (level ? ", levelled" : ""));
            const auto expected = kitLiftedThroughAFile(entry.path(), level);
            ASSERT_TRUE(expected);
            const auto player = NavThud::lifted(entry.path(), level, true, "lifted");
            ASSERT_TRUE(player);
            EXPECT_FALSE(player->buffer()->pcm16.empty()) << "kept in 16 bits";
            EXPECT_EQ(player->buffer()->floats(), *expected);
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace kestramond
