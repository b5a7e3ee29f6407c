/*
 * Turns a drawing's calls into items of a `DrawRecord` by working out, on boxes and hashes alone,
 * what clips, groups and offscreen devices do to each primitive. The current clip, hash and
 * operator sit in `state_`; saves, groups and offscreen drawings push a copy on `stack_`, which
 * `add` walks outwards to carry a box to the device. `around_` and `effects_` sum up that stack so
 * that `replay` can tell cheaply whether a kept part still holds. Begin and end calls must nest,
 * parts included, since parts and offscreen drawings remember their start as an index into the
 * growing item list.
 */
#include "Platform/drawing/DrawRecorder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Platform/drawing/Canvas.h"

namespace platform::drawing {

namespace {

// Cairo's operators that change pixels where their source is transparent (in, out, dest-in,
// dest-atop): they reach the whole clip.
bool recorderUnbounded(int op) {
    return op == 3 || op == 4 || op == 8 || op == 10;
}

// The box of a rectangle's corners through a homography; null when a corner falls behind the
// eye.
Rect recorderMapped(const DrawRecorder::Homography& m, const Rect& r) {
    Rect out = Rect::null();
    for (Point c : {Point{r.minX(), r.minY()}, Point{r.maxX(), r.minY()}, Point{r.minX(), r.maxY()},
                    Point{r.maxX(), r.maxY()}}) {
        const double x = c.x * m[0] + c.y * m[3] + m[6];
        // With m = {2,0,0, 0,2,0, 10,20,1}, the corner (5, 5) gives x = 20, y = 30 and w = 1: the
        // translation is in m[6] and m[7], the perspective in m[2], m[5] and m[8].
        const double y = c.x * m[1] + c.y * m[4] + m[7];
        const double w = c.x * m[2] + c.y * m[5] + m[8];
        // Dividing by a w near or below zero would throw the corner to a far or mirrored place.
        // Callers take the null box as "cannot be bounded" and fall back to the whole clip.
        if (w <= 1e-9) return Rect::null();
        out = out.unionWith(Rect{x / w, y / w, 0, 0});
    }
    return out;
}

Rect recorderWhole(const PixelRect& surface) {
    return {static_cast<double>(surface.x0), static_cast<double>(surface.y0),
            static_cast<double>(surface.x1 - surface.x0),
            static_cast<double>(surface.y1 - surface.y0)};
}

}  // namespace

// The record may already hold items, so `boxes_` runs parallel to `out_.items` from `boxesBase_`
// on: item i has its box at i - boxesBase_. Whatever adds or drops items here must do the same to
// `boxes_`.
DrawRecorder::DrawRecorder(DrawRecord& out, PixelRect surface)
    : out_(out), surface_(surface), boxesBase_(out.items.size()) {
    state_.clip = recorderWhole(surface);
}

void DrawRecorder::save() {
    Entry e;
    e.kind = Entry::Kind::save;
    e.saved = state_;
    stack_.push_back(e);
}

void DrawRecorder::restore() {
    // Only the saves of this level: a group or an offscreen drawing ends with its own call.
    if (stack_.empty() || stack_.back().kind != Entry::Kind::save) return;
    state_ = stack_.back().saved;
    stack_.pop_back();
}

void DrawRecorder::clip(const Rect& deviceBox, std::uint64_t fingerprint) {
    state_.clip = state_.clip.intersection(deviceBox);
    // An empty clip is kept as a box of no size rather than as null, so that `add` finds nothing
    // left to record under it.
    if (state_.clip.isNull()) state_.clip = Rect{0, 0, 0, 0};
    // The hash is chained, so the same clips in another order give another value. The constant
    // keeps a clip from hashing like a group or an offscreen drawing with the same numbers.
    state_.print = Fingerprint(state_.print).add(std::uint64_t{0xC11Bu}).add(fingerprint).value();
}

void DrawRecorder::setOperator(int op) {
    // The operator stays out of `print` here; `add`, `beginGroup` and `beginOffscreen` mix it in
    // where it takes effect, and `replay` compares it on its own.
    state_.op = op;
}

void DrawRecorder::beginGroup(std::uint64_t fingerprint, GroupSpread spread) {
    // A group put back with an unbounded operator reaches its whole clip, present or not.
    if (recorderUnbounded(state_.op)) add(state_.clip, 0x0B0Du);
    // Where the group's surface starts on the device (an offscreen drawing has a device of its
    // own, which no clip of this drawing touches).
    const bool offscreen = std::any_of(stack_.begin(), stack_.end(), [](const Entry& e) {
        return e.kind == Entry::Kind::offscreen;
    });
    Entry e;
    e.kind = Entry::Kind::group;
    e.saved = state_;
    e.spread = spread;
    e.savedAround = around_;
    e.effect = spread.margin > 0 || spread.dx != 0 || spread.dy != 0;
    // Left empty inside an offscreen drawing, which keeps `endGroup` from recording a corner that
    // means nothing on this device.
    if (!offscreen) e.box = PixelRect::covering(state_.clip).intersection(surface_);
    // A blur or a shadow reads the group's pixels as they lie on its own surface.
    e.pinned = e.effect;
    stack_.push_back(e);
    // `around_` holds what `add` applies to boxes (the clip and the spread), whereas `print` holds
    // what decides the pixels. A kept part has both baked into its items, so `replay` needs both
    // unchanged.
    around_ = Fingerprint(around_)
                  .add(std::uint64_t{0x6209u})
                  .add(state_.clip)
                  .add(spread.dx)
                  .add(spread.dy)
                  .add(spread.margin)
                  .add(spread.reach)
                  .value();
    if (e.effect) ++effects_;
    // A group's box is its clip's: a part holding one does not move.
    for (OpenPart& part : parts_) part.movable = false;
    state_.print = Fingerprint(state_.print)
                       .add(std::uint64_t{0x6209u})
                       .add(fingerprint)
                       .add(state_.op)
                       .add(spread.dx)
                       .add(spread.dy)
                       .add(spread.margin)
                       .value();
}

void DrawRecorder::endGroup() {
    while (!stack_.empty() && stack_.back().kind == Entry::Kind::save) stack_.pop_back();
    if (stack_.empty()) return;
    if (const Entry& e = stack_.back(); e.pinned && !e.box.empty()) {
        // Not joined with one from before an open part: the part keeps its own.
        const std::size_t floor = parts_.empty() ? 0 : parts_.back().firstGroup;
        if (out_.groups.size() <= floor || !(out_.groups.back() == e.box))
            out_.groups.push_back(e.box);
    }
    state_ = stack_.back().saved;
    around_ = stack_.back().savedAround;
    if (stack_.back().effect) --effects_;
    stack_.pop_back();
}

void DrawRecorder::beginOffscreen(const Homography& toParent, const Rect& innerClip, double spread,
                                  std::uint64_t fingerprint) {
    Entry e;
    e.kind = Entry::Kind::offscreen;
    e.saved = state_;
    e.toParent = toParent;
    e.offscreenSpread = spread;
    // Items from this index on are the contents; `endOffscreen` folds their fingerprints into one
    // item and drops them.
    e.firstItem = out_.items.size();
    e.innerClip = innerClip;
    e.savedAround = around_;
    // Counts as an effect whatever its spread, so parts inside it cannot be moved and
    // `addCutAlike` does not mark what is drawn in it.
    e.effect = true;
    stack_.push_back(e);
    ++effects_;
    Fingerprint around(around_);
    around.add(std::uint64_t{0x0FF5u}).add(state_.clip).add(innerClip).add(spread);
    for (double v : toParent) around.add(v);
    around_ = around.value();
    for (OpenPart& part : parts_) part.movable = false;
    Fingerprint print(state_.print);
    print.add(std::uint64_t{0x0FF5u}).add(fingerprint).add(state_.op).add(spread).add(innerClip);
    for (double v : toParent) print.add(v);
    state_.print = print.value();
    // Set after the outer state was saved: the new device starts with its own clip and with the
    // plain "over" operator, whatever the operator outside, which applies only to the picture put
    // back.
    state_.clip = innerClip;
    state_.op = 2;
}

void DrawRecorder::endOffscreen() {
    while (!stack_.empty() && stack_.back().kind == Entry::Kind::save) stack_.pop_back();
    if (stack_.empty() || stack_.back().kind != Entry::Kind::offscreen) return;
    // Copied, not referenced, because the entry is still needed after `pop_back` destroys it.
    const Entry e = stack_.back();
    // What was drawn inside becomes the fingerprint of the picture put back, drawn where the
    // whole picture lands.
    Fingerprint print(state_.print);
    std::size_t drawn = 0;
    for (std::size_t i = e.firstItem; i < out_.items.size(); ++i, ++drawn)
        print.add(out_.items[i].fingerprint);
    out_.items.resize(e.firstItem);
    // Cut in step with the items: with `boxesBase_` 10 and `firstItem` 12, two boxes stay. The
    // groups need no trimming, as those inside an offscreen drawing have an empty box and are
    // never recorded.
    boxes_.resize(e.firstItem - boxesBase_);
    state_ = e.saved;
    around_ = e.savedAround;
    --effects_;
    stack_.pop_back();
    if (drawn == 0) return;
    const Rect mapped = recorderMapped(e.toParent, e.innerClip);
    // Runs once the outer state is back, so the picture passes through the clips, groups and
    // operator around it like any other primitive.
    add(mapped.isNull() ? state_.clip : mapped.insetBy(-e.offscreenSpread, -e.offscreenSpread),
        print.value());
}

void DrawRecorder::addCutAlike(const Rect& deviceBox, std::uint64_t fingerprint) {
    // `add` records nothing when the box is clipped away; comparing sizes keeps the flag from
    // landing on an earlier item.
    const std::size_t before = out_.items.size();
    add(deviceBox, fingerprint, 0, GroupStart::anywhere);
    if (out_.items.size() == before || effects_ > 0) return;
    out_.items.back().cutsAlike = true;
}

void DrawRecorder::addPicture(const Rect& placed, std::uint64_t placement, const Image& picture) {
    const std::size_t before = out_.items.size();
    add(placed, Fingerprint(placement).add(picture.identity.value).value(), 0,
        GroupStart::anywhere);
    // Inside an offscreen drawing, or a blur or shadow, the picture is not put on the device as
    // it is.
    const bool moved = std::any_of(stack_.begin(), stack_.end(), [](const Entry& e) {
        return e.kind == Entry::Kind::offscreen ||
               (e.kind == Entry::Kind::group &&
                (e.spread.margin > 0 || e.spread.dx != 0 || e.spread.dy != 0));
    });
    // The size check also guards the divisions below.
    if (out_.items.size() == before || moved || !picture.bitmap || picture.bitmap->width <= 0 ||
        picture.bitmap->height <= 0)
        return;
    DrawItem& item = out_.items.back();
    item.picture = picture.bitmap;
    // Mixes in the same hash and operator as the item's fingerprint but leaves the picture out.
    // Equal placements with different fingerprints therefore mean that only the picture changed,
    // not its clip or group.
    item.placement = Fingerprint(placement).add(state_.print).add(state_.op).value();
    item.x0 = placed.minX();
    item.y0 = placed.minY();
    // A 100 pixel wide bitmap placed 200 device pixels wide gives sx = 2, so its column 10 starts
    // at x0 + 20.
    item.sx = placed.width() / picture.bitmap->width;
    item.sy = placed.height() / picture.bitmap->height;
    item.cutsAlike = true;
}

void DrawRecorder::pinGroup() {
    // Saves are skipped and the search ends at the first group. It also ends at an offscreen
    // drawing, because groups beyond it lie on another device.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (it->kind == Entry::Kind::offscreen) return;
        if (it->kind == Entry::Kind::group) {
            it->pinned = true;
            return;
        }
    }
}

