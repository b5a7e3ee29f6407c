/*
 * Draws the popover's form from the model and sends edits to the controller through
 * `LayerPopoverActions`. The body observes the model, so a change to a published field brings a
 * fresh form. Key, modifier and start controls read the saved values and write through the
 * controller, which reloads the model; a refused edit therefore leaves the saved value in place.
 * The name draft and the cancelling of a deletion are the two things written to the model
 * directly.
 */
#include "Kestramond/arrange/LayerPopoverView.h"

#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/view/kit/SettingsTile.h"
#include "KestramondCore/input/FocusKeys.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/layout/LayerCaption.h"
#include "KestramondCore/model/LayerEditing.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// An orange warning line with its triangle.
ui::View layerPopoverWarning(const std::string& text) {
    // The text is fixed in height only, so a long warning wraps within its width and grows
    // downwards instead of being cut; top alignment keeps the triangle beside the first line.
    return ui::HStack({ui::Symbol("exclamationmark.triangle.fill"),
                       ui::Text(text)
                           .multilineTextAlignment(ui::TextAlignment::leading)
                           .fixedSize(false, true)},
                      4, ui::VerticalAlignment::top)
        .font(Font::system(11))
        .foreground(Color::orange);
}

ui::View layerPopoverNote(const std::string& text) {
    return ui::Text(text)
        .font(Font::system(11))
        .foreground(Color::secondary)
        .multilineTextAlignment(ui::TextAlignment::leading)
        .fixedSize(false, true);
}

}  // namespace

std::string LayerPopoverView::shownName() const {
    // The model's number starts at 1 while this call takes a zero-based position.
    return OpenAppsLayer::shownName(model->storedName.get(), model->menuKey == MenuStoreKey::apps,
                                    model->number.get() - 1);
}

std::string LayerPopoverView::focusKeyLabel(const std::string& key) {
    for (const ModifierTrigger::Option& option : ModifierTrigger::all)
        if (option.id == key) return std::string(option.name);
    // An id that no option carries is returned as it is, so a stored key outside the list still
    // gets a label.
    return key;
}

std::string LayerPopoverView::deleteDetail() const {
    std::string detail = "They go to the Pill Library's History.";
    // Shown numbers are positions, so deleting layer 2 makes layer 3 show as 2 while its key stays
    // the same. The sentence is added only when the model holds such a case.
    if (const auto& shift = model->keyShift.get())
        detail += " Keys stay as they are — key " + HotkeyDisplay::format(shift->key) +
                  " then opens the layer shown as " + std::to_string(shift->shownAs) + ".";
    return detail;
}

