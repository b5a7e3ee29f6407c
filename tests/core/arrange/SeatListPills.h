#pragma once

// Builders and readable pictures of seat lists for the arrange engine's tests: a ring is read
// back as one label per seat ("." nothing, "_" a faceless entry) and one per shelf seat.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "tests/core/model/TestPill.h"

namespace kestramond::testing {

using Slots = std::vector<std::optional<int>>;

// Pills "m0", "m1", … with the given slots.
inline std::vector<TestPill> seated(const Slots& slots) {
    std::vector<TestPill> out;
    for (std::size_t i = 0; i < slots.size(); ++i)
        out.push_back(pill("m" + std::to_string(i)).withSlot(slots[i]));
    return out;
}

// Real mains with the given labels on seats 0, 1, 2, …
inline std::vector<TestPill> ringOf(const std::vector<std::string>& labels) {
    std::vector<TestPill> out;
    for (std::size_t i = 0; i < labels.size(); ++i)
        out.push_back(pill(labels[i]).withSlot(static_cast<int>(i)));
    return out;
}

inline TestPill riding(std::string_view name) {
    return pill(name);
}

inline TestPill parkedAt(std::string_view name, int seat, bool unlinked = false) {
    TestPill p = pill(name).withSlot(seat);
    p.unlinked = unlinked;
    return p;
}

// A faceless entry; `name` only makes its id stable.
inline TestPill blank(std::string_view name = "blank", std::optional<int> slot = std::nullopt) {
    TestPill p;
    p.id = uid(name);
    p.slot = slot;
    return p;
}

// Failures name the pill instead of dumping its bytes.
inline void PrintTo(const TestPill& p, std::ostream* os) {
    *os << (p.isFaceless() ? "faceless" : p.label) << "@"
        << (p.slot ? std::to_string(*p.slot) : "-") << (p.unlinked ? " unlinked" : "");
    if (const std::optional<TestPill> alt = p.altItem()) {
        *os << " [";
        PrintTo(*alt, os);
        *os << "]";
    }
}

inline Slots slotsOf(const std::vector<TestPill>& list) {
    Slots out;
    for (const TestPill& p : list) out.push_back(p.slot);
    return out;
}

// One label per seat: the first entry seated there.
inline std::string mainsOf(const std::vector<TestPill>& list, int slotCount) {
    const std::vector<int> table = DualList::slotTable(list, slotCount);
    std::string out;
    for (int seat = 0; seat < slotCount; ++seat) {
        std::string label = ".";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (table[i] != seat) continue;
            label = list[i].isFaceless() ? "_" : list[i].label;
            break;
        }
        out += (seat ? " " : "") + label;
    }
    return out;
}

// One label per shelf seat: the alternative shown there.
inline std::string shelfOf(const std::vector<TestPill>& list, int slotCount) {
    std::string out;
    for (int seat = 0; seat < slotCount; ++seat) {
        std::string label = ".";
        if (const std::optional<int> host = DualList::shownAltHost(list, slotCount, seat))
            label = list[static_cast<std::size_t>(*host)].altItem()->label;
        out += (seat ? " " : "") + label;
    }
    return out;
}

// The entry whose main or alternative has this label.
inline const TestPill* hostOf(const std::vector<TestPill>& list, std::string_view label) {
    for (const TestPill& p : list) {
        if (p.label == label) return &p;
        if (const std::optional<TestPill> alt = p.altItem(); alt && alt->label == label) return &p;
    }
    return nullptr;
}

// The alternative with this label wherever it is hosted.
inline std::optional<TestPill> altNamed(const std::vector<TestPill>& list, std::string_view label) {
    for (const TestPill& p : list)
        if (std::optional<TestPill> alt = p.altItem(); alt && alt->label == label) return alt;
    return std::nullopt;
}

}  // namespace kestramond::testing
