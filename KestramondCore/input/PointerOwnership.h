#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

// Who owns the pointer while the ring is open: the ring, or a foreign window lying over it.
// A press stays with whoever it started on until its release; a move (no button) ends any claim.
struct PointerOwnership {
    enum class Event { down, up, drag, move, scroll };

    std::optional<std::string> holder;  // the foreign window holding the current press
    bool ringHolds = false;             // the ring holds the current press

    // The window that owns this event, or none when the ring owns it. `hit` names the foreign
    // window under the pointer, none when the pointer is on the ring or on nothing foreign.
    std::optional<std::string> owner(Event event, std::optional<std::string_view> hit);

    // True when some foreign window lies above the ring, or the ring is only a preview.
    static bool claims(bool above, bool ringIsPreview) { return above || ringIsPreview; }

    bool operator==(const PointerOwnership&) const = default;
};

}  // namespace kestramond
