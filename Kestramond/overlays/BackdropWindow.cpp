/*
 * Keeps one panel of stacked blur, tint and grain views and raises it below a given window by
 * animating the panel's alpha. The panel is built on first need, whether by a prewarm or by a
 * show. show() works on its own copy of the configured appearance: it shapes the layers, applies
 * look, tint and glass in that order, and only then orders the panel in and starts the fade.
 * show() and adopt() raise showGeneration, and delayed blocks that find a different number do
 * nothing. The panel stays in at alpha 0 between showings, so being up is judged by alpha as well
 * as visibility.
 */
#include "Kestramond/overlays/BackdropWindow.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

namespace drawing = platform::drawing;

constexpr double kVeilStateDelay = 0.4;
constexpr double kVeilSnapshotDelay = 0.5;
constexpr double kVeilParkDelay = 0.25;
constexpr double kVeilAdopt = 0.12;
// Must stay below kUpAlpha (0.02): at 0.01 the panel is composited, yet isUp() is false and a show
// that follows counts as fresh.
constexpr double kVeilPrewarmAlpha = 0.01;

// 0...1; a negative value or one that is not a number gives 0.
double veilUnit(double v) {
    // The NaN test comes first because comparisons with NaN are false, so clamp would hand it back
    // unchanged. For example, 1.4 gives 1 and -0.2 gives 0.
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

}  // namespace

BackdropWindow::BackdropWindow() = default;

// Delayed blocks test whether their weak pointer has expired, which happens when alive_ is
// destroyed right after this body. They must make that test before touching any member.
BackdropWindow::~BackdropWindow() {
    *alive_ = false;
}

bool BackdropWindow::reduceTransparency(const AppearanceConfig& appearance) {
    return platform::Workspace::shared().reduceTransparency() || appearance.reduceTransparency;
}

// The stored pointer may dangle, so it is only compared, never followed, until the application's
// own window list confirms it. The number is compared too, because a new window can be allocated
// at the address of a closed one.
platform::Window* BackdropWindow::lastMenuPanel() const {
    if (!lastMenuPanel_) return nullptr;
    for (platform::Window* w : platform::Application::shared().windows())
        if (w == lastMenuPanel_ && w->windowNumber() == lastMenuPanelNumber_) return w;
    return nullptr;
}

// The panel starts at alpha 0 and ignores the mouse, so building it has no visible effect and
// blocks no clicks. The member is assigned last, once the views are in place.
void BackdropWindow::buildPanelIfNeeded() {
    if (panel) return;
    auto made = std::make_unique<platform::Panel>(
        platform::Rect{}, platform::StyleMask::nonactivatingPanel,
        platform::BackingStore::buffered, false);
    made->setOpaque(false);
    made->setClearBackground(true);
    made->setHasShadow(false);
    made->setHidesOnDeactivate(false);
    made->setIgnoresMouseEvents(true);
    made->setAlphaValue(0);
    made->setLevel(kLevel);
    made->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::transient |
                                platform::CollectionBehavior::fullScreenAuxiliary);
    auto content = std::make_shared<platform::ui::NativeView>();
    content->setWantsLayer(true);
    blurView = std::make_shared<TunedBackdropView>();
    blurView->setMaterial(platform::VisualEffectMaterial::toolTip);
    // The veil only softens what lies behind: no text is read on it, and it never hides it.
    blurView->setKeepsContentReadable(false);
    blurView->setBlendingMode(platform::VisualEffectBlendingMode::behindWindow);
    blurView->setState(platform::VisualEffectState::active);
    tintView = std::make_shared<platform::ui::NativeView>();
    tintView->setWantsLayer(true);
    grainView = std::make_shared<GrainView>();
    // Later subviews lie on top: the tint covers the blur, and the grain covers both.
    content->addSubview(blurView);
    content->addSubview(tintView);
    content->addSubview(grainView);
    made->setContentView(content);
    panel = std::move(made);
}

void BackdropWindow::layoutViews() {
    platform::ui::NativeView* content = root();
    if (!content) return;
    // The glass host is a subview as well once it exists, so it is resized here with the others.
    for (const auto& sub : content->subviews())
        if (sub->frame() != content->bounds()) sub->setFrame(content->bounds());
}

// Works only before the panel exists; after a show or prewarmComposite it does nothing.
void BackdropWindow::prewarm() {
    if (panel) return;
    buildPanelIfNeeded();
    if (!root()) return;
    layoutViews();
    root()->display();
    DebugLog::write("[OPEN] backdrop prewarmed");
}

