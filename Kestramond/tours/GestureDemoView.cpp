/*
 * Turns a film time into two panes and a caption, and paints the hand pane. `body` and `film` hand
 * a shared copy of the view to `gestureDemoFilm`, which asks the model for the frame and step,
 * builds the caps as tagged symbols and sets up a canvas per pane. The hand canvas runs
 * `drawHand`, which lays things out in a fixed-width unit space and calls back with a tag where a
 * cap belongs. What stands still is put down from kept pixels, so the fingerprints must cover
 * whatever changes its look.
 */
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/tours/GestureDemoView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/view/kit/KeyCapView.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/drawing/Damage.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/CanvasSymbols.h"
#include "Platform/ui/Shapes.h"
#include "Platform/ui/TimelineView.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using platform::drawing::GraphicsContext;
using platform::drawing::Path;

namespace {

constexpr double kGestureDemoRef = GestureDemoView::referencePaneW;

// `what` must not be empty: an empty pattern matches at every position and the loop would not end.
void gestureDemoReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// The symbol's context: a copy of the scaled pane's, moved to `centre` and scaled there.
void gestureDemoPlace(GraphicsContext& g, int tag, Point centre, double scale,
                      const GestureDemoView::SymbolDraw& symbol) {
    // Moving before scaling makes the cap shrink about its own centre; the restore keeps one cap's
    // transform from adding to the next.
    g.save();
    g.translate(centre.x, centre.y);
    g.scaleBy(scale, scale);
    if (symbol) symbol(g, tag);
    g.restore();
}

// A cap's key: everything its face shows (the cap's values, the trigger's and hyper key's caps,
// the shortcut and whether keys are named in words) and how far it is pressed.
std::uint64_t gestureDemoCapKey(const GestureDemoView& v, int tag, const GestureDemo::Cap& cap,
                                double pressed) {
    // The seed sets caps apart from the other kept drawings. Values that a cap's type does not
    // show are added too: that costs a redraw when they change, while a value left out would let
    // old pixels stand for a new face.
    return platform::drawing::Fingerprint(0x47434150u)
        .add(tag)
        .add(static_cast<int>(cap.type))
        .add(std::string_view(cap.label))
        .add(std::string_view(v.keyId))
        .add(HotkeyDisplay::inWords())
        .add(std::string_view(v.hyperCap.glyph))
        .add(std::string_view(v.hyperCap.name))
        .add(std::string_view(v.shortcutText))
        .add(pressed)
        .value();
}

// The size of the cap `capView` makes.
Size gestureDemoCapSize(const GestureDemo::Cap& cap) {
    // Must agree with the widths `capView` gives its squares (42 for a key, 60 for the shortcut),
    // as the bounds of the kept pixels are built from it.
    return cap.type == GestureDemo::Cap::Type::key ? Size{42, 42} : Size{60, 42};
}

// A symbol of the hand pane: what tells its drawings apart (none while it is in mid-press), the
// size it stands in and how far it is pressed.
struct GestureDemoKeptSymbol {
    int tag = 0;
    std::uint64_t key = 0;
    Size size;
    double pressed = 0;
};

// A cap is kept up or fully down; one in mid-press shows a look the film never shows again (its
// moments fall elsewhere on the next loop), so it is drawn afresh.
bool gestureDemoKeepsPress(double pressed) {
    // The comparison is exact: 0.999 counts as mid-press.
    return pressed == 0 || pressed == 1;
}

// The canvases can paint after this function has returned, so their closures hold the view, the
// frame and the `kept` list by shared pointer. `symbols` and `kept` are filled side by side and
// matched by tag: a cap added to one belongs in the other.
ui::View gestureDemoFilm(const std::shared_ptr<const GestureDemoView>& self, double t) {
    const GestureDemoView& v = *self;
    const double w = v.width;
    const double p = GestureDemoView::paneHeight(w);
    const double paneW = GestureDemoView::paneWidth(w);
    auto frame = std::make_shared<const GestureDemo::Frame>(v.demo.frame(t));
    const int current = v.demo.step(t);

    std::vector<std::pair<int, ui::View>> symbols;
    auto kept = std::make_shared<std::vector<GestureDemoKeptSymbol>>();
    const auto addCap = [&](int tag, const GestureDemo::Cap& cap, double pressed) {
        symbols.emplace_back(tag, v.capView(cap, pressed));
        const std::uint64_t key =
            gestureDemoKeepsPress(pressed) ? gestureDemoCapKey(v, tag, cap, pressed) : 0;
        kept->push_back({tag, key, gestureDemoCapSize(cap), pressed});
    };
    // Caps take tags 0 and 5 because 1 to 4 belong to the direction keys, and `drawHand` asks for
    // the same numbers. A third cap gets no symbol.
    if (!v.demo.caps.empty()) addCap(0, v.demo.caps[0], frame->key);
    if (v.demo.caps.size() >= 2) addCap(5, v.demo.caps[1], frame->key2);
    if (v.demo.usesKeys()) {
        for (int i = 0; i < 4; ++i) {
            // A list shorter than four gives a blank label or an unpressed key instead of a read
            // past its end.
            const auto at = static_cast<std::size_t>(i);
            KeyCapSquare key;
            key.label = at < v.dirLabels.size() ? v.dirLabels[at] : std::string();
            key.pressed = at < frame->dirKeys.size() ? frame->dirKeys[at] : 0;
            key.side = 30;
            const std::uint64_t print = platform::drawing::Fingerprint(0x4449524Bu)
                                            .add(i + 1)
                                            .add(std::string_view(key.label))
                                            .add(key.pressed)
                                            .value();
            kept->push_back(
                {i + 1, gestureDemoKeepsPress(key.pressed) ? print : 0, {30, 30}, key.pressed});
            symbols.emplace_back(i + 1, ui::View(key));
        }
    }
    const ui::RoundedRectangle paneShape{12, ui::Corners::continuous};
    // The pane's back and its caps stay alike from one moment to the next but for a press: they
    // are put down from kept pixels, and only what moves is drawn.
    ui::View hand =
        ui::Canvas(
            [self, frame, kept, paneShape](GraphicsContext& g, Size size,
                                           const ui::CanvasSymbols& resolved) {
                const Rect pane{0, 0, size.width, size.height};
                // The key holds just the size, since colour and corner radius are constants here;
                // a colour that varies would have to be added. The extra unit around the pane
                // leaves room for the edge's antialiasing.
                g.drawKeptGroup(platform::drawing::Fingerprint(0x48424143u)
                                    .add(size.width)
                                    .add(size.height)
                                    .value(),
                                pane.insetBy(-1, -1), 1, [&](GraphicsContext& back) {
                                    back.fill(paneShape.path(pane), Color::white(1, 0.06));
                                });
                GestureDemoView::drawHand(
                    g, size, self->demo, *frame,
                    [&resolved, &kept](GraphicsContext& inner, int tag) {
                        for (const GestureDemoKeptSymbol& k : *kept) {
                            if (k.tag != tag) continue;
                            // Room for the border's antialiasing and the lettering's ink.
                            const Rect bounds = Rect(-k.size.width / 2, -k.size.height / 2,
                                                     k.size.width, k.size.height)
                                                    .insetBy(-3, -3);
                            // Drawn around the cap's centre: for a cap of 60 by 42 the bounds run
                            // from (-33, -24) to (33, 24).
                            const auto face = [&](GraphicsContext& cap) {
                                resolved.draw(cap, tag);
                            };
                            // A sinking cap's lettering keeps its size: the cap is drawn at rest
                            // size and shrunk as a picture.
                            if (k.key)
                                inner.drawKeptGroup(k.key, bounds, 1, face);
                            else
                                inner.drawPictureScaled(bounds,
                                                        GestureDemoView::capScale(k.pressed), face);
                            return;
                        }
                        // Reached for a tag with no entry in `kept`: the symbol is drawn directly.
                        resolved.draw(inner, tag);
                    });
            },
            std::move(symbols))
            .frame(paneW, p)
            .tag("gestureDemo hand");
    // Cut to its rounded corners, the pane is drawn as one group and cut once, instead of each of
    // its fills and strokes being cut by the corners' curves on its own.
    ui::View screen = ui::Canvas([self, frame](GraphicsContext& g, Size size) {
                          g.drawGroupCutOnce({0, 0, size.width, size.height}, 1,
                                             [&](GraphicsContext& pane) {
                                                 GestureDemoView::drawScreen(pane, size, self->demo,
                                                                             *frame);
                                             });
                      })
                          .frame(paneW, p)
                          .clipShape(paneShape)
                          .tag("gestureDemo screen");

    std::vector<ui::View> caption;
    for (std::size_t i = 0; i < v.demo.steps.size(); ++i) {
        const bool now = static_cast<int>(i) == current;
        if (i >= 1)
            caption.push_back(ui::Symbol("chevron.right")
                                  .font(ui::Font::system(8, ui::FontWeight::bold))
                                  .foreground(Color::white(1, 0.25))
                                  .padding(platform::EdgeInsets{0, 7, 0, 7}));
        caption.push_back(
            ui::Text(v.stepText(static_cast<int>(i)))
                .font(ui::Font::system(11.5, now ? ui::FontWeight::semibold : ui::FontWeight::regular))
                .foreground(Color::white(1, now ? 0.95 : 0.42))
                .lineLimit(1));
    }
    caption.push_back(ui::Spacer(0));

    // Two paddings of 14 and the gap of 14 between the panes are the 42 that `paneWidth` takes
    // off. Of the 56 added to the pane's height, the paddings and the 12 between the rows use 40
    // and leave 16 for the caption.
    return ui::VStack({ui::HStack({std::move(hand), std::move(screen)}, 14),
                       ui::HStack(std::move(caption), 0)
                           .minimumScaleFactor(0.7)
                           .frame(w - 28, std::nullopt, ui::Alignment::leading())
                           .tag("gestureDemo caption")},
                      12, ui::HorizontalAlignment::leading)
        .padding(14)
        .frame(w, p + 56, ui::Alignment::top());
}

}  // namespace

