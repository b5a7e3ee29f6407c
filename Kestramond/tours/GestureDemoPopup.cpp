/*
 * Builds gesture film views from the live configuration and plays one at a time in a shared panel.
 * A show makes the panel on first use, starts the film's clock at the present moment, puts the
 * film into the hosting view and fades the panel in; a hide fades it out and then empties the
 * hosting view. Because fades finish later, their completion compares a remembered generation and
 * a liveness token with the current ones before touching the panel. The snapshot probe goes
 * through the same view builder but pins each film to fixed times instead of a running clock.
 */
#include "Kestramond/tours/GestureDemoPopup.h"

#include <algorithm>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "KestramondCore/input/DirectionKeys.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using Kind = GestureDemo::Kind;

namespace {

constexpr const char* kGestureDemoSnapshotNotification = "com.kestramond.dev.gestureDemoSnapshot";

// Film times of every act: `offsets` after its open (first) and fire (second) in turn.
struct GestureDemoPopupActTimes {
    std::vector<std::pair<bool, double>> marks;  // (from the open, offset)
};

// Appends act by act in pattern order, so four marks put the first act at indices 0 to 3 and the
// second at 4 to 7. An act opening at 1.0 and firing at 2.0 turns {true, 0.25} into 1.25 and
// {false, -0.1} into 1.9. Nothing is sorted by time.
void gestureDemoPopupPerAct(const GestureDemo& demo, const GestureDemoPopupActTimes& pattern,
                            std::vector<double>& out) {
    for (const GestureDemo::Act& act : demo.acts)
        for (const auto& mark : pattern.marks)
            out.push_back((mark.first ? act.opens : act.fires) + mark.second);
}

// Times after a step's start; a film with fewer steps leaves those times out.
void gestureDemoPopupAfterStep(const GestureDemo& demo, std::size_t step,
                               std::initializer_list<double> offsets, std::vector<double>& out) {
    // Steps count from zero, so step 2 needs at least three step times; the check must come before
    // the indexing below.
    if (step >= demo.stepTimes.size()) return;
    for (double offset : offsets) out.push_back(demo.stepTimes[step] + offset);
}

}  // namespace

GestureDemoPopup& GestureDemoPopup::shared() {
    // The instance is made on the first call and never deleted, so the raw pointer held by the
    // reset hook and the `this` held by fade completions stay valid.
    static GestureDemoPopup* instance = [] {
        auto* made = new GestureDemoPopup;  // kept for the life of the process
        platform::ResetHooks::add("GestureDemoPopup", [made] {
            if (made->panel_) {
                made->panel_->stopFade();
                made->panel_->orderOut();
            }
            made->panel_.reset();
            made->host_.reset();
            made->generation_ = 0;
            made->showing_.reset();
            // The generation starts again at 0, so an old fade-out that remembered 2 could match a
            // new 2. Replacing the token expires the weak pointers held by such completions, and
            // they return without touching the new panel.
            made->alive_ = std::make_shared<int>(0);
        });
        return made;
    }();
    return *instance;
}

// Sets panel_ and host_ together, and the reset hook clears them together, so code that has called
// this may use host_ without a check.
OverlayPanel& GestureDemoPopup::ensurePanel() {
    if (panel_) return *panel_;
    panel_ = std::make_shared<OverlayPanel>(GestureDemoView::size, kLevel);
    // Beside the side panel it floats with a shadow, on every space and beside full-screen
    // windows, and lets the pointer keep working on the row beneath.
    panel_->setFloatingPanel(true);
    panel_->setLevel(kLevel);
    panel_->setHasShadow(true);
    panel_->setHidesOnDeactivate(false);
    panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                  platform::CollectionBehavior::fullScreenAuxiliary);
    panel_->setAppearance(platform::drawing::Appearance::darkAqua());
    host_ = std::make_shared<ui::HostingView>(ui::View{});
    host_->setFrame(platform::Rect({0, 0}, GestureDemoView::size));
    panel_->setContentView(host_);
    return *panel_;
}

