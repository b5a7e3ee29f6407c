#pragma once

// The feedback window the chip opens: the kind of feedback (bug, idea, other), a message, whether
// the diagnostics go along, and "Send…", which hands the text to the crash reporter's mail
// draft; nothing goes over the network from here. Each window starts a fresh form. Main thread.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct FeedbackView {
    static constexpr double kWidth = 440;
    static constexpr const char* kPlaceholder = "What happened? What did you expect?";
    static inline const std::array<std::string, 3> kinds = {"Bug", "Idea", "Other"};

    explicit FeedbackView(std::function<void()> onDone) : onDone(std::move(onDone)) {}
    std::function<void()> onDone;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

class FeedbackWindowController : public platform::WindowDelegate {
public:
    static FeedbackWindowController& shared();

    // Brings the open window forward, or builds a new one with a fresh form.
    void show();
    // Forgets the window, so the next `show()` starts fresh.
    void windowWillClose(platform::Window& window) override;

    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    void finish();

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
