#pragma once

// Stand-in for the gesture lab until it is built: it stays off, so the event tap samples no
// stroke.

#include <atomic>

namespace kestramond {

class GestureLab {
public:
    static GestureLab& shared() {
        static GestureLab& instance = *new GestureLab;
        return instance;
    }
    bool enabled() const { return false; }
};

}  // namespace kestramond
