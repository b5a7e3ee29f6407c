// The touch monitor's contact frames: the framework's callback, the per-frame intake of the
// contact records, the lift of a steering finger, the position probe, the movement veto, the
// gesture-state flush and the finger-count peak.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Kestramond/log/Probes.h"
#include "Kestramond/triggers/FlickEvents.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Kestramond/triggers/TouchScope.h"

namespace kestramond {

namespace {

namespace Record = platform::MultitouchRecord;
using platform::Point;

constexpr double kEntryStampGap = 0.08;   // a stamp this recent is not renewed
constexpr double kStampLifetime = 2;      // stamps of lifted contacts go after this
constexpr double kSteeringTravel = 0.02;  // a lift of a finger that moved this far releases
constexpr double kProbeInterval = 0.15;   // between two position probe lines
constexpr double kVetoAge = 1;            // contacts that landed this recently are watched
constexpr double kVetoTravel = 0.08;      // pad units a watched contact may move
constexpr double kPeakWindow = 0.25;      // the finger-count history of the peak

// Copies the bytes instead of casting the pointer, because an offset into the raw record need not
// be aligned for T. T has to be trivially copyable.
template <class T>
T recordField(const std::uint8_t* record, std::size_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// What one frame gathers before it takes the lock; kept per thread so frames allocate nothing
// once the buffers have grown.
struct TouchFrameScratch {
    std::vector<TouchMonitor::Contact> contacts;
    // The contacts in state 3 or 4, as fed to the twist detector; `contacts` holds those in other
    // states too.
    std::vector<TouchMonitor::Contact> touching;
    std::vector<int> landing;
    std::vector<int> touchingState;
    std::vector<ScopeTouch> scope;
    std::vector<std::pair<int, bool>> entryStamps;  // (id, seen before in another state)
    ContactTable<Point> positions;
    ContactIds ids;
    ContactIds touchingSet;
    ContactIds landingSet;

    // Every container has to be emptied here: the scratch is reused by the next frame on the
    // thread, and a forgotten one would carry over old contact ids.
    void clear() {
        contacts.clear();
        touching.clear();
        landing.clear();
        touchingState.clear();
        scope.clear();
        entryStamps.clear();
        positions.clear();
        ids.clear();
        touchingSet.clear();
        landingSet.clear();
    }
};

TouchFrameScratch& touchFrameScratch() {
    thread_local TouchFrameScratch scratch;
    return scratch;
}

void postPadMark(TouchPadEvent event) {
    // Read before the hop to the main queue, so the mark carries the time of the event and not of
    // its delivery.
    const double t = touch::absoluteNow();
    platform::MainQueue::async([t, event] { Probes::padMark(t, event); });
}

void postRelease() {
    platform::MainQueue::async([] { TouchMonitor::onRelease(); });
}

// The lift of a steering finger while the ring is in use.
void liftRelease(std::span<const TouchMonitor::Contact> contacts) {
    bool lifted = false;
    std::size_t present = 0;
    {
        std::lock_guard guard(TouchMonitor::lock);
        ContactIds frameIds;
        for (const auto& c : contacts) frameIds.insert(c.id);
        // A contact has lifted when the previous frame held it and this one has no record of it in
        // any state. A greatest travel of 0.03 makes that a release, 0.01 does not. Its entries
        // are erased so that a new finger given the same id starts from zero.
        TouchMonitor::liftPresent.forEach([&](int id) {
            if (frameIds.contains(id)) return;
            if (const double* travel = TouchMonitor::liftTravel.find(id);
                travel && *travel >= kSteeringTravel)
                lifted = true;
            TouchMonitor::liftTravel.erase(id);
            TouchMonitor::liftOrigin.erase(id);
        });
        for (const auto& c : contacts) {
            if (const Point* origin = TouchMonitor::liftOrigin.find(c.id)) {
                const double* stored = TouchMonitor::liftTravel.find(c.id);
                // Keeps the greatest distance from the origin, not the current one: a finger that
                // went out 0.05 and came back to 0.01 still counts as steering.
                TouchMonitor::liftTravel.set(
                    c.id, std::max(stored ? *stored : 0.0, origin->distance(c.pos)));
            } else {
                TouchMonitor::liftOrigin.set(c.id, c.pos);
                TouchMonitor::liftTravel.set(c.id, 0);
            }
        }
        TouchMonitor::liftPresent = frameIds;
        present = frameIds.size();
    }
    // One frame posts at most one release, however many steering fingers lifted in it, and posts
    // it after the lock is released.
    if (!lifted) return;
    DebugLog::write([present] {
        return "[LIFT] steering finger lifted (" + std::to_string(present) + " contact" +
               (present == 1 ? "" : "s") + " still resting) → release";
    });
    postRelease();
}

// At most one line per interval, with the frames counted since the last one.
void positionProbe(std::span<const TouchMonitor::Contact> contacts, int count) {
    if (contacts.empty()) return;
    // Stays -1 while no line is due. The counter and the interval advance even when the MTPOS
    // channel is off, so switching it on does not report a backlog.
    int frames = -1;
    {
        std::lock_guard guard(TouchMonitor::lock);
        ++TouchMonitor::mtposFrames;
        const double now = touch::uptime();
        if (touch::longerThan(now - TouchMonitor::mtposLastLog, kProbeInterval)) {
            TouchMonitor::mtposLastLog = now;
            frames = TouchMonitor::mtposFrames;
            TouchMonitor::mtposFrames = 0;
        }
    }
    if (frames < 0 || !DebugLog::probeChannels().contains("MTPOS")) return;
    const Point first = contacts.front().pos;
    DebugLog::write([&] {
        char line[96];
        std::snprintf(line, sizeof line, "[MTPOS] n=%d pos=(%.3f,%.3f) frames=%d", count, first.x,
                      first.y, frames);
        return std::string(line);
    });
}

}  // namespace

// The finger count is updated on every frame, with a negative count taken as 0. The records are
// read just for three or more contacts, or for one or two while the menu is open, calibration runs
// or the scope is on.
int TouchMonitor::frameCallback(platform::MultitouchDevice device, const void* records, int count,
                                double /*timestamp*/, int /*frame*/) {
    const int n = std::max(count, 0);
    setFingers(n, device);
    if (records &&
        (n > 2 || (n >= 1 && (menuOpenHint.load() || calibrating.load() || TouchScope::enabled()))))
        noteMTFrame(records, n);
    return 0;
}

// Reads and checks all records first, then updates the shared stamps and sets under one lock, and
// last posts events and feeds the other detectors. Returns the number of touching contacts, or the
// raw count when the positions cannot be used.
int TouchMonitor::noteMTFrame(const void* records, int count) {
    if (mtLayoutBroken.load() || !records) return count;
    const bool scoping = TouchScope::enabled();
    TouchFrameScratch& f = touchFrameScratch();
    f.clear();
    const auto* base = static_cast<const std::uint8_t*>(records);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* record = base + Record::kBytes * static_cast<std::size_t>(i);
        const auto id = recordField<std::int32_t>(record, Record::id);
        const auto state = recordField<std::int32_t>(record, Record::state);
        const auto x = recordField<float>(record, Record::x);
        const auto y = recordField<float>(record, Record::y);
        // The positions are nominally 0 to 1, with a margin of 0.1 on each side. A NaN fails these
        // comparisons too and so counts as a layout mismatch.
        const bool valid =
            id >= 1 && id <= 99 && x >= -0.1f && x <= 1.1f && y >= -0.1f && y <= 1.1f;
        // One bad record gives up the whole frame before any landing stamp is set. The exchange
        // below lets one caller through, so the failure is logged once even if frames arrive on
        // several threads.
        if (!valid) {
            // The framework's record layout is not the one read here: no position can be
            // trusted for the rest of the process; the finger counts still flow.
            if (!mtLayoutBroken.exchange(true))
                DebugLog::write([&] {
                    return "[PADTAP] MTTouch layout validation FAILED (i=" + std::to_string(i) +
                           " id=" + std::to_string(id) + " x=" + touch::shortestText(x) +
                           " y=" + touch::shortestText(y) +
                           ") — position veto disabled for this session";
                });
            return count;
        }
        const Contact contact{id, Point{x, y}};
        const bool touching = state == 3 || state == 4;
        f.contacts.push_back(contact);
        if (touching) {
            f.touchingSet.insert(id);
            f.touching.push_back(contact);
        }
        f.ids.insert(id);
        // State 3 is treated as a landing report and state 4 as a touch under way; both count as
        // touching, but the stamps below handle them differently.
        if (state == 3) {
            f.landing.push_back(id);
            f.landingSet.insert(id);
        } else if (state == 4) {
            f.touchingState.push_back(id);
        }
        const auto size = recordField<float>(record, Record::size);
        const auto major = recordField<float>(record, Record::major);
        const auto minor = recordField<float>(record, Record::minor);
        const auto density = recordField<float>(record, Record::density);
        {
            std::lock_guard guard(lock);
            // The first state is written once per id and stays until resetGestureState, while the
            // last state follows every record.
            if (!fingerFirstState.contains(id)) fingerFirstState.set(id, state);
            fingerLastState.set(id, state);
            // A size that is not finite, negative or 100 and above is ignored, and the earlier
            // value stays.
            if (std::isfinite(size) && size >= 0 && size < 100) fingerSize.set(id, size);
            if (touching && std::isfinite(major) && std::isfinite(minor) &&
                std::isfinite(density)) {
                // The shape follows the widest contact seen, and density does not drop when it is
                // replaced. With major, minor and density of 8, 6, 1.0 and then 9, 7, 0.5 the
                // stored shape is 9, 7, 1.0; a later 7, 6, 2.0 changes nothing, because its major
                // is smaller.
                if (const Shape* stored = fingerShape.find(id)) {
                    if (major > stored->major)
                        fingerShape.set(id, {major, minor, std::max(density, stored->density)});
                } else {
                    fingerShape.set(id, {major, minor, std::max(density, 0.0f)});
                }
            }
        }
        if (scoping)
            f.scope.push_back({id, contact.pos, size, recordField<float>(record, Record::angle),
                               major, minor, density, state,
                               recordField<std::int32_t>(record, Record::fingerID)});
    }
    if (scoping) TouchScope::publish(f.scope);

