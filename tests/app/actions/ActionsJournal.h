#pragma once

// Readings of the simulated desktop's journal shared by the action tests.

#include <string>
#include <vector>

#include "Platform/sim/Effects.h"

namespace kestramond::testing {

// "/usr/bin/open -a Launchpad": every program run, with its arguments, in order.
inline std::vector<std::string> programsRan(const platform::sim::Journal& journal) {
    std::vector<std::string> out;
    for (const auto& entry : journal.entries())
        if (auto* e = std::get_if<platform::sim::ProcessRan>(&entry.effect)) {
            std::string text = e->executable;
            for (const auto& a : e->arguments) text += " " + a;
            out.push_back(text);
        }
    return out;
}

}  // namespace kestramond::testing
