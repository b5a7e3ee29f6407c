#pragma once

// What the layer popover shows of one layer of a menu: the saved values, mirrored from the live
// configuration by `reload` (each field written only when it differs, so an unchanged reload
// announces nothing), and the popover's own state: the name being typed, the refusal under the
// key field and whether the delete confirmation shows. Main thread.

#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/MenuLayers.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class LayerPopoverModel : public platform::ui::ObservableObject {
public:
    using KeyShift = MenuLayers<SliceConfig>::KeyShift;
    template <class T>
    using Published = platform::ui::Published<T>;

    // Which layer of which menu; not announced.
    platform::Uuid layerID = platform::Uuid::random();
    std::string menuKey;

    // The saved layer, written by `reload` only.
    Published<int> number{this, 1};  // 1-based
    Published<std::string> storedName{this};
    Published<std::string> storedKey{this};
    Published<std::string> storedFocusKey{this};
    Published<bool> isStart{this, false};
    Published<int> layerCount{this, 1};
    // The entries the layer's pills give when archived.
    Published<int> pillCount{this, 0};
    // The first later layer whose key stops matching its shown number once this one is gone.
    Published<std::optional<KeyShift>> keyShift{this};

    Published<std::string> nameDraft{this};
    Published<std::optional<std::string>> keyWarning{this};
    Published<bool> confirmingDelete{this, false};

    // No refusal, no confirmation.
    void reset();
    // Mirrors the saved layer (and a name draft that holds no edit); false when its menu or the
    // layer is gone.
    bool reload();
};

}  // namespace kestramond
