#include <gtest/gtest.h>

#include "Kestramond/feel/Haptics.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimMultitouch.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

using platform::sim::HapticActuated;
using platform::sim::SimMultitouch;
using Pulses = std::vector<std::pair<long, int>>;
using Steps = std::vector<HapticStep>;

class HapticsTest : public testing::FeelFixture {};

// This test verifies a pattern's rhythm on the manual clock: later pulses at absolute deadlines,
// the first stored wait ignored, and a newer play dropping what the older still had waiting.
TEST_F(HapticsTest, PatternsPlayOnTimeAndANewerOneDropsTheRest) {
    const double start = clock().uptime();
    Haptics::play(Steps{{4, 300}, {5, 70}, {6, 70}});
    advance(0.2);
    EXPECT_EQ(playedPulses(start), (Pulses{{0, 4}, {70, 5}, {140, 6}}));

    journal().clear();
    const double again = clock().uptime();
    Haptics::play(Steps{{4, 0}, {5, 70}, {6, 70}});
    advance(0.05);
    Haptics::play(Steps{{16, 0}, {1, 40}});
    advance(0.3);
    EXPECT_EQ(playedPulses(again), (Pulses{{0, 4}, {50, 16}, {90, 1}}));

    // An empty play touches nothing: the running pattern goes on.
    journal().clear();
    const double third = clock().uptime();
    Haptics::play(Steps{{4, 0}, {5, 70}});
    Haptics::play(Steps{});
    advance(0.1);
    EXPECT_EQ(playedPulses(third), (Pulses{{0, 4}, {70, 5}}));
}

// This test verifies `feel`: switched-off moments play nothing and cancel nothing; a stored
// pattern is sanitized; the default is one pulse.
TEST_F(HapticsTest, FeelFollowsTheMomentsSettings) {
    const double start = clock().uptime();
    Haptics::feel(HapticFeel::cancel);
    runUntilIdle();
    EXPECT_EQ(playedPulses(start), (Pulses{{0, 2}}));

    journal().clear();
    editConfig([](RadialConfig& c) {
        c.hapticFeelsOff = {"tick"};
        c.hapticPattern["fire"] = {{6, 500}, {9, 10}, {3, 5}};
    });
    const double later = clock().uptime();
    Haptics::play(Steps{{4, 0}, {5, 70}});
    Haptics::feel(HapticFeel::tick);
    advance(0.1);
    EXPECT_EQ(playedPulses(later), (Pulses{{0, 4}, {70, 5}})) << "the switched-off tick";

    journal().clear();
    const double fire = clock().uptime();
    Haptics::feel(HapticFeel::fire);
    advance(0.1);
    EXPECT_EQ(playedPulses(fire), (Pulses{{0, 6}, {20, 3}}));
}

// This test verifies the lab pulse: the caller's two values, its log line, and no part in the
// patterns.
TEST_F(HapticsTest, LabPulsesLogTheirStatusAndLeavePatternsAlone) {
    const double start = clock().uptime();
    Haptics::play(Steps{{4, 0}, {5, 70}});
    Haptics::lab(6, 0.5f, 1.0f);
    advance(0.1);
    EXPECT_EQ(playedPulses(start), (Pulses{{0, 4}, {0, 6}, {70, 5}}));
    EXPECT_EQ(pulses()[1], (HapticActuated{1, 6, 0.5f, 1.0f, 0}));
    EXPECT_EQ(pulses()[0], (HapticActuated{1, 4, 0, 0, 0}));
    EXPECT_TRUE(log->contains("[HAPTIC] lab pulse 6 a=0.5 b=1.0 \u2192 0"));
    Haptics::lab(2, 0, 1.5f);
    runUntilIdle();
    EXPECT_TRUE(log->contains("[HAPTIC] lab pulse 2 a=0.0 b=1.5 \u2192 0"));
}

// This test verifies how the actuator is found, kept and reopened, and the silence without one.
TEST_F(HapticsTest, TheActuatorIsFoundKeptAndReopenedOnce) {
    // The first trackpad's actuator does not open: the second one serves, and stays.
    multitouch().addDevice();
    multitouch().setActuatorStatuses(1, {.creates = true, .open = -1});
    Haptics::actuate(4);
    Haptics::actuate(5);
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{2, 4, 0, 0, 0}, {2, 5, 0, 0, 0}}));
    EXPECT_EQ(multitouch().liveActuators(), 1u);

    // A refusal reopens once; a second refusal is logged and the pulse is lost.
    journal().clear();
    multitouch().setActuatorStatuses(2, {.actuate = 7});
    Haptics::actuate(6);
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{2, 6, 0, 0, 7}, {2, 6, 0, 0, 7}}));
    EXPECT_EQ(log->startingWith("[HAPTIC]"),
              std::vector<std::string>{"[HAPTIC] actuate(6) failed even after reopen"});
    EXPECT_EQ(multitouch().liveActuators(), 1u) << "the refused actuator was given back";

    // The actuator comes back to life: the kept one plays without another search.
    journal().clear();
    multitouch().setActuatorStatuses(2, {});
    Haptics::actuate(3);
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{2, 3, 0, 0, 0}}));
}

// This test verifies that without the entry points or a trackpad nothing plays and nothing is
// logged.
TEST_F(HapticsTest, WithoutTheFrameworkOrATrackpadPulsesDropSilently) {
    multitouch().setSymbolMissing("MTActuatorActuate", true);
    Haptics::feel(HapticFeel::fire);
    Haptics::lab(6, 1, 1);
    runUntilIdle();
    EXPECT_TRUE(pulses().empty());
    EXPECT_TRUE(log->startingWith("[HAPTIC]").empty());
}

TEST_F(HapticsTest, WithoutATrackpadPulsesDropAndTheNextOneSearchesAgain) {
    multitouch().setListedInRegistry(1, false);
    Haptics::actuate(4);
    runUntilIdle();
    EXPECT_TRUE(pulses().empty());
    multitouch().setListedInRegistry(1, true);
    Haptics::actuate(5);
    runUntilIdle();
    EXPECT_EQ(pulses(), (std::vector<HapticActuated>{{1, 5, 0, 0, 0}}));
    EXPECT_TRUE(log->startingWith("[HAPTIC]").empty());
}

}  // namespace
}  // namespace kestramond
