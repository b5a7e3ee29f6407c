#include "Kestramond/config/SliceConfig.h"

#include <limits>
#include <set>
#include <string_view>

#include "Kestramond/config/AppName.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

SliceConfig::SliceConfig(const SliceConfig&) = default;
SliceConfig::SliceConfig(SliceConfig&&) noexcept = default;
SliceConfig& SliceConfig::operator=(const SliceConfig&) = default;
SliceConfig& SliceConfig::operator=(SliceConfig&&) noexcept = default;
SliceConfig::~SliceConfig() = default;

namespace {

// A seat number is an Int in the file; one outside the range of a seat index is saturated
// rather than failing the whole configuration over one absurd number.
std::optional<int> decodeSeat(const platform::JsonReader& value) {
    if (value.isNull()) return std::nullopt;
    auto wide = value.decode<std::int64_t>();
    if (wide > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

// Black or blank means "no tint": older editors stored black for none.
bool tintMeansNone(const std::string& tint) {
    std::string lowered = platform::text::lowercased(tint);
    std::string stripped;
    for (char c : lowered)
        if (c != '#') stripped += c;
    std::string_view trimmed = platform::text::trimSpacesAndTabs(stripped);
    return trimmed.empty() || trimmed == "000000" || trimmed == "000000ff";
}

std::string rawName(ActionType type) {
    return std::string(type.rawValue());
}

// A "sequence" pill stored before steps became pills: its first readable step becomes the
// pill's own action and the rest become following step pills.
void adoptMacroSteps(SliceConfig& pill) {
    if (pill.actionType != std::optional<std::string>("sequence")) return;
    std::vector<MacroConversion::OldStep> old;
    if (pill.steps)
        for (const auto& s : *pill.steps) old.push_back({s.kind, s.value, s.condition});
    pill.steps.reset();

    auto converted = MacroConversion::convert(old);
    if (!converted) {
        pill.actionType = "hotkey";
        pill.hotkey.clear();
        return;
    }
    const auto& first = converted->first;
    pill.actionType = rawName(first.type);
    pill.hotkey = first.type == ActionType::hotkey ? first.value : std::string();
    if (first.type == ActionType::launch)
        pill.bundleId = first.value;
    else if (first.type != ActionType::hotkey)
        pill.script = first.value;
    pill.stepCondition = first.condition;
    std::vector<SliceConfig> following;
    for (const auto& s : converted->following) following.push_back(SliceConfig::step(s));
    pill.thenSteps = std::move(following);

    std::string line = "[STEPS] Macro '" + pill.label + "' → a " + rawName(first.type) +
                       " pill with " + std::to_string(converted->following.size()) +
                       " following step(s)";
    if (converted->dropped >= 1)
        line += ", " + std::to_string(converted->dropped) + " unreadable step(s) dropped";
    DebugLog::write(line);
}

// Every key a pill object is read by, the folder flag of older files included.
bool isKnownKey(std::string_view key) {
#define KESTRAMOND_SLICE_KEY(type, name, key, coding, fallback) key,
    static const std::set<std::string_view, std::less<>> known = {
        KESTRAMOND_SLICE_FIELDS(KESTRAMOND_SLICE_KEY) "opensAsStrip"};
#undef KESTRAMOND_SLICE_KEY
    return !key.empty() && known.contains(key);
}

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// --- JSON ------------------------------------------------------------------------------------

#define KESTRAMOND_SLICE_DECODE_id(type, name, key) \
    out.name = reader.optional<platform::Uuid>(key).value_or(out.name);
#define KESTRAMOND_SLICE_DECODE_required(type, name, key) out.name = reader.required<type>(key);
#define KESTRAMOND_SLICE_DECODE_always(type, name, key) \
    out.name = reader.value<type>(key, out.name);
#define KESTRAMOND_SLICE_DECODE_optional(type, name, key) out.name = reader[key].decode<type>();
#define KESTRAMOND_SLICE_DECODE_seat(type, name, key) out.name = decodeSeat(reader[key]);
#define KESTRAMOND_SLICE_DECODE_memory(type, name, key)
#define KESTRAMOND_SLICE_DECODE(type, name, key, coding, fallback) \
    KESTRAMOND_SLICE_DECODE_##coding(type, name, key)

SliceConfig SliceConfig::fromJSON(const platform::JsonReader& reader) {
    if (!reader.isObject()) reader.typeMismatch("Dictionary");
    SliceConfig out;
    KESTRAMOND_SLICE_FIELDS(KESTRAMOND_SLICE_DECODE)
    if (out.tint && tintMeansNone(*out.tint)) out.tint.reset();
    // Folders stored before "openAs" existed carried a strip flag instead.
    if (!reader.contains("openAs") && reader.value<bool>("opensAsStrip", false))
        out.openAs = FolderOpenStyle::strip;
    adoptMacroSteps(out);
    for (const auto& item : reader.json().items())
        if (!isKnownKey(item.key())) out.unknownKeys[item.key()] = item.value();
    return out;
}

#define KESTRAMOND_SLICE_ENCODE_id(name, key) out[key] = platform::toJson(name);
#define KESTRAMOND_SLICE_ENCODE_required(name, key) out[key] = platform::toJson(name);
#define KESTRAMOND_SLICE_ENCODE_always(name, key) out[key] = platform::toJson(name);
#define KESTRAMOND_SLICE_ENCODE_optional(name, key) \
    if (name) out[key] = platform::toJson(*name);
#define KESTRAMOND_SLICE_ENCODE_seat(name, key) \
    if (name) out[key] = platform::toJson(*name);
#define KESTRAMOND_SLICE_ENCODE_memory(name, key)
#define KESTRAMOND_SLICE_ENCODE(type, name, key, coding, fallback) \
    KESTRAMOND_SLICE_ENCODE_##coding(name, key)

platform::Json SliceConfig::toJSON() const {
    platform::Json out = platform::Json::object();
    KESTRAMOND_SLICE_FIELDS(KESTRAMOND_SLICE_ENCODE)
    if (unknownKeys.is_object())
        for (const auto& item : unknownKeys.items())
            if (!out.contains(item.key())) out[item.key()] = item.value();
    return out;
}

SliceConfig SliceConfig::decode(std::string_view json) {
    return platform::decodeJson<SliceConfig>(json);
}

std::string SliceConfig::encode() const {
    return platform::writeJsonPretty(toJSON());
}

// --- Constructors ----------------------------------------------------------------------------

SliceConfig SliceConfig::blank(const platform::Uuid& id) {
    SliceConfig out;
    out.id = id;
    return out;
}

SliceConfig SliceConfig::launch(const std::string& bundleId, bool iconOnly) {
    SliceConfig out;
    out.label = AppName::display(bundleId);
    out.actionType = "launch";
    out.bundleId = bundleId;
    out.hideLabel = iconOnly;
    return out;
}

SliceConfig SliceConfig::file(const std::string& path, const std::string& label) {
    SliceConfig out;
    out.label = label;
    out.actionType = "file";
    out.script = path;
    return out;
}

SliceConfig SliceConfig::step(const MacroConversion::Step& step) {
    SliceConfig out;
    out.actionType = rawName(step.type);
    if (step.type == ActionType::hotkey)
        out.hotkey = step.value;
    else if (step.type == ActionType::launch)
        out.bundleId = step.value;
    else
        out.script = step.value;
    out.stepCondition = step.condition;
    return out;
}

// --- The alternative -------------------------------------------------------------------------

std::optional<SliceConfig> SliceConfig::altAction() const {
    if (!altActionBox || altActionBox->empty()) return std::nullopt;
    return altActionBox->front();
}

void SliceConfig::setAltAction(std::optional<SliceConfig> alt) {
    if (!alt) {
        altActionBox.reset();
        return;
    }
    std::vector<SliceConfig> box;
    box.push_back(std::move(*alt));
    altActionBox = std::move(box);
}

// --- Predicates and operations ---------------------------------------------------------------

bool SliceConfig::isFaceless() const {
    return label.empty() && icon.empty() && hotkey.empty() && !actionType &&
           (!children || children->empty());
}

bool SliceConfig::isParent() const {
    return actionType == std::optional<std::string>("submenu");
}

bool SliceConfig::opensWindows() const {
    return ActionType::from(actionType) == ActionType::launch && (!thenSteps || thenSteps->empty());
}

bool SliceConfig::isAppVolumeDial() const {
    if (ActionType::from(actionType) != ActionType::dial) return false;
    return startsWith(hotkey, "app:volume") || startsWith(script.value_or(""), "app:volume");
}

bool SliceConfig::ownsAltInRow() const {
    if (!altActionBox || altActionBox->empty()) return false;
    const auto& alt = altActionBox->front();
    if (!alt.slot) return true;
    return slot && *slot == *alt.slot;
}

bool SliceConfig::isActionComplete() const {
    int filled = 0;
    if (placements)
        for (const auto& p : *placements)
            if (p.kind != "empty") ++filled;
    return !ActionType::from(actionType)
                .missing(hotkey, bundleId.value_or(""), script.value_or(""), filled);
}

void SliceConfig::promoteFirstStep() {
    if (!thenSteps || thenSteps->empty()) return;
    std::vector<SliceConfig> rest(thenSteps->begin() + 1, thenSteps->end());
    SliceConfig first = std::move(thenSteps->front());
    copyAction(first);
    if (rest.empty())
        thenSteps.reset();
    else
        thenSteps = std::move(rest);
}

void SliceConfig::copyAction(const SliceConfig& other) {
    actionType = other.actionType;
    hotkey = other.hotkey;
    bundleId = other.bundleId;
    script = other.script;
    steps = other.steps;
    placements = other.placements;
    notionOpenIn = other.notionOpenIn;
    pasteThenReturn = other.pasteThenReturn;
    dialSensitivity = other.dialSensitivity;
    dialStep = other.dialStep;
    dialTurnFace = other.dialTurnFace;
    dialCorner = other.dialCorner;
    thenSteps = other.thenSteps;
    stepCondition = other.stepCondition;
}

std::string SliceConfig::stepsIdentity() const {
    static constexpr std::string_view kRecord = "\x1E", kGroup = "\x1D", kFile = "\x1C";
    std::string out;
    if (thenSteps) {
        bool firstStep = true;
        for (const auto& s : *thenSteps) {
            if (!firstStep) out += kGroup;
            firstStep = false;
            out += s.actionType.value_or("hotkey");
            out += kRecord;
            out += s.hotkey;
            out += kRecord;
            out += s.script.value_or("");
            out += kRecord;
            out += s.bundleId.value_or("");
            out += kRecord;
            out += s.stepCondition.value_or("");
        }
    }
    out += kFile;
    out += stepCondition.value_or("");
    return out;
}

// --- The core's views ------------------------------------------------------------------------

std::vector<SliceConfig> SliceConfig::subPills() const {
    return children ? *children : std::vector<SliceConfig>{};
}

void SliceConfig::setSubPills(std::vector<SliceConfig> pills) {
    // Walks that hand back an empty list must not give a childless pill an empty "children".
    if (pills.empty() && !children) return;
    children = std::move(pills);
}

}  // namespace kestramond
