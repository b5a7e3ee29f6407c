// Per-app volume levels on the simulated desktop and the manual clock: taps follow the levels,
// the apps and their audio processes, and the output device; levels survive a relaunch.

#include <gtest/gtest.h>

#include <cmath>

#include "AudioFixture.h"
#include "Kestramond/actions/AppVolume.h"
#include "KestramondCore/model/VolumeTaper.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimBackends.h"

namespace kestramond {
namespace {

using platform::AudioObjectID;
using platform::UserDefaults;
using platform::sim::SimAudio;

constexpr const char* kPlayer = "com.example.player";

class AppVolumeTest : public testing::AudioFixture {
protected:
    AppVolume& volume() { return AppVolume::shared(); }
    std::optional<double> stored(const std::string& bid) {
        auto levels = UserDefaults::standard().numbers(AppVolume::kLevelsKey);
        if (!levels || !levels->count(bid)) return std::nullopt;
        return levels->at(bid);
    }
    float taper(double level) {
        return static_cast<float>(VolumeTaper::gain(level, VolumeTaper::defaultRangeDB));
    }
};

TEST_F(AppVolumeTest, ANudgeFromNoEntryStartsAtFullAndBuildsATap) {
    runWithAudio(kPlayer);
    EXPECT_TRUE(volume().nudge(kPlayer, -0.01));
    EXPECT_DOUBLE_EQ(volume().levels().at(kPlayer), 0.99);
    EXPECT_DOUBLE_EQ(*stored(kPlayer), 0.99);
    ASSERT_NE(volume().tap(kPlayer), nullptr);
    EXPECT_FLOAT_EQ(volume().tap(kPlayer)->gain(), taper(0.99));

    // A live tap takes a new gain without a rebuild.
    const AudioObjectID tap = volume().tap(kPlayer)->tapID();
    EXPECT_TRUE(volume().nudge(kPlayer, -0.49));
    EXPECT_EQ(volume().tap(kPlayer)->tapID(), tap);
    EXPECT_FLOAT_EQ(volume().tap(kPlayer)->gain(), taper(0.5));

    // Back to full: the tap goes at once, and closing the dial removes the entry.
    EXPECT_TRUE(volume().set(0.995, kPlayer));
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    EXPECT_TRUE(audio().taps().empty());
    volume().settle(kPlayer);
    EXPECT_FALSE(volume().levels().count(kPlayer));
    EXPECT_EQ(stored(kPlayer), std::nullopt);
}

TEST_F(AppVolumeTest, LevelsAreClampedAndAnEmptyIdentifierIsRefused) {
    runWithAudio(kPlayer);
    EXPECT_TRUE(volume().set(1.5, kPlayer));
    EXPECT_EQ(volume().levels().at(kPlayer), 1.0);
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    EXPECT_TRUE(volume().set(-0.3, kPlayer));
    EXPECT_EQ(volume().levels().at(kPlayer), 0.0);
    ASSERT_NE(volume().tap(kPlayer), nullptr);
    EXPECT_EQ(volume().tap(kPlayer)->gain(), 0.0f);  // silent, but tapped
    EXPECT_TRUE(volume().set(std::nan(""), kPlayer));
    EXPECT_EQ(volume().levels().at(kPlayer), 0.0);
    EXPECT_FALSE(volume().set(0.5, ""));
    EXPECT_FALSE(volume().levels().count(""));
    // Not running: the level is kept, but nothing is in effect.
    EXPECT_FALSE(volume().set(0.5, "com.example.absent"));
    EXPECT_EQ(volume().levels().at("com.example.absent"), 0.5);
}

TEST_F(AppVolumeTest, ResetAndTheOwnAppAreLogged) {
    runWithAudio(kPlayer);
    volume().reset(kPlayer);
    EXPECT_TRUE(lines().empty());
    volume().set(0.4, kPlayer);
    clearLines();
    volume().reset(kPlayer);
    EXPECT_FALSE(volume().levels().count(kPlayer));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[APPVOL] com.example.player: tap released",
                           "[APPVOL] com.example.player: reset to 100 % from the panel"}));
    clearLines();
    EXPECT_FALSE(volume().nudge(platform::Bundle::main().identifier(), -0.1));
    EXPECT_TRUE(volume().levels().empty());
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "[APPVOL] refused — an app volume dial may not turn Kestramond itself"}));
}

// A running app without audio processes is logged once; its tap comes with its first process.
TEST_F(AppVolumeTest, AnAppWithoutAudioWaitsForItsFirstProcess) {
    const pid_t pid = run(kPlayer);
    volume().restore();
    EXPECT_FALSE(volume().set(0.5, kPlayer));
    volume().set(0.4, kPlayer);
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[APPVOL] com.example.player: no audio processes yet — waiting"}));
    const AudioObjectID process = audio().addProcess(pid, kPlayer);
    runUntilIdle();
    ASSERT_NE(volume().tap(kPlayer), nullptr);
    EXPECT_EQ(volume().tap(kPlayer)->processes(), std::set<AudioObjectID>{process});
    audio().removeProcess(process);
    runUntilIdle();
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    EXPECT_EQ(lines().back(), "[APPVOL] com.example.player: no audio processes yet — waiting");
}

