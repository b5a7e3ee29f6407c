#pragma once

// The simulated desktop with a pill size of 60, the diagnostic log collected, and the shared
// dial panel closed again after each test.

#include <optional>
#include <string>
#include <vector>

#include "../log/LogCapture.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/DialController.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class DialsFixture : public platform::testing::PlatformFixture {
protected:
    static constexpr double kPill = 60;

    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
        ConfigManager::shared().load();
        RadialConfig config = ConfigManager::shared().config();
        config.appearance.pillSize = kPill;
        ConfigManager::shared().save(config);
    }
    void TearDown() override {
        DialController::shared().close();
        runUntilIdle();
        log_.reset();
        PlatformFixture::TearDown();
    }
    std::vector<std::string> logged(std::string_view prefix) {
        runUntilIdle();
        return log_->startingWith(prefix);
    }
    // Frames of 1/120 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) advance(1.0 / 120);
    }

private:
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
