#pragma once

// The redraw census: how many view rebuilds each kind of change to the ring's model costs. Five
// builders of the ring content note their rebuild first thing; while the census watches a model
// (`target`, or its ghost, counted under "ghost·"), each note counts under its key, otherwise it
// costs two identity comparisons and builds no key. Performance runs count live on the real ring
// (`beginLive`, `endLive`); a developer build's scripted run ("com.kestramond.dev.redrawCensus")
// changes one property of an off-screen ring at a time and reports the rebuilds of each in the log
// and in `redraw-census.json`. Main thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/SliceConfig.h"

namespace kestramond {

class KestramondModel;

struct RedrawCensus {
    // One scripted change.
    struct Probe {
        std::string name;
        std::function<void(KestramondModel&)> apply;
    };
    // What one probe's counting window gathered, `at` seconds after the run started.
    struct Result {
        std::string name;
        std::map<std::string, int> counts;
        double at = 0;
    };

    // Root pill rebuilds count per pill while set (a performance run's repetition).
    static bool perPill;

    // ---- The hooks ----
    static void note(const KestramondModel* model, std::string_view key) {
        const State& s = state();
        if (model == s.target)
            ++countsOf()[std::string(key)];
        else if (model == s.ghost)
            ++countsOf()["ghost\u00B7" + std::string(key)];
    }
    // A root pill's rebuild: "rootPill.sprite", or "rootPill#3.sprite" while `perPill` is set.
    static void notePill(const KestramondModel* model, int index) {
        const State& s = state();
        if (model != s.target && model != s.ghost) return;
        note(model, perPill ? "rootPill#" + std::to_string(index) + ".sprite" : "rootPill.sprite");
    }

    // ---- Live counting ----
    // Empties the counts and counts for `model` (and `ghost`) from now on.
    static void beginLive(const KestramondModel* model, const KestramondModel* ghost = nullptr);
    // The counts since `beginLive`; counting stops and the counts are emptied.
    static std::map<std::string, int> endLive();
    static void end() { (void)endLive(); }
    static const KestramondModel* target() { return state().target; }
    static const KestramondModel* ghostTarget() { return state().ghost; }
    static const std::map<std::string, int>& counts() { return state().counts; }

    // ---- The scripted run ----
    static void observe();
    static void run();
    // The probes for `pills` root pills, with the folder at `folder` (none: the first twenty).
    static std::vector<Probe> probes(int pills, std::optional<int> folder,
                                     std::vector<SliceConfig> children);
    // The log lines and the report file.
    static void finish(const std::vector<Result>& results);
    static bool running();
    static std::filesystem::path reportPath();

private:
    struct State {
        const KestramondModel* target = nullptr;
        const KestramondModel* ghost = nullptr;
        std::map<std::string, int> counts;
    };
    static State& state();
    static std::map<std::string, int>& countsOf() { return state().counts; }
};

}  // namespace kestramond
