#pragma once

// What a band build yields: one record per drawn thing (a root pill, a petal, a body, a mark, an
// empty box), plain values written on every pass and compared field by field with what the
// band's layers last showed. A band writes its records over those of its last pass, so their
// ids, piece lists, paths and closures reuse their storage. Positions are ring coordinates:
// origin at the ring frame's top-left corner, y down; a sprite's position is its centre.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/view/sprites/SpriteCall.h"
#include "Kestramond/view/sprites/SpriteSpec.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Path.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/geometry/Transform3D.h"
#include "Platform/ui/View.h"

namespace kestramond {

// A piece drawn as a filled shape instead of a bitmap, in the sprite's size box. Declared before
// the sprite, whose pieces hold an optional one: a nested type's member defaults are not yet known
// where the enclosing class asks whether it can be made.
struct RingSpriteVector {
    platform::drawing::Path path;
    platform::drawing::Color fill;
    double blur = 0;
    bool operator==(const RingSpriteVector&) const = default;
};

struct RingSprite {
    using Vector = RingSpriteVector;

    // One content layer of the sprite.
    struct Piece {
        // Unique within its sprite ("body", "face", "rest", "reaction").
        std::string key;
        // Evaluated only when the piece is described, under tracking: it must read every model
        // property its picture depends on inside the closure.
        SpriteCall<SpriteSpec()> spec;
        // The view rendered into the piece's bitmap when its picture must be redrawn.
        SpriteCall<platform::ui::View()> content;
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
        writeId(out, prefix, pill);
        return out;
    }
    // The same written over `out`, which keeps its storage.
    static void writeId(std::string& out, std::string_view prefix, const platform::Uuid& pill) {
        out.clear();
        out.reserve(prefix.size() + 36);
        out.append(prefix);
        pill.appendTo(out);
    }

    // Piece `index` of a sprite being written again: the piece kept there (its key's and path's
    // storage reused) with every other field at its default, or a new one at the end. A vector
    // piece keeps its vector, to be written over; any other drops it.
    Piece& refillPiece(std::size_t index, std::string_view key, bool isVector = false) {
        if (index >= pieces.size()) pieces.resize(index + 1);
        Piece& piece = pieces[index];
        piece.key.assign(key);
        piece.spec = nullptr;
        piece.content = nullptr;
        piece.opacity = 1;
        piece.blur = 0;
        if (!isVector)
            piece.vector.reset();
        else if (!piece.vector)
            piece.vector.emplace();
        return piece;
    }
    // Drops what the pieces' closures hold (content views, models), keeping every storage: a
    // sprite kept for the next pass refers to nothing.
    void release() {
        for (Piece& piece : pieces) {
            piece.spec = nullptr;
            piece.content = nullptr;
        }
    }
};

// Writes a band's sprite list again over the sprites it holds, in order, so each sprite reuses
// the storage of the one it replaces; the list ends where the writing ended.
class SpriteRefill {
public:
    explicit SpriteRefill(std::vector<RingSprite>& list) : list_(list) {}
    ~SpriteRefill() {
        if (list_.size() > used_) list_.resize(used_);
    }
    SpriteRefill(const SpriteRefill&) = delete;
    SpriteRefill& operator=(const SpriteRefill&) = delete;

    // The sprite to write next; it joins the list only through `keep`.
    RingSprite& next() {
        if (used_ == list_.size()) list_.emplace_back();
        return list_[used_];
    }
    void keep() { ++used_; }
    // Moves a sprite made elsewhere into the next place.
    void add(RingSprite&& sprite) {
        next() = std::move(sprite);
        keep();
    }

private:
    std::vector<RingSprite>& list_;
    std::size_t used_ = 0;
};

// The parts a folder petal's view is split into when drawn as separate pieces.
enum class SpritePiece { body, face, rest };

}  // namespace kestramond
