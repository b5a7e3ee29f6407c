// The safeguards of a pill (confirm, firm press, click only, an undo window) as four tappable
// cards, and the folder's three ways of opening drawn with the same card beside their film.

#include <cmath>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/tours/GestureFilmCard.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/model/MacroSteps.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// Draws two groups of choices with one shared card and applies what is tapped. The card keeps no
// state: taps and hovers go through edit into the edit state, and the next build reads them back.
// Turning a safeguard on switches the others off, while an undo window counts as on whenever its
// seconds are above zero. For the folder styles, hovering is kept apart from choosing, so a film
// can be previewed without changing the pill.
constexpr double kSafeguardsInfinity = std::numeric_limits<double>::infinity();

// Ties a style to its look and its film in one row, so that card and film can't drift apart.
struct SafeguardsOpenStyle {
    FolderOpenStyle style;
    const char* icon;
    Color tint;
    const char* title;
    GestureDemo::Kind film;
};

// Built on the first call and shared from then on. The order of the rows is the order of the
// cards, and the array's fixed size has to grow with any added style.
const std::array<SafeguardsOpenStyle, 3>& safeguardsOpenStyles() {
    static const std::array<SafeguardsOpenStyle, 3> styles{{
        {FolderOpenStyle::submenu, "circle.grid.cross.fill", Color::blue, "Submenu",
         GestureDemo::Kind::openAsSubmenu},
        {FolderOpenStyle::menu, "circle.circle.fill", Color::purple, "Its own menu",
         GestureDemo::Kind::openAsMenu},
        {FolderOpenStyle::strip, "rectangle.split.3x1.fill", Color::teal, "Floating strip",
         GestureDemo::Kind::openAsStrip},
    }};
    return styles;
}

}  // namespace

// A tap toggles its safeguard, and only turning one on clears the other three. With hardPress on,
// a tap on undo sets 5 seconds and drops hardPress; a second tap on undo sets 0 and brings nothing
// back. Turning one off leaves the rest as they are, even if a loaded pill came with several on.
void AddShortcutSheet::tapSafeguard(Safeguard guard, EditState& s) {
    // The safeguard just switched on must be passed as the one to keep, or it would be cleared
    // again at once.
    const auto onlyThis = [&s](Safeguard keep) {
        if (keep != Safeguard::confirm) s.requireConfirm = false;
        if (keep != Safeguard::hardPress) s.hardPress = false;
        if (keep != Safeguard::clickOnly) s.clickOnly = false;
        if (keep != Safeguard::undo) s.undoSeconds = 0;
    };
    switch (guard) {
        case Safeguard::confirm:
            s.requireConfirm = !s.requireConfirm;
            if (s.requireConfirm) onlyThis(guard);
            break;
        case Safeguard::hardPress:
            s.hardPress = !s.hardPress;
            if (s.hardPress) onlyThis(guard);
            break;
        case Safeguard::clickOnly:
            s.clickOnly = !s.clickOnly;
            if (s.clickOnly) onlyThis(guard);
            break;
        case Safeguard::undo:
            // There is no separate flag for undo. A tap at 3 seconds sets 0, and the next one
            // starts at 5 again, the top of the slider's range; the earlier 3 is not remembered.
            if (s.undoSeconds > 0) {
                s.undoSeconds = 0;
            } else {
                s.undoSeconds = 5;
                onlyThis(guard);
            }
            break;
    }
}

// Judges the slice the current edits would produce, not the raw fields of the state. A slice
// without follow-up steps counts as having 0 of them.
bool AddShortcutSheet::undoAvailable(const EditState& s) const {
    const SliceConfig preview = previewSlice(s);
    return PillUndo::mayWait(ActionType::from(preview.actionType),
                             preview.thenSteps ? preview.thenSteps->size() : 0);
}

std::string AddShortcutSheet::undoTitle(double seconds) {
    // Written as a negated comparison so that NaN ends here too; a test for seconds <= 0 would let
    // it through.
    if (!(seconds > 0)) return "Undo window";
    // A hand-edited value too large for a whole number keeps the plain title.
    if (!std::isfinite(seconds) || seconds >= 1e15) return "Undo window";
    // The cast drops the fraction, so 4.7 reads "Undo 4s". It is defined only for values that fit
    // the integer type, which the check above ensures.
    return "Undo " + std::to_string(static_cast<long long>(seconds)) + "s";
}

// Leaving a card clears the hover only if that card still holds it. When the pointer moves from
// Submenu to its neighbour and the new card's enter arrives before the old card's leave, the leave
// finds another style stored and does nothing, so the preview doesn't flicker back.
void AddShortcutSheet::hoverOpenAs(FolderOpenStyle style, bool hovering, EditState& s) {
    if (hovering)
        s.openAsHovered = style;
    else if (s.openAsHovered == style)
        s.openAsHovered.reset();
}

