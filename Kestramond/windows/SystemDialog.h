#pragma once

// Running the system's standard dialogs among this program's own windows, many of which float
// above level 100, while its event tap watches every event: `runSystemDialog` lowers the high
// windows and pauses the trigger engine around a modal run; `RingDialogHost` hangs an alert and
// then a save panel as sheets over the open ring, with the engine paused while it exists. Main
// thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

// Pauses (true) or resumes (false) the trigger engine; set once at start-up, empty before.
extern std::function<void(bool)> systemDialogTapGate;

namespace detail {
// The visible windows above level 100 with their levels, now lowered to the normal level.
std::vector<std::pair<platform::Window*, platform::WindowLevel>> lowerHighWindows();
void restoreWindowLevels(const std::vector<std::pair<platform::Window*, platform::WindowLevel>>&);
}  // namespace detail

// Runs `body` (which runs a dialog modally) with the high windows lowered and the engine paused,
// then puts both back; returns what `body` returned.
template <class Body>
auto runSystemDialog(Body&& body) -> decltype(body()) {
    auto lowered = detail::lowerHighWindows();
    if (systemDialogTapGate) systemDialogTapGate(true);
    struct Restore {
        decltype(lowered)& windows;
        ~Restore() {
            if (systemDialogTapGate) systemDialogTapGate(false);
            detail::restoreWindowLevels(windows);
        }
    } restore{lowered};
    return body();
}

class RingDialogHost {
public:
    explicit RingDialogHost(platform::Window& over);
    ~RingDialogHost();
    RingDialogHost(const RingDialogHost&) = delete;
    RingDialogHost& operator=(const RingDialogHost&) = delete;

    void alert(platform::Alert& alert, std::function<void(platform::ModalResponse)> completion);
    // The panel must live until its completion has run.
    void savePanel(platform::SavePanel& panel,
                   std::function<void(platform::ModalResponse)> completion);
    // Takes the host down and resumes the engine; the caller calls it once, after its last sheet.
    void end();

    const platform::Window& hostWindow() const { return *host_; }
    // Moves the host so that a sheet `height` points high hangs centred in the ring's screen, or
    // 8 points below its top when too tall for that.
    void place(double height);

private:
    platform::Rect area() const;

    platform::Window& ring_;
    std::shared_ptr<platform::Window> host_;
    bool ended_ = false;
};

}  // namespace kestramond
