#pragma once

// A hosting view whose first click acts even while its panel's application is inactive.

#include "Platform/ui/HostingView.h"

namespace kestramond {

class FirstClickHostingView final : public platform::ui::HostingView {
public:
    using HostingView::HostingView;
    bool acceptsFirstMouse() const override { return true; }
};

}  // namespace kestramond
