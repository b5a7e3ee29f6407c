#pragma once

// Values sprite builders ease over real time (an alternate's promotion offset, a pressed box's
// scale): one two-dimensional spring per model and key, stepped on the media clock each time a
// builder asks, keeping every band pose-dirty while any spring moves. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/geometry/Size.h"

namespace kestramond {

class KestramondModel;

struct BandSpring {
    struct S {
        double x = 0, y = 0, vx = 0, vy = 0;
        double t = 0;  // media time of the last step
        bool operator==(const S&) const = default;
    };
    struct Entry {
        S s;
        std::weak_ptr<const int> life;  // the model's; expired once the model is gone
    };

    // Advances the spring of (model, key) toward `target` and returns its value.
    static platform::Size step(const KestramondModel& model, const std::string& key,
                               platform::Size target, double response, double damping);

    // "<model hash>|<key>" to the spring; a dead model's entries are dropped on the next step.
    static std::unordered_map<std::string, Entry>& states();
    // The spring of (model, key), if any, for tests.
    static const S* state(const KestramondModel& model, const std::string& key);
};

}  // namespace kestramond
