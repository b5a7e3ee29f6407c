#pragma once

// The sound output of the simulated desktop: nothing sounds, every sound is journaled
// (`SoundPlayed` with its label, volume and length; `SystemSoundPlayed` with its name and
// volume). A voice sounds for its length on the clock, so `position` follows the manual clock.
// Switches: the device is missing (nothing plays, the failure is reported once), a system sound
// is missing, and the system's own sound files (by their path there) can be given files here.
// Any thread.

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Platform/audio/AudioOutput.h"

namespace platform::sim {

class Desktop;

class SimSoundOutput final : public AudioOutput {
public:
    explicit SimSoundOutput(Desktop& desktop);
    ~SimSoundOutput() override;
    SimSoundOutput(const SimSoundOutput&) = delete;
    SimSoundOutput& operator=(const SimSoundOutput&) = delete;

    // Puts it in place of the port; the destructor takes it out again.
    void install();

    void setDeviceMissing(bool missing);
    void setSystemSoundPresent(const std::string& name, bool present);
    // The system's file at `systemPath` reads as `file` here (an empty path takes it away).
    void setSystemFile(const std::string& systemPath, const std::filesystem::path& file);

    void start(std::uint64_t voice, std::shared_ptr<const PcmBuffer> buffer,
               std::string_view label, float volume, double offset) override;
    void stop(std::uint64_t voice) override;
    std::optional<double> position(std::uint64_t voice) const override;
    bool hasSystemSound(std::string_view name) const override;
    void playSystemSound(std::uint64_t voice, std::string_view name, float volume) override;
    std::optional<std::filesystem::path> systemFile(std::string_view systemPath) const override;

    // A system sound's length here.
    static constexpr double kSystemSoundSeconds = 0.3;

private:
    // False while the device is missing; `report` the first time. Holds `mutex_`.
    bool reachableLocked(bool& report);
    static void reportMissingDevice();

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    bool deviceMissing_ = false;
    bool failureReported_ = false;
    std::set<std::string, std::less<>> systemSounds_{"Pop", "Submarine"};
    std::map<std::string, std::filesystem::path, std::less<>> systemFiles_;
    // Voice → (started at, sounds until), on the clock's uptime.
    std::map<std::uint64_t, std::pair<double, double>> voices_;
};

}  // namespace platform::sim
