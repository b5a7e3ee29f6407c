/*
 * Works out which device pixels to draw again when one recorded frame follows another.
 * damageBetween matches the items of two records and adds the bounds of whatever changed to a
 * DamageRegion, which joins rectangles as they arrive. drawingArea then grows that damage so that
 * effects and items that cannot be cut come out whole, and groupCorners adds the corner pixels
 * that the grown area misses. Pictures are compared by pixel while both are held, and by tile
 * prints once the older one has been released.
 */
#include "Platform/drawing/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

namespace platform::drawing {

std::ostream& operator<<(std::ostream& out, const PixelRect& r) {
    return out << "[" << r.x0 << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
}

PixelRect PixelRect::intersection(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    // Disjoint inputs give inverted edges, such as x0 = 10 with x1 = 5; they are replaced by the
    // default rectangle so callers do not compute with them.
    if (r.empty()) return {};
    return r;
}

PixelRect PixelRect::unionWith(const PixelRect& o) const {
    // An empty operand is left out, as its coordinates would otherwise stretch the union. bounds()
    // depends on this when it starts from a default rectangle.
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Rounds outwards, so every pixel the box touches is included: x from 1.2 to 3.5 becomes 1 to 4,
// with the end exclusive. A box of no width at 1.5 still covers pixel 1.
PixelRect PixelRect::covering(const Rect& box) {
    if (box.isNull()) return {};
    // Far outside any surface: clamped so the integers stay meaningful.
    constexpr double kFar = 1 << 28;
    const double left = std::clamp(box.minX(), -kFar, kFar);
    const double top = std::clamp(box.minY(), -kFar, kFar);
    const double right = std::clamp(box.maxX(), -kFar, kFar);
    const double bottom = std::clamp(box.maxY(), -kFar, kFar);
    // The negated comparisons also catch a NaN edge, for which >= is false; casting it to int
    // would be undefined.
    if (!(right >= left) || !(bottom >= top)) return {};
    return {static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
            static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom))};
}

// Drops a rectangle that a held one already covers, which spares the merge. Otherwise merge()
// restores the rules of the list: no two rectangles touch, their number is limited and they are
// sorted.
void DamageRegion::add(PixelRect r) {
    if (r.empty()) return;
    for (const PixelRect& held : rects_)
        if (held.x0 <= r.x0 && held.y0 <= r.y0 && held.x1 >= r.x1 && held.y1 >= r.y1) return;
    rects_.push_back(r);
    merge();
}

void DamageRegion::add(const DamageRegion& other) {
    for (const PixelRect& r : other.rects_) add(r);
}

