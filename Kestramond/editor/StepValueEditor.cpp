/*
 * Shows the control that fits one step's action kind: a text field, an app or pill chooser, a
 * duration field, a key recorder or, for other kinds, a summary that opens the full editor. Edits
 * made here take the same path: read the step through the binding, change one field, write the
 * whole step back, so the other fields survive. Paste, type, wait and run-pill steps keep their
 * value in `script`, launch steps in `bundleId` and hotkey steps in `hotkey`. The one piece of
 * local state is whether the pill picker is open.
 */
#include "Kestramond/editor/StepValueEditor.h"

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/editor/StepList.h"
#include "Kestramond/feel/GlassPopoverChrome.h"
#include "Kestramond/library/PillFacts.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Uuid;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// The look the inline step buttons share: a padded face on a faint rounded fill, no focus ring.
ui::View stepValueButton(ui::View face, std::function<void()> action) {
    // The order matters: the padding comes before the fill and the content shape, so both cover
    // the padded area and a press beside the text still counts.
    return ui::Button(face.font(Font::system(12, FontWeight::medium))
                          .padding(platform::EdgeInsets{5, 10, 5, 10})
                          .background(ui::fill(ui::RoundedRectangle{7, ui::Corners::continuous},
                                               Color::primary.opacity(0.07)))
                          .contentShape(ui::AnyShape(ui::Rectangle{})),
                      std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusEffectDisabled();
}

ui::View stepValueTextField(const ui::Binding<std::string>& text, const std::string& prompt) {
    ui::TextFieldOptions options;
    options.multiline = true;
    options.lineLimit = 12;
    options.prompt = prompt;
    return ui::TextField("", text, options).textFieldStyle(ui::TextFieldStyle::roundedBorder);
}

}  // namespace

// Absent and empty text are one state to the field: a missing script reads as an empty string, and
// clearing the field stores no script rather than an empty one.
ui::Binding<std::string> StepValueEditor::script(const ui::Binding<SliceConfig>& step) {
    return {[step] { return step.get().script.value_or(""); },
            [step](std::string text) {
                SliceConfig s = step.get();
                s.script = text.empty() ? std::nullopt : std::optional<std::string>(std::move(text));
                step.set(std::move(s));
            }};
}

std::vector<PillDispatch::ConfigPill> StepValueEditor::pickerCandidates(
    const std::optional<std::string>& chosen, const std::optional<Uuid>& editingID) {
    std::vector<PillDispatch::ConfigPill> kept;
    const std::string current = chosen.value_or("");
    for (auto& candidate : PillDispatch::allConfigPills()) {
        // The pill already chosen is left out because picking it would change nothing; ids are
        // compared as text since `script` holds text.
        if (candidate.id.toString() == current) continue;
        // Keeps the pill named by `editingID` out of the choices; without an id this test drops
        // nothing.
        if (editingID && candidate.id == *editingID) continue;
        kept.push_back(std::move(candidate));
    }
    return kept;
}

ui::View StepValueEditor::pillPickerPopover(const ui::Binding<bool>& pillPicking) const {
    std::vector<ui::View> rows;
    const auto bound = step;
    // The candidates are worked out anew each time the popover is built, from the step's present
    // choice.
    for (const auto& candidate : pickerCandidates(step.get().script, editingID)) {
        const std::string id = candidate.id.toString();
        const ui::View face =
            ui::HStack({ui::View(PillChip{candidate.slice, 24, false, true, std::nullopt, false}),
                        ui::Text(candidate.label.empty() ? std::string("(unnamed)") : candidate.label)
                            .font(Font::system(12))
                            .lineLimit(1),
                        ui::Spacer(0)},
                       8)
                .padding(platform::EdgeInsets{4, 8, 4, 8})
                .contentShape(ui::AnyShape(ui::Rectangle{}));
        rows.push_back(ui::Button(face,
                                  [bound, pillPicking, id] {
                                      SliceConfig s = bound.get();
                                      // `script` receives the id's text, the form that pillButton
                                      // parses back; the popover closes once the step is written.
                                      s.script = id;
                                      bound.set(std::move(s));
                                      pillPicking.set(false);
                                  })
                           .buttonStyle(ui::ButtonStyle::plain)
                           .tag("pick:" + id));
    }
    return ui::ScrollView(ui::VStack(std::move(rows), 2, ui::HorizontalAlignment::leading)
                              .padding(8)
                              .flexFrame(std::nullopt, std::nullopt,
                                         std::numeric_limits<double>::infinity(), std::nullopt,
                                         std::nullopt, std::nullopt,
                                         ui::Alignment{ui::HorizontalAlignment::leading}),
                          ui::Axis::vertical, true)
        .frame(260, 300)
        .tag("pillPicker");
}

