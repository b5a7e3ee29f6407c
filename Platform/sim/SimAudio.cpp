/*
 * Simulates the audio hardware with in-memory tables of processes, devices, taps, aggregate
 * devices and IO procs, which scripting calls set up and the hardware calls read and change.
 * `mutex_` guards the tables; changes to the process list or default output are then posted to
 * listeners through the main queue. Audio moves only when `runIOCycle` is called, which runs the
 * blocks of started procs. `ioMutex_` spans a whole cycle and is taken before `mutex_` wherever
 * both are needed. Effects are journaled after `mutex_` is released, and only for calls that
 * succeeded.
 */
#include "Platform/sim/SimAudio.h"

#include <algorithm>

#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

namespace {

using Call = AudioCalled::Call;

}  // namespace

SimAudio::SimAudio(Desktop& desktop) : desktop_(desktop) {
    devices_[kBuiltInOutput] = {kBuiltInOutputUID, {}};
    // One format per scope serves every aggregate device; `setAggregateFormat` replaces it.
    aggregateFormats_[AudioScope::input] = AudioStreamFormat::float32(2);
    aggregateFormats_[AudioScope::output] = AudioStreamFormat::float32(2);
}

SimAudio::~SimAudio() {
    // Uninstalls only while this object is still the current hardware, so a later replacement
    // survives.
    if (installed_ && &AudioHardware::shared() == this) AudioHardware::install(nullptr);
}

void SimAudio::install() {
    installed_ = true;
    AudioHardware::install(this);
}

// The caller holds `mutex_`. Processes, added devices, taps and aggregates draw from this one
// counter, so an id handed out here is not given to a second object: if a process gets n, a tap
// made next gets n + 1.
AudioObjectID SimAudio::nextId() {
    return nextObject_++;
}

// Call it without `mutex_` held, since it takes the lock itself. The blocks are copied under the
// lock and queued after it is released, so a listener can call back into this object, and one
// added meanwhile waits for the next change.
void SimAudio::notify(AudioSystemProperty property) {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(mutex_);
        blocks = listeners_[property];
    }
    for (auto& block : blocks) MainQueue::async(block);
}

// The caller holds `mutex_`. No value means the step may go on. The creating calls ask this before
// anything else, so a refused call uses up no id, stores nothing and leaves no journal entry.
std::optional<AudioStatus> SimAudio::refusal(Step step) const {
    auto it = refusals_.find(step);
    if (it == refusals_.end()) return std::nullopt;
    return it->second;
}

// ---- Scripting ----

AudioObjectID SimAudio::addProcess(std::int32_t pid, std::optional<std::string> bundleId,
                                   bool runningOutput) {
    AudioObjectID id;
    {
        std::lock_guard lock(mutex_);
        id = nextId();
        processes_.push_back({id, Process{pid, std::move(bundleId), runningOutput, {}}});
    }
    // Sent after the process is in the table, so a listener that reads the list again finds it.
    notify(AudioSystemProperty::processObjectList);
    return id;
}

void SimAudio::removeProcess(AudioObjectID process) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(processes_, [&](const auto& entry) { return entry.first == process; });
    }
    // Listeners are told even when no entry had this id.
    notify(AudioSystemProperty::processObjectList);
}

// Changes what the next read returns without notifying anyone; an unknown id changes nothing.
void SimAudio::setRunningOutput(AudioObjectID process, bool running) {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : processes_)
        if (id == process) entry.runningOutput = running;
}

// Failures add up per process and last as long as its entry: failing `pid` leaves `bundleId`
// readable.
void SimAudio::failRead(AudioObjectID process, Read read) {
    std::lock_guard lock(mutex_);
    for (auto& [id, entry] : processes_)
        if (id == process) entry.failing.insert(read);
}

void SimAudio::failProcessList(bool fail) {
    std::lock_guard lock(mutex_);
    processListFails_ = fail;
}

// `connected` answers false from here until the process list or the default output device is asked
// for.
void SimAudio::startUnreached() {
    std::lock_guard lock(mutex_);
    unreached_ = true;
}

// The new device does not become the default and no listener hears of it; that takes
// `setDefaultOutputDevice`.
AudioObjectID SimAudio::addOutputDevice(std::string uid) {
    std::lock_guard lock(mutex_);
    AudioObjectID id = nextId();
    devices_[id] = {std::move(uid), {}};
    return id;
}

// The id is stored as given, without a lookup in `devices_`, so a test can also name a device that
// does not exist.
void SimAudio::setDefaultOutputDevice(AudioObjectID device) {
    {
        std::lock_guard lock(mutex_);
        defaultOutput_ = device;
    }
    notify(AudioSystemProperty::defaultOutputDevice);
}

