/*
 * Hands free heap pages back through glibc's malloc_trim, keeping no extra padding.
 */
#include "Platform/runtime/FreeMemory.h"

#include <malloc.h>

namespace platform {

void returnFreeHeap() {
    ::malloc_trim(0);
}

}  // namespace platform
