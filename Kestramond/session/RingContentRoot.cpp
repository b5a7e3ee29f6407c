/*
 * Wraps the ring content in a frame of zero minimum and unlimited maximum size, so the hosting
 * panel decides the extent.
 */
#include "Kestramond/session/RingContentRoot.h"

#include <cmath>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

platform::ui::View ringContentRoot(KestramondModel& model) {
    return platform::ui::View(KestramondContent{&model})
        .flexFrame(0, std::nullopt, INFINITY, 0, std::nullopt, INFINITY);
}

}  // namespace kestramond
