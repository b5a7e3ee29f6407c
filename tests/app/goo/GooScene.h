#pragma once

// Shared by the goo tests: a model with pills on a circle and a content geometry answering from
// it, so the physics and the strands can be driven without the content view.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/GooPhysics.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class GooSceneReads : public GooReads {
public:
    platform::Point centre{200, 200};
    double orbit = 120;
    int count = 8;
    std::map<int, FlipFrame> rootFlips;
    std::map<int, FlipFrame> petalFlips;
    std::map<int, platform::Size> charges;
    std::set<int> reactingPetals;
    std::set<int> cardPetals;
    int mode = 0;
    int* hubGone = nullptr;
    std::map<int, std::string> rootTints;
    std::map<int, std::string> petalTints;
    std::map<int, RootBodyOwner> owners;
    std::set<int> coverHides;
    std::set<int> reactingRoots;
    std::map<int, double> pillT;

    platform::Point ringCentre() const override { return centre; }
    double liveOrbit() const override { return orbit; }
    platform::Point pillCenter(int index) const override {
        const double a = (index * 360.0 / count - 90) * M_PI / 180;
        return {centre.x + orbit * std::cos(a), centre.y + orbit * std::sin(a)};
    }
    platform::Size armChargeOffset(PillSurface surface, int index) const override {
        if (surface != PillSurface::root) return {};
        auto it = charges.find(index);
        return it == charges.end() ? platform::Size{} : it->second;
    }
    FlipFrame flipFrame(int index, PillSurface surface) const override {
        const auto& flips = surface == PillSurface::root ? rootFlips : petalFlips;
        auto it = flips.find(index);
        return it == flips.end() ? FlipFrame{} : it->second;
    }
    bool isReacting(PillSurface surface, int index) const override {
        return surface == PillSurface::satellite ? reactingPetals.count(index) > 0
                                                 : reactingRoots.count(index) > 0;
    }
    bool cardOwns(int petal) const override { return cardPetals.count(petal); }
    std::optional<platform::Point> satPetalCenter(int petal) const override {
        // Petals fan out beyond pill 0.
        const platform::Point folder = pillCenter(0);
        return platform::Point{folder.x + (petal - 1) * 70, folder.y - 80};
    }
    std::optional<Bloom> satBloom() const override { return std::nullopt; }
    std::optional<FanPicture> openFanPicture() const override { return std::nullopt; }
    int entranceMode() const override { return mode; }
    std::optional<std::string> bodyTintHex(int index, PillSurface surface, bool) const override {
        const auto& tints = surface == PillSurface::root ? rootTints : petalTints;
        auto it = tints.find(index);
        return it == tints.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    RootBodyOwner rootBodyOwner(int index) const override {
        auto it = owners.find(index);
        return it == owners.end() ? RootBodyOwner::canvas : it->second;
    }
    bool coverHidesUnderBody(int index) const override { return coverHides.count(index) > 0; }
    double rootPillT(int index) const override {
        auto it = pillT.find(index);
        return it == pillT.end() ? 1.0 : it->second;
    }
    std::function<void()> hubGoesNow() const override {
        int* gone = hubGone;
        return [gone] {
            if (gone) ++*gone;
        };
    }
};

class GooFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        model = std::make_unique<KestramondModel>();
        std::vector<SliceConfig> pills;
        for (int i = 0; i < 8; ++i) pills.push_back(pill("P" + std::to_string(i)));
        model->slices = pills;
        AppearanceConfig look = model->appearance();
        look.pillSize = 60;
        look.hubSize = 64;
        model->appearance = look;
        model->isPresented = true;
        model->emergeLanded = true;
        reads.hubGone = &hubGone;
    }
    void TearDown() override {
        runUntilIdle();
        model.reset();
        PlatformFixture::TearDown();
    }

    static SliceConfig pill(std::string label) {
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = std::move(label);
        return p;
    }

    void step(double dt = 1.0 / 60) {
        GooPhysics::stepGooSpring(*model, {root, sat, hubSwallowT}, reads, dt);
    }
    // Steps n frames, draining the queued writes after each as the run loop would.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            step(dt);
            runUntilIdle();
        }
    }

    std::unique_ptr<KestramondModel> model;
    GooSpringState root;
    GooSpringState sat;
    double hubSwallowT = 0;
    GooSceneReads reads;
    int hubGone = 0;
};

}  // namespace kestramond::testing
