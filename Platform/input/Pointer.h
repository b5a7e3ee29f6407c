#pragma once

// The pointer: its location, whether it follows the mouse, and the system arrow cursor.

#include <cstdint>
#include <optional>

#include "Platform/geometry/Point.h"

namespace platform {

struct Cursor;

class Pointer {
public:
    virtual ~Pointer() = default;
    static Pointer& shared();
    static void install(Pointer* pointer);

    // While one lives (main thread), a backend that asks a server where the pointer is asks once
    // and answers that from then on, until it warps the pointer: for work that asks many times in
    // one go, as the ring's show does, each answer otherwise a round trip. Holds nest.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        bool outer_ = false;
    };
    // The outermost hold living now, numbered from 1 anew for each; 0 while none lives.
    static std::uint64_t hold();

    virtual Point location() const = 0;
    // false: the mouse stops moving the pointer (the pointer stays where it is); true: it follows.
    virtual void associateMouseAndCursorPosition(bool connected) = 0;
    // Makes the system arrow the current cursor.
    virtual void setArrowCursor() = 0;
    // Makes that cursor (an image and its hot spot) the current one.
    virtual void setCursor(const Cursor&) {}
    // Where a freshly created event says the pointer is, in global display coordinates (origin at
    // the top left of the primary display); none when no event can be created.
    virtual std::optional<Point> eventLocation() const = 0;
    // Whether the arrow cursor shows now (the pointer may be on another device); none when the
    // system offers no such query.
    virtual std::optional<bool> cursorVisible() const { return std::nullopt; }
    // Moves the pointer to a point in global display coordinates; no move event is made.
    virtual void warp(Point) {}
    // Sets how long local events stay suppressed after a warp: the system's error code, or none
    // when the call is missing on this system.
    virtual std::optional<int> setLocalEventsSuppressionInterval(double) { return std::nullopt; }
};

}  // namespace platform
