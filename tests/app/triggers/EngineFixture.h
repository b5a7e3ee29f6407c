#pragma once

// A started trigger engine on the simulated input, with every callback it reports recorded as a
// short text on the main thread ("trigger main", "release main parked=1", "fired main hotkey
// tap"), and the diagnostic log collected. A stand-in ring opens on a lane's trigger while none
// is open and closes on the next one, as the menu controller answers the open ring's own lane.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../log/LogCapture.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

// Modifier flags and key codes the engine tests press.
namespace keys {
inline constexpr std::uint64_t kCmd = ModifierFlags::command, kOpt = ModifierFlags::option,
                               kShift = ModifierFlags::shift;
inline constexpr std::uint16_t kK = 40, kJ = 38, kThree = 20, kSlash = 44, kEscape = 53,
                               kHyper = 110;
}  // namespace keys

class EngineFixture : public platform::testing::PlatformFixture {
protected:
    using Lane = HotkeyManager::LaneKind;

    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
        platform::NotificationCenter::default_().addObserver(
            HotkeyManager::kTriggerFired, [this](const platform::Notification& n) {
                calls.push_back("fired " + n.value<std::string>("lane").value_or("?") + " " +
                                n.value<std::string>("source").value_or("?") + " " +
                                n.value<std::string>("gesture").value_or(""));
            });
        engine = std::make_unique<HotkeyManager>();
        install(*engine);
    }
    void TearDown() override {
        engine.reset();
        log_.reset();
        PlatformFixture::TearDown();
    }

    void install(HotkeyManager& e) {
        for (Lane lane : HotkeyManager::laneOrder) {
            const std::string name = HotkeyManager::laneName(lane);
            e.triggerCallback(lane) = [this, name, &e] {
                calls.push_back("trigger " + name);
                if (!ringOpen) {
                    ringOpen = true;
                    e.setMenuIsOpen(true);
                    e.noteMenuOpenedBy(HotkeyManager::openingKey);
                } else {
                    ringOpen = false;
                    e.setMenuIsOpen(false);
                }
            };
            e.holdReleaseCallback(lane) = [this, name](bool parked) {
                calls.push_back("release " + name + " parked=" + (parked ? "1" : "0"));
            };
        }
        e.onAltLayer = [this](bool on) {
            calls.push_back(std::string("altLayer ") + (on ? "1" : "0"));
        };
        e.onAltLock = [this](bool on) {
            calls.push_back(std::string("altLock ") + (on ? "1" : "0"));
        };
        e.onEscape = [this] { calls.push_back("escape"); };
        e.onScreenshotChord = [this](bool instant) {
            calls.push_back(std::string("screenshot ") + (instant ? "1" : "0"));
        };
        e.onTapFailed = [this] { calls.push_back("tapFailed"); };
        e.onAnnotate = [this](bool down) {
            // On the tap thread: recorded through the main queue to keep `calls` main-only.
            platform::MainQueue::async(
                [this, down] { calls.push_back(std::string("annotate ") + (down ? "1" : "0")); });
        };
    }

    // Fingers on the built-in trackpad, through its frame thread: `fingers` contacts land
    // together, rest `hold` seconds and lift.
    void padTap(int fingers, double hold = 0.1) {
        using Contact = platform::sim::SimMultitouch::Contact;
        std::vector<Contact> hand;
        for (int i = 0; i < fingers; ++i)
            hand.push_back({.id = i + 1, .state = 3, .x = 0.3f + 0.1f * static_cast<float>(i)});
        multitouch().frame(multitouch().device(1), hand);
        advance(hold);
        multitouch().frame(multitouch().device(1), std::vector<Contact>{});
        settle();
    }

    // The log's messages without their stamps, after the queues ran.
    std::vector<std::string> logLines() {
        settle();
        return log_->messages();
    }
    std::vector<std::string> logged(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& line : logLines())
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }

    // The bound modifier's decisions, without its edge lines.
    std::vector<std::string> ctrlLines() {
        std::vector<std::string> out;
        for (auto& line : logged("[CTRLKEY]"))
            if (!line.starts_with("[CTRLKEY] edge")) out.push_back(line);
        return out;
    }

    std::unique_ptr<HotkeyManager> engine;
    std::vector<std::string> calls;
    bool ringOpen = false;

private:
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
