#pragma once

// A picture put down shrunk by more than a third on an axis, as Cairo's GOOD filter puts it down
// (a box as wide as the shrink, over bilinear samples, worked out in 16.16 fixed point at the
// phases Cairo hands pixman), but in two passes along the axes instead of pixman's general path,
// which works out every tap of the square kernel pixel by pixel and cost a shrinking sprite
// 13 to 30 times what the same picture costs drawn at its size. The result differs from
// pixman's by at most 1/255 on a few pixels (pixman rounds each tap's weight, these passes the
// sums). Any thread: each keeps the passes' scratch of its own.

#include <cstdint>

struct _cairo;

namespace platform::drawing {

struct Bitmap;

namespace detail {

// Puts `picture` down through `toPicture` (device to picture, xx yx xy yy x0 y0, on Cairo's
// user space with an identity transform) at `alpha` with the context's operator, clipped by
// its clip. False, drawing nothing, where Cairo would not take its shrinking filter or the
// context is not one this applies to (a rotation or skew, a surface with a device scale, an
// operator that clears outside what it is given): the caller then paints as before. Drawing,
// it leaves the context's source cleared; the caller restores the state it saved.
bool paintShrunk(_cairo* cr, const Bitmap& picture, const double (&toPicture)[6], double alpha);

// Off, `paintShrunk` answers false everywhere: a test draws the same frames through Cairo
// alone to compare them with.
void setShrinkPasses(bool on);
bool shrinkPasses();

}  // namespace detail

}  // namespace platform::drawing
