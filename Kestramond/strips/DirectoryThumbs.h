#pragma once

// Stand-in for the folder strips' thumbnail service until it is built: a preview request is
// recorded in `StandInCalls` ("DirectoryThumbs.preview <path> <w>x<h>@<scale>") and kept as the
// one pending request, which a newer request replaces; tests answer it with `finish`. Main
// thread.

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/strips/DirectoryStrip.h"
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
            platform::ResetHooks::add("DirectoryThumbs", [thumbs] { thumbs->pending_ = nullptr; });
            return thumbs;
        }();
        return made;
    }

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
