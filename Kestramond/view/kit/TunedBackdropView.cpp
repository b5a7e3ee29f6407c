/*
 * Keeps a wanted radius, saturation, scale and optional mask, and brings the system's backdrop
 * layer into line with them. The setters and the layer and appearance callbacks lead to
 * applyTuning, which finds the layer, settles which blur filter is active, and then writes the
 * values that differ. When no backdrop exists yet, a delayed retry books itself again until one
 * appears. The weak reference to the last tuned layer is how the code notices that the system has
 * built a new one.
 */
#include "Kestramond/view/kit/TunedBackdropView.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/triggers/TouchMonitorSupport.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

namespace drawing = platform::drawing;

// Seconds between two attempts to find a backdrop that is not there yet.
constexpr double kTunedLateRetune = 0.08;
// Bounds both the search for the backdrop and the hiding of its sibling layers, so hiding can
// follow the path to any layer the search finds.
constexpr int kTunedSearchDepth = 4;

std::string tunedNumber(double value) {
    return touch::shortestText(value);
}

std::string tunedArrayText(const std::vector<std::string>& names) {
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + names[i] + "\"";
    }
    return out + "]";
}

// Filters without a name are left out, so this list can be shorter than the chain itself.
std::vector<std::string> tunedNames(const drawing::Layer& bd) {
    std::vector<std::string> names;
    for (const drawing::Filter& f : bd.filters())
        if (!f.name.empty()) names.push_back(f.name);
    return names;
}

bool tunedHas(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the system has the variable blur: unknown until first asked, then kept.
std::optional<bool>& tunedVariableBlurAvailable() {
    static std::optional<bool>& known = []() -> std::optional<bool>& {
        auto* made = new std::optional<bool>;  // kept for the process's life
        // The hook empties the stored answer in place, so references already handed out stay valid
        // and the next caller asks the system again.
        platform::ResetHooks::add("TunedBackdropView.variableBlur", [made] { made->reset(); });
        return *made;
    }();
    return known;
}

// Searches depth first and returns the first match; the starting layer is depth 0, so layers at
// depth 4 are still looked at. A layer whose class name matches but which is not a BackdropLayer
// gives null: its own sublayers are not searched, and the search moves on to its siblings.
std::shared_ptr<drawing::BackdropLayer> tunedFind(const std::shared_ptr<drawing::Layer>& layer,
                                                  int depth) {
    if (!layer || depth > kTunedSearchDepth) return nullptr;
    if (layer->className().find("CABackdropLayer") != std::string::npos)
        return std::dynamic_pointer_cast<drawing::BackdropLayer>(layer);
    for (const auto& sub : layer->sublayers())
        if (auto found = tunedFind(sub, depth + 1)) return found;
    return nullptr;
}

}  // namespace

std::shared_ptr<drawing::BackdropLayer> TunedBackdropView::backdropLayer() const {
    return tunedFind(sharedLayer(), 0);
}

// Compares addresses and does not count the root itself, so a caller that cares about root being
// the target must test that first, as hideSiblings does.
bool TunedBackdropView::containsLayer(const drawing::Layer& root, const drawing::Layer& target) {
    for (const auto& sub : root.sublayers())
        if (sub.get() == &target || containsLayer(*sub, target)) return true;
    return false;
}

// Each name is preceded by as many spaces as its depth: A holding B holding C gives "A| B|  C".
std::string TunedBackdropView::layerTreeDump(const drawing::Layer* layer, int depth) {
    if (!layer || depth > 3) return "";
    std::string out = std::string(static_cast<std::size_t>(depth), ' ') + layer->className();
    for (const auto& sub : layer->sublayers()) out += "|" + layerTreeDump(sub.get(), depth + 1);
    return out;
}

// Equal values alone are not enough to skip the work, since a rebuilt backdrop carries the
// system's own settings. The test for a found layer also stops two null pointers from passing as
// the same layer.
void TunedBackdropView::tune(double radius, double saturation, double scale) {
    const auto bd = backdropLayer();
    if (radius == radius_ && saturation == saturation_ && scale == scale_ && bd &&
        bd == tunedBackdrop_.lock())
        return;
    radius_ = radius;
    saturation_ = saturation;
    scale_ = scale;
    applyTuning();
}

