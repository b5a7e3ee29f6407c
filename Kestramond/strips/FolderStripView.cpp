/*
 * Draws one strip from its model: a capsule with a grip, holding either a folder's pills or a head
 * pill followed by a scrolling list of directory entries. On each pass body works the measurements
 * out once into a Look, and capsule, pillsRun and the runs below it draw from that, so they agree
 * on sizes. Input goes the other way: hovers, scrolling and drops write to the model, while
 * presses are turned into a pill index and reported through onPress. Callbacks outlive the pass
 * that made them, so they hold the model by shared pointer and copy the measurements they need.
 */
#include "Kestramond/strips/FolderStripView.h"
#include "Kestramond/strips/StripLine.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/strips/BounceOnChange.h"
#include "Kestramond/strips/DirectoryPill.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/StripGrip.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Containers.h"

namespace kestramond {

namespace ui = platform::ui;
using Orientation = FolderStrip::Orientation;

// What every part of the strip works out from the live configuration and the model.
struct FolderStripView::Look {
    // These starting values are placeholders: body sets s first and then the metrics, because the
    // lengths and the radius are all derived from those two.
    FolderStrip::Metrics metrics{20, true};
    double s = 0;
    int n = 0;
    double t = 0;
    // Length of the capsule with every pill in place, whereas the field below is its length at the
    // current hatch value; the two differ only while the strip is opening.
    double runLength = 0;
    double body = 0;
    double radius = 0;
    double cornerRatio = 0.22;
    bool vertical = false;
    Orientation orientation = Orientation::horizontal;
    std::string cardGlass;
    bool glassSwap = false;
    bool reduceMotion = false;

