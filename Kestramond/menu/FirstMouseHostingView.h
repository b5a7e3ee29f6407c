#pragma once

// A hosting view whose first click acts at once, even on a panel that is not key.

#include "Platform/ui/HostingView.h"

namespace kestramond {

class FirstMouseHostingView final : public platform::ui::HostingView {
public:
    using HostingView::HostingView;
    bool acceptsFirstMouse() const override { return true; }
};

}  // namespace kestramond
