#pragma once

// Stand-in for the frame meter until frame timing is built: the labelled marks dropped into the
// current frame session are counted by label (nothing is measured), and metered pill faces
// count their builds; the goo renderer adds up its cost. Main thread.

#include <map>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class FrameMeter {
public:
    static FrameMeter& shared() {
        static FrameMeter& instance = *[] {
            auto* made = new FrameMeter;
            platform::ResetHooks::add("FrameMeter", [made] {
                made->marks_.clear();
                made->faceBuilds = 0;
                made->gooMs = 0;
                made->gooFrames = 0;
            });
            return made;
        }();
        return instance;
    }

    // The goo renderer's calls: their cost in milliseconds and their number.
    double gooMs = 0;
    int gooFrames = 0;

    void mark(const std::string& label) { ++marks_[label]; }
    int marks(const std::string& label) const {
        auto it = marks_.find(label);
        return it == marks_.end() ? 0 : it->second;
    }

    // Evaluations of metered pill faces.
    int faceBuilds = 0;

private:
    std::map<std::string, int> marks_;
};

}  // namespace kestramond
