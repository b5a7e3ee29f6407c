// Sheets, popovers, alerts, confirmation dialogs, menus and tooltips: the modifiers that hang
// them on a view, and the layers the host draws them in over the whole tree.

#include <algorithm>
#include <cmath>

#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostParts.h"
#include "Platform/ui/Presentations.h"

namespace platform::ui {

namespace {

// Both the depth of the arrow strip and half the width of the arrow's base. presentationLayer pads
// a popover's content by the same amount, so the outline and the padding have to use this one
// value.
constexpr double kPresentationsArrow = 9;

// Shared tail of the sheet, popover, alert and dialog modifiers. The modified view becomes the
// node's child and the spec travels beside it, so adding a presentation wraps the view and leaves
// the original untouched.
View presentationsNode(const View& content, std::shared_ptr<PresentationSpec> spec) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::presentation;
    n->children.push_back(content);
    n->spec = std::move(spec);
    return View(std::move(n));
}

// The same wrapping for window titles and toolbars, under a node kind of its own.
View presentationsChrome(const View& content, std::shared_ptr<WindowChromeSpec> spec) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::windowChrome;
    n->children.push_back(content);
    n->spec = std::move(spec);
    return View(std::move(n));
}

// A popover's outline: a rounded card with an arrow on one edge, pointing out of it.
struct PresentationsBubble {
    // Not the same meaning as PresentationSpec::arrowEdge, which names an edge of the anchor.
    // presentationsFacing converts one into the other.
    Edge arrowEdge = Edge::top;  // the card's edge the arrow stands on
    double insetAmount = 0;
    Path path(const Rect& bounds) const {
        // The arrow's strip is cut out of the bounds rather than added outside them, so the tip
        // touches the edge of the given rectangle. With no inset, an arrow on top and bounds of
        // 200 by 109 at the origin, the card is 200 by 100 starting at y 9, and the tip runs from
        // (91, 10) through (100, 0) to (109, 10).
        const Rect r = bounds.insetBy(insetAmount, insetAmount);
        const double a = kPresentationsArrow;
        Rect card = r;
        switch (arrowEdge) {
            case Edge::top:
                card = {r.minX(), r.minY() + a, r.width(), r.height() - a};
                break;
            case Edge::bottom:
                card = {r.minX(), r.minY(), r.width(), r.height() - a};
                break;
            case Edge::leading:
                card = {r.minX() + a, r.minY(), r.width() - a, r.height()};
                break;
            case Edge::trailing:
                card = {r.minX(), r.minY(), r.width() - a, r.height()};
                break;
        }
        // The card's rounding is independent of the arrow, which is a separate triangle centred on
        // the chosen edge.
        Path p = Path::roundedRect(card, 10, Corners::continuous);
        Path tip;
        const Point c = r.center();
        // The triangle's base lies one unit inside the card, so the two filled shapes overlap
        // instead of merely meeting along a line.
        switch (arrowEdge) {
            case Edge::top:
                tip.moveTo({c.x - a, card.minY() + 1});
                tip.lineTo({c.x, r.minY()});
                tip.lineTo({c.x + a, card.minY() + 1});
                break;
            case Edge::bottom:
                tip.moveTo({c.x - a, card.maxY() - 1});
                tip.lineTo({c.x, r.maxY()});
                tip.lineTo({c.x + a, card.maxY() - 1});
                break;
            case Edge::leading:
                tip.moveTo({card.minX() + 1, c.y - a});
                tip.lineTo({r.minX(), c.y});
                tip.lineTo({card.minX() + 1, c.y + a});
                break;
            case Edge::trailing:
                tip.moveTo({card.maxX() - 1, c.y - a});
                tip.lineTo({r.maxX(), c.y});
                tip.lineTo({card.maxX() - 1, c.y + a});
                break;
        }
        tip.close();
        p.addPath(tip);
        return p;
    }
    // Returns a copy and adds to the inset already there, so insetting by 1 and then by 2 gives 3.
    // The arrow keeps its size; only the rectangle it is fitted into shrinks.
    PresentationsBubble inset(double by) const { return {arrowEdge, insetAmount + by}; }
    static constexpr const char* kName = "PopoverShape";
};

