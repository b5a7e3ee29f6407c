/*
 * Builds each text by switching on the value's kind and printing just the fields named for that
 * kind, so a number or flag that another kind would use does not show up in the result. Two small
 * helpers keep flags and number pairs in one format, and the folder operations call `take` for
 * their last part. Nothing is kept between calls.
 */
#include "Kestramond/arrange/ArrangeText.h"

namespace kestramond {

namespace {

// Spelled out because `std::to_string` would turn a bool into 1 or 0.
std::string arrangeTextFlag(bool on) {
    return on ? "true" : "false";
}

// Labels bring their own colon and space, so an empty label leaves a bare number: 2 and 5 give
// "rotate(from: 2, to: 5)" with labels and "swapMains(2, 5)" without.
std::string arrangeTextPair(const char* name, const char* a, int x, const char* b, int y) {
    return std::string(name) + "(" + a + std::to_string(x) + ", " + b + std::to_string(y) + ")";
}

}  // namespace

std::string ArrangeText::take(SatHover::Take take) {
    switch (take) {
        case SatHover::Take::whole:
            return "whole";
        case SatHover::Take::mainOnly:
            return "mainOnly";
        case SatHover::Take::altOnly:
            return "altOnly";
    }
    // Reached only by a value outside the enumerators; the function must still return a string.
    return "whole";
}

std::string ArrangeText::op(const SatHover::Op& op) {
    using K = SatHover::Op::Kind;
    switch (op.kind) {
        case K::rotate:
            return arrangeTextPair("rotate", "from: ", op.from, "to: ", op.to);
        case K::swapMains:
            return arrangeTextPair("swapMains", "", op.from, "", op.to);
        case K::swapRows:
            return arrangeTextPair("swapRows", "", op.from, "", op.to);
        case K::mainToAlt:
            return arrangeTextPair("mainToAlt", "from: ", op.from, "to: ", op.to);
        case K::altToMain:
            return arrangeTextPair("altToMain", "fromRow: ", op.from, "toRow: ", op.to);
        case K::moveAlt:
            return arrangeTextPair("moveAlt", "from: ", op.from, "to: ", op.to);
        case K::swapSides:
            // One-row kinds carry their row in `from`; `to` is not printed.
            return "swapSides(row: " + std::to_string(op.from) + ")";
        case K::arriveMain:
            return "arriveMain(row: " + std::to_string(op.from) + ")";
        case K::arriveAlt:
            return "arriveAlt(row: " + std::to_string(op.from) + ")";
        case K::splitToNew:
            return "splitToNew(atStart: " + arrangeTextFlag(op.atStart) +
                   ", takeAlt: " + arrangeTextFlag(op.takeAlt) + ")";
        case K::moveRowToNew:
            return "moveRowToNew(atStart: " + arrangeTextFlag(op.atStart) + ")";
        // Both folder kinds share a layout and print `to` as the target: from 1, to 4 gives
        // "makeFolder(from: 1, target: 4, take: altOnly)".
        case K::makeFolder:
        case K::intoFolder:
            return std::string(op.kind == K::makeFolder ? "makeFolder" : "intoFolder") +
                   "(from: " + std::to_string(op.from) + ", target: " + std::to_string(op.to) +
                   ", take: " + take(op.take) + ")";
        case K::none:
            return "none";
    }
    return "none";
}

std::string ArrangeText::seat(const SatHover::Seat& seat) {
    switch (seat.kind) {
        case SatHover::Seat::Kind::petal:
            return "petal(row: " + std::to_string(seat.row) + ")";
        case SatHover::Seat::Kind::shelf:
            return "shelf(row: " + std::to_string(seat.row) + ")";
        case SatHover::Seat::Kind::newSlice:
            return "newSlice(atStart: " + arrangeTextFlag(seat.atStart) + ")";
    }
    return "nil";
}

std::string ArrangeText::held(const SatHover::Held& held) {
    switch (held.kind) {
        case SatHover::Held::Kind::main:
            return "main(row: " + std::to_string(held.row) + ")";
        case SatHover::Held::Kind::alt:
            return "alt(row: " + std::to_string(held.row) +
                   ", linked: " + arrangeTextFlag(held.linked) + ")";
        case SatHover::Held::Kind::newcomer:
            return "newcomer";
    }
    return "newcomer";
}

}  // namespace kestramond