// Works from the innermost entry outwards: the box is cut to the current clip, then each group
// spreads it and cuts it to the clip the group was opened in, and each offscreen drawing maps it
// to its parent device. If nothing is left at some stage, no item is recorded.
void DrawRecorder::add(const Rect& deviceBox, std::uint64_t fingerprint, int ownReach,
                       GroupStart start) {
    // Done before any clipping, with the uncut box. A primitive clipped away entirely leaves no
    // item but still marks the open parts as cut; without that, a part could be moved to where the
    // primitive should show and replayed without it.
    if (!parts_.empty() && !deviceBox.isNull())
        reachParts(deviceBox.insetBy(-1, -1), !recorderUnbounded(state_.op));
    Rect box = recorderUnbounded(state_.op) ? state_.clip : deviceBox.intersection(state_.clip);
    if (box.isNull() || box.isEmpty()) return;
    int reach = 0;
    bool offscreen = false;
    for (auto it = stack_.rbegin(); it != stack_.rend() && !box.isNull(); ++it) {
        if (it->kind == Entry::Kind::group) {
            const GroupSpread& s = it->spread;
            if (s.margin > 0 || s.dx != 0 || s.dy != 0)
                box = box.unionWith(box.offsetBy(s.dx, s.dy).insetBy(-s.margin, -s.margin));
            box = box.intersection(it->saved.clip);
            // Inside an offscreen drawing a group is cut to that drawing's own bounds.
            if (!offscreen) reach = std::max(reach, s.reach);
        } else if (it->kind == Entry::Kind::offscreen) {
            Rect mapped = recorderMapped(it->toParent, box);
            box = mapped.isNull() ? it->saved.clip
                                  : mapped.insetBy(-it->offscreenSpread, -it->offscreenSpread)
                                        .intersection(it->saved.clip);
            offscreen = true;
        }
    }
    if (box.isNull() || box.isEmpty()) return;
    if (!offscreen) reach = std::max(reach, ownReach);
    // A pixel more each way: antialiasing and sampling reach past the exact box.
    const PixelRect pixels = PixelRect::covering(box.insetBy(-1, -1)).intersection(surface_);
    if (pixels.empty()) return;
    DrawItem& item = out_.items.emplace_back();
    // Kept unrounded and not cut to the surface, so that `replay` can shift it and round it afresh
    // at the new place.
    boxes_.push_back(box.insetBy(-1, -1));
    ++out_.recorded;
    item.fingerprint = Fingerprint(fingerprint).add(state_.print).add(state_.op).value();
    item.bounds = pixels;
    item.reach = reach;
    if (start == GroupStart::own) {
        pinGroup();
        // A replayed part does not go through `add`, so it has to remember to pin the group around
        // it.
        for (OpenPart& part : parts_) part.pins = true;
    }
}

