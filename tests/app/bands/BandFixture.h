#pragma once

// Shared by the band tests: a ring model and its content view, a panel whose content view is a
// hosting view, band views placed in it, sprite builders per slot kind and small sprite makers.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Kestramond/view/layers/SpriteCache.h"
#include "Kestramond/view/sprites/SpritePass.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"

namespace kestramond::testing {

// Stands where the view tree's hosting view would: the band placement looks for its class name.
class BandHost : public platform::ui::NativeView {
public:
    std::string className() const override { return "BandTestHostingView"; }
    bool isFlipped() const override { return true; }
};

// A piece spec that reads one observed number of the test's model, as a face spec reads the
// model: changing it flags exactly that piece.
struct BandFaceSpec {
    std::string label;
    int tone = 0;
    bool operator==(const BandFaceSpec&) const = default;
    SpecMirror mirror() const {
        return SpecMirror::record({{"label", mirrorOf(label)}, {"tone", mirrorOf(tone)}});
    }
};

class BandFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        SpritePass::clear();
        SpriteCache::clear();
        AppearanceConfig look = model.appearance.peek();
        look.pillSize = 60;
        look.orbitRadius = 100;
        model.appearance = look;
        model.slices = std::vector<SliceConfig>(6);
        model.emergeKind = KestramondModel::EmergeKind::drill;
        window = std::make_shared<platform::Panel>(platform::Rect(100, 100, 400, 400),
                                                   platform::StyleMask::titled,
                                                   platform::BackingStore::buffered, false);
        host = std::make_shared<BandHost>();
        host->setFrame({0, 0, 400, 400});
        window->setContentView(host);
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        bands.clear();
        host.reset();
        window.reset();
        SpritePass::clear();
        PlatformFixture::TearDown();
    }

    static void devBuild() { platform::Bundle::main().setDeveloperBuild(true); }

    // Collects the log lines from now on.
    void captureLog() {
        DebugLog::setOnLine([this](const std::string& line) { logged.push_back(line); });
    }
    // The collected lines that carry `tag`, from the tag on.
    std::vector<std::string> lines(const std::string& tag) const {
        std::vector<std::string> out;
        for (const std::string& line : logged)
            if (auto at = line.find(tag); at != std::string::npos) out.push_back(line.substr(at));
        return out;
    }

    // A band of `slot` for `content`, placed in the host over the whole ring frame.
    RingLayerView& band(RingBandSlot slot, const KestramondContent& of, bool inWindow = true) {
        auto view = std::make_shared<RingLayerView>(slot);
        view->setFrame({0, 0, 400, 400});
        view->setContent(of);
        if (inWindow) host->addSubview(view);
        bands.push_back(view);
        return *view;
    }
    RingLayerView& band(RingBandSlot slot) { return band(slot, content); }

    // The sprites of a slot kind, from a list the test changes.
    void serve(RingBandSlot::Kind kind, std::vector<RingSprite>* list) {
        SpritePass::install(
            kind, [list](const KestramondContent&, const RingBandSlot&) { return *list; });
    }

    // A sprite of one bitmap piece ("face") whose spec reads `tone` through the model.
    RingSprite sprite(std::string id, platform::Point at, std::string label = "A") {
        RingSprite s;
        s.id = std::move(id);
        s.size = {40, 40};
        s.position = at;
        s.pieces.push_back(facePiece("face", std::move(label)));
        return s;
    }
    RingSprite::Piece facePiece(std::string key, std::string label) {
        RingSprite::Piece p;
        p.key = std::move(key);
        KestramondModel* m = &model;
        p.spec = [m, label] { return SpriteSpec(BandFaceSpec{label, m->pomodoroTick()}); };
        p.content = [] {
            return platform::ui::fill(platform::ui::Circle{}, platform::ui::Color::white(0.5));
        };
        return p;
    }

    platform::drawing::Layer* spriteLayer(RingLayerView& view, const std::string& id) {
        auto at = view.layers.find(id);
        return at == view.layers.end() ? nullptr : at->second.get();
    }
    platform::drawing::Layer* pieceLayer(RingLayerView& view, const std::string& key) {
        auto at = view.pieceLayers.find(key);
        return at == view.pieceLayers.end() ? nullptr : at->second.get();
    }

    // One turn of the main loop with nothing else to do: the bands' observer runs.
    void turn() { runUntilIdle(); }

    KestramondModel model;
    KestramondContent content{&model};
    std::shared_ptr<platform::Panel> window;
    std::shared_ptr<BandHost> host;
    std::vector<std::shared_ptr<RingLayerView>> bands;
    std::vector<std::string> logged;
};

}  // namespace kestramond::testing