void GestureDemoPopup::show(Kind kind, const platform::Rect& row, const platform::Rect& panelFrame,
                            const platform::Rect& screen) {
    OverlayPanel& panel = ensurePanel();
    // Moved before anything else changes, so a fade-out still running from an earlier hide can no
    // longer order the panel out under the new film.
    ++generation_;
    const bool fireOnRelease = ConfigManager::shared().config().padCommitOnRelease();
    GestureDemoView film = view(kind, keyId(kind), fireOnRelease, GestureDemoView::size.width);
    // The view builder leaves the clock alone; a fresh origin here makes even the same film begin
    // again from its start.
    film.origin = platform::Clock::shared().now();
    const platform::Rect frame =
        GestureDemo::popupFrame(row, panelFrame, GestureDemoView::size, screen);
    MonoCardBackground card;
    card.radius = 18;
    card.style = ConfigManager::shared().config().appearance.cardGlass;
    host_->setRootView(ui::View(film).background(ui::View(card)));
    showing_ = std::string(film.demo.id());
    panel.setFrame(frame, true);
    // Only a panel that is off screen starts from zero alpha. One that is still fading out, or
    // already playing another row's film, keeps its present alpha and so does not blink.
    if (!panel.isVisible()) {
        panel.setAlphaValue(0);
        panel.orderFront();
    }
    panel.fade(1, kFadeIn);
    DebugLog::write([&] {
        return "[DEMO] " + *showing_ + " shown at (" + std::to_string(static_cast<long>(frame.minX())) +
               "," + std::to_string(static_cast<long>(frame.minY())) + ") beside row y=" +
               std::to_string(static_cast<long>(row.midY()));
    });
}

void GestureDemoPopup::hide() {
    // A second hide during the fade-out stops here because showing_ is already empty. It must not
    // move the generation, or the first fade's completion would see a mismatch and leave the faded
    // panel ordered in.
    if (!panel_ || !showing_) return;
    showing_.reset();
    // With a first show at 1, this hide takes 2. A show during the fade makes it 3, so the
    // completion finds 3 instead of 2 and leaves the panel up.
    const int generation = ++generation_;
    std::weak_ptr<int> alive = alive_;
    panel_->fade(0, kFadeOut, [this, alive, generation] {
        if (alive.expired() || !panel_ || generation_ != generation) return;
        panel_->orderOut();
        // The empty root view lets go of the film, so a hidden panel does not keep it in its
        // hosting view.
        host_->setRootView(ui::View{});
    });
}

// ---- Films from the configuration ----

GestureDemo::Ring GestureDemoPopup::ring(const RadialConfig& config) {
    const AppearanceConfig& a = config.appearance;
    // Sizes are held to at least 1 because the drawing divides by the orbit radius. The corner is
    // held between 0 and half the pill: a pill of 50 with a corner of 40 gets 25.
    const double pill = std::max(a.pillSize, 1.0);
    const double corner = std::min(std::max(a.pillCornerRadius, 0.0), pill / 2);
    return GestureDemo::Ring(pill, corner, std::max(a.hubSize, 1.0), std::max(a.orbitRadius, 1.0));
}

GestureDemo GestureDemoPopup::film(Kind kind, bool fireOnRelease) {
    return GestureDemo::make(kind, ring(ConfigManager::shared().config()), fireOnRelease);
}

// Only the hyperModifier film looks at the modifier holds first. With none bound it falls through
// to the first bound modifier menu, as the other films do, and then to "control".
std::string GestureDemoPopup::keyId(Kind kind) {
    const RadialConfig& c = ConfigManager::shared().config();
    if (kind == Kind::hyperModifier) {
        const auto holds = ModifierTrigger::bound(c.hyperModifierHolds);
        if (!holds.empty()) return holds.front().id;
    }
    const auto menus = ModifierTrigger::bound(c.modifierMenus);
    return menus.empty() ? std::string("control") : menus.front().id;
}