// Once a part has lost `movable` it never regains it. The box is compared with the clip the part
// started in, axis by axis: with a clip from 0 to 100, a box from 90 to 110 in x sets `cutX`,
// which rules out a sideways move but still allows a vertical one.
void DrawRecorder::reachParts(const Rect& box, bool bounded) {
    for (OpenPart& part : parts_) {
        if (!part.movable) continue;
        if (!bounded || effects_ > 0) {
            part.movable = false;
            continue;
        }
        // What the clip the part started in cut comes out otherwise once moved along that axis.
        if (box.minX() < part.clip.minX() || box.maxX() > part.clip.maxX()) part.cutX = true;
        if (box.minY() < part.clip.minY() || box.maxY() > part.clip.maxY()) part.cutY = true;
        part.reached = part.reached.unionWith(box);
    }
}

// Notes the state before anything of the part is drawn, as `replay` later compares it with the
// state at the same point of the next recording.
void DrawRecorder::beginPart(const std::array<double, 6>& transform) {
    OpenPart part;
    part.transform = transform;
    part.clip = state_.clip;
    part.print = state_.print;
    part.around = around_;
    part.op = state_.op;
    part.firstItem = out_.items.size();
    part.firstGroup = out_.groups.size();
    part.movable = effects_ == 0 && !recorderUnbounded(state_.op);
    parts_.push_back(part);
}

