#pragma once

// What the settings window's gesture-lab section does with each change: the field is set in the
// lab's store, which acts at once, and the store is written to its file. A change of the switch
// or the chord tells the trigger engine to read the chord again; the sector count is read at
// each stroke. Main thread.

#include <cstdint>
#include <string>

namespace kestramond {

struct GestureLabSection {
    static void setEnabled(bool enabled);
    static void setChord(const std::string& chord);
    // The section offers 4, 8 and 12.
    static void setSectors(std::int64_t sectors);
};

}  // namespace kestramond
