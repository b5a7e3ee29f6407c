#pragma once

#include <string>

namespace kestramond {

// What the window picker knows of one window.
struct WindowFacts {
    bool standard = false;
    bool minimised = false;
    std::string title;
    double area = 0;  // square points; 0 when no size was read

    bool operator==(const WindowFacts&) const = default;
};

// What an app pill does when fired.
enum class LaunchVerdict { launch, activate, pick };

}  // namespace kestramond