    // With reduced motion the bouncing spring becomes a plain 0.12 second ease, and hatch below
    // does the same with its curve.
    ui::Animation spring() const {
        return reduceMotion ? ui::Animation::easeOut(0.12) : ui::Animation::spring(0.36, 0.62, 0);
    }
    ui::Animation hatch() const {
        return reduceMotion ? ui::Animation::easeOut(0.12)
                            : ui::Animation::timingCurve(0.2, 0, 0, 1, 0.24);
    }
    // Shared by the folder pills and the directory items, so both turn back against the strip's
    // rotation at the same pace.
    static ui::Animation travel() { return ui::Animation::timingCurve(0.65, 0, 0.35, 1, 0.3); }
};

namespace {

// Margin around the directory list inside its scroll frame, so that an item enlarged by hovering
// is not cut off. At 40 points a scale of 1.08 adds 1.6 points a side, well within 4.
constexpr double kFolderStripViewRoom = 4;
// The id of the directory list's whole content, which scrolling home brings to the start.
constexpr const char* kFolderStripViewHome = "directory-list-home";

ui::View folderStripViewChip(const SliceConfig& pill, double size) {
    return ui::View(PillChip{pill, size, false, true, std::nullopt, false});
}

}  // namespace

// Turns a distance along the capsule into a pill index, or nothing when no pill is there. A folder
// strip asks the metrics directly. A directory strip has a fixed head pill as index 0 and
// scrolling entries from index 1, so only the entries take the scroll offset into account.
std::optional<int> FolderStripView::pressIndex(double along, const FolderStrip::Metrics& m,
                                               int pillCount,
                                               const std::optional<int>& directoryCount,
                                               double scrollOffset) {
    if (!directoryCount) return m.pillIndex(along, pillCount);
    // The head also owns half of the gap after it. With a margin of 6, a grip of 10, a pill of 40
    // and a gap of 8, it reaches from 16 up to 60, and anything before 16 is the grip and gives no
    // index.
    if (along < m.margin + m.grip + m.pill + m.gap * 0.5) {
        if (along < m.margin + m.grip) return std::nullopt;
        return 0;
    }
    // Taking off the head and its gap puts the first entry where pill 0 would be. With the same
    // sizes, a press at 70 is looked up at 22 when unscrolled, and at 70 again once the list has
    // scrolled by 48.
    const std::optional<int> entry =
        m.pillIndex(along - (m.pill + m.gap) + scrollOffset, *directoryCount);
    if (!entry) return std::nullopt;
    // Shifted by one because index 0 is the head.
    return *entry + 1;
}

// Tells whether the drop ring should light up. The source is the folder that holds the outgoing
// file, so /a/b.txt gives /a; with no outgoing file there is no source, and dropIsCancel decides
// from the target and the home folder alone.
bool FolderStripView::dropRing(const std::optional<std::string>& outbound,
                               const std::optional<std::string>& dirPath) {
    std::optional<std::string> source;
    if (outbound) source = std::filesystem::path(*outbound).parent_path().string();
    return !DirectoryStrip::dropIsCancel(source, dirPath.value_or(""),
                                         platform::Paths::home().string());
}

void FolderStripView::hover(FolderStripModel& model, bool hovering, const platform::Uuid& id) {
    // During a drag both entering and leaving are ignored, so hovered keeps the value it had when
    // the drag began.
    if (model.dragging.peek()) return;
    if (!hovering) {
        model.hoverLeft(id);
        return;
    }
    // Has to come before hoverEntered, which sets hovered: afterwards the ids would match and the
    // cue would never sound. Repeated enters on the same pill stay silent.
    if (model.hovered.peek() != id)
        if (RingPresence* ring = RingPresence::current()) ring->surfaceHoverCue("strip", "hover", false);
    model.hoverEntered(id);
}

std::vector<ui::MenuItem> FolderStripView::menu(const FolderStripModel& model,
                                                std::function<void()> onClose) {
    std::vector<ui::MenuItem> items;
    if (const std::optional<std::string>& dir = model.dirPath) {
        // A snapshot from when the menu is built. The tick marks compare with it, and each choice
        // saves its new value together with the other preference taken from here.
        const DirectoryStrips::Prefs prefs = DirectoryStrips::prefs(*dir);
        const std::string path = *dir;
        // Each choice list is a submenu of ticked choices.
        const auto choices = [&items](const char* heading, const auto& cases, const auto& current,
                                      const auto& store) {
            std::vector<ui::MenuItem> list;
            for (const auto value : cases) {
                ui::MenuItem toggle = ui::MenuItem::button(std::string(DirectoryStrip::title(value)),
                                                           [store, value] { store(value); });
                // Exactly the value in force gets the tick, so each submenu reads like a set of
                // radio buttons.
                toggle.checked = value == current;
                list.push_back(toggle);
            }
            items.push_back(ui::MenuItem::submenu(heading, std::move(list)));
        };
        choices("Sort By", DirectoryStrip::allSortKeys, prefs.sort,
                [path, prefs](DirectoryStrip::SortKey key) {
                    // Preferences are stored as a pair for the path, so the filter has to be
                    // passed along or choosing a sort key would lose it. The filter choice below
                    // carries the sort key for the same reason.
                    DirectoryStrips::setPrefs({key, prefs.filter}, path);
                });
        choices("Show", DirectoryStrip::allFilters, prefs.filter,
                [path, prefs](DirectoryStrip::Filter filter) {
                    DirectoryStrips::setPrefs({prefs.sort, filter}, path);
                });
        items.push_back(ui::MenuItem::button("Open in Finder", [path] {
            platform::Workspace::shared().openFile(path);
        }));
        items.push_back(ui::MenuItem::divider());
    }
    items.push_back(ui::MenuItem::button(
        "Remove Strip", [onClose] { if (onClose) onClose(); }, ui::ButtonRole::destructive));
    return items;
}

// A faint layer of the folder's own colour over the card; a folder without a tint gets an empty
// view.
ui::View FolderStripView::folderWash(double radius) const {
    const std::optional<std::string> tint = PillPaint::hex(model->folder(), false);
    if (!tint || tint->empty()) return {};
    return ui::fill(ui::RoundedRectangle{radius, ui::Corners::continuous},
                    ContrastColor::pillTintColor(*tint).opacity(0.06));
}

ui::View FolderStripView::folderRun(const Look& look) const {
    const std::vector<SliceConfig> pills = FolderStripModel::pills(model->folder());
    const std::optional<platform::Uuid> hovered = model->hovered();
    const std::optional<platform::Uuid> bubble = model->bubble();
    const std::optional<platform::Uuid> popped = model->popped();
    const std::set<platform::Uuid> leaving = model->leaving();
    const std::set<platform::Uuid> arriving = model->arriving();
    const bool dragging = model->dragging();
    const double flipT = model->flip().t;
    const double travelAngle = model->travelAngle();
    const double hatch = model->hatch();
    const int n = std::max(static_cast<int>(pills.size()), 1);
    std::vector<ui::View> views;
    for (std::size_t i = 0; i < pills.size(); ++i) {
        const SliceConfig& pill = pills[i];
        const std::optional<SliceConfig> alt = pill.altItem();
        const bool hasAlt = alt.has_value();
        // A negative flip value means no flip is running, and a pill without an alternative never
        // turns. The faces change over at 0.5, when the pill is edge on at 90 degrees; a spring
        // that overshoots to 1.1 is held at 180.
        const bool back = hasAlt && flipT >= 0 && std::min(flipT, 1.0) >= 0.5;
        const double flipDegrees = hasAlt && flipT >= 0 ? std::min(flipT, 1.0) * 180 : 0;
        const bool popping = leaving.contains(pill.id) || arriving.contains(pill.id);
        const bool isHovered = hovered == pill.id;
        // Pills start displaced along the strip and slide home as hatch grows: at 0 the whole
        // offset applies, at 0.5 half of it, at 1 none.
        const double along =
            look.metrics.hatchOffset(static_cast<int>(i), n) * (1 - hatch);
        // Both faces stay in the stack and only their opacity changes, so the turn never has to
        // build or remove a face halfway through.
        std::vector<ui::View> faces{folderStripViewChip(pill, look.s).opacity(back ? 0 : 1)};
        if (alt) faces.push_back(folderStripViewChip(*alt, look.s).opacity(back ? 1 : 0));
        // Once the back shows, the stack is turned by a further 180 degrees so the alternative
        // face is not mirrored: at the end of the flip the two turns add up to 360. The rotation
        // by the negative travel angle cancels the one body gives the whole strip, which keeps the
        // icons upright while the strip swings round.
        ui::View view = ui::ZStack(std::move(faces))
                            .rotation3DEffect(back ? 180 : 0, {0, 1, 0})
                            .modifier(AltFlipModifier{flipDegrees, {0, 1, 0}})
                            .scaleEffect(popped == pill.id ? 1.14 : 1)
                            .scaleEffect(popping ? 0.01 : 1)
                            .opacity(popping ? 0 : 1)
                            .animation(look.spring(), popped)
                            .frame(look.s, look.s)
                            .rotationEffect(-travelAngle)
                            .animation(Look::travel(), travelAngle)
                            .scaleEffect(isHovered && !dragging ? 1.08 : 1)
                            .animation(look.spring(), isHovered)
                            .contentShape(ui::RoundedRectangle{0.28 * look.s, ui::Corners::continuous});
        const std::shared_ptr<FolderStripModel> held = model;
        const platform::Uuid id = pill.id;
        view = view.onHover([held, id](bool inside) { hover(*held, inside, id); });
        if (bubble == pill.id && !dragging) {
            // Measured from the pill's own edge: across the pill, across the capsule's margin,
            // then 4 points clear of it. A 40 point pill with a margin of 6 puts the name at 50.
            const double d = look.s + look.metrics.margin + 4;
            // The bubble ignores the pointer, so it cannot take the hover away from the pill it
            // names.
            ui::View label = ui::Text(pill.label)
                                 .font(ui::Font::system(11, platform::drawing::FontWeight::medium))
                                 .foreground(ui::Color::white(1, 0.9))
                                 .padding({3, 8, 3, 8})
                                 .background(ui::fill(ui::Capsule{}, ui::Color::black.opacity(0.55)))
                                 .fixedSize()
                                 .allowsHitTesting(false)
                                 .transition(ui::Transition::opacityOnly());
            // The name goes below a horizontal strip, to the right for verticalLeft and to the
            // left for verticalRight. These are the sides on which body reserves room, so the two
            // must change together.
            switch (look.orientation) {
                case Orientation::horizontal:
                    view = view.overlay(label.offset(0, d), ui::Alignment::top());
                    break;
                case Orientation::verticalLeft:
                    view = view.overlay(label.offset(d, 0), ui::Alignment::leading());
                    break;
                case Orientation::verticalRight:
                    view = view.overlay(label.offset(-d, 0), ui::Alignment::trailing());
                    break;
            }
        }
        view = view.animation(ui::Animation::easeOut(0.12), bubble)
                   .offset(look.vertical ? 0 : along, look.vertical ? along : 0)
                   .animation(look.hatch(), hatch)
                   .tag("StripPill")
                   .id(pill.id);
        views.push_back(std::move(view));
    }
    if (look.vertical) return ui::VStack(std::move(views), look.metrics.gap);
    return ui::HStack(std::move(views), look.metrics.gap);
}

// Builds the mask for the scrolling list: black keeps the content and clear hides it. An end fades
// only when DirectoryStrip::fades asks for it; otherwise it stays black right to the edge.
ui::View FolderStripView::directoryFade(const Look& look, int count, double room,
                                        double len) const {
    const DirectoryStrip::Fades fades =
        DirectoryStrip::fades(model->firstVisible(), count, DirectoryStrip::slots);
    // Share of the masked length taken by one fade: the outer room plus 12 percent of the list.
    // For a length of 200 and a room of 4 that is 28 of 208, about 0.135. It relies on the mask
    // covering the list with its room at both ends.
    const double f = (room + 0.12 * len) / (len + 2 * room);
    const bool vertical = look.vertical;
    const platform::drawing::Gradient gradient{
        {fades.start ? ui::Color::clear : ui::Color::black, ui::Color::black, ui::Color::black,
         fades.end ? ui::Color::clear : ui::Color::black},
        {0, f, 1 - f, 1}};
    return ui::Canvas([gradient, vertical](platform::drawing::GraphicsContext& g, platform::Size size) {
        g.save();
        g.clip(platform::drawing::Path::rect({0, 0, size.width, size.height}));
        g.drawLinearGradient(gradient, {0, 0},
                             vertical ? platform::Point{0, size.height}
                                      : platform::Point{size.width, 0});
        g.restore();
    });
}

ui::View FolderStripView::directoryRun(const Look& look,
                                       const std::vector<DirectoryStrip::Entry>& entries) const {
    const double s = look.s, gap = look.metrics.gap;
    ui::View head = folderStripViewChip(model->folder(), s).frame(s, s);
    // An empty directory shows its head pill alone, so the code below can count on at least one
    // entry.
    if (entries.empty()) return head;
    const int count = static_cast<int>(entries.size());
    // The window never grows beyond the slot count; further entries are reached by scrolling.
    // Three entries of 40 with gaps of 8 make it 136 long.
    const int shown = std::min(std::max(count, 1), DirectoryStrip::slots);
    const double len = s * shown + gap * (shown - 1);
    const double room = kFolderStripViewRoom;
    const auto& appearance = ConfigManager::shared().config().appearance;
    // Scales the configured corner to the strip's pill size. The test avoids dividing by a pill
    // size of zero.
    const double corner = appearance.pillSize > 0
                              ? s * (appearance.pillCornerRadius / appearance.pillSize)
                              : s * 0.22;
    const std::optional<platform::Uuid> hovered = model->hovered();
    const std::set<platform::Uuid> leaving = model->leaving();
    const std::set<platform::Uuid> arriving = model->arriving();
    const bool dragging = model->dragging();
    const double travelAngle = model->travelAngle();
    const std::shared_ptr<FolderStripModel> held = model;
    // Captured by value, entries and look included, because the lazy stack may ask for items after
    // this function has returned.
    const auto item = [=](int i) {
        const DirectoryStrip::Entry& entry = entries[static_cast<std::size_t>(i)];
        // Hover, leaving and arriving all go by this id derived from the path, so an entry keeps
        // its state when sorting moves it to another index.
        const platform::Uuid id = DirectoryStrip::itemID(entry.path);
        const bool popping = leaving.contains(id) || arriving.contains(id);
        const bool isHovered = hovered == id && !dragging;
        return ui::View(DirectoryPill{entry, s, corner, &DirectoryThumbs::shared()})
            .scaleEffect(popping ? 0.01 : 1)
            .opacity(popping ? 0 : 1)
            .frame(s, s)
            .rotationEffect(-travelAngle)
            .animation(Look::travel(), travelAngle)
            .scaleEffect(isHovered ? 1.08 : 1)
            .animation(look.spring(), isHovered)
            .contentShape(ui::RoundedRectangle{0.28 * s, ui::Corners::continuous})
            .onHover([held, id](bool inside) { hover(*held, inside, id); })
            .id(entry.path);
    };
    ui::View stack = look.vertical ? ui::LazyVStack(count, item, gap).padding({0, room, 0, room})
                                   : ui::LazyHStack(count, item, gap).padding({room, 0, room, 0});
    // The padding at both ends is the scroll content's margin: offset 0 rests on the first entry.
    const double pitch = s + gap;
    const bool vertical = look.vertical;
    ui::ScrollOptions tracking;
    // The raw offset is stored on every report because pressIndex needs it. Thumbnails are
    // requested only when the first visible entry changes, and firstVisible is written beforehand
    // because prepareThumbs starts from it.
    tracking.onGeometryChange = [held, pitch, vertical](platform::Point at, platform::Size) {
        const double offset = vertical ? at.y : at.x;
        held->scrollOffset = offset;
        const int first = DirectoryStrip::firstVisible(offset, pitch);
        if (first == held->firstVisible.peek()) return;
        held->firstVisible = first;
        held->prepareThumbs();
    };
    // Lets the list come to rest on an entry boundary instead of partway through one.
    tracking.restOn = [pitch, count](double offset) {
        return DirectoryStrip::snapped(offset, pitch, count, DirectoryStrip::slots);
    };
    // A counter rather than a flag: every increase is a change, so the list can be sent home again
    // and again without anyone resetting it.
    const int home = model->scrollHome();
    ui::View content = stack.padding(look.vertical ? platform::EdgeInsets{room, 0, room, 0}
                                                   : platform::EdgeInsets{0, room, 0, room})
                           .id(std::string(kFolderStripViewHome));
    const ui::Axis axis = look.vertical ? ui::Axis::vertical : ui::Axis::horizontal;
    ui::View scroller = ui::ScrollViewReader([content, axis, tracking, home, vertical](
                                                 const ui::ScrollViewProxy& proxy) {
        return ui::ScrollView(content, axis, false, tracking)
            .onChange(home, [proxy, vertical] {
                proxy.scrollTo(std::string(kFolderStripViewHome),
                               vertical ? ui::UnitPoint{0.5, 0} : ui::UnitPoint{0, 0.5});
            });
    });
    // The order matters: the mask is applied while the frame still includes the room its fractions
    // are based on, and the negative padding then takes that room out of the layout, so the head
    // keeps its normal gap.
    ui::View list =
        scroller
            .frame(look.vertical ? s + 2 * room : len + 2 * room,
                   look.vertical ? len + 2 * room : s + 2 * room)
            .mask(directoryFade(look, count, room, len))
            .padding(-room)
            .opacity(model->hatch());
    if (look.vertical) return ui::VStack({head, list}, gap);
    return ui::HStack({head, list}, gap);
}

// The presence of a list decides, not its length: an empty directory is still drawn as a
// directory.
ui::View FolderStripView::pillsRun(const Look& look) const {
    if (const auto& entries = model->dirEntries()) return directoryRun(look, *entries);
    return folderRun(look);
}

ui::View FolderStripView::capsule(ui::Context&, const Look& look) const {
    const FolderStrip::Metrics& m = look.metrics;
    const bool flipping = model->flipping();
    const double r = look.radius;
    const ui::RoundedRectangle shape{r, ui::Corners::continuous};

    // The extra padding at the start is the grip's place, and pressIndex counts the same margin
    // and grip before the first pill.
    ui::View run = pillsRun(look)
                       .padding(m.margin)
                       .padding(look.vertical ? platform::EdgeInsets{m.grip, 0, 0, 0}
                                              : platform::EdgeInsets{0, m.grip, 0, 0});
    run = look.vertical ? run.frame(look.t, std::nullopt) : run.frame(std::nullopt, look.t);

    // While the strip opens, the shorter card sits centred behind the full run, so the grip moves
    // in by half the difference to stay at the card's start. A run of 200 with a body of 120
    // shifts it by 40; fully open, it does not move.
    const double gripShift = (look.runLength - look.body) / 2;
    ui::View grip = ui::View(StripGrip{look.vertical})
                        .frame(look.vertical ? look.t : m.margin + m.grip,
                               look.vertical ? m.margin + m.grip : look.t)
                        .offset(look.vertical ? 0 : gripShift, look.vertical ? gripShift : 0)
                        .opacity(flipping ? 0 : 1)
                        .allowsHitTesting(false);
    run = run.overlay(grip, look.vertical ? ui::Alignment::top() : ui::Alignment::leading());

    // Extra drawing for when zones is switched on: two pink lines crossing at the capsule's centre
    // and, if the model has one, a number badge. None of it takes the pointer.
    if (zones && zones->on()) {
        run = run.overlay(ui::ZStack({ui::ColorView(ui::Color::pink.opacity(0.9))
                                          .flexFrame(1, 1, 1, 0, std::nullopt,
                                                     std::numeric_limits<double>::infinity()),
                                      ui::ColorView(ui::Color::pink.opacity(0.9))
                                          .flexFrame(0, std::nullopt,
                                                     std::numeric_limits<double>::infinity(), 1,
                                                     1, 1)})
                              .allowsHitTesting(false));
        if (const std::optional<int> badge = model->badge()) {
            // Large enough for every 64-bit value, which needs at most 20 characters and the
            // terminator.
            char text[32];
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(*badge));
            run = run.overlay(
                ui::Text(text)
                    .font(ui::Font::system(12, platform::drawing::FontWeight::bold,
                                           platform::drawing::FontDesign::rounded))
                    .foreground(ui::Color::white(1))
                    .padding({2, 6, 2, 6})
                    .background(ui::fill(ui::Capsule{}, ui::Color::pink))
                    .padding(4)
                    .allowsHitTesting(false),
                look.vertical ? ui::Alignment::top() : ui::Alignment::leading());
        }
    }

