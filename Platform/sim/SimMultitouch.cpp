/*
 * Plays scripted trackpad frames to registered callbacks from a thread of its own, and answers
 * device and actuator calls from scripted state. A posted frame is packed, queued under `mutex_`,
 * taken by `run`, and handed to the callbacks with the lock released; the counts `posted_` and
 * `delivered_` let `settle` wait for it. Device and actuator handles are addresses of deque
 * elements, which stay valid because the deques grow at the end and nothing is erased from them.
 * Journal entries are written after the lock is dropped.
 */
#include "Platform/sim/SimMultitouch.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

namespace {

// Lets the static `settleInstalled` reach the instance without going through the port's type.
std::atomic<SimMultitouch*> installedSim{nullptr};

// Copies the value's bytes, so the record needs no alignment for T. The width written is that of
// T, so the argument's type must match the record's field.
template <class T>
void putField(std::uint8_t* record, std::size_t offset, T value) {
    std::memcpy(record + offset, &value, sizeof value);
}

}  // namespace

SimMultitouch::SimMultitouch(Desktop& desktop) : desktop_(desktop) {
    devices_.push_back(1);
}

SimMultitouch::~SimMultitouch() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that the frame thread cannot miss it between testing its condition
        // and going to sleep. The join then waits while frames still queued are delivered.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (installed_ && &Multitouch::shared() == this) Multitouch::install(nullptr);
    SimMultitouch* self = this;
    // Clears the pointer only if it still names this object, so a simulation installed later keeps
    // its place.
    installedSim.compare_exchange_strong(self, nullptr);
}

void SimMultitouch::install() {
    installed_ = true;
    Multitouch::install(this);
    installedSim.store(this);
}

// ---- The machine ----------------------------------------------------------------------------

void SimMultitouch::setImagePresent(bool present) {
    std::lock_guard lock(mutex_);
    imagePresent_ = present;
    // Taking the image away also closes it. Bringing it back does not reopen it: `has` stays false
    // until `open` is called again.
    if (!present) opened_ = false;
}

void SimMultitouch::setSymbolMissing(const std::string& name, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missing_.insert(name);
    else
        missing_.erase(name);
}

void SimMultitouch::setListing(Listing listing) {
    std::lock_guard lock(mutex_);
    listing_ = listing;
}

MultitouchDevice SimMultitouch::addDevice() {
    std::lock_guard lock(mutex_);
    // The number is the position plus one: with one pad present the new one gets 2. `device`
    // relies on this when it indexes with `number - 1`.
    devices_.push_back(static_cast<int>(devices_.size()) + 1);
    return &devices_.back();
}

std::vector<MultitouchDevice> SimMultitouch::devices() const {
    std::lock_guard lock(mutex_);
    std::vector<MultitouchDevice> out;
    for (const int& n : devices_) out.push_back(&n);
    return out;
}

MultitouchDevice SimMultitouch::device(int number) const {
    std::lock_guard lock(mutex_);
    if (number < 1 || number > static_cast<int>(devices_.size())) return nullptr;
    return &devices_[static_cast<std::size_t>(number - 1)];
}

int SimMultitouch::number(MultitouchDevice device) const {
    std::lock_guard lock(mutex_);
    // Compares addresses, not values, since the handle is the element's address. This method takes
    // `mutex_`, which is not recursive, so callers must not hold it already.
    for (const int& n : devices_)
        if (&n == device) return n;
    return 0;
}

bool SimMultitouch::isStarted(MultitouchDevice device) const {
    std::lock_guard lock(mutex_);
    return started_.contains(device);
}

std::size_t SimMultitouch::registrations(MultitouchDevice device) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(callbacks_.begin(), callbacks_.end(),
                      [device](const auto& entry) { return entry.first == device; }));
}

void SimMultitouch::setActuatorStatuses(int number, ActuatorStatuses statuses) {
    std::lock_guard lock(mutex_);
    // Statuses are looked up when an actuator is opened or pulsed, so a change here also affects
    // actuators made earlier.
    actuatorStatuses_[number] = statuses;
}

void SimMultitouch::setListedInRegistry(int number, bool listed) {
    std::lock_guard lock(mutex_);
    if (listed)
        unlisted_.erase(number);
    else
        unlisted_.insert(number);
}

