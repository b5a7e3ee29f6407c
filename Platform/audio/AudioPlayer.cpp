/*
 * Gives a decoded sound one voice number for its whole life and directs every start, stop and
 * position query for it to whichever output is installed at that moment. Volume and start time are
 * kept here and handed over only by `play`, so changing them leaves a sounding voice as it is.
 */
#include "Platform/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

#include "Platform/audio/AudioOutput.h"

namespace platform {

AudioPlayer::AudioPlayer(std::shared_ptr<const PcmBuffer> buffer, std::string label)
    : buffer_(std::move(buffer)), label_(std::move(label)), voice_(AudioOutput::makeVoice()) {}

AudioPlayer::~AudioPlayer() {
    AudioOutput::shared().stop(voice_);
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromData(std::string_view bytes, std::string label) {
    auto file = AudioFile::decode(bytes);
    if (!file) return nullptr;
    return std::make_shared<AudioPlayer>(
        std::make_shared<const PcmBuffer>(std::move(file->buffer)), std::move(label));
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromFile(const std::filesystem::path& path) {
    auto file = AudioFile::read(path);
    if (!file) return nullptr;
    return std::make_shared<AudioPlayer>(
        std::make_shared<const PcmBuffer>(std::move(file->buffer)), path.filename().string());
}

void AudioPlayer::setVolume(float volume) {
    // NaN needs its own test, as `std::clamp` would let it through; 1.7 becomes 1 and -0.2 becomes
    // 0.
    volume_.store(std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f));
}

double AudioPlayer::currentTime() const {
    // Playing does not advance the stored time, so once the voice falls silent this returns to the
    // last start time set.
    if (auto at = AudioOutput::shared().position(voice_)) return *at;
    return currentTime_.load();
}

void AudioPlayer::setCurrentTime(double seconds) {
    currentTime_.store(std::isfinite(seconds) ? std::clamp(seconds, 0.0, duration()) : 0.0);
}

bool AudioPlayer::play() {
    const double from = currentTime_.load();
    // Nothing is left to sound from the end: on a 2-second sound, a time of 5 is stored as 2 and
    // refused here, as is any play of a zero-length sound.
    if (from >= duration()) return false;
    AudioOutput::shared().start(voice_, buffer_, label_, volume_.load(), from);
    return true;
}

void AudioPlayer::stop() {
    AudioOutput::shared().stop(voice_);
}

bool AudioPlayer::isPlaying() const {
    return AudioOutput::shared().position(voice_).has_value();
}

}  // namespace platform
