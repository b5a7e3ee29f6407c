/*
 * Works out where a strip's capsule and window sit on the screen, keeping no state between calls.
 * The Metrics methods turn a pill count and an orientation into lengths, centres and hit tests.
 * hold and shape decide which edge or corner a moving capsule clings to and whether it stands as a
 * column, and place snaps its window by the capsule's edges. resized, nearestClear, swapTarget and
 * slideAside settle a strip among other frames. Y runs upwards, so a column starts at maxY and
 * bottom means minY.
 */
#include "KestramondCore/strips/FolderStrip.h"

#include <algorithm>
#include <limits>

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

constexpr double kFolderStripEdge = FolderStrip::Metrics::edgeGap;
// Within this of a screen edge a frame counts as latched to it (the edge gap and a point).
constexpr double kFolderStripLatched = kFolderStripEdge + 1;

// A strip without pills is measured as if it had one, so its length does not fall below a single
// pill and no negative gap is counted.
int folderStripAtLeastOne(int count) {
    return std::max(count, 1);
}

// Overlap with area (touching edges do not count).
bool folderStripOverlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && a.maxX() > b.minX() && a.minY() < b.maxY() &&
           a.maxY() > b.minY();
}

bool folderStripOverlapsAny(const Rect& frame, std::span<const Rect> taken) {
    for (const Rect& t : taken)
        if (folderStripOverlaps(frame, t)) return true;
    return false;
}

// The origin clamped so a window of that size lies between the bounds; the low bound wins.
Point folderStripClamp(Point origin, Size size, double minX, double maxX, double minY,
                       double maxY) {
    return {std::min(std::max(origin.x, minX), std::max(minX, maxX - size.width)),
            std::min(std::max(origin.y, minY), std::max(minY, maxY - size.height))};
}

double folderStripArea(const Rect& r) {
    return r.width() * r.height();
}

}  // namespace

// Length of the capsule along the strip. With grip 10, pill 40, gap 5 and margin 6, three pills
// take 10 + 120 + 10 + 12 = 152.
double FolderStrip::Metrics::run(int count) const {
    const int n = folderStripAtLeastOne(count);
    return grip + pill * n + (n - 1) * gap + 2 * margin;
}

// The grip area sits at the start of the strip: the top of a column, the left of a row.
Rect FolderStrip::Metrics::gripRect(const Rect& capsule, Orientation orientation) const {
    if (isVertical(orientation))
        return {capsule.minX(), capsule.maxY() - lead(), capsule.width(), lead()};
    return {capsule.minX(), capsule.minY(), lead(), capsule.height()};
}

// Maps a distance from the capsule's start to a pill; the grip area and the gaps belong to none.
// With lead 16, pill 40 and gap 5, x 100 lies 39 into pill 1, while x 103 lies 42 past its start
// and so falls in the gap.
std::optional<int> FolderStrip::Metrics::pillIndex(double x, int count) const {
    if (count <= 0 || x < lead()) return std::nullopt;
    const double pitch = pill + gap;
    const double i = std::floor((x - lead()) / pitch);
    // Compared before the cast, so a distance far past the end cannot overflow the int.
    if (i >= count) return std::nullopt;
    if (x - lead() - i * pitch > pill) return std::nullopt;
    return static_cast<int>(i);
}

double FolderStrip::Metrics::cornerRadius(double pillCorner) const {
    // Half the height already gives fully round ends, so a larger radius is cut to that.
    return std::min(rounded(pillCorner + margin), capsuleHeight() / 2);
}

// The shift that brings a given pill to the middle of the row. Three pills of 40 with gap 5 give
// 45, 0 and -45 for visual 0, 1 and 2.
double FolderStrip::Metrics::hatchOffset(int visual, int count) const {
    const int n = folderStripAtLeastOne(count);
    return ((pill * n + (n - 1) * gap) - pill) / 2 - (pill + gap) * visual;
}

// Grows from the length of a one-pill strip at t 0 to exactly run(count) at t 1.
double FolderStrip::Metrics::hatchLength(double t, int count) const {
    const int n = folderStripAtLeastOne(count);
    // The test for not-a-number comes first because the clamp would let such a value through.
    const double grown = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    return grip + 2 * margin + pill + grown * (n - 1) * (pill + gap);
}

