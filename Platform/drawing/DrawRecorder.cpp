#include "Platform/drawing/DrawRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
        const double y = c.x * m[1] + c.y * m[4] + m[7];
        const double w = c.x * m[2] + c.y * m[5] + m[8];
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

DrawRecorder::DrawRecorder(DrawRecord& out, PixelRect surface) : out_(out), surface_(surface) {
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
    if (state_.clip.isNull()) state_.clip = Rect{0, 0, 0, 0};
    state_.print = Fingerprint(state_.print).add(std::uint64_t{0xC11Bu}).add(fingerprint).value();
}

void DrawRecorder::setOperator(int op) {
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
    if (!offscreen) {
        const PixelRect box = PixelRect::covering(state_.clip).intersection(surface_);
        if (!box.empty() && (out_.groups.empty() || !(out_.groups.back() == box)))
            out_.groups.push_back(box);
    }
    Entry e;
    e.kind = Entry::Kind::group;
    e.saved = state_;
    e.spread = spread;
    stack_.push_back(e);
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
    state_ = stack_.back().saved;
    stack_.pop_back();
}

void DrawRecorder::beginOffscreen(const Homography& toParent, const Rect& innerClip, double spread,
                                  std::uint64_t fingerprint) {
    Entry e;
    e.kind = Entry::Kind::offscreen;
    e.saved = state_;
    e.toParent = toParent;
    e.offscreenSpread = spread;
    e.firstItem = out_.items.size();
    e.innerClip = innerClip;
    stack_.push_back(e);
    Fingerprint print(state_.print);
    print.add(std::uint64_t{0x0FF5u}).add(fingerprint).add(state_.op).add(spread).add(innerClip);
    for (double v : toParent) print.add(v);
    state_.print = print.value();
    state_.clip = innerClip;
    state_.op = 2;
}

void DrawRecorder::endOffscreen() {
    while (!stack_.empty() && stack_.back().kind == Entry::Kind::save) stack_.pop_back();
    if (stack_.empty() || stack_.back().kind != Entry::Kind::offscreen) return;
    const Entry e = stack_.back();
    // What was drawn inside becomes the fingerprint of the picture put back, drawn where the
    // whole picture lands.
    Fingerprint print(state_.print);
    std::size_t drawn = 0;
    for (std::size_t i = e.firstItem; i < out_.items.size(); ++i, ++drawn)
        print.add(out_.items[i].fingerprint);
    out_.items.resize(e.firstItem);
    state_ = e.saved;
    stack_.pop_back();
    if (drawn == 0) return;
    const Rect mapped = recorderMapped(e.toParent, e.innerClip);
    add(mapped.isNull() ? state_.clip : mapped.insetBy(-e.offscreenSpread, -e.offscreenSpread),
        print.value());
}

void DrawRecorder::addPicture(const Rect& placed, std::uint64_t placement, const Image& picture) {
    const std::size_t before = out_.items.size();
    add(placed, Fingerprint(placement).add(picture.identity.value).value());
    // Inside an offscreen drawing, or a blur or shadow, the picture is not put on the device as
    // it is.
    const bool moved = std::any_of(stack_.begin(), stack_.end(), [](const Entry& e) {
        return e.kind == Entry::Kind::offscreen ||
               (e.kind == Entry::Kind::group &&
                (e.spread.margin > 0 || e.spread.dx != 0 || e.spread.dy != 0));
    });
    if (out_.items.size() == before || moved || !picture.bitmap || picture.bitmap->width <= 0 ||
        picture.bitmap->height <= 0)
        return;
    DrawItem& item = out_.items.back();
    item.picture = picture.bitmap;
    item.placement = Fingerprint(placement).add(state_.print).add(state_.op).value();
    item.x0 = placed.minX();
    item.y0 = placed.minY();
    item.sx = placed.width() / picture.bitmap->width;
    item.sy = placed.height() / picture.bitmap->height;
    item.cutsAlike = true;
}

void DrawRecorder::add(const Rect& deviceBox, std::uint64_t fingerprint, int ownReach) {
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
    item.fingerprint = Fingerprint(fingerprint).add(state_.print).add(state_.op).value();
    item.bounds = pixels;
    item.reach = reach;
}

}  // namespace platform::drawing
