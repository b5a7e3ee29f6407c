#pragma once

// The least of the developer redraw census: while a census runs for a model, views note each
// redraw under a label; redraws of the census's ghost model count under "ghost·" and the label.
// Main thread.

#include <map>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class KestramondModel;

struct RedrawCensus {
    static void start(const KestramondModel* model, const KestramondModel* ghost = nullptr) {
        state().model = model;
        state().ghost = ghost;
        state().counts.clear();
    }
    static void stop() {
        state().model = nullptr;
        state().ghost = nullptr;
    }
    static void note(const KestramondModel* model, const std::string& label) {
        State& s = state();
        if (!model) return;
        if (model == s.model)
            ++s.counts[label];
        else if (model == s.ghost)
            ++s.counts["ghost\u00B7" + label];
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
            platform::ResetHooks::add("RedrawCensus", [made] { *made = State{}; });
            return made;
        }();
        return s;
    }
};

}  // namespace kestramond
