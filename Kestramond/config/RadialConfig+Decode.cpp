// Reading config.json: every setting in the order of the settings table (the first failing key
// is the one reported, and later rules read earlier values), the menus, then the legacy folds.

#include <algorithm>

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/config/LegacyKeys.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/cues/SoundHeadroom.h"
#include "KestramondCore/model/LayersLatch.h"
#include "KestramondCore/model/LegacyMenus.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"

namespace kestramond {

namespace {

// The state the rule functions share. `out` fills up setting by setting, so a rule can read what
// was decoded before it; `report` may be null and is checked before use.
struct DecodeContext {
    const platform::JsonReader& root;
    RadialConfig& out;
    LayersDecodeReport* report;
    bool hyperOpens = true;  // the legacy switch both opening settings fall back to
};

// A missing list reads as an empty set, and repeated entries collapse into one.
radial::StringSet decodeSet(const platform::JsonReader& root, const char* key) {
    auto list = root.optional<radial::StringList>(key);
    if (!list) return {};
    return radial::StringSet(list->begin(), list->end());
}

// The value of a key that recovers: any error of this one key reads as absent.
template <class T>
std::optional<T> recovered(const platform::JsonReader& root, const char* key) {
    try {
        return root.optional<T>(key);
    } catch (const platform::DecodingError&) {
        return std::nullopt;
    }
}

// The general case. A value of the wrong type throws out of here and ends the whole decoding,
// unlike in `decodeRecovering`.
template <class T>
void decodePlain(const platform::JsonReader& root, const char* key, T& field, T fallback) {
    field = root.value<T>(key, std::move(fallback));
}

// Sets are stored as lists and need their own reading. A stored empty list gives an empty set, not
// the fallback.
void decodePlain(const platform::JsonReader& root, const char* key, radial::StringSet& field,
                 radial::StringSet fallback) {
    field = root.contains(key) ? decodeSet(root, key) : std::move(fallback);
}

// Chosen over the general template for optional fields, so that it reads a `T` and not an optional
// of one. The fallback may itself be none.
template <class T>
void decodePlain(const platform::JsonReader& root, const char* key, std::optional<T>& field,
                 std::optional<T> fallback) {
    auto read = root.optional<T>(key);
    field = read ? std::move(read) : std::move(fallback);
}

// `fallback` is passed on as a copy, because the handler still needs it when the read fails.
template <class T>
void decodeRecovering(const platform::JsonReader& root, const char* key, T& field, T fallback) {
    try {
        decodePlain(root, key, field, fallback);
    } catch (const platform::DecodingError&) {
        field = std::move(fallback);
    }
}

// The size check alone would let a repeated lane through: four entries with one lane twice make a
// set of three, which does not match four different lanes.
bool isLanePermutation(const radial::StringList& order) {
    if (order.size() != 4) return false;
    radial::StringSet lanes(order.begin(), order.end());
    auto wanted = RadialConfig::defaultCompassOrder();
    return lanes == radial::StringSet(wanted.begin(), wanted.end());
}

// Each fixture on an odd seat 1…7, no two on one seat; stored seats win in key order, the
// rest take their built-in seat or the first free odd one.
radial::SlotMap normalizedFixtureSlots(const std::optional<radial::SlotMap>& stored) {
    const auto& defaults = RadialConfig::compassFixtureSlotsDefault();
    std::vector<std::string> keys;
    for (const auto& [k, v] : defaults) keys.push_back(k);
    // Sorting makes the winner of a contested seat independent of the map's own order.
    std::sort(keys.begin(), keys.end());

    radial::SlotMap out;
    std::set<std::int64_t> used;
    if (stored) {
        // Only the built-in fixtures are looked up, so a stored key that names none of them is
        // dropped.
        for (const auto& key : keys) {
            auto it = stored->find(key);
            if (it == stored->end()) continue;
            std::int64_t seat = it->second;
            // Seat 3 is accepted once; 0, 4 and 9 are refused. If two fixtures are stored on 3,
            // the first in key order keeps it and the other goes on to the loop below.
            if (seat >= 0 && seat <= 7 && seat % 2 == 1 && !used.contains(seat)) {
                out[key] = seat;
                used.insert(seat);
            }
        }
    }
    for (const auto& key : keys) {
        if (out.contains(key)) continue;
        auto def = defaults.find(key);
        std::int64_t seat = def != defaults.end() ? def->second : 5;
        if (used.contains(seat)) {
            // With 1 and 3 taken, a fixture whose built-in seat is 3 moves to 5.
            for (std::int64_t odd : {1, 3, 5, 7}) {
                if (!used.contains(odd)) {
                    seat = odd;
                    break;
                }
            }
        }
        out[key] = seat;
        used.insert(seat);
    }
    return out;
}

// The starting pills for a fixed menu that the file lacks: the deck gets its default set, any
// other key starts empty.
std::vector<SliceConfig> decodeFixedSeed(std::string_view key) {
    if (key == MenuStoreKey::deck) return RadialConfig::controlDeckDefault();
    return {};
}

}  // namespace

// One function per setting marked `rule` in the table, named after it.
struct RadialConfig::DecodeRules {
    // An index that names no profile of the list reads as the first profile.
    static std::int64_t profileIndex(DecodeContext& c, const char* key, std::size_t count) {
        // With two profiles, a stored 1 stays 1, while 2 and -1 become 0. The profile lists are
        // filled with at least one entry when they are decoded, so they must come before their
        // index.
        auto index = c.root.value<std::int64_t>(key, 0);
        return index < 0 || index >= static_cast<std::int64_t>(count) ? 0 : index;
    }

