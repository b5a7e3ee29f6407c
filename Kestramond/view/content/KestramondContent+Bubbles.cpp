// The hover bubbles: a dark capsule beside a pill the pointer rests on, naming what its face does
// not show (its name, its shortcut), shown only after the pointer has stayed a moment, kept
// inside the panel and off its pill.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "KestramondCore/layout/FaceEngine.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Font.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Bubbles have a timing half and a drawing half, and the only link between them is the index state
// of each surface. The root and satellite entry points both go through scheduleBubble, which
// cancels the pending work item, hides a bubble that belongs to another pill, and queues a
// main-queue item that sets the index after the delay. That item checks the hover again before it
// shows anything. For drawing, bubbleView asks bubblePosition for a centre and places the capsule
// there. Measuring and drawing share this one font, so the computed width matches the drawn text.
const Font kBubbleFont = Font::system(12, FontWeight::medium);

// The show animation: an ease-out under reduce motion, else the bubble spring.
ui::Animation bubbleShowAnimation() {
    if (platform::Workspace::shared().reduceMotion()) return ui::Animation::easeOut(0.12);
    return Motion::spring(0.25, 0.8);
}

// Runs the face planner on this pill, so a name goes into the bubble only when the plan leaves the
// label undrawn.
bool bubbleLabelDrawn(const SliceConfig& pill, const FaceMetrics& metrics) {
    return FaceEngine::plan(faceFacts(pill, metrics.appIconFace, std::nullopt), metrics.surface())
        .labelDrawn;
}

}  // namespace

std::optional<std::string> KestramondContent::bubbleText(const SliceConfig& p) const {
    // An empty name counts as missing and falls back to the label.
    const std::string name = p.name && !p.name->empty() ? *p.name : p.label;
    std::vector<std::string> parts;
    // A submenu pill adds no name here and also fails the shortcut test below, so it ends with no
    // text and gets no bubble.
    if (!bubbleLabelDrawn(p, faceMetrics()) && p.actionType != "submenu" && !name.empty())
        parts.push_back(name);
    // A pill without an action type is treated as a hotkey pill.
    const std::string kind = p.actionType.value_or("hotkey");
    if ((kind == "hotkey" || kind == "appHotkey") && !p.hotkey.empty()) {
        const std::string glyphs = HotkeyDisplay::format(p.hotkey);
        if (!glyphs.empty()) parts.push_back(glyphs);
    }
    if (parts.empty()) return std::nullopt;
    std::string text = parts[0];
    for (std::size_t k = 1; k < parts.size(); ++k) text += "  " + parts[k];
    return text;
}

void KestramondContent::scheduleBubble(bool satellite, std::optional<int> k,
                                       std::uint64_t delayNs) const {
    const ContentState<std::optional<int>>& index = satellite ? satBubbleIndex : hotkeyBubbleIndex;
    const ContentBox<std::optional<platform::WorkItem>>& task =
        satellite ? satBubbleTask : hotkeyBubbleTask;
    // Each surface keeps one task, so the earlier one is cancelled before any early return below;
    // otherwise a pill the pointer has left could still bring up its bubble.
    if (const std::optional<platform::WorkItem>& pending = task()) pending->cancel();
    // A bubble already showing for the same row stays up; a move to another row, or to none, hides
    // it at once.
    if (k != index.peek())
        ui::withAnimation(ui::Animation::easeOut(0.12), [&] { index.set(std::nullopt); });
    if (!model) return;
    const KestramondModel& m = *model;
    const std::vector<SliceConfig>& rows = satellite ? m.satelliteSlices() : m.slices();
    // The null test comes before the dereference, and both ends of the range are checked before
    // the row is indexed.
    if ((!satellite && m.menuKind() == RingKind::compass) || m.stickySelection() ||
        m.editBadgePill() || !k || *k < 0 || static_cast<std::size_t>(*k) >= rows.size())
        return;
    const SliceConfig& pill = rows[static_cast<std::size_t>(*k)];
    // The text comes from the face now turned up, so a flipped pill is described by its alternate.
    const SliceConfig face =
        guardFace(pill, satellite ? PillSurface::satellite : PillSurface::root);
    if (!bubbleText(face)) {
        if (!satellite && (DebugLog::writesFile() || DebugLog::hasOnLine()))
            DebugLog::write("[BUBBLE] none for '" + face.label +
                            "' hide=" + (face.hideLabel ? "true" : "false") +
                            " drawn=" + (bubbleLabelDrawn(face, faceMetrics()) ? "true" : "false") +
                            " type=" + face.actionType.value_or("-"));
        return;
    }
    KestramondModel* live = model;
    const int row = *k;
    const ContentState<std::optional<int>> shown = index;
    // The delay arrives in nanoseconds and the queue takes seconds: 1'000'000'000 becomes 1.0.
    task.set(platform::MainQueue::asyncAfter(
        static_cast<double>(delayNs) / 1e9, [live, row, satellite, shown] {
            // The pointer, the selection or the ring may have changed during the wait, so the
            // state is read again from the live model.
            const std::optional<int> hovered =
                satellite ? live->satelliteHovered() : live->hoveredPillContact();
            if (hovered != row || live->stickySelection() || !live->isPresented()) return;
            ui::withAnimation(bubbleShowAnimation(), [&] { shown.set(row); });
        }));
}