void DamageRegion::merge() {
    // Rectangles that overlap or touch become one.
    for (bool joined = true; joined;) {
        // The scan restarts after each join, because the grown rectangle may now meet one that was
        // already passed. Leaving both loops also matters because the erase invalidates a and b.
        joined = false;
        for (std::size_t i = 0; i < rects_.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < rects_.size() && !joined; ++j) {
                const PixelRect& a = rects_[i];
                const PixelRect& b = rects_[j];
                // The ends are exclusive, so <= also accepts rectangles that only share an edge or
                // a corner: [0, 10) and [10, 20) are joined.
                if (a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1) {
                    rects_[i] = a.unionWith(b);
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
            }
    }
    // Too many: the pair whose union wastes least is joined, until few enough are left.
    while (rects_.size() > kMostRects) {
        std::size_t bi = 0, bj = 1;
        long best = std::numeric_limits<long>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // No two rectangles overlap at this point, so this counts the pixels of the union
                // that lie in neither. Two 10 by 10 squares with a gap of 10 between them give 300
                // - 100 - 100 = 100.
                const long waste =
                    rects_[i].unionWith(rects_[j]).area() - rects_[i].area() - rects_[j].area();
                if (waste < best) {
                    best = waste;
                    bi = i;
                    bj = j;
                }
            }
        rects_[bi] = rects_[bi].unionWith(rects_[bj]);
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
        // The union may now touch other rectangles. The recursive call joins those and itself goes
        // on down to the limit, so the loop ends after it.
        merge();
    }
    // Top to bottom, left to right: the same damage reads the same.
    std::sort(rects_.begin(), rects_.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
}

void DamageRegion::clipTo(const PixelRect& bounds) {
    for (PixelRect& r : rects_) r = r.intersection(bounds);
    std::erase_if(rects_, [](const PixelRect& r) { return r.empty(); });
}

// Counts each pixel once only while the rectangles are disjoint, which merge() ensures but
// expanded() does not.
long DamageRegion::area() const {
    long total = 0;
    for (const PixelRect& r : rects_) total += r.area();
    return total;
}

PixelRect DamageRegion::bounds() const {
    PixelRect out;
    for (const PixelRect& r : rects_) out = out.unionWith(r);
    return out;
}

bool DamageRegion::intersects(const PixelRect& r) const {
    for (const PixelRect& held : rects_)
        if (held.intersects(r)) return true;
    return false;
}

// Looks for a single rectangle that covers r; one covered only by several together does not count.
// That can arise after expanded(), whose rectangles may overlap.
bool DamageRegion::holds(const PixelRect& r) const {
    for (const PixelRect& held : rects_)
        if (held.x0 <= r.x0 && held.y0 <= r.y0 && held.x1 >= r.x1 && held.y1 >= r.y1) return true;
    return false;
}

bool DamageRegion::contains(int x, int y) const {
    for (const PixelRect& held : rects_)
        if (held.contains(x, y)) return true;
    return false;
}

// The rectangles are pushed without merge(), so grown neighbours can overlap and the list may be
// out of order until a later merge.
DamageRegion DamageRegion::expanded(int by, const PixelRect& within) const {
    DamageRegion out;
    for (const PixelRect& r : rects_) out.rects_.push_back(r.expanded(by).intersection(within));
    std::erase_if(out.rects_, [](const PixelRect& r) { return r.empty(); });
    return out;
}

// Hashes the bytes with 64-bit FNV-1a, then feeds the length and the hash in as two numbers.
Fingerprint& Fingerprint::add(std::string_view s) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    add(static_cast<std::uint64_t>(s.size()));
    return add(h);
}

// Each call takes the next counter value, so one record's number is not handed to another. The
// counter is a plain static without a lock, so calls must not run at the same time.
std::uint64_t DrawRecord::unique() {
    static std::uint64_t next = 0;
    return Fingerprint(0xD1FFu).add(++next).value();
}

// Swaps the pixels for their tile prints and size, which must be read before the reset.
// damageBetween can then still narrow down a change against the next picture. A second call does
// nothing.
void DrawItem::releasePicture() {
    if (!picture) return;
    pictureTiles = pictureTilePrints(*picture);
    pictureWidth = picture->width;
    pictureHeight = picture->height;
    picture.reset();
}

// Takes two pixels per step, with a leftover odd pixel on its own. The size goes into the seed, so
// the same pixels laid out as 2 by 8 and as 4 by 4 start from different values.
std::uint64_t picturePrint(const Bitmap& picture) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(picture.width) << 32 ^
                      static_cast<std::uint64_t>(picture.height);
    const std::uint32_t* p = picture.pixels.data();
    const std::size_t n = picture.pixels.size();
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        std::uint64_t v = static_cast<std::uint64_t>(p[i]) << 32 | p[i + 1];
        v *= 0xBF58476D1CE4E5B9ull;
        h = (h ^ (v ^ v >> 31)) * 0x94D049BB133111EBull;
    }
    if (i < n) h = (h ^ p[i]) * 0x94D049BB133111EBull;
    // Zero is turned into 1, so no picture yields 0.
    return h ? h : 1;
}

std::vector<std::uint64_t> pictureTilePrints(const Bitmap& picture) {
    // Rounds up, so a partly filled last column or row gets a tile of its own.
    const int across = (picture.width + kPictureTile - 1) / kPictureTile;
    const int down = (picture.height + kPictureTile - 1) / kPictureTile;
    std::vector<std::uint64_t> prints(
        static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0x9E3779B97F4A7C15ull);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row =
            picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        std::uint64_t* tiles = prints.data() + static_cast<std::size_t>(y / kPictureTile) * across;
        for (int x = 0; x < picture.width; ++x) {
            std::uint64_t& h = tiles[x / kPictureTile];
            // The 1 is added in 64 bits, where it cannot overflow, and gives a zero pixel a
            // non-zero value to mix in.
            const std::uint64_t v =
                (static_cast<std::uint64_t>(row[x]) + 1) * 0xBF58476D1CE4E5B9ull;
            h = (h ^ (v ^ v >> 31)) * 0x94D049BB133111EBull;
        }
    }
    return prints;
}

