#pragma once

// What the sound and haptics tests share: the simulated desktop with its trackpad and audio
// output, the configuration loaded from the test's home, the log's lines, and the journal's
// pulses and sounds with their times.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

class FeelFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Decided once per process: set before anything asks.
        platform::Bundle::main().setDeveloperBuild(developerBuild());
        ConfigManager::shared().load();
        log = std::make_unique<LogCapture>();
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }

    virtual bool developerBuild() const { return false; }

    static void editConfig(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }

    std::vector<platform::sim::HapticActuated> pulses() {
        return journal().effects<platform::sim::HapticActuated>();
    }
    // (milliseconds since `since`, pulse) of every pulse that played.
    std::vector<std::pair<long, int>> playedPulses(double since) {
        std::vector<std::pair<long, int>> out;
        for (const auto& e : journal().entriesOf<platform::sim::HapticActuated>()) {
            const auto& p = std::get<platform::sim::HapticActuated>(e.effect);
            if (p.status == 0) out.emplace_back(std::lround((e.uptime - since) * 1000), p.pulse);
        }
        return out;
    }
    std::vector<platform::sim::SoundPlayed> sounds() {
        return journal().effects<platform::sim::SoundPlayed>();
    }
    std::vector<platform::sim::SystemSoundPlayed> systemSounds() {
        return journal().effects<platform::sim::SystemSoundPlayed>();
    }
    std::vector<std::string> soundLabels() {
        std::vector<std::string> out;
        for (const auto& s : sounds()) out.push_back(s.label);
        return out;
    }

    std::unique_ptr<LogCapture> log;
};

}  // namespace kestramond::testing
