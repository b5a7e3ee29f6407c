// The JSON writer and reader on a generated document of about 1 MB.
#include <benchmark/benchmark.h>

#include "Platform/foundation/Coding.h"

namespace {

// Times the JSON writer and reader on one synthetic configuration of 40 menus with 60 pills each,
// 2,400 pill objects in all. The document is built before either timed loop starts. The reader is
// fed the writer's own pretty-printed text, so a change in the writer's layout also changes what
// the parse benchmark reads. Both report throughput from the length of that text.
platform::Json makeDocument() {
    platform::Json menus = platform::Json::object();
    for (int m = 0; m < 40; ++m) {
        platform::Json pills = platform::Json::array();
        for (int p = 0; p < 60; ++p) {
            // The base has 12 digits, so p = 7 gives a tail of 100000000007 and every id keeps one
            // length. The label carries characters outside ASCII, which puts multi-byte text
            // through both directions.
            pills.push_back({{"id", "5F0B3A2E-1111-4C7A-9E21-" + std::to_string(100000000000 + p)},
                             {"label", "Pill " + std::to_string(p) + " — ✓"},
                             {"hotkey", "ctrl+alt+shift+cmd+" + std::to_string(p % 10)},
                             {"scale", 0.7 * 0.75 + p / 1000.0},
                             {"enabled", p % 2 == 0},
                             {"slot", p}});
        }
        menus["ctx:com.example.app" + std::to_string(m)] = {{"layers", {{{"slices", pills}}}}};
    }
    return {{"version", 14}, {"menus", menus}};
}

void BM_WriteJsonPretty(benchmark::State& state) {
    platform::Json doc = makeDocument();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = platform::writeJsonPretty(doc);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteJsonPretty)->Unit(benchmark::kMillisecond);

void BM_ParseJson(benchmark::State& state) {
    std::string text = platform::writeJsonPretty(makeDocument());
    for (auto _ : state) {
        auto doc = platform::parseJson(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

}  // namespace
