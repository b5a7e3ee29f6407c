#pragma once

// The Accessibility API's windows on a Wayland desktop: an application element per process the
// workspace names (`WaylandWorkspace`), and a window element per window the compositor lists (its
// id the window's number, a title-bar button's in the bits above). What window commands write
// goes to the compositor as a taskbar asks it: "AXMain", "AXFocused" and "AXRaise" activate the
// window, "AXMinimized", "AXFullScreen" and the zoom button (maximise) set or unset its state, the
// close button closes it, the application's "AXFrontmost" activates its front window and
// "AXHidden" minimises or restores its windows. Each write waits, at most the element's messaging
// time-out (else `kDefaultTimeout`), until the window shows the change: a compositor that ignores
// it fails the write with `cannotComplete`, a window that went away with `invalidUIElement`.
// "AXPosition" and "AXSize" read as the window's output's frame (the protocol tells no place or
// size); writing them answers `attributeUnsupported`, and the console says once that moving and
// sizing windows is not supported on this desktop. Inner elements are the accessibility bus's
// (`atspi::AtspiAx`, installed over this one). Any thread.

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "Platform/ax/AxElement.h"
#include "Platform/ax/AxTimeouts.h"
#include "Platform/ax/AxWindowButtons.h"
#include "Platform/wayland/WaylandToplevels.h"

namespace platform::wayland {

class Shared;
class WaylandWorkspace;

class WaylandAx final : public AxBackend {
public:
    static constexpr double kDefaultTimeout = 2;
    // The element ids of a window's buttons: the window's number with the button in the high bits.
    using Button = AxWindowButton;
    // The console's line for a move or a size.
    static constexpr const char* kNoMovesLine =
        "Kestramond: Moving and sizing other programs' windows is not supported on this desktop "
        "(its compositor offers no protocol for it).";

    WaylandAx(WaylandWorkspace& workspace, Shared& shared);

    AxError setMessagingTimeout(const AxElement& element, double seconds) override;
    AxCopied copyAttribute(const AxElement& element, const std::string& name) override;
    AxError setAttribute(const AxElement& element, const std::string& name,
                         const AxValue& value) override;
    AxError performAction(const AxElement& element, const std::string& action) override;
    AxHit elementAtPosition(const AxElement& application, float x, float y) override;
    AxError windowNumber(const AxElement& element, std::uint32_t& number) override;

private:
    double timeoutOf(const AxElement& element) const;
    AxCopied applicationAttribute(const AxElement& element, const std::string& name);
    AxCopied windowAttribute(const AxElement& element, const std::string& name);
    // Sends a command for the element's window and waits for `done` of the window's copy.
    template <class Done>
    AxError command(const AxElement& element, int number, Toplevels::Command command, Done&& done);
    AxError activate(const AxElement& element, int number);
    AxError refuseMove();

    WaylandWorkspace& workspace_;
    Shared& shared_;
    mutable std::mutex mutex_;
    AxTimeouts timeouts_;  // guarded by `mutex_`
    std::atomic<bool> toldMoves_{false};
};

}  // namespace platform::wayland