// The content area is the capsule with its margins and the room for names. capsuleCentre relies on
// the same sums, so the two must change together.
Size FolderStrip::Metrics::size(int count, Orientation orientation) const {
    if (isVertical(orientation)) return {capsuleHeight() + 2 * margin + nameSide(), run(count)};
    return {run(count) + 2 * margin, capsuleHeight() + nameRoom};
}

Point FolderStrip::Metrics::capsuleCentre(int count, Orientation orientation) const {
    switch (orientation) {
        case Orientation::horizontal:
            // A row has the name room below the capsule. A left column has it to the right, and a
            // right column to the left, so the name lies towards the middle of the screen.
            return {margin + run(count) / 2, nameRoom + capsuleHeight() / 2};
        case Orientation::verticalLeft:
            return {margin + capsuleHeight() / 2, run(count) / 2};
        case Orientation::verticalRight:
            break;
    }
    return {margin + nameSide() + capsuleHeight() / 2, run(count) / 2};
}

Rect FolderStrip::Metrics::capsule(int count, Orientation orientation, Point centre) const {
    const Size extent = isVertical(orientation) ? Size{capsuleHeight(), run(count)}
                                                : Size{run(count), capsuleHeight()};
    return Rect::centered(centre, extent);
}

Point FolderStrip::Metrics::pillCentre(int index, Orientation orientation, const Rect& capsule,
                                       double shift) const {
    // Measured from the grip end, so a column's pills run downwards from the top. A positive shift
    // moves them towards the grip, and a negative index counts as the first pill.
    const double d = lead() + (pill + gap) * std::max(index, 0) + pill / 2 - shift;
    if (isVertical(orientation)) return {capsule.midX(), capsule.maxY() - d};
    return {capsule.minX() + d, capsule.midY()};
}

// Gives the move that brings a frame inside the edge gap. The high edges are tested last and
// overwrite the low ones, so a frame too large for the screen is lined up with its right or top
// edge.
Point FolderStrip::nudge(const Rect& frame, const Rect& screen) {
    Point shift;
    if (frame.minX() < screen.minX() + kFolderStripEdge)
        shift.x = screen.minX() + kFolderStripEdge - frame.minX();
    if (frame.maxX() > screen.maxX() - kFolderStripEdge)
        shift.x = screen.maxX() - kFolderStripEdge - frame.maxX();
    if (frame.minY() < screen.minY() + kFolderStripEdge)
        shift.y = screen.minY() + kFolderStripEdge - frame.minY();
    if (frame.maxY() > screen.maxY() - kFolderStripEdge)
        shift.y = screen.maxY() - kFolderStripEdge - frame.maxY();
    return shift;
}

// Decides which edge or corner the capsule clings to from its gaps to the screen edges. Taking
// hold needs a gap within snap, while an existing hold lasts until the wider stick, so a capsule
// near the limit does not flicker between states. A gap past the edge is negative and counts as
// near.
FolderStrip::Hold FolderStrip::hold(const Rect& capsule, Point toward, const Rect& screen,
                                    const Metrics& metrics, Hold current) {
    const double snap = metrics.snapDistance();
    const double stick = snap + metrics.leaveReach();
    const double l = capsule.minX() - screen.minX();
    const double r = screen.maxX() - capsule.maxX();
    const double b = capsule.minY() - screen.minY();
    const double t = screen.maxY() - capsule.maxY();

    // A held side stays whatever the direction of movement. It turns into a corner as soon as the
    // bottom or top comes within snap.
    if (current.kind == Hold::Case::side && (current.left ? l : r) <= stick) {
        if (b <= snap) return Hold::corner(current.left, true);
        if (t <= snap) return Hold::corner(current.left, false);
        return current;
    }
    // A corner lasts only while both of its gaps are within stick. Otherwise the choice starts
    // afresh below, where it can still become a side.
    if (current.kind == Hold::Case::corner && (current.left ? l : r) <= stick &&
        (current.bottom ? b : t) <= stick)
        return current;

    bool left;
    if (l <= snap && r <= snap) {
        // When both sides are near, the movement decides. Without sideways movement the nearer
        // side wins, and the left on a tie.
        left = toward.x < 0 || (toward.x == 0 && l <= r);
    } else if (l <= snap) {
        // Being near an edge is not enough: movement away from it gives no hold.
        if (toward.x > 0) return Hold::free();
        left = true;
    } else if (r <= snap) {
        if (toward.x < 0) return Hold::free();
        left = false;
    } else {
        return Hold::free();
    }
    // No vertical movement suits either edge, so the bottom wins when both are near.
    if (b <= snap && toward.y <= 0) return Hold::corner(left, true);
    if (t <= snap && toward.y >= 0) return Hold::corner(left, false);
    return Hold::side(left);
}

