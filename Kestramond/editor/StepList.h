#pragma once

// The editor's list of a pill's steps (its actions, or its Then steps): one row per step with a
// grip, a kind badge, the step's value editor, a condition button and a remove button, and the
// add row below. Rows are reordered by dragging the grip: the dragged row follows the pointer,
// the rows it passes slide out of its way, and the new order is written on release. The list
// owns only its drag, the rows' resting frames and which condition popover is open; every step
// lives behind the `steps` binding. Main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct StepList {
    using Frames = std::map<platform::Uuid, platform::Rect>;

    // A drag in progress: the step, its index when the drag began, the pointer's vertical travel
    // (down is positive) and the slot it would drop into, an index into the list without it.
    struct Drag {
        platform::Uuid id;
        int from = 0;
        double dy = 0;
        int to = 0;
        bool operator==(const Drag&) const = default;
    };

    // Each row reports its frame in the list's coordinate space; a later frame for an id wins.
    struct StepFrames {
        using Value = Frames;
        static Value defaultValue() { return {}; }
        static void reduce(Value& value, Value next) {
            for (auto& [id, frame] : next) value[id] = frame;
        }
    };

    static constexpr const char* kSpace = "StepList";
    static constexpr double kRowSpacing = 6;

    platform::ui::Binding<std::vector<SliceConfig>> steps;
    std::optional<platform::Uuid> editingID;
    std::function<void(std::optional<SliceConfig>)> openEditor;

    platform::ui::View body(platform::ui::Context& ctx) const;

    // The slot a drag would drop into: the other steps whose resting middle lies strictly above
    // the dragged row's middle moved by `dy`; the drag's start when its row has no frame.
    static int dropSlot(const Drag& drag, const std::vector<SliceConfig>& steps,
                        const Frames& frames);
    // How far the row of a step is moved: the pointer's travel for the dragged row, a row height
    // and the spacing for rows it has passed, 0 otherwise.
    static double offset(const platform::Uuid& id, const std::optional<Drag>& drag,
                         const std::vector<SliceConfig>& steps, const Frames& frames);
    // The drop: the dragged step moves from its start to its slot in two writes (remove, then
    // insert), when the slot differs.
    static void drop(const Drag& drag, const platform::ui::Binding<std::vector<SliceConfig>>& steps);
    // Appends a new step of a kind with its starting value ("500" for a wait).
    static void add(ActionType kind, const platform::ui::Binding<std::vector<SliceConfig>>& steps);
    // Removes every step with that id.
    static void remove(const platform::Uuid& id,
                       const platform::ui::Binding<std::vector<SliceConfig>>& steps);

    // The condition button's help: the app the condition names and whether it must be in front;
    // "Runs always — click to add a condition" for no condition or one of neither form.
    static std::string conditionHelp(const std::optional<std::string>& condition);
    // Asks for an app in an open panel over the application folder; its bundle identifier, or
    // none when the user cancels or the choice is not an application with one.
    static std::optional<std::string> pickApp();
    // The colour of a kind's badge.
    static platform::drawing::Color kindColor(ActionType kind);

private:
    using Drags = platform::ui::StateRef<std::optional<Drag>>;
    using FrameCell = platform::ui::StateRef<Frames>;
    using EditingCell = platform::ui::StateRef<std::optional<platform::Uuid>>;

    platform::ui::View row(const platform::ui::Binding<SliceConfig>& step, const Drags& drag,
                           const FrameCell& frames, const EditingCell& conditionEditing) const;
    platform::ui::View grip(const platform::Uuid& id, const Drags& drag,
                            const FrameCell& frames) const;
    static platform::ui::View conditionButton(const platform::ui::Binding<SliceConfig>& step,
                                              const EditingCell& conditionEditing);
    static platform::ui::View conditionPopover(const platform::ui::Binding<SliceConfig>& step,
                                               const EditingCell& conditionEditing);
};

}  // namespace kestramond