bool TunedBackdropView::setVariableMask(std::optional<drawing::Image> mask) {
    if (mask) {
        // Made only as a trial and then discarded; ensureBlurFilter makes the one that is
        // installed. Testing before storing keeps the previous mask when the answer is false.
        if (!makeVariableBlur()) return false;
        variableMask_ = std::move(mask);
    } else {
        variableMask_.reset();
    }
    applyTuning();
    return true;
}

std::optional<drawing::Filter> TunedBackdropView::makeVariableBlur() {
    std::optional<bool>& available = tunedVariableBlurAvailable();
    // True only when the stored answer is a known no; an answer not yet known falls through and
    // asks.
    if (available == false) return std::nullopt;
    if (auto filter = drawing::makeFilter("variableBlur")) {
        available = true;
        return filter;
    }
    available = false;
    DebugLog::write("[VEIL] variableBlur: CAFilter type unavailable — the alpha spotlight stays");
    return std::nullopt;
}

// Works on a copy of the chain and assigns it back whole, and only when it changed. The returned
// name picks the key paths applyTuning uses, and "gaussianBlur" can be returned although the chain
// holds no such filter, for instance after it was dropped for a tiny radius.
std::string TunedBackdropView::ensureBlurFilter(drawing::BackdropLayer& bd) {
    std::vector<drawing::Filter> chain = bd.filters();
    auto named = [&chain](const std::string& name) {
        return std::find_if(chain.begin(), chain.end(),
                            [&name](const drawing::Filter& f) { return f.name == name; });
    };
    if (variableMask_) {
        if (named("variableBlur") != chain.end()) return "variableBlur";
        auto filter = makeVariableBlur();
        if (!filter) return "gaussianBlur";
        filter->name = "variableBlur";
        filter->setInput("inputRadius", radius_);
        filter->setValue("inputNormalizeEdges", true);
        // The variable blur takes the gaussian's place in the chain, and the gaussian is saved so
        // that clearing the mask can bring it back. With no gaussian present it goes in after the
        // first filter, or at the front of an empty chain.
        if (auto gaussian = named("gaussianBlur"); gaussian != chain.end()) {
            savedGaussian_ = *gaussian;
            *gaussian = std::move(*filter);
        } else {
            chain.insert(chain.begin() + (chain.empty() ? 0 : 1), std::move(*filter));
        }
        bd.filters = std::move(chain);
        // The new filter has no mask yet, so forgetting the last identity makes applyTuning write
        // the mask even if it is the same image as before.
        appliedMask_.reset();
        DebugLog::write("[VEIL] variableBlur: installed in the chain");
        return "variableBlur";
    }
    auto variable = named("variableBlur");
    if (variable == chain.end()) return "gaussianBlur";
    // The restored gaussian still has the radius it was saved with; applyTuning compares that with
    // the wanted radius afterwards and corrects it.
    if (savedGaussian_)
        *variable = *savedGaussian_;
    else
        chain.erase(variable);
    bd.filters = std::move(chain);
    appliedMask_.reset();
    DebugLog::write("[VEIL] variableBlur: removed — gaussian back");
    return "gaussianBlur";
}