    bool twisted = false;
    {
        std::lock_guard guard(lock);
        // feed comes first in the condition, so the detector sees each frame even while no handler
        // is set.
        twisted = twist.feed(f.touching) && static_cast<bool>(onTwist);
        const double now = touch::uptime();
        for (const auto& c : f.contacts) f.positions.set(c.id, c.pos);
        // Each landing report renews both the stamp and the origin, so travel is measured from the
        // last one.
        for (int id : f.landing) {
            landingStamp.set(id, now);
            if (const Point* p = f.positions.find(id)) fingerOrigins.set(id, *p);
        }
        for (int id : f.touchingState) {
            // Skips the usual step from state 3 to state 4, since a contact in state 3 is already
            // in the previous frame's touching set.
            if (touchingIDs.contains(id) || f.landingSet.contains(id)) continue;
            // A contact stamped at 10.00 that re-enters touch at 10.05 keeps its stamp and origin;
            // at 10.20 it gets new ones.
            if (const double* stamp = landingStamp.find(id);
                stamp && touch::shorterThan(now - *stamp, kEntryStampGap))
                continue;
            // It went touching without a landing report.
            landingStamp.set(id, now);
            if (const Point* p = f.positions.find(id)) fingerOrigins.set(id, *p);
            f.entryStamps.emplace_back(id, lastFrameIDs.contains(id));
        }
        // Replaced only after the loop above, which needs the sets of the previous frame to tell a
        // new touch from a continuing one.
        lastFrameIDs = f.ids;
        touchingIDs = f.touchingSet;
        // A finger still touching keeps its stamp at any age, so a long rest is not taken for a
        // fresh landing.
        for (int id = 0; id < ContactTable<double>::kIds; ++id)
            if (const double* stamp = landingStamp.find(id);
                stamp && touch::longerThan(now - *stamp, kStampLifetime) &&
                !f.touchingSet.contains(id))
                landingStamp.erase(id);
    }
    // The handler runs later on the main queue, so it is not called with the lock held.
    if (twisted) platform::MainQueue::async([] { onTwist(); });
    // The log lines wait until the lock is released. The captures are spelled out because C++17
    // lambdas cannot capture structured bindings by name.
    for (const auto& [id, seen] : f.entryStamps)
        DebugLog::write([id = id, seen = seen] {
            return "[PADTAP] entry stamp for contact " + std::to_string(id) + " (" +
                   (seen ? "hover→touch" : "first report was Touching") + ")";
        });

