#pragma once

// The least of the developer frame-truth recorder: while enabled, views append where they drew
// a pill body, an empty box or the hand this frame; the recorder's consumer reads and clears
// the list. Main thread.

#include <string>
#include <vector>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct FrameTruth {
    enum class Kind { body, box, hand };
    struct Mark {
        Kind kind = Kind::body;
        platform::Uuid id;
        int seat = 0;
        bool onShelf = false;
        platform::Point point;
        std::string who;
        std::string ring;
        bool operator==(const Mark&) const = default;
    };

    static inline bool enabled = false;
    static inline std::vector<Mark> marks;

    static void reset() {
        enabled = false;
        marks.clear();
    }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("FrameTruth", [] { reset(); });
        return true;
    }();
};

}  // namespace kestramond
