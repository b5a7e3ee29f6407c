#pragma once

// What the library column asks of the open ring (its model, its app, library drags, the pill
// homes and the layout cards), without knowing the ring itself. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "KestramondCore/model/LayerRef.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class KestramondModel;
struct LibraryDragItem;
struct PillHome;

class LibraryRing {
public:
    virtual ~LibraryRing() = default;
    // The ring the column serves, if there is one.
    static LibraryRing* current();

    virtual std::shared_ptr<KestramondModel> libraryRingModel() const = 0;
    virtual std::string libraryContextBundleId() const = 0;
    virtual void libraryRowClicked(const LibraryDragItem& item) = 0;
    virtual bool beginLibraryDrag(const LibraryDragItem& item) = 0;
    virtual void updateLibraryDrag(platform::Point to) = 0;
    virtual bool dropLibraryDrag(platform::Point at, bool asAlternative) = 0;
    virtual void revealPillHome(const PillHome& home, const std::string& identity) = 0;
    virtual std::optional<LayerRef> libraryEditRef() const = 0;
    virtual bool libraryCanSaveLayout() const = 0;
    virtual void librarySaveLayout() = 0;
    virtual void libraryRestoreLayout(const platform::Uuid& id) = 0;
};

}  // namespace kestramond
