// The one-time move of the menus of a file from before layers: report what the move produced,
// compare two independent pill censuses, back the file up byte for byte, and then either let the
// loader adopt the moved configuration or refuse it, leaving config.json untouched and saving
// latched off.

#include <exception>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/model/LayersCensus.h"
#include "KestramondCore/model/MenuWalk.h"
#include "KestramondCore/model/PillIDs.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Decides whether a configuration moved into layers may replace the one on disk. The move itself
// has already been done by the caller; here its result is logged, the raw text and the re-encoded
// result are counted against each other, and the original text is backed up. Acceptance needs both
// censuses to balance and the backup to exist. Any failure goes through latchLayersMigration(),
// which keeps the moved menus in memory but blocks saving, so the old file remains the only stored
// copy. The helpers before these two methods build the log lines and parse both sides for the
// census.
constexpr std::string_view kActiveLayerNameKey = "activeUniversalLayerName";

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// An empty layer key is shown as "·" and an empty name as "—". The number after each name counts
// the pills directly in that layer, while the ids at the end are summed from PillIDs::all, so the
// two need not agree.
std::string menuLine(const std::string& key, const MenuLayers<SliceConfig>& menu) {
    std::vector<std::string> entries;
    std::size_t ids = 0;
    for (const auto& layer : menu.layers) {
        entries.push_back((layer.key.empty() ? std::string("·") : layer.key) + " '" +
                          (layer.name.empty() ? std::string("—") : layer.name) + "' " +
                          std::to_string(layer.slices.size()));
        for (const SliceConfig& pill : layer.slices) ids += PillIDs::all(pill).size();
    }
    return "[LAYERS]   " + key + ": " + std::to_string(menu.layers.size()) + " layers, fixed-8 " +
           (menu.fixedEightSlots ? "on" : "off") + " — " + joined(entries, " · ") + " — " +
           std::to_string(ids) + " ids";
}

std::string sitesLine(const std::map<std::string, std::vector<SliceConfig>>& sites) {
    if (sites.empty()) return "[LAYERS]   sites (read-only): none";
    std::vector<std::string> entries;
    for (const auto& [key, pills] : sites)
        entries.push_back(key + " " + std::to_string(pills.size()));
    return "[LAYERS]   sites (read-only): " + joined(entries, " · ");
}

std::string rawCensusLine(const RawLayersCensus& raw) {
    std::string line =
        "[LAYERS]   census RAW (JSON, every depth): pills " + std::to_string(raw.pillsIn) + " → " +
        std::to_string(raw.pillsOut) + ", ids " + std::to_string(raw.idsIn.size()) + " → " +
        std::to_string(raw.idsOut.size()) +
        ", already duplicated in the file: " + std::to_string(raw.duplicatedInFile.size());
    // Pills without an id can't be matched one by one, so the line says how many were judged by
    // number alone.
    if (raw.idless() > 0)
        line += ", id-less pills " + std::to_string(raw.idless()) + " (judged by count)";
    return line + " — " + (raw.equal() ? "EQUAL" : "NOT EQUAL");
}