FolderStrip::Orientation FolderStrip::shape(Hold hold, Point pointer, const Rect& screen) {
    const Orientation column = hold.left ? Orientation::verticalLeft : Orientation::verticalRight;
    switch (hold.kind) {
        case Hold::Case::free:
            return Orientation::horizontal;
        case Hold::Case::side:
            return column;
        case Hold::Case::corner:
            break;
    }
    // In a corner the pointer chooses the shape: at 20 from the side and 50 from the bottom the
    // strip is a column. A tie also gives a column.
    const double toSide = hold.left ? pointer.x - screen.minX() : screen.maxX() - pointer.x;
    const double toEdge = hold.bottom ? pointer.y - screen.minY() : screen.maxY() - pointer.y;
    return toSide <= toEdge ? column : Orientation::horizontal;
}

Point FolderStrip::clampedOrigin(Point origin, Size size, const Rect& screen) {
    return folderStripClamp(origin, size, screen.minX(), screen.maxX(), screen.minY(),
                            screen.maxY());
}

Point FolderStrip::origin(Point centredOn, Size size, const Rect& screen) {
    return clampedOrigin({centredOn.x - size.width / 2, centredOn.y - size.height / 2}, size,
                         screen);
}

// Places a new window so that its capsule's centre lies under the pointer. The content is centred
// in a window that may be larger, hence the half differences; near a screen edge the clamp moves
// the capsule off the pointer.
Point FolderStrip::birthOrigin(Point pointer, Size windowSize, Size contentSize, int count,
                               Orientation orientation, const Metrics& metrics,
                               const Rect& screen) {
    const Point ctr = metrics.capsuleCentre(count, orientation);
    const Point at{pointer.x - (windowSize.width - contentSize.width) / 2 - ctr.x,
                   pointer.y - (windowSize.height - contentSize.height) / 2 - ctr.y};
    return clampedOrigin(at, windowSize, screen);
}

// Snaps by the capsule's visible edges and not by the window's, since the window also holds
// margins and name room. The origin is first clamped, then each axis is pulled to an edge if the
// capsule is near enough.
Point FolderStrip::place(Point origin, Size windowSize, Size contentSize, const Rect& screen,
                         Orientation orientation, const Metrics& metrics, int count,
                         std::optional<double> snapWithin) {
    const double snap = metrics.snapDistance();
    const double within = snapWithin.value_or(snap);
    const double ix = (windowSize.width - contentSize.width) / 2;
    const double iy = (windowSize.height - contentSize.height) / 2;
    const Point ctr = metrics.capsuleCentre(count, orientation);
    const double along = metrics.run(count) / 2;
    const double across = metrics.capsuleHeight() / 2;
    const bool vertical = isVertical(orientation);
    const double hw = vertical ? across : along;
    const double hh = vertical ? along : across;

    // How far each capsule edge lies inside the matching window edge, so x + left is the capsule's
    // own minX.
    const double left = ix + ctr.x - hw;
    const double bottom = iy + ctr.y - hh;
    const double right = ix + contentSize.width - (ctr.x + hw);
    const double top = iy + contentSize.height - (ctr.y + hh);

    const double e = kFolderStripEdge;
    // The window may hang over an edge by its margin less the edge gap.
    const Point at = folderStripClamp(origin, windowSize, screen.minX() + e - left,
                                      screen.maxX() - e + right, screen.minY() + e - bottom,
                                      screen.maxY() - e + top);
    double x = at.x;
    double y = at.y;

    // The window origins that leave the capsule exactly the edge gap from each side. With the
    // screen starting at 0, a gap of 10 and left 30, leftX is -20.
    const double leftX = screen.minX() + e - left;
    const double rightX = screen.maxX() - e + right - windowSize.width;
    const double bottomY = screen.minY() + e - bottom;
    const double topY = screen.maxY() - e + top - windowSize.height;
    const double gapL = x + left - screen.minX();
    const double gapR = screen.maxX() - (x + windowSize.width - right);
    const double gapB = y + bottom - screen.minY();
    const double gapT = screen.maxY() - (y + windowSize.height - top);

    // A column snaps sideways only to its own edge, and only there does snapWithin apply. A row
    // may take either side, the left being tested first.
    switch (orientation) {
        case Orientation::verticalLeft:
            if (gapL < within) x = leftX;
            break;
        case Orientation::verticalRight:
            if (gapR < within) x = rightX;
            break;
        case Orientation::horizontal:
            if (gapL < snap)
                x = leftX;
            else if (gapR < snap)
                x = rightX;
            break;
    }
    if (gapB < snap)
        y = bottomY;
    else if (gapT < snap)
        y = topY;
    return {x, y};
}

