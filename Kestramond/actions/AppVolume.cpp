/*
 * Keeps the taps in step with the stored levels by working out the wanted state afresh whenever
 * something changes. Level changes, app launches and quits and audio system changes all end in
 * `sync`, which matches the levels against the current audio processes, then adjusts, builds or
 * drops taps. Outside changes are followed only after `restore`; the calls that change a level
 * sync by themselves. The maps belong to the main thread. The census functions touch none of them,
 * so a background re-read can call `appHasAudio` and hand its answer back through the main queue.
 */
#include "Kestramond/actions/AppVolume.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/model/VolumeTaper.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::AudioHardware;

constexpr int kAppVolumeAncestorSteps = 6;

// NaN needs its own test because it fails every comparison, so `std::clamp` would hand it back
// unchanged and it would be stored as a level. It becomes 0, which is silence, not full volume.
double appVolumeClamped(double level) {
    if (std::isnan(level)) return 0;
    return std::clamp(level, 0.0, 1.0);
}

std::set<std::int32_t> appVolumePids(const std::string& bid) {
    std::set<std::int32_t> pids;
    for (const auto& app : platform::Workspace::shared().runningApplications(bid))
        pids.insert(app.processIdentifier);
    return pids;
}

}  // namespace

AppVolume& AppVolume::shared() {
    static AppVolume& instance = *[] {
        // The instance must be owned by a `shared_ptr`, or `weak_from_this` in `restore` and
        // `hasAudioForDrawing` would give an empty pointer and their callbacks would do nothing.
        auto* holder = new std::shared_ptr<AppVolume>(make());  // kept for the process
        platform::ResetHooks::add("AppVolume.shared", [holder] { (*holder)->resetState(); });
        return holder->get();
    }();
    return instance;
}

std::shared_ptr<AppVolume> AppVolume::make() {
    return std::shared_ptr<AppVolume>(new AppVolume);
}

AppVolume::AppVolume() {
    resetState();
}

// Also serves as the constructor's body, so a new service and a reset one start alike. Clearing
// `taps_` destroys each tap, which tears it down. The levels are read again from the defaults, so
// only what `persist` wrote survives.
void AppVolume::resetState() {
    taps_.clear();
    listening_ = false;
    reportedEmpty_.clear();
    refused_.clear();
    audioCache_.clear();
    lastKnownAudio_.clear();
    audioRereads_.clear();
    // A value that is not a number is passed over; the other levels stand.
    levels = platform::UserDefaults::standard()
                 .numbers(kLevelsKey)
                 .value_or(std::map<std::string, double>{});
}

// ---- Census ----

std::vector<AppVolume::Proc> AppVolume::audioProcesses() {
    auto& audio = AudioHardware::shared();
    std::vector<ObjectID> objects;
    // A refused list gives an empty census, which callers treat as no app having audio.
    if (audio.processObjectList(objects) != 0) return {};
    std::vector<Proc> census;
    census.reserve(objects.size());
    for (ObjectID id : objects) {
        std::int32_t pid = 0;
        audio.processPID(id, pid);  // a failed read leaves 0
        std::optional<std::string> bundleId;
        if (audio.processBundleID(id, bundleId) != 0) bundleId.reset();
        census.push_back({id, {pid, bundleId.value_or(""), ancestors(pid)}});
    }
    return census;
}

// Climbs from parent to parent. If 900 was started by 400 and 400 by launchd, the result is {400}:
// the next parent is 1, which ends the climb. The step limit also ends it should the process table
// ever give a loop.
std::vector<std::int32_t> AppVolume::ancestors(std::int32_t pid) {
    std::vector<std::int32_t> found;
    auto& table = platform::ProcessTable::shared();
    for (int step = 0; step < kAppVolumeAncestorSteps; ++step) {
        auto parent = table.parentOf(pid);
        if (!parent || *parent < 2) break;  // the kernel and launchd are never listed
        found.push_back(*parent);
        pid = *parent;
    }
    return found;
}

bool AppVolume::appHasAudio(const std::string& bid) {
    const auto pids = appVolumePids(bid);
    // An app that is not running is answered here, without the cost of a census.
    if (pids.empty()) return false;
    const auto census = audioProcesses();
    return std::any_of(census.begin(), census.end(), [&](const Proc& proc) {
        return AppProcessFamily::belongs(proc.who, bid, pids);
    });
}

std::vector<std::string> AppVolume::playing(const std::vector<AppPids>& among) {
    auto& audio = AudioHardware::shared();
    std::vector<Proc> sounding;
    for (auto& proc : audioProcesses()) {
        std::uint32_t running = 0;
        // A process whose running state can't be read counts as silent.
        if (audio.processIsRunningOutput(proc.id, running) == 0 && running != 0)
            sounding.push_back(std::move(proc));
    }
    std::vector<std::string> result;
    for (const auto& app : among) {
        const bool plays = std::any_of(sounding.begin(), sounding.end(), [&](const Proc& proc) {
            return AppProcessFamily::belongs(proc.who, app.bid, app.pids);
        });
        if (plays) result.push_back(app.bid);
    }
    return result;
}

