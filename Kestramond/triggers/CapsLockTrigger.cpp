#include "Kestramond/triggers/CapsLockTrigger.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/HidKeyboards.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct ConflictState {
    std::optional<bool> cached;
    bool observing = false;
};

ConflictState& conflictState() {
    static ConflictState& state = *[] {
        auto* made = new ConflictState;  // kept for the life of the process
        // The observers belong to the workspace of the test that made them; it goes with the test.
        platform::ResetHooks::add("CapsLockTrigger", [made] { *made = ConflictState{}; });
        return made;
    }();
    return state;
}

bool conflictingBundle(const std::string& bundleId) {
    return std::any_of(std::begin(CapsLockTrigger::kConflictingBundlePrefixes),
                       std::end(CapsLockTrigger::kConflictingBundlePrefixes),
                       [&](const char* prefix) { return bundleId.starts_with(prefix); });
}

std::string hex(std::uint64_t usage) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(usage));
    return text;
}

// Whether an entry is this program's remap of `source`.
bool ownEntry(const platform::KeyMappingEntry& entry, std::uint64_t source) {
    return entry.source == source && entry.destination == HyperKeySpec::targetUsage;
}

}  // namespace

bool CapsLockTrigger::conflictingRemapperRunning() {
    ConflictState& state = conflictState();
    if (!state.observing) {
        state.observing = true;
        auto& center = platform::Workspace::shared().notificationCenter();
        auto forget = [](const platform::Notification&) { conflictState().cached.reset(); };
        constexpr auto onMain = platform::NotificationCenter::Delivery::mainQueue;
        center.addObserver(platform::kWorkspaceDidLaunchApplicationNotification, forget, onMain);
        center.addObserver(platform::kWorkspaceDidTerminateApplicationNotification, forget, onMain);
    }
    if (!state.cached) {
        auto apps = platform::Workspace::shared().runningApplications();
        state.cached = std::any_of(apps.begin(), apps.end(), [](const auto& app) {
            return app.bundleIdentifier && conflictingBundle(*app.bundleIdentifier);
        });
    }
    return *state.cached;
}

void CapsLockTrigger::syncRemap(bool enabled, std::uint64_t sourceUsage, bool force) {
    auto& defaults = platform::UserDefaults::standard();
    auto& keyboards = platform::HidKeyboards::shared();
    const bool applied = defaults.boolean(kAppliedKey).value_or(false);
    const auto recordedUsage = defaults.integer(kUsageKey);
    auto mapping = keyboards.userKeyMapping();
    auto dropOwn = [&](std::uint64_t source) {
        std::erase_if(mapping, [&](const auto& entry) { return ownEntry(entry, source); });
    };

    if (enabled) {
        if (!force && applied && recordedUsage &&
            static_cast<std::uint64_t>(*recordedUsage) == sourceUsage)
            return;
        if (recordedUsage) dropOwn(static_cast<std::uint64_t>(*recordedUsage));
        // A key maps to one destination: an older entry for the same key gives way to this one.
        std::erase_if(mapping, [&](const auto& entry) { return entry.source == sourceUsage; });
        mapping.push_back({sourceUsage, HyperKeySpec::targetUsage});
        // A refused mapping is not recorded as applied, so the next call tries again.
        if (!keyboards.setUserKeyMapping(mapping)) {
            DebugLog::write("[CAPS] remap refused by the keyboard driver (usage " +
                            hex(sourceUsage) + ") — not recorded as applied");
            return;
        }
        defaults.set(kAppliedKey, true);
        defaults.set(kUsageKey, static_cast<std::int64_t>(sourceUsage));
        DebugLog::write("[CAPS] remap applied (usage " + hex(sourceUsage) + " → Application key)");
        return;
    }

    if (!applied) return;
    dropOwn(recordedUsage ? static_cast<std::uint64_t>(*recordedUsage) : kCapsLockUsage);
    if (!keyboards.setUserKeyMapping(mapping)) {
        DebugLog::write(
            "[CAPS] remap restore refused by the keyboard driver — still recorded as "
            "applied");
        return;
    }
    defaults.set(kAppliedKey, false);
    DebugLog::write("[CAPS] remap restored (Caps Lock is Caps Lock again)");
}

void CapsLockTrigger::toggleCapsLockState() {
    auto& keyboards = platform::HidKeyboards::shared();
    const std::optional<bool> state = keyboards.capsLockState();
    if (!state) return;
    if (!keyboards.setCapsLockState(!*state)) return;
    DebugLog::write(std::string("[CAPS] quick press → Caps Lock ") + (*state ? "off" : "on"));
}

}  // namespace kestramond