// A pull of 30 against a threshold of 60 gives 0.5. A threshold of zero or less gives 0 and avoids
// the division.
double FolderStrip::tearProgress(double pull, double threshold) {
    if (threshold <= 0) return 0;
    return std::clamp(pull / threshold, 0.0, 1.0);
}

// Moves in a straight line from the seat at t 0 to the bloom point at t 1. The drift is added in
// full whatever t is, and t is not clamped here.
Point FolderStrip::pullOutPoint(Point seat, Point bloomPoint, double t, Size drift) {
    return {seat.x + (bloomPoint.x - seat.x) * t + drift.width,
            seat.y + (bloomPoint.y - seat.y) * t + drift.height};
}

std::optional<FolderStrip::StripSource> FolderStrip::stripSource(bool isStoredFolder,
                                                                  bool hasWindowChoice) {
    if (isStoredFolder) return StripSource::folder;
    if (hasWindowChoice) return StripSource::appWindows;
    return std::nullopt;
}

std::optional<FolderStrip::StripSource> FolderStrip::tearSource(bool isStoredFolder,
                                                                 bool hasWindowChoice,
                                                                 bool isLaunch, int windowCount,
                                                                 bool isFolderFile) {
    // The order sets the priority: a folder file wins over a stored folder, and both win over
    // windows. A launch item counts only when it has at least one window.
    if (isFolderFile) return StripSource::directory;
    if (isStoredFolder) return StripSource::folder;
    if (hasWindowChoice || (isLaunch && windowCount > 0)) return StripSource::appWindows;
    return std::nullopt;
}

namespace {

// One axis of `resized`: the low edge holds, else the high edge, else the centre, then the
// result is kept 10 points inside the screen when it fits.
double folderStripResizedAxis(double low, double high, double extent, double screenLow,
                              double screenHigh, bool lowNeighbour, bool highNeighbour) {
    // For a frame from 100 to 300 resized to 100, a held low edge gives 100 to 200, a held high
    // edge 200 to 300, and the centre 150 to 250.
    double at;
    if (low - screenLow <= kFolderStripLatched || lowNeighbour)
        at = low;
    else if (screenHigh - high <= kFolderStripLatched || highNeighbour)
        at = high - extent;
    else
        at = (low + high) / 2 - extent / 2;
    const double from = screenLow + kFolderStripEdge;
    const double to = screenHigh - kFolderStripEdge - extent;
    // When the extent does not fit, the bounds would be the wrong way round for the clamp, so the
    // position is left as it is.
    if (from <= to) at = std::clamp(at, from, to);
    return at;
}

}  // namespace

// Changes a frame's size while the edge that touches a neighbour or the screen edge stays put.
// Neighbours are judged against the old frame: they must lie alongside it, with the facing edges
// less than a point apart.
Rect FolderStrip::resized(const Rect& frame, Size size, const Rect& screen,
                          std::span<const Rect> taken) {
    bool leftN = false, rightN = false, belowN = false, aboveN = false;
    for (const Rect& t : taken) {
        const bool vOverlap = frame.minY() < t.maxY() && frame.maxY() > t.minY();
        const bool hOverlap = frame.minX() < t.maxX() && frame.maxX() > t.minX();
        if (vOverlap && std::abs(frame.minX() - t.maxX()) < 1) leftN = true;
        if (vOverlap && std::abs(t.minX() - frame.maxX()) < 1) rightN = true;
        if (hOverlap && std::abs(frame.minY() - t.maxY()) < 1) belowN = true;
        if (hOverlap && std::abs(t.minY() - frame.maxY()) < 1) aboveN = true;
    }
    const double x = folderStripResizedAxis(frame.minX(), frame.maxX(), size.width,
                                            screen.minX(), screen.maxX(), leftN, rightN);
    const double y = folderStripResizedAxis(frame.minY(), frame.maxY(), size.height,
                                            screen.minY(), screen.maxY(), belowN, aboveN);
    const Rect wanted{x, y, size.width, size.height};
    // The new size may run into another frame, so it is slid clear. If no clear place exists, the
    // wanted frame is returned although it overlaps.
    return nearestClear(wanted, taken, screen).value_or(wanted);
}

