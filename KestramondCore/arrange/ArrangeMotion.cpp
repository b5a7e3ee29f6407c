/*
 * Holds the arrange values that change over time and eases them frame by frame. Callers set
 * targets or offsets between frames, then step moves everything by one shared decay factor and
 * tells whether anything changed, so a caller can see when the motion has come to rest. Angles,
 * radii and glyph angles are kept per surface and id, while make-ways and couples have one slot
 * per surface. Changes made at once, outside a step, leave a flag that the next step reports. A
 * landing couple needs calls in order: land, one step, rebase, then further steps until it ends.
 */
#include "KestramondCore/arrange/ArrangeMotion.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kestramond {

namespace {

using platform::Point;
using platform::Size;
using platform::Uuid;

// The rate of every arrange glide, per second, and the longest frame it counts.
constexpr double kMotionRate = 14;
// A stalled frame counts as 1/30 second, so a single step closes at most about 37 percent of a
// gap.
constexpr double kMotionLongestFrame = 1.0 / 30;
// An angle this close to its target has arrived; a radius or an offset this close snaps.
constexpr double kMotionAngleArrival = 0.15;
constexpr double kMotionSnap = 0.3;
// Angles less than half a degree apart, whole turns aside, count as one target.
constexpr double kMotionSameAngle = 0.5;
constexpr double kMotionRadiusConflict = 0.5;

// An exact comparison works because finished motions are assigned Size() and do not merely decay
// towards zero.
bool motionIsZero(Size s) {
    return s.width == 0 && s.height == 0;
}

// Both axes must be close: (0.2, 0.2) is within the snap, (0.2, 0.4) is not.
bool motionWithinSnap(Size s) {
    return std::abs(s.width) < kMotionSnap && std::abs(s.height) < kMotionSnap;
}

Size motionDecayed(Size s, double k) {
    return {s.width - k * s.width, s.height - k * s.height};
}

// The shown value, or the target, of a channel's row; none for a row it does not track.
template <class Rows>
std::optional<double> motionShown(const Rows& rows, const typename Rows::key_type& key) {
    auto at = rows.find(key);
    if (at == rows.end()) return std::nullopt;
    return at->second.shown;
}
template <class Rows>
std::optional<double> motionTarget(const Rows& rows, const typename Rows::key_type& key) {
    auto at = rows.find(key);
    if (at == rows.end()) return std::nullopt;
    return at->second.target;
}

}  // namespace

ArrangeMotion& ArrangeMotion::shared() {
    static auto* motion = new ArrangeMotion();  // never destroyed: nothing runs at exit
    return *motion;
}

