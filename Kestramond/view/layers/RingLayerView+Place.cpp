// Placing one band build: the sprite list is reconciled with the band's layers, one layer per
// sprite and one sublayer per piece. Every property is compared with what the layer last showed
// and set only when it differs, so an unchanged band sets nothing and renders nothing; a bitmap
// is rendered only for a piece described on this pass whose spec or scale changed. The only
// animations are explicit 0.22 s ease-outs: when the band's recede changes right after an
// animated update, and when a sprite moves to a new layer within 0.1 s of leaving an old one.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Kestramond/view/layers/SpriteCache.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;
using platform::drawing::BasicAnimation;
using platform::drawing::Layer;
using platform::drawing::LayerValue;
using platform::drawing::ShapeLayer;
using platform::drawing::TimingFunction;

constexpr double kPlaceEase = 0.22;
// A changed recede eases only when lastEasingUpdate lies less than this far back. An update at
// 10.00 eases a placement at 10.03 but not one at 10.05, where the slack makes the exact length
// count as over.
constexpr double kPlaceEasingWindow = 0.05;
constexpr double kPlaceHandOver = 0.1;
constexpr double kPlaceSlack = 1e-9;
constexpr const char* kBlurPath = "filters.blur.inputRadius";

double placeNow() {
    return platform::Clock::shared().mediaTime();
}

// Adds an explicit ease-out of one key path, replacing one running under that key.
void placeEased(const char* keyPath, LayerValue from, LayerValue to, Layer& layer) {
    layer.add(BasicAnimation::make(keyPath, std::move(from), std::move(to), kPlaceEase,
                                   TimingFunction::easeOut()),
              keyPath);
}

// A layer's blur radius; missing or not a number reads as `fallback`.
double placeBlurOf(const Layer& layer, double fallback) {
    // The NaN test matters because a NaN would fail the comparisons with the easing thresholds and
    // the equality checks that decide whether a blur is set.
    const std::optional<double> v = layer.value(kBlurPath);
    return v && !std::isnan(*v) ? *v : fallback;
}

bool placeHasFilters(const Layer& layer) {
    return !layer.filters().empty();
}

// Rounds halves away from zero.
double placeSnap(double v, double k) {
    // With k at 2, 10.3 becomes 20.6, rounds to 21 and comes back as 10.5, the nearest half point.
    return std::round(v * k) / k;
}

}  // namespace

// ---- Keys and host ----

const std::string& RingLayerView::pieceKey(const std::string& spriteId, const std::string& key) {
    // The joined key is built once per sprite and piece and then handed out by reference, so a
    // steady band joins no strings. The clean-up loops in place() split keys at the '|', so the
    // shape of the key must stay as it is.
    auto& keys = pieceKeys[spriteId];
    auto at = keys.find(key);
    if (at != keys.end()) return at->second;
    return keys.emplace(key, spriteId + "|" + key).first->second;
}

std::shared_ptr<platform::ui::NativeView> RingLayerView::hostingAncestor() const {
    // The host is recognised by its class name and the nearest match wins. A band without such an
    // ancestor gets null, and its sprites are then snapped in the view's own coordinates.
    for (platform::ui::NativeView* v = superview(); v; v = v->superview())
        if (v->className().find("HostingView") != std::string::npos)
            return v->weak_from_this().lock();
    return nullptr;
}

