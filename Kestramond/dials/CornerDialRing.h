#pragma once

// What the corner dials ask of the ring, without knowing the ring itself: the trigger engine
// whose tap feeds their moves and scrolls, a parked pill written back into its menu, and the dial
// panel an unparked dial opens. Main thread only.

#include <optional>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class HotkeyManager;

class CornerDialRing {
public:
    // The ring the corner dials serve, if there is one.
    static CornerDialRing* current();

    // The trigger engine, while it runs.
    virtual HotkeyManager* cornerEngine() const = 0;
    // Writes `pill` over the pill or alternative with `id` wherever it stands; false when none.
    virtual bool replaceParkedPill(const platform::Uuid& id, const SliceConfig& pill) = 0;
    // The dial panel for a dial pill, as a fired dial opens it.
    virtual void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                          const std::string& label, double sensitivity,
                          const std::optional<std::string>& keyTarget,
                          const std::optional<std::string>& appTarget, std::optional<double> step,
                          const std::optional<std::string>& face,
                          const std::optional<platform::Uuid>& pillID,
                          std::optional<platform::Point> at) = 0;

protected:
    ~CornerDialRing() = default;
};

}  // namespace kestramond