// The steps depend on their order: the filter chain is settled first, then its names and values
// are read, then the differences are written. The radius starts at 0, so nothing is touched before
// a positive one is stored; a mask set earlier is kept and applied then.
void TunedBackdropView::applyTuning() {
    // 1.
    if (!(radius_ > 0)) return;
    // 2.
    const auto bd = backdropLayer();
    if (!bd) {
        std::string dump = layerTreeDump(layer(), 0);
        // This path repeats with every retry, so the tree is logged only when its text changes.
        // The tuning line below shares the same memory, which lets either message appear again
        // after the other.
        if (dump != lastLogged_) {
            lastLogged_ = dump;
            DebugLog::write("[VEIL] tune: no CABackdropLayer found — tree: " + dump);
        }
        scheduleLateRetune();
        return;
    }
    // 3, 4.
    tunedBackdrop_ = bd;
    // Must come before any read by path, because the active filter's name is part of the path.
    const std::string active = ensureBlurFilter(*bd);
    // 5. Below half a point there is no blur at all.
    if (active == "gaussianBlur") {
        std::vector<drawing::Filter> chain = bd->filters();
        auto gaussian = std::find_if(chain.begin(), chain.end(),
                                     [](const drawing::Filter& f) { return f.name == "gaussianBlur"; });
        // The gaussian is taken out and kept whole, then put back when the radius grows: a change
        // from 12 to 0.3 stores it in droppedBlur_, and a change to 12 again reinserts it after
        // the first filter.
        if (gaussian != chain.end() && radius_ < 0.5) {
            droppedBlur_ = *gaussian;
            chain.erase(gaussian);
            bd->filters = std::move(chain);
        } else if (gaussian == chain.end() && radius_ >= 0.5 && droppedBlur_) {
            chain.insert(chain.begin() + (chain.empty() ? 0 : 1), *droppedBlur_);
            droppedBlur_.reset();
            bd->filters = std::move(chain);
        }
    }
    // 6.
    const std::vector<std::string> names = tunedNames(*bd);
    const std::string key = "r" + tunedNumber(radius_) + " s" + tunedNumber(saturation_) + " sc" +
                            tunedNumber(scale_) + " " + tunedArrayText(names);
    if (key != lastLogged_) {
        lastLogged_ = key;
        DebugLog::write("[VEIL] tune: radius=" + tunedNumber(radius_) +
                        " saturation=" + tunedNumber(saturation_) + " scale=" + tunedNumber(scale_) +
                        " filters=" + tunedArrayText(names));
    }
    // 7.
    const std::string radiusPath = "filters." + active + ".inputRadius";
    // A missing value becomes -1, which lies at least 0.01 away from any positive radius and so
    // counts as stale.
    const double currentRadius = bd->value(radiusPath).value_or(-1);
    const bool hasSaturate = tunedHas(names, "colorSaturate");
    const double currentAmount =
        hasSaturate ? bd->value("filters.colorSaturate.inputAmount").value_or(-1) : -1;
    // A saturation of 1 leaves colours as they are, so within 0.001 of it the filter is not
    // wanted.
    const bool wantSaturation = std::abs(saturation_ - 1) > 0.001;
    // 8.
    const bool radiusStale = radius_ < 0.5 && active == "gaussianBlur"
                                 ? tunedHas(names, "gaussianBlur")
                                 : std::abs(currentRadius - radius_) >= 0.01;
    bool write = radiusStale || (wantSaturation && !hasSaturate) || (!wantSaturation && hasSaturate);
    if (!write && wantSaturation) write = std::abs(currentAmount - saturation_) >= 0.01;
    // 9.
    drawing::Transaction transaction;
    // Keeps the layer changes below from animating implicitly; the transaction object lives until
    // the method ends.
    drawing::Transaction::setDisableActions(true);
    // 10.
    if (write) {
        FrameMeter::shared().mark("veil-write");
        const std::vector<drawing::Filter>& chain = bd->filters();
        std::vector<drawing::Filter> kept;
        kept.reserve(chain.size());
        for (drawing::Filter f : chain) {
            if (f.name == active) {
                f.setInput("inputRadius", radius_);
                f.setValue("inputNormalizeEdges", true);
            } else if (f.name == "colorSaturate") {
                if (!wantSaturation) continue;
                f.setInput("inputAmount", saturation_);
            }
            kept.push_back(std::move(f));
        }
        // The chain is replaced only when the saturation filter was left out. In the other cases
        // the edited copies are discarded and the values are written into the installed filters by
        // path.
        if (kept.size() < chain.size()) bd->filters = std::move(kept);
        bd->setValue(radius_, radiusPath);
        if (wantSaturation) bd->setValue(saturation_, "filters.colorSaturate.inputAmount");
        // Read again after the write, so the log shows what the layer really holds.
        const auto readBack = bd->value(radiusPath);
        DebugLog::write("[VEIL] tune readback inputRadius=" +
                        (readBack ? tunedNumber(*readBack) : std::string("nil")));
    }
    // 11.
    if (active == "variableBlur" && variableMask_ &&
        appliedMask_ != variableMask_->identity.value) {
        // Separate from the write decision above, so a new mask reaches the filter even when
        // radius and saturation are already right. Masks are told apart by identity, not by their
        // pixels.
        bd->setFilterValue(*variableMask_, "filters.variableBlur.inputMaskImage");
        appliedMask_ = variableMask_->identity.value;
        DebugLog::write("[VEIL] variableBlur: mask " + std::to_string(variableMask_->pixelWidth()) +
                        "x" + std::to_string(variableMask_->pixelHeight()) +
                        " radius=" + tunedNumber(radius_));
    }
    // 12.
    if (drawing::Layer* own = layer()) {
        std::vector<std::string> hidden;
        // Runs on every pass, but collects only layers it actually had to hide, so the log stays
        // quiet while they remain hidden.
        hideSiblings(*bd, *own, 0, hidden);
        if (!hidden.empty())
            DebugLog::write("[VEIL] tune: material tint layers hidden: " + tunedArrayText(hidden));
    }
    // 13.
    const double target = scale_ > 1 ? 1 : scale_ <= 0.125 ? 0.125 : scale_;
    const double currentScale = bd->value("scale").value_or(-1);
    if (std::abs(currentScale - target) > 0.001) bd->setValue(target, "scale");
}

