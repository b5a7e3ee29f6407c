#include "Kestramond/insights/ShortcutMapDetective.h"

#include <optional>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

ShortcutMapDetective& ShortcutMapDetective::shared() {
    static ShortcutMapDetective& instance = [] () -> ShortcutMapDetective& {
        auto* made = new ShortcutMapDetective;  // kept for the life of the process
        platform::ResetHooks::add("ShortcutMapDetective", [made] {
            ++made->generation_;
            made->sightings = {};
        });
        return *made;
    }();
    return instance;
}

void ShortcutMapDetective::observe(std::uint16_t keyCode, std::uint64_t flags) {
    const std::string own = platform::Bundle::main().identifier();
    const std::optional<platform::RunningApplication> before =
        platform::Workspace::shared().frontmostApplication();
    // Chords pressed in this program's own windows tell nothing about other apps.
    if (before && before->bundleIdentifier == own) return;
    if ((flags & kChordModifiers) == 0) return;
    const std::optional<std::string> chord = KeyCodeMap::chord(keyCode, flags);
    if (!chord) return;
    const std::string display = HotkeyDisplay::format(*chord);
    const std::uint64_t generation = generation_;
    platform::MainQueue::asyncAfter(kVerdictDelay, [this, generation, before, display, own] {
        if (generation != generation_) return;
        const std::optional<platform::RunningApplication> after =
            platform::Workspace::shared().frontmostApplication();
        const std::optional<std::string> beforeId =
            before ? before->bundleIdentifier : std::optional<std::string>();
        Sighting sighting{platform::Uuid::random(), display, {}, false,
                          platform::Clock::shared().now()};
        if (after && after->bundleIdentifier != beforeId && after->bundleIdentifier != own) {
            sighting.verdict = "grabbed by " + after->localizedName.value_or("?") + " — it came to front";
            sighting.certain = true;
        } else {
            const std::string name = before && before->localizedName ? *before->localizedName
                                                                     : std::string("the front app");
            sighting.verdict = "reached " + name + " — no app switch seen";
        }
        const std::string shown = sighting.display, verdict = sighting.verdict;
        sightings.modify([&sighting](std::vector<Sighting>& list) {
            list.insert(list.begin(), std::move(sighting));
            if (list.size() > kLimit) list.resize(kLimit);
        });
        DebugLog::write([&] { return "[DETECTIVE] " + shown + " → " + verdict; });
    });
}

}  // namespace kestramond
