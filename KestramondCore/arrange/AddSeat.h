#pragma once

// The add-pill seat a ring with fixed seats offers on its free seats outside arrange mode: its
// face, which seats get one, and what a click on one does.

#include <string_view>
#include <vector>

namespace kestramond {

struct AddSeat {
    static constexpr std::string_view label = "Add pill";
    static constexpr std::string_view symbol = "plus";

    enum class Step { reveal, openEditor, dismiss };

    // The seats 0 … n − 1 not in `taken`, ascending.
    static std::vector<int> freeSlots(const std::vector<int>& taken, int slotCount);
    // Fixed seats, arrange mode off, not the compass.
    static bool wears(bool fixedSeats, bool isArranging, bool isCompass);
    // A revealed add seat opens the editor; another revealed one is dismissed first.
    static Step step(bool revealed, bool anyRevealed);
};

}  // namespace kestramond
