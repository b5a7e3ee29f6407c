/*
 * Draws an editable list of steps and turns presses and drags into whole-list writes through the
 * `steps` binding. body gives each row a binding that finds its step by id, and collects the rows'
 * resting frames. A drag runs in order: grip records the start index and travel, dropSlot turns
 * travel and frames into a target slot, offset shifts the rows to preview it, and drop rewrites
 * the list on release. The drag, the frames and the open condition popover are state cells shared
 * by the rows, so there is one drag and one popover at a time.
 */
#include "Kestramond/editor/StepList.h"

#include <algorithm>
#include <set>

#include "Kestramond/config/AppName.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/StepAddRow.h"
#include "Kestramond/editor/StepValueEditor.h"
#include "Kestramond/feel/GlassPopoverChrome.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/model/MacroSteps.h"
#include "KestramondCore/model/StepCondition.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/CursorControl.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Uuid;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using Steps = ui::Binding<std::vector<SliceConfig>>;

namespace {

// One spring serves both the rows sliding aside and the settling on release, so the two movements
// match; it is built on first use.
const ui::Animation& stepListSpring() {
    static const ui::Animation spring = ui::Animation::spring(0.32, 0.78, 0);
    return spring;
}

// Gives the first match when an id repeats and -1 when there is none, so callers must test the
// sign before indexing.
int stepListIndex(const std::vector<SliceConfig>& steps, const Uuid& id) {
    const auto at = std::find_if(steps.begin(), steps.end(),
                                 [&](const SliceConfig& s) { return s.id == id; });
    return at == steps.end() ? -1 : static_cast<int>(at - steps.begin());
}

// One step of the list, found by its id; a write replaces the first step with that id.
ui::Binding<SliceConfig> stepListElement(const Steps& steps, const Uuid& id) {
    // Both halves look the step up afresh by id, so the binding keeps to its step after a reorder.
    // Once the step is gone, a read gives a blank step with the same id and a write is dropped,
    // which keeps a late edit from a removed row from bringing the step back.
    return {[steps, id] {
                const auto list = steps.get();
                const int i = stepListIndex(list, id);
                return i < 0 ? SliceConfig::blank(id) : list[static_cast<std::size_t>(i)];
            },
            [steps, id](SliceConfig value) {
                auto list = steps.get();
                const int i = stepListIndex(list, id);
                if (i < 0) return;
                list[static_cast<std::size_t>(i)] = std::move(value);
                steps.set(std::move(list));
            }};
}

void stepListSetCursor(const char* name) {
    if (auto* control = platform::CursorControl::installed()) control->setCurrent(name);
}

}  // namespace

Color StepList::kindColor(ActionType kind) {
    switch (kind) {
        case ActionType::hotkey: return Color::blue;
        case ActionType::paste: return Color::teal;
        case ActionType::launch: return Color::green;
        case ActionType::wait: return Color::orange;
        case ActionType::typeText: return Color::indigo;
        case ActionType::runPill: return Color::pink;
        // Kinds without a fixed colour take the hue that SettingsLook gives their raw value.
        default: return SettingsLook::hue(kind.rawValue());
    }
}

// With 40-point rows 6 apart, the resting middles lie at 20, 66 and 112. Dragging the first row
// down 50 puts its middle at 70, below 66 but not 112, so the slot is 1; dragging the last row up
// 50 puts it at 62, below 20 alone, so the slot is again 1. A step whose frame is not known yet is
// not counted.
int StepList::dropSlot(const Drag& drag, const std::vector<SliceConfig>& steps,
                       const Frames& frames) {
    const auto own = frames.find(drag.id);
    if (own == frames.end()) return drag.from;
    const double centre = own->second.midY() + drag.dy;
    int slot = 0;
    for (const SliceConfig& step : steps) {
        if (step.id == drag.id) continue;
        const auto frame = frames.find(step.id);
        if (frame != frames.end() && frame->second.midY() < centre) ++slot;
    }
    return slot;
}

