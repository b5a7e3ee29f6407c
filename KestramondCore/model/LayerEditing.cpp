/*
 * Works out where layer buttons sit, how stepping through layers wraps, when layer edits are
 * allowed, which way an undo goes, and how layer names and keys are tidied. The functions hold no
 * state, so they can be called in any order.
 */
#include "KestramondCore/model/LayerEditing.h"

#include <algorithm>
#include <cstdint>

#include "KestramondCore/input/FocusKeys.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

int LayerRow::buttonCount(int layers) {
    return std::max(layers, 0) + 1;
}

double LayerRow::offset(int index, int count, double pitch) {
    // Dividing by 2.0 keeps the half step an even count needs: 4 buttons at pitch 40 sit at -60,
    // -20, 20 and 60.
    return pitch * (index - (count - 1) / 2.0);
}

LayerRow::Extent LayerRow::extent(int count, double pitch, double diameter) {
    if (count < 1) return {};
    double half = pitch * (count - 1) / 2.0 + diameter / 2.0;
    return {-half, half};
}

std::optional<int> LayerRow::stepped(int from, int count, int by) {
    if (count < 2 || by == 0 || from < 0 || from >= count) return std::nullopt;
    // 64-bit so a large step cannot overflow.
    std::int64_t n = count;
    // A C++ remainder keeps the sign of its left side, so n is added before the second one: from 0
    // by -1 among 4 gives -1, then 3.
    std::int64_t r = ((static_cast<std::int64_t>(from) + by) % n + n) % n;
    return static_cast<int>(r);
}

double LayerRow::viewY(double hubY, double lift) {
    return hubY + lift;
}

double LayerRow::screenY(double hubY, double lift) {
    return hubY - lift;
}

LayerRow::Extent LayerRow::union_(const Extent& a, const std::optional<Extent>& b) {
    if (!b) return a;
    return {std::min(a.left, b->left), std::max(a.right, b->right)};
}

bool ArrangeLayerSwitch::allowed(bool dragLive, bool deleteCardUp) {
    return !dragLive && !deleteCardUp;
}

bool ArrangeLayerEdit::allowed(bool folderOnScreen) {
    return !folderOnScreen;
}

ArrangeUndo::Route ArrangeUndo::route(bool structural, bool sameMenu, bool layerExists,
                                      bool layerShowing) {
    // The order matters: the layer flags count only for a non-structural edit in the same menu,
    // and a structural one restores the menu even if the layer is gone.
    if (!sameMenu) return Route::otherMenu;
    if (structural) return Route::restoreMenu;
    if (layerExists && layerShowing) return Route::here;
    if (layerExists) return Route::switchFirst;
    return Route::gone;
}

bool LayerNames::echoesALane(std::string_view name, const std::vector<std::string>& laneNames) {
    std::string wanted =
        platform::text::lowercased(platform::text::trimWhitespaceAndNewlines(name));
    // Without this, a blank name would match a lane whose name is empty.
    if (wanted.empty()) return false;
    return std::any_of(laneNames.begin(), laneNames.end(), [&](const std::string& lane) {
        return platform::text::lowercased(lane) == wanted;
    });
}

namespace detail {

std::string trimmedLayerName(std::string_view name) {
    return std::string(platform::text::trimWhitespaceAndNewlines(name));
}

std::string trimmedLayerKey(std::string_view key) {
    return std::string(platform::text::trimWhitespace(key));
}

std::string acceptedFocusKey(std::string_view key) {
    for (auto name : FocusKeys::offered)
        if (key == name) return std::string(name);
    return {};
}

}  // namespace detail

}  // namespace kestramond
