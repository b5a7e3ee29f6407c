/*
 * Keeps the process-wide state behind audio playback: the installed output, the counter that
 * numbers voices and the callback for failures. Callers reach the output through `shared()`, which
 * answers with a silent one when nothing is installed, so they need no null check. The pointer and
 * the counter are atomics; the callback is a `std::function`, which cannot be swapped atomically,
 * so a mutex guards it.
 */
#include "Platform/audio/AudioOutput.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<AudioOutput*> installedAudioOutput{nullptr};
std::atomic<std::uint64_t> nextAudioVoice{1};

// Allocated once and not deleted, so a thread that reports a failure while the program exits does
// not meet a destroyed mutex.
std::mutex& audioReporterMutex() {
    static auto& mutex = *new std::mutex;
    return mutex;
}
std::function<void(const std::string&)>& audioReporter() {
    static auto& reporter = *new std::function<void(const std::string&)>;
    return reporter;
}

// No output at all: every sound is dropped.
class NoAudioOutput final : public AudioOutput {
public:
    void start(std::uint64_t, std::shared_ptr<const PcmBuffer>, std::string_view, float,
               double) override {}
    void stop(std::uint64_t) override {}
    std::optional<double> position(std::uint64_t) const override { return std::nullopt; }
    bool hasSystemSound(std::string_view) const override { return false; }
    void playSystemSound(std::uint64_t, std::string_view, float) override {}
    std::optional<std::filesystem::path> systemFile(std::string_view) const override {
        return std::nullopt;
    }
};

}  // namespace

AudioOutput& AudioOutput::shared() {
    if (AudioOutput* output = installedAudioOutput.load()) return *output;
    static NoAudioOutput& none = *new NoAudioOutput;
    return none;
}

void AudioOutput::install(AudioOutput* output) {
    installedAudioOutput.store(output);
}

std::uint64_t AudioOutput::makeVoice() {
    // Returns the value before the increment: the first voice is 1, the next 2.
    return nextAudioVoice.fetch_add(1);
}

void AudioOutput::setFailureReporter(std::function<void(const std::string&)> reporter) {
    std::lock_guard lock(audioReporterMutex());
    audioReporter() = std::move(reporter);
}

void AudioOutput::reportFailure(const std::string& message) {
    std::function<void(const std::string&)> reporter;
    {
        // Copied under the lock and called after its release, so a reporter that itself calls
        // `setFailureReporter` does not deadlock.
        std::lock_guard lock(audioReporterMutex());
        reporter = audioReporter();
    }
    if (reporter) reporter(message);
}

}  // namespace platform