// A hovered style wins over the chosen one for display only; openAs itself changes on a tap.
FolderOpenStyle AddShortcutSheet::shownOpenAs(const EditState& s) {
    return s.openAsHovered.value_or(s.openAs);
}

// The film shows the first bound modifier, and falls back to "control" when none is bound.
std::string AddShortcutSheet::openAsFilmKey() {
    const auto bound = ModifierTrigger::bound(ConfigManager::shared().config().modifierMenus);
    return bound.empty() ? std::string("control") : bound.front().id;
}

// A disabled card is dimmed and drops taps, but it still reports hovering. The undo card depends
// on that to show its hint just when it can't be switched on.
ui::View AddShortcutSheet::safeguardCard(const std::string& icon, Color tint,
                                         const std::string& title, bool on, bool disabled,
                                         const std::optional<std::string>& disabledHint,
                                         std::optional<ui::View> accessory, double accessoryWidth,
                                         bool revealAccessory, std::function<void(bool)> onHover,
                                         std::function<void()> tap) {
    const ui::RoundedRectangle shape{8, ui::Corners::continuous};
    ui::View content =
        ui::HStack({ui::Symbol(icon)
                        .font(Font::system(14, FontWeight::medium))
                        .foreground(on ? tint : Color::secondary),
                    ui::Text(title)
                        .font(Font::system(13, on ? FontWeight::semibold : FontWeight::regular))
                        .lineLimit(1)
                        .fixedSize()},
                   6)
            .foreground(on ? Color::primary : Color::secondary);
    // While the accessory is shown, the title moves to the leading edge and keeps the accessory's
    // width plus 8 free on the other side: 126 for the 118 wide undo slider. Without this the two
    // would overlap, since they are layers of one stack.
    if (revealAccessory)
        content = content
                      .flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity, std::nullopt,
                                 std::nullopt, std::nullopt,
                                 ui::Alignment{ui::HorizontalAlignment::leading})
                      .padding(platform::EdgeInsets{0, 0, 0, accessoryWidth + 8});
    else
        content = content.flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity, std::nullopt,
                                    std::nullopt, std::nullopt);
    std::vector<ui::View> layers{ui::ColorView(Color::clear),
                                 content.padding(platform::EdgeInsets{18, 14, 18, 14})};
    // An accessory that is passed in stays part of the card while hidden, so it can fade in and
    // out. Hit testing goes off with it, or an invisible slider would catch taps meant for the
    // card.
    if (accessory)
        layers.push_back(accessory->frame(accessoryWidth, std::nullopt)
                             .padding(platform::EdgeInsets{0, 0, 0, 14})
                             .opacity(revealAccessory ? 1 : 0)
                             .allowsHitTesting(revealAccessory)
                             .tag("safeguardAccessory"));
    ui::View card =
        ui::ZStack(std::move(layers), ui::Alignment{ui::HorizontalAlignment::trailing})
            .background(fill(shape, on ? tint.opacity(0.18) : Color::primary.opacity(0.07)))
            .overlay(strokeBorder(shape, on ? tint.opacity(0.55) : Color::primary.opacity(0.08),
                                  ui::strokeWidth(on ? 1 : 0.5))
                         .allowsHitTesting(false))
            .contentShape(ui::AnyShape(shape))
            .onTapGesture([disabled, tap = std::move(tap)] {
                if (!disabled && tap) tap();
            })
            .opacity(disabled ? 0.45 : 1)
            .animation(ui::Animation::easeOut(0.16), revealAccessory);
    if (disabled && disabledHint) card = card.help(*disabledHint);
    if (onHover) card = card.onHover(std::move(onHover));
    return card;
}

