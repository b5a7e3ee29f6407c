/*
 * Turns a DialModel into a view. body() observes the model, settles the face's diameter and the
 * window around it, and wraps the drawing in the size spring, the scales, the top mask and the
 * tap. Inside, one content size is derived from the measured width, then the disc, the optional
 * tick scale and the centre are stacked in that order. The centre's kind is picked from what the
 * model holds at that moment. The probe's time stamp is the one piece of state kept here, and all
 * faces share it.
 */
#include "Kestramond/view/dials/DialFace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/kinds/DialFaces.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Seconds that must pass between two probe lines; frames at 120 Hz, about 8.3 ms apart, still get
// through.
constexpr double kDialProbeGap = 0.008;

void dialFaceProbe(double w, double damp, const DialModel& m) {
    const auto& channels = DebugLog::probeChannels();
    if (channels.find("DIALFRAME") == channels.end()) return;
    const double now = platform::Clock::shared().mediaTime();
    // The stamp is shared, so two dials drawn in the same frame log one line between them.
    if (now - DialFaceProbe::last() <= kDialProbeGap) return;
    DialFaceProbe::last() = now;
    char line[96];
    std::snprintf(line, sizeof line, "[DIALFRAME] d=%.1f damp=%.2f lit=%d deg=%.0f", w, damp,
                  m.lit(), m.renderDeg());
    DebugLog::write(line);
}

// The share of the content size used as font size, smaller for longer texts: "75%" has three
// characters and gets 0.68, "100%" has four and gets 0.5.
double dialFaceValueSize(std::size_t characters) {
    if (characters >= 5) return 0.42;
    if (characters == 4) return 0.5;
    if (characters == 3) return 0.68;
    return 0.73;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx), so an arrow stored in three
// bytes counts as one character and is not shrunk like a three-digit text.
std::size_t dialFaceCharacters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

ui::View dialFaceCentre(const DialModel& m, double w, double s) {
    const ui::Color colour = m.contentTint().value_or(ui::Color::white(1));
    std::optional<platform::drawing::Image> appIcon;
    // The icon is looked up only under the pointer, and the choice below is told whether one was
    // found.
    if (m.hovering() && m.appBadge()) appIcon = AppIconCache::icon(*m.appBadge());
    const DialFaces::Centre centre =
        DialFaces::centre(m.active(), m.centreText().has_value(), m.hovering(), appIcon.has_value(),
                          m.parked(), !m.icon().empty());
    // The value and appIcon cases dereference their optionals unchecked, so DialFaces::centre may
    // answer them only when the text or the icon it was told about is there.
    switch (centre) {
        case DialFaces::Centre::value: {
            const std::string& text = *m.centreText();
            const double size = s * dialFaceValueSize(dialFaceCharacters(text));
            return ui::Text(text)
                .font(ui::Font::system(size, platform::drawing::FontWeight::bold)
                          .withMonospacedDigits())
                .foreground(colour)
                .lineLimit(1)
                .fixedSize();
        }
        case DialFaces::Centre::appIcon:
            return ui::Picture(*appIcon).resizable().frame(s, s).clipShape(
                ui::RoundedRectangle{0.22 * s, ui::Corners::continuous});
        case DialFaces::Centre::close:
            return ui::Symbol("xmark")
                .resizable()
                .aspectFit()
                .font(ui::Font::system(0.7 * s, platform::drawing::FontWeight::semibold))
                .foreground(colour)
                .frame(0.7 * s, 0.7 * s);
        case DialFaces::Centre::glyph:
            return ui::Symbol(m.icon())
                .resizable()
                .aspectFit()
                .font(ui::Font::system(s, platform::drawing::FontWeight::semibold))
                .foreground(colour)
                .frame(s, s);
        // The label is held to about half the disc's width and may shrink to 0.4 of its font size
        // before it is cut.
        case DialFaces::Centre::label:
            return ui::Text(m.label())
                .font(ui::Font::system(0.4 * s, platform::drawing::FontWeight::semibold))
                .foreground(colour)
                .lineLimit(1)
                .minimumScaleFactor(0.4)
                .frame(0.52 * w, std::nullopt);
    }
    return {};
}