// The time sits in an optional on the heap, so the reset hook can empty it through its pointer and
// the next call takes a new time.
platform::Date GestureDemoView::start() {
    static std::optional<platform::Date>* first = [] {
        auto* made = new std::optional<platform::Date>;  // kept for the life of the process
        platform::ResetHooks::add("GestureDemoView.start", [made] { made->reset(); });
        return made;
    }();
    if (!*first) *first = platform::Clock::shared().now();
    return **first;
}

// Half of what 42 units of spacing leave, divided by the screen's aspect and rounded down to a
// whole unit. At a width of 440 the pane is 199 wide.
double GestureDemoView::paneHeight(double width) {
    return std::floor((width - 42) * 0.5 / GestureDemo::screenAspect);
}

// An index out of range gives an empty string. `%@` is replaced before `%H`, so a `%H` brought in
// by the first pass would be replaced by the second.
std::string GestureDemoView::stepText(int index) const {
    if (index < 0 || index >= static_cast<int>(demo.steps.size())) return {};
    std::string text = demo.steps[static_cast<std::size_t>(index)];
    gestureDemoReplaceAll(text, "%@", HotkeyDisplay::modifierKey(keyId));
    gestureDemoReplaceAll(text, "%H", hyperCap.glyph);
    return text;
}

// Whatever a face reads beyond its arguments must also go into `gestureDemoCapKey`, or a change
// would not reach caps drawn from kept pixels.
ui::View GestureDemoView::capView(const GestureDemo::Cap& cap, double pressed) const {
    using Type = GestureDemo::Cap::Type;
    switch (cap.type) {
        case Type::modifier: {
            const std::string glyph = HotkeyDisplay::modifierCapGlyph(keyId);
            const std::string name =
                HotkeyDisplay::inWords() ? HotkeyDisplay::modifierKey(keyId)
                : keyId == "fn"          ? std::string("fn")
                                         : platform::text::lowercased(ModifierTrigger::name(keyId));
            return ui::View(KeyCapView{glyph, name, 1, pressed});
        }
        case Type::hyper:
            return ui::View(KeyCapView{hyperCap.glyph, hyperCap.name, 1, pressed});
        case Type::shortcut:
            return ui::View(KeyCapSquare{shortcutText, pressed, 42, 60.0});
        case Type::option:
            return ui::View(KeyCapView{"⌥", "option", 1, pressed});
        case Type::key:
            return ui::View(KeyCapSquare{cap.label, pressed, 42, 42.0});
    }
    return {};
}