std::size_t ArrangeMotion::KeyHash::operator()(const Key& key) const {
    // The surface is mixed in because the same id may be tracked on several surfaces as separate
    // rows.
    const std::size_t h = std::hash<int>{}(static_cast<int>(key.s));
    return h ^ (std::hash<Uuid>{}(key.id) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// ---- The motion law ----

double ArrangeMotion::decayK(double dt) {
    if (!(dt > 0)) return 0;  // a NaN interval moves nothing either
    // The exponential makes the result independent of how time is cut up: two steps of 1/120
    // second close the same share as one of 1/60, about 21 percent. The result stays below 1, so a
    // step cannot overshoot.
    return 1 - std::exp(-kMotionRate * std::min(dt, kMotionLongestFrame));
}

// Brings an angle into the range above −180 up to and including 180: 270 becomes −90, and −180
// becomes 180.
double ArrangeMotion::wrapped(double angle) {
    const double r = std::fmod(angle, 360.0);
    if (r > 180) return r - 360;
    if (r <= -180) return r + 360;
    return r;
}

bool ArrangeMotion::sameAngle(double a, double b) {
    // The difference is wrapped first, so 359.8 and 0.1 are 0.3 degrees apart and count as the
    // same.
    return std::abs(wrapped(a - b)) < kMotionSameAngle;
}

// True within one degree of a half turn, where a tiny change in either angle would flip which arc
// is shorter.
bool ArrangeMotion::isHalfLap(double from, double to) {
    return std::abs(std::abs(wrapped(to - from)) - 180) < 1;
}

// Moves an angle by the share k of what is left to turn. Without a way it takes the shorter arc:
// from 10 to 350 the rest is 340, which becomes −20. With a positive way, 90 to 0 turns +270
// instead of −90.
ArrangeMotion::Approach ArrangeMotion::approach(double current, double target, double k,
                                                std::optional<double> way) {
    double o = std::fmod(target - current, 360.0);
    if (way) {
        // A forced way keeps its direction, even along the longer arc.
        if (*way > 0 && o < -kMotionAngleArrival) o += 360;
        // The arrival tolerance keeps a row that is a hair past its target from being sent round
        // again: 0.1 past it counts as arrived, not as 359.9 still to go.
        if (*way < 0 && o > kMotionAngleArrival) o -= 360;
    } else if (o > 180) {
        o -= 360;
    } else if (o < -180) {
        o += 360;
    }
    // Returns the target itself, so shown and target become exactly equal and later steps skip the
    // row.
    if (std::abs(o) < kMotionAngleArrival) return {target, false};
    return {current + k * o, true};
}

// ---- Channels ----

double ArrangeMotion::AngleChannel::read(const Key& key, double target, bool glide) {
    // Without a glide the row jumps to the target and drops any forced way.
    if (!glide) {
        pin(key, target);
        return target;
    }
    auto [at, fresh] = rows.try_emplace(key);
    AngleRow& row = at->second;
    if (fresh) {
        // A row seen for the first time shows where it belongs, without travelling.
        row.shown = target;
        row.target = target;
        return target;
    }
    // A target that drifts by less than half a degree keeps the way already chosen, so a turn in
    // progress does not reverse.
    if (!sameAngle(row.target, target)) {
        const double from = row.target;
        // The half lap is judged between the old and new targets, not from the shown angle, which
        // may still be on its way.
        if (!isHalfLap(from, target)) {
            row.way.reset();  // the shorter arc
        } else {
            // Half a lap either way: retrace the last half lap exactly when this undoes it,
            // else turn the way the target lies from where the row is shown.
            double way;
            // Going from 0 to 180 turns +1 and is remembered. Going back to 0 then gives −1,
            // retracing the arc; the fallback would compute wrapped(−180) = 180 and carry on round
            // the circle.
            if (row.lastLap && sameAngle(row.lastLap->from, target) &&
                sameAngle(row.lastLap->to, from)) {
                way = -row.lastLap->way;
            } else {
                way = wrapped(target - row.shown) >= 0 ? 1 : -1;
            }
            row.way = way;
            // A retrace is stored as a lap too, so undoing it turns back once more.
            row.lastLap = Lap{from, target, way};
        }
    }
    // Stored even when the change was too small to choose a new way, so small drifts are still
    // followed.
    row.target = target;
    return row.shown;
}

void ArrangeMotion::AngleChannel::pin(const Key& key, double angle) {
    // Creates the row if needed. The last lap is left in place, so a later half turn can still
    // retrace it.
    AngleRow& row = rows[key];
    row.shown = angle;
    row.target = angle;
    row.way.reset();
}

bool ArrangeMotion::AngleChannel::step(double k) {
    bool moved = false;
    for (auto& [key, row] : rows) {
        if (row.shown == row.target) continue;
        const Approach next = approach(row.shown, row.target, k, row.way);
        row.shown = next.value;
        // Arrival sets the exact target but does not count as movement, unlike the snap in
        // RadiusChannel.
        if (next.moved) {
            moved = true;
        } else {
            row.way.reset();  // arrived; the last lap is kept
        }
    }
    return moved;
}

double ArrangeMotion::RadiusChannel::read(const Key& key, double target, bool glide) {
    auto [at, fresh] = rows.try_emplace(key);
    RadiusRow& row = at->second;
    row.target = target;
    // The target was already stored above; only a new row or a call without glide makes the shown
    // radius jump to it.
    if (!glide || fresh) row.shown = target;
    return row.shown;
}

bool ArrangeMotion::RadiusChannel::step(double k) {
    bool moved = false;
    for (auto& [key, row] : rows) {
        if (row.shown == row.target) continue;
        const double d = row.target - row.shown;
        row.shown = std::abs(d) < kMotionSnap ? row.target : row.shown + k * d;
        moved = true;  // a snap onto the target counts too
    }
    return moved;
}

// Returns what this key was aimed at earlier in the pass, or nothing on its first aim, and keeps
// the new target for the next comparison.
std::optional<double> ArrangeMotion::PassAims::exchange(const Key& key, double target) {
    for (auto& [k, value] : entries) {
        if (!(k == key)) continue;
        return std::exchange(value, target);
    }
    entries.emplace_back(key, target);
    return std::nullopt;
}

// ---- Aims and shown values ----

void ArrangeMotion::beginAimPass() {
    angleAims_.entries.clear();
    radiusAims_.entries.clear();
}

void ArrangeMotion::aimAngle(ArrangeSurface surface, const Uuid& id, double target, bool glide) {
    const Key key{surface, id};
    if (onAimConflict) {
        const std::optional<double> previous = angleAims_.exchange(key, target);
        // Wrapping lets aims of 0 and 360 agree. A conflict is only reported; the later target
        // still takes effect below.
        if (previous && std::abs(wrapped(*previous - target)) >= kMotionSameAngle)
            onAimConflict(surface, id, *previous, target);
    }
    // Called for its effect on the row; the returned angle is not needed here.
    glide_.read(key, target, glide);
}

void ArrangeMotion::aimRadius(ArrangeSurface surface, const Uuid& id, double target, bool glide) {
    const Key key{surface, id};
    if (onAimConflict) {
        const std::optional<double> previous = radiusAims_.exchange(key, target);
        if (previous && std::abs(*previous - target) > kMotionRadiusConflict)
            onAimConflict(surface, id, *previous, target);
    }
    radii_.read(key, target, glide);
}

std::optional<double> ArrangeMotion::shownAngle(ArrangeSurface surface, const Uuid& id) const {
    return motionShown(glide_.rows, {surface, id});
}

std::optional<double> ArrangeMotion::shownRadius(ArrangeSurface surface, const Uuid& id) const {
    return motionShown(radii_.rows, {surface, id});
}

std::optional<double> ArrangeMotion::aimedTarget(ArrangeSurface surface,
                                                 ArrangeAim::Channel channel,
                                                 const Uuid& id) const {
    if (channel == ArrangeAim::Channel::angle) return motionTarget(glide_.rows, {surface, id});
    return motionTarget(radii_.rows, {surface, id});
}

void ArrangeMotion::pin(ArrangeSurface surface, const Uuid& id, double angle) {
    const Key key{surface, id};
    glide_.pin(key, angle);
    // With its radius row gone, the next aimRadius meets a new row and shows its target at once,
    // even when asked to glide.
    radii_.rows.erase(key);
}

void ArrangeMotion::aimGlyph(ArrangeSurface surface, const Uuid& rowID, double target, bool glide) {
    glyph_.read({surface, rowID}, target, glide);
}

std::optional<double> ArrangeMotion::shownGlyph(ArrangeSurface surface, const Uuid& rowID) const {
    return motionShown(glyph_.rows, {surface, rowID});
}

std::optional<double> ArrangeMotion::aimedGlyph(ArrangeSurface surface, const Uuid& rowID) const {
    return motionTarget(glyph_.rows, {surface, rowID});
}

void ArrangeMotion::pinGlyph(ArrangeSurface surface, const Uuid& rowID, double angle) {
    glyph_.pin({surface, rowID}, angle);
}

void ArrangeMotion::keepGlyphs(ArrangeSurface surface, const std::unordered_set<Uuid>& ids) {
    // Rows of other surfaces stay. A dropped row that is aimed again starts at its target without
    // gliding.
    std::erase_if(glyph_.rows, [&](const auto& entry) {
        return entry.first.s == surface && !ids.contains(entry.first.id);
    });
}

// ---- One step ----

bool ArrangeMotion::step(double dt) {
    // Picks up make-way jumps made since the last step, which already changed an offset and would
    // otherwise go unreported.
    bool moved = std::exchange(rigidMoved_, false);
    // A pass's aims are compared only among themselves.
    beginAimPass();
    // One factor for all the motions below, so offsets and angles ease at the same rate.
    const double k = decayK(dt);
    if (glide_.step(k)) moved = true;
    if (radii_.step(k)) moved = true;
    if (glyph_.step(k)) moved = true;
    stepSettles(k, moved);
    stepMakeWays(k, moved);
    if (std::exchange(coupleMoved_, false)) moved = true;
    stepCouples(k, moved);
    return moved;
}

void ArrangeMotion::stepSettles(double k, bool& moved) {
    for (auto at = settles_.begin(); at != settles_.end();) {
        // Set even when the entry is about to be erased, because dropping the last small offset
        // still changes the picture.
        moved = true;
        const Size next = motionDecayed(at->second, k);
        // At 1/60 second an offset of 0.35 decays to about 0.28, which is under the snap, so the
        // settle ends there.
        if (motionWithinSnap(next)) {
            at = settles_.erase(at);
        } else {
            at->second = next;
            ++at;
        }
    }
}

// Eases each surface's offset towards its target. A zero target means the row is going home, so
// reaching it frees the slot; a non-zero target is held, and reports no movement once the offset
// equals it.
void ArrangeMotion::stepMakeWays(double k, bool& moved) {
    for (std::optional<MakeWayState>& state : makeWays_) {
        if (!state) continue;
        const Size o = state->offset;
        const Size t = state->target;
        const Size gap(t.width - o.width, t.height - o.height);
        if (motionWithinSnap(gap)) {
            if (motionIsZero(t)) {
                state.reset();
                moved = true;
            } else if (!(o == t)) {
                state->offset = t;
                moved = true;
            }
            continue;
        }
        state->offset = {o.width + k * gap.width, o.height + k * gap.height};
        moved = true;
    }
}

void ArrangeMotion::stepCouples(double k, bool& moved) {
    for (std::optional<Couple>& couple : couples_) {
        if (!couple) continue;
        if (couple->mode == CoupleMode::landing && couple->rebasePending && !couple->rebaseArmed) {
            // coupleRebase refuses to act until this is set, so at least one step passes between
            // letting go and measuring the new residual.
            couple->rebaseArmed = true;
            moved = true;
        }
        if (!motionIsZero(couple->residual)) {
            const Size next = motionDecayed(couple->residual, k);
            // Snapping to an exact zero lets the check below end the landing in this same step.
            couple->residual = motionWithinSnap(next) ? Size() : next;
            moved = true;
        }
        // A formation or preview stays with a zero residual; only a landing that has been rebased
        // ends by itself.
        if (couple->mode == CoupleMode::landing && !couple->rebasePending &&
            motionIsZero(couple->residual)) {
            couple.reset();  // the landing is over
            moved = true;
        }
    }
}

// ---- Settles ----

void ArrangeMotion::beginSettle(ArrangeSurface surface, const Uuid& id, Size offset) {
    // Replaces a settle already running for the same row, so the new offset is not added to the
    // old one.
    settles_[{surface, id}] = offset;
}

Size ArrangeMotion::settleOffset(ArrangeSurface surface, const Uuid& id) const {
    auto at = settles_.find({surface, id});
    return at == settles_.end() ? Size() : at->second;
}

bool ArrangeMotion::isSettling(ArrangeSurface surface, const Uuid& id) const {
    return settles_.contains({surface, id});
}

// ---- Make-ways ----

void ArrangeMotion::makeWay(ArrangeSurface surface, const Uuid& id, Size target, bool rigid,
                            std::optional<Size> carried) {
    std::optional<MakeWayState>& state = makeWays_[slot(surface)];
    if (state && state->id == id) {
        // The same row keeps making way; carried along, it moves with the hand at once.
        if (carried && state->carried && !(*carried == *state->carried)) {
            // Only the change since the previous carried size is applied: going from (10, 0) to
            // (14, 0) shifts an offset of (6, 0) to (10, 0). The remaining gap to the target still
            // eases.
            state->offset.width += carried->width - state->carried->width;
            state->offset.height += carried->height - state->carried->height;
            rigidMoved_ = true;
        }
        state->target = target;
    } else {
        // Another row takes over: the one that made way glides home from where it is.
        if (state && !motionIsZero(state->offset)) settles_[{surface, state->id}] = state->offset;
        // The new row starts with no offset and is eased to the target by later steps, unless the
        // rigid branch below jumps it there.
        state = MakeWayState{id, Size(), target, std::nullopt};
    }
    // This becomes the baseline for the next call. A call without a carried size clears it, so the
    // next carried one only sets a new baseline.
    state->carried = carried;
    if (rigid && !(state->offset == state->target)) {
        state->offset = state->target;
        rigidMoved_ = true;
    }
}

void ArrangeMotion::releaseMakeWay(ArrangeSurface surface) {
    std::optional<MakeWayState>& state = makeWays_[slot(surface)];
    if (!state) return;
    // The offset is kept, so later steps glide the row home and then free the slot.
    state->target = Size();
    state->carried.reset();
}

void ArrangeMotion::clearMakeWay(ArrangeSurface surface) {
    // Drops the offset at once, with no glide home.
    makeWays_[slot(surface)].reset();
}

void ArrangeMotion::rebaseMakeWay(ArrangeSurface surface, const Uuid& id, Size offset) {
    // Starts the row at the given offset with a zero target, so it only glides home. Whatever row
    // held the slot is replaced without a settle.
    makeWays_[slot(surface)] = MakeWayState{id, offset, Size(), std::nullopt};
}

std::optional<Uuid> ArrangeMotion::makeWayID(ArrangeSurface surface) const {
    const std::optional<MakeWayState>& state = makeWays_[slot(surface)];
    if (!state) return std::nullopt;
    return state->id;
}

Size ArrangeMotion::makeWayOffset(ArrangeSurface surface, const Uuid& id) const {
    const std::optional<MakeWayState>& state = makeWays_[slot(surface)];
    return state && state->id == id ? state->offset : Size();
}

Size ArrangeMotion::makeWayRemainder(ArrangeSurface surface) const {
    const std::optional<MakeWayState>& state = makeWays_[slot(surface)];
    if (!state) return Size();
    // What is left to travel, as offset minus target: offset (6, 0) with target (10, 0) gives (−4,
    // 0), and an arrived row gives zero.
    return {state->offset.width - state->target.width, state->offset.height - state->target.height};
}

// ---- Couples ----

std::optional<ArrangeMotion::Couple> ArrangeMotion::couple(ArrangeSurface surface) const {
    return couples_[slot(surface)];
}

void ArrangeMotion::coupleBegin(ArrangeSurface surface, const Uuid& partner, bool heldIsMain) {
    // Overwrites any couple on this surface, including one that is still landing.
    couples_[slot(surface)] =
        Couple{partner, heldIsMain, CoupleMode::formation, Size(), std::nullopt, false, false};
}

void ArrangeMotion::coupleSet(ArrangeSurface surface, CoupleMode mode, bool heldIsMain,
                              Size residual) {
    std::optional<Couple>& couple = couples_[slot(surface)];
    if (!couple) return;
    couple->mode = mode;
    couple->heldIsMain = heldIsMain;
    couple->residual = residual;
    // Clearing both flags calls off a waiting rebase, so the given residual is drawn from now on
    // instead of the last drawn point.
    couple->rebasePending = false;
    couple->rebaseArmed = false;
    coupleMoved_ = true;
}

void ArrangeMotion::coupleHandMoved(ArrangeSurface surface) {
    const std::optional<Couple>& couple = couples_[slot(surface)];
    // With the alternative held in formation, ArrangeLayout::rootMain places the main pill from
    // the hand. A hand move therefore shifts the partner even when the residual is zero, and the
    // next step must report it.
    if (couple && couple->mode == CoupleMode::formation && !couple->heldIsMain) coupleMoved_ = true;
}

void ArrangeMotion::coupleLand(ArrangeSurface surface, std::optional<Point> lastDrawn) {
    std::optional<Couple>& couple = couples_[slot(surface)];
    if (!couple) return;
    couple->mode = CoupleMode::landing;
    // While this is pending the couple is drawn at lastDrawn if there is one, so an old residual
    // has no visible effect.
    couple->rebasePending = true;
    couple->rebaseArmed = false;
    couple->lastDrawn = lastDrawn;
    coupleMoved_ = true;
}

void ArrangeMotion::coupleEnd(ArrangeSurface surface) {
    couples_[slot(surface)].reset();
}

void ArrangeMotion::coupleRebase(ArrangeSurface surface, Point target) {
    std::optional<Couple>& couple = couples_[slot(surface)];
    if (!couple || couple->mode != CoupleMode::landing || !couple->rebasePending ||
        !couple->rebaseArmed || !couple->lastDrawn)
        return;
    // Chosen so that target plus residual equals the last drawn point and the pill does not jump:
    // last drawn (40, −90) and target (0, −100) give (40, 10), which then decays to zero.
    couple->residual = {couple->lastDrawn->x - target.x, couple->lastDrawn->y - target.y};
    couple->rebasePending = false;
}

// Follows the same landing rule as ArrangeLayout, so both give the same point for the same target.
Point ArrangeMotion::coupleDrawn(const Couple& couple, Point target) {
    if (couple.mode == CoupleMode::landing && couple.rebasePending)
        return couple.lastDrawn ? *couple.lastDrawn : target;
    return {target.x + couple.residual.width, target.y + couple.residual.height};
}

// Decides which face is held: true for main, false for the alternative, none if undecided. Outside
// a landing the hand counts only when it holds the face opposite the partner: a main partner with
// the alternative in hand gives false. With an empty hand, only a landing answers, from the
// recorded face.
std::optional<bool> ArrangeMotion::heldFace(bool partnerIsMain, bool handHoldsMain,
                                            bool handHoldsAlt, CoupleMode mode,
                                            bool recordHeldIsMain) {
    const bool landing = mode == CoupleMode::landing;
    if (handHoldsMain || handHoldsAlt) {
        if (landing) return handHoldsMain;
        if (handHoldsMain != partnerIsMain) return handHoldsMain;
        return std::nullopt;  // the held pill and its partner are the same face
    }
    if (landing) return recordHeldIsMain;
    return std::nullopt;
}

// ---- Offsets ----

Size ArrangeMotion::viewOffset(Point from, Point to) {
    // Points have y down while the offset counts height upwards, hence the sign change: from (0,
    // 0) to (10, 20) gives (10, −20).
    return {to.x - from.x, -(to.y - from.y)};
}

Size ArrangeMotion::settleOffset(Size live, Point from, Point to) {
    // The live offset minus viewOffset(from, to), which is what remains once the base has moved:
    // live (30, −10) with a move from (0, 0) to (20, 10) leaves (10, 0).
    return {live.width - (to.x - from.x), live.height + (to.y - from.y)};
}

Size ArrangeMotion::rebasedOffset(Point oldBase, Size offset, Point newBase) {
    // Keeps the drawn spot while the base changes, with height counted upwards: base (0, 0) and
    // offset (5, 5) become (2, 3) for the new base (3, −2), both at the point (5, −5).
    return {offset.width + oldBase.x - newBase.x, offset.height + newBase.y - oldBase.y};
}

// ---- Reset ----

void ArrangeMotion::reset() {
    // With the rows gone, the next aim of any row shows its target at once instead of gliding from
    // an old value.
    glide_.rows.clear();
    radii_.rows.clear();
    glyph_.rows.clear();
    settles_.clear();
    for (auto& state : makeWays_) state.reset();
    for (auto& couple : couples_) couple.reset();
    // Runs last, so the callback finds rows, settles, make-ways and couples already empty.
    if (onReset) onReset();
}

}  // namespace kestramond
