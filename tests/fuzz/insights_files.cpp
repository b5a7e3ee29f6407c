// The usage counts, the switch statistics and the shortcut map's file from any bytes: every
// fault reads as less (or nothing), never a crash; what reads writes and reads again the same.

#include "Kestramond/usage/ShortcutMapStore.h"
#include "Kestramond/usage/ToggleStats.h"
#include "Kestramond/usage/UsageObserver.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using kestramond::ShortcutMapStore;
using kestramond::ToggleStats;
using kestramond::UsageSnapshot;

void fuzzUsage(std::string_view bytes) {
    const UsageSnapshot::FileRead first = UsageSnapshot::read(bytes);
    const std::string encoded = first.snapshot.encoded();
    const UsageSnapshot::FileRead second = UsageSnapshot::read(encoded);
    if (!second.whole || second.snapshot != first.snapshot)
        kestramond::fuzz::roundTripFailed("usage.json", encoded, second.snapshot.encoded());
}

void fuzzToggleStats(std::string_view bytes) {
    const auto first = ToggleStats::decode(bytes);
    if (!first) return;
    // Dates are written in whole seconds: the second reading is the fixed point.
    const std::string encoded = ToggleStats::encode(*first);
    const auto second = ToggleStats::decode(encoded);
    if (!second) kestramond::fuzz::roundTripFailed("toggle-stats.json", encoded, "(did not read)");
    const std::string again = ToggleStats::encode(*second);
    const auto third = ToggleStats::decode(again);
    if (!third || *third != *second) kestramond::fuzz::roundTripFailed("toggle-stats.json", encoded, again);
}

// The store without its dates, which move by the rounding of the 2001 offset.
ShortcutMapStore withoutDates(ShortcutMapStore store) {
    for (auto& entry : store.apps) entry.second.scanned = {};
    for (auto& tested : store.tested) tested.when = {};
    return store;
}

void fuzzShortcutMap(std::string_view bytes) {
    ShortcutMapStore first;
    try {
        first = ShortcutMapStore::decode(bytes);
    } catch (const std::exception&) {
        return;
    }
    const std::string encoded = first.encoded();
    ShortcutMapStore second;
    try {
        second = ShortcutMapStore::decode(encoded);
    } catch (const std::exception&) {
        kestramond::fuzz::roundTripFailed("shortcut-map.json", encoded, "(did not read)");
    }
    if (withoutDates(second) != withoutDates(first))
        kestramond::fuzz::roundTripFailed("shortcut-map.json", encoded, second.encoded());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = kestramond::fuzz::text(data, size);
    fuzzUsage(bytes);
    fuzzToggleStats(bytes);
    fuzzShortcutMap(bytes);
    return 0;
}
