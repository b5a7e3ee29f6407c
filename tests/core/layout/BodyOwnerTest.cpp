/*
 * Checks which part draws the body of a root item or a petal, given flags that may hold at the
 * same time. For a root the rules are ranked and one owner comes out, together with whether the
 * body travels. For a petal the answer is three separate flags, so more than one owner, or none,
 * is possible.
 */
#include "KestramondCore/layout/BodyOwner.h"

#include <gtest/gtest.h>

#include <string>

namespace kestramond {
namespace {

using Owner = RootBodyOwner;

TEST(RootBodyOwner, FirstRuleThatAppliesDecides) {
    struct Case {
        std::string name;
        RootBodyInput in;
        Owner owner;
        bool travels;
    };
    // Starts from a default input, so a case names only the flags it switches on.
    auto with = [](auto set) {
        RootBodyInput in;
        set(in);
        return in;
    };
    // The pairs of flags fix the ranking: an empty seat beats a tint, dragging beats lying beneath
    // a folder, and receding beats opening. A tinted, receded item is drawn only if it has a body
    // colour. Pill view ownership alone does not mean travel: opening or closing on its own
    // travels, but a resting fixture and closing in the band do not.
    const Case cases[] = {
        {"nothing set", {}, Owner::canvas, false},
        {"empty seat, tinted", with([](auto& i) { i.seatEmpty = i.tinted = true; }), Owner::none,
         false},
        {"dragged beneath a folder", with([](auto& i) { i.dragged = i.beneathFolder = true; }),
         Owner::pillView, false},
        {"resting fixture while opening",
         with([](auto& i) { i.restingFixture = i.opening = true; }), Owner::pillView, false},
        {"tinted, receded, no colour", with([](auto& i) { i.tinted = i.receded = true; }),
         Owner::none, false},
        {"tinted, receded, with colour",
         with([](auto& i) { i.tinted = i.receded = i.hasBodyColour = true; }), Owner::coloured,
         false},
        {"tinted beneath a folder", with([](auto& i) { i.tinted = i.beneathFolder = true; }),
         Owner::backing, false},
        {"receded", with([](auto& i) { i.receded = true; }), Owner::none, false},
        {"closing in the band", with([](auto& i) { i.closing = i.layerBand = true; }),
         Owner::pillView, false},
        {"opening alone", with([](auto& i) { i.opening = true; }), Owner::pillView, true},
        {"opening, receded", with([](auto& i) { i.opening = i.receded = true; }), Owner::none,
         false},
        {"closing alone", with([](auto& i) { i.closing = true; }), Owner::pillView, true},
        {"the band", with([](auto& i) { i.layerBand = true; }), Owner::band, false},
    };
    for (const auto& c : cases) {
        // Owner and travel are checked on the same input, because both answers must agree about
        // which rule applied.
        EXPECT_EQ(rootBodyOwner(c.in), c.owner) << c.name;
        EXPECT_EQ(rootBodyTravels(c.in), c.travels) << c.name;
    }
}

TEST(PetalBodyOwner, EligibleLayersAndTheView) {
    struct Case {
        std::string name;
        PetalBodyInput in;
        PetalBodyOwners expected;
    };
    auto with = [](auto set) {
        PetalBodyInput in;
        set(in);
        return in;
    };
    // A tint normally leaves just the third flag set, but under a cover the first stays set as
    // well. Being held clears the first and sets the third. Being held as an alternate alone keeps
    // the first, and combined with held it clears all three. An empty seat also keeps the band
    // from owning the body.
    const Case cases[] = {
        {"nothing set", {}, {true, false, false}},
        {"tinted under a cover",
         with([](auto& i) { i.tinted = i.underCover = true; }),
         {true, false, true}},
        {"tinted in the open", with([](auto& i) { i.tinted = true; }), {false, false, true}},
        {"held", with([](auto& i) { i.held = true; }), {false, false, true}},
        {"held as an alternate", with([](auto& i) { i.heldAsAlt = true; }), {true, false, false}},
        {"held, also as an alternate",
         with([](auto& i) { i.held = i.heldAsAlt = true; }),
         {false, false, false}},
        {"empty seat in the band",
         with([](auto& i) { i.seatEmpty = i.layerBand = true; }),
         {false, false, false}},
        {"in the band", with([](auto& i) { i.layerBand = true; }), {false, true, false}},
        {"a card owns it", with([](auto& i) { i.cardOwns = true; }), {false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(PetalBodyOwner::owners(c.in), c.expected) << c.name;
}

}  // namespace
}  // namespace kestramond
