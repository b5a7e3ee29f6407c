#pragma once

// The base of the legend tests: the simulated desktop with the configuration loaded from the
// test's home, and a way to change it as another writer would.

#include <functional>
#include <utility>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class LegendFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        runUntilIdle();
    }
    static void editConfig(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }
    static const RadialConfig& live() { return ConfigManager::shared().config(); }
};

}  // namespace kestramond::testing
