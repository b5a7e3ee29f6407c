#pragma once

// The system's named sounds ("Pop", "Submarine"), played through the installed audio output; a
// name the output does not know gives no sound. Playing one stops its earlier play. Any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SystemSound {
public:
    explicit SystemSound(std::string name);
    // None when the output has no sound of that name.
    static std::shared_ptr<SystemSound> named(std::string_view name);

    const std::string& name() const { return name_; }
    float volume() const { return volume_.load(); }
    void setVolume(float volume);  // kept within 0…1
    bool play();
    void stop();
    bool isPlaying() const;

private:
    std::string name_;
    std::uint64_t voice_;
    std::atomic<float> volume_{1};
};

}  // namespace platform
