#pragma once

// The only reader of the trackpads' raw contacts. It starts every multitouch device and takes each
// contact frame on the framework's own thread: the frame's finger count goes to the tap
// recogniser, its contacts to the intake (validated, tabled per contact id, twists and lifted
// steering fingers noticed), the landing queries and the per-frame feeds. Everything that reaches
// the rest of the program leaves through main-queue blocks; callbacks are read inside them.
//
// Static state only. `lock` guards the tables and the burst state; it is taken in short sections
// by the frame thread, the event tap's thread and the main thread. Times are uptime seconds; pad
// positions are normalised (x 0 at the left edge to 1 at the right, y 0 at the bottom to 1 at
// the top).

#include <array>
#include <atomic>
#include <bitset>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "KestramondCore/input/CoinTwist.h"
#include "Platform/geometry/Point.h"
#include "Platform/input/Event.h"
#include "Platform/input/Multitouch.h"

namespace kestramond {

// A callback installed on the main thread and read on any: a read sees the old function or the
// new one, never half of each. Empty when unset.
template <class Signature>
class TouchCallback;

template <class... Args>
class TouchCallback<void(Args...)> {
public:
    using Function = std::function<void(Args...)>;

    TouchCallback& operator=(Function fn) {
        const bool set = static_cast<bool>(fn);
        {
            std::lock_guard guard(mutex_);
            std::swap(fn_, fn);
            set_.store(set);
        }
        return *this;  // the old function goes here, outside the lock
    }
    TouchCallback& operator=(std::nullptr_t) { return *this = Function{}; }
    explicit operator bool() const { return set_.load(); }
    Function get() const {
        std::lock_guard guard(mutex_);
        return fn_;
    }
    void operator()(Args... args) const {
        if (auto fn = get()) fn(args...);
    }

private:
    mutable std::mutex mutex_;
    std::atomic<bool> set_{false};
    Function fn_;
};

// Per-contact values keyed by the framework's contact ids, which run from 1 to 99; other ids have
// no entry. Iterates in ascending id order; allocates nothing.
template <class T>
class ContactTable {
public:
    static constexpr int kIds = 100;

    static bool fits(int id) { return id >= 0 && id < kIds; }
    bool contains(int id) const { return fits(id) && present_[static_cast<std::size_t>(id)]; }
    const T* find(int id) const { return contains(id) ? &values_[index(id)] : nullptr; }
    T* find(int id) { return contains(id) ? &values_[index(id)] : nullptr; }
    void set(int id, const T& value) {
        if (!fits(id)) return;
        values_[index(id)] = value;
        present_.set(index(id));
    }
    void erase(int id) {
        if (fits(id)) present_.reset(index(id));
    }
    void clear() { present_.reset(); }
    bool empty() const { return present_.none(); }
    std::size_t size() const { return present_.count(); }
    template <class F>
    void forEach(F&& f) const {
        for (int id = 0; id < kIds; ++id)
            if (present_[index(id)]) f(id, values_[index(id)]);
    }

private:
    static std::size_t index(int id) { return static_cast<std::size_t>(id); }
    std::array<T, kIds> values_{};
    std::bitset<kIds> present_;
};

// A set of contact ids (1 to 99), ascending.
class ContactIds {
public:
    bool contains(int id) const {
        return ContactTable<bool>::fits(id) && bits_[static_cast<std::size_t>(id)];
    }
    void insert(int id) {
        if (ContactTable<bool>::fits(id)) bits_.set(static_cast<std::size_t>(id));
    }
    void clear() { bits_.reset(); }
    std::size_t size() const { return bits_.count(); }
    template <class F>
    void forEach(F&& f) const {
        for (int id = 0; id < ContactTable<bool>::kIds; ++id)
            if (bits_[static_cast<std::size_t>(id)]) f(id);
    }

private:
    std::bitset<ContactTable<bool>::kIds> bits_;
};

// The largest ellipse of a contact, with the highest density seen at its updates.
struct TouchShape {
    float major = 0;
    float minor = 0;
    float density = 0;
};

// A change of the number of fingers down.
struct TouchCountChange {
    double at = 0;
    int count = 0;
};

// The ring has been opened: set by every ring show and never cleared; each assignment empties
// the lift tables.
class TouchOpenHint {
public:
    TouchOpenHint& operator=(bool on);
    bool load() const { return on_.load(); }
    operator bool() const { return load(); }  // NOLINT: reads as the flag it is

private:
    std::atomic<bool> on_{false};
};

struct TouchMonitor {
    // One contact of a frame: its id and normalised position.
    using Contact = CoinTwist::Contact;
    using Shape = TouchShape;
    using CountChange = TouchCountChange;

    // Where "long ago" stands: finite, so that durations from it stay numbers.
    static constexpr double kDistantPast = -1e10;

    // ---- Devices (main thread) ------------------------------------------------------------------

    // Loads the framework and registers and starts every device not started yet; once a device
    // started, only 30 s after the last discovery.
    static void start();
    // The listed devices, else the default device, else none.
    static std::vector<platform::MultitouchDevice> discoverDevices(platform::Multitouch& framework);
    // After wake: forgets the started devices and the per-device counts, then `start()`.
    static void restart();
    // At quit: unregisters the frame callback from every started device; the devices run on.
    static void stop();
    // Starts every discovered device again; their number (0 without the framework).
    static int repairDevices();

