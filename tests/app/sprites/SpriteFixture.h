/*
 * Puts shared sprite state into a known condition around each test and gives the tests lookups
 * into sprite lists. The pass counters, family memo, arrange motion, goo override and body path
 * table are static, so what one test leaves there would reach the next. SetUp resets them once the
 * base fixture is ready, and TearDown ends the pass before the base fixture is torn down.
 */
#pragma once

// Shared by the sprite tests: the content fixture's ring of eight pills with a 56-point pill,
// a clean sprite memo, band springs, arrange motion and body path table, and
// sprite lookups.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/view/sprites/BandSpring.h"
#include "Kestramond/view/sprites/SpriteFamilies.h"
#include "Kestramond/view/sprites/SpritePass.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/drawing/Appearance.h"
#include "tests/app/content/ContentFixture.h"

namespace kestramond::testing {

class SpriteFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        SpritePass::clear();
        SpriteFamilies::endPass();
        ArrangeMotion::shared() = ArrangeMotion();
        RingMetrics::gooPassOverride.reset();
        KestramondContent::vectorBodyPaths().clear();
        // The config is copied, changed and assigned back whole, so the write goes through the
        // assignment of model.appearance.
        AppearanceConfig look = model.appearance.peek();
        look.pillSize = 56;
        model.appearance = look;
    }
    void TearDown() override {
        SpriteFamilies::endPass();
        ArrangeMotion::shared() = ArrangeMotion();
        RingMetrics::gooPassOverride.reset();
        // SetUp does not reset this flag, so a test that sets it relies on this line.
        platform::drawing::Appearance::darkAquaAbsent = false;
        ContentFixture::TearDown();
    }

    // The pointer leads into list: with a temporary list it may only be used within the same
    // expression.
    static const RingSprite* find(const std::vector<RingSprite>& list, const std::string& id) {
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const RingSprite& s) { return s.id == id; });
        return at == list.end() ? nullptr : &*at;
    }
    static std::vector<std::string> ids(const std::vector<RingSprite>& list) {
        std::vector<std::string> out;
        for (const RingSprite& s : list) out.push_back(s.id);
        return out;
    }
    static std::vector<std::string> keys(const RingSprite& s) {
        std::vector<std::string> out;
        for (const RingSprite::Piece& p : s.pieces) out.push_back(p.key);
        return out;
    }
    static const RingSprite::Piece* piece(const RingSprite& s, const std::string& key) {
        for (const RingSprite::Piece& p : s.pieces)
            if (p.key == key) return &p;
        return nullptr;
    }
    // Reads the slices at the time of the call, so call it after replacing them; i is not checked.
    std::string rootId(int i) const { return "root:" + model.slices()[i].id.toString(); }
};

}  // namespace kestramond::testing
