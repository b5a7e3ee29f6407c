#include "Platform/input/Pointer.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<Pointer*> installedPointer{nullptr};

class StillPointer final : public Pointer {
public:
    Point location() const override { return {}; }
    void associateMouseAndCursorPosition(bool) override {}
    void setArrowCursor() override {}
    std::optional<Point> eventLocation() const override { return std::nullopt; }
};

}  // namespace

Pointer& Pointer::shared() {
    if (Pointer* pointer = installedPointer.load()) return *pointer;
    static StillPointer& still = *new StillPointer;
    return still;
}

void Pointer::install(Pointer* pointer) { installedPointer.store(pointer); }

}  // namespace platform