ui::View StepValueEditor::pillButton(const ui::StateRef<bool>& pillPicking) const {
    const std::string text = step.get().script.value_or("");
    std::optional<SliceConfig> chosen;
    // Text that is no id and an id with no configured pill both leave `chosen` empty, so the
    // button asks for a pill. The stored text stays until another pill is picked.
    if (const auto id = Uuid::parse(text)) chosen = PillDispatch::configSlice(*id);
    const ui::View face =
        chosen ? ui::HStack({ui::View(PillChip{*chosen, 26, false, true, std::nullopt, false}),
                             ui::Text(chosen->label.empty() ? std::string("(unnamed pill)")
                                                            : chosen->label)},
                            6)
               : ui::HStack({ui::Symbol("circle.grid.2x2"), ui::Text("Choose pill…")}, 6);
    // Dismissal writes false; a write of true through the popover changes nothing.
    const ui::Binding<bool> shown([pillPicking] { return pillPicking.get(); },
                                  [pillPicking](bool on) {
                                      if (!on) pillPicking.set(false);
                                  });
    // The popover's content is built later, so it holds a copy of this editor. It is given
    // `shown`, whose write of false is what lets a pick close the popover.
    const StepValueEditor self = *this;
    return stepValueButton(face, [pillPicking] { pillPicking.set(true); })
        .popover(
            shown,
            [self, shown] { return self.pillPickerPopover(shown).modifier(GlassPopoverChrome{18}); },
            ui::Edge::bottom)
        .tag("pillButton");
}

ui::View StepValueEditor::appButton() const {
    const std::string bundleId = step.get().bundleId.value_or("");
    std::optional<platform::drawing::Image> icon;
    // The icon decides the face: with no bundle id, or no icon found for it, the button reads as
    // if no app were chosen, though a stored id is kept.
    if (!bundleId.empty()) icon = AppIconCache::icon(bundleId);
    const ui::View face =
        icon ? ui::HStack({ui::Picture(*icon).resizable().aspectRatio(1).frame(18, 18),
                           ui::Text(AppName::display(bundleId))},
                          6)
             : ui::HStack({ui::Symbol("app.dashed"), ui::Text("Choose app…")}, 6);
    const auto bound = step;
    return stepValueButton(face,
                           [bound] {
                               const auto picked = StepList::pickApp();
                               // A cancelled choice leaves the step as it was. The step is read
                               // after the panel has closed, so edits made meanwhile are not
                               // overwritten by an older copy.
                               if (!picked) return;
                               SliceConfig s = bound.get();
                               s.bundleId = *picked;
                               bound.set(std::move(s));
                           })
        .tag("appButton");
}

ui::View StepValueEditor::summaryButton() const {
    const SliceConfig s = step.get();
    const auto open = openEditor;
    const auto bound = step;
    return stepValueButton(ui::HStack({ui::Text(PillFacts::whatItDoes(s)).lineLimit(1),
                                       ui::Symbol("chevron.right")
                                           .font(Font::system(10, FontWeight::semibold))
                                           .foreground(Color::tertiary)},
                                      6),
                           [open, bound] {
                               // Reads the step at the press, so the editor opens on its present
                               // value and not on the one drawn.
                               if (open) open(bound.get());
                           })
        .help("Edit step")
        .tag("summaryButton");
}

ui::View StepValueEditor::body(ui::Context& ctx) const {
    const ui::StateRef<bool> pillPicking = ctx.state<bool>("pillPicking", false);
    // The kind is read again on each pass, so changing it swaps the control; what the former kind
    // stored is not cleared here.
    switch (ActionType::from(step.get().actionType)) {
        case ActionType::paste:
            return stepValueTextField(script(step), "Text to paste").tag("stepText");
        case ActionType::typeText:
            return stepValueTextField(script(step), "Text to type out").tag("stepText");
        case ActionType::launch: return appButton();
        case ActionType::wait: {
            ui::TextFieldOptions options;
            // The prompt is just a hint: the field edits `script` as text, and leaving it empty
            // stores no duration.
            options.prompt = "500";
            return ui::HStack({ui::TextField("", script(step), options)
                                   .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                                   .frame(80, std::nullopt)
                                   .tag("waitField"),
                               ui::Text("ms").font(Font::system(10)).foreground(Color::secondary)},
                              6);
        }
        case ActionType::runPill: return pillButton(pillPicking);
        case ActionType::hotkey: {
            HotkeyRecorderField recorder;
            const auto bound = step;
            recorder.value = {[bound] { return bound.get().hotkey; },
                              [bound](std::string key) {
                                  SliceConfig s = bound.get();
                                  s.hotkey = std::move(key);
                                  bound.set(std::move(s));
                              }};
            recorder.placeholder = "Record key";
            recorder.allowsClear = true;
            recorder.fillHeight = false;
            // A step may be a lone key as well as a chord, while double taps are turned off.
            recorder.accepts = HotkeyRecorderField::Accepts::chordOrBare;
            recorder.allowsDoubleTap = false;
            recorder.formRow = false;
            return ui::View(recorder).frame(170, std::nullopt).tag("stepRecorder");
        }
        // Kinds without an inline control show their summary and are edited in the full editor.
        default: return summaryButton();
    }
}

}  // namespace kestramond
