#pragma once

// Which cursor the system shows now. It belongs to whatever app is under the pointer, and only
// the window server's private calls tell: a cheap seed that changes with every cursor change,
// and the size and hot spot of the image shown. A catalogue, built once by showing each known
// system cursor in turn, maps those metrics to a kind. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "KestramondCore/overlays/PointerShape.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct SystemCursorReader {
    // A cursor image's metrics in half points.
    struct Key {
        int w = 0, h = 0, hx = 0, hy = 0;
        Key() = default;
        Key(int w, int h, int hx, int hy) : w(w), h(h), hx(hx), hy(hy) {}
        // Each value doubled and rounded.
        Key(platform::Size size, platform::Point hot);
        // "wxh@hx,hy".
        std::string description() const;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    using Catalogue = std::unordered_map<Key, SystemCursorKind, KeyHash>;

    // None without the private call (logged once).
    static std::optional<std::int32_t> seed();
    // The metrics of the cursor shown now; none when they cannot be read.
    static std::optional<Key> currentKey();
    // Built on first use, then kept.
    static const Catalogue& catalogue();
    // The kind of a key: the catalogue's, else unknown; unknown without a key.
    static SystemCursorKind kind(const std::optional<Key>& key);
};

// Whether the focused element of the front app takes typing, through Accessibility; cached for
// 0.4 s so a burst of key presses asks about three times a second. Main thread.
struct FocusedTextProbe {
    struct Answer {
        bool isText = false;
        std::string role;  // "AXTextField/-", "no-focus", ...
        bool operator==(const Answer&) const = default;
    };
    static Answer focusedIsText();
};

}  // namespace kestramond
