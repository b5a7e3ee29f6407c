#pragma once

// The developer redraw census: while a census runs for a model (`target`), views note each redraw
// under a name; redraws of the census's ghost model count under "ghost·" and the name. With
// `perPill` set, root-pill redraws also count under one entry per pill. Main thread.

#include <map>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class KestramondModel;

struct RedrawCensus {
    // Per-pill counting of root-pill redraws.
    static inline bool perPill = false;

    // Empties the counts and counts for `model` (and `ghost`) from now on.
    static void beginLive(const KestramondModel* model, const KestramondModel* ghost = nullptr) {
        state().model = model;
        state().ghost = ghost;
        state().counts.clear();
    }
    static void start(const KestramondModel* model, const KestramondModel* ghost = nullptr) {
        beginLive(model, ghost);
    }
    // Counting stops; the counts stay until the next census.
    static void stop() {
        state().model = nullptr;
        state().ghost = nullptr;
    }
    // Counting stops and the counts are emptied.
    static void end() {
        stop();
        state().counts.clear();
    }
    static const KestramondModel* target() { return state().model; }
    static const KestramondModel* ghostTarget() { return state().ghost; }

    static void note(const KestramondModel* model, const std::string& label) {
        State& s = state();
        if (!model) return;
        if (model == s.model)
            ++s.counts[label];
        else if (model == s.ghost)
            ++s.counts["ghost\u00B7" + label];
    }
    // A root pill's redraw: counted under its index while `perPill` is set.
    static void notePill(const KestramondModel* model, int index) {
        if (perPill && model && model == state().model)
            ++state().counts["pill[" + std::to_string(index) + "]"];
    }
    static int count(const std::string& label) {
        const auto& counts = state().counts;
        auto it = counts.find(label);
        return it == counts.end() ? 0 : it->second;
    }
    static const std::map<std::string, int>& counts() { return state().counts; }

private:
    struct State {
        const KestramondModel* model = nullptr;
        const KestramondModel* ghost = nullptr;
        std::map<std::string, int> counts;
    };
    static State& state() {
        static State& s = *[] {
            auto* made = new State;
            platform::ResetHooks::add("RedrawCensus", [made] {
                *made = State{};
                perPill = false;
            });
            return made;
        }();
        return s;
    }
};

}  // namespace kestramond
