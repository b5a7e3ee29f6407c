/*
 * Keeps the key layout of the two hand clusters and answers which direction, cluster or compass
 * slot a key code stands for. Every layout is built through the two-list constructor, which
 * removes clashes, so the lookup table made from it has one entry per key code. The lookups
 * rebuild that table on each call and then filter it by the enabled clusters. Edits return a new
 * layout and go through the same constructor, so the rules hold after a change as well.
 */
#include "KestramondCore/input/DirectionKeys.h"

#include <limits>

namespace kestramond {

namespace {

using Cluster = DirectionKeys::Cluster;
using Dir = DirectionKeys::Dir;

// Missing entries become empty slots and entries past the fourth are dropped.
DirectionKeys::Slots fourSlots(const std::vector<std::optional<std::uint16_t>>& side) {
    DirectionKeys::Slots slots{};
    for (std::size_t i = 0; i < slots.size() && i < side.size(); ++i) slots[i] = side[i];
    return slots;
}

std::vector<std::optional<std::uint16_t>> asList(const DirectionKeys::Slots& slots) {
    return {slots.begin(), slots.end()};
}

bool validSlot(int slot) {
    return slot >= 0 && slot <= 3;
}

}  // namespace

std::string_view DirectionKeys::Cluster::rawValue() const {
    switch (value_) {
        case arrows:
            return "arrows";
        case left:
            return "left";
        case right:
            return "right";
    }
    return "arrows";
}

std::string_view DirectionKeys::Cluster::title() const {
    switch (value_) {
        case arrows:
            return "Arrows";
        case left:
            return "Left hand";
        case right:
            return "Right hand";
    }
    return "Arrows";
}

std::optional<Cluster> DirectionKeys::Cluster::fromRawValue(std::string_view raw) {
    // Compares with `rawValue`, so the names are spelled in one place for both directions.
    for (Value v : allCases)
        if (Cluster(v).rawValue() == raw) return Cluster(v);
    return std::nullopt;
}

DirectionKeys::ClusterSet DirectionKeys::allClusters() {
    return {Cluster::arrows, Cluster::left, Cluster::right};
}

DirectionKeys::Layout::Layout() : Layout(standard()) {}

DirectionKeys::Layout::Layout(const std::vector<std::optional<std::uint16_t>>& left,
                              const std::vector<std::optional<std::uint16_t>>& right)
    : left_(fourSlots(left)), right_(fourSlots(right)) {
    // Starting with the arrow codes makes `insert` fail for an arrow bound in a hand cluster, just
    // as it does for a code seen earlier. The losing slot is emptied, not removed, so the other
    // slots keep their directions. With 13 on both sides, the left keeps it and the right slot
    // becomes empty.
    std::set<std::uint16_t> used(arrowKeys.begin(), arrowKeys.end());
    for (Slots* side : {&left_, &right_}) {
        for (auto& slot : *side) {
            if (!slot) continue;
            if (!used.insert(*slot).second) slot.reset();
        }
    }
}

// Each side falls back on its own, and the result is still normalised: a stored left side holding
// 33 empties the standard right side's up slot, which uses 33 too.
DirectionKeys::Layout::Layout(const std::optional<StoredForm>& stored)
    : Layout(storedSide(stored, "left", standard().left_),
             storedSide(stored, "right", standard().right_)) {}

std::vector<std::optional<std::uint16_t>> DirectionKeys::Layout::storedSide(
    const std::optional<StoredForm>& stored, std::string_view name, const Slots& fallback) {
    if (!stored) return asList(fallback);
    auto it = stored->find(std::string(name));
    if (it == stored->end() || it->second.size() != 4) return asList(fallback);
    std::vector<std::optional<std::uint16_t>> out;
    for (std::int64_t n : it->second) {
        if (n >= 0 && n <= std::numeric_limits<std::uint16_t>::max()) {
            out.push_back(static_cast<std::uint16_t>(n));
        } else {
            // An empty slot holds the place, so [13, -1, 1, 2] still has 1 as down and 2 as right.
            out.push_back(std::nullopt);
        }
    }
    return out;
}

// Must use the two-list constructor: the default constructor delegates here, so calling it would
// recurse without end.
DirectionKeys::Layout DirectionKeys::Layout::standard() {
    // Left hand W A S D; right hand [ ; ' \ (up, left, down, right).
    return Layout(std::vector<std::optional<std::uint16_t>>{13, 0, 1, 2},
                  std::vector<std::optional<std::uint16_t>>{33, 41, 39, 42});
}

DirectionKeys::Slots DirectionKeys::Layout::keys(Cluster cluster) const {
    switch (cluster) {
        case Cluster::arrows:
            return {arrowKeys[0], arrowKeys[1], arrowKeys[2], arrowKeys[3]};
        case Cluster::left:
            return left_;
        case Cluster::right:
            return right_;
    }
    return {};
}

std::map<std::uint16_t, DirectionKeys::Entry> DirectionKeys::Layout::table() const {
    std::map<std::uint16_t, Entry> out;
    for (Cluster::Value c : Cluster::allCases) {
        const Slots slots = keys(c);
        // The slot index picks the direction from `ordered`. No entry overwrites another, because
        // the constructor has already made the codes unique across all clusters.
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]) out[*slots[i]] = Entry{ordered[i], c};
    }
    return out;
}

