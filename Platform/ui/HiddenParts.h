#pragma once

// Inside a scroll view, a part whose drawing lies wholly outside what the scroll view shows is
// left undrawn, and drawn when it scrolls in (HostingView.cpp).

#include <cstdint>

namespace platform::ui::detail {

// On by default; off, every part is drawn: a whole draw to compare with.
void setSkipsHiddenParts(bool on);
// How many parts this thread has left undrawn so far.
std::uint64_t hiddenPartsSkipped();

}  // namespace platform::ui::detail