// The popover's own edge that faces the anchor: opposite the anchor's edge it attaches to.
Edge presentationsFacing(Edge anchorEdge) {
    // A popover attached to the anchor's bottom edge hangs below it, so its arrow stands on the
    // card's top edge. The same reversal holds for the other three edges.
    switch (anchorEdge) {
        case Edge::top:
            return Edge::bottom;
        case Edge::bottom:
            return Edge::top;
        case Edge::leading:
            return Edge::trailing;
        case Edge::trailing:
            return Edge::leading;
    }
    // Reached only by a value outside the four enumerators; it gives every path a return value.
    return Edge::top;
}

// Used for sheets, alerts and dialogs; popovers draw their own bubble instead. The shadow is
// applied to the fill before the border is laid over it, so it comes from the card's shape alone.
// The same shape serves fill and border, which keeps their corners matched.
View presentationsCard(View content, double radius) {
    const RoundedRectangle shape{radius};
    return content.background(fill(shape, Color::windowBackground)
                                  .shadow(Color::black.opacity(0.25), 12, 0, 4)
                                  .overlay(strokeBorder(shape, Color::primary.opacity(0.12),
                                                        strokeWidth(0.5))));
}

// The buttons of an alert: the first plain one answers Return, the cancel one Escape.
View presentationsAlertButtons(const std::vector<AlertButton>& buttons, bool addCancel,
                               const std::function<void()>& dismiss) {
    // Works on a copy, because buttons may be appended and the spec's own list must stay as the
    // caller gave it.
    std::vector<AlertButton> all = buttons;
    const bool hasCancel = std::any_of(all.begin(), all.end(),
                                       [](const AlertButton& b) { return b.role == ButtonRole::cancel; });
    // The role test ran before this line, but the added OK has no role, so the result still holds.
    // An empty list gives OK for an alert and OK plus Cancel for a dialog. A dialog that already
    // has a cancel button gets no second one.
    if (all.empty()) all.push_back({"OK", ButtonRole::none, {}});
    if (addCancel && !hasCancel) all.push_back({"Cancel", ButtonRole::cancel, {}});
    bool defaultTaken = false;
    std::vector<View> views;
    for (const auto& b : all) {
        // Copied so that the button's closure owns the action and does not refer to the local
        // list, which is gone once this function returns.
        auto action = b.action;
        View button = Button(
                          Text(b.title).flexFrame(std::nullopt, std::nullopt,
                                                  std::numeric_limits<double>::infinity(),
                                                  std::nullopt, std::nullopt, std::nullopt),
                          [action, dismiss] {
                              // Dismissing comes first, so an action that presents something else
                              // is not followed by this dismissal. A button without an action just
                              // closes.
                              dismiss();
                              if (action) action();
                          },
                          b.role);
        // Only the first button without a role becomes prominent and takes the default shortcut.
        // For Delete (destructive), Keep, Later it is Keep. If every button has a role, none is
        // the default.
        if (b.role == ButtonRole::none && !defaultTaken) {
            defaultTaken = true;
            button = button.buttonStyle(ButtonStyle::borderedProminent)
                         .keyboardShortcut(KeyboardShortcut::defaultAction);
        } else {
            button = button.buttonStyle(ButtonStyle::bordered);
        }
        views.push_back(button.tag("alert " + b.title));
    }
    // Exactly two buttons sit side by side; one, or three and more, are stacked.
    if (views.size() == 2) return HStack(std::move(views), 8);
    return VStack(std::move(views), 8);
}

