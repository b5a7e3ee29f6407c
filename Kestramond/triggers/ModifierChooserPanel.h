#pragma once

// Stand-in for the modifier chooser strip until the trigger engine is built: whether it is open,
// and each toggle recorded ("ModifierChooserPanel.toggle <target>").

#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ModifierChooserPanel {
public:
    static ModifierChooserPanel& shared() {
        static ModifierChooserPanel& instance = *[] {
            auto* made = new ModifierChooserPanel;
            platform::ResetHooks::add("ModifierChooserPanel", [made] { made->open_ = false; });
            return made;
        }();
        return instance;
    }

    // Opens the strip for `target`, or closes it when it is open.
    void toggle(const std::string& target) {
        open_ = !open_;
        StandInCalls::record("ModifierChooserPanel.toggle " + target);
    }
    bool isOpen() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace kestramond
