// The sprite pass: which builder each band calls, the z levels that sort root pills and bodies
// into their rungs, the per-pass memo of shared families, and the goo band's picture.

#include "Kestramond/view/sprites/SpritePass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/RingMetrics.h"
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

// The sprites of `level` handed to a band: each is swapped with the band's sprite of its last
// pass in the same place, which the family keeps as a spare for its next build.
void spritePassTake(Tagged& list, double level, std::vector<RingSprite>& into) {
    std::size_t n = 0;
    for (auto& [tag, sprite] : list) {
        if (tag != level) continue;
        if (n < into.size())
            std::swap(into[n], sprite);
        else
            into.push_back(std::move(sprite));
        ++n;
    }
    if (into.size() > n) into.resize(n);
}

// A family's sprites, one per root seat that has one, written over the family's spares.
template <class Make, class Level>
void spritePassSeats(SpriteFamilyMemo::Family& family, int count, Make&& make, Level&& level) {
    for (int i = 0; i < count; ++i) {
        RingSprite sprite = family.spare();
        if (make(i, sprite))
            family.list.emplace_back(level(i), std::move(sprite));
        else
            family.unused(std::move(sprite));
    }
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
    std::vector<RingSprite> out;
    ringSprites(slot, out);
    return out;
}

void KestramondContent::ringSprites(const RingBandSlot& slot, std::vector<RingSprite>& into) const {
    SpritePassState& state = spritePassState();
    ++state.builds;
    if (auto at = state.builders.find(slot.kind); at != state.builders.end() && at->second) {
        into = at->second(*this, slot);
        return;
    }
    if (!model) {
        into.clear();
        return;
    }
    const KestramondModel& m = *model;
    // A family's sprites at one level. `make` fills the family (whose list keeps its storage
    // and whose spares are the sprites of the last pass) once per pass; each level's sprites are
    // swapped out of it, so a level asked for again in the same pass is built again.
    const auto family = [&](const char* name, double level, auto&& make) {
        const SpriteFamilies::Key key = SpriteFamilies::key(model, name);
        SpriteFamilyMemo::Family* known = SpriteFamilies::built.family(key);
        if (!known) {
            ++state.familyBuilds[name];
            known = &SpriteFamilies::built.add(key);
            make(*known);
        }
        if (std::find(known->taken.begin(), known->taken.end(), level) != known->taken.end()) {
            SpriteFamilyMemo::Family again;
            make(again);
            spritePassTake(again.list, level, into);
            return;
        }
        known->taken.push_back(level);
        spritePassTake(known->list, level, into);
    };
    const int count = static_cast<int>(m.slices().size());
    using K = RingBandSlot::Kind;
    using Family = SpriteFamilyMemo::Family;
    switch (slot.kind) {
        case K::rootRows:
            family("root", slot.z, [&](Family& f) {
                spritePassSeats(
                    f, count, [&](int i, RingSprite& s) { return rootPillSprite(i, s); },
                    [&](int i) { return spritePassRootLevel(*this, m, i); });
            });
            return;
        case K::altRows: {
            if (!m.editArrangeMode()) break;
            const ArrangeSurface surface = slot.surface;
            const char* name = surface == ArrangeSurface::root ? "altRoot" : "altFan";
            family(name, slot.z, [&](Family& f) { f.list = altRowSprites(surface); });
            return;
        }
        case K::parkedAlts:
            if (!slot.shown || !m.editArrangeMode()) break;
            family("altRoot", -1,
                   [&](Family& f) { f.list = altRowSprites(ArrangeSurface::root); });
            return;
        case K::greyMarks:
            if (!m.editArrangeMode()) break;
            into = greyMarkSprites(slot.surface);
            return;
        case K::bodyRows:
            family("bodies", slot.z, [&](Family& f) {
                spritePassSeats(
                    f, count, [&](int i, RingSprite& s) { return colouredBodySprite(i, s); },
                    [&](int i) { return spritePassBodyLevel(*this, m, i); });
            });
            return;
        case K::emptyBoxes:
            if (slot.surface == ArrangeSurface::root) {
                if (!m.editArrangeMode() || m.arrangePortalsOnly()) break;
            } else if (!m.satelliteParent()) {
                break;
            }
            into = emptyBoxSprites(slot.surface);
            return;
        case K::petals: {
            SpriteRefill refill(into);
            petalSprites(refill);
            return;
        }
        case K::coverRows: {
            SpriteRefill refill(into);
            for (int i = 0; i < count; ++i)
                if (coverBodySprite(i, refill.next())) refill.keep();
            return;
        }
        case K::inkBodies: {
            SpriteRefill refill(into);
            inkBodySprites(refill);
            return;
        }
        case K::gooField:
            break;
    }
    into.clear();
}

// ---- The goo band's picture ----

std::optional<GooFieldPicture> KestramondContent::gooFieldPicture() const {
    if (RingMetrics::gooPassOverride && *RingMetrics::gooPassOverride < 1) return std::nullopt;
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
