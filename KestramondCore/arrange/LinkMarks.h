#pragma once

// The rules behind arrange mode's link marks: a linked mark where a main and its own alternative
// form a couple, an unlinked mark where a parked alternative shows over a main; a pair identity
// that survives the two trading sides; which marks moved between two pictures; and how a mark's
// glyph rides while a row is dragged. Pure.

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "KestramondCore/arrange/GlyphRide.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct LinkMarks {
    struct Mark {
        int ord = 0;
        bool linked = false;  // a linked couple, else a parked alternative
        auto operator<=>(const Mark&) const = default;
    };
    struct SeatMark {
        int ord = 0;
        bool linked = false;
        platform::Uuid id{};  // the pair identity
        bool operator==(const SeatMark&) const = default;
    };

    // Linked marks on couple seats; unlinked marks on parked-alternative seats that hold a main
    // and no couple. A parked alternative over an empty seat gets none.
    static std::set<Mark> decide(const std::vector<int>& mainOrds,
                                 const std::vector<int>& parkedAltOrds,
                                 const std::vector<int>& coupleOrds);
    // The same with identities, from seat → main id, seat → parked alternative id and seat →
    // couple alternative id; sorted by seat.
    static std::vector<SeatMark> seatMarks(const std::map<int, platform::Uuid>& mainAt,
                                           const std::map<int, platform::Uuid>& parkedAltAt,
                                           const std::map<int, platform::Uuid>& coupleAt);
    // The two ids' bytes combined by exclusive or: symmetric, no version bits set.
    static platform::Uuid pairID(const platform::Uuid& a, const platform::Uuid& b);
    // The marks of `from` gone from `to` while a mark of the same kind appeared elsewhere.
    static std::vector<Mark> moved(const std::set<Mark>& from, const std::set<Mark>& to);
    static GlyphRide glyphRide(bool isHeldRow, bool sidesSwap, bool rowLinked, bool rowInSwap,
                               std::optional<int> previewedRow);
};

}  // namespace kestramond
