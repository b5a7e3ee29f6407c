/*
 * Decides from completeness flags and step counts alone whether a step takes the place of an
 * incomplete main action.
 */
#include "KestramondCore/model/PillSave.h"

#include <algorithm>

namespace kestramond {

// The emptiness test is needed because std::all_of is true for an empty list.
bool PillSave::promotesFirstStep(bool mainComplete, const std::vector<bool>& stepsComplete) {
    return !mainComplete && !stepsComplete.empty() &&
           std::all_of(stepsComplete.begin(), stepsComplete.end(), [](bool c) { return c; });
}

bool PillSave::stepArrivalPromotes(bool mainComplete, int stepsBefore, int stepsAfter,
                                   bool movedUpBefore) {
    return stepsBefore < stepsAfter && !mainComplete && !movedUpBefore;
}

}  // namespace kestramond
