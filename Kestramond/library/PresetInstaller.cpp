/*
 * Checks a community preset and merges its pills into the configuration, returning how many were
 * added. A universal preset becomes a new layer saved through `ConfigManager`; other presets are
 * merged into the start layer of an existing menu and written through the current `RingPresence`.
 * Both paths share `merge`, which filters by label, and write nothing when no pill was added.
 */
#include "Kestramond/library/PresetInstaller.h"

#include <set>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogText.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingPresence.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/PillIDs.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// Words other than the three fixed menus fall through to the app's context key. "universal" does
// not get here, as `install` handles it separately.
std::string menuKey(const std::string& word, const std::string& bundleId) {
    if (word == "window") return std::string(MenuStoreKey::window);
    if (word == "apps") return std::string(MenuStoreKey::apps);
    if (word == "deck") return std::string(MenuStoreKey::deck);
    return MenuStoreKey::context(bundleId);
}

}  // namespace

std::string PresetInstaller::destination(const CommunityPreset& preset) {
    const std::string word = preset.menu.value_or("context");
    if (word == "context") return preset.appName + "'s Context menu";
    if (word == "universal") return "the new menu “" + preset.name + "”";
    if (word == "window") return "the Window menu";
    if (word == "apps") return "the Apps menu";
    if (word == "deck") return "the Control Deck";
    return CommunityPreset::title(preset.menu, preset.appName);
}

int PresetInstaller::merge(const std::vector<SliceConfig>& incoming,
                           std::vector<SliceConfig>& target) {
    // The labels are gathered once and not extended in the loop, so incoming pills are compared
    // with the old target but not with each other. With "Copy" in the target, incoming "copy",
    // "Paste" and "paste" add two pills.
    std::set<std::string> labels;
    for (const SliceConfig& pill : target) labels.insert(platform::text::lowercased(pill.label));
    int added = 0;
    for (const SliceConfig& pill : incoming) {
        if (labels.count(platform::text::lowercased(pill.label))) continue;
        SliceConfig copy = pill;
        copy.id = platform::Uuid::random();
        copy.slot.reset();
        target.push_back(std::move(copy));
        ++added;
    }
    return added;
}

int PresetInstaller::install(const CommunityPreset& preset) {
    // This comes before any change, so a refused preset leaves the configuration as it was.
    if (auto refused = preset.violations(); !refused.empty()) {
        DebugLog::write([&] {
            return "[COMMUNITY] refused '" + preset.name + "': " + LogText::quotedList(refused);
        });
        FiredToast::showInfo(kRefusedToast, 2.4, false);
        return 0;
    }

    const std::string word = preset.menu.value_or("context");
    int added = 0;
    if (word == "universal") {
        std::vector<SliceConfig> pills;
        // Merging into an empty list filters out nothing by label; the count is 0 just when the
        // preset has no pills.
        added = merge(preset.pills, pills);
        if (added > 0) {
            RadialConfig copy = ConfigManager::shared().config();
            copy.addLayer(std::string(MenuStoreKey::universal), preset.name, std::move(pills));
            ConfigManager::shared().save(std::move(copy));
        }
    } else {
        RingPresence* controller = RingPresence::current();
        // Without a running ring or an editable start layer there is nowhere to put the pills, so
        // it ends here with 0 and no log line.
        if (!controller) return 0;
        const std::string key = menuKey(word, preset.bundleId);
        auto ref = ConfigManager::shared().config().editableStartRef(key);
        if (!ref) return 0;

        std::vector<SliceConfig> pills = controller->laneSlices(*ref);
        // `merge` only appends, so this size marks where the new pills begin. With 5 pills kept
        // and 2 added, the tail from index 5 is copied out, the list is cut back to 5, and the
        // tail returns with its ids checked.
        const std::size_t before = pills.size();
        added = merge(preset.pills, pills);
        if (added > 0) {
            // Ids already used anywhere else, repeated within the new pills, or used by the pills
            // the layer keeps, are replaced.
            std::vector<SliceConfig> appended(pills.begin() + static_cast<std::ptrdiff_t>(before),
                                              pills.end());
            pills.resize(before);
            auto taken = ConfigManager::shared().config().takenPillIDs(*ref);
            for (const SliceConfig& kept : pills)
                for (const platform::Uuid& id : PillIDs::all(kept)) taken.insert(id);
            // Kept pills must keep their ids, so just the appended ones are passed for
            // replacement, after the kept ids have joined the taken set.
            PillIDs::remint(appended, taken);
            pills.insert(pills.end(), std::make_move_iterator(appended.begin()),
                         std::make_move_iterator(appended.end()));
            controller->writeLaneSlices(*ref, std::move(pills));
        }
    }

    DebugLog::write([&] {
        return "[COMMUNITY] installed '" + preset.name + "' → " + destination(preset) + ": +" +
               std::to_string(added);
    });
    // A preset without a menu word counts as a context preset. The refresh also runs when nothing
    // was added.
    if (!preset.menu || *preset.menu == "context")
        if (RingPresence* controller = RingPresence::current())
            controller->refreshAfterPresetInstall(preset.bundleId);
    return added;
}

}  // namespace kestramond
