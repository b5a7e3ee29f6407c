/*
 * Checks that a pointer press belongs to whatever it began on, either a named window or the ring,
 * until it ends. PointerOwnership keeps that claim between calls, so the order of events matters
 * and the cases are written as sequences.
 */
#include "KestramondCore/input/PointerOwnership.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestramond {
namespace {

using E = PointerOwnership::Event;

// An empty hit means no window was under the pointer; an empty owner means that the event goes to
// the ring.
struct Step {
    E event;
    std::optional<std::string_view> hit;
    std::optional<std::string> owner;
};

// A down sets the claim, replacing an older one. Drag and scroll follow it wherever the pointer
// is, and the up still goes to the holder before the claim ends. So after a press on A, the first
// up goes to A and the second to what is hit. A move means no button is down, so it drops the
// claim at once.
TEST(PointerOwnership, APressStaysWithWhereItBegan) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a drag from the ring stays with the ring",
         {{E::down, std::nullopt, std::nullopt},
          {E::drag, "Notes", std::nullopt},
          {E::scroll, "Notes", std::nullopt},
          {E::up, "Notes", std::nullopt},
          {E::drag, "Notes", "Notes"}}},
        {"a press on a window stays with it over the ring",
         {{E::down, "A", "A"},
          {E::scroll, std::nullopt, "A"},
          {E::drag, std::nullopt, "A"},
          {E::up, std::nullopt, "A"},
          {E::up, std::nullopt, std::nullopt}}},
        {"a move ends a window's claim",
         {{E::down, "A", "A"}, {E::move, "B", "B"}, {E::drag, std::nullopt, std::nullopt}}},
        {"a move ends the ring's claim",
         {{E::down, std::nullopt, std::nullopt}, {E::move, "B", "B"}, {E::drag, "C", "C"}}},
        {"a new press forgets the old holder",
         {{E::down, "A", "A"},
          {E::down, std::nullopt, std::nullopt},
          {E::drag, "A", std::nullopt}}},
        {"a new press on a window after the ring's",
         {{E::down, std::nullopt, std::nullopt},
          {E::down, "B", "B"},
          {E::drag, std::nullopt, "B"}}},
        {"free events go to what is hit",
         {{E::move, "A", "A"}, {E::scroll, std::nullopt, std::nullopt}, {E::up, "C", "C"}}},
    };
    for (const auto& c : cases) {
        // A fresh object per case keeps one sequence's claim from leaking into the next.
        PointerOwnership ownership;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            EXPECT_EQ(ownership.owner(s.event, s.hit), s.owner) << c.name << ", step " << i;
        }
    }
}

TEST(PointerOwnership, RecordAndClaims) {
    PointerOwnership ownership;
    // The returned owner is ignored here; the call is made for the claim it records.
    ownership.owner(E::down, std::nullopt);
    EXPECT_TRUE(ownership.ringHolds);
    ownership.owner(E::up, "Notes");
    // Comparing with a new object shows that the up leaves nothing behind, neither the ring's
    // claim nor a window name.
    EXPECT_EQ(ownership, PointerOwnership{});

    EXPECT_TRUE(PointerOwnership::claims(true, false));
    EXPECT_TRUE(PointerOwnership::claims(false, true));
    EXPECT_FALSE(PointerOwnership::claims(false, false));
}

}  // namespace
}  // namespace kestramond
