/*
 * Saves a configuration, plays the edit feedback and compares what the simulated trackpad and
 * audio output left in the journal. A table of cases covers the sound and haptic switches and the
 * choice of voice. A second test lays out a fixed-size view inside the popover chrome and checks
 * the resulting sizes.
 */
#include <gtest/gtest.h>

#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/feel/GlassPopoverChrome.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

namespace probe = platform::testing;
using platform::sim::HapticActuated;

class EditFeedbackTest : public testing::FeelFixture {};

// This test verifies the edit signal: the snap pulse first, then the edit sound, each under its
// own switch.
TEST_F(EditFeedbackTest, SnapThenEditSoundEachUnderItsSwitch) {
    struct Case {
        const char* name;
        std::function<void(RadialConfig&)> settings;
        bool pulse;
        // No value means the list of played sounds must be empty, not that the sound goes
        // unchecked.
        std::optional<std::string> sound;
    };
    const Case cases[] = {
        {"both", [](RadialConfig&) {}, true, "timer-pass-center-3.wav"},
        {"sounds off", [](RadialConfig& c) { c.soundsEnabled = false; }, true, std::nullopt},
        {"the edit cue off", [](RadialConfig& c) { c.soundCuesOff = {"edit"}; }, true,
         std::nullopt},
        {"the snap feel off", [](RadialConfig& c) { c.hapticFeelsOff = {"snap"}; }, false,
         "timer-pass-center-3.wav"},
        {"both off",
         [](RadialConfig& c) {
             c.soundsEnabled = false;
             c.hapticFeelsOff = {"snap"};
         },
         false, std::nullopt},
        {"a voice the edit cue does not offer plays its default",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"edit", "system"}};
         },
         true, "timer-pass-center-3.wav"},
        {"the shipped voice: the navigation thud",
         [](RadialConfig& c) {
             c.soundCueVoice = {{"edit", "shipped"}};
         },
         true, "nav thud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) {
            // The saved configuration outlives a round of the loop. Without starting over, the
            // switch set by "sounds off" would still hold in the next case.
            config = ConfigManager::shippedDefaults();
            c.settings(config);
        });
        // Lets work queued by the save finish before the journal is cleared, so what is recorded
        // afterwards comes from play().
        runUntilIdle();
        journal().clear();
        EditFeedback::play();
        runUntilIdle();
        // One actuation of pulse 6, the second field. Whole lists are compared, so an extra pulse
        // or sound fails the case too.
        const std::vector<HapticActuated> snap{{1, 6, 0, 0, 0}};
        EXPECT_EQ(pulses(), c.pulse ? snap : std::vector<HapticActuated>());
        EXPECT_EQ(soundLabels(),
                  c.sound ? std::vector<std::string>{*c.sound} : std::vector<std::string>());
    }
}

// This test verifies the glass chrome of a popover's content: 14 points inside the glass, the
// glass 6 points inside the edge.
TEST_F(EditFeedbackTest, GlassPopoverChromeMargins) {
    platform::ui::HostingView host(platform::ui::ColorView(platform::drawing::Color::red)
                                       .frame(100, 40)
                                       .tag("content")
                                       .modifier(GlassPopoverChrome{18}));
    host.setFrame({0, 0, 140, 80});
    host.updateNow();
    // Both margins count on each side: 100 + 2 * (14 + 6) = 140 wide and 40 + 2 * 20 = 80 high.
    // The content therefore starts at 20, 20.
    EXPECT_EQ(host.fittingSize(), (platform::Size{140, 80}));
    platform::testing::Probe p(host);
    EXPECT_EQ(p.find(probe::tag("content")).frame(), (platform::Rect{20, 20, 100, 40}));
}

}  // namespace
}  // namespace kestramond