std::vector<std::string> GestureDemoPopup::dirLabels() {
    const RadialConfig& c = ConfigManager::shared().config();
    const auto enabled = DirectionKeys::clusters(c.directionKeys);
    // The first enabled cluster in allCases order wins, so several enabled clusters still give the
    // labels of one. With none enabled the arrow glyphs are used.
    std::optional<DirectionKeys::Cluster> cluster;
    for (DirectionKeys::Cluster::Value each : DirectionKeys::Cluster::allCases)
        if (enabled.contains(each)) {
            cluster = each;
            break;
        }
    std::vector<std::string> labels;
    if (!cluster || *cluster == DirectionKeys::Cluster::arrows) {
        for (DirectionKeys::Dir dir : DirectionKeys::ordered)
            labels.emplace_back(DirectionKeys::arrowGlyph(dir));
        return labels;
    }
    const auto& names = KeyCodeMap::reverseKeyCodes();
    for (const auto& key : DirectionKeys::Layout(c.directionKeyMap).keys(*cluster)) {
        // A direction without a key, or with a code that has no name, still adds an empty label.
        // Leaving it out would shift the later labels onto the wrong directions.
        const auto named = key ? names.find(*key) : names.end();
        labels.push_back(named != names.end() ? named->second : std::string());
    }
    return labels;
}

GestureDemoView::HyperCap GestureDemoPopup::hyperCap() {
    const std::string& id = ConfigManager::shared().config().hyperPhysicalKey;
    const auto& keys = HyperKeySpec::keys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.id == id; });
    // An unknown key id falls back to the first key in the table, which therefore must not be
    // empty.
    const HyperKeySpec::PhysicalKey& key = it != keys.end() ? *it : keys.front();
    const std::string glyph = key.glyph();
    // The second text stays empty when the glyph is already the key's name, so the cap does not
    // say the same thing twice.
    return {glyph, glyph == key.name ? std::string() : platform::text::lowercased(key.name)};
}

std::string GestureDemoPopup::shortcutText() {
    std::string joined;
    for (const auto& chip : HotkeyDisplay::chips(ConfigManager::shared().config().trigger))
        joined += chip;
    return joined.empty() ? std::string("⌃⌥Space") : joined;
}

// The caller must still choose the time: show() sets `origin` for a running film, writeSnapshots()
// sets `fixedTime` for a still one.
GestureDemoView GestureDemoPopup::view(Kind kind, std::string keyId, bool fireOnRelease,
                                       double width) {
    GestureDemoView v;
    v.demo = film(kind, fireOnRelease);
    v.keyId = std::move(keyId);
    v.dirLabels = dirLabels();
    v.hyperCap = hyperCap();
    v.shortcutText = shortcutText();
    v.width = width;
    return v;
}

// ---- The developer snapshot probe ----