// A helper's process joins the live tap, which is retargeted in place.
TEST_F(AppVolumeTest, ANewProcessOfTheFamilyRetargetsTheLiveTap) {
    const AudioObjectID first = runWithAudio(kPlayer);
    volume().restore();
    volume().set(0.3, kPlayer);
    const AudioObjectID tap = volume().tap(kPlayer)->tapID();
    const AudioObjectID helper = audio().addProcess(9000, "com.example.player.helper");
    runUntilIdle();
    EXPECT_EQ(volume().tap(kPlayer)->tapID(), tap);
    EXPECT_EQ(volume().tap(kPlayer)->processes(), (std::set<AudioObjectID>{first, helper}));
}

TEST_F(AppVolumeTest, AnAppThatQuitsLosesItsTapAndGetsANewOneHalfASecondAfterItsRelaunch) {
    const pid_t pid = run(kPlayer);
    audio().addProcess(pid, kPlayer);
    volume().set(0.5, kPlayer);
    volume().restore();
    ASSERT_NE(volume().tap(kPlayer), nullptr);

    desktop().terminate(pid);
    runUntilIdle();
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    EXPECT_EQ(volume().levels().at(kPlayer), 0.5);

    // Its next instance's audio object exists before it is seen running.
    const pid_t next = pid + 50;
    audio().addProcess(next, kPlayer);
    runUntilIdle();
    run(kPlayer, next);
    runUntilIdle();
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    advance(0.49);
    EXPECT_EQ(volume().tap(kPlayer), nullptr);
    advance(0.01);
    ASSERT_NE(volume().tap(kPlayer), nullptr);
    EXPECT_FLOAT_EQ(volume().tap(kPlayer)->gain(), taper(0.5));
}

// A refused set is not tried again until it changes; a new output device rebuilds every live tap
// and tries the refused ones again.
TEST_F(AppVolumeTest, ADeviceChangeRebuildsTapsAndRetriesRefusedSets) {
    runWithAudio(kPlayer);
    runWithAudio("com.example.radio");
    volume().restore();
    volume().set(0.5, kPlayer);
    const AudioObjectID playerTap = volume().tap(kPlayer)->tapID();

    audio().refuse(SimAudio::Step::processTap, platform::kAudioHardwareIllegalOperationError);
    EXPECT_FALSE(volume().set(0.5, "com.example.radio"));
    audio().refuse(SimAudio::Step::processTap, std::nullopt);
    clearLines();
    volume().set(0.6, kPlayer);
    EXPECT_EQ(volume().tap("com.example.radio"), nullptr);
    EXPECT_TRUE(lines().empty());  // no new attempt

    const AudioObjectID usb = audio().addOutputDevice("USB-Headset");
    audio().setDefaultOutputDevice(usb);
    runUntilIdle();
    ASSERT_NE(volume().tap(kPlayer), nullptr);
    ASSERT_NE(volume().tap("com.example.radio"), nullptr);
    EXPECT_NE(volume().tap(kPlayer)->tapID(), playerTap);
    for (AudioObjectID device : audio().aggregateDevices())
        EXPECT_EQ(audio().aggregateDescription(device)->at("master"), "USB-Headset");
    EXPECT_EQ(audio().taps().size(), 2u);
}

// The output device's own curve sets the gain when it has one: 10 ^ ((dB(level) - dB(1)) / 20).
TEST_F(AppVolumeTest, TheDevicesOwnCurveSetsTheGainWhenItHasOne) {
    runWithAudio(kPlayer);
    audio().setVolumeCurve(SimAudio::kBuiltInOutput, [](float s) { return -96 + 90 * s; });
    volume().set(0.5, kPlayer);
    EXPECT_NEAR(volume().tap(kPlayer)->gain(), std::pow(10.0, -45.0 / 20), 1e-7);
}

// Levels read back at a relaunch; a value that is not a number is passed over, the rest kept
// and written again with the next change.
TEST_F(AppVolumeTest, LevelsSurviveARelaunchAndABadValueCostsOnlyItself) {
    UserDefaults::setStandard(UserDefaults::inMemory(
        platform::Bundle::main().identifier(),
        R"({"appVolumeLevels": {"com.a": 0.5, "com.b": "loud", "com.c": 0.2}})"));
    auto relaunched = AppVolume::make();
    EXPECT_EQ(relaunched->levels(),
              (std::map<std::string, double>{{"com.a", 0.5}, {"com.c", 0.2}}));
    relaunched->set(0.3, "com.d");
    EXPECT_EQ(UserDefaults::standard().numbers(AppVolume::kLevelsKey),
              (UserDefaults::Numbers{{"com.a", 0.5}, {"com.c", 0.2}, {"com.d", 0.3}}));
    UserDefaults::setStandard(UserDefaults::inMemory(platform::Bundle::main().identifier(),
                                                     R"({"appVolumeLevels": [0.5]})"));
    EXPECT_TRUE(AppVolume::make()->levels().empty());
}

