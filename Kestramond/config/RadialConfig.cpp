/*
 * Builds the default configuration, turns a configuration into JSON and checks at run time that
 * encoding and decoding agree. Construction creates the fixed menus, places the caller's pills in
 * the universal one and wraps the look in a first profile. The encoder, the list of stored keys
 * and the self-check each expand the settings table from the header, so a new row reaches all
 * three without an edit here. The self-check encodes a built configuration, decodes that text,
 * encodes again and compares the two texts.
 */
#include "Kestramond/config/RadialConfig.h"

#include "Kestramond/config/LayersDecodeReport.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogText.h"
#include "KestramondCore/model/LegacyMenus.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/StepCondition.h"

namespace kestramond {

namespace {

// A dial keeps one direction in each of two fields: the raising action in hotkey, the lowering one
// in script. The Seek dial thus has hotkey "right" and script "left", and
// pillCarryingScript("left") can match it.
SliceConfig deckDial(const char* label, const char* icon, const char* raise, const char* lower) {
    SliceConfig pill;
    pill.label = label;
    pill.icon = icon;
    pill.hotkey = raise;
    pill.script = lower;
    pill.actionType = "dial";
    pill.hideLabel = true;
    return pill;
}

std::vector<SliceConfig> freshSeed(std::string_view key) {
    if (key == MenuStoreKey::deck) return RadialConfig::controlDeckDefault();
    return {};
}

}  // namespace

// --- Built-in values -------------------------------------------------------------------------

radial::StringList RadialConfig::allDirectionClusters() {
    radial::StringList out;
    for (DirectionKeys::Cluster cluster : DirectionKeys::Cluster::allCases)
        out.emplace_back(cluster.rawValue());
    return out;
}

radial::StringList RadialConfig::defaultCompassOrder() {
    return {"main", "context", "window", "switcher"};
}

const radial::SlotMap& RadialConfig::compassFixtureSlotsDefault() {
    // Held through a pointer that is not deleted, so the returned reference stays valid even while
    // other statics are destroyed at exit.
    static const radial::SlotMap* slots = new radial::SlotMap{{"arrange", 5}, {"settings", 3}};
    return *slots;
}

const std::vector<SliceConfig>& RadialConfig::controlDeckDefault() {
    static const std::vector<SliceConfig>* deck = new std::vector<SliceConfig>{
        deckDial("Volume", "speaker.wave.2.fill", "sys:volumeUp", "sys:volumeDown"),
        deckDial("Brightness", "sun.max.fill", "sys:brightnessUp", "sys:brightnessDown"),
        deckDial("Keys", "light.max", "sys:keyboardLightUp", "sys:keyboardLightDown"),
        deckDial("Seek", "forward.fill", "right", "left"),
        deckDial("Track", "forward.end.fill", "sys:next", "sys:previous"),
        deckDial("Zoom", "plus.magnifyingglass", "cmd+=", "cmd+-"),
        deckDial("Tabs", "rectangle.on.rectangle", "ctrl+tab", "ctrl+shift+tab"),
        deckDial("Spaces", "rectangle.3.group", "ctrl+right", "ctrl+left"),
    };
    return *deck;
}

radial::Menus RadialConfig::freshMenus() {
    radial::Menus menus;
    LegacyMenus::ensureFixedMenus<SliceConfig>(menus, freshSeed);
    return menus;
}

// --- Construction ----------------------------------------------------------------------------

RadialConfig::RadialConfig() : RadialConfig(defaultTrigger, AppearanceConfig{}, {}) {}

RadialConfig::RadialConfig(std::string mainTrigger, AppearanceConfig look,
                           std::vector<SliceConfig> universal) {
    // Menus come first: startRef below finds the universal layer only once they exist. An empty
    // list is skipped, leaving the seeded layer as it is.
    menus = freshMenus();
    appearance = std::move(look);
    trigger = std::move(mainTrigger);
    if (!universal.empty())
        if (auto ref = startRef(std::string(MenuStoreKey::universal)))
            setSlices(std::move(universal), *ref);
    // Reads the appearance member, since look has already been moved from. Index 0 then selects
    // this single profile.
    designProfiles = {DesignProfile{platform::Uuid::random(), "Default", appearance}};
    activeProfileIndex = 0;
    navigationProfiles = {NavigationProfile{platform::Uuid::random(), "Default", NavScheme::arrows,
                                            TriggerMode::toggle, MenuPosition::cursor, false, 0}};
    activeNavigationProfileIndex = 0;
}

RadialConfig::RadialConfig(const RadialConfig&) = default;
RadialConfig::RadialConfig(RadialConfig&&) noexcept = default;
RadialConfig& RadialConfig::operator=(const RadialConfig&) = default;
RadialConfig& RadialConfig::operator=(RadialConfig&&) noexcept = default;
RadialConfig::~RadialConfig() = default;
bool RadialConfig::operator==(const RadialConfig&) const = default;

// --- Encoding --------------------------------------------------------------------------------

namespace {

// A set is written as an array in its sorted order, so equal sets give equal text, which the
// self-check's text comparison depends on. Being no template, this overload wins over the one
// below for StringSet.
platform::Json encodeSetting(const radial::StringSet& set) {
    platform::Json out = platform::Json::array();
    for (const auto& s : set) out.push_back(s);
    return out;
}

template <class T>
platform::Json encodeSetting(const T& value) {
    return platform::toJson(value);
}

template <class T>
void writeSetting(platform::Json& out, const char* key, const T& value) {
    out[key] = encodeSetting(value);
}

// An optional setting is written only while it has a value.
template <class T>
void writeSetting(platform::Json& out, const char* key, const std::optional<T>& value) {
    // Overload resolution prefers this version for optionals, so directionKeyMap, empty by
    // default, leaves no key in a fresh file.
    if (value) out[key] = encodeSetting(*value);
}

}  // namespace

platform::Json RadialConfig::toJSON() const {
    platform::Json out = platform::Json::object();
// The member's own name becomes the JSON key, so renaming a row in the table also renames the
// stored key, and a plain setting saved under the old name then reads as its default.
#define KESTRAMOND_RADIAL_ENCODE(type, name, builtDefault, decoding) writeSetting(out, #name, name);
    KESTRAMOND_RADIAL_SETTINGS(KESTRAMOND_RADIAL_ENCODE)
#undef KESTRAMOND_RADIAL_ENCODE
    return out;
}

std::string RadialConfig::encode() const {
    return platform::writeJsonPretty(toJSON());
}

const std::vector<std::string_view>& RadialConfig::storedKeys() {
    static const std::vector<std::string_view>* keys = new std::vector<std::string_view>{
#define KESTRAMOND_RADIAL_NAME(type, name, builtDefault, decoding) #name,
        KESTRAMOND_RADIAL_SETTINGS(KESTRAMOND_RADIAL_NAME)
#undef KESTRAMOND_RADIAL_NAME
    };
    return *keys;
}

// --- Self-check ------------------------------------------------------------------------------

namespace {

// Whether a setting holds no value, so the encoder rightly leaves it out.
template <class T>
bool holdsNoValue(const T&) {
    return false;
}
template <class T>
bool holdsNoValue(const std::optional<T>& value) {
    return !value.has_value();
}

}  // namespace

void RadialConfig::verifyFourHomes(const std::function<void(const std::string&)>& console) {
    // A null callback is allowed for: calling an empty std::function would throw.
    auto toConsole = [&](const std::string& line) {
        if (console) console(line);
    };
    try {
        RadialConfig config(defaultTrigger, AppearanceConfig{}, {});
        std::string first = platform::writeJsonCompact(config.toJSON());
        platform::Json parsed = platform::parseJson(first);
        // Anything but an object becomes an empty one, so the check below reports the missing
        // settings by name.
        if (!parsed.is_object()) parsed = platform::Json::object();

        std::vector<std::string> unencoded;
// One test per setting. An absent directionKeyMap passes because it holds no value, while an
// absent trigger is added to the list.
#define KESTRAMOND_RADIAL_CHECK(type, name, builtDefault, decoding) \
    if (!parsed.contains(#name) && !holdsNoValue(config.name)) unencoded.emplace_back(#name);
        KESTRAMOND_RADIAL_SETTINGS(KESTRAMOND_RADIAL_CHECK)
#undef KESTRAMOND_RADIAL_CHECK
        if (!unencoded.empty()) {
            std::string list = LogText::quotedList(unencoded);
            DebugLog::write("[CONFIG-LAW] ❌ stored but never encoded: " + list);
            toConsole("Kestramond CONFIG-LAW VIOLATION — stored but never encoded: " + list);
        }

        std::string second = platform::writeJsonCompact(decode(first, nullptr).toJSON());
        bool drift = first != second;
        if (drift) {
            DebugLog::write(
                "[CONFIG-LAW] ❌ round-trip drift — a decode line is missing or defaults "
                "differently");
            toConsole("Kestramond CONFIG-LAW VIOLATION — round-trip drift");
        }
        if (unencoded.empty() && !drift)
            DebugLog::write("[CONFIG-LAW] four homes verified (" + std::to_string(parsed.size()) +
                            " keys)");

        // The seeded dials are built without steps, so the round trip above carries none. This
        // pill has two, one with a condition and one without, to send both forms through.
        SliceConfig pill;
        pill.label = "p";
        pill.icon = "star";
        pill.actionType = "launch";
        pill.bundleId = "com.x";
        pill.faceSize = FaceSize::medium;
        pill.openAs = FolderOpenStyle::menu;
        pill.stepCondition = StepCondition::notFront("com.y");
        pill.thenSteps = std::vector<SliceConfig>{
            SliceConfig::step({ActionType::wait, "500", std::nullopt}),
            SliceConfig::step({ActionType::hotkey, "cmd+n", StepCondition::front("com.x")}),
        };
        std::string pillFirst = platform::writeJsonCompact(pill.toJSON());
        SliceConfig back = SliceConfig::decode(pillFirst);
        std::string pillSecond = platform::writeJsonCompact(back.toJSON());
        // Equal texts alone prove little: a field the encoder drops is missing from both, so the
        // pills are compared too.
        if (back == pill && pillFirst == pillSecond) {
            DebugLog::write("[CONFIG-LAW] a pill's steps survive a save");
        } else {
            DebugLog::write(
                "[CONFIG-LAW] ❌ a pill's steps (or its icon size) do not survive a save — a "
                "CodingKeys or decode line is missing");
            toConsole("Kestramond CONFIG-LAW VIOLATION — a pill's steps do not survive a save");
        }
    } catch (const std::exception& e) {
        // Failures such as a decoding error end the check here with a log line instead of reaching
        // the caller.
        DebugLog::write(std::string("[CONFIG-LAW] ❌ ") + e.what());
    }
}

}  // namespace kestramond