std::vector<double> GestureDemoPopup::captureTimes(const GestureDemo& demo) {
    // The position of a time in this list becomes the number in its image's file name, so adding
    // or reordering entries renumbers the images.
    std::vector<double> t;
    const auto& steps = demo.stepTimes;
    const double fire = demo.firesAt();
    switch (demo.kind) {
        case Kind::holdKeySwipe:
        case Kind::tapOpen:
        case Kind::speed:
        case Kind::keyCombo:
        case Kind::hyperModifier:
        case Kind::altLayer:
        case Kind::tapKey:
            gestureDemoPopupPerAct(demo, {{{true, 0.25}, {false, -0.1}, {false, 0.02}, {false, 0.3}}},
                                   t);
            // Two acts give eight times, so the extra pair lands at indices 5 and 6. One act gives
            // four, and the min puts the pair at the end instead of past it.
            if (demo.kind == Kind::tapKey && !steps.empty()) {
                // Two moments of its last step, after the first five (or at the end).
                const auto at = t.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(5, t.size()));
                t.insert(at, {steps.back() + 0.2, steps.back() + 0.42});
            }
            break;
        case Kind::letGo:
            gestureDemoPopupAfterStep(demo, 1, {-0.1, 0.4}, t);
            gestureDemoPopupAfterStep(demo, 2, {-0.12}, t);
            t.push_back(fire + 0.02);
            t.push_back(fire + 0.3);
            break;
        case Kind::directionKeys:
            gestureDemoPopupPerAct(demo, {{{false, -0.45}, {false, 0.03}, {false, 0.3}}}, t);
            break;
        case Kind::fourFingerTap:
        case Kind::tapZones:
        case Kind::hyperFingers:
            gestureDemoPopupPerAct(demo, {{{true, -0.12}, {true, 0.25}, {false, -0.1}, {false, 0.3}}},
                                   t);
            break;
        case Kind::waitForKey: {
            gestureDemoPopupAfterStep(demo, 1, {-0.1}, t);
            const auto& acts = demo.acts;
            // An absent act, hold, cancel or click counts as 0, so these three entries are always
            // added, at worst as 0.06, 0.2 and 0.1. The size tests come first to keep the indexing
            // in range.
            t.push_back((!acts.empty() && acts[0].holdsUntil ? *acts[0].holdsUntil : 0) + 0.06);
            t.push_back((acts.size() > 1 && acts[1].cancelFaceAt ? *acts[1].cancelFaceAt : 0) + 0.2);
            t.push_back((demo.clicks.empty() ? 0 : demo.clicks.front()) + 0.1);
            break;
        }
        case Kind::arrange:
            // These are fixed film seconds, not offsets from steps or acts, so they do not follow
            // a change in that film's timing.
            t = {1.2, 2.58, 3.2, 4.05, 5.02};
            break;
        case Kind::folderBloom:
            gestureDemoPopupAfterStep(demo, 1, {-0.05, 0.4}, t);
            t.push_back(fire + 0.02);
            t.push_back(fire + 0.3);
            break;
        case Kind::layerFlight:
            gestureDemoPopupAfterStep(demo, 1, {-0.1, 0.1125, 0.3}, t);
            gestureDemoPopupAfterStep(demo, 2, {0.3}, t);
            break;
        case Kind::openAsSubmenu:
        case Kind::openAsMenu:
        case Kind::openAsStrip:
            gestureDemoPopupAfterStep(demo, 2, {-0.3, 0.02, 0.22, 0.8}, t);
            break;
    }
    return t;
}

std::vector<std::string> GestureDemoPopup::writeSnapshots(const std::filesystem::path& folder) {
    std::vector<std::string> summary;
    const struct {
        const char* name;
        bool fireOnRelease;
    } variants[] = {{"cross", false}, {"letgo", true}};
    platform::Files::createDirectories(folder);
    for (Kind kind : GestureDemo::allKinds) {
        for (const auto& variant : variants) {
            GestureDemoView film = view(kind, keyId(kind), variant.fireOnRelease, GestureDemoView::size.width);
            const std::vector<double> times = captureTimes(film.demo);
            for (std::size_t n = 0; n < times.size(); ++n) {
                // One view serves the whole series; only its fixed time changes between renders.
                film.fixedTime = times[n];
                ui::View card =
                    ui::View(film)
                        .background(ui::fill(ui::RoundedRectangle{18, ui::Corners::continuous},
                                             Color::white(0.13)))
                        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
                const auto image = FeelSnapshot::render(card, GestureDemoView::size);
                // A failed render leaves a gap in the numbers, so the other images keep the index
                // of their own capture time.
                if (!image) continue;
                // A file that cannot be written is skipped.
                (void)image->writePng(folder / ("gesture-demo-" + std::string(film.demo.id()) + "-" +
                                                variant.name + "-" + std::to_string(n) + ".png"));
            }
            char line[160];
            std::snprintf(line, sizeof line, "%s/%s: %d act(s), loop %.2f s",
                          std::string(film.demo.id()).c_str(), variant.name,
                          static_cast<int>(film.demo.acts.size()), film.demo.duration);
            summary.emplace_back(line);
        }
    }
    return summary;
}

void GestureDemoPopup::observeSnapshotProbe() {
    FeelSnapshot::observe(kGestureDemoSnapshotNotification, [] {
        // The images are written outside the log closure, so the work does not depend on whether
        // the log evaluates its message.
        const std::vector<std::string> summary = writeSnapshots(platform::Paths::caches());
        DebugLog::write([&] {
            std::string line = "[DEMO] snapshots written — ";
            for (std::size_t i = 0; i < summary.size(); ++i) line += (i ? " · " : "") + summary[i];
            return line;
        });
    });
}

}  // namespace kestramond
