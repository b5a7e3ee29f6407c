#pragma once

// The inline control that edits one step's value, chosen by the step's kind: a key recorder for
// a key press (and for an unknown kind), a growing text field for text to paste or type, an app
// button, a milliseconds field for a wait, a pill button with its picker for running a pill, and
// for every other kind a summary that opens the full editor on the step. It writes only into the
// bound step. Main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/session/PillDispatch.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct StepValueEditor {
    platform::ui::Binding<SliceConfig> step;
    std::optional<platform::Uuid> editingID;
    std::function<void(std::optional<SliceConfig>)> openEditor;

    platform::ui::View body(platform::ui::Context& ctx) const;

    // The step's script as text: none reads as empty, and empty text stores none (never trimmed).
    static platform::ui::Binding<std::string> script(const platform::ui::Binding<SliceConfig>& step);
    // The pills a run-pill step may choose, in the live configuration's order: all but the one it
    // has chosen (compared as upper-case text) and the pill under edit.
    static std::vector<PillDispatch::ConfigPill> pickerCandidates(
        const std::optional<std::string>& chosen, const std::optional<platform::Uuid>& editingID);

private:
    platform::ui::View pillPickerPopover(const platform::ui::Binding<bool>& pillPicking) const;
    platform::ui::View pillButton(const platform::ui::StateRef<bool>& pillPicking) const;
    platform::ui::View appButton() const;
    platform::ui::View summaryButton() const;
};

}  // namespace kestramond
