#pragma once

// Dragging a library row onto the ring: the modifier that turns a press on a row into a click
// (offered to an open pill editor), a drag the ring's controller accepts, or a command row's
// action; and the picture the drag ghost carries under the pointer. Main thread.

#include <optional>
#include <string>

#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/LibraryRow.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LibraryDragModifier {
    LibraryRow row;
    static constexpr double kMinimumDistance = 5;
    // The Option key's flag in the trigger engine's live modifiers.
    static constexpr std::uint64_t kOptionBit = std::uint64_t{1} << 19;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const;

    // What the gesture does, outside the view for tests: a press under 5 points, a movement past
    // them (`dragging` is the flag the row keeps), the release.
    static void tapped(const LibraryRow& row);
    static bool moved(const LibraryRow& row, bool dragging);
    static void ended(bool dragging);
};

// The held pill under the pointer, with a linked partner and a one-line note below when given.
struct GhostPills {
    SliceConfig held;
    std::optional<GhostPartner> partner;
    double size = 40;
    std::optional<std::string> note;

    // The chips' bounds, the held pill's centre at the origin, y up.
    platform::Rect pillsBox() const;
    // With the note's strip (240 × 30, its top 8 points below the pills) when there is a note.
    platform::Rect box() const;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