// What an alert and a confirmation dialog present: a title, a message and the buttons.
std::shared_ptr<PresentationSpec> presentationsMessage(PresentationSpec::Kind kind,
                                                       std::string title,
                                                       Binding<bool> isPresented,
                                                       std::vector<AlertButton> buttons,
                                                       std::string message) {
    // Content and field are left unset here. The alert overload with a field fills that in
    // afterwards, and presentationLayer shows a field only when it is not empty.
    auto spec = std::make_shared<PresentationSpec>();
    spec->kind = kind;
    spec->isPresented = std::move(isPresented);
    spec->title = std::move(title);
    spec->message = std::move(message);
    spec->buttons = std::move(buttons);
    return spec;
}

}  // namespace

// --- Modifiers ---------------------------------------------------------------------------------

View View::sheet(Binding<bool> isPresented, std::function<View()> content,
                 std::function<void()> onDismiss) const {
    // Nothing of the sheet is built at this point. The content function is stored and called by
    // presentationLayer each time it builds the layer.
    auto spec = std::make_shared<PresentationSpec>();
    spec->kind = PresentationSpec::Kind::sheet;
    spec->isPresented = std::move(isPresented);
    spec->content = std::move(content);
    spec->onDismiss = std::move(onDismiss);
    return presentationsNode(*this, std::move(spec));
}

View View::popover(Binding<bool> isPresented, std::function<View()> content, Edge arrowEdge) const {
    auto spec = std::make_shared<PresentationSpec>();
    spec->kind = PresentationSpec::Kind::popover;
    spec->isPresented = std::move(isPresented);
    spec->content = std::move(content);
    // This is the edge of the modified view that the popover attaches to. presentationFrame uses
    // it as it stands, while presentationLayer reverses it to place the arrow.
    spec->arrowEdge = arrowEdge;
    return presentationsNode(*this, std::move(spec));
}

View View::alert(std::string title, Binding<bool> isPresented, std::vector<AlertButton> buttons,
                 std::string message) const {
    return presentationsNode(
        *this, presentationsMessage(PresentationSpec::Kind::alert, std::move(title),
                                    std::move(isPresented), std::move(buttons), std::move(message)));
}

View View::alert(std::string title, Binding<bool> isPresented, View field,
                 std::vector<AlertButton> buttons, std::string message) const {
    auto spec = presentationsMessage(PresentationSpec::Kind::alert, std::move(title),
                                     std::move(isPresented), std::move(buttons), std::move(message));
    // The field is set before the spec is handed to the node, and is drawn between the message and
    // the buttons.
    spec->field = std::move(field);
    return presentationsNode(*this, std::move(spec));
}

View View::confirmationDialog(std::string title, Binding<bool> isPresented,
                              std::vector<AlertButton> buttons, std::string message) const {
    return presentationsNode(
        *this, presentationsMessage(PresentationSpec::Kind::dialog, std::move(title),
                                    std::move(isPresented), std::move(buttons), std::move(message)));
}

View View::navigationTitle(std::string title) const {
    // Each of these window modifiers fills a single property of a fresh spec and leaves the rest
    // at their defaults. Chaining a title and a subtitle therefore gives two nested nodes, each
    // carrying one setting, not one merged spec.
    auto spec = std::make_shared<WindowChromeSpec>();
    spec->title = std::move(title);
    return presentationsChrome(*this, std::move(spec));
}

View View::navigationSubtitle(std::string subtitle) const {
    auto spec = std::make_shared<WindowChromeSpec>();
    spec->subtitle = std::move(subtitle);
    return presentationsChrome(*this, std::move(spec));
}

View View::toolbar(std::vector<View> items) const {
    auto spec = std::make_shared<WindowChromeSpec>();
    spec->toolbar = std::move(items);
    return presentationsChrome(*this, std::move(spec));
}

View View::toolbarBackgroundHidden(bool hidden) const {
    auto spec = std::make_shared<WindowChromeSpec>();
    spec->toolbarBackgroundHidden = hidden;
    return presentationsChrome(*this, std::move(spec));
}

// --- The layers --------------------------------------------------------------------------------

