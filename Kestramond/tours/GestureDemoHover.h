#pragma once

// How a row offers a gesture film: behind the row a view that never takes a click waits out a
// short dwell while the pointer rests on the row, then shows the film in the popup beside it,
// and hides it again when the pointer leaves, the list scrolls or the row goes away. A row never
// hides another row's film.

#include <memory>
#include <optional>

#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/NativeView.h"
#include "Platform/ui/Representable.h"
#include "Platform/ui/View.h"

namespace kestramond {

class GestureDemoHoverView : public platform::ui::NativeView {
public:
    ~GestureDemoHoverView() override;
    std::string className() const override { return "GestureDemoHoverView"; }

    GestureDemo::Kind kind = GestureDemo::allKinds.front();

    // Clicks and drags go to the row itself.
    NativeView* hitTest(platform::Point) override { return nullptr; }
    void updateTrackingAreas() override;
    void mouseEntered() override;
    void mouseExited() override { dismiss(); }
    void viewDidMoveToWindow() override;

    // Shows the film beside the row when the window shows and the pointer is still on the row.
    void present();
    // Drops a pending show, and hides the popup when it plays this row's film.
    void dismiss();
    bool dwelling() const { return dwell_.has_value() && !dwell_->isCancelled(); }

private:
    void stopWatchingScroll();

    std::optional<platform::WorkItem> dwell_;
    std::shared_ptr<platform::ui::ClipView> watched_;
    std::optional<platform::ui::ClipView::Token> scrollWatch_;
};

struct GestureDemoHover {
    GestureDemo::Kind kind = GestureDemo::allKinds.front();

    bool operator==(const GestureDemoHover&) const = default;
    std::shared_ptr<GestureDemoHoverView> makeView(platform::ui::RepresentableContext&) const;
    void updateView(GestureDemoHoverView& view, platform::ui::RepresentableContext&) const;

    // `row` with a rectangular content shape and the hover of `kind`'s film behind it.
    static platform::ui::View row(platform::ui::View row, GestureDemo::Kind kind);
};

}  // namespace kestramond
