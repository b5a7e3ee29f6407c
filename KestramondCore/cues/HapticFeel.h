#pragma once

namespace kestramond {

// The named haptic moments of the ring.
enum class HapticFeel { tick, fire, navigate, folderOpen, folderClose, snap, cancel };

}  // namespace kestramond