View detail::presentationLayer(const PresentationSpec& spec, std::function<void()> dismiss) {
    using Kind = PresentationSpec::Kind;
    // What lies under the card: a dimmed ground that holds clicks (modal), or a clear one that
    // closes the popover on a click outside it.
    View ground = spec.kind == Kind::popover
                      ? ColorView(Color::clear).contentShape(Rectangle{}).onTapGesture(dismiss)
                      : ColorView(Color::black.opacity(0.12)).onTapGesture([] {});
    View card;
    switch (spec.kind) {
        case Kind::sheet:
            // A missing content function gives an empty view, since calling an empty std::function
            // would throw.
            card = presentationsCard(spec.content ? spec.content() : View{}, 10);
            break;
        case Kind::popover: {
            // Room for the arrow is added on the arrow's side only. Content of 200 by 100 with the
            // arrow on top becomes 200 by 109, and the bubble, drawn as the background of that
            // padded size, puts its card exactly behind the content.
            const Edge facing = presentationsFacing(spec.arrowEdge);
            EdgeInsets room{0, 0, 0, 0};
            if (facing == Edge::top) room.top = kPresentationsArrow;
            if (facing == Edge::bottom) room.bottom = kPresentationsArrow;
            if (facing == Edge::leading) room.left = kPresentationsArrow;
            if (facing == Edge::trailing) room.right = kPresentationsArrow;
            const PresentationsBubble bubble{facing};
            card = (spec.content ? spec.content() : View{})
                       .padding(room)
                       .background(fill(bubble, Color::windowBackground)
                                       .shadow(Color::black.opacity(0.25), 10, 0, 3)
                                       .overlay(strokeBorder(bubble, Color::primary.opacity(0.12),
                                                             strokeWidth(0.5))));
            break;
        }
        case Kind::alert:
        case Kind::dialog: {
            // Alerts and dialogs share this layout and differ only in whether a Cancel button is
            // added. The message and the field take no line when empty.
            std::vector<View> lines{
                Symbol("exclamationmark.triangle.fill")
                    .font(Font::system(30))
                    .foreground(Color::yellow),
                Text(spec.title).font(Font::system(13, FontWeight::bold)).fixedSize(false, true)};
            if (!spec.message.empty())
                lines.push_back(Text(spec.message).font(Font::system(11)).fixedSize(false, true));
            if (!spec.field.isEmpty()) lines.push_back(spec.field);
            lines.push_back(presentationsAlertButtons(spec.buttons, spec.kind == Kind::dialog,
                                                      dismiss)
                                .padding(EdgeInsets{6, 0, 0, 0}));
            // The padding is applied inside the fixed width, so the lines have 260 - 2 * 16 = 228
            // to lay out in. The height follows from the content.
            card = presentationsCard(VStack(std::move(lines), 8).padding(16).frame(260, std::nullopt),
                                     12);
            break;
        }
    }
    // The content of sheets and popovers comes from the caller, so it receives the dismiss action
    // through the environment. Alerts and dialogs need none, as their buttons call dismiss
    // directly.
    if (spec.kind == Kind::sheet || spec.kind == Kind::popover)
        card = card.environmentChange(
            [dismiss](EnvironmentValues& env) { env.set<DismissAction>(dismiss); });
    return ZStack({ground, card}, Alignment::topLeading());
}

