#pragma once

// What a band build yields: one record per drawn thing (a root pill, a petal, a body, a mark, an
// empty box), plain values rebuilt on every pass and compared field by field with what the
// band's layers last showed. Positions are ring coordinates: origin at the ring frame's top-left
// corner, y down; a sprite's position is its centre.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/view/sprites/SpriteSpec.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Path.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/geometry/Transform3D.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct RingSprite {
    // A piece drawn as a filled shape instead of a bitmap, in the sprite's size box.
    struct Vector {
        platform::drawing::Path path;
        platform::drawing::Color fill;
        double blur = 0;
        bool operator==(const Vector&) const = default;
    };

    // One content layer of the sprite.
    struct Piece {
        // Unique within its sprite ("body", "face", "rest", "reaction").
        std::string key;
        // Evaluated only when the piece is described, under tracking: it must read every model
        // property its picture depends on inside the closure.
        std::function<SpriteSpec()> spec;
        // The view rendered into the piece's bitmap when its picture must be redrawn.
        std::function<platform::ui::View()> content;
        double opacity = 1;
        // Points; negative counts as 0; a vector piece uses its vector's blur instead.
        double blur = 0;
        std::optional<Vector> vector;
    };

    std::string id;
    platform::Size size;
    // Back to front: a piece's index is its z position inside the sprite.
    std::vector<Piece> pieces;
    platform::Point position;
    platform::Transform3D transform;
    double opacity = 1;
    // Points; negative counts as 0.
    double blur = 0;
    // Stacking order within the band (higher draws on top).
    double order = 0;
    // Offset of the device-pixel grid the position snaps to, in points.
    double snapHalf = 0;

    // "<prefix><pill id>", as sprite ids are written, made in one allocation.
    static std::string idOf(std::string_view prefix, const platform::Uuid& pill) {
        std::string out;
        out.reserve(prefix.size() + 36);
        out.append(prefix);
        pill.appendTo(out);
        return out;
    }
};

// The parts a folder petal's view is split into when drawn as separate pieces.
enum class SpritePiece { body, face, rest };

}  // namespace kestramond
