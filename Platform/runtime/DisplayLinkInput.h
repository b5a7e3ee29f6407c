#pragma once

// The user's input that the next frame should show came in (the pointer moved over one of the
// program's windows): each running display link that has ticked and whose last frame is at least
// a frame at the fastest rate old ticks now, as `DisplayLink::fireNow` does, so that frame answers the hand
// without waiting out the rest of its interval, and no link ticks faster than the fastest rate.
// Main thread only.

namespace platform {

void fireDisplayLinksForInput();

}  // namespace platform
