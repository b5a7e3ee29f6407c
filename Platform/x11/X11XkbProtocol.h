#pragma once

// The keyboard extension's protocol header names a member `explicit`, so the keyword is renamed
// while it is read (clang warns on any macro named like a keyword; this one is deliberate).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