double StepList::offset(const Uuid& id, const std::optional<Drag>& drag,
                        const std::vector<SliceConfig>& steps, const Frames& frames) {
    if (!drag) return 0;
    if (id == drag->id) return drag->dy;
    const int i = stepListIndex(steps, id);
    const auto dragged = frames.find(drag->id);
    if (i < 0 || dragged == frames.end()) return 0;
    // The gap is the space the dragged row leaves. With 40-point rows, a drag from 0 to 1 moves
    // row 1 up 46 and leaves row 2 alone; a drag from 2 to 1 moves row 1 down 46 and leaves row 0
    // alone.
    const double gap = dragged->second.height() + kRowSpacing;
    if (drag->from < i && i <= drag->to) return -gap;
    if (drag->to <= i && i < drag->from) return gap;
    return 0;
}

// In [A, B, C], a drag from 0 to 1 first writes [B, C], then [B, A, C]. Since `to` already leaves
// out the dragged step, it needs no correction after the erase.
void StepList::drop(const Drag& drag, const Steps& steps) {
    if (drag.to == drag.from) return;
    auto list = steps.get();
    if (drag.from < 0 || drag.from >= static_cast<int>(list.size())) return;
    const SliceConfig moved = list[static_cast<std::size_t>(drag.from)];
    list.erase(list.begin() + drag.from);
    steps.set(list);
    // Read back after the first write, so the insert builds on what the binding now holds. The
    // clamp keeps the slot within that list, its size included, which means the end.
    list = steps.get();
    const int to = std::clamp(drag.to, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + to, moved);
    steps.set(std::move(list));
}

void StepList::add(ActionType kind, const Steps& steps) {
    auto list = steps.get();
    list.push_back(SliceConfig::step({kind, std::string(StepSeed::startValue(kind)), std::nullopt}));
    steps.set(std::move(list));
}

// An unknown id still writes the list back, unchanged.
void StepList::remove(const Uuid& id, const Steps& steps) {
    auto list = steps.get();
    std::erase_if(list, [&](const SliceConfig& s) { return s.id == id; });
    steps.set(std::move(list));
}

std::string StepList::conditionHelp(const std::optional<std::string>& condition) {
    if (condition) {
        if (const auto bundle = StepCondition::bundle(*condition)) {
            const std::string name = AppName::display(*bundle);
            if (condition->starts_with(StepCondition::frontPrefix))
                return "Runs only while " + name + " is in front";
            return "Runs only while " + name + " is NOT in front";
        }
    }
    return "Runs always — click to add a condition";
}

std::optional<std::string> StepList::pickApp() {
    platform::OpenPanel panel;
    panel.canChooseFiles = true;
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = false;
    panel.allowedContentTypes = {"app"};
    panel.directoryURL = std::filesystem::path("/Applications");
    panel.setLevel(103);
    panel.orderFrontRegardless();
    const platform::ModalResponse response = runSystemDialog([&] { return panel.runModal(); });
    // A cancelled panel and a chosen item without app information both end as none, which callers
    // take to mean that the step stays as it is.
    if (response != platform::ModalResponses::ok || !panel.url()) return std::nullopt;
    const auto info = AddShortcutSheet::appInfo(panel.url()->string());
    if (!info) return std::nullopt;
    return info->bundleId;
}

ui::View StepList::conditionPopover(const ui::Binding<SliceConfig>& step,
                                    const EditingCell& conditionEditing) {
    // `make` is null for "Always", which clears the condition. For the app choices an empty result
    // means that no app was picked, so the step is not written and keeps its condition; the
    // popover closes in either case.
    const auto choice = [step, conditionEditing](std::optional<std::string> (*make)()) {
        return [step, conditionEditing, make] {
            SliceConfig s = step.get();
            s.stepCondition = make ? make() : std::nullopt;
            if (!make || s.stepCondition) step.set(s);
            conditionEditing.set(std::nullopt);
        };
    };
    using Make = std::optional<std::string> (*)();
    const Make front = [] {
        const auto id = pickApp();
        return id ? std::optional<std::string>(StepCondition::front(*id)) : std::nullopt;
    };
    const Make notFront = [] {
        const auto id = pickApp();
        return id ? std::optional<std::string>(StepCondition::notFront(*id)) : std::nullopt;
    };
    return ui::VStack({ui::Text("Run this step…").font(Font::system(10)).foreground(Color::secondary),
                       ui::Button("Always", choice(nullptr))
                           .buttonStyle(ui::ButtonStyle::plain)
                           .tag("conditionAlways"),
                       ui::Button("Only if an app is in front…", choice(front))
                           .buttonStyle(ui::ButtonStyle::plain)
                           .tag("conditionFront"),
                       ui::Button("Only if an app is NOT in front…", choice(notFront))
                           .buttonStyle(ui::ButtonStyle::plain)
                           .tag("conditionNotFront")},
                      6, ui::HorizontalAlignment::leading)
        .padding(12)
        .frame(240, std::nullopt, ui::Alignment{ui::HorizontalAlignment::leading})
        .modifier(GlassPopoverChrome{18});
}

