#pragma once

// The machine's audio output through ALSA's "default" device (which reaches PulseAudio or
// PipeWire on a desktop). One thread of its own opens the device at the first audible sound (a
// silent one before it is dropped) and mixes every sounding voice into it, 44.1 kHz stereo. A device that does not open makes the output
// silent for good: the failure is reported once, and ALSA's own error prints are kept quiet.
// The two system sounds are tones of our own.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/audio/AudioOutput.h"

namespace platform {

class AlsaOutput final : public AudioOutput {
public:
    static constexpr const char* kDevice = "default";
    static constexpr int kRate = 44100;

    AlsaOutput() = default;
    ~AlsaOutput() override;
    AlsaOutput(const AlsaOutput&) = delete;
    AlsaOutput& operator=(const AlsaOutput&) = delete;

    void start(std::uint64_t voice, std::shared_ptr<const PcmBuffer> buffer,
               std::string_view label, float volume, double offset) override;
    void stop(std::uint64_t voice) override;
    std::optional<double> position(std::uint64_t voice) const override;
    bool hasSystemSound(std::string_view name) const override;
    void playSystemSound(std::uint64_t voice, std::string_view name, float volume) override;
    std::optional<std::filesystem::path> systemFile(std::string_view systemPath) const override;

    // Our own renderings of the system sounds; none for another name.
    static std::shared_ptr<const PcmBuffer> systemTone(std::string_view name);

private:
    struct Voice {
        std::shared_ptr<const PcmBuffer> buffer;
        double frame = 0;  // read position in the buffer's frames
        double step = 1;   // buffer frames per output frame
        float volume = 1;
    };
    void run();
    // Adds the voices' next `frames` output frames into `mix` (stereo); drops finished voices.
    void mixLocked(float* mix, int frames);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Voice> voices_;
    bool started_ = false;
    bool failed_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace platform
