/*
 * Playing a sound here means storing a pair of clock times for its voice and journaling it.
 * `start` and `playSystemSound` both ask `reachableLocked` whether the device is there, and
 * `position` later works out the progress from the stored times alone. The mutex guards the
 * switches and the voices, but reporting and journaling happen after it is released.
 */
#include "Platform/sim/SimSoundOutput.h"

#include <utility>

#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

SimSoundOutput::SimSoundOutput(Desktop& desktop) : desktop_(desktop) {}

SimSoundOutput::~SimSoundOutput() {
    // Another output may have been installed since; it must stay in place, so only this one is
    // taken out.
    if (installed_ && &AudioOutput::shared() == this) AudioOutput::install(nullptr);
}

void SimSoundOutput::install() {
    installed_ = true;
    AudioOutput::install(this);
}

void SimSoundOutput::setDeviceMissing(bool missing) {
    std::lock_guard lock(mutex_);
    deviceMissing_ = missing;
}

void SimSoundOutput::setSystemSoundPresent(const std::string& name, bool present) {
    std::lock_guard lock(mutex_);
    if (present)
        systemSounds_.insert(name);
    else
        systemSounds_.erase(name);
}

void SimSoundOutput::setSystemFile(const std::string& systemPath,
                                   const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (file.empty())
        systemFiles_.erase(systemPath);
    else
        systemFiles_[systemPath] = file;
}

bool SimSoundOutput::reachableLocked(bool& report) {
    if (!deviceMissing_) return true;
    // `exchange` gives back the old flag, so `report` is true on the first failure only. The flag
    // is not cleared when the device returns, so a second outage stays unreported.
    report = !std::exchange(failureReported_, true);
    return false;
}

void SimSoundOutput::start(std::uint64_t voice, std::shared_ptr<const PcmBuffer> buffer,
                           std::string_view label, float volume, double offset) {
    if (!buffer) return;
    const double now = Clock::shared().uptime();
    const double length = buffer->duration();
    bool report = false;
    bool sounds = false;
    {
        std::lock_guard lock(mutex_);
        sounds = reachableLocked(report);
        // The start is moved back by the offset: a 5 s buffer started at uptime 100 with offset 2
        // is stored as {98, 103}, and `position` at 101 gives 3.
        if (sounds) voices_[voice] = {now - offset, now - offset + length};
    }
    // Done without the lock, since `mutex_` is not recursive and a failure handler that called
    // back into this object would block on it.
    if (report) reportMissingDevice();
    if (sounds) desktop_.journal().record(SoundPlayed{std::string(label), volume, length});
}

void SimSoundOutput::stop(std::uint64_t voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(voice);
}

std::optional<double> SimSoundOutput::position(std::uint64_t voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return std::nullopt;
    const double now = Clock::shared().uptime();
    // A voice that has run out stays in the map until `stop` or a new start under its number, so
    // the end time must be checked here; at exactly the end it no longer has a position.
    if (now >= it->second.second) return std::nullopt;
    return now - it->second.first;
}

bool SimSoundOutput::hasSystemSound(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return systemSounds_.contains(name);
}

void SimSoundOutput::playSystemSound(std::uint64_t voice, std::string_view name, float volume) {
    const double now = Clock::shared().uptime();
    bool report = false;
    bool sounds = false;
    {
        std::lock_guard lock(mutex_);
        // An unknown name leaves before the device check, so it does not use up the one failure
        // report.
        if (!systemSounds_.contains(name)) return;
        sounds = reachableLocked(report);
        if (sounds) voices_[voice] = {now, now + kSystemSoundSeconds};
    }
    if (report) reportMissingDevice();
    if (sounds) desktop_.journal().record(SystemSoundPlayed{std::string(name), volume});
}

void SimSoundOutput::reportMissingDevice() {
    AudioOutput::reportFailure("the audio output does not open (no device); sounds stay silent");
}

std::optional<std::filesystem::path> SimSoundOutput::systemFile(std::string_view systemPath) const {
    std::lock_guard lock(mutex_);
    auto it = systemFiles_.find(systemPath);
    if (it == systemFiles_.end()) return std::nullopt;
    return it->second;
}

}  // namespace platform::sim