TEST_F(AppVolumeTest, TurnedDownAppsAreListedByNameBelowFull) {
    desktop().launch({0, "com.z", "Alpha", "", ""});
    desktop().launch({0, "com.a", "Beta", "", ""});
    volume().levels = {{"com.a", 0.994}, {"com.z", 0.2}, {"com.full", 0.995}};
    EXPECT_EQ(volume().turnedDown(),
              (std::vector<AppVolume::TurnedDown>{{"com.z", 0.2}, {"com.a", 0.994}}));
}

// Whether an app has audio: read once, then cached until apps or audio processes change; a draw
// answers from the last known answer and reads again in the background.
TEST_F(AppVolumeTest, HasAudioIsCachedAndDrawingNeverWaits) {
    EXPECT_FALSE(volume().hasAudio(kPlayer));  // not running
    volume().restore();
    audio().addProcess(run(kPlayer), kPlayer);
    EXPECT_FALSE(volume().hasAudio(kPlayer));  // the cached answer, until the change is heard
    runUntilIdle();                            // the launch and the list's change empty it
    EXPECT_FALSE(volume().hasAudioForDrawing(kPlayer));  // the last known answer
    runUntilIdle();
    EXPECT_TRUE(volume().hasAudioForDrawing(kPlayer));
    EXPECT_TRUE(volume().hasAudio(kPlayer));
    EXPECT_FALSE(volume().hasAudioForDrawing("com.example.other"));  // asked at once
}

TEST_F(AppVolumeTest, TheCensusFollowsPidsNamesAndAncestors) {
    const pid_t player = run(kPlayer);
    // A child of a grandchild, and a chain of eight whose top is the player.
    desktop().addProcess({player + 1, "/x/child", false, 501});
    desktop().setParent(player + 1, player);
    desktop().addProcess({player + 2, "/x/grandchild", false, 501});
    desktop().setParent(player + 2, player + 1);
    pid_t parent = player;
    for (pid_t p = player + 10; p < player + 17; ++p) {
        desktop().addProcess({p, "/x/deep", false, 501});
        desktop().setParent(p, parent);
        parent = p;
    }
    EXPECT_EQ(AppVolume::ancestors(player + 2), (std::vector<std::int32_t>{player + 1, player}));
    EXPECT_EQ(AppVolume::ancestors(player), std::vector<std::int32_t>{});  // launchd's child
    EXPECT_EQ(AppVolume::ancestors(player + 16).size(), 6u);

    const AudioObjectID nameless = audio().addProcess(player + 2, std::nullopt);
    const AudioObjectID deep = audio().addProcess(player + 16, std::nullopt);
    const AudioObjectID noPid = audio().addProcess(4242, kPlayer);
    audio().failRead(noPid, SimAudio::Read::pid);
    const auto census = AppVolume::audioProcesses();
    ASSERT_EQ(census.size(), 3u);
    const std::set<std::int32_t> pids{player};
    EXPECT_EQ(census[0].id, nameless);
    EXPECT_TRUE(AppProcessFamily::belongs(census[0].who, kPlayer, pids));
    EXPECT_EQ(census[1].id, deep);
    EXPECT_FALSE(AppProcessFamily::belongs(census[1].who, kPlayer, pids));  // seven steps up
    EXPECT_EQ(census[2].who, AppProcessFamily::Candidate(0, kPlayer, {}));
    EXPECT_TRUE(AppProcessFamily::belongs(census[2].who, kPlayer, pids));

    audio().failProcessList(true);
    EXPECT_TRUE(AppVolume::audioProcesses().empty());
}

// An app whose helper opened audio has audio, but is playing only while it sounds; the answer
// keeps the question's order.
TEST_F(AppVolumeTest, PlayingListsTheSoundingAppsInTheQuestionsOrder) {
    const pid_t radio = run("com.example.radio");
    const pid_t player = run(kPlayer);
    const AudioObjectID helper = audio().addProcess(7000, "com.example.player.helper", false);
    audio().addProcess(radio, "com.example.radio", true);
    EXPECT_TRUE(AppVolume::appHasAudio(kPlayer));
    using Ask = std::vector<AppVolume::AppPids>;
    const Ask ask = {{kPlayer, {player}}, {"com.example.radio", {radio}}, {kPlayer, {player}}};
    EXPECT_EQ(AppVolume::playing(ask), std::vector<std::string>{"com.example.radio"});
    audio().setRunningOutput(helper, true);
    EXPECT_EQ(AppVolume::playing(ask),
              (std::vector<std::string>{kPlayer, "com.example.radio", kPlayer}));
    audio().failRead(helper, SimAudio::Read::runningOutput);
    EXPECT_EQ(AppVolume::playing(ask), std::vector<std::string>{"com.example.radio"});
}

}  // namespace
}  // namespace kestramond
