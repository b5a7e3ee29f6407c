// One frame of each looping schematic drawn into a 330 x 212 canvas at scale 2, as the demo
// stage shows them, at a phase that moves every pass. Prints the time per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "Kestramond/settings/CommitSchematic.h"
#include "Kestramond/settings/CompassSchematic.h"
#include "Kestramond/settings/GestureSchematic.h"
#include "Kestramond/settings/PadSchematic.h"
#include "Kestramond/settings/SubmenuStylePicker.h"
#include "Kestramond/settings/TriggerModeSchematic.h"
#include "Platform/drawing/Canvas.h"

namespace {

// Runs any schematic type that has a draw taking the context, the size and a phase. The schematic
// is held by value and reused for every frame, so building it isn't timed.
template <class S>
void schematicFrame(benchmark::State& state, S schematic) {
    // One surface serves all passes, which keeps its creation out of the frame time.
    platform::drawing::RenderSurface surface({330, 212}, 2);
    auto& g = surface.context();
    double p = 0;
    for (auto _ : state) {
        // The context is shared between passes, so save and restore keep a transform or clip set
        // by one frame from piling up in the next.
        g.save();
        schematic.draw(g, {330, 212}, p);
        g.restore();
        p += 1.0 / 180;  // 30 frames a second over the 6 s loop
        // Keeps the phase in the range from 0 up to but not including 1. Subtracting 1 instead of
        // resetting to 0 keeps the overshoot: 1.003 goes on at 0.003.
        if (p >= 1) p -= 1;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SchematicFrameCommit(benchmark::State& s) {
    schematicFrame(s, kestramond::CommitSchematic{"velocity", std::nullopt});
}
void BM_SchematicFrameTrigger(benchmark::State& s) {
    schematicFrame(s, kestramond::TriggerModeSchematic{"smart", std::nullopt});
}
void BM_SchematicFrameCompass(benchmark::State& s) {
    schematicFrame(s, kestramond::CompassSchematic{"switch", std::nullopt});
}
void BM_SchematicFramePad(benchmark::State& s) {
    schematicFrame(s, kestramond::PadSchematic{"both", std::nullopt});
}
void BM_SchematicFrameGesture(benchmark::State& s) {
    schematicFrame(s, kestramond::GestureSchematic{"armfill", std::nullopt});
}
// Unlike the other schematics, this one is built from its style string alone.
void BM_SchematicFrameSubmenu(benchmark::State& s) {
    schematicFrame(s, kestramond::SubmenuSchematic{"satellite"});
}

}  // namespace

BENCHMARK(BM_SchematicFrameCommit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicFrameTrigger)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicFrameCompass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicFramePad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicFrameGesture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchematicFrameSubmenu)->Unit(benchmark::kMicrosecond);
