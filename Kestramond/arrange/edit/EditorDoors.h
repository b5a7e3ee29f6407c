#pragma once

// What edit mode asks of the pill editor's windows above the ring: the full editor's shell (its
// window, presenting a route with the ring's handlers, showing another route in place, closing),
// the quick live editor (its window, presenting a pill with its callbacks) and the folder's
// children editor. Each is a function the app shell fills in at start-up; until then no editor
// shows. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include "Kestramond/arrange/edit/EditorRoute.h"
#include "Kestramond/arrange/edit/EditorShellHandlers.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/ZonePanel.h"

namespace kestramond {

struct EditorDoors {
    using AppChosen = EditorShellHandlers::AppChosen;

    // The quick live editor's form for `slice`, its window's left edge and vertical centre
    // (screen points), and the callbacks it calls back.
    struct QuickEdit {
        SliceConfig slice;
        double leftEdge = 0;
        double centerY = 0;
        std::function<void(std::function<void()>)> confirmClose;
        std::function<void()> discard;
        std::function<void(AppChosen)> pickApp;
        std::function<void()> configureChildren;
        std::function<void(const SliceConfig&)> save;
        std::function<void(const SliceConfig&)> liveChange;
        std::function<void()> closed;
    };

    static inline std::shared_ptr<ZonePanel> (*shellPanel)() = [] {
        return std::shared_ptr<ZonePanel>();
    };
    static inline void (*presentShell)(const EditorRoute& route, EditorShellHandlers handlers,
                                       bool centred) = [](const EditorRoute&, EditorShellHandlers,
                                                          bool) {};
    static inline void (*showInShell)(const EditorRoute& route) = [](const EditorRoute&) {};
    static inline void (*closeShell)() = [] {};

    static inline std::shared_ptr<ZonePanel> (*quickPanel)() = [] {
        return std::shared_ptr<ZonePanel>();
    };
    static inline void (*presentQuick)(QuickEdit quick) = [](QuickEdit) {};

    static inline bool (*childrenEditorOpen)() = [] { return false; };
    static inline void (*closeChildrenEditor)() = [] {};
    static inline void (*showChildrenEditor)(std::vector<SliceConfig> children,
                                             EditorShellHandlers::ChildrenChosen done) =
        [](std::vector<SliceConfig>, EditorShellHandlers::ChildrenChosen) {};
};

}  // namespace kestramond
