#pragma once

// Shared by the content view tests: a model with eight pills on the default look, its content
// view, pill makers, the ring centre, a folder opener and the ring the pictures show.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/config/TestPills.h"

namespace kestramond::testing {

class ContentFixture : public platform::testing::PlatformFixture, protected TestPills {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        if (developerBuild()) platform::Bundle::main().setDeveloperBuild(true);
        StandInCalls::clear();
        ConfigManager::shared().load();
        setStyle("drill");
        model.slices = pills("p", 8);
    }
    void TearDown() override {
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        PlatformFixture::TearDown();
    }

    // Whether the test runs as a developer build (decided before anything reads it).
    virtual bool developerBuild() const { return false; }

    static void setStyle(const std::string& style) {
        RadialConfig config = ConfigManager::shared().config();
        config.submenuStyle = style;
        ConfigManager::shared().save(config);
    }

    static SliceConfig folder(std::string label) {
        SliceConfig p = pill(std::move(label));
        p.actionType = "submenu";
        return p;
    }

    // The pills of the ring's pictures, with these icons: the Apps folder at 1, a volume dial at
    // 2 and a tinted pill at 5.
    std::vector<SliceConfig> picturedPills(const char* const (&icons)[8]) {
        std::vector<SliceConfig> rows = model.slices();
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i].icon = icons[i];
        rows[1] = folder("Apps");
        makeDial(rows[2], "Volume", "volume");
        rows[5].tint = "#CC5533";
        return rows;
    }
    // `pill` made a dial that turns the system's `what` up and down.
    static void makeDial(SliceConfig& pill, std::string label, const std::string& what) {
        pill.actionType = "dial";
        pill.label = std::move(label);
        pill.hotkey = "sys:" + what + "+";
        pill.script = "sys:" + what + "-";
    }
    // Root pill `index` open on the pictures' four petals, one tinted, one with an icon of its
    // own; returns them.
    std::vector<SliceConfig> openPicturedFolder(int index) {
        std::vector<SliceConfig> petals = pills("Petal ", 4);
        petals[0].tint = "#33AA66";
        petals[2].icon = "bolt";
        model.satelliteParent = index;
        model.satelliteSlices = petals;
        model.satOpenT = 1;
        return petals;
    }
    // The ring emerged and shown, as a picture of the open ring wants it.
    void presentEmerged() {
        model.primedPulse = model.emergePulse();
        model.emergence.bodyT = 1;
        model.isPresented = true;
    }

    // Root pill `index` opens a folder of `petals` children.
    void openFolder(int index, int petals) {
        model.satelliteParent = index;
        model.satelliteSlices = pills("s", petals);
    }

    double h() const { return RingCapture::modelFrameCenter(model); }
    double orbit() const { return KestramondContent::liveOrbit(model); }
    static platform::Point toward(double deg, double length) {
        const double rad = deg * std::numbers::pi / 180;
        return {std::cos(rad) * length, std::sin(rad) * length};
    }
    static void expectNear(platform::Point a, platform::Point b, double eps = 1e-9) {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
    }

    KestramondModel model;
    KestramondContent content{&model};
};

}  // namespace kestramond::testing
