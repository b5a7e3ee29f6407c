#pragma once

// The audio system of the simulated desktop: process objects that tests add for apps (pid,
// bundle identifier, sounding or not; any read can be made to fail), output devices with their
// UIDs and, when given, volume curves, and the process taps, aggregate devices and IO procs the
// program makes, each creation and destruction journaled (`AudioCalled`). Each making step can
// be refused with a status. `runIOCycle` runs the started IO procs' blocks as a device's IO
// thread would, from any thread; stopping or destroying a proc waits for a cycle under way.
// Listeners are called on the main queue.

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/audio/AudioHardware.h"

namespace platform::sim {

class Desktop;

class SimAudio final : public AudioHardware {
public:
    // The built-in output device, the default output at the start.
    static constexpr AudioObjectID kBuiltInOutput = 60;
    static constexpr const char* kBuiltInOutputUID = "BuiltInSpeakerDevice";

    explicit SimAudio(Desktop& desktop);
    ~SimAudio() override;
    void install();

    // ---- The system's audio processes ----
    // A process object for `pid`, at the end of the system's list; the list's listeners hear of
    // it. A bundle identifier of none: the process has none.
    AudioObjectID addProcess(std::int32_t pid, std::optional<std::string> bundleId,
                             bool runningOutput = false);
    void removeProcess(AudioObjectID process);
    void setRunningOutput(AudioObjectID process, bool running);
    enum class Read { pid, bundleId, runningOutput };
    // That read of the object fails from now on.
    void failRead(AudioObjectID process, Read read);
    // The list itself cannot be read.
    void failProcessList(bool fail);
    // The audio system is not reached until the next read of the system object (as a backend
    // that connects at its first use): `connected` says false until then.
    void startUnreached();

    // ---- Devices ----
    AudioObjectID addOutputDevice(std::string uid);
    // The default output device (0: none); its listeners hear of a change.
    void setDefaultOutputDevice(AudioObjectID device);
    // The device's own volume curve, scalar to decibels; devices have none at first.
    void setVolumeCurve(AudioObjectID device, std::function<float(float)> curve);
    // A device's virtual main volume (0.5 at first). Writes are journaled (`OutputVolumeSet`).
    void setOutputVolume(AudioObjectID device, float volume);
    std::optional<float> outputVolume(AudioObjectID device) const;
    // Reading (or writing) any device's virtual main volume fails with `status`; none: it works.
    void failVolume(std::optional<AudioStatus> status, bool writes = false);
    // The format aggregate devices report in that scope (32-bit float stereo at first).
    void setAggregateFormat(AudioScope scope, AudioStreamFormat format);

    // ---- Refusals ----
    enum class Step { processTap, aggregateDevice, ioProc, start, tapDescription };
    // The step fails with `status` from now on; none: it succeeds again.
    void refuse(Step step, std::optional<AudioStatus> status);

    // ---- What exists ----
    std::vector<AudioObjectID> taps() const;
    std::vector<AudioObjectID> aggregateDevices() const;
    std::size_t ioProcCount() const;
    std::optional<TapDescription> tapDescription(AudioObjectID tap) const;
    std::optional<Json> aggregateDescription(AudioObjectID device) const;

    // Runs one IO cycle of every started IO proc (of `device` alone, when given) with these
    // buffers; returns how many ran. Any thread.
    int runIOCycle(const AudioBufferList& input, AudioBufferList& output,
                   AudioObjectID device = kAudioObjectUnknown);

    // AudioHardware
    bool connected() override;
    AudioStatus processObjectList(std::vector<AudioObjectID>& objects) override;
    AudioStatus defaultOutputDevice(AudioObjectID& device) override;
    AudioStatus addListener(AudioSystemProperty property, std::function<void()> block) override;
    AudioStatus processPID(AudioObjectID process, std::int32_t& pid) override;
    AudioStatus processBundleID(AudioObjectID process,
                                std::optional<std::string>& bundleId) override;
    AudioStatus processIsRunningOutput(AudioObjectID process, std::uint32_t& running) override;
    AudioStatus deviceUID(AudioObjectID device, std::optional<std::string>& uid) override;
    AudioStatus streamFormat(AudioObjectID device, AudioScope scope,
                             AudioStreamFormat& format) override;
    AudioStatus volumeScalarToDecibels(AudioObjectID device, float& value) override;
    AudioStatus virtualMainVolume(AudioObjectID device, float& volume) override;
    AudioStatus setVirtualMainVolume(AudioObjectID device, float volume) override;
    AudioStatus createProcessTap(const TapDescription& description, AudioObjectID& tap) override;
    AudioStatus setTapDescription(AudioObjectID tap, const TapDescription& description) override;
    AudioStatus destroyProcessTap(AudioObjectID tap) override;
    AudioStatus createAggregateDevice(const Json& description, AudioObjectID& device) override;
    AudioStatus destroyAggregateDevice(AudioObjectID device) override;
    AudioStatus createIOProcIDWithBlock(AudioObjectID device, AudioIOBlock block,
                                        AudioIOProcID& proc) override;
    AudioStatus destroyIOProcID(AudioObjectID device, AudioIOProcID proc) override;
    AudioStatus deviceStart(AudioObjectID device, AudioIOProcID proc) override;
    AudioStatus deviceStop(AudioObjectID device, AudioIOProcID proc) override;

private:
    struct Process {
        std::int32_t pid = 0;
        std::optional<std::string> bundleId;
        bool runningOutput = false;
        std::set<Read> failing;
    };
    struct Device {
        std::string uid;
        std::function<float(float)> curve;
        float volume = 0.5f;
    };
    struct Proc {
        AudioObjectID device = 0;
        AudioIOBlock block;
        bool started = false;
    };

    void notify(AudioSystemProperty property);
    std::optional<AudioStatus> refusal(Step step) const;
    AudioObjectID nextId();

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    // Held through every IO cycle; taken by stop and destroy so they wait for a cycle.
    std::mutex ioMutex_;
    std::vector<std::pair<AudioObjectID, Process>> processes_;
    bool processListFails_ = false;
    bool unreached_ = false;
    std::map<AudioObjectID, Device> devices_;
    AudioObjectID defaultOutput_ = kBuiltInOutput;
    std::map<AudioScope, AudioStreamFormat> aggregateFormats_;
    std::map<Step, AudioStatus> refusals_;
    std::optional<AudioStatus> volumeReadFails_;
    std::optional<AudioStatus> volumeWriteFails_;
    std::map<AudioObjectID, TapDescription> taps_;
    std::map<AudioObjectID, Json> aggregates_;
    std::map<AudioIOProcID, Proc> procs_;
    std::map<AudioSystemProperty, std::vector<std::function<void()>>> listeners_;
    AudioObjectID nextObject_ = 100;
    AudioIOProcID nextProc_ = 1;
};

}  // namespace platform::sim
