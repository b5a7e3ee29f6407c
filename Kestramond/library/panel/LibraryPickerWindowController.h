#pragma once

// The small floating window through which the pill editors start from a library pill: the
// library sheet beside the editor's window; the pill picked goes back to the editor and the
// window closes. At most one is open; every `show` builds a new one. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

class LibraryPickerWindowController : public platform::WindowDelegate {
public:
    static LibraryPickerWindowController& shared();

    static constexpr double kWidth = 460;
    static constexpr double kHeight = 520;

    // The open picker, if any.
    std::shared_ptr<ZonePanel> panel;

    // Opens the picker 12 points right of `beside` (centred on the screen under the pointer
    // without it), replacing an open one, whose pick is then never reported.
    void show(const std::optional<platform::Rect>& beside,
              std::function<void(const SliceConfig&)> onPick);
    // Closes the open picker, if any.
    void close();
    void windowWillClose(platform::Window& window) override;

    // Where a picker of `size` goes beside `rect`: 8 points inside the visible frame, the right
    // and top limits winning when it does not fit; none without any screen.
    static std::optional<platform::Point> origin(platform::Size size, const std::optional<platform::Rect>& rect);

private:
    LibraryPickerWindowController() = default;
};

}  // namespace kestramond