// Finds the shortest straight slide, in whole points, to a place that is free and inside the edge
// gap. A frame that overlaps nothing comes back unchanged, even if it is outside that area, and no
// free place gives an empty result.
std::optional<Rect> FolderStrip::nearestClear(const Rect& frame, std::span<const Rect> taken,
                                              const Rect& screen) {
    if (!folderStripOverlapsAny(frame, taken)) return frame;
    const bool vLatched = frame.minY() - screen.minY() <= kFolderStripLatched ||
                          screen.maxY() - frame.maxY() <= kFolderStripLatched;
    const bool hLatched = frame.minX() - screen.minX() <= kFolderStripLatched ||
                          screen.maxX() - frame.maxX() <= kFolderStripLatched;
    struct Direction {
        double dx, dy;
    };
    Direction directions[4];
    int count = 0;
    // A latched frame slides along its edge and not away from it: at a side only up and down, at
    // the top or bottom only sideways. In a corner it moves sideways, and a free frame may go all
    // four ways.
    if (!hLatched || vLatched) {
        directions[count++] = {1, 0};
        directions[count++] = {-1, 0};
    }
    if (!vLatched) {
        directions[count++] = {0, 1};
        directions[count++] = {0, -1};
    }
    const Rect inside = screen.insetBy(kFolderStripEdge, kFolderStripEdge);
    std::optional<Rect> best;
    int bestDistance = std::numeric_limits<int>::max();
    for (int d = 0; d < count; ++d) {
        const Direction dir = directions[d];
        const int limit = static_cast<int>(dir.dx != 0 ? screen.width() : screen.height());
        // Stopping below the best distance means a later direction wins only with a shorter move,
        // so ties go to the earlier one: right, left, up, then down.
        for (int k = 1; k <= limit && k < bestDistance; ++k) {
            const Rect candidate = frame.offsetBy(dir.dx * k, dir.dy * k);
            if (inside.contains(candidate) && !folderStripOverlapsAny(candidate, taken)) {
                best = candidate;
                bestDistance = k;
                break;
            }
        }
    }
    return best;
}

// Picks the resident that the carried strip would trade places with. The current target is kept
// while the strip stays near it, so the choice does not jump about; otherwise the resident with
// the largest share of overlap wins if it reaches swapTake.
std::optional<platform::Uuid> FolderStrip::swapTarget(const Rect& landing,
                                                      const std::optional<Rect>& occupying,
                                                      std::span<const Resident> others,
                                                      const std::optional<platform::Uuid>& current,
                                                      const std::optional<Rect>& currentAt,
                                                      double stickReach) {
    if (current) {
        for (const Resident& r : others) {
            if (r.id != *current) continue;
            // The current target holds while the frame, or the occupied place when one is given,
            // meets its capsule grown by the edge gap. The next test holds it as well while the
            // landing is within stickReach of currentAt.
            const Rect grown = r.capsule.insetBy(-kFolderStripEdge, -kFolderStripEdge);
            if (occupying.value_or(landing).intersects(grown)) return current;
            if (currentAt && currentAt->insetBy(-stickReach, -stickReach).intersects(landing))
                return current;
            break;
        }
    }
    const Resident* winner = nullptr;
    double best = -1;
    for (const Resident& r : others) {
        double score = 0;
        const Rect overlap = landing.intersection(r.capsule);
        // Measured against the smaller of the two areas, so a short strip lying wholly over a long
        // one scores 1. A 100 by 50 landing that covers 40 by 50 of a larger capsule scores 2000 /
        // 5000 = 0.4.
        const double smaller = std::min(folderStripArea(landing), folderStripArea(r.capsule));
        if (!overlap.isNull() && overlap.width() > 0 && overlap.height() > 0 && smaller > 0)
            score = folderStripArea(overlap) / smaller;
        // The strict comparison leaves a tie with the resident listed first.
        if (score > best) {
            best = score;
            winner = &r;
        }
    }
    if (winner && best >= swapTake) return winner->id;
    return std::nullopt;
}

