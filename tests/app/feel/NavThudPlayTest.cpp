#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/feel/NavThud.h"
#include "Platform/audio/AudioPlayer.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimSoundOutput.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

using platform::sim::SoundPlayed;
using platform::sim::SystemSoundPlayed;

// A kit file's headroom: the built-in samples peak well below 0.74.
constexpr float kKitHeadroom = 4.0f / 3.0f;

class NavThudPlay : public testing::FeelFixture {
protected:
    void SetUp() override {
        FeelFixture::SetUp();
        // The slider at today's full position: a cue whose lifted gain reaches 1 plays at 1.
        editConfig([](RadialConfig& c) { c.soundVolume = 0.75; });
    }
    // Plays and runs the audio queue; the journal's last sound.
    bool play(SoundCue cue, bool alternate = false, std::optional<double> flight = std::nullopt) {
        const bool started = NavThud::play(cue, alternate, flight);
        runUntilIdle();
        return started;
    }
    static float burstVolume(const std::vector<NavThud::Burst>& bursts, float loudness) {
        return loudness / NavThud::pcmHeadroom(NavThud::render(bursts));
    }
};

// This test verifies the player and the volume of every cue on the shipped settings.
TEST_F(NavThudPlay, EveryCueOnTheShippedSettings) {
    struct Case {
        SoundCue cue;
        const char* label;
        float volume;
    };
    const float whooshFull = 0.42f * 1.2f * 1.75f;
    const Case cases[] = {
        {SoundCue::hover, "timer-pass-center-1.wav", 1 / kKitHeadroom},
        {SoundCue::dialNotch, "timer-pass-center-1.wav", 1 / kKitHeadroom},
        {SoundCue::openMenu, "timer-pass-center-3.wav", 1 / kKitHeadroom},
        {SoundCue::nav, "timer-pass-center-3.wav", 1 / kKitHeadroom},
        {SoundCue::fire, "ui-day-select-3.wav", 1 / kKitHeadroom},
        {SoundCue::folderOpen, "ui-day-select-3.wav", 1 / kKitHeadroom},
        {SoundCue::attach, "attach tone",
         burstVolume({{210, {}, std::nullopt, 0.07, 46, 1, 0}}, 1)},
        {SoundCue::edit, "timer-pass-center-3.wav", 1 / kKitHeadroom},
        {SoundCue::logo, "weather-sting-fog.wav", 1 / kKitHeadroom},
        {SoundCue::whoosh, "model-change-1.wav", whooshFull / kKitHeadroom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cue.id()));
        journal().clear();
        EXPECT_TRUE(play(c.cue));
        ASSERT_EQ(sounds().size(), 1u);
        EXPECT_EQ(sounds()[0].label, c.label);
        EXPECT_NEAR(sounds()[0].volume, c.volume, 1e-5);
    }
    // The bell is a system sound; the alternates' cue never plays by itself.
    journal().clear();
    EXPECT_TRUE(play(SoundCue::alarm));
    EXPECT_FALSE(play(SoundCue::alternates));
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(systemSounds(), (std::vector<SystemSoundPlayed>{{"Submarine", 1.0f}}));
}

// This test verifies the alternates' door: the alternates' voice over the opening sound, and
// what switching or re-voicing the alternates does to it.
TEST_F(NavThudPlay, TheAlternatesDoor) {
    struct Case {
        const char* name;
        std::function<void(RadialConfig&)> settings;
        std::optional<std::string> label;
    };
    const Case cases[] = {
        {"the built-in alternates sample", [](RadialConfig&) {}, "timer-pass-center-2.wav"},
        {"alternates switched off: a plain open",
         [](RadialConfig& c) { c.soundCuesOff = {"alternates"}; }, "timer-pass-center-3.wav"},
        {"a fifth up of a kit open: the blip pitched",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"alternates", "fifth"}};
         },
         "tone blip, a fifth up"},
        {"a fifth up of a tone",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"alternates", "fifth"}, {"openMenu", "chime"}};
         },
         "tone chime, a fifth up"},
        {"another voice for the alternates plays in place of the open",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"alternates", "ping"}};
         },
         "tone ping"},
        {"a system voice is not offered to the alternates: their own sample",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"alternates", "system"}};
         },
         "timer-pass-center-2.wav"},
        {"a named kit sound for the alternates",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"alternates", "kit:wood-knock"}};
         },
         "Soft/wood-knock.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) {
            config.soundCuesOff.clear();
            config.soundCueVoice.clear();
            c.settings(config);
        });
        journal().clear();
        play(SoundCue::openMenu, true);
        if (c.label) {
            ASSERT_EQ(sounds().size(), 1u);
            EXPECT_EQ(sounds()[0].label, *c.label);
        } else {
            EXPECT_TRUE(sounds().empty());
        }
    }
    // An alternate voice that has no player keeps the cue silent.
    for (SoundVoice alternate : {SoundVoice::system, SoundVoice::silent})
        EXPECT_FALSE(NavThud::voicePlayer(SoundCue::openMenu, SoundVoice::kit, alternate,
                                          std::nullopt, std::nullopt, std::nullopt));
}

