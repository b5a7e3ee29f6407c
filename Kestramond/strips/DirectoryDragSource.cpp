/*
 * Tells a drag session which operation a file leaving a directory strip allows, and clears the
 * outbound record afterwards.
 */
#include "Kestramond/strips/DirectoryDragSource.h"

#include "Kestramond/strips/DirectoryStrips.h"

namespace kestramond {

DirectoryDragSource& DirectoryDragSource::shared() {
    static DirectoryDragSource& made = *new DirectoryDragSource;  // kept for the process
    return made;
}

unsigned DirectoryDragSource::operationMask(platform::DraggingContext context) const {
    return context == platform::DraggingContext::outsideApplication ? platform::DragOperation::copy
                                                                     : platform::DragOperation::none;
}

void DirectoryDragSource::sessionEnded(platform::Point, unsigned) {
    // Ignores the drop point and operation, so a cancelled drag clears the record too.
    DirectoryStrips::outbound().reset();
}

}  // namespace kestramond