// Closes the innermost open part. The items are copied and also stay in the record; every field of
// `out` is overwritten, so an old part can be reused.
void DrawRecorder::endPart(RecordedPart& out, ColorScheme schemeAfter) {
    if (parts_.empty()) return;
    const OpenPart part = parts_.back();
    parts_.pop_back();
    const auto firstItem = static_cast<std::ptrdiff_t>(part.firstItem);
    const auto firstGroup = static_cast<std::ptrdiff_t>(part.firstGroup);
    out.items.assign(out_.items.begin() + firstItem, out_.items.end());
    out.boxes.assign(boxes_.begin() + firstItem - static_cast<std::ptrdiff_t>(boxesBase_),
                     boxes_.end());
    out.groups.assign(out_.groups.begin() + firstGroup, out_.groups.end());
    out.transform = part.transform;
    out.clip = part.clip;
    out.print = part.print;
    out.around = part.around;
    out.op = part.op;
    out.surface = surface_;
    // Drawing the part may change the colour scheme. A replay skips that code, so `replayPart`
    // sets this value instead.
    out.schemeAfter = schemeAfter;
    out.bounds = {};
    for (const DrawItem& item : out.items) out.bounds = out.bounds.unionWith(item.bounds);
    out.movable = part.movable && out.groups.empty();
    out.pinsGroup = part.pins;
    out.cutX = part.cutX;
    out.cutY = part.cutY;
    out.reached = part.reached;
}

