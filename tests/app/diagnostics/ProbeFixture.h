#pragma once

// Shared by the probe tests: the shipped configuration with menus of the test's own, pill and
// folder makers, and the log's lines.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/config/TestPills.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

class ProbeFixture : public platform::testing::PlatformFixture, protected TestPills {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        if (developerBuild()) platform::Bundle::main().setDeveloperBuild(true);
        log = std::make_unique<LogCapture>();
        ConfigManager::shared().load();
    }
    void TearDown() override {
        log.reset();
        PlatformFixture::TearDown();
    }

    // Whether the test runs as a developer build (decided before anything reads it).
    virtual bool developerBuild() const { return false; }

    static SliceConfig folder(std::string label, int children) {
        SliceConfig p = pill(label);
        p.actionType = "submenu";
        p.children = pills(label + ".", children);
        return p;
    }

    // A menu whose layers hold these pills, in order; it starts on its last layer.
    static MenuLayers<SliceConfig> menu(std::vector<std::vector<SliceConfig>> layers,
                                        bool fixedEight = false) {
        MenuLayers<SliceConfig> m;
        for (auto& pills : layers) {
            MenuLayer<SliceConfig> layer;
            layer.id = platform::Uuid::random();
            layer.slices = std::move(pills);
            m.layers.push_back(std::move(layer));
        }
        if (!m.layers.empty()) m.startLayerID = m.layers.back().id;
        m.fixedEightSlots = fixedEight;
        return m;
    }
    // The configuration's menus replaced whole.
    static void setMenus(std::map<std::string, MenuLayers<SliceConfig>> menus) {
        RadialConfig config = ConfigManager::shared().config();
        config.menus.clear();
        for (auto& [key, m] : menus) config.menus[key] = std::move(m);
        ConfigManager::shared().save(std::move(config));
    }

    // The log's messages starting with `prefix`, once the queues have run.
    std::vector<std::string> lines(const std::string& prefix) {
        runUntilIdle();
        return log->startingWith(prefix);
    }

    std::unique_ptr<LogCapture> log;
};

}  // namespace kestramond::testing
