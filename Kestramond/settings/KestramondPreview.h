#pragma once

// The Look tab's small still picture of the ring: the pills of a ring view model on their orbit,
// each with its real face (forced dark), body paint and shape, and the hub with its glyph over
// them. It reads the model (and redraws when what it read changes), never writes it.

#include <string>

#include "Platform/geometry/Point.h"
#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

struct KestramondPreview {
    const KestramondModel* model = nullptr;

    // The radius the pill centres lie on: the requested orbit, grown so neighbouring pills stand
    // at least the pill size plus 8 points apart.
    double orbitRadius() const;
    // The preview's side: the orbit's outer edge plus 10 points all round.
    double side() const;
    // Pill `index`'s centre in the preview (top left origin, y down): pill 0 straight above the
    // hub, the others clockwise at equal steps.
    platform::Point pillCenter(int index) const;
    platform::ui::View pillView(int index) const;
    platform::ui::View hubView() const;
    // The hub's glyph for the model's ring.
    std::string hubIcon() const;

    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const KestramondPreview&) const = default;
};

}  // namespace kestramond
