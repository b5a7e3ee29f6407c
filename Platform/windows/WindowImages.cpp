#include "Platform/windows/WindowImages.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<WindowImages*> installedWindowImages{nullptr};

class MissingWindowImages final : public WindowImages {
public:
    bool hasWindowImage() override { return false; }
    std::optional<drawing::Image> windowImage(std::uint32_t, std::uint32_t, const Rect&) override {
        return std::nullopt;
    }
};

}  // namespace

WindowImages& WindowImages::shared() {
    if (auto* images = installedWindowImages.load()) return *images;
    static MissingWindowImages& missing = *new MissingWindowImages;
    return missing;
}

void WindowImages::install(WindowImages* images) { installedWindowImages.store(images); }

}  // namespace platform
