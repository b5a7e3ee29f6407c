#pragma once

// The sound server through libpulse (PulseAudio, or PipeWire's pulse server), as a desktop's own
// panel uses it: the default sink's volume and mute, the default source's mute, and the streams
// apps play (sink inputs). What the server holds is kept in a cache its change events refresh,
// so no reading waits for a server that answers. libpulse is opened at the first use and runs
// its threaded main loop from then on. A use without a server dials it (at most once a second)
// and waits for that dial at most `kFirstSeconds`; a server that never answered is not dialled
// unasked. One that answered and goes away is noticed at once (the readings answer none) and
// dialled again after 1 s, then after pauses doubling to 30 s, until it answers.
//
// It is also the machine's `AudioHardware`: the default output device is the default sink (its
// UID the sink's name, its volume the sink's, its curve the server's cubic one), the audio
// process objects are the sink inputs (the pid and the app from the stream's properties,
// sounding while not corked), and an app's tap is met by the server itself: the aggregate device
// carries no samples, and while its IO proc runs, ten times a second a unit frame goes through
// the proc's block and the tapped streams' volumes are set to what the block made of it (the
// volume each stream had is given back when the tap ends). Listeners are called on the main
// queue. Any thread but libpulse's own (an IO proc's block runs there and must not call back).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/audio/AudioHardware.h"

namespace platform::linux {

class LinuxSound final : public AudioHardware {
public:
    static constexpr double kFirstSeconds = 1;
    // Object ids: devices are sinks (index + 1), process objects sink inputs.
    static constexpr AudioObjectID kProcessBase = 0x40000000;

    LinuxSound();
    ~LinuxSound() override;
    LinuxSound(const LinuxSound&) = delete;
    LinuxSound& operator=(const LinuxSound&) = delete;

    // Puts it in place of the audio port; the destructor leaves none.
    void install();

    // Whether a server answers now (dialling one if there is none).
    bool available();
    // Whether it will dial the server again without being asked: a server that answered once
    // went away.
    bool redialDue();
    // The default sink's volume (0…1, the server's 100 % and above read as 1) and mute, and the
    // default source's mute, from the cache; none without a server.
    std::optional<double> volume();
    std::optional<bool> muted();
    std::optional<bool> sourceMuted();
    // The default sink's volume as the server last reported it (our changes it has not yet
    // answered left out).
    std::optional<double> reportedVolume();
    // Sends the change and returns at once; false without a server (or without a default sink
    // or source). A volume step unmutes, as the volume keys do.
    bool setVolume(double level);
    bool stepVolume(double delta);
    bool toggleMute();
    bool toggleSourceMute();

    // AudioHardware
    // Whether a server answers now, without dialling one.
    bool connected() override;
    AudioStatus processObjectList(std::vector<AudioObjectID>& objects) override;
    AudioStatus defaultOutputDevice(AudioObjectID& device) override;
    AudioStatus addListener(AudioSystemProperty property, std::function<void()> block) override;
    AudioStatus processPID(AudioObjectID process, std::int32_t& pid) override;
    AudioStatus processBundleID(AudioObjectID process,
                                std::optional<std::string>& bundleId) override;
    AudioStatus processIsRunningOutput(AudioObjectID process, std::uint32_t& running) override;
    AudioStatus deviceUID(AudioObjectID device, std::optional<std::string>& uid) override;
    AudioStatus streamFormat(AudioObjectID device, AudioScope scope,
                             AudioStreamFormat& format) override;
    AudioStatus volumeScalarToDecibels(AudioObjectID device, float& value) override;
    AudioStatus virtualMainVolume(AudioObjectID device, float& volume) override;
    AudioStatus setVirtualMainVolume(AudioObjectID device, float volume) override;
    AudioStatus createProcessTap(const TapDescription& description, AudioObjectID& tap) override;
    AudioStatus setTapDescription(AudioObjectID tap, const TapDescription& description) override;
    AudioStatus destroyProcessTap(AudioObjectID tap) override;
    AudioStatus createAggregateDevice(const Json& description, AudioObjectID& device) override;
    AudioStatus destroyAggregateDevice(AudioObjectID device) override;
    AudioStatus createIOProcIDWithBlock(AudioObjectID device, AudioIOBlock block,
                                        AudioIOProcID& proc) override;
    AudioStatus destroyIOProcID(AudioObjectID device, AudioIOProcID proc) override;
    AudioStatus deviceStart(AudioObjectID device, AudioIOProcID proc) override;
    AudioStatus deviceStop(AudioObjectID device, AudioIOProcID proc) override;

    struct Server;  // libpulse's side: the main loop, the context and what they fill in

private:
    std::shared_ptr<Server> server_;
    // The backend installed before (kept: the process may hold it only through the port).
    AudioHardware* before_ = nullptr;
    bool installed_ = false;
};

}  // namespace platform::linux