    static void configVersion(DecodeContext& c) {
        // A file without a version predates versioning; the store upgrades it after decoding.
        c.out.configVersion = c.root.value<std::int64_t>("configVersion", 1);
    }

    static void padClickTrigger(DecodeContext& c) {
        if (c.root.contains("padClickTrigger")) {
            c.out.padClickTrigger = c.root["padClickTrigger"].decode<std::string>();
            return;
        }
        // The older key counts only when the new one is absent; with neither, the trigger is
        // "off".
        c.out.padClickTrigger = c.root.value<std::string>("threeFingerTrigger", "off");
    }

    static void doubleTapWindow(DecodeContext& c) {
        double window = c.root.value<double>("doubleTapWindow", 0.35);
        // Keeps the window within 0.1 to 0.6: a stored 0.05 becomes 0.1 and a stored 2 becomes
        // 0.6.
        c.out.doubleTapWindow = std::min(std::max(window, 0.1), 0.6);
    }

    // A stored table wins as a whole. Without it, the older pair of keys gives at most one entry,
    // and a file with neither the table nor `controlTapTrigger` gets the default table.
    static void modifierMenus(DecodeContext& c) {
        if (c.root.contains("modifierMenus")) {
            c.out.modifierMenus = c.root["modifierMenus"].decode<radial::StringMap>();
            return;
        }
        auto tapTrigger = c.root.optional<std::string>("controlTapTrigger");
        if (!tapTrigger) {
            c.out.modifierMenus = ModifierTrigger::defaultMenus();
            return;
        }
        auto tapKey = c.root.value<std::string>("controlTapKey", "control");
        bool isModifier = std::find(ModifierTrigger::keys.begin(), ModifierTrigger::keys.end(),
                                    tapKey) != ModifierTrigger::keys.end();
        // A trigger that was off, or a key that is no known modifier, gives an empty table and not
        // the defaults. A usable trigger without `controlTapKey` is filed under "control".
        if (*tapTrigger == ModifierTrigger::off || !isModifier)
            c.out.modifierMenus = {};
        else
            c.out.modifierMenus = {{tapKey, *tapTrigger}};
    }

