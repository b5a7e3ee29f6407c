/*
 * Turns a pair of spring states into a comparable key, finds what differs between two keys, and
 * decides from that which bands to mark. Control runs from assign, which fills a key, through
 * change, given the earlier and the later key, to marks, given one band slot. Values are compared
 * exactly, so even the smallest move in a copied one counts as a change.
 */
#include "Kestramond/view/layers/GooPoseKey.h"

#include <algorithm>

namespace kestramond {

namespace {

void gooPoseSwell(const GooSpringState& s, std::vector<std::pair<int, double>>& out) {
    out.clear();
    // Grows once, as the springs do.
    if (!s.hoverSwell.empty()) out.reserve(std::max<std::size_t>(8, s.hoverSwell.size()));
    // Only the first value of the pair is copied, so a change in the second alone marks nothing.
    for (const auto& [index, xv] : s.hoverSwell) out.emplace_back(index, xv.first);
}

std::array<double, 3> gooPoseCharge(const GooSpringState& s) {
    return {s.charge, static_cast<double>(s.chargeIndex), s.chargeFull};
}

}  // namespace

GooPoseKey::GooPoseKey(const GooSpringState& root, const GooSpringState& sat) {
    assign(root, sat);
}

void GooPoseKey::assign(const GooSpringState& root, const GooSpringState& sat) {
    gooPoseSwell(root, rootSwell);
    gooPoseSwell(sat, petalSwell);
    rootCharge = gooPoseCharge(root);
    petalCharge = gooPoseCharge(sat);
    present = root.present;
    presentVel = root.presentVel;
}

std::string GooPoseKey::Change::name() const {
    std::string out;
    auto add = [&](bool on, const char* part) {
        if (!on) return;
        if (!out.empty()) out += "+";
        out += part;
    };
    add(present, "present");
    add(root, "root");
    add(petals, "petals");
    return out;
}

GooPoseKey::Change GooPoseKey::change(const GooPoseKey& before, const GooPoseKey& after) {
    Change c;
    c.present = after.present != before.present || after.presentVel != before.presentVel;
    c.root = after.rootSwell != before.rootSwell || after.rootCharge != before.rootCharge;
    c.petals = after.petalSwell != before.petalSwell || after.petalCharge != before.petalCharge;
    return c;
}

// On a false return, reason keeps whatever it held before.
bool GooPoseKey::marks(const RingBandSlot& slot, const Change& change, std::string& reason) {
    using Kind = RingBandSlot::Kind;
    if (slot.kind == Kind::gooField) {
        reason = change.any() ? "goo:" + change.name() : "goo:tick";
        return true;
    }
    // A presence change marks every kind of slot, even those the switch leaves to default.
    bool marked = change.present;
    if (!marked) {
        switch (slot.kind) {
            case Kind::rootRows:
            case Kind::bodyRows:
            case Kind::coverRows:
            case Kind::inkBodies:
                marked = change.root;
                break;
            case Kind::petals:
                // A root change alone marks petals too, while a petals change alone leaves the
                // root kinds above unmarked.
                marked = change.root || change.petals;
                break;
            default:
                break;
        }
    }
    // The reason names the whole change, so a rootRows band gets "goo:root+petals" when both
    // moved.
    if (marked) reason = "goo:" + change.name();
    return marked;
}

}  // namespace kestramond
