/*
 * Reads the Option sides from one flag word; Option with only 0x40 gives right alone.
 */
#include "KestramondCore/input/OptionKeys.h"

namespace kestramond {

OptionKeys::Down OptionKeys::down(std::uint64_t flags) {
    if (!(flags & optionBit)) return {};
    bool right = (flags & rightBit) != 0;
    bool left = (flags & leftBit) != 0 || !right;
    return {left, right};
}

}  // namespace kestramond
