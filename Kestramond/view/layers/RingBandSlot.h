#pragma once

// Which part of the ring a band draws. Equal when the case and its payloads are equal; the hash
// takes the case's number, then the payloads (a z as its bits with -0 taken as +0).

#include <cstddef>
#include <string>

#include "KestramondCore/arrange/ArrangeSurface.h"

namespace kestramond {

struct RingBandSlot {
    // In declaration order; the position is the first value the hash combines.
    enum class Kind {
        rootRows,    // z: the root pills of that stacking layer
        petals,      // the open folder's petals
        altRows,     // surface, z: the alternative rows of that surface and layer
        parkedAlts,  // shown: the parked alternatives, while shown in arrange mode
        greyMarks,   // surface
        bodyRows,    // z: the coloured pill bodies of that layer
        coverRows,   // the cover bodies
        inkBodies,   // the ink bodies
        emptyBoxes,  // surface: the empty seat boxes
        gooField,    // no sprites: the goo field picture
    };

    Kind kind = Kind::gooField;
    double z = 0;
    ArrangeSurface surface = ArrangeSurface::root;
    bool shown = false;

    static RingBandSlot rootRows(double z) { return {Kind::rootRows, z, {}, false}; }
    static RingBandSlot petals() { return {Kind::petals, 0, {}, false}; }
    static RingBandSlot altRows(ArrangeSurface surface, double z) {
        return {Kind::altRows, z, surface, false};
    }
    static RingBandSlot parkedAlts(bool shown) { return {Kind::parkedAlts, 0, {}, shown}; }
    static RingBandSlot greyMarks(ArrangeSurface surface) {
        return {Kind::greyMarks, 0, surface, false};
    }
    static RingBandSlot bodyRows(double z) { return {Kind::bodyRows, z, {}, false}; }
    static RingBandSlot coverRows() { return {Kind::coverRows, 0, {}, false}; }
    static RingBandSlot inkBodies() { return {Kind::inkBodies, 0, {}, false}; }
    static RingBandSlot emptyBoxes(ArrangeSurface surface) {
        return {Kind::emptyBoxes, 0, surface, false};
    }
    static RingBandSlot gooField() { return {Kind::gooField, 0, {}, false}; }

    bool hasZ() const;
    bool hasSurface() const;
    bool operator==(const RingBandSlot& o) const;
    std::size_t hash() const;
    // The case name with its payloads, as log lines print it: "altRows(surface: root, z: 2.0)".
    std::string description() const;
    // The case name alone.
    const char* name() const;
};

struct RingBandSlotHash {
    std::size_t operator()(const RingBandSlot& s) const { return s.hash(); }
};

}  // namespace kestramond
