#pragma once

// The floating "Parts" panel of the status menu: built on first use and kept for the life of
// the process (hiding and its close button only order it out), its frame remembered across
// launches under "KestramondParts". Main thread.

#include <memory>

#include "Platform/appkit/Window.h"

namespace kestramond {

class PartsPanel {
public:
    static constexpr const char* kAutosaveName = "KestramondParts";
    static constexpr double kTitlebarHeight = 28;

    static PartsPanel& shared();

    // Hides a visible panel (the application stays as it is); otherwise shows it as key, built
    // first if needed, and activates the application.
    void toggle();
    // Built and visible: the status menu's check mark.
    bool isShown() const { return panel && panel->isVisible(); }

    // None until the first show.
    std::unique_ptr<platform::Panel> panel;

private:
    PartsPanel() = default;
    void build();
};

}  // namespace kestramond
