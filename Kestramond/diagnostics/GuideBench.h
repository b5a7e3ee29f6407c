#pragma once

// The developer bench of the discover tours and reminders: a small floating panel at the bottom
// right of the primary screen that opens the next tour or the setup flow, shows a reminder now,
// switches reminders, resets the marks and counters and sets the open count. Developer build
// with "dev.guideBench" on; built once, then hidden and brought back where the user left it.
// Main thread.

#include <functional>
#include <memory>
#include <string>

#include "Kestramond/windows/ZonePanel.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct GuideBenchBody {
    std::function<void()> onClose;
    platform::ui::View body(platform::ui::Context& ctx) const;
    // One row: a symbol, a plain title and what a click does.
    static platform::ui::View row(const std::string& symbol, const std::string& title,
                                  std::function<void()> action);
};

class GuideBench {
public:
    static constexpr const char* kDefaultsKey = "dev.guideBench";
    static constexpr platform::Size kSize{190, 262};
    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr int kSetOpens = 39;

    static GuideBench& shared();

    // Shows the bench in a developer build while the switch is on.
    static void showIfDev();
    // Orders the bench out; the switch stays as it is.
    static void hide();

    // None until first shown.
    const std::shared_ptr<ZonePanel>& panel() const { return panel_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }
    // Tests start from a bench never built.
    void forgetPanelForTesting() {
        panel_.reset();
        host_.reset();
    }

private:
    std::shared_ptr<ZonePanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    // The close button reaches the bench only while it exists.
    std::shared_ptr<GuideBench*> self_ = std::make_shared<GuideBench*>(this);
};

}  // namespace kestramond
