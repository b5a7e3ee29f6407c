#pragma once

// An image as a value. The renderer does not exist yet, so an image holds no pixels: it is its
// size and scale, its flags, the system symbol it shows or a description of what it shows, and
// the list of what was drawn into it, in order. That is enough to compose images (a badge over an
// icon) and to check their geometry in tests; the renderer will give images their pixels.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/drawing/Font.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

struct Image {
    // One drawing step into the image, in its own coordinates (origin at the bottom left).
    struct Operation {
        enum class Kind {
            image,  // another image, `content` being its description
            clear,  // the rectangle erased to clear colour, copying rather than blending
            text,   // `content` in `font`, black
        };
        Kind kind = Kind::image;
        Rect rect;
        std::string content;
        Font font;
        bool operator==(const Operation&) const = default;
    };

    Size size;
    double scale = 1;
    // Drawn as a mask that takes the colour of its place (the menu bar's tint).
    bool isTemplate = false;
    std::optional<std::string> symbolName;
    std::string accessibilityDescription;
    std::string description;
    std::vector<Operation> operations;

    // The system symbol `name`.
    static Image systemSymbol(std::string name, std::string accessibilityDescription) {
        Image image;
        image.description = "symbol " + name;
        image.symbolName = std::move(name);
        image.accessibilityDescription = std::move(accessibilityDescription);
        return image;
    }
    // A new, empty (clear) image.
    static Image blank(Size size, std::string description = "drawn") {
        Image image;
        image.size = size;
        image.description = std::move(description);
        return image;
    }

    void draw(const Image& image, Rect rect) {
        operations.push_back({Operation::Kind::image, rect, image.description, {}});
    }
    void clear(Rect rect) { operations.push_back({Operation::Kind::clear, rect, {}, {}}); }
    void drawText(std::string text, Rect rect, Font font) {
        operations.push_back({Operation::Kind::text, rect, std::move(text), font});
    }

    bool operator==(const Image&) const = default;
};

}  // namespace platform::drawing
