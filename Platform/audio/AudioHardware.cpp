/*
 * Keeps the one audio backend that the whole process uses and hands it out to callers. Until a
 * backend is installed, or after null is installed, callers get a fallback object whose operations
 * all report that audio is not running, so nobody has to test for null. It also builds the float
 * stream description.
 */
#include "Platform/audio/AudioHardware.h"

#include <atomic>

namespace platform {

namespace {

// Not owned: nothing here deletes a backend, whether it is replaced or still installed at exit.
std::atomic<AudioHardware*> installedAudio{nullptr};

// No audio system: every call fails and nothing is ever heard of again.
class NoAudioHardware final : public AudioHardware {
public:
    AudioStatus processObjectList(std::vector<AudioObjectID>&) override { return fail(); }
    AudioStatus defaultOutputDevice(AudioObjectID&) override { return fail(); }
    AudioStatus addListener(AudioSystemProperty, std::function<void()>) override { return fail(); }
    AudioStatus processPID(AudioObjectID, std::int32_t&) override { return fail(); }
    AudioStatus processBundleID(AudioObjectID, std::optional<std::string>&) override {
        return fail();
    }
    AudioStatus processIsRunningOutput(AudioObjectID, std::uint32_t&) override { return fail(); }
    AudioStatus deviceUID(AudioObjectID, std::optional<std::string>&) override { return fail(); }
    AudioStatus streamFormat(AudioObjectID, AudioScope, AudioStreamFormat&) override {
        return fail();
    }
    AudioStatus volumeScalarToDecibels(AudioObjectID, float&) override { return fail(); }
    AudioStatus virtualMainVolume(AudioObjectID, float&) override { return fail(); }
    AudioStatus setVirtualMainVolume(AudioObjectID, float) override { return fail(); }
    AudioStatus createProcessTap(const TapDescription&, AudioObjectID&) override { return fail(); }
    AudioStatus setTapDescription(AudioObjectID, const TapDescription&) override { return fail(); }
    AudioStatus destroyProcessTap(AudioObjectID) override { return fail(); }
    AudioStatus createAggregateDevice(const Json&, AudioObjectID&) override { return fail(); }
    AudioStatus destroyAggregateDevice(AudioObjectID) override { return fail(); }
    AudioStatus createIOProcIDWithBlock(AudioObjectID, AudioIOBlock, AudioIOProcID&) override {
        return fail();
    }
    AudioStatus destroyIOProcID(AudioObjectID, AudioIOProcID) override { return fail(); }
    AudioStatus deviceStart(AudioObjectID, AudioIOProcID) override { return fail(); }
    AudioStatus deviceStop(AudioObjectID, AudioIOProcID) override { return fail(); }

private:
    // The overrides return this without touching their output arguments, so a caller must look at
    // the status before using them. `connected()` is not overridden and still answers true.
    static AudioStatus fail() { return kAudioHardwareNotRunningError; }
};

}  // namespace

AudioStreamFormat AudioStreamFormat::float32(std::uint32_t channels, double rate) {
    AudioStreamFormat format;
    format.sampleRate = rate;
    format.formatID = kAudioFormatLinearPCM;
    format.formatFlags = kAudioFormatFlagIsFloat;
    // Uncompressed PCM has one frame per packet, so both sizes are equal: 2 channels of 4-byte
    // floats give 8.
    format.bytesPerFrame = format.bytesPerPacket = channels * 4;
    format.framesPerPacket = 1;
    format.channelsPerFrame = channels;
    format.bitsPerChannel = 32;
    return format;
}

AudioHardware& AudioHardware::shared() {
    // Allocated and never freed, so the reference stays good even for calls made while statics are
    // being destroyed.
    static NoAudioHardware& none = *new NoAudioHardware;
    // Pairs with the release in `install`: a thread that sees the pointer also sees the backend as
    // it was set up before installing.
    AudioHardware* backend = installedAudio.load(std::memory_order_acquire);
    return backend ? *backend : none;
}

// Does not wait for threads that already hold a reference from `shared()`, so a replaced backend
// must outlive their use of it.
void AudioHardware::install(AudioHardware* backend) {
    installedAudio.store(backend, std::memory_order_release);
}

}  // namespace platform
