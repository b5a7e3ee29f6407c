// What the library column asks of the ring, answered by the ring's parts.

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/library/view/LibraryDragItem.h"
#include "Kestramond/session/RingSession.h"

namespace kestramond {

// The pointer can be null, as the null tests throughout this class show, so a caller has to check
// it before use.
std::shared_ptr<KestramondModel> ArrangeDrag::libraryRingModel() const {
    return model();
}

std::string ArrangeDrag::libraryContextBundleId() const {
    return session().contextualBundleId();
}

void ArrangeDrag::libraryRowClicked(const LibraryDragItem& item) {
    editMode().libraryRowClicked(item);
}

// Empty when arrangeMode() has no current edit reference to give.
std::optional<LayerRef> ArrangeDrag::libraryEditRef() const {
    return arrangeMode().currentEditRef();
}

bool ArrangeDrag::libraryCanSaveLayout() const {
    return arrangeMode().canSaveLayout();
}

// Does not ask libraryCanSaveLayout first, so a caller that cares about the answer has to ask it
// beforehand.
void ArrangeDrag::librarySaveLayout() {
    arrangeMode().saveCurrentLayout();
}

void ArrangeDrag::libraryRestoreLayout(const platform::Uuid& id) {
    arrangeMode().restoreLayout(id);
}

}  // namespace kestramond