    feedFingerSpeed(f.contacts);
    feedOneFinger(f.contacts);

    // The movement veto needs three contacts; calibration logs a lone contact instead.
    if (count >= 3) {
        noteTouches(f.contacts);
    } else if (calibrating.load() && count == 1 && !f.contacts.empty()) {
        const Point p = f.contacts.front().pos;
        DebugLog::write([p] {
            char line[96];
            std::snprintf(line, sizeof line, "[CALIB-T] t=%.0f p=(%.4f,%.4f)",
                          touch::absoluteNow() * 1000, p.x, p.y);
            return std::string(line);
        });
    }
    if (menuOpenHint.load()) {
        liftRelease(f.contacts);
        positionProbe(f.contacts, count);
    }
    return static_cast<int>(f.touchingSet.size());
}

// Sets the movement veto when a recently landed contact travels too far from where it landed,
// which marks the gesture as a swipe.
void TouchMonitor::noteTouches(std::span<const Contact> contacts) {
    bool fresh = false;
    {
        std::lock_guard guard(lock);
        const double now = touch::uptime();
        for (const auto& c : contacts) {
            const double* stamp = landingStamp.find(c.id);
            // A contact without a stamp, or one that landed a second or more ago, is not watched,
            // so moving a finger that has long rested on the pad raises no veto.
            if (!stamp || !touch::shorterThan(now - *stamp, kVetoAge)) continue;
            if (const Point* origin = fingerOrigins.find(c.id)) {
                const Point moved = c.pos - *origin;
                // Compares squares to spare the root: a move of (0.06, 0.06) gives 0.0072, above
                // 0.0064, and vetoes; (0.05, 0.05) gives 0.005 and does not.
                if (platform::dot(moved, moved) > kVetoTravel * kVetoTravel) {
                    // True just for the change from false to true, so the log line and the pad
                    // mark come once until the flag is cleared.
                    if (!movedDuringTouch) fresh = true;
                    movedDuringTouch = true;
                }
            } else {
                // A stamped contact can lack an origin, for example after resetGestureState; its
                // present position then becomes the origin.
                fingerOrigins.set(c.id, c.pos);
            }
            fingerLast.set(c.id, c.pos);
        }
    }
    if (!fresh) return;
    DebugLog::write("[PADTAP] movement veto — a finger travelled >0.08 (swipe, not tap)");
    postPadMark({TouchPadEvent::Kind::vetoMove});
}

void TouchMonitor::noteTouches(std::span<const platform::GestureTouch> touches) {
    std::array<Contact, platform::Event::kMaxTouches> contacts{};
    std::size_t n = 0;
    for (const auto& t : touches) {
        // The array has a fixed size, so touches past kMaxTouches are dropped.
        if (n == contacts.size()) break;
        // Identities that are no contact id match no landing and are ignored.
        const bool fits = t.identity >= std::numeric_limits<int>::min() &&
                          t.identity <= std::numeric_limits<int>::max();
        contacts[n++] = {fits ? static_cast<int>(t.identity) : -1, t.normalised};
    }
    noteTouches(std::span<const Contact>(contacts.data(), n));
}

// Drops the burst, the finger details, the lift tracking and the count history together, so
// nothing measured before the sleep joins a later gesture. The landing stamps and the sets of the
// last frame are left as they are.
void TouchMonitor::resetGestureState() {
    {
        std::lock_guard guard(lock);
        burstStart.reset();
        burstBase = burstPeak = burstGestureFrames = 0;
        burstFired = clickDuringTouch = movedDuringTouch = false;
        // A time in the distant past makes the last count change read as long ago.
        countChangedAt = kDistantPast;
        fingerOrigins.clear();
        fingerLast.clear();
        fingerSize.clear();
        fingerFirstState.clear();
        fingerLastState.clear();
        fingerShape.clear();
        liftOrigin.clear();
        liftTravel.clear();
        liftPresent.clear();
        countHistory.clear();
    }
    DebugLog::write("[PADTAP] gesture state flushed (wake)");
}

int TouchMonitor::touchPeak() {
    std::lock_guard guard(lock);
    const double cut = touch::uptime() - kPeakWindow;
    // Starts from the present count, so fingers resting longer than the window still count. With
    // one finger down now, an entry of 3 from 0.1 s ago gives 3, while one from 0.3 s ago is
    // ignored.
    int peak = fingersDown.load();
    for (const auto& change : countHistory)
        if (touch::atLeast(change.at, cut)) peak = std::max(peak, change.count);
    return peak;
}

}  // namespace kestramond
