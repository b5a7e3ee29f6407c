/*
 * Serves the installed pointer backend or a motionless fallback, and numbers the outermost hold so
 * that a backend can tell one hold from the next.
 */
#include "Platform/input/Pointer.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<Pointer*> installedPointer{nullptr};
std::atomic<std::uint64_t> pointerHold{0};
std::uint64_t pointerHolds = 0;  // main thread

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

// Only a hold that finds 0 takes a number. The first stores 1; one nested in it sees 1 and changes
// nothing, at its end too; the next outermost stores 2.
Pointer::Hold::Hold() : outer_(pointerHold.load() == 0) {
    if (outer_) pointerHold.store(++pointerHolds);
}

Pointer::Hold::~Hold() {
    if (outer_) pointerHold.store(0);
}

std::uint64_t Pointer::hold() {
    return pointerHold.load();
}

}  // namespace platform
