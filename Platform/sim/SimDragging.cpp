/*
 * Holds at most one drag session, from an accepted begin until end reports the result to its
 * source. The source is kept by address, so it must live until then.
 */
#include "Platform/sim/SimDragging.h"

#include <utility>

namespace platform::sim {

bool SimDragging::begin(DraggingSource& source, std::vector<std::filesystem::path> files,
                        Point at) {
    if (refusing_ || files.empty() || current_) return false;
    current_ = Session{&source, std::move(files), at};
    ++started_;
    return true;
}

unsigned SimDragging::offered(DraggingContext context) const {
    return current_ ? current_->source->operationMask(context) : DragOperation::none;
}

bool SimDragging::end(Point at, unsigned operation) {
    if (!current_) return false;
    DraggingSource* source = current_->source;
    // The session is cleared before the source hears, so sessionEnded can begin another drag.
    current_.reset();
    source->sessionEnded(at, operation);
    return true;
}

SimDragging::~SimDragging() {
    if (&DraggingSessions::shared() == this) DraggingSessions::install(nullptr);
}

}  // namespace platform::sim
