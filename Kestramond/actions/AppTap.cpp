/*
 * Plays the sound of a set of processes at an adjustable gain. A process tap captures them and
 * mutes their own output, and a private aggregate device joins that tap to the default output,
 * where an IO block writes the scaled samples. make() builds the chain step by step, storing each
 * handle as soon as it exists, so the destructor can release whatever a failed build left behind.
 * The gain lives in a heap cell that the IO block reads through a raw pointer, so the block must
 * be stopped before the cell is freed. update() changes the processes of a running tap without
 * rebuilding the chain.
 */
#include "Kestramond/actions/AppTap.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

namespace {

using platform::AudioHardware;
using platform::AudioScope;
using platform::AudioStatus;
using platform::Json;

std::string appTapName(const std::string& bid) {
    return "Kestramond · " + bid;
}

void appTapLog(const std::string& bid, const std::string& what) {
    DebugLog::write([&] { return "[APPVOL] " + bid + ": " + what; });
}

}  // namespace

// Only stores its arguments; no audio object exists until build() runs.
AppTap::AppTap(std::string bid, std::set<ObjectID> processes, float gain)
    : bid_(std::move(bid)),
      processes_(std::move(processes)),
      gainBox_(std::make_unique<std::atomic<float>>(gain)) {}

std::unique_ptr<AppTap> AppTap::make(std::string bid, std::set<ObjectID> processes, float gain) {
    std::unique_ptr<AppTap> tap(new AppTap(std::move(bid), std::move(processes), gain));
    if (!tap->build()) return nullptr;  // the half-built tap ends its life here
    return tap;
}

bool AppTap::build() {
    auto& audio = AudioHardware::shared();
    // Read once per build: the aggregate device names this output by its UID, so a later change of
    // the default device does not move the tap.
    const auto outputUID = defaultOutputUID();
    if (!outputUID) {
        appTapLog(bid_, "no default output device");
        return false;
    }

    desc_.emplace();
    desc_->processes.assign(processes_.begin(), processes_.end());
    desc_->stereoMixdown = true;
    desc_->name = appTapName(bid_);
    desc_->uuid = platform::Uuid::random();
    desc_->isPrivate = true;
    desc_->processRestoreEnabled = true;
    // Silences the processes' own output while the tap is being read. Without it the original
    // sound would be heard along with the scaled copy.
    desc_->muteBehavior = platform::TapDescription::MuteBehavior::mutedWhenTapped;

    ObjectID tap = platform::kAudioObjectUnknown;
    if (AudioStatus status = audio.createProcessTap(*desc_, tap); status != 0) {
        appTapLog(bid_, "process tap refused (" + std::to_string(status) +
                            ") — System Audio Recording permission?");
        return false;
    }
    // Stored before the next step can fail, so that tearDown() finds it. The aggregate device and
    // the IO proc below follow the same rule.
    tapID_ = tap;

    // The tap is listed by the UUID set in desc_ above, so the tap has to be created first. The
    // device's own UID gets a fresh UUID on each build, which keeps the devices of several taps
    // apart.
    const Json description = {
        {platform::kAudioAggregateDeviceNameKey, appTapName(bid_)},
        {platform::kAudioAggregateDeviceUIDKey,
         "com.kestramond.appvolume." + platform::Uuid::random().toString()},
        {platform::kAudioAggregateDeviceMainSubDeviceKey, *outputUID},
        {platform::kAudioAggregateDeviceIsPrivateKey, true},
        {platform::kAudioAggregateDeviceIsStackedKey, false},
        {platform::kAudioAggregateDeviceTapAutoStartKey, true},
        {platform::kAudioAggregateDeviceSubDeviceListKey,
         Json::array({{{platform::kAudioSubDeviceUIDKey, *outputUID}}})},
        {platform::kAudioAggregateDeviceTapListKey,
         Json::array({{{platform::kAudioSubTapDriftCompensationKey, true},
                       {platform::kAudioSubTapUIDKey, desc_->uuid.toString()}}})},
    };
    ObjectID device = platform::kAudioObjectUnknown;
    if (AudioStatus status = audio.createAggregateDevice(description, device); status != 0) {
        appTapLog(bid_, "aggregate device refused (" + std::to_string(status) + ")");
        return false;
    }
    aggregateID_ = device;

    // scale() reads and writes the buffers as 4-byte floats, so any other sample format would be
    // misread as noise.
    if (!isFloat32(aggregateID_, AudioScope::input) ||
        !isFloat32(aggregateID_, AudioScope::output)) {
        appTapLog(bid_, "aggregate streams are not Float32 — giving up");
        return false;
    }

    // The block holds the cell alone: nothing else of the tap is touched on the IO thread.
    std::atomic<float>* cell = gainBox_.get();
    platform::AudioIOProcID proc = 0;
    AudioStatus status = audio.createIOProcIDWithBlock(
        aggregateID_,
        [cell](const platform::AudioBufferList& input, platform::AudioBufferList& output) {
            // Relaxed order is enough: the gain is a single value and no other data is published
            // through it.
            scale(input, output, cell->load(std::memory_order_relaxed));
        },
        proc);
    if (status != 0 || proc == 0) {
        appTapLog(bid_, "IO proc refused (" + std::to_string(status) + ")");
        return false;
    }
    procID_ = proc;

    if (AudioStatus started = audio.deviceStart(aggregateID_, *procID_); started != 0) {
        appTapLog(bid_, "start refused (" + std::to_string(started) + ")");
        return false;
    }

    // Rounded because the cast to long below truncates: a float gain of 0.29 is stored slightly
    // low and would otherwise be logged as 28%.
    const double percent = std::round(static_cast<double>(gain()) * 100);  // half away from 0
    appTapLog(bid_, "tap live on " + std::to_string(processes_.size()) + " process(es), gain " +
                        std::to_string(static_cast<long>(percent)) + "%");
    return true;
}

