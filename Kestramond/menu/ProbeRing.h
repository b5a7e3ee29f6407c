#pragma once

// What the probes that drive the live ring ask of it, without knowing the ring itself: its open
// and close as a user's, the idle stamp an open measures against, the hover, arrange mode, the
// pen and the pill editor's door, and the windows and engine the pictures and samples read. The
// hold flag lives with the firing code; it is reached here so a probe needs no ring to clear it.
// Main thread only.

#include <optional>
#include <string>

#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Platform/foundation/Uuid.h"

namespace platform {
class Window;
}

namespace kestramond {

class HotkeyManager;
class KestramondModel;

class ProbeRing {
public:
    // The live ring, if there is one.
    static ProbeRing* current();

    // While set, committing a pill runs no action (every open clears it).
    static bool holdsRing();
    static void setHoldsRing(bool on);
    // "window alpha×drawn alpha" of one of this program's windows, "off" when it is not on screen,
    // "-" when it cannot be read.
    static std::string windowAlpha(int windowNumber);

    virtual void probeShow() = 0;
    virtual void probeDismiss(bool animated, const std::string& reason) = 0;
    // The next open counts its idle from `uptime`, as if the ring last opened then.
    virtual void probeSetLastOpenAt(double uptime) = 0;

    // The view model, the ring panel (it stays between openings), the veil's window number and
    // the trigger engine; each none while missing.
    virtual KestramondModel* probeModel() const = 0;
    virtual platform::Window* probePanel() const = 0;
    virtual std::optional<int> probeVeilWindow() const = 0;
    virtual HotkeyManager* probeEngine() const = 0;

    // Hovers root pill `index` (none: nothing), without feedback.
    virtual void probeHoverRoot(std::optional<int> index) = 0;
    virtual void probeEnterArrange(const std::string& via) = 0;
    virtual void probeLeaveArrange(const std::string& via) = 0;
    // Whether `id` is one of the empty seats arrange mode placed.
    virtual bool probeIsEmptySeat(const platform::Uuid& id) const = 0;
    // Claims the seat `id` stands in (an empty one counts as the seat the editor fills) and opens
    // the pill editor on `route`.
    virtual void probeOpenEditor(const platform::Uuid& id, const EditorRoute& route) = 0;
    // Puts the pen on a pill (its alternative's reveal starts), or takes it off.
    virtual void probeSetEditPill(const std::optional<platform::Uuid>& id) = 0;

protected:
    ~ProbeRing() = default;
};

}  // namespace kestramond
