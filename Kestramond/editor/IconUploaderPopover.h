#pragma once

// A small popover titled "Add image" in which the user gives a pill a picture: as a file (chosen
// in the host's file chooser or dropped on the popover) or as the address of a picture on the
// web. It fetches, checks and stores nothing itself: each choice goes to a callback of the host,
// which it asks to close it. Main thread, but for `onLoadFromURL`.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/ControlTypes.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct IconUploaderPopover {
    enum class Mode { upload, link };
    static constexpr const char* kLoadError = "Couldn't download or parse that URL as an image.";

    std::function<void()> onPickFile;
    // True when the host adopted the dropped file.
    std::function<bool(const std::vector<platform::ui::DropItem>&)> onDrop;
    // Fetches and adopts the picture at the address, returning only when done; true on success.
    // Called on a background queue.
    std::function<bool(const std::string&)> onLoadFromURL;
    // Must be safe to call twice (a load finishing after Cancel closes again).
    std::function<void()> onClose;
    Mode initialMode = Mode::upload;

    static std::string_view rawValue(Mode mode) { return mode == Mode::upload ? "upload" : "link"; }
    static std::string_view title(Mode mode) {
        return mode == Mode::upload ? "Upload" : "From URL";
    }

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