// This test verifies the voices a user picks: tones, clicks at random, system sounds shared by
// fire and a folder opening, and silence.
TEST_F(NavThudPlay, PickedVoices) {
    editConfig([](RadialConfig& c) {
        c.soundCueVoice = {{"openMenu", "chime"}, {"hover", "pop"},   {"fire", "system"},
                           {"nav", "shipped"},    {"logo", "silent"}, {"whoosh", "shipped"}};
    });
    play(SoundCue::openMenu);
    EXPECT_EQ(soundLabels().back(), "tone chime");
    for (int i = 0; i < 12; ++i) play(SoundCue::hover);
    std::set<std::string> clicks;
    for (const auto& label : soundLabels())
        if (label.starts_with("click pop ")) clicks.insert(label);
    EXPECT_GE(clicks.size(), 2u) << "a random variant per play";
    const std::set<std::string> variants{"click pop 650", "click pop 750", "click pop 850"};
    for (const auto& click : clicks) EXPECT_TRUE(variants.contains(click)) << click;
    play(SoundCue::nav);
    EXPECT_EQ(soundLabels().back(), "nav thud");
    play(SoundCue::whoosh);
    EXPECT_EQ(soundLabels().back(), "swoosh");
    play(SoundCue::logo);
    EXPECT_EQ(soundLabels().back(), "weather-sting-fog.wav") << "no cue offers the silent voice";
    journal().clear();
    EXPECT_TRUE(play(SoundCue::fire));
    EXPECT_TRUE(play(SoundCue::folderOpen)) << "follows fire's system voice";
    EXPECT_EQ(systemSounds(), (std::vector<SystemSoundPlayed>{{"Pop", 1.0f}, {"Pop", 1.0f}}));
    EXPECT_TRUE(sounds().empty());
}

// This test verifies loudness: level, lift, slider, the droplet's gain and a missing droplet.
TEST_F(NavThudPlay, LoudnessAndTheDroplet) {
    const std::vector<NavThud::Burst> thud{NavThud::navBurst()};
    editConfig([](RadialConfig& c) {
        c.soundVolume = 0.5;
        c.soundCueVoice = {{"nav", "shipped"}, {"edit", "droplet"}};
        c.soundCueLevel = {{"nav", 2.0}};
    });
    play(SoundCue::nav);
    EXPECT_NEAR(sounds().back().volume, burstVolume(thud, 2.0f / 3.0f), 1e-5)
        << "level 2 caps full at 1; the slider at 0.5 gives 2/3";
    // The droplet tone is missing here: the shipped thud plays at the droplet's gain.
    play(SoundCue::edit);
    EXPECT_EQ(sounds().back().label, "nav thud");
    EXPECT_NEAR(sounds().back().volume, burstVolume(thud, 0.525f * 2.0f / 3.0f), 1e-5);
    // A negative level silences; a level that is not a number is ignored.
    editConfig([](RadialConfig& c) { c.soundCueLevel = {{"nav", -1.0}}; });
    play(SoundCue::nav);
    EXPECT_EQ(sounds().back().volume, 0.0f);
    editConfig([](RadialConfig& c) { c.soundCueLevel = {{"nav", std::nan("")}}; });
    play(SoundCue::nav);
    EXPECT_GT(sounds().back().volume, 0.5f);
}