// True when a facing neighbour stands one edge gap away, give or take half a point. With a gap of
// 10 and a neighbour ending at 200, a frame starting at 210 counts and one starting at 200 does
// not.
bool FolderStrip::latchedToNeighbour(const Rect& rect, std::span<const Rect> neighbours) {
    const double e = kFolderStripEdge;
    for (const Rect& n : neighbours) {
        const bool vOverlap = rect.minY() < n.maxY() && rect.maxY() > n.minY();
        const bool hOverlap = rect.minX() < n.maxX() && rect.maxX() > n.minX();
        if (vOverlap && (std::abs(rect.minX() - (n.maxX() + e)) < 0.5 ||
                         std::abs(n.minX() - (rect.maxX() + e)) < 0.5))
            return true;
        if (hOverlap && (std::abs(rect.minY() - (n.maxY() + e)) < 0.5 ||
                         std::abs(n.minY() - (rect.maxY() + e)) < 0.5))
            return true;
    }
    return false;
}

bool FolderStrip::latchedToCentreOrCorner(const Rect& rect, const Rect& screen) {
    const bool h = rect.minX() - screen.minX() <= kFolderStripLatched ||
                   screen.maxX() - rect.maxX() <= kFolderStripLatched;
    const bool v = rect.minY() - screen.minY() <= kFolderStripLatched ||
                   screen.maxY() - rect.maxY() <= kFolderStripLatched;
    // A corner needs an edge latched on both axes. A centre needs one latched edge and the middle
    // of the other axis matched to within half a point.
    return (h && v) || (v && std::abs(rect.midX() - screen.midX()) < 0.5) ||
           (h && std::abs(rect.midY() - screen.midY()) < 0.5);
}

// Sends the resident towards the side it already lies on, 1 meaning the larger coordinate. When
// the centres match, a vertical strip goes up and a horizontal one goes left.
int FolderStrip::slideSide(const Rect& resident, const Rect& carried, bool vertical) {
    if (vertical) return resident.midY() < carried.midY() ? -1 : 1;
    return carried.midX() < resident.midX() ? 1 : -1;
}

// Moves a resident along its strip axis until it is clear of the landing by the edge gap. The
// asked side is tried first, then the opposite one.
Rect FolderStrip::slideAside(const Rect& resident, const Rect& landing, bool vertical,
                             const Rect& screen, int side) {
    const double extent = vertical ? resident.height() : resident.width();
    const double own = vertical ? resident.minY() : resident.minX();
    const double low = (vertical ? screen.minY() : screen.minX()) + kFolderStripEdge;
    const double high = (vertical ? screen.maxY() : screen.maxX()) - kFolderStripEdge;
    const auto candidate = [&](int s) {
        const double at = s > 0 ? (vertical ? landing.maxY() : landing.maxX()) + kFolderStripEdge
                                : (vertical ? landing.minY() : landing.minX()) -
                                      kFolderStripEdge - extent;
        // A resident already farther out stays where it is and is not drawn in. For a landing from
        // 100 to 300 with a gap of 10, side 1 gives 310, or the resident's own position if that is
        // larger.
        return s > 0 ? std::max(at, own) : std::min(at, own);
    };
    const auto fits = [&](double at) { return at >= low && at + extent <= high; };
    const auto moved = [&](double at) {
        return vertical ? Rect{resident.minX(), at, resident.width(), resident.height()}
                        : Rect{at, resident.minY(), resident.width(), resident.height()};
    };
    const double first = candidate(side);
    if (fits(first)) return moved(first);
    const double second = candidate(-side);
    if (fits(second)) return moved(second);
    // With no room on either side the resident is held on the screen and may still overlap the
    // landing. The inner max keeps the bounds in order when it is longer than the screen.
    return moved(std::clamp(first, low, std::max(low, high - extent)));
}

// The order is fixed: what leaves goes before the length changes, and what arrives comes after it.
// Phases that do not apply are left out, so the list can be empty.
std::vector<FolderStrip::Change> FolderStrip::changeOrder(bool removed, bool added,
                                                          bool lengthChanges) {
    std::vector<Change> phases;
    if (removed) phases.push_back(Change::popOut);
    if (lengthChanges) phases.push_back(Change::length);
    if (added) phases.push_back(Change::popIn);
    return phases;
}

Point FolderStrip::ghostCatchUp(Point offset, double travel) {
    // The offset shrinks evenly with travel: half of catchUpTravel leaves half of it. The lower
    // limit of 0 keeps the ghost from passing to the other side afterwards.
    return offset * std::max(0.0, 1 - travel / catchUpTravel);
}

}  // namespace kestramond