ui::View GestureDemoView::film(double t) const {
    return gestureDemoFilm(std::make_shared<const GestureDemoView>(*this), t);
}

ui::View GestureDemoView::body(ui::Context&) const {
    // The timeline's closure holds this copy and the origin by value, so the film neither depends
    // on this object's life nor shifts its zero between frames.
    auto self = std::make_shared<const GestureDemoView>(*this);
    if (fixedTime) return gestureDemoFilm(self, *fixedTime);
    const platform::Date from = origin.value_or(start());
    return ui::TimelineView(ui::TimelineSchedule::everyFrame(), [self, from](platform::Date now) {
        return gestureDemoFilm(self, now.since(from));
    });
}

// Scales the context until the pane is 199 units wide. In a card 320 wide the pane is 139, so the
// scale is 139 / 199, about 0.7.
void GestureDemoView::drawHand(GraphicsContext& g, Size pane, const GestureDemo& demo,
                               const GestureDemo::Frame& f, const SymbolDraw& symbol) {
    // With no width the scale would be 0, and the height in units is a division by it.
    if (pane.width <= 0) return;
    const double scale = pane.width / kGestureDemoRef;
    g.save();
    g.scaleBy(scale, scale);
    const double W = kGestureDemoRef;
    const double H = pane.height / scale;

    // The cap column: at most two caps, the second 50 units below the first.
    const std::size_t n = std::min<std::size_t>(demo.caps.size(), 2);
    if (n >= 1) {
        // Caps are 42 high with 8 between them, so two make 92. With H = 112 the column starts at
        // 10 and the centres lie at 31 and 81.
        const double column = 42.0 * static_cast<double>(n) + (n >= 2 ? 8 : 0);
        const double top = (H - column) / 2;
        // A centre at 44 puts a cap 60 wide between 14 and 74. A full press lowers it by 1.5 units
        // while it shrinks.
        gestureDemoPlace(g, 0, {44, top + 21 + 1.5 * f.key}, capScale(f.key), symbol);
        if (n >= 2)
            gestureDemoPlace(g, 5, {44, top + 21 + 50 + 1.5 * f.key2}, capScale(f.key2), symbol);
    }

    if (demo.usesKeys()) {
        // Beside caps the keys start 12 past the caps' right edge at 74. Keys of 30 with gaps of 4
        // give the steps of 34, and two rows give the 64.
        const double x = n >= 1 ? 86 : 26;
        const double y = (H - 64) / 2;
        const Point keys[4] = {{x + 34, y}, {x, y + 34}, {x + 34, y + 34}, {x + 68, y + 34}};
        for (int i = 0; i < 4; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const double d = at < f.dirKeys.size() ? f.dirKeys[at] : 0;
            gestureDemoPlace(g, i + 1, {keys[at].x + 15, keys[at].y + 15 + 1.5 * d}, capScale(d),
                             symbol);
        }
        g.restore();
        return;
    }

    // The trackpad, right of the caps or centred.
    Rect pad;
    if (n >= 1) {
        // Takes off the caps' right edge, a gap of 12 and a right margin of 14: 99 units remain,
        // from 86 to 185.
        const double room = W - 74 - 12 - 14;
        // The smaller of the two limits wins, so the pad fits in height and width and keeps its
        // aspect.
        const double h = std::min(H - 28, room / GestureDemo::padAspect);
        const double w = GestureDemo::padAspect * h;
        pad = Rect(86 + (room - w) / 2, (H - h) / 2, w, h);
    } else {
        const double h = std::min(H - 28, (W - 28) / GestureDemo::padAspect);
        const double w = GestureDemo::padAspect * h;
        pad = Rect((W - w) / 2, (H - h) / 2, w, h);
    }
    // The pad and its zones stand still: drawn once, put down again at each frame.
    const bool zones = demo.padZones;
    const std::uint64_t padKey =
        platform::drawing::Fingerprint(0x50414444u).add(pad).add(zones).value();
    g.drawKeptGroup(padKey, pad.insetBy(-2, -2), 1, [&pad, zones](GraphicsContext& k) {
        const Path outline = Path::roundedRect(pad, 8, platform::drawing::Corners::continuous);
        if (zones) {
            platform::drawing::StrokeStyle dashed;
            dashed.lineWidth = 1;
            dashed.dash = {3, 3};
            const Color line = Color::white(1, 0.22);
            // The clip holds the diagonals inside the rounded corners. It ends before the outline
            // is stroked, which would otherwise lose its outer half.
            k.save();
            k.clip(outline);
            Path diagonals;
            diagonals.moveTo({pad.minX(), pad.minY()});
            diagonals.lineTo({pad.maxX(), pad.maxY()});
            diagonals.moveTo({pad.maxX(), pad.minY()});
            diagonals.lineTo({pad.minX(), pad.maxY()});
            k.stroke(diagonals, line, dashed);
            const double rx = 0.18 * pad.width(), ry = 0.18 * pad.height();
            const Path centre =
                Path::ellipse(Rect(pad.midX() - rx, pad.midY() - ry, 2 * rx, 2 * ry));
            // Filled after the diagonals, so that it covers their crossing, and before its own
            // dashed border.
            k.fill(centre, Color::white(0.16));
            k.stroke(centre, line, dashed);
            k.restore();
        }
        k.stroke(outline, Color::white(1, 0.9), ui::strokeWidth(2));
    });

    // The finger dots: one, or a row of up to five whose outer dots sit lower.
    const int fingers = f.fingers;
    // Zero or one finger gives one dot; more than five are shown as five. A lifted finger stays as
    // a larger, fainter dot: at `touch` 0 the radius is 1.5 greater and the opacity 0.18.
    const int count = fingers <= 1 ? 1 : std::min(fingers, 5);
    const double radius = (fingers <= 1 ? 7 : 5.5) + (1 - f.touch) * 1.5;
    const double middle = (count - 1) / 2.0;
    const Color dot = Color::accent.opacity(0.18 + 0.82 * f.touch);
    for (int k = 0; k < count; ++k) {
        // With three fingers `from` is -1, 0 and 1: the dots stand 13 apart, the outer ones 1 unit
        // below the finger's point and the middle one 2 above it.
        const double from = k - middle;
        const double x = pad.minX() + f.finger.x * pad.width() + from * 13;
        const double y = pad.minY() + f.finger.y * pad.height() +
                         (count == 1 ? 0 : std::abs(from) * 3 - 2);
        g.fill(Path::ellipse(Rect(x - radius, y - radius, 2 * radius, 2 * radius)), dot);
    }
    g.restore();
}

}  // namespace kestramond
