// The open ring as one picture: 29 layers in the S x S canvas, back to front, the bands of pill
// sprites among the hub, the dial faces, the arrange overlays, the bubbles and the developer
// overlays. Pills are drawn by the bands outside this body, so an evaluation mostly rebuilds
// light overlay views; the watchdog meters every build and flags the slow ones.

#include <cstdio>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/NotchDarkPalette.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kBodyBudgetMs = 8.0;
constexpr std::uint64_t kBodyBubbleDelayNs = 1'000'000'000;

// The presentation animation: an ease-out under reduce motion, else the user's uniform spring,
// else the ring's own.
ui::Animation bodyPresentAnimation(const ui::Context& ctx) {
    if (ctx.reduceMotion()) return ui::Animation::easeOut(0.12);
    const Motion::SpringPrefs prefs = Motion::springPrefsStore().value();
    if (prefs.uniform) return ui::Animation::spring(prefs.response, prefs.damping, 0);
    return ui::Animation::spring(0.22, 0.78, 0);
}

// The watchdog, run on every way out of the body.
struct BodyWatchdog {
    double t0 = platform::Clock::shared().uptime();
    ~BodyWatchdog() {
        KestramondContent::bodyBuildFinished((platform::Clock::shared().uptime() - t0) * 1000);
    }
};

ui::View bodyAt(ui::View v, double z) {
    return v.isEmpty() ? v : v.zIndex(z);
}

}  // namespace

void KestramondContent::bodyBuildFinished(double ms) {
    FrameMeter& meter = FrameMeter::shared();
    meter.bodyMs += ms;
    ++meter.bodyBuilds;
    if (ms <= kBodyBudgetMs + 1e-9) return;
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.0f", ms);
    if (DebugLog::writesFile() || DebugLog::hasOnLine())
        DebugLog::write("[BODY-SLOW] " + std::string(rounded) + "ms");
    meter.mark("body " + std::string(rounded) + "ms");
}

