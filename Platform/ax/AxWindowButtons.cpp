/*
 * Answers for title-bar buttons from the arguments alone, without asking the window.
 * `axWindowButton` leads from a window to a button's element, and `axButtonAttribute` then answers
 * for that element.
 */
#include "Platform/ax/AxWindowButtons.h"

namespace platform {

AxCopied axButtonAttribute(AxWindowButton button, const std::string& name,
                           const AxElement& parent) {
    if (name == "AXRole") return {AxValue(std::string("AXButton")), AxError::success};
    if (name == "AXSubrole") {
        // Whatever is neither close nor zoom is named as minimize, so the caller has to pass a
        // real button, not `none`.
        const char* subrole = button == AxWindowButton::close  ? "AXCloseButton"
                              : button == AxWindowButton::zoom ? "AXZoomButton"
                                                               : "AXMinimizeButton";
        return {AxValue(std::string(subrole)), AxError::success};
    }
    if (name == "AXParent") return {AxValue(parent), AxError::success};
    return {std::nullopt, AxError::attributeUnsupported};
}

std::optional<AxCopied> axWindowButton(pid_t pid, std::uint32_t window, const std::string& name) {
    AxWindowButton button = AxWindowButton::none;
    if (name == "AXCloseButton")
        button = AxWindowButton::close;
    else if (name == "AXZoomButton")
        button = AxWindowButton::zoom;
    else if (name == "AXMinimizeButton")
        button = AxWindowButton::minimize;
    else
        return std::nullopt;
    // Zoom on window 5 gives 2 << 32 | 5, or 0x200000005. The button part is nonzero here, so the
    // id differs from every bare 32-bit window number.
    return AxCopied{AxValue(AxElement(pid, axButtonId(window, button))), AxError::success};
}

}  // namespace platform
