#pragma once

// What a pill's icon shows, decided once for every surface that draws a pill; the picking of one
// bitmap size out of a multi-size icon; and the tint a pill body is painted with.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct PillGlyph {
    using Image = platform::drawing::Image;

    struct Source {
        enum class Kind {
            confirmSymbol,
            hotkeyText,
            windowCommand,
            layout,
            favicon,
            customIcon,
            appIcon,
            fileIcon,
            emoji,
            symbol,
            appMark,
            brandMark,
            letter,
        };
        Kind kind = Kind::letter;
        // The symbol name, hotkey text, window command name or emoji; the app's bundle
        // identifier for its icon.
        std::string text;
        std::optional<Image> image;
        std::vector<LayoutPlacement> placements;

        bool operator==(const Source&) const = default;
    };

    SliceConfig slice;
    double iconSize = 0;
    double pillSize = 0;
    bool appIconFace = false;

    // Drawn at the environment's display scale; the caller sets the frame.
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const PillGlyph&) const = default;

    // The first test that yields wins; the letter tile is the last resort.
    static Source source(const SliceConfig& slice, bool appIconFace);
    // The colour hex the glyph is drawn in, when the pill sets one.
    static std::optional<std::string> glyphColorHex(const SliceConfig& slice);
    // The text of the letter tile: the label's first character upper-cased, or "?".
    static std::string letter(const SliceConfig& slice);
};

struct IconRep {
    using Image = platform::drawing::Image;

    struct Key {
        std::uint64_t image = 0;  // the source's identity, never its address
        std::int64_t px = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return std::hash<std::uint64_t>()(key.image) * 31 + std::hash<std::int64_t>()(key.px);
        }
    };
    static constexpr std::size_t kBound = 512;

    static std::unordered_map<Key, Image, KeyHash>& picked();
    // An image holding only the representation that suits `px` device pixels, or the image
    // itself when it has one representation or none (or px is not a usable number).
    static Image forDrawing(const Image& image, double px);
};

struct PillPaint {
    // The tint the body is painted with; none or empty paints none.
    static std::optional<std::string> hex(const SliceConfig& slice, bool showsAlternate);
};

}  // namespace kestramond
