// The sprite pass: which builder each band calls, the z levels that sort root pills and bodies
// into their rungs, the per-pass memo of shared families, and the goo band's picture.

#include "Kestramond/view/sprites/SpritePass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/GooContentReads.h"
#include "Kestramond/view/layers/GooPicture.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "Kestramond/view/sprites/SpriteFamilies.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using Tagged = SpriteFamilies::Tagged;

struct SpritePassState {
    std::map<RingBandSlot::Kind, SpritePass::Builder> builders;
    int builds = 0;
    std::map<std::string, int> familyBuilds;
};

SpritePassState& spritePassState() {
    static SpritePassState* state = [] {
        auto* made = new SpritePassState;  // kept for the life of the process
        platform::ResetHooks::add("SpritePass", [made] { *made = {}; });
        return made;
    }();
    return *state;
}

// Rule A: the rung of root seat i.
double spritePassRootLevel(const KestramondContent& c, const KestramondModel& m, int i) {
    if (c.rootRecededByOpen(i)) return -2;
    const std::optional<int> closeParent = m.satCloseParent();
    if (m.closingRing() != KestramondModel::ClosingRing::none && closeParent && *closeParent != i)
        return -2;
    if (m.editDragIndex() == i) return 60;
    if (m.arrangeSwapFlightRow() == i) return 60;
    if (m.editDragAltIndex() == i) return 50;
    const CompassTransition& compass = m.compassTransition();
    if ((compass.kind == CompassTransition::Kind::leaning ||
         compass.kind == CompassTransition::Kind::committed) &&
        compass.index == i)
        return compass.t > 0 ? 2 : 0;
    return 0;
}

// Rule B: the rung of root seat i's coloured body.
double spritePassBodyLevel(const KestramondContent& c, const KestramondModel& m, int i) {
    if (c.rootRecededByOpen(i)) return -3;
    const std::optional<int> closeParent = m.satCloseParent();
    if (m.closingRing() != KestramondModel::ClosingRing::none && closeParent)
        return *closeParent == i ? 0 : -3;
    return 0;
}

// The sprites of `level`, moved out of the list.
std::vector<RingSprite> spritePassTake(Tagged& list, double level) {
    std::vector<RingSprite> out;
    out.reserve(static_cast<std::size_t>(std::count_if(
        list.begin(), list.end(), [level](const auto& tagged) { return tagged.first == level; })));
    for (auto& [tag, sprite] : list)
        if (tag == level) out.push_back(std::move(sprite));
    return out;
}

}  // namespace

void SpritePass::install(RingBandSlot::Kind kind, Builder builder) {
    spritePassState().builders[kind] = std::move(builder);
}

void SpritePass::clear() {
    spritePassState() = {};
}

int SpritePass::builds() {
    return spritePassState().builds;
}

int SpritePass::familyBuilds(const std::string& family) {
    auto& counts = spritePassState().familyBuilds;
    auto at = counts.find(family);
    return at == counts.end() ? 0 : at->second;
}