void KestramondContent::scheduleHotkeyBubble(std::optional<int> k, std::uint64_t delayNs) const {
    scheduleBubble(false, k, delayNs);
}

void KestramondContent::scheduleSatBubble(std::optional<int> k, std::uint64_t delayNs) const {
    scheduleBubble(true, k, delayNs);
}

// Pushes the bubble outward along the line from the ring's centre through the pill, clamps it to
// the panel, and moves it to another side if the clamp pushed it back over the pill.
platform::Point KestramondContent::bubblePosition(Point around, const std::string& combo) const {
    if (!model) return around;
    const double h = RingCapture::modelFrameCenter(*model);
    const double p = model->appearance().pillSize;
    const Point d(around.x - h, around.y - h);
    // The floor of 1 keeps the division defined for a point on the ring's centre.
    const double len = std::max(std::hypot(d.x, d.y), 1.0);
    const Point u(d.x / len, d.y / len);
    // The 18 is the 9 + 9 of horizontal padding in bubbleCapsule; change them together.
    const double w = kBubbleFont.measure(combo).width + 18;
    const double hw = w / 2;
    // Half the capsule's straight part, scaled by how sideways the push is, plus its 12 half
    // height, half the pill and a gap of 6. With w = 100 and p = 50, a push to the side gives 38 +
    // 12 + 25 + 6 = 81, and a push straight up gives 43.
    const double reach = std::abs(u.x) * (w - 24) / 2 + 12 + p / 2 + 6;
    const Point raw(around.x + u.x * reach, around.y + u.y * reach);
    const double o = panelOverhang();
    const double lo = 2 - o, hi = o + 2 * h - 2;
    const double x = std::min(hi - hw, std::max(lo + hw, raw.x));
    const double y = std::min(hi - 12, std::max(lo + 12, raw.y));
    if (x == raw.x && y == raw.y) return raw;
    // The two boxes overlap only if the centres are closer than the summed half sizes on both
    // axes.
    if (std::abs(x - around.x) < hw + p / 2 && std::abs(y - around.y) < p / 2 + 12) {
        // A pill mostly above or below the centre gets its bubble beside it, on the side towards
        // the ring's middle; the others get it above or below, where 16 is the half height of 12
        // plus a gap of 4.
        if (std::abs(u.y) > std::abs(u.x))
            return around.x <= h ? Point(around.x + hw + p / 2 + 4, y)
                                 : Point(around.x - hw - p / 2 - 4, y);
        return around.y <= h ? Point(x, around.y + p / 2 + 16) : Point(x, around.y - p / 2 - 16);
    }
    return Point(x, y);
}

ui::View KestramondContent::bubbleView(Point center, const std::string& combo) const {
    const Point at = bubblePosition(center, combo);
    return bubbleCapsule(combo).position(at.x, at.y);
}

// One line at fixed size keeps the capsule at the width bubblePosition measured.
ui::View KestramondContent::bubbleCapsule(const std::string& combo) const {
    ui::StrokeStyle rim;
    rim.lineWidth = 0.5;
    return ui::Text(combo)
        .font(kBubbleFont)
        .foreground(ui::Color::white(1))
        .lineLimit(1)
        .fixedSize()
        .padding(platform::EdgeInsets{4, 9, 4, 9})
        .background(ui::fill(ui::Capsule{}, RingPalette::ink()))
        .overlay(ui::stroke(ui::Capsule{}, ui::Color::white(1).opacity(0.18), rim))
        .shadow(ui::Color::black.opacity(0.35), 6, 0, 2);
}

}  // namespace kestramond