// The raw file and the moved configuration as JSON dictionaries, for the census.
std::optional<std::pair<platform::Json, platform::Json>> readBack(const std::string& raw,
                                                                  const RadialConfig& migrated) {
    try {
        platform::Json legacy = platform::parseJson(raw);
        // The moved configuration is encoded and parsed again, so the census judges what a save
        // would write rather than the objects in memory; a pill dropped by the encoder would show
        // up as lost.
        platform::Json moved = platform::parseJson(migrated.encode());
        // Valid JSON that is not an object, such as an array, counts as unreadable, just like a
        // parse or encoding error.
        if (!legacy.is_object() || !moved.is_object()) return std::nullopt;
        return std::pair{std::move(legacy), std::move(moved)};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// True means the caller may adopt `migrated`, which is not assigned here. False means the refusal
// is complete: the latch is set and the moved configuration is already in place in memory.
bool ConfigManager::adoptLayersMigration(const std::string& raw, const RadialConfig& migrated,
                                         const LegacyMigration<SliceConfig>& migration) {
    DebugLog::write("[LAYERS] config.json has no `menus` — moving every menu into layers");
    std::vector<std::string> keys;
    for (const auto& [key, menu] : migrated.menus) keys.push_back(key);
    // The lookup uses at(), which throws for an unknown key, so the ordering must return only keys
    // it was given.
    for (const std::string& key : MenuWalk::order(keys))
        DebugLog::write([&] { return menuLine(key, migrated.menus.at(key)); });
    DebugLog::write([&] { return sitesLine(migration.sites); });
    for (const std::string& note : migration.notes)
        DebugLog::write([&] { return "[LAYERS]   note: " + note; });

    auto dictionaries = readBack(raw, migrated);
    // This refusal comes before the backup step, so no backup is written on this path.
    if (!dictionaries)
        return latchLayersMigration("the census could not read the file back", migrated);

    const RawLayersCensus census =
        RawLayersCensus::count(dictionaries->first, dictionaries->second);
    DebugLog::write([&] { return rawCensusLine(census); });
    DebugLog::write([&] {
        return "[LAYERS]   census CORE (every depth): " +
               std::to_string(migration.census.before.size()) + " → " +
               std::to_string(migration.census.after.size()) + " — " +
               (migration.census.equal() ? "EQUAL" : "NOT EQUAL");
    });
    if (!census.missing.empty())
        DebugLog::write(
            [&] { return "[LAYERS]   LOST in the move: " + joined(census.missing, ", "); });
    if (!census.extra.empty())
        DebugLog::write(
            [&] { return "[LAYERS]   DUPLICATED by the move: " + joined(census.extra, ", "); });

    // The backup is attempted whatever the censuses said; the same bytes are kept only once.
    bool backedUp = true;
    // When the same text was already backed up, backedUp stays true: the earlier copy serves, and
    // repeated loads of an unchanged file do not pile up backups.
    if (!(lastLayersBackupBytes_ && *lastLayersBackupBytes_ == raw)) {
        const std::string name =
            "config.json.bak-layers-" + backupStamp(platform::Clock::shared().now());
        // Exclusive creation means a name already taken counts as a failure, and the move is then
        // refused rather than an older backup being overwritten.
        platform::FileResult written = platform::Files::createExclusive(configDir_ / name, raw);
        if (written.ok()) {
            lastLayersBackupBytes_ = raw;
            DebugLog::write([&] { return "[LAYERS]   backup: " + name; });
        } else {
            backedUp = false;
            DebugLog::write([&] { return "[LAYERS]   backup FAILED: " + written.message(); });
        }
    }

    // Checked before the backup result, so when both went wrong the reported reason is the census.
    if (!census.equal() || !migration.census.equal())
        return latchLayersMigration(
            "the pill census does not add up (a pill would be lost or duplicated)", migrated);
    if (!backedUp) return latchLayersMigration("the backup could not be written", migrated);

    // Removed only once the move is accepted; after a refusal the stored name is still there.
    platform::UserDefaults::standard().remove(kActiveLayerNameKey);
    return true;
}

// Takes the configuration by value so it can be moved into place. The menus are then usable in
// memory for this session, but writeBackIfMissing() will not restore a missing file while the
// latch is set.
bool ConfigManager::latchLayersMigration(const std::string& reason, RadialConfig moved) {
    assign(std::move(moved));
    saveLatchedOff_ = true;
    latchReason_ = std::string(kLayersLatchReason);
    // What was last saved no longer describes the configuration in memory, so both records are
    // dropped.
    lastSavedData_.reset();
    lastSavedConfig_.reset();
    platform::Console::write("Kestramond: the move into layers was refused — " + reason +
                             ". Saves latched off; config.json untouched.");
    DebugLog::write([&] {
        return "[LAYERS] the move into layers is REFUSED — " + reason +
               " — config.json is untouched; saves LATCHED OFF";
    });
    // Announced after the latch and its reason are set, so whoever reacts finds the final state.
    announceLatch();
    // The result is fixed, which lets adoptLayersMigration() return this call directly as its own
    // refusal.
    return false;
}

}  // namespace kestramond