namespace {

// Whether what a part put down in [lo, hi) of an axis, cut (or not) by its clip's [clipLo,
// clipHi), comes out moved by `d` in a clip of [lo2, hi2) as it would drawn there.
bool recorderAxisHolds(bool cut, double lo, double hi, double clipLo, double clipHi, double d,
                       double lo2, double hi2) {
    // An axis where neither the place nor the clip changed holds even if the clip cut it.
    // Otherwise the whole span must fit the new clip: 10 to 40 moved by 30 fits 0 to 100, moved by
    // 70 it ends at 110 and does not.
    if (d == 0 && clipLo == lo2 && clipHi == hi2) return true;
    return !cut && lo + d >= lo2 && hi + d <= hi2;
}

}  // namespace

// Checks first that the surroundings are the same, then brings the part to its new place, then
// appends its items. The part is changed in place, so after a false it may be half moved and must
// be recorded again through `endPart` before another replay.
bool DrawRecorder::replay(RecordedPart& part, const std::array<double, 6>& transform) {
    if (part.print != state_.print || part.around != around_ || part.op != state_.op ||
        !(part.surface == surface_))
        return false;
    // Scale, rotation and skew must match exactly; only the translation in elements 4 and 5 may
    // differ.
    for (std::size_t i = 0; i < 4; ++i)
        if (part.transform[i] != transform[i]) return false;
    const double dx = transform[4] - part.transform[4], dy = transform[5] - part.transform[5];
    if (dx != 0 || dy != 0 || !(part.clip == state_.clip)) {
        // Moved, or in another clip: only what neither clip cuts along the axes that changed.
        if (!part.movable || effects_ > 0 || !std::isfinite(dx) || !std::isfinite(dy)) return false;
        const Rect& r = part.reached;
        const Rect& c = state_.clip;
        if (!r.isNull() && (!recorderAxisHolds(part.cutX, r.minX(), r.maxX(), part.clip.minX(),
                                               part.clip.maxX(), dx, c.minX(), c.maxX()) ||
                            !recorderAxisHolds(part.cutY, r.minY(), r.maxY(), part.clip.minY(),
                                               part.clip.maxY(), dy, c.minY(), c.maxY())))
            return false;
        if (dx != 0 || dy != 0) {
            part.bounds = {};
            for (std::size_t i = 0; i < part.items.size(); ++i) {
                DrawItem& item = part.items[i];
                Rect& box = part.boxes[i];
                box = box.offsetBy(dx, dy);
                // Equal fingerprints in two recordings stand for equal pixels, so a moved item
                // needs a new one for its old and new places to be damaged. If it then stays put,
                // the next replay leaves the fingerprint alone and gives no damage.
                item.fingerprint = Fingerprint(item.fingerprint)
                                       .add(std::uint64_t{0x5817u})
                                       .add(dx)
                                       .add(dy)
                                       .value();
                item.bounds = PixelRect::covering(box).intersection(surface_);
                if (item.picture) {
                    item.placement = Fingerprint(item.placement)
                                         .add(std::uint64_t{0x5817u})
                                         .add(dx)
                                         .add(dy)
                                         .value();
                    item.x0 += dx;
                    item.y0 += dy;
                }
                part.bounds = part.bounds.unionWith(item.bounds);
            }
            // Moved off the device: drawn again when it comes back.
            if (std::any_of(part.items.begin(), part.items.end(),
                            [](const DrawItem& item) { return item.bounds.empty(); }))
                return false;
            // The part now counts as recorded here, so the next move is measured from this place:
            // y going 100, 90, 80 gives -10 twice, not -10 and then -20.
            part.transform = transform;
            if (!r.isNull()) part.reached = r.offsetBy(dx, dy);
        }
        part.clip = state_.clip;
    }
    if (!parts_.empty()) {
        // The parts around learn of what it holds.
        if (part.movable) {
            // Stands in for the `reachParts` calls that `add` would have made had the part been
            // drawn, so that an enclosing part does not later move on incomplete knowledge.
            if (!part.reached.isNull()) reachParts(part.reached, true);
            for (OpenPart& open : parts_) {
                open.cutX = open.cutX || part.cutX;
                open.cutY = open.cutY || part.cutY;
            }
        } else {
            for (OpenPart& open : parts_) open.movable = false;
        }
    }
    if (part.pinsGroup) {
        pinGroup();
        for (OpenPart& open : parts_) open.pins = true;
    }
    // Copies, since the part is kept for the next recording. Items and boxes are appended together
    // to keep their indices in step.
    out_.items.insert(out_.items.end(), part.items.begin(), part.items.end());
    boxes_.insert(boxes_.end(), part.boxes.begin(), part.boxes.end());
    out_.groups.insert(out_.groups.end(), part.groups.begin(), part.groups.end());
    out_.replayed += part.items.size();
    return true;
}

