#pragma once

// One app's sound turned down: a process tap captures the app's audio process objects (which
// silences them at their normal output while the tap is read), and a private aggregate device
// plays the capture into the default output device through an IO block that multiplies every
// sample by the gain. Built, retargeted, torn down and dropped on the main thread by the per-app
// volume; the IO block runs on the device's real-time IO thread and shares only the gain cell.

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Platform/audio/AudioHardware.h"

namespace kestramond {

class AppTap {
public:
    using ObjectID = platform::AudioObjectID;

    // A live tap, or none when any step is refused (every outcome is logged; a refused build is
    // torn down at once, which logs "tap released").
    static std::unique_ptr<AppTap> make(std::string bid, std::set<ObjectID> processes, float gain);
    // End of life: tears down, then frees the gain cell, then logs "tap released".
    ~AppTap();
    AppTap(const AppTap&) = delete;
    AppTap& operator=(const AppTap&) = delete;

    // Whether the live tap now captures exactly that set; false: the caller builds a new tap.
    bool update(const std::set<ObjectID>& newProcesses);
    // Stops and destroys what the tap created, IO proc first; a second call does nothing.
    void tearDown();
    // The gain of the next IO cycle (0 to 1).
    void setGain(float gain) { gainBox_->store(gain, std::memory_order_relaxed); }
    float gain() const { return gainBox_->load(std::memory_order_relaxed); }

    const std::string& bid() const { return bid_; }
    const std::set<ObjectID>& processes() const { return processes_; }
    ObjectID tapID() const { return tapID_; }
    ObjectID aggregateID() const { return aggregateID_; }

    // The current default output device's UID, or none.
    static std::optional<std::string> defaultOutputUID();
    // Whether the device's stream format in that scope is 32-bit float linear PCM.
    static bool isFloat32(ObjectID device, platform::AudioScope scope);
    // The IO block's work: input channels into the output buffers, times the gain (see the .cpp).
    // Real-time: no lock, no allocation, no log, no system call.
    static void scale(const platform::AudioBufferList& input, platform::AudioBufferList& output,
                      float gain);

private:
    AppTap(std::string bid, std::set<ObjectID> processes, float gain);
    bool build();

    std::string bid_;
    std::set<ObjectID> processes_;
    std::optional<platform::TapDescription> desc_;
    ObjectID tapID_ = platform::kAudioObjectUnknown;
    ObjectID aggregateID_ = platform::kAudioObjectUnknown;
    std::optional<platform::AudioIOProcID> procID_;
    // Its own heap cell: the IO block holds its address, so it is freed only after the IO proc
    // is stopped and destroyed.
    std::unique_ptr<std::atomic<float>> gainBox_;
};

}  // namespace kestramond
