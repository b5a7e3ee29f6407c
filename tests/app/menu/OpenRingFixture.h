#pragma once

// An open ring without the application around it: the controller with its view model, a square
// panel of 400 points at (500, 300) on the simulated screen, a trigger engine that is not
// started, the live configuration and the log lines. Builders for pills and layers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/NativeView.h"

namespace kestramond::testing {

class OpenRingFixture : public platform::testing::PlatformFixture {
protected:
    using Layer = RingSession::Layer;
    static constexpr platform::Rect kPanel{500, 300, 400, 400};

    void SetUp() override {
        PlatformFixture::SetUp();
        beforeLoad();
        ScreenSpace::resetPrimaryHeight();
        StandInCalls::clear();
        ConfigManager::shared().load();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
        ring = std::make_unique<RadialMenuController>();
        ring->stateForTesting().hotkeyManager = &engine;
        model = &ring->ensureModel();
        ring->stateForTesting().panel = std::make_shared<RadialMenuPanel>(kPanel.width());
        ring->panel()->setFrame(kPanel, false);
    }
    // Runs before the configuration is first loaded (the build's kind is read then).
    virtual void beforeLoad() {}
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        ring.reset();
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        HotkeyManager::navHoldKeyForTaps = -1;
        PlatformFixture::TearDown();
    }

    static SliceConfig pill(std::string label, std::optional<int> slot = std::nullopt) {
        SliceConfig p;
        p.label = std::move(label);
        p.slot = slot;
        return p;
    }
    static std::vector<SliceConfig> pills(int n, const std::string& prefix = "p") {
        std::vector<SliceConfig> out;
        for (int i = 0; i < n; ++i) out.push_back(pill(prefix + std::to_string(i)));
        return out;
    }
    static SliceConfig withAlt(SliceConfig main, std::optional<int> altSlot = std::nullopt) {
        main.altActionBox = std::vector<SliceConfig>{pill(main.label + " alt", altSlot)};
        return main;
    }
    static Layer layer(std::string name, std::vector<SliceConfig> slices, std::string key = "") {
        Layer l;
        l.id = platform::Uuid::random();
        l.name = std::move(name);
        l.key = std::move(key);
        l.slices = std::move(slices);
        return l;
    }
    // The trackpad pulses at that feel's default pulse in the journal, once the queues settle.
    std::size_t felt(HapticFeel feel) {
        runUntilIdle();
        std::size_t n = 0;
        for (const auto& p : journal().effects<platform::sim::HapticActuated>())
            n += p.pulse == feel.pulse();
        return n;
    }
    static void editConfig(const std::function<void(RadialConfig&)>& change) {
        RadialConfig copy = ConfigManager::shared().config();
        change(copy);
        ConfigManager::shared().save(std::move(copy));
    }

    // A visible ring on `layers`, at layer `current`, its model showing that layer's pills.
    void openOn(std::vector<Layer> layers, int current = 0) {
        ring->setEffectiveLayers(std::move(layers));
        ring->stateForTesting().currentLayerID =
            ring->effectiveLayers()[static_cast<std::size_t>(current)].id;
        ring->setVisible(true);
        model->slices = ring->effectiveLayers()[static_cast<std::size_t>(current)].slices;
        model->emergence.bodyT = 1.0;
    }
    // Gives the panel a content view, so the frame clock can run on it; `advance` steps it.
    void withFrameClock() {
        ring->panel()->setContentView(std::make_shared<platform::ui::NativeView>());
        ring->panel()->orderFront();
    }
    // Puts the pointer at a screen point (y up).
    void pointerAt(platform::Point p) { desktop().setPointer(p); }
    platform::Point hub() const { return {kPanel.midX(), kPanel.midY()}; }

    // The log's messages so far, without their stamps, that contain `needle`.
    std::vector<std::string> logged(const std::string& needle) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& line : lines_)
            if (auto at = line.find(needle); at != std::string::npos)
                out.push_back(line.substr(at));
        return out;
    }

    // Forgets the lines logged so far (a table's next case starts clean).
    void forgetLogged() { lines_.clear(); }
    // The same once the queued lines have landed.
    void clearLog() {
        runUntilIdle();
        forgetLogged();
    }

    HotkeyManager engine;
    std::unique_ptr<RadialMenuController> ring;
    KestramondModel* model = nullptr;

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