ui::View StepList::conditionButton(const ui::Binding<SliceConfig>& step,
                                   const EditingCell& conditionEditing) {
    const SliceConfig s = step.get();
    const bool conditioned = s.stepCondition.has_value();
    const Uuid id = s.id;
    // Dismissal writes false and closes; a write of true changes nothing (only the button opens).
    const ui::Binding<bool> shown(
        [conditionEditing, id] { return conditionEditing.get() == id; },
        [conditionEditing, id](bool on) {
            // The id is compared again before closing, so a dismissal that arrives after another
            // row has opened its popover leaves that one open.
            if (!on && conditionEditing.get() == id) conditionEditing.set(std::nullopt);
        });
    return ui::Button(ui::Symbol(conditioned ? "questionmark.diamond.fill" : "questionmark.diamond")
                          .foreground(conditioned ? Color::orange : Color::secondary),
                      [conditionEditing, id] { conditionEditing.set(id); })
        .buttonStyle(ui::ButtonStyle::borderless)
        .help(conditionHelp(s.stepCondition))
        .popover(
            shown, [step, conditionEditing] { return conditionPopover(step, conditionEditing); },
            ui::Edge::bottom)
        .tag("condition");
}

ui::View StepList::grip(const Uuid& id, const Drags& drag, const FrameCell& frames) const {
    const Steps bound = steps;
    ui::DragGesture gesture;
    gesture.minimumDistance = 3;
    // Travel is measured in the list's space because the grip moves with its row; in its own space
    // the row's offset would feed back into the reading.
    gesture.coordinateSpace = kSpace;
    gesture.onChanged = [bound, id, drag, frames](const ui::DragValue& value) {
        const auto list = bound.get();
        std::optional<Drag> d = drag.get();
        // Just the first change of a drag looks up the index; later ones keep `from` and update
        // the travel and the slot. If the step has left the list by then, no drag starts.
        if (!d) {
            const int i = stepListIndex(list, id);
            if (i < 0) return;
            d = Drag{id, i, 0, i};
        }
        d->dy = value.translation().height;
        d->to = dropSlot(*d, list, frames.get());
        drag.set(d);
    };
    gesture.onEnded = [bound, drag](const ui::DragValue&) {
        // The move and the end of the drag share one animated change: the offsets drop to 0 as the
        // rows take their new places, so nothing jumps back first. The drag must be read before it
        // is cleared.
        ui::withAnimation(stepListSpring(), [&] {
            if (const auto d = drag.get()) drop(*d, bound);
            drag.set(std::nullopt);
        });
    };
    return ui::Symbol("line.3.horizontal")
        .font(Font::system(11, FontWeight::semibold))
        .foreground(Color::secondary)
        .frame(16, std::nullopt)
        .contentShape(ui::AnyShape(ui::Rectangle{}))
        .onHover([](bool inside) { stepListSetCursor(inside ? "openHand" : "arrow"); })
        .gesture(std::move(gesture))
        .tag("grip");
}

