#pragma once

// Memory the allocator holds for later allocations, given back to the system.

namespace platform {

// Gives back the free pages of the allocator's heap (glibc keeps them, also in the middle of
// the heap, until the process asks). Costs a walk of the heap: for moments when nothing is
// under way, never per frame.
void returnFreeHeap();

}  // namespace platform
