#pragma once

// Stand-in for the symbol picker until the editor's pickers are built: a show with the current
// icon is recorded ("SymbolPickerWindowController.show <current>") and keeps the pick handler;
// `pick` hands it an icon as the user's choice would, once.

#include <functional>
#include <string>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class SymbolPickerWindowController {
public:
    static SymbolPickerWindowController& shared() {
        static SymbolPickerWindowController& instance = *[] {
            auto* made = new SymbolPickerWindowController;
            platform::ResetHooks::add("SymbolPickerWindowController",
                                      [made] { made->onPick_ = nullptr; });
            return made;
        }();
        return instance;
    }

    void show(const std::string& current, platform::Window*,
              std::function<void(const std::string&)> onPick) {
        StandInCalls::record("SymbolPickerWindowController.show " + current);
        onPick_ = std::move(onPick);
    }
    void pick(const std::string& icon) {
        if (auto handler = std::exchange(onPick_, nullptr)) handler(icon);
    }

private:
    std::function<void(const std::string&)> onPick_;
};

}  // namespace kestramond