    static inline bool available = false;
    static inline double lastDiscovery = 0;
    static inline std::vector<platform::MultitouchDevice> deviceList;
    static inline std::vector<platform::MultitouchDevice> startedDevices;
    static inline std::vector<platform::MultitouchDevice> startedRefs;

    // ---- Frames (frame thread) ------------------------------------------------------------------

    // The framework's frame callback; always answers 0.
    static int frameCallback(platform::MultitouchDevice device, const void* records, int count,
                             double timestamp, int frame);
    // The per-frame intake of `count` records: the number of contacts touching, or `count`
    // when the record layout failed validation (now or earlier).
    static int noteMTFrame(const void* records, int count);
    // The movement veto over contacts that landed less than a second ago (frame thread, and the
    // event tap's thread for the touches of gesture events).
    static void noteTouches(std::span<const Contact> contacts);
    static void noteTouches(std::span<const platform::GestureTouch> touches);
    // Empties the recogniser's state and the per-contact shape tables (idle and wake rewarm).
    static void resetGestureState();
    // The larger of the fingers down now and the most recorded in the last 0.25 s.
    static int touchPeak();

    // ---- The tap recogniser (frame thread) ------------------------------------------------------

    // One frame's contact count for one device (none: one shared key).
    static void setFingers(int count, platform::MultitouchDevice device);

    // ---- Landing queries and per-frame feeds ----------------------------------------------------

    // The most contacts (of those touching now, with `amongDown`) that landed within 0.35 s of
    // each other in the last second. Takes the lock; the `Locked` forms expect it held.
    static int landingCluster(bool amongDown);
    static int landingClusterLocked(bool amongDown);
    // Whether 4 contacts (2 while finger taps are wanted) landed within the last 0.35 s.
    static bool freshLandingSetLocked();
    // The tightest span of `n` consecutive landings of the last second; 0 with fewer.
    static double landingClusterSpanLocked(int n);
    // The peak finger speed, for the oscilloscope.
    static void feedFingerSpeed(std::span<const Contact> contacts);
    // The travel of a lone finger, for the ring's catch-hand glide.
    static void feedOneFinger(std::span<const Contact> contacts);

    // ---- Flags and callbacks (not under the lock) -----------------------------------------------

    static inline TouchOpenHint menuOpenHint;
    // While the first-launch calibration session runs.
    static inline std::atomic<bool> calibrating{false};
    // The hyper key is held and some finger-tap gesture is bound.
    static inline std::atomic<bool> anyFingerTapWanted{false};

    // Invoked on the main queue: a two-finger twist; a steering finger lifted or the resting hand
    // released; an accepted tap (finger count, centroid of its landings); a tap whose peak
    // reached four fingers.
    static inline TouchCallback<void()> onTwist;
    static inline TouchCallback<void()> onRelease;
    static inline TouchCallback<void(int, std::optional<platform::Point>)> onFingerTap;
    static inline TouchCallback<void(std::optional<platform::Point>)> onFourFingerTap;

    // ---- State under `lock` ---------------------------------------------------------------------

    static inline std::mutex lock;

    // The burst of the tap recogniser.
    static inline std::vector<std::pair<platform::MultitouchDevice, int>> perDevice;
    // Written under the lock; readable anywhere.
    static inline std::atomic<int> fingersDown{0};
    static inline std::optional<double> burstStart;
    static inline int burstBase = 0;
    static inline int burstPeak = 0;
    static inline double burstPeakAt = kDistantPast;
    static inline double burstFallStartAt = kDistantPast;
    static inline bool burstFired = false;
    static inline int burstGestureFrames = 0;
    static inline bool clickDuringTouch = false;
    static inline bool movedDuringTouch = false;
    static inline double countChangedAt = kDistantPast;
    static inline std::vector<CountChange> countHistory;

    // Per contact.
    static inline ContactTable<std::int32_t> fingerFirstState;
    static inline ContactTable<std::int32_t> fingerLastState;
    static inline ContactTable<float> fingerSize;
    static inline ContactTable<Shape> fingerShape;
    static inline ContactTable<double> landingStamp;
    static inline ContactTable<platform::Point> fingerOrigins;
    static inline ContactTable<platform::Point> fingerLast;
    static inline ContactIds touchingIDs;
    static inline ContactIds lastFrameIDs;
    static inline CoinTwist twist;
    static inline ContactTable<platform::Point> liftOrigin;
    static inline ContactTable<double> liftTravel;
    static inline ContactIds liftPresent;
    static inline int mtposFrames = 0;
    static inline double mtposLastLog = kDistantPast;

    // The feeds.
    static inline ContactTable<platform::Point> scopePrev;
    static inline double scopePrevT = 0;
    static inline std::optional<int> oneFingerID;
    static inline platform::Point oneFingerLast;
    static inline platform::Point oneFingerSum;  // travel (dx, dy) × 1400

    // Latched when a record fails validation; no frame is taken in after it.
    static inline std::atomic<bool> mtLayoutBroken{false};

    // Everything back to a fresh process (the test fixture's reset).
    static void resetForTests();
};

}  // namespace kestramond