namespace {

std::array<double, 6> recorderTransform(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The translation comes last, which `replay` relies on when it compares the first four
    // elements and subtracts the other two.
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

}  // namespace

void beginRecordedPart(GraphicsContext& g) {
    if (DrawRecorder* rec = g.recorder()) rec->beginPart(recorderTransform(g.cairo()));
}

void endRecordedPart(GraphicsContext& g, RecordedPart& out) {
    if (DrawRecorder* rec = g.recorder()) rec->endPart(out, g.scheme);
}

bool replayPart(GraphicsContext& g, RecordedPart& part) {
    DrawRecorder* rec = g.recorder();
    if (!rec || !rec->replay(part, recorderTransform(g.cairo()))) return false;
    g.scheme = part.schemeAfter;
    return true;
}

// Compares the clip with the single box around all the part's items, so it can answer false when
// the clip falls in a gap between them. A false only means that the part has to be drawn. It
// leaves the context's colour scheme as it is.
bool partMissesClip(const GraphicsContext& g, const RecordedPart& part) {
    cairo_t* cr = g.cairo();
    if (g.recorder() || static_cast<int>(cairo_get_operator(cr)) != part.op ||
        recorderTransform(cr) != part.transform)
        return false;
    // The clip's box on the device.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    // The extents are in user space and the transform may turn them, so all four corners are
    // mapped and boxed again.
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    Rect box = Rect::null();
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        box = box.unionWith(Rect{xs[i], ys[i], 0, 0});
    }
    const PixelRect clip = PixelRect::covering(box);
    if (clip.empty()) return true;
    // Outside the clip it was recorded in, it may draw what the recording did not keep.
    if (!(PixelRect::covering(part.clip).intersection(clip) == clip)) return false;
    return !clip.intersects(part.bounds);
}

}  // namespace platform::drawing
