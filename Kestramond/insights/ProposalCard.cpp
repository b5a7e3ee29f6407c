/*
 * Builds two kinds of row: a proposal with its miniature ring, texts and buttons, and a shortcut
 * statistic with a button to make a pill from it. Both bodies only read their fields and return a
 * view; nothing here changes the data shown. Button presses go out through callbacks supplied by
 * the owner, which must pass in new field values for a row to look different afterwards.
 */
#include "Kestramond/insights/ProposalCard.h"


#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/MiniRingPreview.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

// Tests run from the highest threshold down, so their order matters: 85 fails the first, passes
// the second and reads "Confident", while 79 falls through to the last. The number is not clamped,
// so anything below 80, even a negative one, is an early guess.
ProposalCard::Chip ProposalCard::chip(int confidence) {
    if (confidence >= 90) return {"Very confident", Color::green};
    if (confidence >= 80) return {"Confident", Color::blue};
    return {"Early guess", Color::orange};
}

ui::View ProposalCard::body(ui::Context&) const {
    // The chip and the percentage in the last text line both come from the same confidence value,
    // so 85 shows "Confident" beside the title and "85%" before the evidence.
    const Chip badge = chip(proposal.confidence);
    const ui::View chipView =
        ui::Text(badge.label)
            .font(Font::system(10, FontWeight::semibold))
            .foreground(badge.color)
            .padding(EdgeInsets{2, 6, 2, 6})
            .background(ui::fill(ui::Capsule{}, badge.color.opacity(0.18)));
    const ui::View texts = ui::VStack(
        {ui::HStack({ui::Text(proposal.title)
                         .font(Font::system(13, FontWeight::semibold))
                         .lineLimit(1)
                         .fixedSize(true, false),
                     chipView.fixedSize()},
                    8),
         ui::Text(proposal.reason)
             .font(Font::system(10))
             .foreground(Color::primary)
             .multilineTextAlignment(ui::TextAlignment::leading)
             .fixedSize(false, true),
         ui::Text(std::to_string(proposal.confidence) + "% · " + proposal.evidence)
             .font(Font::system(10))
             .foreground(Color::secondary)
             .multilineTextAlignment(ui::TextAlignment::leading)},
        4, ui::HorizontalAlignment::leading);
    // The button actions capture these copies rather than the card itself, so a press still works
    // if this card object is gone by then.
    const auto apply = onApply;
    const auto dismiss = onDismiss;
    // Once applied, the first button changes its label and is disabled, which prevents a second
    // apply, while Dismiss stays usable. Pressing Apply does not set the flag here; the owner has
    // to.
    const ui::View buttons = ui::VStack(
        {ui::Button(applied ? "Added ✓" : "Apply",
                    [apply] {
                        // Calling an empty std::function throws, so a card without a callback
                        // ignores the press.
                        if (apply) apply();
                    })
             .buttonStyle(ui::ButtonStyle::borderedProminent)
             .controlSize(ui::ControlSize::small)
             .disabled(applied),
         ui::Button("Dismiss",
                    [dismiss] {
                        if (dismiss) dismiss();
                    })
             .buttonStyle(ui::ButtonStyle::borderless)
             .controlSize(ui::ControlSize::small)
             .foreground(Color::secondary)},
        6);
    // The texts take what the preview and the buttons leave, at least 12 points short of the
    // buttons.
    return ui::HStack({ui::View(MiniRingPreview{proposal.slices, proposal.bundleId}).frame(190, 190),
                       texts, ui::Spacer(12), buttons},
                      14)
        .padding(EdgeInsets{8, 0, 8, 0});
}

ui::View ShortcutStatRow::body(ui::Context&) const {
    ui::View icon;
    // The placeholder symbol takes the same 20 by 20 frame as a real icon, which keeps the texts
    // of all rows starting at the same place.
    if (const auto image = AppIconCache::icon(stat.bundleId))
        icon = ui::Picture(*image).resizable().frame(20, 20);
    else
        icon = ui::Symbol("app.dash").foreground(Color::secondary).frame(20, 20);
    const std::string glyphs = HotkeyDisplay::format(stat.chord);
    const std::string app = AppName::display(stat.bundleId);
    ui::View first, second;
    // The chord is shown in either case. With a known title it moves to the second line, ahead of
    // the app name; without one it becomes the headline and the app name stands alone below.
    if (actionTitle) {
        first = ui::Text(*actionTitle).font(Font::system(13, FontWeight::medium));
        second = ui::Text(glyphs + " · " + app);
    } else {
        first = ui::Text(glyphs).font(Font::system(13, FontWeight::medium, FontDesign::rounded));
        second = ui::Text(app);
    }
    // Copied for the same reason as the card's callbacks: the action must not depend on this row's
    // lifetime.
    const auto make = onMakePill;
    // The first line arrives with its font already set, since the two cases differ; the second
    // line's font and colour are shared and applied here.
    return ui::HStack(
               {icon,
                ui::VStack({first.lineLimit(1),
                            second.font(Font::system(10)).foreground(Color::secondary).lineLimit(1)},
                           1, ui::HorizontalAlignment::leading),
                ui::Spacer(12),
                ui::Text("×" + std::to_string(stat.count))
                    .font(Font::system(10, FontWeight::regular, FontDesign::monospaced))
                    .foreground(Color::secondary),
                ui::Button("Make pill",
                           [make] {
                               if (make) make();
                           })
                    .controlSize(ui::ControlSize::small)},
               10)
        .padding(EdgeInsets{5, 0, 5, 0});
}

}  // namespace kestramond