AppTap::~AppTap() {
    // Must come before the cell is freed, since the IO block still reads the gain through its raw
    // pointer until the device has stopped.
    tearDown();
    gainBox_.reset();
    appTapLog(bid_, "tap released");
}

bool AppTap::update(const std::set<ObjectID>& newProcesses) {
    // Without a description and a live tap there is nothing to update.
    if (!desc_ || tapID_ == platform::kAudioObjectUnknown) return false;
    desc_->processes.assign(newProcesses.begin(), newProcesses.end());
    if (AudioStatus status = AudioHardware::shared().setTapDescription(tapID_, *desc_);
        status != 0) {
        appTapLog(bid_, "live update refused (" + std::to_string(status) + ") — rebuilding");
        return false;
    }
    appTapLog(bid_,
              "tap follows " + std::to_string(newProcesses.size()) + " process(es) — updated live");
    // Changed only once the system has accepted the new list, so after a refusal processes_ still
    // names the earlier set.
    processes_ = newProcesses;
    return true;
}

// Undoes build() in reverse: the IO proc is stopped and destroyed while its device still exists,
// and the device goes before the tap it lists. Each handle is cleared once released, so this works
// on a half-built tap and a second call does nothing.
void AppTap::tearDown() {
    auto& audio = AudioHardware::shared();
    if (procID_) {
        audio.deviceStop(aggregateID_, *procID_);
        audio.destroyIOProcID(aggregateID_, *procID_);
        procID_.reset();
    }
    if (aggregateID_ != platform::kAudioObjectUnknown) {
        audio.destroyAggregateDevice(aggregateID_);
        aggregateID_ = platform::kAudioObjectUnknown;
    }
    if (tapID_ != platform::kAudioObjectUnknown) {
        audio.destroyProcessTap(tapID_);
        tapID_ = platform::kAudioObjectUnknown;
    }
}