DirectionKeys::Layout::Verdict DirectionKeys::Layout::verdict(std::uint16_t key, int slot,
                                                              Cluster cluster) const {
    // The arrows can't be rebound, and a slot outside 0 to 3 is refused here before it is used as
    // an index below.
    if (cluster == Cluster::arrows || !validSlot(slot)) return Verdict::fixed();
    const auto t = table();
    auto it = t.find(key);
    if (it == t.end()) return Verdict::ok();
    const Entry& e = it->second;
    // A key already in the requested slot is not a clash with itself, so setting it again is
    // accepted.
    if (e.cluster == cluster && e.dir == ordered[static_cast<std::size_t>(slot)])
        return Verdict::ok();
    return Verdict::taken(e.dir, e.cluster);
}

DirectionKeys::Layout DirectionKeys::Layout::setting(std::optional<std::uint16_t> key, int slot,
                                                     Cluster cluster) const {
    if (cluster == Cluster::arrows || !validSlot(slot)) return *this;
    // An empty key skips the verdict, so clearing a hand slot is never refused. A key bound
    // elsewhere is not moved: its old slot has to be cleared first.
    if (key && verdict(*key, slot, cluster) != Verdict::ok()) return *this;
    Slots l = left_;
    Slots r = right_;
    (cluster == Cluster::left ? l : r)[static_cast<std::size_t>(slot)] = key;
    return Layout(asList(l), asList(r));
}

DirectionKeys::StoredForm DirectionKeys::Layout::stored() const {
    auto side = [](const Slots& slots) {
        std::vector<std::int64_t> out;
        // Empty slots are written as -1, which `storedSide` reads back as empty, so each side
        // keeps the four numbers it needs to be accepted.
        for (const auto& k : slots) out.push_back(k ? static_cast<std::int64_t>(*k) : -1);
        return out;
    };
    return {{"left", side(left_)}, {"right", side(right_)}};
}

DirectionKeys::ClusterSet DirectionKeys::clusters(const std::vector<std::string>& names) {
    ClusterSet out;
    // The result is a set, so "ijkl" and "punct" together give the right cluster once.
    for (const auto& name : names) {
        if (name == "wasd") {
            out.insert(Cluster::left);
        } else if (name == "ijkl" || name == "punct") {
            out.insert(Cluster::right);
        } else if (auto c = Cluster::fromRawValue(name)) {
            out.insert(*c);
        }
    }
    return out;
}

std::optional<Cluster> DirectionKeys::cluster(std::uint16_t key, const Layout& layout) {
    const auto t = layout.table();
    auto it = t.find(key);
    if (it == t.end()) return std::nullopt;
    return it->second.cluster;
}

bool DirectionKeys::isDirection(std::uint16_t key, const ClusterSet& enabled,
                                const Layout& layout) {
    return dir(key, enabled, layout).has_value();
}

std::optional<Dir> DirectionKeys::dir(std::uint16_t key, const ClusterSet& enabled,
                                      const Layout& layout) {
    const auto t = layout.table();
    auto it = t.find(key);
    // A key bound in a disabled cluster counts as no direction, unlike in `cluster`, which ignores
    // the enabled set.
    if (it == t.end() || !enabled.contains(it->second.cluster)) return std::nullopt;
    return it->second.dir;
}

std::set<std::uint16_t> DirectionKeys::liveKeys(const ClusterSet& enabled, const Layout& layout) {
    std::set<std::uint16_t> out;
    for (const auto& [key, entry] : layout.table())
        if (enabled.contains(entry.cluster)) out.insert(key);
    return out;
}

std::optional<int> DirectionKeys::slot(const std::vector<std::uint16_t>& held,
                                       const ClusterSet& enabled, const Layout& layout) {
    const auto t = layout.table();
    Dir combined;
    for (std::uint16_t key : held) {
        auto it = t.find(key);
        // Directions are merged as bits, so press order doesn't matter and two keys for the same
        // direction, such as the up arrow and a left-hand up key, count once. Disabled or unbound
        // keys add nothing.
        if (it != t.end() && enabled.contains(it->second.cluster)) combined |= it->second.dir;
    }
    // Up (1) and right (2) combine to 3, which is slot 1. Up and down give 5, which matches no
    // row, so opposite keys yield no slot.
    static const std::array<std::pair<Dir, int>, 8> kSlots{{
        {Dir::up, 0},
        {Dir{Dir::up, Dir::right}, 1},
        {Dir::right, 2},
        {Dir{Dir::right, Dir::down}, 3},
        {Dir::down, 4},
        {Dir{Dir::down, Dir::left}, 5},
        {Dir::left, 6},
        {Dir{Dir::up, Dir::left}, 7},
    }};
    for (const auto& [d, s] : kSlots)
        if (d == combined) return s;
    return std::nullopt;
}

// Only single directions have a glyph; a diagonal or empty set gives an empty string.
std::string_view DirectionKeys::arrowGlyph(Dir d) {
    if (d == Dir::up) return "↑";
    if (d == Dir::right) return "→";
    if (d == Dir::down) return "↓";
    if (d == Dir::left) return "←";
    return "";
}

}  // namespace kestramond
