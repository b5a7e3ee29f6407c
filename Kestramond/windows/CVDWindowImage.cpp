/*
 * Takes the picture through the shared window-image service and remembers only that the call was
 * found, so a missing call is looked for again at the next request.
 */
#include "Kestramond/windows/CVDWindowImage.h"

#include <atomic>

#include "Platform/runtime/ResetHooks.h"
#include "Platform/windows/WindowImages.h"

namespace kestramond {

namespace {

std::atomic<bool>& cvdWindowImageFound() {
    static auto& found = *new std::atomic<bool>(false);
    return found;
}

const bool cvdWindowImageResetRegistered = [] {
    platform::ResetHooks::add("CVDWindowImage", [] { cvdWindowImageFound() = false; });
    return true;
}();

}  // namespace

std::optional<platform::drawing::Image> CVDWindowImage(std::uint32_t windowNumber,
                                                       std::uint32_t options,
                                                       const platform::Rect& rect) {
    auto& images = platform::WindowImages::shared();
    // Two threads may both read false and look the call up; both then store the same true, so no
    // lock is needed.
    if (!cvdWindowImageFound().load()) {
        if (!images.hasWindowImage()) return std::nullopt;
        cvdWindowImageFound() = true;
    }
    return images.windowImage(windowNumber, options, rect);
}

}  // namespace kestramond