void SimAudio::setVolumeCurve(AudioObjectID device, std::function<float(float)> curve) {
    std::lock_guard lock(mutex_);
    // Indexing adds an entry for an id not seen before, which from then on counts as a device.
    devices_[device].curve = std::move(curve);
}

void SimAudio::setAggregateFormat(AudioScope scope, AudioStreamFormat format) {
    std::lock_guard lock(mutex_);
    aggregateFormats_[scope] = format;
}

// A status stays in force for every later call of the step, not just the next one, until this is
// called with no status.
void SimAudio::refuse(Step step, std::optional<AudioStatus> status) {
    std::lock_guard lock(mutex_);
    if (status)
        refusals_[step] = *status;
    else
        refusals_.erase(step);
}

std::vector<AudioObjectID> SimAudio::taps() const {
    std::lock_guard lock(mutex_);
    std::vector<AudioObjectID> ids;
    for (const auto& entry : taps_) ids.push_back(entry.first);
    return ids;
}

std::vector<AudioObjectID> SimAudio::aggregateDevices() const {
    std::lock_guard lock(mutex_);
    std::vector<AudioObjectID> ids;
    for (const auto& entry : aggregates_) ids.push_back(entry.first);
    return ids;
}

// Counts procs that exist, started or not, so a leftover one shows after its device was stopped.
std::size_t SimAudio::ioProcCount() const {
    std::lock_guard lock(mutex_);
    return procs_.size();
}

std::optional<TapDescription> SimAudio::tapDescription(AudioObjectID tap) const {
    std::lock_guard lock(mutex_);
    auto it = taps_.find(tap);
    if (it == taps_.end()) return std::nullopt;
    return it->second;
}

std::optional<Json> SimAudio::aggregateDescription(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    auto it = aggregates_.find(device);
    if (it == aggregates_.end()) return std::nullopt;
    return it->second;
}

// Runs one cycle on the calling thread and returns how many blocks ran. With started procs on
// devices 5 and 9 and a stopped one on 5, asking for 5 runs one block, and `kAudioObjectUnknown`
// runs two. The blocks run in turn on the same `output`, which is not cleared between them.
int SimAudio::runIOCycle(const AudioBufferList& input, AudioBufferList& output,
                         AudioObjectID device) {
    std::lock_guard cycle(ioMutex_);
    // These pointers reach into `procs_` after `mutex_` is released, while
    // `createIOProcIDWithBlock` may insert. `procs_` must therefore stay a container whose
    // insertions do not move existing entries.
    std::vector<const AudioIOBlock*> blocks;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, proc] : procs_)
            if (proc.started && (device == kAudioObjectUnknown || proc.device == device))
                blocks.push_back(&proc.block);
    }
    // Stop and destroy wait on the cycle lock, so the blocks stay while they run.
    for (const AudioIOBlock* block : blocks) (*block)(input, output);
    return static_cast<int>(blocks.size());
}

// ---- The system object and process objects ----

bool SimAudio::connected() {
    std::lock_guard lock(mutex_);
    return !unreached_;
}

AudioStatus SimAudio::processObjectList(std::vector<AudioObjectID>& objects) {
    std::lock_guard lock(mutex_);
    // Being asked is what makes the connection, so this comes before the scripted failure: even a
    // failing read leaves `connected` true.
    unreached_ = false;
    if (processListFails_) return kAudioHardwareUnknownPropertyError;
    // Cleared only on success; a failed read leaves the caller's list as it was.
    objects.clear();
    for (const auto& entry : processes_) objects.push_back(entry.first);
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::defaultOutputDevice(AudioObjectID& device) {
    std::lock_guard lock(mutex_);
    unreached_ = false;
    device = defaultOutput_;
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::addListener(AudioSystemProperty property, std::function<void()> block) {
    std::lock_guard lock(mutex_);
    listeners_[property].push_back(std::move(block));
    return kAudioHardwareNoError;
}

// The two errors differ on purpose for callers: an id not in the table is a bad object, while a
// known process with a scripted failure reports an unknown property. `pid` is written only on
// success. The two reads below follow the same pattern.
AudioStatus SimAudio::processPID(AudioObjectID process, std::int32_t& pid) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : processes_) {
        if (id != process) continue;
        if (entry.failing.count(Read::pid)) return kAudioHardwareUnknownPropertyError;
        pid = entry.pid;
        return kAudioHardwareNoError;
    }
    return kAudioHardwareBadObjectError;
}

AudioStatus SimAudio::processBundleID(AudioObjectID process, std::optional<std::string>& bundleId) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : processes_) {
        if (id != process) continue;
        if (entry.failing.count(Read::bundleId)) return kAudioHardwareUnknownPropertyError;
        // A process without a bundle identifier is a success with an empty optional, not an error.
        bundleId = entry.bundleId;
        return kAudioHardwareNoError;
    }
    return kAudioHardwareBadObjectError;
}