// None when the query fails, when there is no default device, or when the device reports no UID.
std::optional<std::string> AppTap::defaultOutputUID() {
    auto& audio = AudioHardware::shared();
    ObjectID device = platform::kAudioObjectUnknown;
    if (audio.defaultOutputDevice(device) != 0 || device == platform::kAudioObjectUnknown)
        return std::nullopt;
    std::optional<std::string> uid;
    if (audio.deviceUID(device, uid) != 0) return std::nullopt;
    return uid;
}

bool AppTap::isFloat32(ObjectID device, AudioScope scope) {
    // All three conditions are needed: linear PCM alone could be integer samples, and float
    // samples could be 64 bits wide. A failed query counts as no.
    platform::AudioStreamFormat format;
    if (AudioHardware::shared().streamFormat(device, scope, format) != 0) return false;
    return format.formatID == platform::kAudioFormatLinearPCM &&
           (format.formatFlags & platform::kAudioFormatFlagIsFloat) != 0 &&
           format.bitsPerChannel == 32;
}

// Input channels are numbered across the input buffers; the output's channels, numbered across
// the written output buffers, take input channel (number modulo the input's count): a stereo tap
// feeds stereo one to one and a four-channel output 0, 1, 0, 1. Frames the input lacks are silent.
void AppTap::scale(const platform::AudioBufferList& input, platform::AudioBufferList& output,
                   float gain) {
    std::uint32_t inputChannels = 0;
    for (const auto& buffer : input.buffers) inputChannels += buffer.numberChannels;

    std::uint32_t offset = 0;
    for (auto& out : output.buffers) {
        // A buffer without data is skipped without advancing the offset, so the next written
        // buffer takes over its channel numbers.
        if (!out.data) continue;
        // At least 1, which keeps the divisions by the channel count valid for a buffer that
        // reports none.
        const std::uint32_t ch = std::max<std::uint32_t>(out.numberChannels, 1);
        // Four bytes per float sample: 4096 bytes of stereo make 4096 / (2 * 4) = 512 frames.
        const std::uint32_t frames = out.dataByteSize / (ch * 4);
        auto* samples = static_cast<float*>(out.data);
        for (std::uint32_t c = 0; c < ch; ++c) {
            std::uint32_t n = 0;
            // With no input channels n stays 0, and the loop at the end fills the whole channel
            // with silence. This also avoids a modulo by zero.
            if (inputChannels == 0) {
                if (out.dataByteSize < ch * 4 || frames == 0) continue;
            } else {
                // With stereo input and two stereo output buffers, the second buffer starts at
                // offset 2, so its channel 1 is number 3 and takes input channel 3 % 2 = 1.
                const std::uint32_t source = (offset + c) % inputChannels;
                std::uint32_t first = 0;
                // Finds the buffer holding the source channel; `first` is the number of that
                // buffer's first channel, so source - first is the position within its interleaved
                // frames.
                for (const auto& in : input.buffers) {
                    const std::uint32_t inCh = std::max<std::uint32_t>(in.numberChannels, 1);
                    if (source < first + inCh) {
                        if (in.data) {
                            // Limited to the shorter side, so neither buffer is read or written
                            // past its end.
                            n = std::min(in.dataByteSize / (inCh * 4), frames);
                            const auto* from = static_cast<const float*>(in.data);
                            const std::uint32_t s = source - first;
                            for (std::uint32_t k = 0; k < n; ++k)
                                samples[k * ch + c] = gain * from[k * inCh + s];
                        }
                        // Also leaves when the matching buffer has no data; n is then still 0 and
                        // the channel falls silent.
                        break;
                    }
                    first += inCh;
                }
            }
            // Clears what the input did not fill: with 256 input frames for 512 output frames,
            // frames 256 to 511 become 0 rather than keeping old buffer contents.
            for (std::uint32_t k = n; k < frames; ++k) samples[k * ch + c] = 0;
        }
        offset += ch;
    }
}

}  // namespace kestramond