namespace {

// The ring frame's top-left corner in window coordinates (y up), and the view's own origin.
struct PlaceFrame {
    // Stays false without a host or a model; callers must test it before they use the two points.
    bool hosted = false;
    Point corner;
    Point origin;
};

PlaceFrame placeFrame(const RingLayerView& view, const platform::ui::NativeView* host,
                      const KestramondContent& content) {
    PlaceFrame f;
    if (!host || !content.model) return f;
    const AppearanceConfig& look = content.model->appearance();
    // With an orbit of 100 and a pill size of 30 the side is 2 * 115 + 40 = 270. The square is
    // centred in the host, so a host 400 wide puts its left edge 65 points in.
    const double side = 2 * (content.frameOrbit(look) + look.pillSize * 0.5) + 40;
    const Point h = host->convertToWindow(Point{0, 0});
    const Size hs = host->bounds().size;
    f.hosted = true;
    // A flipped host's own origin is its top edge, an unflipped one's is its bottom edge, so the
    // height is added only for the latter. Going down from the top then means subtracting, as
    // window coordinates run upwards.
    f.corner = {h.x + (hs.width - side) * 0.5,
                (host->isFlipped() ? h.y : h.y + hs.height) - (hs.height - side) * 0.5};
    f.origin = view.convertToWindow(Point{0, 0});
    return f;
}

}  // namespace

Point RingLayerView::ringOffset(const KestramondContent& c) {
    // The cache is weak, so it does not keep the host alive; an expired or reset entry simply
    // leads to another walk up the ancestors.
    std::shared_ptr<platform::ui::NativeView> host = hostCache.lock();
    if (!host) {
        host = hostingAncestor();
        hostCache = host;
    }
    const PlaceFrame f = placeFrame(*this, host.get(), c);
    if (!f.hosted) return {0, 0};
    // The y difference is taken the other way round to turn the window's upward axis into the
    // downward one of the band's layers. An origin of (60, 290) and a corner of (65, 285) give an
    // offset of (5, 5).
    return {f.corner.x - f.origin.x, f.origin.y - f.corner.y};
}

// ---- pose ----

void RingLayerView::pose(Layer& layer, const RingSprite& sprite, Shown& w,
                         const std::optional<PoseFrom>& from, bool easing, double k) {
    // Narrowed once, so the same value is compared, stored and set. Comparing the sprite's double
    // 0.1 with a stored float 0.1 would find a difference on every pass.
    const float o = static_cast<float>(sprite.opacity);
    const double b = sprite.blur >= 0 ? sprite.blur : 0;
    const platform::Transform3D& t = sprite.transform;
    // A hand-over passes this check even when nothing differs from the record, because the new
    // layer still has to animate from the pose of the old one.
    if (o == w.opacity && b == w.blur && t == w.transform && !from) return;

    float startO = w.opacity;
    double startB = w.blur;
    platform::Transform3D startT = w.transform;
    // The start of an animation is the hand-over pose if there is one, otherwise what the
    // presentation layer shows at this moment. Starting from the last set values instead would
    // make a pose jump when a running animation is interrupted.
    if (from) {
        startO = from->opacity;
        startB = from->blur;
        startT = from->transform;
    } else if (easing) {
        const std::shared_ptr<const Layer> shownNow = layer.presentation();
        const Layer& p = shownNow ? *shownNow : layer;
        startO = p.opacity();
        startT = p.transform();
        startB = placeBlurOf(p, placeBlurOf(layer, 0));
    }
    // This comes before the filter test below, which must see the filters as they stand for the
    // new radius. The final values go on the layer itself, so it rests there once the explicit
    // animations have run out.
    setBlur(layer, b, easing && startB > 0.01, k);
    layer.opacity = o;
    layer.transform = t;
    w.opacity = o;
    w.blur = b;
    w.transform = t;
    if (!easing) return;
    if (std::abs(startO - o) > 0.001) placeEased("opacity", double(startO), double(o), layer);
    if (std::abs(startB - b) > 0.01 && placeHasFilters(layer))
        placeEased(kBlurPath, startB, b, layer);
    if (!(startT == t)) placeEased("transform", startT, t, layer);
}

// ---- place ----

