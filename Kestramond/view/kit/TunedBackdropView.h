#pragma once

// A behind-window blur whose system filters the program retunes: it finds the backdrop layer the
// system built inside the view, rewrites its blur radius and saturation (removing the saturation
// filter when it is not wanted), sets its render scale, hides the material's tint layers so only
// the blur remains, and can swap the uniform blur for a variable blur driven by a mask image. It
// tunes again on every layer update and appearance change, and polls every 80 ms for a backdrop
// layer the system builds late. The veil and every live glass card use it. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/VisualEffectView.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"

namespace kestramond {

class TunedBackdropView : public platform::VisualEffectView {
public:
    explicit TunedBackdropView(platform::Rect frame = {}) : VisualEffectView(frame) {}
    std::string className() const override { return "TunedBackdropView"; }

    // Stores the three values and tunes, unless they equal the stored ones and the backdrop
    // layer found now is the one last tuned. A radius of 0 or less leaves the system's blur alone.
    void tune(double radius, double saturation, double scale);
    // With a mask: false (and nothing changes) when the variable blur cannot be made; otherwise
    // it blurs through the mask. Without one: the uniform blur comes back.
    bool setVariableMask(std::optional<platform::drawing::Image> mask);
    // One line on the view's state, for the veil's log lines.
    std::string diagnostic() const;

    // The blur put down under the view's top fade row by row, without a group, where the
    // renderer can (a full-screen veil's blur at each showing).
    bool drawContentWithEffects(platform::drawing::GraphicsContext& g) const override;
    void updateLayer() override;
    void viewDidChangeEffectiveAppearance() override;
    void viewDidMoveToWindow() override;

    // Applies the tuning to the backdrop layer found now.
    void applyTuning();
    // A new variable-blur filter, or none once the system said it has none (said once).
    static std::optional<platform::drawing::Filter> makeVariableBlur();

    double radius() const { return radius_; }
    double saturation() const { return saturation_; }
    double scale() const { return scale_; }
    const std::optional<platform::drawing::Image>& variableMask() const { return variableMask_; }
    // The backdrop layer inside the view (searched to depth 4), or none.
    std::shared_ptr<platform::drawing::BackdropLayer> backdropLayer() const;
    bool lateRetuneBooked() const { return lateRetuneBooked_; }

    // Whether `target` lies anywhere below `root`.
    static bool containsLayer(const platform::drawing::Layer& root,
                              const platform::drawing::Layer& target);
    // Class names by depth, joined with "|" (layers deeper than 3 give empty entries).
    static std::string layerTreeDump(const platform::drawing::Layer* layer, int depth);

private:
    // The active blur filter's name, after installing or removing the variable blur.
    std::string ensureBlurFilter(platform::drawing::BackdropLayer& bd);
    void hideSiblings(const platform::drawing::Layer& backdrop, platform::drawing::Layer& layer,
                      int depth, std::vector<std::string>& hidden);
    void scheduleLateRetune();
    void retuneIfLate(const std::string& reason);

    double radius_ = 0;
    double saturation_ = 1;
    double scale_ = 1;
    std::optional<platform::drawing::Image> variableMask_;
    std::optional<std::uint64_t> appliedMask_;  // the identity of the mask last written
    std::optional<platform::drawing::Filter> savedGaussian_;
    std::optional<platform::drawing::Filter> droppedBlur_;
    std::weak_ptr<platform::drawing::BackdropLayer> tunedBackdrop_;
    bool lateRetuneBooked_ = false;
    std::string lastLogged_;
};

}  // namespace kestramond