namespace {

// An item as the diff matches it: equal fingerprints at equal places.
bool damageSame(const DrawItem& a, const DrawItem& b) {
    return a.fingerprint == b.fingerprint && a.bounds == b.bounds;
}

// Folds the fingerprint and the place into one number to sort by. It must cover the same fields as
// damageSame, so that the matching of the middles agrees with that of head and tail.
std::uint64_t damageKey(const DrawItem& item) {
    return Fingerprint(item.fingerprint)
        .add(item.bounds.x0)
        .add(item.bounds.y0)
        .add(item.bounds.x1)
        .add(item.bounds.y1)
        .value();
}

// The device pixels a change of picture pixels x0...x1, y0...y1 (inclusive) reaches: those
// sampled from them, a pixel more each way.
PixelRect damagePicturePixels(const DrawItem& is, int x0, int y0, int x1, int y1) {
    // With an origin of 10 and both scales 2, picture pixels 3 to 4 land on 16 to 20. The reach is
    // then 2 + 2 = 4, and the negative inset widens that to 12 to 24 before the item's bounds cut
    // it.
    const Rect changed{is.x0 + x0 * is.sx, is.y0 + y0 * is.sy, (x1 - x0 + 1) * is.sx,
                       (y1 - y0 + 1) * is.sy};
    const double reach = std::ceil(std::max(is.sx, is.sy)) + 2;
    return PixelRect::covering(changed.insetBy(-reach, -reach)).intersection(is.bounds);
}

// Where two pictures of one size, drawn at one place, differ on the device.
PixelRect damagePictureChange(const DrawItem& was, const DrawItem& is) {
    // Both pictures must be held and have the same size, since rows are compared pointer to
    // pointer; damageBetween checks this first. The result is one box around all differences.
    const Bitmap& p = *was.picture;
    const Bitmap& q = *is.picture;
    if (&p == &q) return {};
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y) {
        const std::uint32_t* rp = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
        const std::uint32_t* rq = q.pixels.data() + static_cast<std::size_t>(y) * q.width;
        if (std::memcmp(rp, rq, static_cast<std::size_t>(p.width) * 4) == 0) continue;
        y0 = std::min(y0, y);
        y1 = y;
        // The row is known to differ, so both scans stop at a differing pixel: first from the
        // left, last from the right.
        int first = 0;
        while (first < p.width && rp[first] == rq[first]) ++first;
        int last = p.width - 1;
        while (last > first && rp[last] == rq[last]) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
    }
    if (x1 < 0) return {};
    return damagePicturePixels(is, x0, y0, x1, y1);
}

// Where a picture let go of and the one put in its place differ on the device, square by square.
PixelRect damageReleasedPictureChange(const DrawItem& was, const DrawItem& is) {
    const Bitmap& q = *is.picture;
    const std::vector<std::uint64_t> now = pictureTilePrints(q);
    // Prints can only be compared tile for tile; if their number differs, the whole item is drawn
    // again.
    if (now.size() != was.pictureTiles.size()) return is.bounds;
    const int across = (q.width + kPictureTile - 1) / kPictureTile;
    int x0 = q.width, y0 = q.height, x1 = -1, y1 = -1;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] == was.pictureTiles[i]) continue;
        // % and * bind left to right: with 4 tiles across, tile 6 is in column 2, row 1, and the
        // factor turns these into pixels.
        const int tx = static_cast<int>(i) % across * kPictureTile;
        const int ty = static_cast<int>(i) / across * kPictureTile;
        x0 = std::min(x0, tx);
        y0 = std::min(y0, ty);
        // The corners are inclusive, and an edge tile ends at the last real pixel of the picture.
        x1 = std::max(x1, std::min(q.width, tx + kPictureTile) - 1);
        y1 = std::max(y1, std::min(q.height, ty + kPictureTile) - 1);
    }
    if (x1 < 0) return {};
    return damagePicturePixels(is, x0, y0, x1, y1);
}

}  // namespace

