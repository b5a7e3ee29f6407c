#pragma once

// The title-bar buttons of other programs' windows, as the X11 and Wayland backends answer for
// them: a button's element is its window's, with the button in the bits above the window's 32.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/ax/AxElement.h"

namespace platform {

enum class AxWindowButton : std::uint64_t { none = 0, close = 1, zoom = 2, minimize = 3 };

// The id of `button`'s element on the window `window` names.
constexpr std::uint64_t axButtonId(std::uint32_t window, AxWindowButton button) {
    return static_cast<std::uint64_t>(button) << 32 | window;
}

// What a button's element answers for `name`: its role, its subrole, its window (`parent`).
AxCopied axButtonAttribute(AxWindowButton button, const std::string& name,
                           const AxElement& parent);
// A window's buttons ("AXCloseButton", "AXZoomButton", "AXMinimizeButton") as elements of
// process `pid`; none for any other name.
std::optional<AxCopied> axWindowButton(pid_t pid, std::uint32_t window, const std::string& name);

}  // namespace platform
