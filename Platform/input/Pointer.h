#pragma once

// The pointer: its location, whether it follows the mouse, and the system arrow cursor.

#include "Platform/geometry/Point.h"

namespace platform {

class Pointer {
public:
    virtual ~Pointer() = default;
    static Pointer& shared();
    static void install(Pointer* pointer);

    virtual Point location() const = 0;
    // false: the mouse stops moving the pointer (the pointer stays where it is); true: it follows.
    virtual void associateMouseAndCursorPosition(bool connected) = 0;
    // Makes the system arrow the current cursor.
    virtual void setArrowCursor() = 0;
};

}  // namespace platform