// Lays out the four cards in two rows, with the hint below them. Undo is the only card that can be
// disabled, take an accessory or report hovering, so it is built apart from the three plain ones.
ui::View AddShortcutSheet::safeguardsSection(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const bool available = undoAvailable(s);
    // The closures handed to the cards run after this method has returned, so they hold copies of
    // sheet and cell and never the local reference to the state.
    const auto tapper = [sheet, cell](Safeguard guard) {
        return [sheet, cell, guard] {
            edit(sheet, cell, [guard](auto& e) { tapSafeguard(guard, e); });
        };
    };
    const auto plain = [&](const char* icon, Color tint, const char* title, bool on,
                           Safeguard guard, const char* tag) {
        return safeguardCard(icon, tint, title, on, false, std::nullopt, std::nullopt, 0, false,
                             nullptr, tapper(guard))
            .flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity, std::nullopt, std::nullopt,
                       std::nullopt)
            .tag(tag);
    };
    std::optional<ui::View> slider;
    // The slider exists only while undo is on. Its range starts at 1, so dragging can't reach 0
    // and switch undo off; that takes a tap on the card.
    if (s.undoSeconds > 0)
        slider = ui::Slider(field(sheet, cell, &EditState::undoSeconds).rounded(),
                            ui::SliderOptions{1, 5, std::nullopt, {}})
                     .controlSize(ui::ControlSize::mini)
                     .tag("undoSlider");
    // One stored hover serves two ends: with undo on it reveals the slider, and with undo
    // unavailable it brings up the hint below the cards.
    ui::View undo =
        safeguardCard(
            "arrow.uturn.backward.circle.fill", Color::teal, undoTitle(s.undoSeconds),
            s.undoSeconds > 0, !available, std::string(kUndoOffHint), slider, 118,
            s.undoSeconds > 0 && s.undoCardHovered,
            [sheet, cell](bool hovering) {
                edit(sheet, cell, [hovering](auto& e) { e.undoCardHovered = hovering; });
            },
            tapper(Safeguard::undo))
            .flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity, std::nullopt, std::nullopt,
                       std::nullopt)
            .tag("safeguard:undo");
    ui::View cards =
        ui::VStack({ui::HStack({plain("checkmark.shield.fill", Color::orange, "Require confirm",
                                      s.requireConfirm, Safeguard::confirm, "safeguard:confirm"),
                                plain("hand.tap.fill", Color::purple, "Hard-press to fire",
                                      s.hardPress, Safeguard::hardPress, "safeguard:hardPress")},
                               10),
                    ui::HStack({plain("cursorarrow.click", Color::blue, "Click-only", s.clickOnly,
                                      Safeguard::clickOnly, "safeguard:clickOnly"),
                                undo},
                               10)},
                   10);
    // The hint keeps its room while hidden, so the section does not jump on hover.
    ui::View hint = ui::Text(kUndoOffHint)
                        .font(Font::system(10))
                        .foreground(Color::secondary)
                        .fixedSize(false, true)
                        .opacity(!available && s.undoCardHovered ? 1 : 0)
                        .animation(ui::Animation::easeOut(0.12), s.undoCardHovered)
                        .tag("undoHint");
    return ui::VStack({cards, hint}, 8, ui::HorizontalAlignment::leading).tag("safeguardCards");
}

// The shown style picks the film, while the highlighted card follows the stored openAs. With
// Submenu chosen and the strip style passed as shown, the Submenu card stays lit and the strip's
// film is used.
ui::View AddShortcutSheet::openAsCards(const Sheet& sheet, const StateCell& cell,
                                       FolderOpenStyle shown) const {
    const EditState& s = cell.get();
    std::vector<ui::View> cards;
    // Stands in if no row of the table matches the shown style.
    GestureDemo::Kind film = GestureDemo::Kind::openAsSubmenu;
    for (const SafeguardsOpenStyle& style : safeguardsOpenStyles()) {
        if (style.style == shown) film = style.film;
        const FolderOpenStyle value = style.style;
        cards.push_back(
            safeguardCard(
                style.icon, style.tint, style.title, s.openAs == value, false, std::nullopt,
                std::nullopt, 0, false,
                [sheet, cell, value](bool hovering) {
                    // Enter and leave both go through hoverOpenAs, which sorts out the order in
                    // which two neighbouring cards report.
                    edit(sheet, cell, [&](auto& e) { hoverOpenAs(value, hovering, e); });
                },
                [sheet, cell, value] { edit(sheet, cell, [value](auto& e) { e.openAs = value; }); })
                .flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity, std::nullopt,
                           std::nullopt, std::nullopt)
                .tag(std::string("openAs:") + std::string(platform::enumName(value))));
    }
    // The card is given the shown style as its id further down, so each style's film has an
    // identity of its own instead of passing for a change to the one before.
    GestureFilmCard card;
    card.kind = film;
    card.keyId = openAsFilmKey();
    card.width = 320;
    card.cornerRadius = 12;
    return ui::VStack({ui::Text("Opens as").font(Font::system(13)),
                       ui::HStack({ui::VStack(std::move(cards), 10)
                                       .flexFrame(std::nullopt, std::nullopt, kSafeguardsInfinity,
                                                  std::nullopt, std::nullopt, std::nullopt),
                                   ui::View(card).id(static_cast<int>(shown))},
                                  12, ui::VerticalAlignment::top)},
                      8, ui::HorizontalAlignment::leading)
        .tag("openAs");
}

}  // namespace kestramond