void RingLayerView::place(Build built, double buildMs) {
    if (!content_) return;
    PendingFlags flags;
    // Swapping with an empty set leaves the member free: a piece flagged while this pass is
    // placing lands there and waits for the next pass instead of being lost.
    swap(flags.flagged, pendingFlags.flagged);
    flags.describe = std::exchange(pendingFlags.describe, false);
    Described described;
    std::swap(described.specs, described_.specs);
    // The sprites stay for the next build to write over, holding nothing of this pass; the
    // flags' and the described list's storage go back too, unless refilled while placing.
    struct Keep {
        // Declared after the objects it refers to, so it is destroyed before them. It runs on each
        // way out below this point, including the early return of the goo band.
        RingLayerView& band;
        std::vector<RingSprite>& sprites;
        PendingFlags& flags;
        Described& described;
        ~Keep() {
            band.keep(sprites);
            // If new flags arrived while placing, the band's own set must stay, and this pass's
            // storage is dropped instead of swapped in.
            if (band.pendingFlags.flagged.empty()) {
                flags.flagged.clear();
                swap(flags.flagged, band.pendingFlags.flagged);
            }
            described.specs.clear();
            if (band.described_.specs.capacity() < described.specs.capacity())
                std::swap(band.described_.specs, described.specs);
        }
    } keeping{*this, built.sprites, flags, described};
    const double t0 = placeNow();
    // The goo band stops here, so it has no part in the describing, the recede easing or the cost
    // figures that follow.
    if (slot.kind == RingBandSlot::Kind::gooField) {
        placeGoo(std::move(built.goo));
        return;
    }
    const bool dev = AppPaths::isDevBuild();
    const std::vector<RingSprite>& sprites = built.sprites;

    describe(sprites, flags, described);
    if (dev && ++specCheckTick % 20 == 0) checkStaleSpecs(sprites, described);
    const double t1 = placeNow();

    // The first placement has no earlier recede and so does not ease. Both conditions are needed:
    // a recede that changes long after the last animated update is shown at once.
    const bool easing = lastRecede && !(*lastRecede == built.recede) &&
                        t1 - lastEasingUpdate < kPlaceEasingWindow - kPlaceSlack;
    // Recorded even when nothing eased, so a change that came too late for the window is not
    // picked up as new by a later placement.
    lastRecede = built.recede;

    double k = 2;
    if (window())
        k = window()->backingScaleFactor();
    else if (auto screen = platform::Screen::main())
        k = screen->backingScaleFactor;
    // One reading serves the whole loop: hand-over ages are measured against it, and departing
    // sprites are stamped with it.
    const double t2 = placeNow();

    std::shared_ptr<platform::ui::NativeView> host = hostCache.lock();
    if (!host) {
        host = hostingAncestor();
        hostCache = host;
    }
    const PlaceFrame frame = placeFrame(*this, host.get(), *content_);

    // checkDependency() later compares a trial build with these poses, and uses placedAt to tell
    // whether another trigger has come since.
    if (dev) {
        lastPose.clear();
        for (const RingSprite& s : sprites)
            lastPose.emplace(s.id, LastPose{s.position, s.opacity, s.transform});
        placedAt = placeNow();
    }

    const platform::ui::ColorScheme bandScheme = scheme;
    const std::optional<platform::drawing::Appearance> look = effectiveAppearance();
    double renderSeconds = 0;
    seen_.clear();
    for (const RingSprite& sprite : sprites) {
        const std::string& id = sprite.id;
        seen_.push_back(id);
        bool isNew = false;
        auto at = layers.find(id);
        if (at == layers.end()) {
            LayerRef made = Layer::make();
            // With null actions a property change shows at once, so the explicit animations added
            // here are the only movement.
            made->actions = still();
            made->anchorPoint = Point{0.5, 0.5};
            root->addSublayer(made);
            at = layers.emplace(id, std::move(made)).first;
            shown[id] = Shown{};
            isNew = true;
        }
        Layer& layer = *at->second;
        Shown& w = shown[id];
        if (!(w.size == sprite.size)) {
            // The size goes in through bounds, which leaves position and transform alone; those
            // are set separately further down.
            layer.bounds = platform::Rect(0, 0, sprite.size.width, sprite.size.height);
            w.size = sprite.size;
        }

        // Pieces, back to front.
        for (std::size_t i = 0; i < sprite.pieces.size(); ++i) {
            const RingSprite::Piece& piece = sprite.pieces[i];
            const std::string& c = pieceKey(id, piece.key);
            const bool isVector = piece.vector.has_value();
            auto pl = pieceLayers.find(c);
            if (pl != pieceLayers.end() &&
                (dynamic_cast<ShapeLayer*>(pl->second.get()) != nullptr) != isVector) {
                // A layer cannot change its class, so a piece that switches between vector and
                // bitmap gets a new one. Its records go too, or the new layer would be taken for
                // already drawn. The key stays valid because it lives in pieceKeys, not in the
                // erased entry.
                pl->second->removeFromSuperlayer();
                pieceLayers.erase(pl);
                pieceShown.erase(c);
                vectorShown.erase(c);
                pl = pieceLayers.end();
            }
            if (pl == pieceLayers.end()) {
                LayerRef made = isVector ? LayerRef(ShapeLayer::make()) : Layer::make();
                made->actions = still();
                made->contentsGravity = platform::drawing::ContentsGravity::resize;
                made->zPosition = static_cast<double>(i);
                layer.addSublayer(made);
                pl = pieceLayers.emplace(c, std::move(made)).first;
                pieceShown[c] = PieceState{};
            }
            Layer& pieceLayer = *pl->second;
            // Reordered pieces keep their layers and swap depths. If A, B, C becomes A, C, B, then
            // C goes from 2 to 1 and B from 1 to 2, with no sublayer moved and no bitmap rendered.
            if (pieceLayer.zPosition() != static_cast<double>(i))
                pieceLayer.zPosition = static_cast<double>(i);
            PieceState& state = pieceShown[c];

            if (isVector) {
                auto vs = vectorShown.find(c);
                // Path, fill and blur are compared and set as one value. A vector's blur is
                // handled here, which is why the piece blur further down is taken as 0 for it.
                if (vs == vectorShown.end() || !(vs->second == *piece.vector)) {
                    auto& shape = static_cast<ShapeLayer&>(pieceLayer);
                    shape.path = piece.vector->path;
                    shape.fillColor = piece.vector->fill;
                    setBlur(shape, piece.vector->blur, false, k);
                    vectorShown[c] = *piece.vector;
                }
                if (pieceLayer.contentsScale() != k) pieceLayer.contentsScale = k;
            } else if (const SpriteSpec* spec = described.find(c)) {
                // A piece missing from the described list does not get here and keeps the bitmap
                // it has.
                const SpriteSpec& n = *spec;
                if (!state.spec || !(n == *state.spec) || state.scale != k) {
                    // The cross-fade needs an old bitmap to fade from, so a new sprite or an empty
                    // layer shows its first picture at once.
                    if (easing && !isNew && pieceLayer.contents())
                        pieceLayer.add(platform::drawing::Transition::fade(
                                           kPlaceEase, TimingFunction::easeOut()),
                                       "contents");
                    if (dev && state.spec && probeDiffs < 2000 &&
                        DebugLog::probeChannels().count("REDRAW")) {
                        probeDiffs += 1;
                        DebugLog::write([&] {
                            return "[REDRAW] " + slot.description() + " " +
                                   (c.size() > 10 ? c.substr(c.size() - 10) : c) + ": " +
                                   specFieldChanges(state.spec->mirror(), n.mirror());
                        });
                    }
                    const double start = placeNow();
                    pieceLayer.contents =
                        SpriteCache::image(c, sprite.size, piece.content, n, k, bandScheme, look);
                    renderSeconds += placeNow() - start;
                    pieceLayer.contentsScale = k;
                    state.spec = n;
                    state.scale = k;
                    // The spare comes from copy() because n is now the record of what is shown.
                    // The next description writes over the spare, and the compare above needs the
                    // shown spec unchanged.
                    if (!state.spare && n.refillable()) state.spare = n.copy();
                } else if (n.refillable()) {
                    // Nothing else holds it once the pass ends: the next description of the
                    // piece writes over it.
                    state.spare = n;
                }
            }

            if (!(state.size == sprite.size)) {
                // A filtered piece starts one device pixel in from its sprite's corner, which is
                // 0.5 points at a scale of 2.
                const double origin = placeHasFilters(pieceLayer) ? 1 / k : 0;
                pieceLayer.setFrame({origin, origin, sprite.size.width, sprite.size.height});
                state.size = sprite.size;
            }
            const float o = static_cast<float>(piece.opacity);
            const double b = (piece.blur < 0 || isVector) ? 0 : piece.blur;
            if (o != state.opacity || b != state.blur) {
                // A stored opacity below zero marks a piece that has nothing to ease from yet.
                const bool eases = easing && !isNew && state.opacity >= 0;
                float startO = state.opacity;
                double startB = state.blur;
                if (eases) {
                    const std::shared_ptr<const Layer> shownNow = pieceLayer.presentation();
                    const Layer& p = shownNow ? *shownNow : pieceLayer;
                    startO = p.opacity();
                    startB = placeBlurOf(p, placeBlurOf(pieceLayer, 0));
                }
                if (!isVector) {
                    const bool on = setBlur(pieceLayer, b, eases && startB > 0.01, k);
                    // Turning the filter on or off moves the origin while the size stays the same,
                    // so the size check above would not catch it.
                    const double origin = on ? 1 / k : 0;
                    if (pieceLayer.frame().minX() != origin)
                        pieceLayer.setFrame(
                            {origin, origin, sprite.size.width, sprite.size.height});
                }
                pieceLayer.opacity = o;
                if (eases) {
                    if (std::abs(startO - o) > 0.001)
                        placeEased("opacity", double(startO), double(o), pieceLayer);
                    if (std::abs(startB - b) > 0.01 && placeHasFilters(pieceLayer))
                        placeEased(kBlurPath, startB, b, pieceLayer);
                }
                state.opacity = o;
                state.blur = b;
            }
        }

        // Pieces that left the sprite.
        if (pieceLayers.size() > 0) {
            const std::size_t prefix = id.size() + 1;
            for (auto pl = pieceLayers.begin(); pl != pieceLayers.end();) {
                const std::string& key = pl->first;
                // The separator is tested as well as the prefix: for the sprite "a1", the key
                // "a12|icon" starts with the same letters but has '2' where '|' must stand.
                const bool ours = key.size() > prefix && key.compare(0, id.size(), id) == 0 &&
                                  key[id.size()] == '|';
                bool listed = false;
                if (ours)
                    for (const RingSprite::Piece& piece : sprite.pieces)
                        if (key.compare(prefix, std::string::npos, piece.key) == 0) {
                            listed = true;
                            break;
                        }
                if (!ours || listed) {
                    ++pl;
                    continue;
                }
                pl->second->removeFromSuperlayer();
                // The key refers to the map entry itself, so the side tables are cleared before
                // that entry is erased.
                pieceShown.erase(key);
                vectorShown.erase(key);
                deferredUnseen.erase(key);
                pl = pieceLayers.erase(pl);
            }
        }

        if (!(sprite.order == w.order)) {
            layer.zPosition = sprite.order;
            w.order = sprite.order;
        }

        std::optional<PoseFrom> from;
        bool poseEasing = easing;
        if (isNew) {
            auto left = leaving.find(id);
            if (left != leaving.end()) {
                // A sprite that left at 5.00 and returns at 5.06 starts from its old pose; at 5.10
                // it is too late. The entry is erased either way, so one departure serves at most
                // one new layer.
                if (t2 - left->second.at < kPlaceHandOver - kPlaceSlack) from = left->second;
                leaving.erase(left);
            }
            // A new layer follows the hand-over alone: without one it appears in its final pose
            // even while the rest of the band eases.
            poseEasing = from.has_value();
        }
        pose(layer, sprite, w, from, poseEasing, k);

        const double s = sprite.snapHalf;
        Point p;
        if (frame.hosted) {
            const double wx = frame.corner.x + sprite.position.x;
            const double wy = frame.corner.y - sprite.position.y;
            // The sprite's edge is put on a pixel, not its centre. With k at 2, half 10.25 and a
            // centre at 100, the edge at 89.75 snaps to 90 and the centre becomes 100.25. The y
            // line does the same with the top edge, in upward window coordinates.
            const double sx = s + placeSnap(wx - s, k);
            const double sy = placeSnap(wy + s, k) - s;
            p = {sx - frame.origin.x, frame.origin.y - sy};
        } else {
            p = {s + placeSnap(sprite.position.x - s, k), s + placeSnap(sprite.position.y - s, k)};
        }
        // This must follow pose(), which may have just added or removed the filter. The shift is
        // part of the compared position, so a filter change alone moves the layer.
        if (placeHasFilters(layer)) p = {p.x + 1 / k, p.y + 1 / k};
        if (!(p == w.position)) {
            layer.position = p;
            w.position = p;
        }
    }

    // Sprites that left the band hand their presented state to a new layer of the same id.
    for (auto at = layers.begin(); at != layers.end();) {
        if (std::find(seen_.begin(), seen_.end(), at->first) != seen_.end()) {
            ++at;
            continue;
        }
        // A copy is needed here, since the map entry that owns the string is erased below while
        // the id is still in use.
        const std::string id = at->first;
        Layer& layer = *at->second;
        const std::shared_ptr<const Layer> shownNow = layer.presentation();
        const Layer& p = shownNow ? *shownNow : layer;
        // Entries too old for a hand-over are dropped before one is added, which keeps the list
        // from growing with sprites that do not return.
        std::erase_if(leaving, [t2](const auto& e) { return t2 - e.second.at >= kPlaceHandOver; });
        leaving[id] = PoseFrom{p.opacity(), placeBlurOf(p, 0), p.transform(), t2};
        layer.removeFromSuperlayer();
        at = layers.erase(at);
        shown.erase(id);
        const std::size_t prefix = id.size() + 1;
        for (auto pl = pieceLayers.begin(); pl != pieceLayers.end();) {
            const std::string& key = pl->first;
            if (key.size() > prefix && key.compare(0, id.size(), id) == 0 &&
                key[id.size()] == '|') {
                pieceShown.erase(key);
                vectorShown.erase(key);
                // The piece layers need no removal of their own, as they left the tree with the
                // sprite's layer; just the records are erased.
                pl = pieceLayers.erase(pl);
            } else {
                ++pl;
            }
        }
        pieceKeys.erase(id);
    }

    const double now = placeNow();
    const double buildS = buildMs / 1000;
    const double describeS = t1 - t0;
    // The build happened before t0, so its time is added from the argument. A tracked pass hands
    // in 0, and its build time is missing from these figures.
    const double total = buildS + (now - t0);
    noteCost(buildS + describeS, total, static_cast<int>(sprites.size()),
             static_cast<int>(described.size()));
    if (dev && total > 0.003) {
        DebugLog::write([&] {
            char line[256];
            std::snprintf(line, sizeof line,
                          "%.1fms: build %.1f describe %.1f (described %d), render %.1f, layers "
                          "%.1f, sprites %d",
                          total * 1000, buildMs, describeS * 1000,
                          static_cast<int>(described.size()), renderSeconds * 1000,
                          (total - buildS - describeS - renderSeconds) * 1000,
                          static_cast<int>(sprites.size()));
            return "[BAND-APPLY] " + slot.description() + " " + line;
        });
    }
}

}  // namespace kestramond