AudioStatus SimAudio::processIsRunningOutput(AudioObjectID process, std::uint32_t& running) {
    std::lock_guard lock(mutex_);
    for (const auto& [id, entry] : processes_) {
        if (id != process) continue;
        if (entry.failing.count(Read::runningOutput)) return kAudioHardwareUnknownPropertyError;
        running = entry.runningOutput ? 1 : 0;
        return kAudioHardwareNoError;
    }
    return kAudioHardwareBadObjectError;
}

// ---- Devices ----

AudioStatus SimAudio::deviceUID(AudioObjectID device, std::optional<std::string>& uid) {
    std::lock_guard lock(mutex_);
    if (auto it = devices_.find(device); it != devices_.end()) {
        uid = it->second.uid;
        return kAudioHardwareNoError;
    }
    if (auto it = aggregates_.find(device); it != aggregates_.end()) {
        // An aggregate described without a UID still succeeds and gives an empty string.
        uid = it->second.value(kAudioAggregateDeviceUIDKey, std::string());
        return kAudioHardwareNoError;
    }
    return kAudioHardwareBadObjectError;
}

// Aggregates answer the scripted format of the scope, whereas a plain device answers two-channel
// float for either scope.
AudioStatus SimAudio::streamFormat(AudioObjectID device, AudioScope scope,
                                   AudioStreamFormat& format) {
    std::lock_guard lock(mutex_);
    if (aggregates_.count(device)) {
        auto it = aggregateFormats_.find(scope);
        if (it == aggregateFormats_.end()) return kAudioHardwareUnknownPropertyError;
        format = it->second;
        return kAudioHardwareNoError;
    }
    if (devices_.count(device)) {
        format = AudioStreamFormat::float32(2);
        return kAudioHardwareNoError;
    }
    return kAudioHardwareBadObjectError;
}

// `value` is both input and result: with a curve of 60 * v - 60, 0.5 comes back as -30. A device
// without a curve reports an unknown property and leaves `value` alone. The curve runs while
// `mutex_` is held.
AudioStatus SimAudio::volumeScalarToDecibels(AudioObjectID device, float& value) {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end()) return kAudioHardwareBadObjectError;
    if (!it->second.curve) return kAudioHardwareUnknownPropertyError;
    value = it->second.curve(value);
    return kAudioHardwareNoError;
}

// Sets the volume as test set-up, with no journal entry and past any scripted write failure;
// `setVirtualMainVolume` is the journaled way.
void SimAudio::setOutputVolume(AudioObjectID device, float volume) {
    std::lock_guard lock(mutex_);
    devices_[device].volume = volume;
}

std::optional<float> SimAudio::outputVolume(AudioObjectID device) const {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end()) return std::nullopt;
    return it->second.volume;
}

// Reads and writes fail independently, for all devices at once; passing no status lifts the
// failure.
void SimAudio::failVolume(std::optional<AudioStatus> status, bool writes) {
    std::lock_guard lock(mutex_);
    (writes ? volumeWriteFails_ : volumeReadFails_) = status;
}

