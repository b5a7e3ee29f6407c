/*
 * Compares, hashes and prints band slots by the fields that count for their kind. hasZ and
 * hasSurface say which do, and operator== and hash both ask them, so equal slots hash alike. name
 * and description switch on the kind themselves, so a new kind with a payload has to be added in
 * both groups.
 */
#include "Kestramond/view/layers/RingBandSlot.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <functional>

namespace kestramond {

namespace {

// The result depends on the order of the calls, since each value is mixed with shifted copies of
// the seed so far.
void bandSlotCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

bool RingBandSlot::hasZ() const {
    return kind == Kind::rootRows || kind == Kind::altRows || kind == Kind::bodyRows;
}

bool RingBandSlot::hasSurface() const {
    return kind == Kind::altRows || kind == Kind::greyMarks || kind == Kind::emptyBoxes;
}

bool RingBandSlot::operator==(const RingBandSlot& o) const {
    if (kind != o.kind) return false;
    // A field the kind does not use is ignored: two petals slots with different z are equal.
    if (hasSurface() && surface != o.surface) return false;
    if (hasZ() && !(z == o.z)) return false;
    if (kind == Kind::parkedAlts && shown != o.shown) return false;
    return true;
}

std::size_t RingBandSlot::hash() const {
    std::size_t seed = 0;
    bandSlotCombine(seed, static_cast<std::size_t>(kind));
    if (hasSurface()) bandSlotCombine(seed, static_cast<std::size_t>(surface));
    if (hasZ()) {
        const double plain = z == 0 ? 0.0 : z;  // -0 hashes as +0
        bandSlotCombine(seed, static_cast<std::size_t>(std::bit_cast<std::uint64_t>(plain)));
    }
    if (kind == Kind::parkedAlts) bandSlotCombine(seed, shown ? 1 : 0);
    return seed;
}

const char* RingBandSlot::name() const {
    switch (kind) {
        case Kind::rootRows:
            return "rootRows";
        case Kind::petals:
            return "petals";
        case Kind::altRows:
            return "altRows";
        case Kind::parkedAlts:
            return "parkedAlts";
        case Kind::greyMarks:
            return "greyMarks";
        case Kind::bodyRows:
            return "bodyRows";
        case Kind::coverRows:
            return "coverRows";
        case Kind::inkBodies:
            return "inkBodies";
        case Kind::emptyBoxes:
            return "emptyBoxes";
        case Kind::gooField:
            return "gooField";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "?";
}

std::string RingBandSlot::description() const {
    std::string out = name();
    const char* surfaceName = surface == ArrangeSurface::root ? "root" : "satellite";
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, z);
    std::string zText(buffer, written.ptr);
    // to_chars writes the shortest form, so 2 comes out as "2" and gains ".0". Text with a point,
    // an exponent, inf or nan holds one of these characters and is kept.
    if (zText.find_first_of(".eni") == std::string::npos) zText += ".0";
    switch (kind) {
        case Kind::rootRows:
        case Kind::bodyRows:
            return out + "(z: " + zText + ")";
        case Kind::altRows:
            return out + "(surface: " + surfaceName + ", z: " + zText + ")";
        case Kind::parkedAlts:
            return out + "(shown: " + (shown ? "true" : "false") + ")";
        case Kind::greyMarks:
        case Kind::emptyBoxes:
            return out + "(surface: " + surfaceName + ")";
        default:
            return out;
    }
}

}  // namespace kestramond
