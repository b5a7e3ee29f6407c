#pragma once

// The goo band's picture: the goo's shapes with everything the renderer needs to draw them (the
// flip fade with the hub disc handed over apart, the open folder's tinted cap, blur, ink and the
// alarm's defocus). Pictures compare exactly, so an unchanged ring draws no goo frame.

#include "Platform/drawing/GooPicture.h"

namespace kestramond {

using GooFieldPicture = platform::drawing::GooFieldPicture;

}  // namespace kestramond