    // During a flip these two glass styles trade the card for a plain translucent white fill, and
    // get it back when the flip ends.
    const bool swapped = flipping && look.glassSwap;
    const double bodyW = look.vertical ? look.t : look.body;
    const double bodyH = look.vertical ? look.body : look.t;
    const auto card = [&](double w, double h, double opacity) {
        return ui::View(MonoCardBackground{r, true, look.cardGlass, std::nullopt})
            .frame(w, h)
            .overlay(folderWash(r))
            .opacity(opacity);
    };
    // A horizontal and a vertical card are both always present, with the unused one at 0.01, so
    // changing orientation only changes opacities. The two outlines work the same way, which lets
    // them fade in and out.
    ui::View body = ui::ZStack({
        card(look.body, look.t, look.vertical || swapped ? 0.01 : 1),
        card(look.t, look.body, !look.vertical || swapped ? 0.01 : 1),
        ui::strokeBorder(shape, ui::Color::blue, stripLine(3))
            .frame(bodyW, bodyH)
            .opacity(model->marked() ? 1 : 0)
            .animation(ui::Animation::easeOut(0.14), model->marked()),
        ui::strokeBorder(shape, ui::Color::white(1, 0.85), stripLine(3))
            .frame(bodyW, bodyH)
            .opacity(model->dropping() ? 1 : 0)
            .animation(ui::Animation::easeOut(0.14), model->dropping()),
    });
    ui::View glass = ui::fill(shape, ui::Color::white(1, 0.103)).opacity(swapped ? 1 : 0);
    // The first background lies directly behind the pills and the second behind that, so the white
    // fill covers the card. The rectangular content shape makes the gaps and the grip respond to
    // presses too.
    run = run.background(glass)
              .animation(ui::Animation::easeOut(0.03), flipping)
              .background(body)
              .animation(ui::Animation::easeOut(0.03), flipping)
              .animation(look.hatch(), model->hatch())
              .contentShape(ui::Rectangle{});

