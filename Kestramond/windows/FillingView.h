#pragma once

// A plain layer-backed view whose subviews always fill its bounds: the content view of the
// program's column panels, holding their hosting view.

#include <memory>

#include "Platform/ui/NativeView.h"

namespace kestramond {

class FillingView : public platform::ui::NativeView {
public:
    FillingView() { setWantsLayer(true); }
    void setFrameSize(platform::Size size) override {
        NativeView::setFrameSize(size);
        for (const auto& view : subviews()) view->setFrame(bounds());
    }
    void fill(std::shared_ptr<platform::ui::NativeView> view) {
        view->setFrame(bounds());
        addSubview(std::move(view));
    }
};

}  // namespace kestramond
