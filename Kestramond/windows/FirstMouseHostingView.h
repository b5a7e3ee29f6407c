#pragma once

// A hosting view that takes the first click on a window that is not key: a click on one of the
// program's non-activating panels acts at once.

#include "Platform/ui/HostingView.h"

namespace kestramond {

class FirstMouseHostingView : public platform::ui::HostingView {
public:
    using HostingView::HostingView;
    std::string className() const override { return "FirstMouseHostingView"; }
    bool acceptsFirstMouse() const override { return true; }
};

}  // namespace kestramond
