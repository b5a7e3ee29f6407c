#pragma once

// Stand-in until the step forms are built: the list of a pill's actions or Then steps, one row
// per step (its kind and value) with an edit and a remove button, and "Add Step" below.

#include <functional>
#include <optional>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/State.h"

namespace kestramond {

struct StepList {
    platform::ui::Binding<std::vector<SliceConfig>> steps;
    std::optional<platform::Uuid> editingID;
    std::function<void(std::optional<SliceConfig>)> openEditor;

    platform::ui::View body(platform::ui::Context&) const {
        namespace ui = platform::ui;
        using platform::drawing::Color;
        using platform::drawing::Font;
        const std::vector<SliceConfig> list = steps.get();
        std::vector<ui::View> rows;
        const auto open = openEditor;
        const auto bound = steps;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const SliceConfig step = list[i];
            const ActionType kind = ActionType::from(step.actionType);
            const std::string value =
                kind == ActionType::hotkey ? step.hotkey : step.script.value_or("");
            rows.push_back(
                ui::HStack({ui::Symbol(std::string(kind.symbol())).frame(22, 22),
                            ui::Text(std::string(kind.displayName())).font(Font::system(13)),
                            ui::Text(value)
                                .font(Font::system(12))
                                .foreground(Color::secondary)
                                .lineLimit(1),
                            ui::Spacer(8),
                            ui::Button("Edit",
                                       [open, step] {
                                           if (open) open(step);
                                       })
                                .buttonStyle(ui::ButtonStyle::borderless)
                                .tag("editStep"),
                            ui::Button(ui::Symbol("minus.circle"),
                                       [bound, i] {
                                           auto now = bound.get();
                                           if (i < now.size())
                                               now.erase(now.begin() + static_cast<long>(i));
                                           bound.set(now);
                                       })
                                .buttonStyle(ui::ButtonStyle::borderless)
                                .tag("removeStep")},
                           8)
                    .tag("step:" + step.id.toString()));
        }
        rows.push_back(ui::Button("Add Step", "plus",
                                  [open] {
                                      if (open) open(std::nullopt);
                                  })
                           .buttonStyle(ui::ButtonStyle::borderless)
                           .tag("addStep"));
        return ui::VStack(std::move(rows), 6, ui::HorizontalAlignment::leading);
    }
};

}  // namespace kestramond
