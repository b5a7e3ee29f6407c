#pragma once

// CoreAudio's object model as the per-app volume needs it: the system's audio process objects
// (their pid, bundle identifier and whether each is sounding now, reads that may fail), the
// default output device with its UID, stream formats and volume curve, process taps and private
// aggregate devices made from descriptions, IO procs whose block runs on the device's real-time
// IO thread, and listeners on the process list and the default device, delivered on the main
// queue. Statuses are the system's (0 is success). The backend is a port; the simulated desktop's
// keeps audio objects per app. Any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace platform {

using AudioObjectID = std::uint32_t;
using AudioStatus = std::int32_t;

inline constexpr AudioObjectID kAudioObjectUnknown = 0;
inline constexpr AudioStatus kAudioHardwareNoError = 0;
// 'stop': there is no audio system to answer.
inline constexpr AudioStatus kAudioHardwareNotRunningError = 0x73746F70;
// 'who?': the object has no such property.
inline constexpr AudioStatus kAudioHardwareUnknownPropertyError = 0x77686F3F;
// '!obj': no such object.
inline constexpr AudioStatus kAudioHardwareBadObjectError = 0x216F626A;
// 'nope': the operation is not allowed (a permission the user did not give).
inline constexpr AudioStatus kAudioHardwareIllegalOperationError = 0x6E6F7065;

// Property scopes, by the system's four-character codes.
enum class AudioScope : std::uint32_t {
    global = 0x676C6F62,  // 'glob'
    input = 0x696E7074,   // 'inpt'
    output = 0x6F757470,  // 'outp'
};

inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;

// A stream's format, as the system's 40-byte basic description holds it.
struct AudioStreamFormat {
    double sampleRate = 0;
    std::uint32_t formatID = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;
    std::uint32_t reserved = 0;
    bool operator==(const AudioStreamFormat&) const = default;

    // Interleaved 32-bit float linear PCM.
    static AudioStreamFormat float32(std::uint32_t channels, double rate = 48000);
};

// One buffer of an IO cycle: interleaved samples of `numberChannels` channels, `dataByteSize`
// bytes at `data` (which may be null).
struct AudioBuffer {
    std::uint32_t numberChannels = 0;
    std::uint32_t dataByteSize = 0;
    void* data = nullptr;
};

// The buffers of one side of an IO cycle. It points at buffers it does not own.
struct AudioBufferList {
    std::span<AudioBuffer> buffers;
};

// What a process tap captures and how. A tap made from it captures exactly the listed process
// objects (it is not exclusive), mixed down to stereo.
struct TapDescription {
    enum class MuteBehavior : int { unmuted = 0, muted = 1, mutedWhenTapped = 2 };

    std::vector<AudioObjectID> processes;
    bool stereoMixdown = true;
    bool exclusive = false;
    std::string name;
    Uuid uuid;
    bool isPrivate = false;
    bool processRestoreEnabled = false;
    MuteBehavior muteBehavior = MuteBehavior::unmuted;
    bool operator==(const TapDescription&) const = default;
};

// The keys of an aggregate device's description, a JSON object, and of its sub-device and
// sub-tap entries.
inline constexpr const char* kAudioAggregateDeviceNameKey = "name";
inline constexpr const char* kAudioAggregateDeviceUIDKey = "uid";
inline constexpr const char* kAudioAggregateDeviceMainSubDeviceKey = "master";
inline constexpr const char* kAudioAggregateDeviceIsPrivateKey = "private";
inline constexpr const char* kAudioAggregateDeviceIsStackedKey = "stacked";
inline constexpr const char* kAudioAggregateDeviceTapAutoStartKey = "tapautostart";
inline constexpr const char* kAudioAggregateDeviceSubDeviceListKey = "subdevices";
inline constexpr const char* kAudioAggregateDeviceTapListKey = "taps";
inline constexpr const char* kAudioSubDeviceUIDKey = "uid";
inline constexpr const char* kAudioSubTapUIDKey = "uid";
inline constexpr const char* kAudioSubTapDriftCompensationKey = "drift";

// The block an IO proc runs once per IO cycle on the device's real-time thread: the input (what
// the device captured) and the output to fill.
using AudioIOBlock = std::function<void(const AudioBufferList& input, AudioBufferList& output)>;
// An IO proc's id; 0 is none.
using AudioIOProcID = std::uint64_t;

// Properties of the system object that can be listened to.
enum class AudioSystemProperty { processObjectList, defaultOutputDevice };

class AudioHardware {
public:
    virtual ~AudioHardware() = default;

    // ---- The system object ----
    // Whether the audio system is reached already. A backend that connects at its first use
    // says false until a call has made the connection; a cache warmed ahead of any need leaves
    // such a system alone.
    virtual bool connected() { return true; }
    virtual AudioStatus processObjectList(std::vector<AudioObjectID>& objects) = 0;
    virtual AudioStatus defaultOutputDevice(AudioObjectID& device) = 0;
    // Calls `block` on the main queue after each change of the property.
    virtual AudioStatus addListener(AudioSystemProperty property, std::function<void()> block) = 0;

    // ---- Process objects ----
    virtual AudioStatus processPID(AudioObjectID process, std::int32_t& pid) = 0;
    // A success may still give no string.
    virtual AudioStatus processBundleID(AudioObjectID process,
                                        std::optional<std::string>& bundleId) = 0;
    virtual AudioStatus processIsRunningOutput(AudioObjectID process, std::uint32_t& running) = 0;

    // ---- Devices ----
    virtual AudioStatus deviceUID(AudioObjectID device, std::optional<std::string>& uid) = 0;
    virtual AudioStatus streamFormat(AudioObjectID device, AudioScope scope,
                                     AudioStreamFormat& format) = 0;
    // The device's own volume curve on its main output element: the scalar in `value` comes
    // back as decibels. Devices without a curve answer `kAudioHardwareUnknownPropertyError`.
    virtual AudioStatus volumeScalarToDecibels(AudioObjectID device, float& value) = 0;
    // The device's virtual main volume on its main output element, 0…1.
    virtual AudioStatus virtualMainVolume(AudioObjectID device, float& volume) = 0;
    virtual AudioStatus setVirtualMainVolume(AudioObjectID device, float volume) = 0;

    // ---- Process taps and aggregate devices ----
    virtual AudioStatus createProcessTap(const TapDescription& description, AudioObjectID& tap) = 0;
    // Writes a live tap's description (its process list, say).
    virtual AudioStatus setTapDescription(AudioObjectID tap, const TapDescription& description) = 0;
    virtual AudioStatus destroyProcessTap(AudioObjectID tap) = 0;
    virtual AudioStatus createAggregateDevice(const Json& description, AudioObjectID& device) = 0;
    virtual AudioStatus destroyAggregateDevice(AudioObjectID device) = 0;

    // ---- IO ----
    virtual AudioStatus createIOProcIDWithBlock(AudioObjectID device, AudioIOBlock block,
                                                AudioIOProcID& proc) = 0;
    virtual AudioStatus destroyIOProcID(AudioObjectID device, AudioIOProcID proc) = 0;
    virtual AudioStatus deviceStart(AudioObjectID device, AudioIOProcID proc) = 0;
    // Returns once no IO cycle of the proc runs any more.
    virtual AudioStatus deviceStop(AudioObjectID device, AudioIOProcID proc) = 0;

    // The installed backend; without one, every call fails with `kAudioHardwareNotRunningError`.
    static AudioHardware& shared();
    // Installs a backend (not owned); null goes back to none.
    static void install(AudioHardware* backend);
};

}  // namespace platform