namespace {

// A menu row's face: a tick, an optional symbol, the title and, for a submenu, a chevron.
View presentationsMenuFace(const MenuItem& item) {
    // The tick is present in every row and merely transparent when unchecked, so titles line up
    // whether or not an item is ticked.
    std::vector<View> parts{Symbol("checkmark")
                                .font(Font::system(11, FontWeight::semibold))
                                .opacity(item.checked ? 1 : 0),
                            item.symbol.empty() ? View{} : Symbol(item.symbol).font(Font::system(13)),
                            Text(item.title)
                                .font(Font::system(13))
                                .lineLimit(1)
                                .flexFrame(std::nullopt, std::nullopt,
                                           std::numeric_limits<double>::infinity(), std::nullopt,
                                           std::nullopt, std::nullopt, Alignment::leading())};
    if (item.kind == MenuItem::Kind::submenu)
        parts.push_back(Symbol("chevron.right").font(Font::system(10, FontWeight::semibold)));
    // The row stretches to the card's width at a fixed height of 22. The content shape comes last
    // so that it covers the whole stretched row, including the blank part beside a short title.
    return HStack(std::move(parts), 6)
        .foreground(item.role == ButtonRole::destructive ? Color::red : Color::primary)
        .padding(EdgeInsets{0, 6, 0, 10})
        .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(), 22, 22, 22,
                   Alignment::leading())
        .contentShape(Rectangle{});
}

View presentationsMenuCard(const std::vector<MenuItem>& items, double minWidth,
                           const std::function<void()>& close,
                           const std::optional<std::size_t>& openSubmenu,
                           const std::function<void(std::optional<std::size_t>)>& showSubmenu) {
    // One row is built per item, in order, so a row's index is the item's index with dividers and
    // titles counted. In a list of button, divider, submenu, the submenu has index 2.
    std::vector<View> rows;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        switch (item.kind) {
            case MenuItem::Kind::divider:
                rows.push_back(Divider().padding(EdgeInsets{4, 8, 4, 8}));
                break;
            case MenuItem::Kind::title:
                rows.push_back(Text(item.title)
                                   .font(Font::system(11, FontWeight::semibold))
                                   .foreground(Color::secondary)
                                   .padding(EdgeInsets{3, 22, 3, 10}));
                break;
            case MenuItem::Kind::button: {
                // The row's closures outlive this call, so they hold copies of the action and of
                // close rather than references to the item.
                auto action = item.action;
                View row = Button(presentationsMenuFace(item),
                                  [close, action] {
                                      // As with alert buttons, the menu closes before the action
                                      // runs.
                                      close();
                                      if (action) action();
                                  })
                               .disabled(item.disabled)
                               .onHover([showSubmenu, openSubmenu](bool inside) {
                                   // Moving onto a plain row closes the open submenu. The open
                                   // index is captured by value, so the test reflects the state
                                   // when the rows were built, and a change of state needs newly
                                   // built rows.
                                   if (inside && openSubmenu && showSubmenu) showSubmenu(std::nullopt);
                               })
                               .tag("menu " + item.title);
                rows.push_back(row);
                break;
            }
            case MenuItem::Kind::submenu: {
                // An empty optional equals no index, so with no submenu open this is false for
                // every row.
                const bool open = openSubmenu == i;
                View row = Button(presentationsMenuFace(item),
                                  [showSubmenu, i, open] {
                                      // A click toggles the submenu, while hovering only opens it.
                                      // The handler may be null, as it is inside a nested card.
                                      if (showSubmenu) showSubmenu(open ? std::nullopt
                                                                        : std::optional{i});
                                  })
                               .disabled(item.disabled || item.children.empty())
                               .onHover([showSubmenu, i, open](bool inside) {
                                   if (inside && !open && showSubmenu) showSubmenu(i);
                               })
                               .tag("menu " + item.title);
                // The nested card is given no open index and no handler, so submenus open one
                // level deep, but it shares close, so choosing an item there closes the whole
                // menu. The offset of -5 cancels the card's own padding of 5 and brings its first
                // row level with this one.
                if (open)
                    // Hung from the row's trailing edge, overflowing a frame of no width.
                    row = row.overlay(
                        presentationsMenuCard(item.children, 0, close, std::nullopt, nullptr)
                            .offset(4, -5)
                            .frame(0, 0, Alignment::topLeading()),
                        Alignment::topTrailing());
                rows.push_back(row);
                break;
            }
        }
    }
    const RoundedRectangle shape{6};
    // The rows ask for unlimited width, so fixedSize is needed to hold the card to its natural
    // size instead of the host's. The minimum width is set before it and so still counts.
    return VStack(std::move(rows), 0, HorizontalAlignment::leading)
        .padding(EdgeInsets{5, 5, 5, 5})
        .flexFrame(minWidth, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)
        .fixedSize()
        .background(fill(shape, Color::windowBackground)
                        .overlay(strokeBorder(shape, Color::primary.opacity(0.15), strokeWidth(0.5)))
                        .shadow(Color::black.opacity(0.25), 8, 0, 3));
}

}  // namespace

