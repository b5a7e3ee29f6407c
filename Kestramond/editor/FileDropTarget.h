#pragma once

// Takes file drops on the view it modifies while `active`: `targeted` follows an accepted drag
// over it, and the first dropped file reaches `adopt` on the main queue. Inactive, it refuses
// every drop. Main thread.

#include <functional>
#include <string>

#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FileDropTarget {
    bool active = false;
    platform::ui::Binding<bool> targeted;
    std::function<void(const std::string& path)> adopt;

    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        namespace ui = platform::ui;
        std::vector<ui::DropItem::Kind> kinds;
        if (active) kinds.push_back(ui::DropItem::Kind::fileURL);
        return content.onDrop(kinds, targeted,
                              [on = active, adopt = adopt](const std::vector<ui::DropItem>& items,
                                                           platform::Point) {
                                  if (!on || items.empty()) return false;
                                  const std::string path = items.front().path();
                                  // An item that is no file URL is dropped silently.
                                  if (!path.empty() && adopt)
                                      platform::MainQueue::async([adopt, path] { adopt(path); });
                                  return true;
                              });
    }
};

}  // namespace kestramond