ui::View LayerPopoverView::body(ui::Context& ctx) const {
    ctx.observe(*model);
    // Copied into locals so that the closures below capture these and not `this`; the controls
    // then do not depend on this view value staying alive. The model itself is a member of the
    // controller.
    LayerPopoverModel* m = model;
    const LayerPopoverActions act = actions;
    const std::string name = shownName();
    const int number = m->number.get();
    const bool isStart = m->isStart.get();

    // The caption takes a zero-based index, hence `number - 1`. An empty view fills the last place
    // when the menu does not open on this layer.
    ui::View title = ui::HStack(
        {ui::View(SettingsTile{"square.3.layers.3d", Color::blue, 26}),
         ui::Text(LayerCaption::text(number - 1, name))
             .font(Font::system(13, FontWeight::semibold))
             .lineLimit(1),
         ui::Spacer(8),
         isStart ? ui::Text("Opens here").font(Font::system(12)).foreground(Color::secondary)
                 : ui::View{}},
        12);
    title = title.flexFrame(std::nullopt, std::nullopt, std::nullopt, 28, std::nullopt,
                            std::nullopt);

    // Typing changes only the draft. The name is saved when the field is submitted, when the
    // popover closes through `close`, or when it is pointed at another layer.
    ui::Binding<std::string> draft([m] { return m->nameDraft.get(); },
                                   [m](std::string text) { m->nameDraft = std::move(text); });
    ui::TextFieldOptions nameOptions;
    // The prompt stands in for an empty field: the shown name if there is one, otherwise the
    // number, as in "Layer 2".
    nameOptions.prompt = name.empty() ? "Layer " + std::to_string(number) : name;
    ui::View nameField = ui::TextField("Name", draft, nameOptions).onSubmit([act] {
        if (LayerPopoverController* owner = act.owner()) owner->commitNameDraft();
    });

    HotkeyRecorderField recorder;
    // Reads the saved key, not the one just pressed, so the field shows a new key only after
    // `setKey` has had it stored and the model has reloaded.
    recorder.value = ui::Binding<std::string>([m] { return m->storedKey.get(); },
                                              [act](std::string key) {
                                                  if (LayerPopoverController* owner = act.owner())
                                                      owner->setKey(key);
                                              });
    recorder.placeholder = "No key";
    recorder.allowsClear = true;
    recorder.accepts = HotkeyRecorderField::Accepts::singleKey;
    // Without a controller no refusal is given, but nothing is saved either, because the setter
    // above makes the same owner check.
    recorder.refuses = [act](const std::string& key) -> std::optional<std::string> {
        if (LayerPopoverController* owner = act.owner()) return owner->refuseKey(key);
        return std::nullopt;
    };

    // The empty id is the "None" choice. It matches an empty `storedFocusKey`, so picking it
    // passes an empty key to `setFocusKey`, and the note about the modifier further down is left
    // out.
    std::vector<std::pair<std::string, ui::PickerOption>> choices{{"", {"None", {}, {}, {}}}};
    for (const std::string_view key : FocusKeys::offered)
        choices.push_back({std::string(key), {focusKeyLabel(std::string(key)), {}, {}, {}}});
    ui::Binding<std::string> focusKey([m] { return m->storedFocusKey.get(); },
                                      [act](std::string key) {
                                          if (LayerPopoverController* owner = act.owner())
                                              owner->setFocusKey(key);
                                      });
    ui::Binding<bool> start([m] { return m->isStart.get(); },
                            [act](bool on) {
                                // Switching off is ignored: this control can only move the start
                                // to this layer, not leave the menu without one. The toggle is
                                // also disabled while the layer is the start.
                                if (!on) return;
                                if (LayerPopoverController* owner = act.owner()) owner->makeStart();
                            });
    const std::string storedFocus = m->storedFocusKey.get();
    const std::optional<std::string> keyWarning = m->keyWarning.get();

    // A warning or note that does not apply becomes an empty view instead of being dropped, so the
    // list has the same length in every state and later rows keep their place. The lane name check
    // reads the draft, not the saved name, so its warning can appear before anything is saved.
    std::vector<ui::View> settings{
        nameField,
        LayerNames::echoesALane(m->nameDraft.get(), laneNames) ? layerPopoverWarning(laneNameWarning)
                                                                : ui::View{},
        ui::LabeledContent("Key", ui::View(recorder).frame(130, std::nullopt).tag("layerKey")),
        keyWarning ? layerPopoverWarning(*keyWarning) : ui::View{},
        ui::LabeledContent("Modifier key",
                           ui::Picker("Modifier key", focusKey, choices).labelsHidden().fixedSize()),
        storedFocus.empty()
            ? ui::View{}
            : layerPopoverNote("In this app, " + focusKeyLabel(storedFocus) +
                               " opens this layer instead of its usual menu"),
        ui::LabeledContent("Open on this layer", ui::Toggle(start, ui::View{})
                                                     .toggleStyle(ui::ToggleStyle::switch_)
                                                     .disabled(isStart)
                                                     .tag("startLayer")),
    };

    // Holds either the delete button or the confirmation, never both; `confirmingDelete` picks
    // which. `askDelete` raises that flag only for a layer with pills, so an empty layer does not
    // bring up the question.
    std::vector<ui::View> deletion;
    if (!m->confirmingDelete.get()) {
        const int layers = m->layerCount.get();
        deletion.push_back(ui::Button("Delete layer", "trash",
                                      [act] {
                                          if (LayerPopoverController* owner = act.owner())
                                              owner->askDelete();
                                      },
                                      ui::ButtonRole::destructive)
                               .disabled(layers < 2)
                               .tag("deleteLayer"));
        // Appears in the same case that disables the button, to tell the user why.
        if (layers <= 1) deletion.push_back(layerPopoverNote("A menu keeps at least one layer"));
    } else {
        // Only a count of 1 drops the plural: "1 pill", but "0 pills" and "3 pills".
        const int pills = m->pillCount.get();
        deletion.push_back(ui::VStack(
            {ui::Text("Delete layer " + std::to_string(number) + " and its " +
                      std::to_string(pills) + " pill" + (pills == 1 ? "" : "s") + "?")
                 .font(Font::system(13, FontWeight::semibold)),
             layerPopoverNote(deleteDetail()),
             ui::HStack({ui::Spacer(),
                         ui::Button("Cancel",
                                    [m, act] {
                                        // The owner check protects `m` here, since the model lives
                                        // inside the controller and goes with it.
                                        if (act.owner()) m->confirmingDelete = false;
                                    })
                             .tag("cancelDelete"),
                         ui::Button("Delete",
                                    [act] {
                                        if (LayerPopoverController* owner = act.owner())
                                            owner->confirmDelete();
                                    },
                                    ui::ButtonRole::destructive)
                             .tag("confirmDelete")})},
            6, ui::HorizontalAlignment::leading));
    }

    // Uses the same constants as the panel's own frame, so the two sizes must change together.
    return ui::Form({ui::Section({title}), ui::Section(std::move(settings)),
                     ui::Section(std::move(deletion))})
        .background(ui::ColorView(SettingsLook::contentTone()))
        .frame(LayerPopoverController::kWidth, LayerPopoverController::kHeight);
}

}  // namespace kestramond
