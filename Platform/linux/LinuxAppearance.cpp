/*
 * Swaps this backend in for the installed one and, on destruction, puts that back if this is still
 * in place.
 */
#include "Platform/linux/LinuxAppearance.h"

namespace platform::linux {

LinuxAppearance::~LinuxAppearance() {
    if (installed_ && WindowServerPrivate::installed() == this) WindowServerPrivate::install(before_);
}

void LinuxAppearance::install() {
    if (installed_) return;
    before_ = WindowServerPrivate::installed();
    installed_ = true;
    WindowServerPrivate::install(this);
}

}  // namespace platform::linux
