/*
 * Keeps the fixed texts of the system toggles in one table and answers lookups from it. Raw value,
 * display name and symbol are read by using the enum value as the row index, and a compile-time
 * check holds the rows to enum order. Text is turned back into a toggle by a linear search, which
 * script parsing reaches only after its prefix rules have failed to match. A second constant array
 * backs the spans handed to callers, so these stay valid for the whole run of the program.
 */
#include "KestramondCore/model/SystemToggle.h"

#include <array>

namespace kestramond {

namespace {

using T = SystemToggle;

// The toggle is stored although the row's position implies it: the order check compares the two,
// and the search by raw value returns it.
struct ToggleRow {
    T::Case toggle;
    std::string_view raw;
    std::string_view displayName;
    std::string_view symbol;
};

// In case order.
constexpr std::array<ToggleRow, T::caseCount> kToggleRows{{
    {T::mute, "mute", "Mute", "speaker.slash.fill"},
    {T::darkmode, "darkmode", "Dark Mode", "circle.lefthalf.filled"},
    {T::lock, "lock", "Lock Screen", "lock.fill"},
    {T::playpause, "playpause", "Play / Pause", "playpause.fill"},
    {T::wifi, "wifi", "Wi-Fi", "wifi"},
    {T::focus, "focus", "Focus", "moon.fill"},
    {T::shortcutmap, "shortcutmap", "Shortcut Map", "keyboard.badge.ellipsis"},
    {T::arrange, "arrange", "Arrange Mode", "arrow.up.and.down.and.arrow.left.and.right"},
    {T::next, "next", "Next Track", "forward.fill"},
    {T::previous, "previous", "Previous Track", "backward.fill"},
    {T::volumeUp, "volumeUp", "Volume Up", "speaker.wave.3.fill"},
    {T::volumeDown, "volumeDown", "Volume Down", "speaker.wave.1.fill"},
    {T::brightnessUp, "brightnessUp", "Brightness Up", "sun.max.fill"},
    {T::brightnessDown, "brightnessDown", "Brightness Down", "sun.min.fill"},
    {T::keyboardLightUp, "keyboardLightUp", "Keyboard Light Up", "light.max"},
    {T::keyboardLightDown, "keyboardLightDown", "Keyboard Light Down", "light.min"},
    {T::launchpad, "launchpad", "Apps (Launchpad)", "square.grid.3x3.fill"},
    {T::missionControl, "missionControl", "Mission Control", "rectangle.3.group.fill"},
    {T::confetti, "confetti", "Confetti", "party.popper.fill"},
    {T::layerFocus, "layerFocus", "Focus Mode", "scope"},
    {T::modifierOpens, "modifierOpens", "Modifier opens", "control"},
}};

// Checks that row i holds case i, which the indexing in toggleRow depends on. A forgotten row is
// caught as well: the last entry would be zero-filled and read as `mute`. A new case needs a row,
// an entry in kToggleAllCases and a higher caseCount.
constexpr bool toggleRowsInCaseOrder() {
    for (std::size_t i = 0; i < kToggleRows.size(); ++i)
        if (static_cast<std::size_t>(kToggleRows[i].toggle) != i) return false;
    return true;
}
static_assert(toggleRowsInCaseOrder());

// The order matters here too, because offered() drops whatever stands last. A missing entry does
// not compile, since SystemToggle has no default constructor.
constexpr std::array<SystemToggle, T::caseCount> kToggleAllCases{T::mute,
                                                           T::darkmode,
                                                           T::lock,
                                                           T::playpause,
                                                           T::wifi,
                                                           T::focus,
                                                           T::shortcutmap,
                                                           T::arrange,
                                                           T::next,
                                                           T::previous,
                                                           T::volumeUp,
                                                           T::volumeDown,
                                                           T::brightnessUp,
                                                           T::brightnessDown,
                                                           T::keyboardLightUp,
                                                           T::keyboardLightDown,
                                                           T::launchpad,
                                                           T::missionControl,
                                                           T::confetti,
                                                           T::layerFocus,
                                                           T::modifierOpens};

// There is no bounds check, so the value must be below caseCount, as it is for every named case.
const ToggleRow& toggleRow(SystemToggle t) {
    return kToggleRows[static_cast<std::size_t>(static_cast<T::Case>(t))];
}

}  // namespace

std::optional<SystemToggle> SystemToggle::fromRawValue(std::string_view raw) {
    for (const auto& r : kToggleRows)
        if (r.raw == raw) return r.toggle;
    return std::nullopt;
}

std::span<const SystemToggle> SystemToggle::allCases() {
    return kToggleAllCases;
}

// Returns the first 20 of the 21 entries without copying. A case added after `modifierOpens` would
// be the one left out, and `modifierOpens` would be offered.
std::span<const SystemToggle> SystemToggle::offered() {
    // `modifierOpens` is the last case.
    return std::span<const SystemToggle>(kToggleAllCases).first(caseCount - 1);
}

std::optional<SystemToggle> SystemToggle::from(std::string_view script) {
    // A prefix test, so a longer text such as "focus:x" also gives `focus`. A new raw value
    // beginning with "focus" could not be reached through this method.
    if (script.starts_with("focus")) return focus;
    // The colon is part of the prefix. A bare "modifierOpens" still resolves through the exact
    // search below, but a bare "padTapOpens" gives nothing.
    if (script.starts_with("modifierOpens:") || script.starts_with("padTapOpens:"))
        return modifierOpens;
    return fromRawValue(script);
}

std::string_view SystemToggle::rawValue() const {
    return toggleRow(*this).raw;
}
std::string_view SystemToggle::displayName() const {
    return toggleRow(*this).displayName;
}
std::string_view SystemToggle::symbol() const {
    return toggleRow(*this).symbol;
}
bool SystemToggle::actsInRing() const {
    return value_ == arrange;
}

}  // namespace kestramond