std::size_t SimMultitouch::liveActuators() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(actuators_.begin(), actuators_.end(),
                                                  [](const Actuator& a) { return !a.released; }));
}

// ---- Frames ---------------------------------------------------------------------------------

std::vector<std::uint8_t> SimMultitouch::pack(std::span<const Contact> contacts) {
    namespace R = MultitouchRecord;
    // Zero-filled, so bytes that no field below covers read as 0.
    std::vector<std::uint8_t> records(contacts.size() * R::kBytes, 0);
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Contact& c = contacts[i];
        std::uint8_t* record = records.data() + i * R::kBytes;
        putField(record, R::id, c.id);
        putField(record, R::state, c.state);
        putField(record, R::fingerID, c.fingerID);
        putField(record, R::x, c.x);
        putField(record, R::y, c.y);
        putField(record, R::size, c.size);
        putField(record, R::angle, c.angle);
        putField(record, R::major, c.major);
        putField(record, R::minor, c.minor);
        putField(record, R::density, c.density);
    }
    return records;
}

void SimMultitouch::frame(MultitouchDevice device, std::span<const Contact> contacts) {
    post(device, contacts);
    settle();
}

void SimMultitouch::post(MultitouchDevice device, std::span<const Contact> contacts) {
    // The contacts are packed here, on the caller's thread, so the span may go away as soon as
    // this returns.
    enqueue({device, pack(contacts), static_cast<int>(contacts.size()), false});
}

void SimMultitouch::postWithoutRecords(MultitouchDevice device, int count) {
    enqueue({device, {}, count, true});
}

void SimMultitouch::enqueue(Frame frame) {
    {
        std::lock_guard lock(mutex_);
        frames_.push_back(std::move(frame));
        ++posted_;
        // The thread starts with the first frame. Testing `joinable` under the lock keeps two
        // posters from both starting one.
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void SimMultitouch::settle() {
    std::unique_lock lock(mutex_);
    // The target is fixed on entry, so frames posted later do not prolong the wait: with 5 posted
    // and 3 delivered it returns once 5 are done. Calling it from a frame callback would block for
    // good, as the count rises only after the callbacks return.
    const std::uint64_t target = posted_;
    idle_.wait(lock, [&] { return delivered_ >= target; });
}

void SimMultitouch::settleInstalled() {
    if (SimMultitouch* sim = installedSim.load()) sim->settle();
}

void SimMultitouch::run() {
    pthread_setname_np(pthread_self(), kThreadName);
    std::vector<MultitouchFrameCallback> targets;
    for (;;) {
        Frame next;
        int number = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !frames_.empty(); });
            // Woken with an empty queue means stopping; while frames remain they are delivered
            // first.
            if (frames_.empty()) return;
            next = std::move(frames_.front());
            frames_.pop_front();
            // One sequence for all devices, which also counts frames that reach no callback.
            number = ++frameNumber_;
            targets.clear();
            // Whether the device is started and who is registered is decided at delivery, not when
            // the frame was posted. A frame for a device not started has no targets but still
            // counts as delivered, so `settle` does not hang on it.
            if (started_.contains(next.device))
                for (const auto& [device, callback] : callbacks_)
                    if (device == next.device) targets.push_back(callback);
        }
        const double timestamp = Clock::shared().uptime();
        const void* records = next.nullRecords ? nullptr : next.records.data();
        // The lock is free here, so a callback may call back into this object. The list is a copy:
        // a callback unregistered meanwhile can still get this frame. The records live only until
        // the next frame is taken.
        for (MultitouchFrameCallback callback : targets)
            callback(next.device, records, next.count, timestamp, number);
        {
            std::lock_guard lock(mutex_);
            ++delivered_;
        }
        idle_.notify_all();
    }
}

// ---- Port -----------------------------------------------------------------------------------

bool SimMultitouch::open() {
    std::lock_guard lock(mutex_);
    opened_ = imagePresent_;
    return opened_;
}

bool SimMultitouch::has(std::string_view symbol) const {
    std::lock_guard lock(mutex_);
    return opened_ && !missing_.contains(std::string(symbol));
}