// ---- Observing ----

void AppVolume::restore() {
    if (listening_) return;
    listening_ = true;
    // The observers hold only a weak pointer, so they don't keep the service alive, and a late
    // delivery after its end does nothing.
    const std::weak_ptr<AppVolume> weak = weak_from_this();
    auto& center = platform::Workspace::shared().notificationCenter();
    using Delivery = platform::NotificationCenter::Delivery;
    center.addObserver(
        platform::kWorkspaceDidLaunchApplicationNotification,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared now and again after the wait: a question asked in between may be answered
            // before the new app has opened its audio, and that early answer must not stay cached.
            self->audioCache_.clear();
            platform::MainQueue::asyncAfter(kLaunchSettle, [weak] {
                if (auto later = weak.lock()) {
                    later->audioCache_.clear();
                    later->sync(false);
                }
            });
        },
        Delivery::mainQueue);
    center.addObserver(
        platform::kWorkspaceDidTerminateApplicationNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->audioCache_.clear();
                // With no process of the app left, `sync` finds no pids and drops its tap. If
                // another instance still runs, the tap is only moved to the remaining audio
                // processes.
                self->sync(false);
            }
        },
        Delivery::mainQueue);
    auto& audio = AudioHardware::shared();
    audio.addListener(platform::AudioSystemProperty::processObjectList, [weak] {
        if (auto self = weak.lock()) {
            self->audioCache_.clear();
            self->sync(false);
        }
    });
    audio.addListener(platform::AudioSystemProperty::defaultOutputDevice, [weak] {
        // A full rebuild, because a live tap plays into the device that was the default when it
        // was built, and changing its process set would not move it. The gain also follows the new
        // device's curve.
        if (auto self = weak.lock()) self->sync(true);
    });
    sync(false);
}

// ---- Taps ----

void AppVolume::sync(bool rebuildAll) {
    std::vector<std::pair<std::string, double>> down;
    for (const auto& [bid, level] : levels())
        if (level < kFull) down.emplace_back(bid, level);
    std::vector<Proc> census;
    // One census serves all the apps of this pass, and none is taken when no app is below full.
    if (!down.empty()) census = audioProcesses();

    for (const auto& [bid, level] : down) {
        const auto pids = appVolumePids(bid);
        if (pids.empty()) {
            taps_.erase(bid);
            continue;
        }
        std::set<ObjectID> ids;
        for (const auto& proc : census)
            if (AppProcessFamily::belongs(proc.who, bid, pids)) ids.insert(proc.id);
        if (ids.empty()) {
            taps_.erase(bid);
            // Logged once per wait: the mark stays until audio processes are found for the app, so
            // repeated syncs don't repeat the line.
            if (reportedEmpty_.insert(bid).second)
                DebugLog::write("[APPVOL] " + bid + ": no audio processes yet — waiting");
            continue;
        }
        reportedEmpty_.erase(bid);
        const float gain = gainOf(level);

        const auto live = taps_.find(bid);
        if (live != taps_.end() && !rebuildAll) {
            // The gain is set first, because an unchanged process set needs nothing more. `update`
            // is tried only for a different set; when it returns false, the code below builds a
            // new tap.
            live->second->setGain(gain);
            if (live->second->processes() == ids || live->second->update(ids)) continue;
        }
        if (!rebuildAll) {
            // A set refused before is not tried again until it changes (or the device does).
            auto before = refused_.find(bid);
            if (before != refused_.end() && before->second == ids) continue;
        }
        if (auto fresh = AppTap::make(bid, ids, gain)) {
            // The new tap is stored first; the old one, if any, goes after it.
            taps_[bid] = std::move(fresh);
            refused_.erase(bid);
        } else {
            // A failed build leaves the app without a tap, so it plays at its normal volume. The
            // set is remembered so that later syncs don't retry it on every event.
            taps_.erase(bid);
            refused_[bid] = ids;
        }
    }
    // The loop above visits only apps below full, so taps of apps raised to full or without an
    // entry are dropped here.
    std::erase_if(taps_, [&](const auto& entry) {
        return std::none_of(down.begin(), down.end(),
                            [&](const auto& d) { return d.first == entry.first; });
    });
}

// Turns a level into a sample multiplier that follows the output device's own volume curve. If the
// curve gives -26 dB at the level and -6 dB at full, the difference is -20 dB and the gain
// 10^(-20/20) = 0.1. Subtracting the value at full makes level 1 come out as gain 1 even where
// full is not 0 dB.
float AppVolume::gainOf(double level) {
    const double clamped = appVolumeClamped(level);
    // Zero must be true silence; a curve with a finite lowest decibel value would leave a small
    // gain.
    if (clamped == 0) return 0;
    if (auto decibels = deviceDecibels(static_cast<float>(clamped))) {
        // The curve's 32-bit values subtract in double precision.
        const double difference =
            static_cast<double>(decibels->first) - static_cast<double>(decibels->second);
        return static_cast<float>(std::pow(10.0, difference / 20));
    }
    return static_cast<float>(VolumeTaper::gain(clamped, VolumeTaper::defaultRangeDB));
}