AudioStatus SimAudio::virtualMainVolume(AudioObjectID device, float& volume) {
    std::lock_guard lock(mutex_);
    // Checked before the device lookup, so an unknown device gets the scripted status too.
    if (volumeReadFails_) return *volumeReadFails_;
    auto it = devices_.find(device);
    if (it == devices_.end()) return kAudioHardwareBadObjectError;
    volume = it->second.volume;
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::setVirtualMainVolume(AudioObjectID device, float volume) {
    {
        std::lock_guard lock(mutex_);
        if (volumeWriteFails_) return *volumeWriteFails_;
        auto it = devices_.find(device);
        if (it == devices_.end()) return kAudioHardwareBadObjectError;
        // Stored without clamping, and the journal gets the same number.
        it->second.volume = volume;
    }
    desktop_.journal().record(OutputVolumeSet{device, volume});
    return kAudioHardwareNoError;
}

// ---- Taps and aggregate devices ----

AudioStatus SimAudio::createProcessTap(const TapDescription& description, AudioObjectID& tap) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = refusal(Step::processTap)) return *status;
        tap = nextId();
        taps_[tap] = description;
    }
    desktop_.journal().record(AudioCalled{Call::tapCreated, tap, description.name});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::setTapDescription(AudioObjectID tap, const TapDescription& description) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = refusal(Step::tapDescription)) return *status;
        auto it = taps_.find(tap);
        if (it == taps_.end()) return kAudioHardwareBadObjectError;
        // Replaces the whole description, UUID included. Aggregates created later are matched
        // against the new UUID; existing ones are not checked again.
        it->second = description;
    }
    desktop_.journal().record(AudioCalled{Call::tapUpdated, tap, description.name});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::destroyProcessTap(AudioObjectID tap) {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        auto it = taps_.find(tap);
        if (it == taps_.end()) return kAudioHardwareBadObjectError;
        // Copied before the erase because the journal entry still needs the name.
        name = it->second.name;
        taps_.erase(it);
    }
    desktop_.journal().record(AudioCalled{Call::tapDestroyed, tap, name});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::createAggregateDevice(const Json& description, AudioObjectID& device) {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (auto status = refusal(Step::aggregateDevice)) return *status;
        // Must come before the keyed reads below, which expect an object.
        if (!description.is_object()) return kAudioHardwareIllegalOperationError;
        // Its main sub-device must be a device, and each sub-tap a live tap.
        const Json main = description.value(kAudioAggregateDeviceMainSubDeviceKey, Json());
        // A missing key yields a null value, which is not a string, so an aggregate without a main
        // sub-device is turned down like one naming an unknown UID.
        const bool known =
            main.is_string() && std::any_of(devices_.begin(), devices_.end(), [&](const auto& d) {
                return d.second.uid == main.get<std::string>();
            });
        if (!known) return kAudioHardwareBadObjectError;
        // A missing or empty tap list passes. Otherwise one bad entry fails the whole call: with
        // taps A and B listed and only A live, nothing is stored and no id is used.
        for (const Json& sub : description.value(kAudioAggregateDeviceTapListKey, Json::array())) {
            const Json uid = sub.is_object() ? sub.value(kAudioSubTapUIDKey, Json()) : Json();
            const bool live =
                uid.is_string() && std::any_of(taps_.begin(), taps_.end(), [&](const auto& t) {
                    return t.second.uuid.toString() == uid.get<std::string>();
                });
            if (!live) return kAudioHardwareBadObjectError;
        }
        device = nextId();
        aggregates_[device] = description;
        name = description.value(kAudioAggregateDeviceNameKey, std::string());
    }
    desktop_.journal().record(AudioCalled{Call::aggregateCreated, device, name});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::destroyAggregateDevice(AudioObjectID device) {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        auto it = aggregates_.find(device);
        if (it == aggregates_.end()) return kAudioHardwareBadObjectError;
        name = it->second.value(kAudioAggregateDeviceNameKey, std::string());
        // Procs made on this device stay in `procs_`; `destroyIOProcID` can still remove them, as
        // it compares only the stored device id.
        aggregates_.erase(it);
    }
    desktop_.journal().record(AudioCalled{Call::aggregateDestroyed, device, name});
    return kAudioHardwareNoError;
}

// ---- IO ----

AudioStatus SimAudio::createIOProcIDWithBlock(AudioObjectID device, AudioIOBlock block,
                                              AudioIOProcID& proc) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = refusal(Step::ioProc)) return *status;
        if (!aggregates_.count(device) && !devices_.count(device))
            return kAudioHardwareBadObjectError;
        proc = nextProc_++;
        // Created stopped: cycles skip the block until `deviceStart`.
        procs_[proc] = {device, std::move(block), false};
    }
    desktop_.journal().record(AudioCalled{Call::ioProcCreated, device, {}});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::destroyIOProcID(AudioObjectID device, AudioIOProcID proc) {
    // Waits for a running cycle to end, because that cycle holds a pointer to the block about to
    // be erased. The proc need not be stopped first.
    std::lock_guard cycle(ioMutex_);
    {
        std::lock_guard lock(mutex_);
        auto it = procs_.find(proc);
        // The proc must belong to the device named; a valid proc paired with another device counts
        // as a bad object.
        if (it == procs_.end() || it->second.device != device) return kAudioHardwareBadObjectError;
        procs_.erase(it);
    }
    desktop_.journal().record(AudioCalled{Call::ioProcDestroyed, device, {}});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::deviceStart(AudioObjectID device, AudioIOProcID proc) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = refusal(Step::start)) return *status;
        auto it = procs_.find(proc);
        if (it == procs_.end() || it->second.device != device) return kAudioHardwareBadObjectError;
        // A cycle already under way has gathered its blocks, so this proc joins at the next one.
        it->second.started = true;
    }
    desktop_.journal().record(AudioCalled{Call::started, device, {}});
    return kAudioHardwareNoError;
}

AudioStatus SimAudio::deviceStop(AudioObjectID device, AudioIOProcID proc) {
    // Taken first so that, once this returns, no cycle is still inside the block and the caller
    // can release what the block uses. Stopping a proc that is already stopped succeeds and is
    // journaled again.
    std::lock_guard cycle(ioMutex_);
    {
        std::lock_guard lock(mutex_);
        auto it = procs_.find(proc);
        if (it == procs_.end() || it->second.device != device) return kAudioHardwareBadObjectError;
        it->second.started = false;
    }
    desktop_.journal().record(AudioCalled{Call::stopped, device, {}});
    return kAudioHardwareNoError;
}

}  // namespace platform::sim