// Adds to out without clearing it. Items are paired in stages: equal head and tail, equal keys in
// any order, then pictures by placement. What stays unpaired adds its bounds, and pairs whose
// drawing order changed are added last.
void damageBetween(const DrawRecord& before, const DrawRecord& after, DamageRegion& out) {
    const auto& a = before.items;
    const auto& b = after.items;
    // The common head and tail match in place: most frames change a few primitives.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && damageSame(a[head], b[head])) ++head;
    // Neither tail goes back past head, so an item already matched from the front is not matched
    // again.
    std::size_t tailA = a.size(), tailB = b.size();
    while (tailA > head && tailB > head && damageSame(a[tailA - 1], b[tailB - 1])) {
        --tailA;
        --tailB;
    }
    if (head == tailA && head == tailB) return;
    // The middles matched as multisets: the k-th of a key in one with the k-th in the other.
    // Buffers kept between frames (main thread): a frame's diff allocates nothing once warm.
    struct Keyed {
        std::uint64_t key;
        std::size_t index;
        // Ties are broken by index, so items with the same key pair up in drawing order and do not
        // look reordered.
        bool operator<(const Keyed& o) const {
            return key != o.key ? key < o.key : index < o.index;
        }
    };
    static auto* keyedA = new std::vector<Keyed>;
    static auto* keyedB = new std::vector<Keyed>;
    static auto* matchOf = new std::vector<std::size_t>;  // index into a, or npos
    constexpr std::size_t npos = static_cast<std::size_t>(-1);
    keyedA->clear();
    keyedB->clear();
    for (std::size_t i = head; i < tailA; ++i) keyedA->push_back({damageKey(a[i]), i});
    for (std::size_t i = head; i < tailB; ++i) keyedB->push_back({damageKey(b[i]), i});
    std::sort(keyedA->begin(), keyedA->end());
    std::sort(keyedB->begin(), keyedB->end());
    // Indexed by position in the middle of b, hence the "- head" on every write, while the values
    // are full indices into a.
    matchOf->assign(tailB - head, npos);
    static auto* goneA = new std::vector<Keyed>;  // keyed by placement
    static auto* newB = new std::vector<Keyed>;
    goneA->clear();
    newB->clear();
    std::size_t i = 0, j = 0;
    // Walks both sorted lists together: the smaller key has no partner on the other side, so its
    // item is gone or new; equal keys are a match.
    while (i < keyedA->size() || j < keyedB->size()) {
        if (j == keyedB->size() || (i < keyedA->size() && (*keyedA)[i].key < (*keyedB)[j].key)) {
            const DrawItem& gone = a[(*keyedA)[i].index];
            // Pictures, held or released, wait for the second pairing, which may find a smaller
            // change than their full bounds.
            if (gone.picture || !gone.pictureTiles.empty())
                goneA->push_back({gone.placement, (*keyedA)[i].index});
            else
                out.add(gone.bounds);
            ++i;
        } else if (i == keyedA->size() || (*keyedB)[j].key < (*keyedA)[i].key) {
            const DrawItem& made = b[(*keyedB)[j].index];
            if (made.picture)
                newB->push_back({made.placement, (*keyedB)[j].index});
            else
                out.add(made.bounds);
            ++j;
        } else {
            (*matchOf)[(*keyedB)[j].index - head] = (*keyedA)[i].index;
            ++i;
            ++j;
        }
    }
    // A picture put where another of the same size was: only where the two differ.
    std::sort(goneA->begin(), goneA->end());
    std::sort(newB->begin(), newB->end());
    i = 0;
    j = 0;
    while (i < goneA->size() || j < newB->size()) {
        if (j == newB->size() || (i < goneA->size() && (*goneA)[i].key < (*newB)[j].key)) {
            out.add(a[(*goneA)[i++].index].bounds);
        } else if (i == goneA->size() || (*newB)[j].key < (*goneA)[i].key) {
            out.add(b[(*newB)[j++].index].bounds);
        } else {
            // The pair has the same placement key but different content. It is recorded as a match
            // below, so it also takes part in the order check.
            const std::size_t from = (*goneA)[i++].index, to = (*newB)[j++].index;
            const DrawItem& was = a[from];
            const DrawItem& is = b[to];
            const int wasWidth = was.picture ? was.picture->width : was.pictureWidth;
            const int wasHeight = was.picture ? was.picture->height : was.pictureHeight;
            // Comparing pixels makes sense only if both pictures have one size and map to the
            // device alike. If not, the old place and the new one are both drawn again.
            if (!(was.bounds == is.bounds) || wasWidth != is.picture->width ||
                wasHeight != is.picture->height || was.x0 != is.x0 || was.y0 != is.y0 ||
                was.sx != is.sx || was.sy != is.sy) {
                out.add(was.bounds);
                out.add(is.bounds);
            } else if (!was.picture) {
                out.add(damageReleasedPictureChange(was, is));
            } else {
                out.add(damagePictureChange(was, is));
            }
            (*matchOf)[to - head] = from;
        }
    }
    // Equal primitives whose order changed: those outside one longest run that kept its order
    // are drawn again (where two swapped, the pixels that depend on their order lie in both).
    static auto* tails = new std::vector<std::size_t>;     // positions in the middle of b
    static auto* previous = new std::vector<std::size_t>;  // the run's previous position
    static auto* kept = new std::vector<bool>;
    tails->clear();
    previous->assign(matchOf->size(), npos);
    kept->assign(matchOf->size(), false);
    for (std::size_t k = 0; k < matchOf->size(); ++k) {
        const std::size_t old = (*matchOf)[k];
        if (old == npos) continue;
        const auto at = std::lower_bound(
            tails->begin(), tails->end(), old,
            [&](std::size_t position, std::size_t value) { return (*matchOf)[position] < value; });
        // The run ending here continues the one that is an item shorter; the link lets the walk
        // below recover it from its end.
        if (at != tails->begin()) (*previous)[k] = *(at - 1);
        if (at == tails->end())
            tails->push_back(k);
        else
            *at = k;
    }
    for (std::size_t k = tails->empty() ? npos : tails->back(); k != npos; k = (*previous)[k])
        (*kept)[k] = true;
    for (std::size_t k = 0; k < matchOf->size(); ++k)
        if ((*matchOf)[k] != npos && !(*kept)[k]) out.add(b[head + k].bounds);
}

