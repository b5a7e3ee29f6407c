#pragma once

#include <vector>

namespace kestramond {

// When the pill editor saves a pill whose main action is incomplete but whose steps are not.
struct PillSave {
    // The first step becomes the main action: the main action is incomplete and there is at
    // least one step, every one complete.
    static bool promotesFirstStep(bool mainComplete, const std::vector<bool>& stepsComplete);
    // A step arrived (the count grew), the main action is incomplete and no step was moved up
    // before.
    static bool stepArrivalPromotes(bool mainComplete, int stepsBefore, int stepsAfter,
                                    bool movedUpBefore);
};

}  // namespace kestramond
