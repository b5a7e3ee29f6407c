#pragma once

// The multitouch framework of the simulated desktop: a list of trackpads (one built-in pad at
// first) and a frame thread of its own, which hands the frames a test scripts to the callbacks
// registered for a started device, as the framework's own thread does. Registrations, starts
// and unregistrations are journaled (`MultitouchCalled`). Switches: the image is missing, a
// function is missing, the devices come only as the default device, or not at all.
//
// Each trackpad has a haptic actuator with statuses a test sets (whether one can be made, what
// opening and actuating answer); every pulse asked of it is journaled (`HapticActuated`). The
// three actuator functions can be missing like any other (`setSymbolMissing`).
//
// Script it from the main thread. A frame's contacts are packed into the framework's 96-byte
// records; `frame` returns once the callbacks ran, `post` at once (then `settle` waits).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/input/Multitouch.h"

namespace platform::sim {

class Desktop;

class SimMultitouch final : public Multitouch {
public:
    // One contact of a frame, as the record carries it.
    struct Contact {
        std::int32_t id = 1;
        std::int32_t state = 4;  // 3: lands now, 4: touching, others: present, not touching
        std::int32_t fingerID = 0;
        float x = 0.5f;
        float y = 0.5f;
        float size = 0.6f;
        float angle = 0;
        float major = 8;
        float minor = 7;
        float density = 0.4f;
    };
    // How the framework answers for its devices: as a list, only as the default device, or not.
    enum class Listing { list, defaultOnly, none };
    // What a trackpad's actuator answers.
    struct ActuatorStatuses {
        bool creates = true;       // "create" gives an actuator
        std::int32_t open = 0;     // what "open" answers
        std::int32_t actuate = 0;  // what "actuate" answers once opened
        bool operator==(const ActuatorStatuses&) const = default;
    };
    // What "actuate" answers for an actuator that was not opened.
    static constexpr std::int32_t kNotOpenStatus = -536870195;
    // The multitouch id the device registry gives device `number`.
    static constexpr std::uint64_t deviceID(int number) {
        return 0x100000000ull + static_cast<std::uint64_t>(number);
    }

    explicit SimMultitouch(Desktop& desktop);
    ~SimMultitouch() override;
    SimMultitouch(const SimMultitouch&) = delete;
    SimMultitouch& operator=(const SimMultitouch&) = delete;

    // Puts it in place of the port; the destructor takes it out again.
    void install();

    // ---- The machine ----
    void setImagePresent(bool present);
    // The image lacks the function of that name (or has it again).
    void setSymbolMissing(const std::string& name, bool missing);
    void setListing(Listing listing);
    // Connects another trackpad; it is listed after the others.
    MultitouchDevice addDevice();
    // The devices, in list order (the built-in pad first).
    std::vector<MultitouchDevice> devices() const;
    MultitouchDevice device(int number) const;  // numbered from 1
    int number(MultitouchDevice device) const;  // 0: not one of these
    bool isStarted(MultitouchDevice device) const;
    // The callbacks registered for the device now.
    std::size_t registrations(MultitouchDevice device) const;
    // The device's actuator statuses (numbered from 1).
    void setActuatorStatuses(int number, ActuatorStatuses statuses);
    // Whether the device registry lists the device (each is listed at first).
    void setListedInRegistry(int number, bool listed);
    // Actuators made and not yet released, of all devices.
    std::size_t liveActuators() const;

    // ---- Frames ----
    // One frame of `device` with these contacts (no contact: a frame of count 0), delivered on
    // the frame thread to the callbacks registered for it while it is started. `frame` waits.
    void frame(MultitouchDevice device, std::span<const Contact> contacts);
    void frame(MultitouchDevice device, std::initializer_list<Contact> contacts) {
        frame(device, std::span<const Contact>(contacts.begin(), contacts.size()));
    }
    void post(MultitouchDevice device, std::span<const Contact> contacts);
    // A frame whose record pointer is null while the count says `count`.
    void postWithoutRecords(MultitouchDevice device, int count);
    // Returns once every frame posted so far has been delivered.
    void settle();
    // `settle` of the installed framework, when it is this one (test support).
    static void settleInstalled();
    // The records `contacts` pack into, as the framework lays them out.
    static std::vector<std::uint8_t> pack(std::span<const Contact> contacts);
    // The frame thread's name.
    static constexpr const char* kThreadName = "MTFrames";

    // ---- Port ----
    bool open() override;
    bool has(std::string_view symbol) const override;
    std::optional<std::vector<MultitouchDevice>> createList() override;
    MultitouchDevice createDefault() override;
    void registerCallback(MultitouchDevice device, MultitouchFrameCallback callback) override;
    void start(MultitouchDevice device) override;
    void unregister(MultitouchDevice device, MultitouchFrameCallback callback) override;
    std::vector<std::uint64_t> multitouchDeviceIDs() override;
    MultitouchActuator createActuator(std::uint64_t deviceID) override;
    void releaseActuator(MultitouchActuator actuator) override;
    std::int32_t openActuator(MultitouchActuator actuator) override;
    std::int32_t actuate(MultitouchActuator actuator, std::int32_t pulse, std::uint32_t flags,
                         float a, float b) override;

private:
    struct Actuator {
        int device = 0;
        bool opened = false;
        bool released = false;
    };
    struct Frame {
        MultitouchDevice device = nullptr;
        std::vector<std::uint8_t> records;
        int count = 0;
        bool nullRecords = false;
    };
    void enqueue(Frame frame);
    void run();

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // Guarded by `mutex_`.
    bool imagePresent_ = true;
    bool opened_ = false;
    std::set<std::string> missing_;
    Listing listing_ = Listing::list;
    std::deque<int> devices_;  // each device is the address of its number
    std::map<int, ActuatorStatuses> actuatorStatuses_;
    std::set<int> unlisted_;
    std::deque<Actuator> actuators_;  // each actuator is the address of its record
    std::set<MultitouchDevice> started_;
    std::vector<std::pair<MultitouchDevice, MultitouchFrameCallback>> callbacks_;
    std::deque<Frame> frames_;
    std::uint64_t posted_ = 0;
    std::uint64_t delivered_ = 0;
    int frameNumber_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform::sim
