// The key rules that run per key event on the event tap, and the hotkey codec.
#include <benchmark/benchmark.h>

#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/RingKeys.h"

namespace {

using namespace kestramond;

// Times the parsing of two hotkey spellings and the decision on who owns a pressed key while a
// ring is up. The parse benchmarks repeat one fixed string each. The owner benchmark builds its
// snapshot and situations before the loop, so an iteration covers exactly two owner calls.
void BM_ParseNatural(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(KeyCodeMap::parse(" ctrl + alt + shift + k "));
}
BENCHMARK(BM_ParseNatural);

void BM_ParseQMK(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(KeyCodeMap::parse("LCTL(LSFT(LALT(KC_SPC)))"));
}
BENCHMARK(BM_ParseQMK);

void BM_RingKeyOwner(benchmark::State& state) {
    const DirectionKeys::Layout layout = DirectionKeys::Layout::standard();
    RingKeys::Snapshot snapshot;
    snapshot.liveDirectionKeys = DirectionKeys::liveKeys(DirectionKeys::allClusters(), layout);
    snapshot.openLayerKeys = {18, 19, 20, std::nullopt, 21};
    snapshot.laneLayerKeys = {{TriggerStep::Lane::main, {18, 19}},
                              {TriggerStep::Lane::context, {22, 23, 26}}};
    // The pending lane is the context one, whose list holds 22, the main-row 6. The open layer's
    // keys lack it, so the two lists disagree about this key.
    RingKeys::Situation layerKey;
    layerKey.keyCode = 88;  // keypad 6, read as the main-row 6
    layerKey.ringHasKeys = true;
    layerKey.pendingLane = TriggerStep::Lane::context;
    // A copy, so the two situations differ in nothing but the key code.
    RingKeys::Situation directionKey = layerKey;
    directionKey.keyCode = 126;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RingKeys::owner(layerKey, snapshot));
        benchmark::DoNotOptimize(RingKeys::owner(directionKey, snapshot));
    }
}
BENCHMARK(BM_RingKeyOwner);

}  // namespace
