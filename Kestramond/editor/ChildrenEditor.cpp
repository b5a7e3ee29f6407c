/*
 * Shows the pills of a folder as cards in a floating panel and lets the user edit, add and remove
 * them. The view keeps two states: "kids", the working list, and "editing", the pill whose sheet
 * is open. Card bindings, removal and the sheet's commit read "kids" afresh, change a copy and set
 * it back whole. Done passes the list to `finish`, which takes the completion, closes the panel
 * and then calls it. The close itself arrives in `windowWillClose`, which lets go of the panel and
 * queues `onDismiss`.
 */
#include "Kestramond/editor/ChildrenEditor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/PillTypePolicy.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/SliceEditorCard.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "KestramondCore/arrange/AddSeat.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Uuid;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

using ChildrenKids = ui::StateRef<std::vector<SliceConfig>>;

// The room a pill editor sheet takes.
constexpr double kChildrenSheetWidth = 900;
constexpr double kChildrenSheetHeight = 720;

// A two-way binding to the first child with `id`; a vanished child reads as a blank pill and
// its writes are dropped.
ui::Binding<SliceConfig> childrenBinding(const ChildrenKids& kids, const Uuid& id) {
    // The child is looked up by id at each read and write. An index or pointer would go stale,
    // because the list is replaced whole on every change and a removal shifts the pills after it.
    return {[kids, id] {
                const auto& list = kids.get();
                const auto it = std::find_if(list.begin(), list.end(),
                                             [&](const SliceConfig& k) { return k.id == id; });
                // The blank gets a new random id on each read, so two reads of a vanished child do
                // not give the same pill.
                return it != list.end() ? *it : SliceConfig::blank(Uuid::random());
            },
            [kids, id](SliceConfig written) {
                std::vector<SliceConfig> list = kids.get();
                const auto it = std::find_if(list.begin(), list.end(),
                                             [&](const SliceConfig& k) { return k.id == id; });
                // Appending here instead would let a late write from a removed card bring its pill
                // back.
                if (it == list.end()) return;
                *it = std::move(written);
                kids.set(std::move(list));
            }};
}

// The folder's list: a header with Done, a card per pill and the add row (or the limit note);
// a pill editor sheet over it while a pill is being edited.
struct ChildrenEditorView {
    std::string title;
    std::optional<std::string> heading;
    bool allowAltAction = false;
    std::optional<std::vector<std::string>> allowedTypes;
    std::function<void(std::vector<SliceConfig>)> onDone;
    std::vector<SliceConfig> children;  // the working list's start