ui::View StepList::row(const ui::Binding<SliceConfig>& step, const Drags& drag,
                       const FrameCell& frames, const EditingCell& conditionEditing) const {
    const SliceConfig s = step.get();
    const Uuid id = s.id;
    const ActionType kind = ActionType::from(s.actionType);
    const Color tone = kindColor(kind);
    const ui::View badge = ui::Symbol(std::string(kind.symbol()))
                               .font(Font::system(12, FontWeight::semibold))
                               .foreground(tone)
                               .frame(26, 26)
                               .background(ui::fill(ui::RoundedRectangle{7, ui::Corners::continuous},
                                                    tone.opacity(0.16)))
                               .tag("kindBadge");
    const Steps bound = steps;
    const ui::View content =
        ui::HStack({grip(id, drag, frames), badge,
                    ui::View(StepValueEditor{step, editingID, openEditor}), ui::Spacer(8),
                    conditionButton(step, conditionEditing),
                    ui::Button(ui::Symbol("minus.circle").foreground(Color::secondary),
                               [bound, id] { remove(id, bound); })
                        .buttonStyle(ui::ButtonStyle::borderless)
                        .help("Remove step")
                        .tag("removeStep")},
                   10)
            .padding(8)
            .background(ui::fill(ui::RoundedRectangle{9, ui::Corners::continuous},
                                 Color::primary.opacity(0.05)));
    // The dragged row gets no animation, so it stays under the pointer while the others spring
    // aside. The animation is keyed on the travel, and -1.0e9 stands for no drag, so starting and
    // ending a drag count as changes too.
    const std::optional<Drag> d = drag.get();
    const bool dragged = d && d->id == id;
    // The shadow and the scale sit inside the offset: a shadow draws its content in its own
    // bounds, which an offset outside it would move the row out of.
    return content
        .shadow(dragged ? Color::black.opacity(0.22) : Color::clear, dragged ? 10 : 0, 0, 3)
        .scaleEffect(dragged ? 1.02 : 1)
        .preference<StepFrames>(kSpace, [id](platform::Rect frame) { return Frames{{id, frame}}; })
        .offset(0, offset(id, d, steps.get(), frames.get()))
        .zIndex(dragged ? 10 : 0)
        .animation(dragged ? std::nullopt : std::optional<ui::Animation>(stepListSpring()),
                   d ? d->dy : -1.0e9)
        .tag("step:" + id.toString());
}

ui::View StepList::body(ui::Context& ctx) const {
    const Drags drag = ctx.state<std::optional<Drag>>("drag", std::nullopt);
    const FrameCell frames = ctx.state<Frames>("frames", Frames{});
    const EditingCell conditionEditing =
        ctx.state<std::optional<Uuid>>("conditionEditingID", std::nullopt);
    const auto list = steps.get();
    std::vector<ui::View> items;
    // With no steps the row stack is left out and the add row stands alone.
    if (!list.empty()) {
        std::vector<std::pair<std::uint64_t, ui::View>> rows;
        // Tracks the ids already met, to keep row keys apart: the first step with an id uses that
        // id's key, and a repeat at index 2 uses the key XORed with 3.
        std::set<Uuid> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SliceConfig& s = list[i];
            // A repeated id (a damaged list) still gets a row of its own.
            const std::uint64_t key = seen.insert(s.id).second ? ui::valueKey(s.id)
                                                               : ui::valueKey(s.id) ^ (i + 1);
            rows.emplace_back(key,
                              row(stepListElement(steps, s.id), drag, frames, conditionEditing));
        }
        items.push_back(ui::VStack({ui::ForEachKeyed(std::move(rows))}, kRowSpacing)
                            .coordinateSpace(kSpace)
                            .onPreferenceChange<StepFrames>([drag, frames](const Frames& reported) {
                                // Frames are taken in just while no drag runs, so slots and
                                // offsets are measured against the resting layout and not against
                                // rows that are already moving.
                                if (!drag.get()) frames.set(reported);
                            })
                            .tag("stepRows"));
    }
    StepAddRow adder;
    adder.kinds.assign(StepSeed::rowKinds().begin(), StepSeed::rowKinds().end());
    const Steps bound = steps;
    adder.onAdd = [bound](ActionType kind) { add(kind, bound); };
    const auto open = openEditor;
    // Opens the editor with no step, unlike a row's summary button, which passes its step.
    adder.onMore = [open] {
        if (open) open(std::nullopt);
    };
    adder.columns = StepAddRow::adaptiveColumns();
    items.push_back(ui::View(adder).tag("stepAddRow"));
    return ui::VStack(std::move(items), 8, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
