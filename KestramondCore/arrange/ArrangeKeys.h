#pragma once

// The keys of arrange mode the event tap turns into steps: undo and redo (⌘Z, ⇧⌘Z) and the
// folder-mode key (F).

#include <optional>
#include <string>

namespace kestramond {

struct ArrangeKeys {
    enum class Step { undo, redo, folderMode };
    static const char* name(Step step);

    // None unless arranging with no field or editor holding the keys and neither Control nor
    // Option held.
    static std::optional<Step> step(const std::optional<std::string>& character, bool command,
                                    bool shift, bool control, bool option, bool arranging,
                                    bool ourFieldHasKeys, bool editorOverRing);
};

}  // namespace kestramond
