#pragma once

// Stand-in for the placement of the system's open and save panels until the editor windows are
// built: the panel is raised above the program's floating windows, centred, and brought to the
// front as key window with the application active, as the real one does; instead of joining the
// floating-window placement it is recorded, for tests to read. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct SystemPanel {
    // Above the program's floating windows and the ring.
    static constexpr platform::WindowLevel kLevel = 106;

    // What a panel was set up with when it was presented.
    struct Presented {
        std::string className;
        std::string title;
        std::string nameField;
        std::vector<std::string> contentTypes;
        bool allowsMultipleSelection = false;
        bool onGivenScreen = false;
        bool operator==(const Presented&) const = default;
    };

    // Places `panel` in the middle of `screen`'s visible frame (the main screen's without one), a
    // tenth of its height above the middle, and makes it the key window.
    static void present(platform::SavePanel& panel,
                        const std::optional<platform::Screen>& screen = std::nullopt) {
        panel.setLevel(kLevel);
        if (auto target = screen ? screen : platform::Screen::main()) {
            const platform::Rect area = target->visibleFrame;
            const platform::Size size = panel.frame().size;
            panel.setFrameOrigin({area.midX() - size.width / 2,
                                  area.midY() + area.height() / 10 - size.height / 2});
        }
        platform::Application::shared().activate(true);
        panel.makeKeyAndOrderFront();

        auto* open = dynamic_cast<platform::OpenPanel*>(&panel);
        presentedList().push_back(Presented{panel.className(), panel.title(),
                                            panel.nameFieldStringValue, panel.allowedContentTypes,
                                            open && open->allowsMultipleSelection,
                                            screen.has_value()});
    }

    // Every panel presented since launch, oldest first.
    static const std::vector<Presented>& presented() { return presentedList(); }

private:
    static std::vector<Presented>& presentedList() {
        static std::vector<Presented>& list = [] () -> std::vector<Presented>& {
            auto* made = new std::vector<Presented>;  // kept for the life of the process
            platform::ResetHooks::add("SystemPanel", [made] { made->clear(); });
            return *made;
        }();
        return list;
    }
};

}  // namespace kestramond
