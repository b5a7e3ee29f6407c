#pragma once

// What the settings view on screen registers for closing the window: its dirty test, its save
// and its revert. Closing never asks (the view stores each edit at once and has no revert), so
// the window's close path does not consult them. Main thread only.

#include <functional>

namespace kestramond {

struct SettingsCloseCoordinator {
    static SettingsCloseCoordinator& shared();

    std::function<bool()> isDirty = [] { return false; };
    std::function<void()> save = [] {};
    std::function<void()> revert = [] {};
};

}  // namespace kestramond