ui::View dialFaceDisc(const DialModel& m, double w) {
    ui::View disc = ui::fill(ui::Circle{}, RingPalette::ink()).frame(w, w);
    if (!m.showsRim()) return disc;
    ui::StrokeStyle fine = ui::strokeWidth(0.5);
    ui::StrokeStyle glow = ui::strokeWidth(1);
    ui::StrokeStyle shade = ui::strokeWidth(4);
    // Blurred strokes spill over the edge; masking them with the circle keeps the light and the
    // shade inside the disc.
    const ui::View mask = ui::fill(ui::Circle{});
    return disc.overlay(ui::ZStack({
        ui::strokeBorder(ui::Circle{}, ui::Color::white(1, 0.14), fine),
        ui::stroke(ui::Circle{}, ui::Color::white(1, 0.28), glow).blur(1).offset(0, 1).mask(mask),
        ui::stroke(ui::Circle{}, ui::Color::rgb(0, 0, 0, 0.8), shade)
            .blur(4)
            .offset(0, -2)
            .mask(mask),
    }));
}

ui::View dialFaceInside(const DialModel& m, double w, double pill, double iconSize) {
    // A face with a rest diameter grows its content by the square root of its own growth: at rest
    // 40 and width 90, damp is 0.667 and damp * w is 60, so the face grows 2.25 times and the
    // content 1.5 times.
    const double damp = m.restDiameter() ? std::sqrt(*m.restDiameter() / std::max(w, 1.0)) : 1;
    // Without a reading fraction the content keeps the icon's proportion to the pill; the floor of
    // 1 prevents a division by zero.
    const double fraction = m.readingFraction().value_or(iconSize / std::max(pill, 1.0));
    const double s = damp * w * fraction;
    if (m.restDiameter()) dialFaceProbe(w, damp, m);
    std::vector<ui::View> layers{dialFaceDisc(m, w)};
    if (m.showsScale())
        layers.push_back(
            ui::View(DialScaleFace{w, m.renderDeg() + m.faceRotation(),
                                   m.showsMarker() ? std::optional<int>(m.lit()) : std::nullopt,
                                   m.trail(), false, platform::drawing::Color::accent, damp}));
    // The offset is given in radii, hence the half width.
    layers.push_back(dialFaceCentre(m, w, s).offset(m.contentOffset().width * w / 2,
                                                    m.contentOffset().height * w / 2));
    return ui::ZStack(std::move(layers)).frame(w, w);
}

}  // namespace

double& DialFaceProbe::last() {
    // The stamp is made once and never freed, so the pointer held by the reset hook stays valid.
    static double& stamp = *[] {
        auto* made = new double(0);
        platform::ResetHooks::add("DialFaceProbe.last", [made] { *made = 0; });
        return made;
    }();
    return stamp;
}

ui::View DialFace::body(ui::Context& ctx) const {
    if (!model) return {};
    ctx.observe(*model);
    const AppearanceConfig& appearance = ConfigManager::shared().config().appearance;
    const double pill = appearance.pillSize;
    const double iconSize = appearance.iconSize;
    const DialModel& m = *model;
    const double side = m.windowSide().value_or(2.25 * pill + 12);
    // A diameter set in the model wins over both defaults; with a pill of 40 the face is otherwise
    // 60 when active and 40 when not.
    const double d = m.faceDiameter().value_or(m.active() ? pill * 1.5 : pill);
    // The reader's closure captures the model pointer rather than this view, so the model must
    // outlive the drawn face.
    const DialModel* drawn = model;
    const ui::View face =
        ui::SizeReader([drawn, pill, iconSize](platform::Size size) {
            // Sized from what the reader measures, not from d, and from the shorter side so that
            // the disc stays round.
            return dialFaceInside(*drawn, std::min(size.width, size.height), pill, iconSize);
        })
            .frame(d, d)
            .animation(Motion::spring(0.36, 0.42), m.active())
            .scaleEffect(m.appearScale())
            .scaleEffect(m.tickScale());
    // A clear strip above an opaque rectangle hides the top of the face; an inset of 0 shows all
    // of it.
    const ui::View mask =
        ui::VStack({ui::ColorView(ui::Color::clear).frame(std::nullopt, m.maskTopInset()),
                    ui::fill(ui::Rectangle{})},
                   0);
    const auto close = onClose;
    // The tap is attached before the outer frame, so the window's empty space around the circle
    // does not close the dial.
    return face.mask(mask)
        .contentShape(ui::Circle{})
        .onTapGesture([close] {
            if (close) close();
        })
        .frame(side, side);
}

}  // namespace kestramond
