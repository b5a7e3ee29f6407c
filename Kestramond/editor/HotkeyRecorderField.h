#pragma once

// Stand-in for the editor's key recorder until the editor windows are built, in single-key mode
// only: the field shows its key (or the placeholder); a click starts recording, and the next key
// typed is first offered to `refuses`: a text refuses it (logged with the key and that text, with
// the system beep) and recording goes on; otherwise the key is written through `value` and
// recording stops. Escape, losing focus and the cancel notification stop recording. With
// `allowsClear`, a clear button empties a stored key. Main thread.

#include <functional>
#include <optional>
#include <string>

#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct HotkeyRecorderField {
    // Posted (with no object) to stop every field that is recording.
    static constexpr const char* cancelRecordingNotification = "HotkeyRecorderField.cancelRecording";
    static constexpr const char* recordingPrompt = "Type a key…";

    platform::ui::Binding<std::string> value;
    std::string placeholder;
    bool allowsClear = false;
    std::function<std::optional<std::string>(const std::string&)> refuses;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