    static void triggerStage(DecodeContext& c) {
        if (c.root.contains("triggerStage")) {
            c.out.triggerStage = c.root["triggerStage"].decode<TriggerStage>();
            return;
        }
        // Without the new key, the stage is worked out from the two older settings together, each
        // with its own default.
        auto commitStyle = c.root.value<std::string>("commitStyle", "crossing");
        auto releaseCommits = c.root.value<bool>("padCommitOnRelease", false);
        c.out.triggerStage = TriggerStage::migrated(commitStyle, releaseCommits);
    }

    static void hyperModifierOpens(DecodeContext& c) {
        // Kept in the context because `hyperFingerOpens` falls back to it too and so has to run
        // later. A file with only `hyperOpens` set to false gets false for both settings.
        c.hyperOpens = c.root.value<bool>("hyperOpens", true);
        c.out.hyperModifierOpens = c.root.value<bool>("hyperModifierOpens", c.hyperOpens);
    }

    static void hyperFingerOpens(DecodeContext& c) {
        c.out.hyperFingerOpens = c.root.value<bool>("hyperFingerOpens", c.hyperOpens);
    }

    static void compassOrder(DecodeContext& c) {
        // A malformed order is treated like a missing one, so it costs only this setting and not
        // the whole file.
        auto order = recovered<radial::StringList>(c.root, "compassOrder");
        c.out.compassOrder =
            order && isLanePermutation(*order) ? std::move(*order) : defaultCompassOrder();
    }

    static void compassFixtureSlots(DecodeContext& c) {
        c.out.compassFixtureSlots =
            normalizedFixtureSlots(recovered<radial::SlotMap>(c.root, "compassFixtureSlots"));
    }

    static void soundVolumeScale(DecodeContext& c) {
        // Works on the volume already in `out`, so `soundVolume` has to be decoded first. A
        // default volume is left alone because its key is not in the file.
        auto scale = c.root.optional<std::int64_t>("soundVolumeScale");
        // Volumes stored before the rescale were 0…1 on the old scale; a present key counts,
        // even holding null.
        if ((!scale || *scale <= 1) && c.root.hasKey("soundVolume"))
            c.out.soundVolume = SoundHeadroom::migrated(c.out.soundVolume);
        // Set in every case, so a file saved from this record is not rescaled a second time.
        c.out.soundVolumeScale = 2;
    }

    static void soundCueVoice(DecodeContext& c) {
        radial::StringMap voices;
        decodeRecovering(c.root, "soundCueVoice", voices, {});
        // The fold takes in the cues that are switched off and returns a new set of them, so
        // `soundCuesOff` must be decoded before this rule.
        auto [folded, off] = SoundCue::foldRetiredOpens(std::move(voices), c.out.soundCuesOff);
        c.out.soundCueVoice = std::move(folded);
        c.out.soundCuesOff = std::move(off);
    }

    // The two keys recover separately: a broken pulse table does not lose the patterns, nor the
    // other way round.
    static void hapticPattern(DecodeContext& c) {
        std::map<std::string, std::int64_t> pulses;
        decodeRecovering(c.root, "hapticPulse", pulses, {});
        radial::HapticPatterns patterns;
        decodeRecovering(c.root, "hapticPattern", patterns, {});
        c.out.hapticPattern = HapticPattern::folded(std::move(patterns), pulses);
    }

    static void designProfiles(DecodeContext& c) {
        // An empty list is treated like a missing one. The single profile then takes the
        // appearance decoded earlier, and its random id differs on each decoding until the record
        // is saved.
        auto profiles = c.root.value<std::vector<DesignProfile>>("designProfiles", {});
        if (profiles.empty())
            profiles.push_back(
                DesignProfile{platform::Uuid::random(), "Default", c.out.appearance});
        c.out.designProfiles = std::move(profiles);
    }

    static void activeProfileIndex(DecodeContext& c) {
        c.out.activeProfileIndex =
            profileIndex(c, "activeProfileIndex", c.out.designProfiles.size());
    }

