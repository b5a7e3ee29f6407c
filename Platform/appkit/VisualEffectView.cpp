#include "Platform/appkit/VisualEffectView.h"

#include <optional>

#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

bool& visualEffectBuildsLate() {
    static bool& late = []() -> bool& {
        auto* made = new bool(false);  // kept for the process's life
        ResetHooks::add("platform.VisualEffectView", [made] { *made = false; });
        return *made;
    }();
    return late;
}

// The material's blur radius (points) and tint.
double visualEffectRadius(VisualEffectMaterial material) {
    switch (material) {
        case VisualEffectMaterial::toolTip:
        case VisualEffectMaterial::menu:
        case VisualEffectMaterial::popover:
            return 20;
        case VisualEffectMaterial::fullScreenUI:
        case VisualEffectMaterial::hudWindow:
            return 30;
        default:
            return 25;
    }
}

drawing::Color visualEffectTint(VisualEffectMaterial material, bool dark) {
    switch (material) {
        case VisualEffectMaterial::hudWindow:
        case VisualEffectMaterial::fullScreenUI:
            return dark ? drawing::Color::white(0.08, 0.55) : drawing::Color::white(0.92, 0.45);
        default:
            return dark ? drawing::Color::white(0.16, 0.6) : drawing::Color::white(0.97, 0.6);
    }
}

// Dark materials frost what lies behind less than light ones: light text stays readable over a
// brighter backdrop than dark text does over a darker one.
constexpr double kVisualEffectFrostDark = 0.75;
constexpr double kVisualEffectFrostLight = 0.95;

constexpr const char* kVisualEffectTintName = "tint";
constexpr const char* kVisualEffectFillName = "fill";

}  // namespace

VisualEffectView::VisualEffectView(Rect frame) {
    setFrame(frame);
    setWantsLayer(true);
}

drawing::Color VisualEffectView::opaqueFill(VisualEffectMaterial material, bool dark) {
    switch (material) {
        case VisualEffectMaterial::hudWindow:
        case VisualEffectMaterial::fullScreenUI:
            return dark ? drawing::Color::rgb(0.09, 0.09, 0.1) : drawing::Color::rgb(0.93, 0.93, 0.94);
        default:
            return dark ? drawing::Color::rgb(0.12, 0.12, 0.13) : drawing::Color::rgb(0.96, 0.96, 0.97);
    }
}

double VisualEffectView::frostAmount(VisualEffectMaterial, bool dark) {
    return dark ? kVisualEffectFrostDark : kVisualEffectFrostLight;
}

void VisualEffectView::setKeepsContentReadable(bool on) {
    if (readable_ == on) return;
    readable_ = on;
    recolorTints();
}

void VisualEffectView::setBuildsLate(bool late) {
    visualEffectBuildsLate() = late;
}

void VisualEffectView::setMaterial(VisualEffectMaterial material) {
    if (material == material_) return;
    material_ = material;
    if (built_) rebuildEffectLayers();
}

void VisualEffectView::viewDidMoveToWindow() {
    if (!window() || built_ || buildPending_) return;
    if (!visualEffectBuildsLate()) {
        // Built now, and displayed with the window.
        buildEffectLayers();
        updateLayer();
        return;
    }
    buildPending_ = true;
    std::weak_ptr<NativeView> weak = weak_from_this();
    MainQueue::async([weak] {
        auto self = std::static_pointer_cast<VisualEffectView>(weak.lock());
        if (!self) return;
        self->buildPending_ = false;
        if (self->window() && !self->built_) self->buildEffectLayers();
    });
}

void VisualEffectView::rebuildEffectLayers() {
    buildEffectLayers();
}

void VisualEffectView::buildEffectLayers() {
    drawing::Layer* root = layer();
    if (!root) return;
    {
        drawing::Transaction t;
        drawing::Transaction::setDisableActions(true);
        root->removeAllSublayers();
        auto container = drawing::Layer::make();
        container->name = "backdrop container";
        auto backdrop = drawing::BackdropLayer::make();
        backdrop->name = "backdrop";
        std::vector<drawing::Filter> chain;
        if (auto blur = drawing::makeFilter("gaussianBlur")) {
            blur->setInput("inputRadius", visualEffectRadius(material_));
            blur->setValue("inputNormalizeEdges", true);
            chain.push_back(std::move(*blur));
        }
        if (auto saturate = drawing::makeFilter("colorSaturate")) {
            saturate->setInput("inputAmount", 1.8);
            chain.push_back(std::move(*saturate));
        }
        backdrop->filters = std::move(chain);
        container->addSublayer(backdrop);
        root->addSublayer(container);
        auto tint = drawing::Layer::make();
        tint->name = kVisualEffectTintName;
        root->addSublayer(tint);
        auto fill = drawing::Layer::make();
        fill->name = kVisualEffectFillName;
        fill->backgroundColor = drawing::Color::white(1, 0.04);
        root->addSublayer(fill);
    }
    built_ = true;
    layoutEffectLayers();
    recolorTints();
}

void VisualEffectView::layoutEffectLayers() {
    drawing::Layer* root = layer();
    if (!root || !built_) return;
    drawing::Transaction t;
    drawing::Transaction::setDisableActions(true);
    const Rect b = bounds();
    for (const auto& sub : root->sublayers()) {
        if (sub->frame() != b) sub->setFrame(b);
        for (const auto& inner : sub->sublayers())
            if (inner->frame() != b) inner->setFrame(b);
    }
}

void VisualEffectView::setFrameSize(Size size) {
    NativeView::setFrameSize(size);
    layoutEffectLayers();
}

void VisualEffectView::updateLayer() {
    recolorTints();
}

void VisualEffectView::recolorTints() {
    drawing::Layer* root = layer();
    if (!root || !built_) return;
    const bool dark = effectiveAppearance().isDark();
    const drawing::Color tint = visualEffectTint(material_, dark);
    const std::optional<drawing::Color> fill =
        readable_ ? std::optional<drawing::Color>(opaqueFill(material_, dark)) : std::nullopt;
    const double frost = readable_ ? frostAmount(material_, dark) : 0;
    std::optional<drawing::Transaction> t;
    const auto quietly = [&t] {
        if (t) return;
        t.emplace();
        drawing::Transaction::setDisableActions(true);
    };
    for (const auto& sub : root->sublayers()) {
        if (sub->name == kVisualEffectTintName && sub->backgroundColor() != tint) {
            quietly();
            sub->backgroundColor = tint;
        }
        for (const auto& inner : sub->sublayers()) {
            auto* backdrop = dynamic_cast<drawing::BackdropLayer*>(inner.get());
            if (!backdrop || (backdrop->backgroundColor() == fill && backdrop->frost() == frost))
                continue;
            quietly();
            backdrop->backgroundColor = fill;
            backdrop->frost = frost;
        }
    }
}

void VisualEffectView::viewDidChangeEffectiveAppearance() {
    recolorTints();
}

}  // namespace platform
