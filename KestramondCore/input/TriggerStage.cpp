/*
 * Gives each trigger stage its texts and commit behaviour from one table, and converts stages to
 * and from names and JSON. The accessors all go through the same row lookup, so a stage's settings
 * are changed in the table alone. Older settings, a commit style plus a release flag, are mapped
 * onto a stage.
 */
#include "KestramondCore/input/TriggerStage.h"

namespace kestramond {

namespace {

struct StageRow {
    std::string_view title;
    std::string_view subtitle;
    std::string_view commitStyle;
    bool releaseCommits;
};

// Rows must stay in the order of the Value enum, since its number is the index.
constexpr std::array<StageRow, 3> kStages{{
    {"1 · Click",
     "Beginner — a swipe only arms the pill; letting go (the finger, or the held key) fires it, "
     "sliding back cancels",
     "crossing", true},
    {"2 · Swipe past the pill",
     "Knows the menu — the pill fires the moment your swipe crosses the line just past it",
     "crossing", false},
    {"3 · Swipe toward the pill",
     "Expert, hold a key and swipe — the pill fires on the way, before your swipe reaches it",
     "stroke", false},
}};

const StageRow& row(TriggerStage s) {
    // The index is not range-checked, so a new stage needs its own row.
    return kStages[static_cast<std::size_t>(s)];
}

}  // namespace

std::string_view TriggerStage::rawValue() const {
    return platform::enumName(value_);
}

std::optional<TriggerStage> TriggerStage::fromRawValue(std::string_view raw) {
    if (auto v = platform::enumFromName<Value>(raw)) return TriggerStage(*v);
    return std::nullopt;
}

std::string_view TriggerStage::title() const {
    return row(*this).title;
}
std::string_view TriggerStage::subtitle() const {
    return row(*this).subtitle;
}
std::string_view TriggerStage::commitStyle() const {
    return row(*this).commitStyle;
}
bool TriggerStage::releaseCommits() const {
    return row(*this).releaseCommits;
}

TriggerStage TriggerStage::migrated(std::string_view commitStyle, bool releaseCommits) {
    // Stroke wins whatever the flag says: "stroke" with true gives swipeToward. Any other style
    // string is decided by the flag alone.
    if (commitStyle == "stroke") return swipeToward;
    return releaseCommits ? click : swipePast;
}

TriggerStage TriggerStage::fromJSON(const platform::JsonReader& reader) {
    return reader.decode<Value>();
}

platform::Json TriggerStage::toJSON() const {
    return platform::Json(std::string(rawValue()));
}

}  // namespace kestramond