    static void navigationProfiles(DecodeContext& c) {
        auto profiles = c.root.value<std::vector<NavigationProfile>>("navigationProfiles", {});
        // The replacement profile is built from five settings already in `out`, so these have to
        // come earlier in the table.
        if (profiles.empty()) {
            const auto& o = c.out;
            profiles.push_back(NavigationProfile{platform::Uuid::random(), "Default", o.navScheme,
                                                 o.triggerMode, o.menuPosition, o.pinToMainDisplay,
                                                 o.autoDismissTimeout});
        }
        c.out.navigationProfiles = std::move(profiles);
    }

    static void activeNavigationProfileIndex(DecodeContext& c) {
        c.out.activeNavigationProfileIndex =
            profileIndex(c, "activeNavigationProfileIndex", c.out.navigationProfiles.size());
    }

    // The menus and the per-site pills: from "menus" when the file has it (even null, which
    // fails), else from the legacy keys through the migration.
    static void menus(DecodeContext& c) {
        auto present = LegacyKeys::presentKeys(c.root);
        if (!c.root.hasKey(LayersLatch::storeKey)) {
            // On this path the menus come straight from the migration and are not passed through
            // `normalizedMenus`. They are copied out first, because the migration is then moved
            // into the report.
            auto migration = LegacyKeys::migrate(c.root);
            c.out.menus = migration.menus;
            c.out.siteSlices = migration.sites;
            if (c.report) c.report->migration = std::move(migration);
            return;
        }
        present.insert(std::string(LayersLatch::storeKey));
        c.out.menus = c.root.required<radial::Menus>(LayersLatch::storeKey);
        c.out.siteSlices = c.root.value<radial::SiteSlices>("siteSlices", {});
        // Repairs the menus in place, so it has to run before the return for a missing report.
        auto notes = normalizedMenus(c.out.menus);
        auto ignored = LayersLatch::ignored(LegacyKeys::names(), present);
        if (!c.report) return;
        c.report->notes.insert(c.report->notes.end(), notes.begin(), notes.end());
        if (!ignored.empty()) {
            std::string note = "legacy keys beside `menus` IGNORED (never merged): ";
            for (std::size_t i = 0; i < ignored.size(); ++i) {
                if (i) note += ", ";
                note += ignored[i];
            }
            c.report->notes.push_back(std::move(note));
        }
    }

    // Read together with the menus.
    static void siteSlices(DecodeContext&) {}

