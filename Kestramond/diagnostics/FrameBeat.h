#pragma once

// Stand-in for the frame timing's beat until it is built: one labelled animation's frames. Its
// display link is a flag here (there is no display link yet); `report` writes the run's summary
// line to the diagnostic log and records "FrameBeat.report <label>".

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestramond {

class FrameBeat {
public:
    struct Link {
        bool valid = true;
        void invalidate() { valid = false; }
    };

    explicit FrameBeat(std::string label) : label(std::move(label)) {}

    std::string label;
    double target = 0;
    std::shared_ptr<Link> link;
    std::function<void()> step;
    double last = 0;
    std::vector<double> stamps;
    std::vector<double> targets;

    // "[FRAMES:<label>] 0.00s 0 frames steady=0ms/s dropped=0 worst=0ms"
    std::string reportLine() const;
    void report();
};

}  // namespace kestramond