View detail::menuLayer(const std::vector<MenuItem>& items, const std::optional<std::string>& selected,
                       double minWidth, std::function<void()> close,
                       std::optional<std::size_t> openSubmenu,
                       std::function<void(std::optional<std::size_t>)> showSubmenu) {
    (void)selected;
    // The card and the ground both use close, so it is copied into each and not moved.
    View card = presentationsMenuCard(items, minWidth, close, openSubmenu, showSubmenu);
    // The ground has nothing visible to hit, so its content shape is what makes it take the click
    // that closes the menu.
    View ground = ColorView(Color::clear).contentShape(Rectangle{}).onTapGesture(close);
    return ZStack({ground, card}, Alignment::topLeading());
}

View detail::tooltipLayer(const std::string& text) {
    const RoundedRectangle shape{4};
    View tip = Text(text)
                   .font(Font::system(11))
                   .padding(EdgeInsets{3, 6, 3, 6})
                   .background(fill(shape, Color::windowBackground)
                                   .overlay(strokeBorder(shape, Color::primary.opacity(0.2),
                                                         strokeWidth(0.5)))
                                   .shadow(Color::black.opacity(0.2), 3, 0, 1))
                   .fixedSize()
                   .accessibilityLabel("tooltip " + text);
    // Hit testing is off for the whole stack, ground included, so the tooltip never takes clicks
    // from the views beneath it.
    return ZStack({ColorView(Color::clear), tip}, Alignment::topLeading()).allowsHitTesting(false);
}

Rect detail::presentationFrame(const PresentationSpec* spec, Size card, Size host, Rect anchor,
                               bool isMenu) {
    Point at;
    // The spec is not read for a menu and may then be null; in every other case it must point to a
    // spec. A menu starts at the anchor's left edge, 2 below it.
    if (isMenu) {
        at = {anchor.minX(), anchor.maxY() + 2};
    } else if (spec->kind == PresentationSpec::Kind::sheet) {
        // Centred across and flush with the top: a card 300 wide in a host 800 wide starts at x
        // 250.
        at = {(host.width - card.width) / 2, 0};
    } else if (spec->kind == PresentationSpec::Kind::popover) {
        // The card's size already includes the arrow's strip, so placing the card flush against
        // the anchor makes the arrow's tip touch it.
        switch (spec->arrowEdge) {
            case Edge::bottom:
                at = {anchor.midX() - card.width / 2, anchor.maxY()};
                break;
            case Edge::top:
                at = {anchor.midX() - card.width / 2, anchor.minY() - card.height};
                break;
            case Edge::leading:
                at = {anchor.minX() - card.width, anchor.midY() - card.height / 2};
                break;
            case Edge::trailing:
                at = {anchor.maxX(), anchor.midY() - card.height / 2};
                break;
        }
    } else {
        at = {(host.width - card.width) / 2, (host.height - card.height) / 2};
    }
    // Kept inside the host where it fits.
    at.x = std::clamp(at.x, 0.0, std::max(0.0, host.width - card.width));
    // std::clamp requires an upper bound no lower than the lower one, hence the inner max. A card
    // 500 high in a host 400 high gets the range 0 to 0, so it starts at the top and runs over the
    // bottom.
    at.y = std::clamp(at.y, 0.0, std::max(0.0, host.height - card.height));
    return {at, card};
}

}  // namespace platform::ui
