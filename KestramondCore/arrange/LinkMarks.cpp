/*
 * Turns seat occupancy into link marks, finds which marks left between two sets, and picks how one
 * glyph moves during a drag. In both ways of building marks a couple takes precedence over a
 * parked alternative on the same seat, but the version with identities also needs a main on the
 * couple's seat. Results depend on the arguments alone, so there is no call order to keep.
 */
#include "KestramondCore/arrange/LinkMarks.h"

#include <algorithm>
#include <cstdint>

namespace kestramond {

using platform::Uuid;

std::set<LinkMarks::Mark> LinkMarks::decide(const std::vector<int>& mainOrds,
                                            const std::vector<int>& parkedAltOrds,
                                            const std::vector<int>& coupleOrds) {
    const std::set<int> mains(mainOrds.begin(), mainOrds.end());
    const std::set<int> couples(coupleOrds.begin(), coupleOrds.end());
    std::set<Mark> out;
    for (int s : couples) out.insert({s, true});
    for (int s : parkedAltOrds)
        if (mains.contains(s) && !couples.contains(s)) out.insert({s, false});
    return out;
}

std::vector<LinkMarks::SeatMark> LinkMarks::seatMarks(const std::map<int, Uuid>& mainAt,
                                                      const std::map<int, Uuid>& parkedAltAt,
                                                      const std::map<int, Uuid>& coupleAt) {
    std::vector<SeatMark> out;
    for (const auto& [s, alt] : coupleAt) {
        auto main = mainAt.find(s);
        if (main != mainAt.end()) out.push_back({s, true, pairID(main->second, alt)});
    }
    for (const auto& [s, alt] : parkedAltAt) {
        if (coupleAt.contains(s)) continue;
        auto main = mainAt.find(s);
        if (main != mainAt.end()) out.push_back({s, false, pairID(main->second, alt)});
    }
    // Couples were appended before parked alternatives, so the two runs still need merging by
    // seat. No seat occurs twice, because the second loop skips every couple seat.
    std::stable_sort(out.begin(), out.end(),
                     [](const SeatMark& a, const SeatMark& b) { return a.ord < b.ord; });
    return out;
}

// Two equal ids cancel to all zero bytes, so the sides must differ for the result to tell pairs
// apart.
Uuid LinkMarks::pairID(const Uuid& a, const Uuid& b) {
    Uuid::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(a.bytes()[i] ^ b.bytes()[i]);
    return Uuid(bytes);
}

// With linked 2 and unlinked 5 before and only linked 3 after, the result is linked 2; unlinked 5
// just vanished, as no new unlinked mark appeared.
std::vector<LinkMarks::Mark> LinkMarks::moved(const std::set<Mark>& from,
                                              const std::set<Mark>& to) {
    bool cameLinked = false;
    bool cameUnlinked = false;
    for (const Mark& m : to) {
        if (from.contains(m)) continue;
        (m.linked ? cameLinked : cameUnlinked) = true;
    }
    std::vector<Mark> out;
    for (const Mark& m : from)
        if (!to.contains(m) && (m.linked ? cameLinked : cameUnlinked)) out.push_back(m);
    return out;
}

// The order of the tests decides: a side swap pins even the held row, and the held row ignores any
// previewed row.
GlyphRide LinkMarks::glyphRide(bool isHeldRow, bool sidesSwap, bool rowLinked, bool rowInSwap,
                               std::optional<int> previewedRow) {
    if (sidesSwap) return GlyphRide::pinnedToSeat();
    if (isHeldRow) return rowLinked ? GlyphRide::rides() : GlyphRide::pinnedToSeat();
    if (previewedRow) return GlyphRide::followsPreview(*previewedRow);
    if (rowLinked && !rowInSwap) return GlyphRide::rides();
    return GlyphRide::pinnedToSeat();
}

}  // namespace kestramond
