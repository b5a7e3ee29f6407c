#pragma once

// The pill editor's section for a window-layout pill: the six presets as buttons (the one whose
// regions the layout has lit), the layout as a labelled glyph, and one row per region with a menu
// that chooses what fills it. It keeps nothing itself: every change goes through the binding.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Kestramond/windows/LayoutPreset.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LayoutEditorSection {
    // The host's app picker: opens, and calls the completion with the chosen app's bundle
    // identifier and display name.
    using AppPicker =
        std::function<void(std::function<void(const std::string& bundleId, const std::string&)>)>;

    platform::ui::Binding<std::vector<LayoutPlacement>> placements;
    AppPicker onPickApp;

    platform::ui::View body(platform::ui::Context& ctx) const;

    // The first preset whose regions are the list's regions (order and repeats aside); an empty
    // list has none.
    static std::optional<LayoutPreset> currentPreset(const std::vector<LayoutPlacement>& list);
    // The preset's regions, each taking the choice at its position in `list` (an empty one when
    // there is none), all with fresh ids.
    static std::vector<LayoutPlacement> applied(LayoutPreset preset,
                                                const std::vector<LayoutPlacement>& list);
    // What a row says fills its region.
    static std::string targetText(const LayoutPlacement& placement);
    // Asks for a text in an alert with a field; none for Cancel or a blank answer. Main thread.
    static std::optional<std::string> promptForText(const std::string& title,
                                                    const std::string& info,
                                                    const std::string& placeholder);
};

}  // namespace kestramond
