#pragma once

// A view controller whose view hosts a declarative tree. With scene bridging, the tree's
// navigation title and toolbar items go into the window's title bar (the toolbar as late as the
// window system lets it in, `SceneBridging`); without, the window's title bar is left alone.
// Inside a window it hosts, the tree's dismiss action does nothing: the window's owner closes it.

#include <memory>

#include "Platform/appkit/ViewController.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {

// What scene bridging carries into the window's title bar.
struct HostingBridging {
    bool title = false;
    bool toolbars = false;
};

class HostingController : public ViewController {
public:
    using Bridging = HostingBridging;

    explicit HostingController(View root, Bridging bridging = {});

    std::shared_ptr<NativeView> view() const override { return host_; }
    HostingView& hostingView() const { return *host_; }
    const Bridging& bridging() const { return bridging_; }

    void setRootView(View root);
    // Lays the tree out and measures it (its ideal size).
    Size fittingSize();

private:
    std::shared_ptr<HostingView> host_;
    Bridging bridging_;
};

}  // namespace platform::ui
