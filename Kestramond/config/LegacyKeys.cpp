/*
 * Gathers the old top-level menu keys into one legacy input and passes it to the core's migration,
 * with one callback that lists a pill's ids and another that supplies starting pills for a menu
 * key. Ring layers come from "layers" or, without it, from "slices"; switcher pins turn into pills
 * only when no switcher slices are stored. The built-in deck is supplied only when the file holds
 * no deck of its own.
 */
#include "Kestramond/config/LegacyKeys.h"

#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/PillIDs.h"

namespace kestramond {

LegacyLayerRecord LegacyLayerRecord::fromJSON(const platform::JsonReader& reader) {
    LegacyLayerRecord out;
    out.name = reader.required<std::string>("name");
    out.appBundleId = reader.optional<std::string>("appBundleId");
    out.slices = reader.value<std::vector<SliceConfig>>("slices", {});
    out.isContextual = reader.value<bool>("isContextual", false);
    out.fixedEightSlots = reader.value<bool>("fixedEightSlots", false);
    return out;
}

// The list is allocated once and never freed, so the returned reference stays valid even while
// other statics are destroyed at exit.
const std::vector<std::string>& LegacyKeys::names() {
    static const std::vector<std::string>* names = new std::vector<std::string>{
        "layers",
        "slices",
        "contextualSlices",
        "contextualFixedEightSlots",
        "switcherSlices",
        "switcherPinnedApps",
        "switcherPinConfigs",
        "switcherFixedEightSlots",
        "controlDeckSlices",
        "modeLayersSeeded",
    };
    return *names;
}

std::set<std::string, std::less<>> LegacyKeys::presentKeys(const platform::JsonReader& root) {
    std::set<std::string, std::less<>> out;
    if (!root.isObject()) return out;
    for (const auto& name : names())
        if (root.hasKey(name)) out.insert(name);
    return out;
}

namespace {

// Builds one launch pill per pinned app, in pin order and with duplicates kept. Stored configs
// only adjust those pills, so a config whose app is not pinned is dropped.
std::vector<SliceConfig> rebuiltPins(const std::vector<std::string>& pinned,
                                     const std::map<std::string, SliceConfig>& configs) {
    std::vector<SliceConfig> out;
    for (const auto& bundleId : pinned) {
        SliceConfig pill = SliceConfig::launch(bundleId, true);
        auto stored = configs.find(bundleId);
        if (stored != configs.end()) {
            pill.requireConfirm = stored->second.requireConfirm;
            pill.hardPress = stored->second.hardPress;
            pill.clickOnly = stored->second.clickOnly;
            const auto& box = stored->second.altActionBox;
            // Of the stored alternatives only the first is kept: a box of three comes out as a box
            // of one. An empty box leaves the pill as the launch factory made it.
            if (box && !box->empty()) pill.altActionBox = std::vector<SliceConfig>{box->front()};
        }
        out.push_back(std::move(pill));
    }
    return out;
}

std::vector<SliceConfig> fixedSeed(std::string_view key) {
    if (key == MenuStoreKey::deck) return RadialConfig::controlDeckDefault();
    return {};
}

}  // namespace

LegacyMigration<SliceConfig> LegacyKeys::migrate(const platform::JsonReader& root) {
    // A top level that is not an object is reported as a mismatch here, whereas presentKeys
    // answers it with an empty set.
    if (!root.isObject()) root.typeMismatch("Dictionary");
    LegacyInput<SliceConfig> input;

    // "layers" takes precedence: once it is present, even as an empty list, "slices" is not read.
    // The bare "slices" list becomes a single non-contextual layer tied to no app.
    if (auto records = root.optional<std::vector<LegacyLayerRecord>>("layers")) {
        for (auto& r : *records) {
            input.layers.push_back(
                LegacyLayer<SliceConfig>{std::move(r.name), std::move(r.appBundleId),
                                         r.isContextual, r.fixedEightSlots, std::move(r.slices)});
        }
    } else if (auto slices = root.optional<std::vector<SliceConfig>>("slices")) {
        input.layers.push_back(
            LegacyLayer<SliceConfig>{"Universal", std::nullopt, false, false, std::move(*slices)});
    }

    auto pinned = root.value<std::vector<std::string>>("switcherPinnedApps", {});
    auto pinConfigs = root.value<std::map<std::string, SliceConfig>>("switcherPinConfigs", {});
    input.switcherSlices = root.value<std::vector<SliceConfig>>("switcherSlices", {});
    // Stored switcher slices win over the pins; with neither, the rebuild stays unset.
    if (input.switcherSlices.empty() && !pinned.empty())
        input.pinsRebuild = rebuiltPins(pinned, pinConfigs);

    input.controlDeckSlices = root.optional<std::vector<SliceConfig>>("controlDeckSlices");
    (void)root.optional<bool>("modeLayersSeeded");  // must be a Boolean; its value goes nowhere
    input.contextual =
        root.value<std::map<std::string, std::vector<SliceConfig>>>("contextualSlices", {});
    input.contextualFixedEight =
        root.value<std::map<std::string, bool>>("contextualFixedEightSlots", {});
    input.contextualFixedEightDefault =
        MenuStoreKey::defaultFixedEight(MenuStoreKey::context("app"));
    input.switcherFixedEight = root.value<bool>("switcherFixedEightSlots", false);
    // A stored deck, even an empty one, counts as the user's own, so the built-in deck is passed
    // along only when the key is absent.
    input.factoryDeck =
        input.controlDeckSlices ? std::vector<SliceConfig>{} : RadialConfig::controlDeckDefault();
    input.windowLayerName = "Window";

    return LegacyMenus::migrate<SliceConfig>(
        input, [](const SliceConfig& pill) { return PillIDs::all(pill); }, fixedSeed);
}

}  // namespace kestramond
