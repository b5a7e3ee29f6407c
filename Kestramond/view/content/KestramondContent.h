#pragma once

// The ring's content view: a plain value built on the ring's model and hosted by the ring panel.
// Copies (one per band) share what the value refers to: the model, the two goo physics states,
// the observed shared objects and the view's own state, so a change made through one copy is seen
// by every other. Main thread only.
//
// Members are declared here and defined in the view/content/ file of their concern.

#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/GooFieldPicture.h"
#include "Kestramond/view/sprites/RingSprite.h"
#include "Kestramond/windows/RunningWindows.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/runtime/WorkItem.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// One value of the view's own state. It persists while the view stays in its tree, and every copy
// of the view shares it; reading it inside a tracking scope records the read, and a different
// value tells its readers once, as a model property does.
template <class T>
class ContentState {
public:
    ContentState() : box_(std::make_shared<platform::ui::Observed<T>>()) {}
    ContentState(T initial)  // NOLINT: implicit, so the record reads like its table
        : box_(std::make_shared<platform::ui::Observed<T>>(std::move(initial))) {}

    const T& operator()() const { return (*box_)(); }
    const T& peek() const { return box_->peek(); }
    // Through any copy, const or not: the state lives outside the value.
    void set(const T& value) const { box_->set(value); }

private:
    std::shared_ptr<platform::ui::Observed<T>> box_;
};

// View state that nobody observes (a pending task), shared by copies the same way.
template <class T>
class ContentBox {
public:
    const T& operator()() const { return *box_; }
    void set(T value) const { *box_ = std::move(value); }

private:
    std::shared_ptr<T> box_ = std::make_shared<T>();
};

struct KestramondContent {
    // A view of `model` (none: a bare view that draws nothing) with fresh goo states and view
    // state at their initial values.
    explicit KestramondContent(KestramondModel* ringModel = nullptr) : model(ringModel) {}

    // ---- Stored fields, in this order ----
    // The ring's observable state; bands compare contents by this identity.
    KestramondModel* model = nullptr;
    // Goo physics of the root ring and of the open folder, stepped by the goo spring.
    std::shared_ptr<GooSpringState> gooState = std::make_shared<GooSpringState>();
    std::shared_ptr<GooSpringState> satGooState = std::make_shared<GooSpringState>();
    // How far the hub has swallowed the ring, 0 to 1; 1 until the first emergence changes it.
    ContentState<double> hubSwallowT{1.0};
    // Observed shared objects: a favicon's arrival and a new window census redraw the content.
    FaviconCache* faviconCache = &FaviconCache::shared();
    RunningWindows* runningWindows = &RunningWindows::shared();
    // The hover bubbles: the pill whose bubble shows, and the pending delayed show.
    ContentState<std::optional<int>> hotkeyBubbleIndex;
    ContentBox<std::optional<platform::WorkItem>> hotkeyBubbleTask;
    ContentState<std::optional<int>> satBubbleIndex;
    ContentBox<std::optional<platform::WorkItem>> satBubbleTask;

    // ---- Hub ----
    // The fraction of the hub's diameter a hub glyph takes.
    static double hubGlyphFraction(std::string_view icon) {
        if (icon == "kestramond.mark") return 0.54;
        if (icon == "kestramond.appmark") return 0.46;
        if (icon == "macwindow") return 0.36;
        if (icon == "safari") return 0.40;
        return 0.38;
    }

    // The hub has finished disappearing: takes the model's `onHubGone`, clears it, calls it once.
    void hubGoesNow() {
        StandInCalls::record("KestramondContent.hubGoesNow");
        if (!model) return;
        auto gone = std::exchange(model->onHubGone, nullptr);
        if (gone) gone();
    }

    // ---- Emergence and orbit radius (KestramondContent+Emergence.cpp) ----
    // Size factor of a root pill at emergence progress t.
    double emergenceSize(double t) const;
    // Corner roundness of an emerging pill: 1 a full circle, 0 its own shape.
    double emergenceRoundness(double t) const;
    // The ring's emergence progress; 0 during an open whose pulse is not primed yet.
    double emergeNow() const;
    // The same gate over the goo's own smoothed emergence, for the goo canvas; never memoised.
    double canvasEmergeNow() const;
    // Whether a root pill is drawn at emergence progress t.
    bool rootPillShown(double t) const;
    // Blur of root pills while the layer flies, in points.
    double flightBlur() const;
    // The live orbit: the model's orbit × its scale, raised so its pills stand 8 points apart.
    static double liveOrbit(const KestramondModel& m);
    // The same rule for `appearance` without the orbit scale, over this view's model's pills.
    double frameOrbit(const AppearanceConfig& appearance) const;
    // The rule on its own inputs (the controller passes the radius already scaled).
    static double dynamicOrbit(double configured, double pillSize, int count);

    // ---- Pill reactions ----
    // Emergence factor of root pill `index` at `emergeNow`; a fired pill reacting while the ring
    // closes stays out.
    double rootPillT(int index) const;
    double undoHeldBase(int index, PillSurface surface, double base) const;
    bool isReacting(PillSurface surface, int index) const;

    // ---- Sprites and goo of the bands ----
    using GooFieldPicture = kestramond::GooFieldPicture;
    // The sprites of one band for this pass, read under the caller's tracking.
    std::vector<RingSprite> ringSprites(const RingBandSlot& slot) const;
    // The goo band's picture of this pass; none while the goo is off.
    std::optional<GooFieldPicture> gooFieldPicture() const;
    // Advances the goo physics to `now` (media time).
    void tickGoo(double now) const;

    // ---- Capture geometry ----
    // The geometry the view draws with now (one per band build), and at a canvas clock.
    RingCaptureGeometry captureGeometry() const;
    RingCaptureGeometry captureGeometry(double canvasClock) const;
    std::optional<FanPicture> openFanPicture() const;
    std::optional<FanPicture> closingFanPicture() const;

private:
    RingCaptureGeometry captureGeometryNow() const;
};

}  // namespace kestramond