// Goes down only along the branch that leads to the backdrop. Any other branch is hidden at its
// top layer, which takes its sublayers with it, while the backdrop's ancestors keep their opacity
// because hiding one would hide the blur too.
void TunedBackdropView::hideSiblings(const drawing::Layer& backdrop, drawing::Layer& layer,
                                     int depth, std::vector<std::string>& hidden) {
    if (depth > kTunedSearchDepth) return;
    for (const auto& sub : layer.sublayers()) {
        if (sub.get() == &backdrop) continue;
        if (containsLayer(*sub, backdrop)) {
            hideSiblings(backdrop, *sub, depth + 1, hidden);
        } else if (sub->opacity() != 0) {
            sub->opacity = 0;
            hidden.push_back(sub->className());
        }
    }
}

// One booking makes two attempts, on the next main-queue turn and after the delay, and the flag
// prevents a second booking meanwhile. Both closures hold the view weakly, so a waiting retry does
// not keep it alive.
void TunedBackdropView::scheduleLateRetune() {
    if (lateRetuneBooked_) return;
    lateRetuneBooked_ = true;
    std::weak_ptr<platform::ui::NativeView> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<TunedBackdropView>(weak.lock()); };
    platform::MainQueue::async([self] {
        if (auto view = self()) view->retuneIfLate("next turn");
    });
    platform::MainQueue::asyncAfter(kTunedLateRetune, [self] {
        auto view = self();
        if (!view) return;
        // Cleared before the attempt, so that retuneIfLate can book the next round if the backdrop
        // is still absent. The next-turn attempt leaves the flag set, and its own request to book
        // therefore does nothing.
        view->lateRetuneBooked_ = false;
        view->retuneIfLate("80 ms");
    });
}

void TunedBackdropView::retuneIfLate(const std::string& reason) {
    // Also ends the polling: once the radius is no longer positive, no further round is booked.
    if (!(radius_ > 0)) return;
    const auto bd = backdropLayer();
    if (!bd) {
        scheduleLateRetune();
        return;
    }
    // The layer was already tuned by another path, such as a layer update, while this attempt was
    // waiting.
    if (bd == tunedBackdrop_.lock()) return;
    DebugLog::write("[VEIL] tune: late backdrop tuned from " + reason +
                    " (r=" + tunedNumber(radius_) + ")");
    applyTuning();
}

std::string TunedBackdropView::diagnostic() const {
    const auto bd = backdropLayer();
    if (!bd) return "backdrop=NONE tree=" + layerTreeDump(layer(), 0);
    // "OTHER" means the layer found now is not the one last tuned, which includes the case where
    // none was tuned or that one is gone.
    return "backdrop=yes tuned=" + std::string(bd == tunedBackdrop_.lock() ? "same" : "OTHER") +
           " filters=" + tunedArrayText(tunedNames(*bd)) + " r=" + tunedNumber(radius_) +
           " hidden=" + (isHidden() ? "true" : "false") +
           logText(" alpha=%.2f", alphaValue()) + " inWindow=" + (window() ? "true" : "false");
}

bool TunedBackdropView::drawContentWithEffects(platform::drawing::GraphicsContext& g) const {
    return platform::drawing::drawBackdropWithLayerEffects(g, layer(), alphaValue());
}

void TunedBackdropView::updateLayer() {
    // The base class goes first, so the tuning is applied over whatever it sets on the layers.
    VisualEffectView::updateLayer();
    applyTuning();
}

void TunedBackdropView::viewDidChangeEffectiveAppearance() {
    VisualEffectView::viewDidChangeEffectiveAppearance();
    applyTuning();
}

void TunedBackdropView::viewDidMoveToWindow() {
    VisualEffectView::viewDidMoveToWindow();
    // Skipped when the view leaves its window. Going through retuneIfLate leaves a backdrop that
    // is already tuned alone.
    if (window()) retuneIfLate("viewDidMoveToWindow");
}

}  // namespace kestramond
