/*
 * Answers which entrance mode the ring uses. Reduced motion is asked first on every call and its 1
 * is never cached, so the stored mode returns as soon as the setting is off. Otherwise one
 * process-wide cache, filled from the user defaults on first need, gives the answer, and
 * remembering a mode overwrites cache and defaults together.
 */
#include "Kestramond/view/RingEntrance.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Allocated once and never freed, so the pointer held by the reset hook stays valid. After a reset
// the next read goes back to the defaults.
std::optional<int>& entranceModeCache() {
    static std::optional<int>& mode = *[] {
        auto* made = new std::optional<int>;
        platform::ResetHooks::add("RingEntrance.entranceMode", [made] { made->reset(); });
        return made;
    }();
    return mode;
}

}  // namespace

int RingEntrance::entranceMode() {
    if (platform::Workspace::shared().reduceMotion()) return 1;
    if (!entranceModeCache()) {
        // A value stored by hand beyond an int reads as the default.
        const auto stored = platform::UserDefaults::standard().integer(kEntranceModeKey);
        // Checked before the cast, which would otherwise narrow the number: a stored 3000000000
        // gives 0.
        const bool fits = stored && *stored >= std::numeric_limits<int>::min() &&
                          *stored <= std::numeric_limits<int>::max();
        entranceModeCache() = fits ? static_cast<int>(*stored) : 0;
    }
    return *entranceModeCache();
}

void RingEntrance::remember(int mode) {
    entranceModeCache() = mode;
    platform::UserDefaults::standard().set(kEntranceModeKey, std::int64_t{mode});
}

}  // namespace kestramond