std::vector<RingSprite> KestramondContent::ringSprites(const RingBandSlot& slot) const {
    SpritePassState& state = spritePassState();
    ++state.builds;
    if (auto at = state.builders.find(slot.kind); at != state.builders.end() && at->second)
        return at->second(*this, slot);
    if (!model) return {};
    const KestramondModel& m = *model;
    // A family's sprites at one level. `make` fills the family's list (which keeps its storage
    // from the last pass) once per pass; each level's sprites are moved out of it, so a level
    // asked for again in the same pass is built again.
    const auto family = [&](const char* name, double level,
                            auto&& make) -> std::vector<RingSprite> {
        const SpriteFamilies::Key key = SpriteFamilies::key(model, name);
        SpriteFamilyMemo::Family* known = SpriteFamilies::built.family(key);
        if (!known) {
            ++state.familyBuilds[name];
            known = &SpriteFamilies::built.add(key);
            make(known->list);
        }
        if (std::find(known->taken.begin(), known->taken.end(), level) != known->taken.end()) {
            Tagged again;
            make(again);
            return spritePassTake(again, level);
        }
        known->taken.push_back(level);
        return spritePassTake(known->list, level);
    };
    const int count = static_cast<int>(m.slices().size());
    using K = RingBandSlot::Kind;
    switch (slot.kind) {
        case K::rootRows:
            return family("root", slot.z, [&](Tagged& list) {
                for (int i = 0; i < count; ++i)
                    if (auto s = rootPillSprite(i))
                        list.emplace_back(spritePassRootLevel(*this, m, i), std::move(*s));
            });
        case K::altRows: {
            if (!m.editArrangeMode()) return {};
            const ArrangeSurface surface = slot.surface;
            const char* name = surface == ArrangeSurface::root ? "altRoot" : "altFan";
            return family(name, slot.z, [&](Tagged& list) { list = altRowSprites(surface); });
        }
        case K::parkedAlts:
            if (!slot.shown || !m.editArrangeMode()) return {};
            return family("altRoot", -1,
                          [&](Tagged& list) { list = altRowSprites(ArrangeSurface::root); });
        case K::greyMarks:
            if (!m.editArrangeMode()) return {};
            return greyMarkSprites(slot.surface);
        case K::bodyRows:
            return family("bodies", slot.z, [&](Tagged& list) {
                for (int i = 0; i < count; ++i)
                    if (auto s = colouredBodySprite(i))
                        list.emplace_back(spritePassBodyLevel(*this, m, i), std::move(*s));
            });
        case K::emptyBoxes:
            if (slot.surface == ArrangeSurface::root) {
                if (!m.editArrangeMode() || m.arrangePortalsOnly()) return {};
            } else if (!m.satelliteParent()) {
                return {};
            }
            return emptyBoxSprites(slot.surface);
        case K::petals:
            return petalSprites();
        case K::coverRows: {
            std::vector<RingSprite> out;
            for (int i = 0; i < count; ++i)
                if (auto s = coverBodySprite(i)) out.push_back(std::move(*s));
            return out;
        }
        case K::inkBodies:
            return inkBodySprites();
        case K::gooField:
            return {};
    }
    return {};
}

// ---- The goo band's picture ----

std::optional<GooFieldPicture> KestramondContent::gooFieldPicture() const {
    if (LayoutShadow::gooPassOverride && *LayoutShadow::gooPassOverride < 1) return std::nullopt;
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    GooFieldPicture out;
    out.picture = gooPicture();
    out.blur = gooState->blurNow;
    out.ink = m.probeGooInk ? *m.probeGooInk : RingPalette::ink();
    out.defocus = alarmDefocus();
    const double fade = m.flipFade();
    if (fade < 1) {
        out.fade = fade;
        out.hubAgain = out.picture.hubDisc;
    }
    if (out.picture.capSpot) {
        const GooContentReads reads(*this);
        GooPictureBuilder builder(m, *gooState, *satGooState, hubSwallowT(), reads);
        if (auto cap = builder.tintCap(*out.picture.capSpot))
            out.cap = platform::drawing::GooCap{cap->path, cap->colour};
    }
    return out;
}

double KestramondContent::gooBleed(double o, double p) {
    const std::string& style = ConfigManager::shared().config().submenuStyle;
    if (style != "satellite" && style != "centered") return 60;
    return gooBloomBleed(o, p);
}

// How far past the ring frame the petals of a bloom of either form reach, with the fired
// petal's ring.
double KestramondContent::gooBloomBleed(double o, double p) {
    const double h = p * 0.5;
    const double side = (o + h) * 2 + 40;
    const double a = o + ((o + o) - o) * 1.2 + 0.6 * p;
    const double g = 1.28 * p / (2 * std::sin(std::numbers::pi / 8));
    const double b = p + (o + 0.9 * p + std::max(o, g));
    const double mm = std::max(a, b);
    const double e = (h + 6) + (mm - h) + 8;
    const double r = std::max(o + (h + 6) + 8, e);
    const double reach = r + h * PillReaction::ringScale(1) - side * 0.5;
    return std::max(reach, 115.0);
}

platform::Rect KestramondContent::gooExtent() const {
    if (!model) return {};
    const AppearanceConfig& look = model->appearance();
    const double o = frameOrbit(look);
    const double p = look.pillSize;
    // A bloom on screen (opening, open or closing) is drawn whole whatever the style predicts.
    const bool bloom = model->satelliteParent().has_value() || model->satCloseParent().has_value();
    const double bleed = bloom ? gooBloomBleed(o, p) : gooBleed(o, p);
    const double side = (o + p * 0.5) * 2 + 40;
    return {-bleed, -bleed, side + 2 * bleed, side + 2 * bleed};
}

}  // namespace kestramond
