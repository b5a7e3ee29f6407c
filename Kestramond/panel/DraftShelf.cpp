/*
 * Keeps one floating panel that lists the recorded drafts and passes row drags on to the ring.
 * `show` builds the panel when there is none, then places it and orders it front; `hide` only
 * orders it out. The view reads its drafts from `PillLibrary` and observes it, so the list follows
 * the library. A row turns its gesture into one `beginDraftDrag`, repeated `updateDraftDrag` calls
 * and a closing `dropDraftDrag` on the current `RingPresence`. Dropping does not touch the library
 * here; the row's remove button does.
 */
#include "Kestramond/panel/DraftShelf.h"

#include <limits>
#include <utility>
#include <vector>

#include "Kestramond/session/RingPresence.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/windows/Screens.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/insights/ActionRecognition.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kDraftShelfInfinity = std::numeric_limits<double>::infinity();

// The drag handlers take the pointer from the screen source and ignore the gesture's own value.
// With no source installed the point is the default one.
platform::Point draftShelfPointer() {
    auto* source = platform::ScreenSource::installed();
    return source ? source->pointerLocation() : platform::Point{};
}

}  // namespace

// The initialiser runs once, so the reset hook is registered once. The hook drops the panel but
// keeps the object, so references handed out earlier stay valid and the next `show` builds a new
// panel.
DraftShelf& DraftShelf::shared() {
    static DraftShelf& instance = *[] {
        auto* made = new DraftShelf;  // kept for the life of the process
        platform::ResetHooks::add("DraftShelf", [made] {
            if (made->panel) made->panel->orderOut();
            made->panel.reset();
        });
        return made;
    }();
    return instance;
}

void DraftShelf::show() {
    if (!panel) {
        // The origin here is provisional: `place` sets the real one before the panel is ordered
        // front, so it does not appear at 0, 0 first.
        panel = std::make_unique<ZonePanel>(platform::Rect{0, 0, kWidth, kHeight},
                                            platform::StyleMask::nonactivatingPanel,
                                            platform::BackingStore::buffered, false);
        ZonePanel& p = *panel;
        p.wantsKey = false;
        p.wantsMain = false;
        // The window is made clear because the view paints the rounded card itself; an opaque
        // window would show behind the card's corners.
        p.setOpaque(false);
        p.setClearBackground(true);
        p.setHasShadow(true);
        p.setLevel(kLevel);
        p.setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                platform::CollectionBehavior::fullScreenAuxiliary);
        p.setHidesOnDeactivate(false);
        // The view holds a plain pointer to the library and does not own it, so the library must
        // outlive the panel's content.
        auto host = std::make_shared<ui::HostingView>(
            ui::View(DraftShelfView{&PillLibrary::shared()}));
        host->setFrame({0, 0, kWidth, kHeight});
        p.setContentView(host);
    }
    place();
    panel->orderFrontRegardless();
}

// Works from the visible frame, so the menu bar and the Dock are left out. For a visible frame at
// 0, 0 that is 1000 high, the origin is x 20 and y 500 - 160 = 340. Does nothing before the panel
// exists.
void DraftShelf::place() {
    if (!panel) return;
    std::optional<platform::Screen> screen = Screens::underCursor();
    if (!screen) screen = platform::Screen::main();
    const platform::Rect v = screen ? screen->visibleFrame : platform::Rect{};
    panel->setFrame({v.minX() + kInset, v.midY() - kHeight / 2, kWidth, kHeight}, true);
    StationarySpace::pin(panel.get());
}

void DraftShelf::hide() {
    if (panel) panel->orderOut();
}

// ---- The shelf's view ----

ui::View DraftShelfView::body(ui::Context& ctx) const {
    // Observing makes the view draw again when drafts are added or removed while the shelf is up.
    // A null library gives an empty list.
    if (library) ctx.observe(*library);
    const std::vector<PillLibrary::Entry> drafts =
        library ? library->drafts() : std::vector<PillLibrary::Entry>{};

    ui::View header = ui::HStack(
        {ui::Symbol("tray.full").font(ui::Font::system(11, ui::FontWeight::semibold)),
         ui::Text("Recorded").font(ui::Font::system(12, ui::FontWeight::semibold)), ui::Spacer(),
         ui::Text(std::to_string(drafts.size()))
             .font(ui::Font::system(11).withMonospacedDigits())
             .foreground(ui::Color::secondary)
             .tag("shelf count"),
         ui::Button(ui::Symbol("xmark")
                        .font(ui::Font::system(10, ui::FontWeight::bold))
                        .foreground(ui::Color::secondary),
                    [] { DraftShelf::shared().hide(); })
             .buttonStyle(ui::ButtonStyle::plain)
             .help("Hide — ⌥⌘R records another")
             .tag("shelf close")},
        6, ui::VerticalAlignment::center);

    std::vector<ui::View> column{std::move(header)};
    // This text is added above the list, not in place of it: the empty scroll view and the hint
    // below still follow.
    if (drafts.empty())
        column.push_back(ui::Text("⌥⌘R to record an action.\nIt lands here, then you place it.")
                             .font(ui::Font::system(11))
                             .foreground(ui::Color::secondary)
                             .multilineTextAlignment(ui::TextAlignment::leading)
                             .fixedSize(false, true)
                             .padding(platform::EdgeInsets{4, 0, 0, 0})
                             .tag("shelf empty"));
    // Rows are keyed by the draft's id, not by position, so hover and drag state stay with their
    // own draft when another row is removed.
    std::vector<std::pair<std::uint64_t, ui::View>> rows;
    for (const PillLibrary::Entry& entry : drafts)
        rows.emplace_back(ui::valueKey(entry.id), ui::View(DraftRow{entry}));
    // The list takes the height the texts leave, so the hint stays at the bottom; a space after
    // it would take half of that height and cut the list short.
    column.push_back(
        ui::ScrollView(ui::VStack({ui::ForEachKeyed(std::move(rows))}, 6), ui::Axis::vertical,
                       true)
            .flexFrame(std::nullopt, std::nullopt, kDraftShelfInfinity, 0, std::nullopt,
                       kDraftShelfInfinity, ui::Alignment::top()));
    column.push_back(ui::Text("Drag a card into a slot. Hold ⌥ to place it as that pill's "
                              "alternative, or drop it on a folder.")
                         .font(ui::Font::system(10))
                         .foreground(ui::Color::secondary)
                         .multilineTextAlignment(ui::TextAlignment::leading)
                         .fixedSize(false, true)
                         .tag("shelf hint"));

    // The frame grows to the whole panel before the background is applied, so the card fills the
    // window however few drafts there are.
    const ui::RoundedRectangle card{14, ui::Corners::continuous};
    return ui::VStack(std::move(column), 8, ui::HorizontalAlignment::leading)
        .padding(12)
        .flexFrame(std::nullopt, std::nullopt, kDraftShelfInfinity, std::nullopt, std::nullopt,
                   kDraftShelfInfinity, ui::Alignment::topLeading())
        .background(ui::fill(card, ui::Color::white(0.1))
                        .overlay(ui::strokeBorder(card, ui::Color::white(1, 0.1),
                                                  ui::strokeWidth(0.5))));
}

