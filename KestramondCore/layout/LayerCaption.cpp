/*
 * Turns a zero-based layer index and a raw name into caption text, and picks what the capsule
 * says.
 */
#include "KestramondCore/layout/LayerCaption.h"

#include "Platform/foundation/Text.h"

namespace kestramond {

std::string LayerCaption::text(int index, std::string_view name) {
    std::string out = std::to_string(index + 1);
    const std::string_view trimmed = platform::text::trimWhitespace(name);
    // A blank name leaves the bare number, with no dangling separator: index 1 gives "2".
    if (!trimmed.empty()) {
        out += separator;
        out += trimmed;
    }
    return out;
}

std::optional<std::string> LayerCaption::capsule(bool keyboardLocked,
                                                 const std::optional<std::string>& layerText) {
    // The lock hint replaces the layer text, even when there is none.
    if (keyboardLocked) return std::string(keyboardLockedHint);
    return layerText;
}

bool LayerCaption::shows(int current, int start, bool lingering) {
    return current != start || lingering;
}

}  // namespace kestramond
