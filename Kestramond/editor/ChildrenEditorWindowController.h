#pragma once

// Stand-in for the folder children editor until the editor forms are built: its shows are
// recorded with the title and the number of children, and a test can answer with the edited list.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ChildrenEditorWindowController {
public:
    using Done = std::function<void(std::vector<SliceConfig>)>;

    static ChildrenEditorWindowController& shared() {
        static ChildrenEditorWindowController& instance = *[] {
            auto* made = new ChildrenEditorWindowController;
            platform::ResetHooks::add("ChildrenEditorWindowController", [made] {
                made->onDone_ = nullptr;
                made->open_ = false;
            });
            return made;
        }();
        return instance;
    }
    void show(const std::string& title, std::vector<SliceConfig> children,
              const std::optional<std::string>& heading, bool allowAltAction,
              const std::optional<std::vector<std::string>>& allowedTypes, Done onDone) {
        (void)heading;
        (void)allowedTypes;
        StandInCalls::record("ChildrenEditorWindowController.show '" + title + "' " +
                             std::to_string(children.size()) + " alt=" +
                             (allowAltAction ? "true" : "false"));
        onDone_ = std::move(onDone);
        open_ = true;
    }
    bool isOpen() const { return open_; }
    // Closes without an answer: the pill being edited changed under it.
    void close() {
        open_ = false;
        onDone_ = nullptr;
    }
    // The editor is done with `children`.
    void finish(std::vector<SliceConfig> children) {
        open_ = false;
        if (Done done = std::exchange(onDone_, nullptr)) done(std::move(children));
    }

private:
    Done onDone_;
    bool open_ = false;
};

}  // namespace kestramond