// ---- A draft's row ----

bool DraftRow::isDraft() const {
    // An action type that is present but empty counts as no type.
    const bool typeless = !entry.slice.actionType || entry.slice.actionType->empty();
    return typeless && entry.slice.hotkey.empty();
}

// The hotkey wins when both are set. `body` asks for this only when `isDraft` is false, so the
// text it shows there comes from a hotkey or a type that is not empty.
std::string DraftRow::summary() const {
    if (!entry.slice.hotkey.empty()) return ActionRecognition::prettyChord(entry.slice.hotkey);
    if (entry.slice.actionType) return *entry.slice.actionType;
    return {};
}

ui::View DraftRow::body(ui::Context& ctx) const {
    const ui::StateRef<bool> hovered = ctx.state<bool>("hovered", false);
    const ui::StateRef<bool> dragging = ctx.state<bool>("dragging", false);
    const std::string title = entry.title.empty() ? entry.slice.label : entry.title;
    const bool draft = isDraft();

    std::vector<ui::View> items{
        ui::View(PillGlyph{entry.slice, 16, 18, true}).frame(18, 16),
        ui::VStack({ui::Text(title).font(ui::Font::system(12, ui::FontWeight::medium)).lineLimit(1),
                    ui::Text(draft ? std::string("needs a type") : summary())
                        .font(ui::Font::system(10))
                        .foreground(draft ? ui::Color::orange : ui::Color::secondary)
                        .lineLimit(1)
                        .tag("draft detail")},
                   1, ui::HorizontalAlignment::leading),
        ui::Spacer(4)};
    // The handlers capture this copy of the id and not the row, since they can run after this row
    // value is gone.
    const platform::Uuid id = entry.id;
    // The button is in the row only while the pointer is over it, and comes after the spacer, so
    // it sits at the right end.
    if (hovered.get())
        items.push_back(ui::Button(ui::Symbol("xmark.circle.fill")
                                       .font(ui::Font::system(12))
                                       .foreground(ui::Color::secondary),
                                   [id] { PillLibrary::shared().removeDraft(id); })
                            .buttonStyle(ui::ButtonStyle::plain)
                            .tag("draft remove"));

    ui::DragGesture drag;
    drag.minimumDistance = kMinimumDrag;
    drag.coordinateSpace = "global";
    // Change events repeat for as long as the pointer moves; the `dragging` flag makes only the
    // first one begin the drag. The ring is looked up on each event because there may be none, and
    // then only the row's look changes.
    drag.onChanged = [dragging, id](const ui::DragValue&) {
        RingPresence* ring = RingPresence::current();
        if (!dragging.get()) {
            dragging.set(true);
            if (ring) ring->beginDraftDrag(id);
        }
        if (ring) ring->updateDraftDrag(draftShelfPointer());
    };
    // The flag is cleared whether or not a ring is there, so the next drag begins afresh. ⌥ is
    // read at the release, so pressing or letting go of it during the drag still counts.
    drag.onEnded = [dragging](const ui::DragValue&) {
        dragging.set(false);
        const bool option = (HotkeyManager::liveModifierRaws.load() & kOptionBit) != 0;
        if (RingPresence* ring = RingPresence::current())
            ring->dropDraftDrag(draftShelfPointer(), option);
    };

    // Dragging outranks hovering, so a row being dragged keeps its brightest ground even with the
    // pointer over it.
    const double ground = dragging.get() ? 0.18 : hovered.get() ? 0.10 : 0.05;
    const ui::RoundedRectangle plate{9, ui::Corners::continuous};
    // The content shape makes the whole plate respond to hover and drag, including the empty
    // stretch left by the spacer.
    return ui::HStack(std::move(items), 9, ui::VerticalAlignment::center)
        .padding(platform::EdgeInsets{7, 9, 7, 9})
        .background(ui::fill(plate, ui::Color::white(1, ground)))
        .opacity(dragging.get() ? 0.75 : 1)
        .contentShape(plate)
        .onHover([hovered](bool in) { hovered.set(in); })
        .gesture(std::move(drag))
        .tag("draft " + title);
}

}  // namespace kestramond