void BackdropWindow::prewarmComposite(const platform::Screen& screen) {
    buildPanelIfNeeded();
    if (!panel || !root()) return;
    // A veil that is up must not be pulled down to the prewarm alpha.
    if (panel->isVisible() && panel->alphaValue() > kUpAlpha) return;
    panel->setFrame(screen.frame, true);
    layoutViews();
    applyLook(ConfigManager::shared().config().appearance);
    panel->setAlphaValue(kVeilPrewarmAlpha);
    panel->orderFrontRegardless();
    StationarySpace::pin(panel.get());
    std::weak_ptr<bool> alive = alive_;
    // A show that began meanwhile owns the veil: parking it would take it away from that ring.
    const int generation = showGeneration;
    platform::MainQueue::asyncAfter(kVeilParkDelay, [this, alive, generation] {
        if (alive.expired() || !panel || panel->alphaValue() > kUpAlpha ||
            showGeneration != generation)
            return;
        panel->setAlphaValue(0);
        DebugLog::write("[OPEN] backdrop composited ON-SCREEN — parked at alpha 0");
    });
}

// Raises the veil, either fresh from alpha 0 or carried over from one that is still up. Carrying
// over keeps the current alpha as the start of the fade and skips the grow-in, so a change of
// owner does not restart the arrival.
void BackdropWindow::show(const platform::Screen& screen, platform::Window& below) {
    // 1. Glass spreads over the whole screen in arrange mode.
    AppearanceConfig look = ConfigManager::shared().config().appearance;
    // Only the local copy is changed, so the stored configuration keeps its spotlight and top fade
    // for shows outside arrange mode.
    if (arranging && look.glassPad && !look.glassFull) {
        look.backdropEnabled = true;
        look.backdropSpotlight = false;
        look.glassFull = true;
        look.veilTopFade = 0;
    }
    // 2, 3.
    if (!look.backdropEnabled) return;
    if (AppPaths::isDevBuild() &&
        platform::UserDefaults::standard().boolean("dev.lagTest.noBlur").value_or(false))
        return;
    // 4.
    buildPanelIfNeeded();
    platform::ui::NativeView* content = root();
    if (!panel || !content || !content->layer()) return;
    // 5.
    panel->setIgnoresMouseEvents(false);
    // From here on, delayed blocks of earlier shows, a pending park and the completion of a
    // reversal find an old number and do nothing.
    ++showGeneration;
    // 6. A show that interrupts a departure cancels its disc.
    if (auto disc = closeDisc_.lock(); disc && content->layer()->mask() == disc) {
        // The reversal's completion no longer runs its clean-up after the new show number, so its
        // shrinking disc has to come off here or it would go on masking the veil.
        ++growGeneration;
        content->layer()->mask = nullptr;
    }
    closeDisc_.reset();
    // 7 to 10.
    const bool carryOver = panel->alphaValue() > kUpAlpha;
    {
        // A fresh show sets frame and masks with layer actions disabled, so nothing slides into
        // place. A carried-over veil opens no such transaction. The optional keeps the transaction
        // open until the end of this block.
        std::optional<drawing::Transaction> quiet;
        if (!carryOver) {
            quiet.emplace();
            drawing::Transaction::setDisableActions(true);
        }
        panel->setFrame(screen.frame, false);
        layoutViews();
        lastScreen = screen;
        // Pointer and number are stored together, because lastMenuPanel() needs both to recognise
        // the window.
        lastMenuPanel_ = &below;
        lastMenuPanelNumber_ = below.windowNumber();
        applySpotlight(*content, screen, below, look);
        applyTopFade(*content, look);
    }
    // 11, 12.
    const bool reduce = reduceTransparency(look);
    // Must run before applyGlass, which can hide the blur but never shows it again; this line is
    // what brings it back when the glass goes.
    if (blurView) blurView->setHidden(reduce);
    applyLook(look);
    applyTint(look, reduce);
    applyGlass(look, *content, reduce);
    // 13, 14.
    DebugLog::write([&] { return stateLine(!carryOver, reduce); });
    std::weak_ptr<bool> alive = alive_;
    const int generation = showGeneration;
    platform::MainQueue::asyncAfter(kVeilStateDelay, [this, alive, generation] {
        // The number ties the log line to its own show: a newer show within 0.4 s queues its own.
        if (alive.expired() || showGeneration != generation || !panel) return;
        DebugLog::write([this, generation] {
            return logText("[VEIL-STATE] +0.4s show#%d panel.alpha=%.2f occluded=%s | ", generation,
                           panel->alphaValue(), panel->occlusionStateVisible() ? "false" : "true") +
                   (blurView ? blurView->diagnostic() : std::string("blurView=nil"));
        });
    });
    // 15.
    if (!carryOver &&
        platform::UserDefaults::standard().boolean("dev.veilSnapshot").value_or(false)) {
        platform::MainQueue::asyncAfter(kVeilSnapshotDelay, [this, alive, generation, screen] {
            if (alive.expired() || showGeneration != generation) return;
            saveSnapshot(screen);
        });
    }
    // 16.
    DebugLog::write([&] {
        return logText("[VEIL] show: alpha=%.2f carryOver=%s masked=%s", panel->alphaValue(),
                       carryOver ? "YES" : "no", content->layer()->mask() ? "yes" : "NO");
    });
    // 17.
    if (panel->alphaValue() <= kUpAlpha) panel->setAlphaValue(0);
    panel->orderFrontRegardless();
    StationarySpace::pin(panel.get());
    // Ordering front comes first to bring the panel in; this call then puts it directly beneath
    // its owner, so the owner stays on top.
    panel->order(platform::WindowOrderingMode::below, below.windowNumber());
    // Starts the 0.32 s in which hide() cuts whatever it was asked for. A carried-over show
    // restarts it too.
    fadeInStartedAt = platform::Clock::shared().uptime();
    // 18.
    if (!carryOver) {
        // Cleared so that a spotlight show, which does not grow, cannot later be reversed with the
        // disc of an earlier show. It then leaves by a fade alone.
        lastReveal.reset();
        if (!look.backdropSpotlight) growFromCentre(*content, screen, below, kArrival);
    }
    // 19.
    const auto& curve = GrammarEngine::VeilMotion::fadeIn;
    // A strength below 0.1 is raised to 0.1, which lies above kUpAlpha, so even the weakest veil
    // counts as up.
    panel->animateAlpha(std::clamp(look.backdropStrength, 0.1, 1.0), kArrival,
                        {curve.x1, curve.y1, curve.x2, curve.y2});
}