// This test verifies the droplet's seam, filled by the simulated desktop: its file plays as it
// is (only its headroom), at gain 0.25.
TEST_F(NavThudPlay, TheDropletFromTheSystemsFile) {
    const auto file = home() / "droplet.wav";
    std::vector<double> samples(4410, 0.0);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5 * std::sin(static_cast<double>(i) * 0.2);
    ASSERT_TRUE(platform::Files::write(file, NavThud::wavBytes(samples, 1)));
    soundOutput().setSystemFile(
        "/System/Library/PrivateFrameworks/ToneLibrary.framework/Versions/A/Resources/AlertTones/"
        "EncoreInfinitum/Droplet-EncoreInfinitum.caf",
        file);
    editConfig([](RadialConfig& c) { c.soundCueVoice = {{"fire", "droplet"}}; });
    play(SoundCue::fire);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0].label, "Droplet-EncoreInfinitum.caf");
    EXPECT_NEAR(sounds()[0].volume, 0.25f * 1.2f * 1.75f / kKitHeadroom, 1e-5);
    EXPECT_TRUE(
        log->contains("[SOUND] loaded droplet.wav \u2014 peak 0.450, lift x1.0, headroom x1.33"));
}

// This test verifies the switches: all sounds off, a cue off, and what audition and preview
// ignore.
TEST_F(NavThudPlay, SwitchesAuditionsAndPreviews) {
    editConfig([](RadialConfig& c) { c.soundsEnabled = false; });
    for (SoundCue cue : SoundCue::allCases()) EXPECT_FALSE(play(cue));
    NavThud::audition(SoundCue::hover, true);
    NavThud::preview(SoundCue::hover, std::string_view("chime"));
    runUntilIdle();
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(systemSounds().empty());

    editConfig([](RadialConfig& c) {
        c.soundsEnabled = true;
        c.soundCuesOff = {"hover", "openMenu"};
    });
    EXPECT_FALSE(play(SoundCue::hover));
    EXPECT_TRUE(play(SoundCue::dialNotch)) << "a switch is not inherited";
    journal().clear();
    NavThud::audition(SoundCue::hover, false);
    runUntilIdle();
    EXPECT_TRUE(sounds().empty());
    NavThud::audition(SoundCue::hover, true);
    NavThud::preview(SoundCue::hover, std::string_view("ping"));
    NavThud::preview(SoundCue::openMenu, std::nullopt);
    NavThud::audition(SoundCue::whoosh, false);
    runUntilIdle();
    EXPECT_EQ(soundLabels(),
              (std::vector<std::string>{"timer-pass-center-1.wav", "tone ping",
                                        "timer-pass-center-3.wav", "model-change-1-d015.wav"}))
        << "an audition of the whoosh is the shortest flight";
    EXPECT_EQ(ConfigManager::shared().config().soundCueVoice.size(), 0u)
        << "a preview stores nothing";

    // The alternates' audition: the opening sound with its voice, even with "openMenu" off.
    journal().clear();
    NavThud::audition(SoundCue::alternates, false);
    runUntilIdle();
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"timer-pass-center-2.wav"});
    editConfig([](RadialConfig& c) { c.soundCuesOff = {"alternates"}; });
    journal().clear();
    NavThud::audition(SoundCue::alternates, true);
    runUntilIdle();
    EXPECT_TRUE(sounds().empty());
    NavThud::preview(SoundCue::alternates, std::string_view("fifth"));
    runUntilIdle();
    EXPECT_EQ(soundLabels(), std::vector<std::string>{"tone blip, a fifth up"});
}

// This test verifies that an output that cannot sound stays silent and says so once.
TEST_F(NavThudPlay, AMissingOutputIsReportedOnce) {
    soundOutput().setDeviceMissing(true);
    play(SoundCue::hover);
    play(SoundCue::fire);
    play(SoundCue::alarm);
    EXPECT_TRUE(sounds().empty());
    EXPECT_TRUE(systemSounds().empty());
    EXPECT_EQ(log->startingWith("[SOUND] the audio output"),
              std::vector<std::string>{
                  "[SOUND] the audio output does not open (no device); sounds stay silent"});
}

// This test verifies that a player restarts from its beginning when played again, and follows
// the clock while it sounds.
TEST_F(NavThudPlay, APlayerRestartsFromItsBeginning) {
    auto player = NavThud::makePlayer({{440, {}, std::nullopt, 0.2, 10, 1, 0}}, "test tone");
    ASSERT_TRUE(player);
    EXPECT_NEAR(player->duration(), 0.2, 1e-4);
    NavThud::playAsync(player.get(), 0.5f);
    advance(0.1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime(), 0.1, 1e-9);
    NavThud::playAsync(player.get(), 0.5f);
    EXPECT_NEAR(player->currentTime(), 0, 1e-9);
    advance(0.25);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(sounds().size(), 2u);
}

}  // namespace
}  // namespace kestramond
