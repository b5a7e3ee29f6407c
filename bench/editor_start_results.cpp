// The pill editor's start search for a three-letter query over 300 library pills and 400
// installed apps: the time of one `startResults` call and the allocations it makes.
#include <benchmark/benchmark.h>

#include <fstream>

#include "AllocationCount.h"
#include "Kestramond/actions/InstalledApps.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/RunLoop.h"
#include "bench/SimulatedDesktop.h"

namespace {

using kestramond::AddShortcutSheet;
using kestramond::SliceConfig;

// Ignoring case, two of the twelve words contain the query "not": "Notes" at its start and
// "Keynote" inside. Over 400 apps that makes 34 and 33 names.
const char* const kStartWords[] = {"Notes",    "Mail", "Music", "Photos", "Terminal", "Preview",
                                   "Calendar", "Maps", "Books", "Safari", "Numbers",  "Keynote"};

// Writes 400 minimal app bundles under the home folder, each with an Info.plist that holds just an
// identifier, then waits until the app search can find them.
void startResultsApps() {
    const auto root = platform::Paths::home() / "Applications";
    for (int i = 0; i < 400; ++i) {
        const std::string name = std::string(kStartWords[i % 12]) + " " + std::to_string(i);
        const auto contents = root / (name + ".app") / "Contents";
        std::filesystem::create_directories(contents);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before `warm` is called.
        std::ofstream(contents / "Info.plist")
            << "<plist><dict><key>CFBundleIdentifier</key><string>com.example.app" << i
            << "</string></dict></plist>";
    }
    kestramond::InstalledApps::warm();
    // Turns the main run loop until a search returns something, which keeps the wait for the app
    // list out of the timing. The limit of 2000 turns ends the wait even if nothing turns up.
    for (int turn = 0; turn < 2000 && kestramond::InstalledApps::search("not", 1).empty(); ++turn)
        platform::RunLoop::main().runOnce(0.01);
}

void BM_EditorStartResults(benchmark::State& state) {
    bench::SimulatedDesktop desktop;
    for (int i = 0; i < 300; ++i) {
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        // 7 and 12 share no factor, so the step of 7 visits every word before repeating: 300 pills
        // use each word 25 times, in a different order from the apps.
        pill.label = std::string(kStartWords[(i * 7) % 12]) + " pill " + std::to_string(i);
        pill.actionType = i % 2 ? "url" : "shell";
        pill.script = "https://example.org/" + std::to_string(i);
        kestramond::PillLibrary::shared().add(pill);
    }
    startResultsApps();
    const AddShortcutSheet sheet;
    AddShortcutSheet::EditState s = sheet.initialState();
    s.startText = "not";
    const long before = bench::allocationCount();
    // Lives outside the loop so the last pass's row count can be reported. The results themselves
    // are freed inside each pass, so that cost is timed too.
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto results = sheet.startResults(s);
        rows = results.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EditorStartResults)->Unit(benchmark::kMicrosecond);

}  // namespace
