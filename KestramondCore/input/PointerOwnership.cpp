/*
 * Routes each pointer event to the ring or a foreign window, using the claim that the last press
 * left in `holder` or `ringHolds`. Events must arrive in order, as a press sets the claim and a
 * release or move clears it.
 */
#include "KestramondCore/input/PointerOwnership.h"

namespace kestramond {

namespace {

std::optional<std::string> named(std::optional<std::string_view> hit) {
    if (!hit) return std::nullopt;
    return std::string(*hit);
}

}  // namespace

std::optional<std::string> PointerOwnership::owner(Event event,
                                                   std::optional<std::string_view> hit) {
    if (event == Event::down) {
        // A new press forgets whoever held the last one.
        ringHolds = !hit;
        holder = named(hit);
        return named(hit);
    }
    // A press on the ring dragged over a foreign window still returns none, up to and including
    // its release.
    if (ringHolds) {
        switch (event) {
            case Event::up:
                ringHolds = false;
                return std::nullopt;
            case Event::drag:
            case Event::scroll:
                return std::nullopt;
            case Event::move:
                ringHolds = false;
                holder.reset();
                return named(hit);
            case Event::down:
                break;
        }
    }
    if (holder) {
        switch (event) {
            case Event::up: {
                // The release still belongs to the holder; the reset is needed because a
                // moved-from optional stays engaged.
                std::optional<std::string> held = std::move(holder);
                holder.reset();
                return held;
            }
            case Event::drag:
            case Event::scroll:
                return holder;
            case Event::move:
                holder.reset();
                return named(hit);
            case Event::down:
                break;
        }
    }
    // With no press held, the window under the pointer decides.
    return named(hit);
}

}  // namespace kestramond