    ui::View body(ui::Context& ctx) const {
        // `children` is just the seed; from then on the edits live in this state, out of the
        // caller's sight until Done.
        const ChildrenKids kids = ctx.state<std::vector<SliceConfig>>("kids", children);
        // Empty means no sheet. A value both opens the sheet and tells which pill it is for, and
        // that pill need not be in the list yet.
        const ui::StateRef<std::optional<SliceConfig>> editing =
            ctx.state<std::optional<SliceConfig>>("editing", std::nullopt);

        const auto done = onDone;
        ui::View header =
            ui::HStack({ui::Text(ChildrenEditorWindowController::headerText(title, heading))
                            .font(Font::system(15, FontWeight::semibold))
                            .lineLimit(1)
                            .tag("childrenHeader"),
                        ui::Spacer(),
                        ui::Button("Done",
                                   [kids, done] {
                                       // The list is read when the button is pressed, not when the
                                       // header is built, so it holds the latest edits.
                                       if (done) done(kids.get());
                                   })
                            .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                            .tag("childrenDone")})
                .padding(16);

        std::vector<ui::View> rows;
        for (const SliceConfig& kid : kids.get()) {
            SliceEditorCard card;
            card.slice = childrenBinding(kids, kid.id);
            card.faviconCache = &FaviconCache::shared();
            // The sheet starts from the pill as it was when this row was built.
            card.onToggle = [editing, kid] { editing.set(kid); };
            card.onRemove = [kids, id = kid.id] {
                std::vector<SliceConfig> list = kids.get();
                // Takes out all pills with this id, while the binding and the commit touch the
                // first match. An id that is already gone leaves the list as it was.
                std::erase_if(list, [&](const SliceConfig& k) { return k.id == id; });
                kids.set(std::move(list));
            };
            // The row's identity is the pill's id, not its position, so removing a card above does
            // not hand its view state to the next one.
            rows.push_back(ui::View(card).id(kid.id).tag("child:" + kid.id.toString()));
        }
        constexpr int kLimit = SatelliteGeometry::centeredMaxItems;
        // The add row gives way to the note once the list is full: were the limit 8, 7 pills would
        // still show the add row (7 > 7 is false) and 8 would show the note.
        if (static_cast<int>(kids.get().size()) > kLimit - 1) {
            rows.push_back(ui::Text("A folder holds " + std::to_string(kLimit) + " pills.")
                               .font(Font::system(12))
                               .foreground(Color::secondary)
                               .padding(platform::EdgeInsets{8, 14, 8, 14})
                               .tag("childrenLimit"));
        } else {
            // The new pill goes into "editing" alone. It joins the list when the sheet commits, so
            // a cancel leaves nothing to clean up.
            rows.push_back(
                ui::Button(
                    ui::HStack({ui::Symbol("plus").font(Font::system(13, FontWeight::semibold)),
                                ui::Text(std::string(AddSeat::label))
                                    .font(Font::system(13, FontWeight::medium)),
                                ui::Spacer()},
                               10)
                        .foreground(Color::secondary)
                        .padding(platform::EdgeInsets{13, 14, 13, 14})
                        .flexFrame(std::nullopt, std::nullopt,
                                   std::numeric_limits<double>::infinity(), std::nullopt,
                                   std::nullopt, std::nullopt)
                        .background(fill(ui::RoundedRectangle{14, ui::Corners::continuous},
                                         Color::primary.opacity(0.04)))
                        .contentShape(ui::AnyShape(ui::Rectangle{})),
                    [editing] { editing.set(SliceConfig::blank(Uuid::random())); })
                    .buttonStyle(ui::ButtonStyle::plain)
                    .tag("childrenAdd"));
        }

        const bool alt = allowAltAction;
        const auto allowed = allowedTypes;
        const auto sheetFor = [kids, editing, alt, allowed](const SliceConfig& pill) {
            const auto& list = kids.get();
            // Tells an edit from an addition: a pill that is not in the list is new, and its sheet
            // gets no `original`.
            const bool known = std::any_of(list.begin(), list.end(),
                                           [&](const SliceConfig& k) { return k.id == pill.id; });
            AddShortcutSheet sheet;
            if (known) sheet.original = pill;
            sheet.onCancel = [editing] { editing.set(std::nullopt); };
            sheet.onCommit = [kids, editing](const SliceConfig& committed) {
                // The list is read again at commit time, as it may have changed since the sheet
                // was built. A pill found by id keeps its place; one not found goes to the end if
                // there is room. With a limit of 8, a list of 7 takes it (7 <= 7) and a list of 8
                // does not.
                std::vector<SliceConfig> now = kids.get();
                const auto it = std::find_if(now.begin(), now.end(), [&](const SliceConfig& k) {
                    return k.id == committed.id;
                });
                if (it != now.end())
                    *it = committed;
                else if (static_cast<int>(now.size()) <= SatelliteGeometry::centeredMaxItems - 1)
                    now.push_back(committed);
                // A new pill past the limit is dropped.
                kids.set(std::move(now));
                editing.set(std::nullopt);
            };
            sheet.allowAltAction = alt;
            // The caller's list wins over the policy for the pill's id, even when that list is
            // given but empty.
            sheet.allowedTypes = allowed ? allowed : PillTypePolicy::allowedTypes(pill.id);
            return ui::View(std::move(sheet)).tag("childSheet");
        };

        return ui::VStack(
                   {header, ui::Divider(),
                    ui::ScrollView(ui::VStack(std::move(rows), 8, ui::HorizontalAlignment::leading)
                                       .padding(16))},
                   0)
            // A pill's sheet is wider than the list: the window grows while it is open.
            .frame(editing.get() ? kChildrenSheetWidth : ChildrenEditorWindowController::kWidth,
                   editing.get() ? kChildrenSheetHeight : ChildrenEditorWindowController::kHeight,
                   ui::Alignment::top())
            .focusEffectDisabled()
            .sheet(editing.binding(), std::function<ui::View(const SliceConfig&)>(sheetFor));
    }
};

}  // namespace