    // The legacy folds that need the whole record.
    static void finalSteps(DecodeContext& c) {
        auto& out = c.out;
        // The alternates key moved from the modifier table into the doors.
        if (!out.alternatesDoors.key) {
            // A key already stored with the doors wins; the modifier table is only asked when
            // there is none.
            if (auto option = ModifierTrigger::alternatesKey(out.modifierMenus))
                out.alternatesDoors.key = std::string(option->id);
        }
        // Runs whether or not a key was moved, so no modifier keeps the alternates lane.
        for (auto& [key, lane] : out.modifierMenus)
            if (lane == ModifierTrigger::alternates) lane = std::string(ModifierTrigger::off);

        auto tapOpens = c.root.optional<bool>("modifierTapOpens");
        auto openingMode = c.root.optional<std::string>("openingMode");
        bool flick = out.modifierFlickOpens;
        // Only files with one of these older keys are adjusted; otherwise the decoded value
        // stands.
        if (tapOpens || openingMode) {
            bool tap = tapOpens.value_or(true);
            bool caps = openingMode == std::optional<std::string>("capsLock");
            // This can only turn the setting off. With `openingMode` "capsLock" it stays as
            // decoded; with another mode and no `modifierTapOpens`, tapping counts as on and the
            // setting becomes false.
            out.hyperModifierOpens = out.hyperModifierOpens && (caps || !(tap || flick));
        }
        // With tapping stored as off and both the hyper key and the flick off, flick opening is
        // switched on. A file that merely lacks `modifierTapOpens` is left alone.
        if (tapOpens && !*tapOpens && !out.hyperModifierOpens && !flick)
            out.modifierFlickOpens = true;

        // Reads the modifier table after the alternates lanes were set to off above, so this step
        // has to stay last.
        if (c.root.value<bool>("hyperSameAsKeys", false))
            out.hyperModifierHolds = HyperKeySpec::effectiveModifierHolds(out.hyperModifierHolds,
                                                                          true, out.modifierMenus);
    }
};

RadialConfig RadialConfig::fromJSON(const platform::JsonReader& root, LayersDecodeReport* report) {
    if (!root.isObject()) root.typeMismatch("Dictionary");
    RadialConfig out{Undecoded{}};
    DecodeContext context{root, out, report};

// The braces give each setting its own `fallback`, and the typed local turns the default into the
// field's type before the overload is chosen.
#define KESTRAMOND_RADIAL_DECODE_plain(type, name, builtDefault) \
    {                                                            \
        type fallback = builtDefault;                            \
        decodePlain(root, #name, out.name, std::move(fallback)); \
    }
#define KESTRAMOND_RADIAL_DECODE_recovers(type, name, builtDefault)   \
    {                                                                 \
        type fallback = builtDefault;                                 \
        decodeRecovering(root, #name, out.name, std::move(fallback)); \
    }
// Ignores the type and the default: a setting marked `rule` needs a function of the same name in
// `DecodeRules`, or the build fails.
#define KESTRAMOND_RADIAL_DECODE_rule(type, name, builtDefault) DecodeRules::name(context);
// The last column of the table is pasted onto the macro name, so `plain`, `recovers` or `rule`
// picks the matching macro above.
#define KESTRAMOND_RADIAL_DECODE(type, name, builtDefault, decoding) \
    KESTRAMOND_RADIAL_DECODE_##decoding(type, name, builtDefault)
    // Expands to one step per setting, in table order. Moving a row can break a rule that reads an
    // earlier value, such as `designProfiles` after `appearance`.
    KESTRAMOND_RADIAL_SETTINGS(KESTRAMOND_RADIAL_DECODE)
#undef KESTRAMOND_RADIAL_DECODE
#undef KESTRAMOND_RADIAL_DECODE_rule
#undef KESTRAMOND_RADIAL_DECODE_recovers
#undef KESTRAMOND_RADIAL_DECODE_plain

    DecodeRules::finalSteps(context);
    return out;
}

// The parsed document is a local that lives until `fromJSON` has returned, so the reader can rely
// on it throughout.
RadialConfig RadialConfig::decode(std::string_view json, LayersDecodeReport* report) {
    platform::Json document = platform::parseJson(json);
    return fromJSON(platform::JsonReader(document), report);
}

std::vector<std::string> RadialConfig::normalizedMenus(radial::Menus& menus) {
    std::vector<std::string> notes;
    std::vector<std::string> keys;
    for (const auto& [key, menu] : menus) keys.push_back(key);
    // The walk order decides the order of the notes.
    for (const auto& key : MenuWalk::order(keys)) {
        auto repaired = menus[key].normalized();
        // A menu is replaced only when something was repaired, and each repair is noted under the
        // menu's key.
        if (!repaired.repairs.empty()) {
            menus[key] = std::move(repaired.menu);
            for (const auto& repair : repaired.repairs) notes.push_back(key + ": " + repair);
        }
        if (!MenuStoreKey::ringKind(key))
            notes.push_back(key + ": not a menu key — kept as it is, never opened");
    }
    // Comes after the loop, so menus created here are not repaired and their notes stand at the
    // end.
    auto created = LegacyMenus::ensureFixedMenus<SliceConfig>(menus, decodeFixedSeed);
    notes.insert(notes.end(), created.begin(), created.end());
    return notes;
}

}  // namespace kestramond
