#pragma once

// The gesture lab's verdict, shown for a moment in a large dark box at the centre of the main
// screen. It fades out and stays in place at alpha 0, ignoring the pointer. `show` may be called
// from any thread; the rest is the main thread's.

#include <memory>
#include <optional>
#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/runtime/WorkItem.h"

namespace kestramond {

class GestureLabOverlay {
public:
    static constexpr double kHold = 0.9;
    static constexpr double kFade = 0.3;
    static constexpr double kFontSize = 34;
    static constexpr double kInset = 28;
    static constexpr platform::WindowLevel kLevel = 101;

    static GestureLabOverlay& shared();
    void show(const std::string& text);

    std::shared_ptr<platform::Panel> panel;
    std::optional<platform::WorkItem> hideWork;

private:
    GestureLabOverlay() = default;
    void present(const std::string& text);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