ChildrenEditorWindowController& ChildrenEditorWindowController::shared() {
    // The panel holds the controller as its delegate, so the last function cuts that link; a panel
    // that outlives the controller then has nothing to call.
    return platform::SharedInstance<ChildrenEditorWindowController>::get(
        "ChildrenEditorWindowController", [] { return new ChildrenEditorWindowController; },
        [](ChildrenEditorWindowController& made) {
            if (made.panel) made.panel->setDelegate(nullptr);
        });
}

std::string ChildrenEditorWindowController::headerText(const std::string& title,
                                                       const std::optional<std::string>& heading) {
    // A heading that is given but empty still wins over the title and leaves the header blank.
    if (heading) return *heading;
    if (title.empty()) return "Pills Inside";
    return "Pills Inside \u201C" + title + "\u201D";
}

void ChildrenEditorWindowController::show(
    const std::string& title, std::vector<SliceConfig> children,
    const std::optional<std::string>& heading, bool allowAltAction,
    const std::optional<std::vector<std::string>>& allowedTypes, Done onDone) {
    // This comes before the new completion is stored. The old panel's close goes through
    // `windowWillClose`, which also uses up an `onDismiss` that is already set.
    if (panel) panel->close();
    onDone_ = std::move(onDone);
    // The closures below capture `this` and can outlive the controller in the view or the panel.
    // The token expires with the controller, so they test it before touching a member.
    std::weak_ptr<bool> alive = alive_;
    ChildrenEditorView view;
    view.title = title;
    view.heading = heading;
    view.allowAltAction = allowAltAction;
    view.allowedTypes = allowedTypes;
    view.children = std::move(children);
    view.onDone = [this, alive](std::vector<SliceConfig> list) {
        if (!alive.expired()) finish(std::move(list));
    };
    auto host = std::make_shared<ui::HostingView>(
        ui::View(std::move(view))
            .background(ui::ColorView(Color::windowBackground))
            .clipShape(ui::RoundedRectangle{12, ui::Corners::continuous}));
    const platform::Size fit = host->fittingSize();
    // Lets the window follow the view's frame, which `body` switches between the list size and the
    // larger sheet size.
    host->setFitsWindow(true);
    auto made = EditorPlacement::cardPanel(fit, kLevel, host);
    // A floating panel takes the floating level: the editor's own level goes on after it.
    made->setFloatingPanel(true);
    made->setLevel(kLevel);
    made->setDelegate(this);
    made->onEscape = [this, alive] {
        if (!alive.expired() && panel) panel->close();
    };
    made->setFrame(EditorPlacement::frame(fit), true);
    panel = made;
    platform::Application::shared().activate(true);
    panel->makeKeyAndOrderFront();
}

void ChildrenEditorWindowController::close() {
    if (panel) panel->close();
}

void ChildrenEditorWindowController::finish(std::vector<SliceConfig> children) {
    // The completion is taken out before the close, so it can run at most once. It is called last,
    // from a local, so it may open the editor again without its new completion being wiped.
    Done done = std::exchange(onDone_, nullptr);
    if (panel) panel->close();
    if (done) done(std::move(children));
}

void ChildrenEditorWindowController::windowWillClose(platform::Window& window) {
    // A close of any window but the current panel must not clear the state of the one now open.
    if (panel.get() != &window) return;
    // The close may come from inside the view (Done): the window and its view live to the
    // next turn.
    std::shared_ptr<ZonePanel> closing = std::exchange(panel, nullptr);
    // The empty block has one job: its capture holds a reference to the panel until the main queue
    // runs it.
    platform::MainQueue::async([closing] {});
    // Emptied as it is taken, so a later close does not run it again, and queued behind the block
    // that holds the panel.
    if (auto dismiss = std::exchange(onDismiss, nullptr))
        platform::MainQueue::async(std::move(dismiss));
}

}  // namespace kestramond
