// Firing a root pill or petal at once, or arming a tether to a root pill for a later release or
// click; and the end of a folder pill's shrink once its folder opens or closes.

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

void RadialMenuController::clearFolderShrink() {
    if (!model || !model->folderShrinkIndex.peek()) return;
    model->folderShrinkIndex = std::nullopt;
    if (model->folderShrinkProgress.peek() != 0) model->folderShrinkProgress = 0.0;
}

void RadialMenuController::clearSatFolderShrink() {
    if (!model || !model->satFolderShrinkIndex.peek()) return;
    model->satFolderShrinkIndex = std::nullopt;
    if (model->satFolderShrinkProgress.peek() != 0) model->satFolderShrinkProgress = 0.0;
}

}  // namespace kestramond
