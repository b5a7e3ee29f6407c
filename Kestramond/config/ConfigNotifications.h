#pragma once

// The in-process notifications named with the configuration.

#include <string_view>

namespace kestramond {

struct ConfigNotifications {
    // Posted by the store after it saved or reloaded a changed configuration.
    static constexpr std::string_view configDidChange = "KestramondConfigDidChange";
    // Posted with a pill when a library row hands it to the open pill editor as a template.
    static constexpr std::string_view editorApplyTemplate = "KestramondEditorApplyTemplate";
};

}  // namespace kestramond
