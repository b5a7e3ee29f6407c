/*
 * Picks at most one badge for a pill from its guard flags, and maps each badge to a symbol name.
 */
#include "KestramondCore/input/SafeguardBadge.h"

namespace kestramond {

std::string_view SafeguardBadge::symbol() const {
    switch (value_) {
        case undo:
            return "arrow.uturn.backward";
        case hardPress:
            return "hand.tap.fill";
        case confirm:
            return "checkmark.shield.fill";
        case clickOnly:
            return "cursorarrow.click";
    }
    return {};
}

// The first match wins: a pill with both undo and hard press shows undo, then hard press while
// reacting. A window pick skips confirm but can still show click-only.
std::optional<SafeguardBadge> SafeguardBadge::worn(bool requireConfirm, bool hardPress,
                                                   bool clickOnly, bool waitsForUndo, bool isFolder,
                                                   bool isWindowPick, bool reacting) {
    if (isFolder) return std::nullopt;
    if (waitsForUndo && !reacting) return SafeguardBadge::undo;
    if (hardPress) return SafeguardBadge::hardPress;
    if (requireConfirm && !isWindowPick) return SafeguardBadge::confirm;
    if (clickOnly) return SafeguardBadge::clickOnly;
    return std::nullopt;
}

}  // namespace kestramond
