#pragma once

// Where sounds go: the machine's audio output, which mixes every sounding voice. A voice is a
// player's (or a system sound's) slot: starting it again cuts off what it was playing. The
// program installs the ALSA output (`AlsaOutput`), tests the simulated desktop's; with none
// installed nothing sounds. Any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/audio/AudioFile.h"

namespace platform {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    static AudioOutput& shared();
    // Not owned; null goes back to no output.
    static void install(AudioOutput* output);

    // Sounds `buffer` as `voice` from `offset` seconds at `volume` (0…1), replacing what the
    // voice was playing. `label` names the sound (the simulated desktop journals it).
    virtual void start(std::uint64_t voice, std::shared_ptr<const PcmBuffer> buffer,
                       std::string_view label, float volume, double offset) = 0;
    virtual void stop(std::uint64_t voice) = 0;
    // Seconds into the voice's sound while it sounds; none when it is silent.
    virtual std::optional<double> position(std::uint64_t voice) const = 0;

    // The system's named sounds ("Pop", "Submarine").
    virtual bool hasSystemSound(std::string_view name) const = 0;
    virtual void playSystemSound(std::uint64_t voice, std::string_view name, float volume) = 0;
    // A sound file of the system's own, by its path there, as it can be read here; none when
    // this machine has no such file.
    virtual std::optional<std::filesystem::path> systemFile(std::string_view systemPath) const = 0;

    // A fresh voice number.
    static std::uint64_t makeVoice();

    // Told (once per output, on whichever thread found it) that the output cannot sound.
    static void setFailureReporter(std::function<void(const std::string&)> reporter);
    static void reportFailure(const std::string& message);
};

}  // namespace platform
