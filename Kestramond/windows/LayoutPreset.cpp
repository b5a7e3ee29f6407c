/*
 * Keeps the presets in one table, from which the names, titles and region lists are read by
 * reference. Going from a preset to its row is an index, while going from a stored name back to a
 * preset is a search. Blank placements for a new layout are built from the same region lists, so a
 * changed row changes both.
 */
#include "Kestramond/windows/LayoutPreset.h"

namespace kestramond {

namespace {

struct LayoutPresetRow {
    LayoutPreset preset;
    std::string raw;
    std::string title;
    std::vector<std::string> regions;
};

const std::array<LayoutPresetRow, 6>& layoutPresetRows() {
    using P = LayoutPreset;
    // Allocated once and never freed, so the references handed out stay valid until the process
    // ends.
    static const auto& rows = *new std::array<LayoutPresetRow, 6>{{
        {P::halves, "halves", "Halves", {"left-half", "right-half"}},
        {P::thirds, "thirds", "Thirds", {"first-third", "center-third", "last-third"}},
        {P::twoThirdsLeft, "twoThirdsLeft", "⅔ + ⅓", {"first-two-thirds", "last-third"}},
        {P::twoThirdsRight, "twoThirdsRight", "⅓ + ⅔", {"first-third", "last-two-thirds"}},
        {P::quarters,
         "quarters",
         "Quarters",
         {"top-left", "top-right", "bottom-left", "bottom-right"}},
        {P::topBottom, "topBottom", "Top + Bottom", {"top-half", "bottom-half"}},
    }};
    return rows;
}

const LayoutPresetRow& layoutPresetRow(LayoutPreset preset) {
    // The enum value is the index, so the rows must stay in the enum's order: `quarters` is 4 and
    // must be the fifth row.
    return layoutPresetRows()[static_cast<std::size_t>(preset)];
}

}  // namespace

const std::array<LayoutPreset, 6>& LayoutPresets::allCases() {
    static constexpr std::array<LayoutPreset, 6> all{
        LayoutPreset::halves,         LayoutPreset::thirds,   LayoutPreset::twoThirdsLeft,
        LayoutPreset::twoThirdsRight, LayoutPreset::quarters, LayoutPreset::topBottom};
    return all;
}

const std::string& LayoutPresets::rawValue(LayoutPreset preset) {
    return layoutPresetRow(preset).raw;
}

std::optional<LayoutPreset> LayoutPresets::fromRawValue(std::string_view raw) {
    // Case matters: "halves" is found, while the title "Halves" gives none.
    for (const auto& row : layoutPresetRows())
        if (row.raw == raw) return row.preset;
    return std::nullopt;
}

const std::string& LayoutPresets::title(LayoutPreset preset) {
    return layoutPresetRow(preset).title;
}

const std::vector<std::string>& LayoutPresets::regions(LayoutPreset preset) {
    return layoutPresetRow(preset).regions;
}

std::vector<LayoutPlacement> LayoutPresets::emptyPlacements(LayoutPreset preset) {
    std::vector<LayoutPlacement> placements;
    // `halves` gives two placements, "left-half" then "right-half"; ids are random, so two calls
    // for the same preset give placements with different ids.
    for (const auto& region : regions(preset)) {
        LayoutPlacement placement;
        placement.id = platform::Uuid::random();
        placement.region = region;
        placement.kind = "empty";
        placements.push_back(std::move(placement));
    }
    return placements;
}

}  // namespace kestramond