    // Every phase reports the press's start, as the capsule's own coordinates (top-left).
    const std::shared_ptr<FolderStripModel> held = model;
    const auto report = onPress;
    // Copied because m belongs to the Look on body's stack, which is gone by the time a gesture
    // calls back.
    const FolderStrip::Metrics metrics = m;
    const bool vertical = look.vertical;
    const int n = look.n;
    // Entries and scroll offset are read from the model at the time of the press, since the list
    // may have scrolled after this view was built.
    const auto indexAt = [held, metrics, vertical, n](platform::Point start) {
        const double along = vertical ? start.y : start.x;
        std::optional<int> dirCount;
        if (const auto& entries = held->dirEntries.peek())
            dirCount = static_cast<int>(entries->size());
        return pressIndex(along, metrics, n, dirCount, held->scrollOffset);
    };
    ui::DragGesture press;
    // With no minimum distance the press is reported as soon as the button goes down, not only
    // once the pointer moves.
    press.minimumDistance = 0;
    press.onChanged = [report, indexAt](const ui::DragValue& v) {
        const platform::Size moved = v.translation();
        // A translation of 0 by 0 counts as began, and one that differs on either axis counts as
        // moved.
        const PressPhase phase =
            moved.width != 0 || moved.height != 0 ? PressPhase::moved : PressPhase::began;
        if (report) report(indexAt(v.startLocation), phase);
    };
    press.onEnded = [report, indexAt](const ui::DragValue& v) {
        if (report) report(indexAt(v.startLocation), PressPhase::ended);
    };
    // Recognised alongside other gestures, so pressing does not block those of the views inside
    // the capsule.
    run = run.simultaneousGesture(press).tag("FolderStripCapsule");