ui::View KestramondContent::body(ui::Context& ctx) const {
    if (!model) return {};
    BodyWatchdog watchdog;
    Probes::redrawNote(model, "ring.body");
    const KestramondModel& m = *model;
    const AppearanceConfig look = m.appearance();
    const double side = canvasSide();
    const bool folderOpen = m.satelliteParent().has_value();
    const bool arranging = m.editArrangeMode();

    std::vector<ui::View> layers;
    layers.reserve(32);
    // 1 glass pad, 2 dial faces, 3 hit-test overlay, 4 compass lift shadow.
    layers.push_back(look.glassPad ? bodyAt(glassPad(), -4) : ui::View{});
    layers.push_back(bodyAt(menuDialFaceLayer(), 50));
    layers.push_back(m.showHitTestDebug() ? hitTestDebugOverlay().allowsHitTesting(false)
                                          : ui::View{});
    layers.push_back(compassLiftShadow());
    // 5 compass heading, 6 Pomodoro alarm buttons, 7 spring-load hint, 8 dragged alternate.
    layers.push_back(compassHeading());
    layers.push_back(pomodoroAlarmButtons());
    layers.push_back(springLoadHint());
    layers.push_back(draggedAltLayer());
    // 9 pointer dot, 10 flight dot.
    layers.push_back(pointerDotLayer());
    layers.push_back(ui::View(FlightDotView{&model->flight}).zIndex(61).allowsHitTesting(false));
    // 11 root empty boxes band, 12 view-drawn root boxes, 13 folder empty boxes band.
    layers.push_back(band(RingBandSlot::emptyBoxes(ArrangeSurface::root)).zIndex(folderOpen ? -3 : 0));
    const bool badgeBoxes = (m.editBadgePill() || m.editBadgeHub()) && !arranging;
    if (badgeBoxes || (arranging && m.arrangePortalsOnly())) {
        const double blur = folderOpen ? (look.glassPad ? 2.8 : 7) : 0;
        layers.push_back(ringEmptyBoxes(ArrangeSurface::root)
                             .blur(blur)
                             .opacity(folderOpen ? 0.1 : 1)
                             .animation(ui::Animation::easeOut(0.22), m.satelliteParent())
                             .zIndex(folderOpen ? -3 : 0)
                             .allowsHitTesting(false));
    } else {
        layers.emplace_back();
    }
    layers.push_back(arranging ? band(RingBandSlot::emptyBoxes(ArrangeSurface::satellite))
                               : ui::View{});
    // 14 the body bands with the goo between them; their z stays inside.
    layers.push_back(ui::ZStack({band(RingBandSlot::bodyRows(-3)).zIndex(-3),
                                 band(RingBandSlot::bodyRows(0)).zIndex(0),
                                 band(RingBandSlot::gooField()), band(RingBandSlot::inkBodies())})
                         .frame(side, side)
                         .allowsHitTesting(false));
    // 15 cover bodies, 16 parked alternate dots, 17 root rows.
    layers.push_back(band(RingBandSlot::coverRows()));
    layers.push_back(parkedAltDots());
    layers.push_back(ui::ForEach(5, [this](int k) {
        const double z = rootRowRungs[k];
        return band(RingBandSlot::rootRows(z)).zIndex(z);
    }));
    // 18 hub unit, 19 petals.
    layers.push_back(hubUnitFrame(hubUnit()));
    layers.push_back(band(RingBandSlot::petals()).zIndex(20));
    // 20, 21 alternate rows and markers, 22 revealed alternate, 23 arrange bar.
    const bool sat = arranging && folderOpen;
    const bool satDrag = m.editDragSatAltIndex().has_value() || m.editDragSatGhost().has_value();
    const ArrangeSurface surface = sat ? ArrangeSurface::satellite : ArrangeSurface::root;
    const double overlayOpacity = !arranging ? 0 : folderOpen ? 1 : m.arrangePortalsOnly() ? 0 : 1;
    layers.push_back(arrangeAltRows(surface).opacity(overlayOpacity).zIndex(sat && satDrag ? 21 : -1));
    layers.push_back(arrangeMarkers(surface).opacity(overlayOpacity).zIndex(sat && satDrag ? 21 : 0));
    layers.push_back(revealedAltLayer());
    layers.push_back(arrangeUndoBar(folderOpen)
                         .opacity(arranging ? 1 : 0)
                         .transaction([](ui::Transaction& t) { t.animation.reset(); })
                         .allowsHitTesting(arranging)
                         .zIndex(folderOpen && satDrag ? 21 : 0));
    // 24 folder-mode note, 25 folder place, 26 delete card.
    const bool folderMode = arranging && m.arrangeFolderMode();
    layers.push_back(arrangeFolderModeNote()
                         .opacity(folderMode ? 1 : 0)
                         .allowsHitTesting(folderMode)
                         .zIndex(45));
    layers.push_back(arrangeFolderPlace()
                         .opacity(sat ? 1 : 0)
                         .allowsHitTesting(sat)
                         .zIndex(45));
    const auto& ask = m.arrangeDeleteAsk();
    layers.push_back(ask ? arrangeDeleteCard(*ask) : ui::View{});
    // 27, 28 hover bubbles, 29 annotation.
    layers.push_back(rootBubbleLayer());
    layers.push_back(petalBubbleLayer());
    layers.push_back(m.annotateActive() ? annotationOverlay()
                                              .allowsHitTesting(false)
                                              .transition(ui::Transition::opacityOnly())
                                        : ui::View{});

    const KestramondContent self = *this;
    const bool presented = m.isPresented();
    // Handlers run in the order written here; the kit runs outer ones first, so they wrap
    // innermost last.
    return ui::ZStack(std::move(layers))
        .modifier(NotchDarkPalette{true, ui::ColorScheme::dark})
        .frame(side, side)
        .contentShape(ui::Rectangle{})
        .animation(bodyPresentAnimation(ctx), presented)
        .background(ui::View(HoverBubbleWatch{
            model,
            [self](std::optional<int> contact) {
                self.scheduleHotkeyBubble(contact, kBodyBubbleDelayNs);
            },
            [self](std::optional<int> petal) { self.scheduleSatBubble(petal, kBodyBubbleDelayNs); }}))
        .onChange(m.emergePulse(), [self] { self.handleEmergePulse(); })
        .onChange(presented,
                  [self, presented] {
                      if (presented) {
                          hubPosLines = 0;
                          hubGeoLines = 0;
                          return;
                      }
                      if (const auto& task = self.hotkeyBubbleTask()) task->cancel();
                      self.hotkeyBubbleIndex.set(std::nullopt);
                      if (const auto& task = self.satBubbleTask()) task->cancel();
                      self.satBubbleIndex.set(std::nullopt);
                  })
        .onChange(m.currentLayerIndex(), [self] { self.resetBridges(); })
        .onChange(m.satelliteParent(),
                  [self, folderOpen] {
                      if (folderOpen) return;
                      if (const auto& task = self.satBubbleTask()) task->cancel();
                      self.satBubbleIndex.set(std::nullopt);
                  })
        .onChange(m.altLayerActive(), [self] {
            ui::withAnimation(ui::Animation::easeOut(0.12), [&] {
                self.hotkeyBubbleIndex.set(std::nullopt);
                self.satBubbleIndex.set(std::nullopt);
            });
            self.scheduleHotkeyBubble(self.model->hoveredPillContact(), kBodyBubbleDelayNs);
            self.scheduleSatBubble(self.model->satelliteHovered(), kBodyBubbleDelayNs);
        });
}

}  // namespace kestramond
