#pragma once

// Memory the allocator holds for later allocations, given back to the system.

#include <cstddef>

namespace platform {

// Gives back the free pages of the allocator's heap (glibc keeps them, also in the middle of
// the heap, until the process asks). Costs a walk of the heap: for moments when nothing is
// under way, never per frame.
void returnFreeHeap();

// Unmaps the resident pages of the program's and its libraries' code and read-only data: they
// stay in the system's file cache and map again at their next use (a minor fault each), as after
// the system reclaimed them. The launch touches most of them and an idle program almost none, so
// for a long idle moment only. A mapping holding pages of its own (a debugger's breakpoint, a
// relocated page) is left as it is, as is anything writable. Returns the kilobytes that were
// resident in the mappings let go of.
std::size_t releaseFilePages();

}  // namespace platform