std::optional<std::pair<float, float>> AppVolume::deviceDecibels(float scalar) {
    auto& audio = AudioHardware::shared();
    ObjectID device = platform::kAudioObjectUnknown;
    if (audio.defaultOutputDevice(device) != 0 || device == platform::kAudioObjectUnknown)
        return std::nullopt;
    // The conversion works in place: each variable goes in as a scalar and comes out as decibels.
    // If either call fails there is no pair, and `gainOf` falls back to the built-in taper.
    float atLevel = scalar, atFull = 1.0f;
    if (audio.volumeScalarToDecibels(device, atLevel) != 0) return std::nullopt;
    if (audio.volumeScalarToDecibels(device, atFull) != 0) return std::nullopt;
    return std::make_pair(atLevel, atFull);
}

const AppTap* AppVolume::tap(const std::string& bid) const {
    auto it = taps_.find(bid);
    return it == taps_.end() ? nullptr : it->second.get();
}

// ---- Levels ----

void AppVolume::persist() {
    platform::UserDefaults::standard().set(kLevelsKey, platform::UserDefaults::Numbers(levels()));
}

bool AppVolume::set(double level, const std::string& bid) {
    if (bid.empty()) return false;
    const double stored = appVolumeClamped(level);
    levels.modify([&](auto& all) { all[bid] = stored; });
    persist();
    // `sync` builds taps before it returns, so the lookup below already tells whether this level
    // took effect. A level below full for an app that isn't running is stored but returns false.
    sync(false);
    return stored >= kFull || taps_.count(bid) > 0;
}

bool AppVolume::nudge(const std::string& bid, double by) {
    if (bid == platform::Bundle::main().identifier()) {
        DebugLog::write("[APPVOL] refused — an app volume dial may not turn Kestramond itself");
        return false;
    }
    const auto it = levels().find(bid);
    const double current = it == levels().end() ? 1.0 : it->second;
    // The sum may leave the range, since `set` clamps it: 0.95 plus 0.1 is stored as 1.
    return set(current + by, bid);
}

void AppVolume::settle(const std::string& bid) {
    const auto it = levels().find(bid);
    if (it != levels().end() && it->second < kFull) {
        sync(false);
        return;
    }
    // Reached for a missing entry too, where the erase does nothing. A level such as 0.997 counts
    // as full but stays stored while the dial is in use; this removes it.
    levels.modify([&](auto& all) { all.erase(bid); });
    persist();
    sync(false);
}

void AppVolume::reset(const std::string& bid) {
    if (!levels().count(bid)) return;
    levels.modify([&](auto& all) { all.erase(bid); });
    persist();
    sync(false);
    DebugLog::write("[APPVOL] " + bid + ": reset to 100 % from the panel");
}

std::vector<AppVolume::TurnedDown> AppVolume::turnedDown() const {
    std::vector<std::pair<std::string, TurnedDown>> named;
    for (const auto& [bid, level] : levels())
        if (level < kFull) named.push_back({AppName::display(bid), {bid, level}});
    // Names are looked up once per app before sorting. Apps with equal names stay in bundle
    // identifier order, the order of the map.
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TurnedDown> list;
    for (auto& entry : named) list.push_back(std::move(entry.second));
    return list;
}

// ---- Whether an app has audio ----

bool AppVolume::hasAudio(const std::string& bid) {
    if (auto it = audioCache_.find(bid); it != audioCache_.end()) return it->second;
    const bool answer = appHasAudio(bid);
    audioCache_[bid] = answer;
    // `audioCache_` is emptied whenever apps or audio processes change, while this copy survives,
    // so `hasAudioForDrawing` has an older answer to show.
    lastKnownAudio_[bid] = answer;
    return answer;
}

bool AppVolume::hasAudioForDrawing(const std::string& bid) {
    if (auto it = audioCache_.find(bid); it != audioCache_.end()) return it->second;
    auto known = lastKnownAudio_.find(bid);
    if (known == lastKnownAudio_.end()) return hasAudio(bid);
    // The set allows one background read per app at a time, however often drawing asks; the mark
    // is removed when the answer arrives.
    if (audioRereads_.insert(bid).second) {
        const std::weak_ptr<AppVolume> weak = weak_from_this();
        platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [weak, bid] {
            const bool answer = appHasAudio(bid);
            // The maps are written only on the main thread. The weak pointer is also locked only
            // there, so the worker can't end up releasing the last reference.
            platform::MainQueue::async([weak, bid, answer] {
                auto self = weak.lock();
                if (!self) return;
                self->audioRereads_.erase(bid);
                self->audioCache_[bid] = answer;
                self->lastKnownAudio_[bid] = answer;
            });
        });
    }
    return known->second;
}

}  // namespace kestramond