std::optional<std::vector<MultitouchDevice>> SimMultitouch::createList() {
    std::lock_guard lock(mutex_);
    // No value, unlike an empty list, means that no list could be made; `createDefault` still
    // answers under `defaultOnly`.
    if (listing_ != Listing::list) return std::nullopt;
    std::vector<MultitouchDevice> out;
    for (const int& n : devices_) out.push_back(&n);
    return out;
}

MultitouchDevice SimMultitouch::createDefault() {
    std::lock_guard lock(mutex_);
    if (listing_ == Listing::none || devices_.empty()) return nullptr;
    return &devices_.front();
}

void SimMultitouch::registerCallback(MultitouchDevice device, MultitouchFrameCallback callback) {
    // Must come before the lock below, because `number` takes the same mutex.
    const int n = number(device);
    {
        std::lock_guard lock(mutex_);
        const std::pair entry{device, callback};
        // A repeated pair is stored once, so the callback runs once per frame, yet the repeated
        // call is still journaled.
        if (std::find(callbacks_.begin(), callbacks_.end(), entry) == callbacks_.end())
            callbacks_.push_back(entry);
    }
    desktop_.journal().record(MultitouchCalled{MultitouchCalled::Call::registered, n});
}

void SimMultitouch::start(MultitouchDevice device) {
    const int n = number(device);
    {
        std::lock_guard lock(mutex_);
        started_.insert(device);
    }
    desktop_.journal().record(MultitouchCalled{MultitouchCalled::Call::started, n});
}

void SimMultitouch::unregister(MultitouchDevice device, MultitouchFrameCallback callback) {
    const int n = number(device);
    {
        std::lock_guard lock(mutex_);
        // The device stays in `started_`, so a callback registered later gets frames without
        // another start.
        std::erase(callbacks_, std::pair{device, callback});
    }
    desktop_.journal().record(MultitouchCalled{MultitouchCalled::Call::unregistered, n});
}

// ---- The haptic actuator ----------------------------------------------------------------------

std::vector<std::uint64_t> SimMultitouch::multitouchDeviceIDs() {
    std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> ids;
    for (const int& n : devices_)
        if (!unlisted_.contains(n)) ids.push_back(deviceID(n));
    return ids;
}

MultitouchActuator SimMultitouch::createActuator(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    for (const int& n : devices_) {
        if (deviceID(n) != id) continue;
        // A device with no statuses set gets the defaults here, which allow creation. Id
        // 0x100000002 leads to device 2, whether or not the registry lists it.
        if (!actuatorStatuses_[n].creates) return nullptr;
        actuators_.push_back({n, false, false});
        return &actuators_.back();
    }
    return nullptr;
}

void SimMultitouch::releaseActuator(MultitouchActuator actuator) {
    std::lock_guard lock(mutex_);
    // Marked rather than erased: the address is not reused, so an old handle is recognised as
    // released and other handles stay valid.
    for (Actuator& a : actuators_)
        if (&a == actuator) a.released = true;
}

std::int32_t SimMultitouch::openActuator(MultitouchActuator actuator) {
    std::lock_guard lock(mutex_);
    for (Actuator& a : actuators_) {
        if (&a != actuator || a.released) continue;
        const std::int32_t status = actuatorStatuses_[a.device].open;
        // An actuator opened before becomes closed again if a later open answers anything but 0.
        a.opened = status == 0;
        return status;
    }
    return kNotOpenStatus;
}

std::int32_t SimMultitouch::actuate(MultitouchActuator actuator, std::int32_t pulse, std::uint32_t,
                                    float a, float b) {
    int device = 0;
    std::int32_t status = kNotOpenStatus;
    {
        std::lock_guard lock(mutex_);
        for (Actuator& act : actuators_) {
            if (&act != actuator || act.released) continue;
            device = act.device;
            if (act.opened) status = actuatorStatuses_[act.device].actuate;
        }
    }
    // Refused pulses are journaled too. A released or unknown handle is recorded as device 0 with
    // `kNotOpenStatus`.
    desktop_.journal().record(HapticActuated{device, pulse, a, b, status});
    return status;
}

}  // namespace platform::sim
