#pragma once

// The dial's tick scale is one of the ring's paint primitives; the content view places it.

#include "Kestramond/view/faces/PaintViews.h"