// Needs an existing panel; the blur view may be absent. Occluded is printed as the opposite of the
// panel's visible occlusion state.
std::string BackdropWindow::stateLine(bool fresh, bool reduce) const {
    return logText("[VEIL-STATE] show#%d fresh=%s panel.alpha=%.2f visible=%s occluded=%s "
                   "reduce=%s | ",
                   showGeneration, fresh ? "true" : "false", panel->alphaValue(),
                   panel->isVisible() ? "true" : "false",
                   panel->occlusionStateVisible() ? "false" : "true", reduce ? "true" : "false") +
           (blurView ? blurView->diagnostic() : std::string("blurView=nil"));
}

// The spotlight has its own blur radius and grain, while saturation, blur scale and grain scale
// are shared by both looks.
void BackdropWindow::applyLook(const AppearanceConfig& look) {
    const bool spot = look.backdropSpotlight;
    const double radius = spot ? look.spotBlurRadius : look.veilBlurRadius;
    const double grain = veilUnit(spot ? look.spotGrain : look.backdropGrain);
    if (grainView) {
        if (grainView->alphaValue() != grain) grainView->setAlphaValue(grain);
        const double scale =
            std::isnan(look.backdropGrainScale) ? 1 : std::clamp(look.backdropGrainScale, 0.5, 6.0);
        grainView->grainScale = scale;
    }
    if (blurView) blurView->tune(radius, look.veilSaturation, look.veilScale);
}

void BackdropWindow::applyTint(const AppearanceConfig& look, bool reduce) {
    if (!tintView || !tintView->layer()) return;
    double t = look.backdropSpotlight ? look.spotTint : look.backdropTint;
    t = std::isnan(t) ? 1 : std::clamp(t, -1.0, 1.0);
    const drawing::Color base = !reduce && t >= 0 ? drawing::Color::white(1) : drawing::Color::black;
    const drawing::Color tint = base.opacity(reduce ? 0.55 : std::abs(t) * 0.65);
    // The colour is written only when it differs, with actions disabled so that it changes at
    // once.
    if (tintView->layer()->backgroundColor() != tint) {
        drawing::Transaction quiet;
        drawing::Transaction::setDisableActions(true);
        tintView->layer()->backgroundColor = tint;
    }
}

void BackdropWindow::applyGlass(const AppearanceConfig& look, platform::ui::NativeView& content,
                                bool reduce) {
    // Reduced transparency wins over the glass, which leaves the dark tint to do the work.
    const bool glassOn = look.glassFull && !reduce;
    // The host is created the first time glass is wanted and afterwards only hidden and shown.
    if (glassOn && !glassHost) {
        glassHost = std::make_shared<platform::ui::HostingView>(
            platform::ui::View(MonoCardBackground{0, true, look.cardGlass, std::nullopt}));
        content.insertSubview(glassHost, 0);
    }
    if (glassHost) {
        glassHost->setFrame(content.bounds());
        glassHost->setHidden(!glassOn);
    }
    if (glassOn) {
        if (blurView) blurView->setHidden(true);
        if (tintView) tintView->setHidden(true);
        if (grainView) grainView->setHidden(true);
    } else {
        if (tintView) tintView->setHidden(false);
        if (grainView) grainView->setHidden(false);
    }
}

// The new number makes delayed work from the last show stand down, such as its state line and
// snapshot.
void BackdropWindow::adopt() {
    if (!panel || !panel->isVisible()) return;
    ++showGeneration;
    panel->animateAlpha(1, kVeilAdopt, platform::CubicBezier{0.25, 0.1, 0.25, 1});
}

// Visibility alone is not enough, since the panel stays ordered in at alpha 0 after a departure.
bool BackdropWindow::isUp() const {
    return panel && panel->isVisible() && panel->alphaValue() > kUpAlpha;
}

// A parked panel at alpha 0 still has a number here, so a value does not mean that the veil can be
// seen; isUp() tells that.
std::optional<int> BackdropWindow::windowNumber() const {
    if (!panel || !panel->isVisible()) return std::nullopt;
    return panel->windowNumber();
}

}  // namespace kestramond