    if (model->dirPath) {
        const std::string dir = *model->dirPath;
        // The setter filters what the drop target reports: dropping turns on only when dropRing
        // agrees, so the white outline stays off for a drop that would count as a cancel.
        ui::Binding<bool> targeted{
            [held] { return held->dropping.peek(); },
            [held](bool on) {
                held->dropping = on && dropRing(DirectoryStrips::outbound(), held->dirPath);
            }};
        // A refused drop returns false and leaves the list where it is; an accepted one also sends
        // the list back to its start.
        run = run.onDrop({ui::DropItem::Kind::fileURL, ui::DropItem::Kind::image}, targeted,
                         [held, dir](const std::vector<ui::DropItem>& items, platform::Point) {
                             if (!DirectoryStrips::drop(items, dir)) return false;
                             held->scrollHome = held->scrollHome.peek() + 1;
                             return true;
                         });
    }
    return run;
}

ui::View FolderStripView::body(ui::Context& ctx) const {
    const auto& appearance = ConfigManager::shared().config().appearance;
    Look look;
    // The assignments build on each other: the metrics need s, the lengths need the metrics, and
    // the radius needs both s and the ratio.
    look.s = FolderStrip::stripPill(appearance.pillSize);
    look.metrics = FolderStrip::Metrics(look.s, true);
    look.n = static_cast<int>(FolderStripModel::pills(model->folder()).size());
    look.t = look.s + 2 * look.metrics.margin;
    look.runLength = look.metrics.run(look.n);
    look.body = look.metrics.hatchLength(model->hatch(), look.n);
    // A pill size of 50 with a corner of 11 gives 0.22, so a strip pill of 40 hands 8.8 to
    // cornerRadius.
    look.cornerRatio =
        appearance.pillSize > 0 ? appearance.pillCornerRadius / appearance.pillSize : 0.22;
    look.radius = look.metrics.cornerRadius(look.s * look.cornerRatio);
    look.orientation = model->orientation();
    look.vertical = FolderStrip::isVertical(look.orientation);
    look.cardGlass = appearance.cardGlass;
    look.glassSwap = appearance.cardGlass == "apple" || appearance.cardGlass == "original";
    look.reduceMotion = ctx.reduceMotion();
    const FolderStrip::Metrics& m = look.metrics;

    // Keeps space free beside a vertical strip on the side where its name bubbles appear. A
    // horizontal strip gets its space from the spacer underneath instead.
    ui::View stack = capsule(ctx, look).padding(
        {0, look.orientation == Orientation::verticalRight ? m.nameSide() : 0, 0,
         look.orientation == Orientation::verticalLeft ? m.nameSide() : 0});
    stack = ui::VStack({stack, ui::Spacer(0).frame(std::nullopt, look.vertical ? 0 : m.nameRoom)}, 0)
                .padding({0, m.margin, 0, m.margin})
                .fixedSize();
    const platform::Size size = m.size(look.n, look.orientation);
    ui::View strip = stack.frame(size.width, size.height, ui::Alignment::topLeading());
    // An extra chip of the folder, drawn over the strip at the arrival point with its own scale
    // and fade. It ignores the pointer, so the pills below it stay reachable.
    if (const std::optional<platform::Point> arrival = model->arrival())
        strip = strip.overlay(folderStripViewChip(model->folder(), 26)
                                  .scaleEffect(model->arrivalScale())
                                  .opacity(model->arrivalFade())
                                  .position(arrival->x, arrival->y)
                                  .allowsHitTesting(false),
                              ui::Alignment::topLeading());
    const std::shared_ptr<FolderStripModel> held = model;
    // The strip turns about the capsule's centre, which is not the frame's centre because the
    // frame includes the room for names. The anchor is a fraction with y flipped: a centre of 100,
    // 80 in a frame of 200 by 100 becomes 0.5, 0.2.
    const platform::Point centre = m.capsuleCentre(look.n, look.orientation);
    const platform::Size travel = model->travelOffset();
    const platform::Size inset = model->inset();
    // The offsets come after the rotation, so travel and inset move the strip along the window's
    // axes whatever its angle, and they simply add up.
    return strip.scaleEffect(model->appearScale())
        .contextMenu(menu(*model, onClose))
        .onAppear([held] {
            if (held->hatch.peek() >= 1) return;
            std::weak_ptr<FolderStripModel> weak = held;
            // Waits for a later turn of the main queue so that the starting hatch value is drawn
            // first and the change to 1 has something to animate from. The weak pointer lets a
            // strip closed in between go away.
            platform::MainQueue::async([weak] {
                if (auto live = weak.lock()) live->hatch = 1.0;
            });
        })
        .modifier(BounceOnChange{model->popAll()})
        .rotationEffect(model->travelAngle(),
                        {centre.x / size.width, 1 - centre.y / size.height})
        .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), 0, std::nullopt,
                   std::numeric_limits<double>::infinity(), ui::Alignment::topLeading())
        .offset(travel.width, travel.height)
        .offset(inset.width, inset.height);
}

}  // namespace kestramond
