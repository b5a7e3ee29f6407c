#pragma once

// Stand-in for the folder strips' thumbnail service until it is built: a preview request is
// recorded in `StandInCalls` ("DirectoryThumbs.preview <path> <w>x<h>@<scale>") and kept as the
// one pending request, which a newer request replaces; tests answer it with `finish`. Finished
// thumbnails are kept in `images` under `key`, which tests fill. Main thread.

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class DirectoryThumbs {
public:
    using Then = std::function<void(const std::optional<platform::drawing::Image>&)>;

    static DirectoryThumbs& shared() {
        static DirectoryThumbs& made = *[] {
            auto* thumbs = new DirectoryThumbs;  // kept for the life of the process
            platform::ResetHooks::add("DirectoryThumbs", [thumbs] {
                thumbs->pending_ = nullptr;
                thumbs->images.clear();
            });
            return thumbs;
        }();
        return made;
    }

    // A file's thumbnail is kept under its path, "|" and its modification time in seconds since
    // 1970 ("/a/b.png|1700000000.5"), so a changed file is not shown its old picture.
    static std::string key(const DirectoryStrip::Entry& entry) {
        char text[64];
        auto end = std::to_chars(text, text + sizeof text, entry.modified.secondsSince1970,
                                 std::chars_format::fixed)
                       .ptr;
        std::string seconds(text, end);
        if (seconds.find('.') == std::string::npos) seconds += ".0";
        return entry.path + "|" + seconds;
    }

    std::map<std::string, platform::drawing::Image> images;

    void preview(const DirectoryStrip::Entry& entry, platform::Size box, double scale, Then then) {
        char size[64];
        std::snprintf(size, sizeof size, " %.0fx%.0f@%.0f", box.width, box.height, scale);
        StandInCalls::record("DirectoryThumbs.preview " + entry.path + size);
        pending_ = std::move(then);
    }
    // Tests: the pending request answers (none: the thumbnail failed).
    void finish(const std::optional<platform::drawing::Image>& image) {
        if (!pending_) return;
        auto then = std::exchange(pending_, nullptr);
        then(image);
    }

private:
    Then pending_;
};

}  // namespace kestramond