DamageRegion drawingArea(const DrawRecord& record, const DamageRegion& damage,
                         const PixelRect& surface) {
    // The largest reach among the items that meet the damage is applied to the whole region, so
    // their effects are drawn from complete surroundings.
    int reach = 0;
    for (const DrawItem& item : record.items)
        if (item.reach > reach && damage.intersects(item.bounds)) reach = item.reach;
    DamageRegion area = reach > 0 ? damage.expanded(reach, surface) : damage;
    area.clipTo(surface);
    // Adding a primitive joins it with the rectangles it meets: grown until none is cut.
    for (bool grew = true; grew;) {
        // Another pass is needed because a grown area can meet items that were already passed. It
        // ends because an added item stays held and is not added twice.
        grew = false;
        for (const DrawItem& item : record.items) {
            if (item.cutsAlike || !area.intersects(item.bounds) || area.holds(item.bounds))
                continue;
            area.add(item.bounds);
            grew = true;
        }
    }
    return area;
}

// For each group that meets the area but whose top-left pixel lies outside it, gives that pixel as
// a 1 by 1 rectangle; a group at (5, 7) gives 5 to 6 by 7 to 8. Groups sharing a corner give it
// once.
std::vector<PixelRect> groupCorners(const DrawRecord& record, const DamageRegion& area) {
    std::vector<PixelRect> corners;
    for (const PixelRect& g : record.groups) {
        if (!area.intersects(g)) continue;
        const PixelRect corner{g.x0, g.y0, g.x0 + 1, g.y0 + 1};
        if (area.contains(g.x0, g.y0) ||
            std::find(corners.begin(), corners.end(), corner) != corners.end())
            continue;
        corners.push_back(corner);
    }
    return corners;
}

}  // namespace platform::drawing
