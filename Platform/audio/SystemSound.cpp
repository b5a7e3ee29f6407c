/*
 * Plays a sound the output knows by name, so no samples are held here, only the name, a volume and
 * a voice number kept for the object's life.
 */
#include "Platform/audio/SystemSound.h"

#include <algorithm>
#include <cmath>

#include "Platform/audio/AudioOutput.h"

namespace platform {

SystemSound::SystemSound(std::string name)
    : name_(std::move(name)), voice_(AudioOutput::makeVoice()) {}

std::shared_ptr<SystemSound> SystemSound::named(std::string_view name) {
    // Checked only here; the constructor takes any name, and `play` passes it to the output
    // installed by then.
    if (!AudioOutput::shared().hasSystemSound(name)) return nullptr;
    return std::make_shared<SystemSound>(std::string(name));
}

void SystemSound::setVolume(float volume) {
    volume_.store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

bool SystemSound::play() {
    AudioOutput::shared().playSystemSound(voice_, name_, volume_.load());
    return true;
}

void SystemSound::stop() {
    AudioOutput::shared().stop(voice_);
}

bool SystemSound::isPlaying() const {
    return AudioOutput::shared().position(voice_).has_value();
}

}  // namespace platform
