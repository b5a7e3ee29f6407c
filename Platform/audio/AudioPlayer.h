#pragma once

// A prepared sound: decoded once, from a file or from a file's bytes in memory, and played as
// often as asked through the installed audio output. `play` starts the sound at `currentTime`,
// cutting it off and starting again when it still sounds. Any thread; each setting is atomic.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/audio/AudioFile.h"

namespace platform {

class AudioPlayer {
public:
    AudioPlayer(std::shared_ptr<const PcmBuffer> buffer, std::string label);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // None when the bytes or the file do not decode (M4A, for one, does not).
    static std::shared_ptr<AudioPlayer> fromData(std::string_view bytes, std::string label);
    // Labelled with the file's name.
    static std::shared_ptr<AudioPlayer> fromFile(const std::filesystem::path& file);

    double duration() const { return buffer_->duration(); }
    float volume() const { return volume_.load(); }
    void setVolume(float volume);  // kept within 0…1
    // Seconds into the sound: where it sounds now, else where the next play starts.
    double currentTime() const;
    void setCurrentTime(double seconds);
    // Everything is decoded ahead; true.
    bool prepareToPlay() { return true; }
    bool play();
    void stop();
    bool isPlaying() const;

    const std::string& label() const { return label_; }
    const std::shared_ptr<const PcmBuffer>& buffer() const { return buffer_; }

private:
    std::shared_ptr<const PcmBuffer> buffer_;
    std::string label_;
    std::uint64_t voice_;
    std::atomic<float> volume_{1};
    std::atomic<double> currentTime_{0};
};

}  // namespace platform
