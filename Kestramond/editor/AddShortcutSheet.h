#pragma once

// Stand-in for the pill editor form until the pill editor sheet is built: a title, the label in a
// text field (every edit is a live change), and buttons for each callback the hosts hand in:
// back (only with `onBack`), choose an app, the folder's pills, a library template, Cancel and
// Save. With `usesWindowChrome` the title and a Save item go to the hosting window's title bar.
// Each first appearance is recorded in `StandInCalls` with the arguments hosts choose.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct AddShortcutSheet {
    using AppChosen = std::function<void(const std::string& bundleId, const std::string& name)>;
    using PillChosen = std::function<void(const SliceConfig&)>;

    std::optional<SliceConfig> original;
    std::function<void(AppChosen)> onPickApp;
    std::function<void()> onConfigureChildren;
    std::function<void()> onBack;  // empty: no back chevron
    std::function<void()> onCancel;
    std::function<void(const SliceConfig&)> onCommit;
    bool identityOnly = false;
    std::optional<std::string> defaultType;
    std::function<void(const SliceConfig&)> onLiveChange;
    std::function<void(PillChosen)> onPickPreset;
    bool allowAltAction = true;
    std::optional<std::vector<std::string>> allowedTypes;
    std::optional<std::string> menuSearchBundleId;
    std::optional<std::vector<SliceConfig>> pendingChildren;
    bool acceptsLibraryClicks = false;
    bool usesWindowChrome = false;
    bool stepMode = false;

    std::string title() const { return original ? "Edit Pill" : "New Pill"; }

    // "AddShortcutSheet <label or new> alt=1 library=1 chrome=1 search=<id or none>
    // allowed=<types or any> back=0 children=<count or none>".
    std::string record() const {
        std::string allowed = "any";
        if (allowedTypes) {
            allowed.clear();
            for (const std::string& t : *allowedTypes) allowed += (allowed.empty() ? "" : ",") + t;
        }
        return "AddShortcutSheet " + (original ? original->label : std::string("new")) +
               " alt=" + (allowAltAction ? "1" : "0") +
               " library=" + (acceptsLibraryClicks ? "1" : "0") +
               " chrome=" + (usesWindowChrome ? "1" : "0") +
               " search=" + menuSearchBundleId.value_or("none") + " allowed=" + allowed +
               " back=" + (onBack ? "1" : "0") + " children=" +
               (pendingChildren ? std::to_string(pendingChildren->size()) : std::string("none"));
    }

    platform::ui::View body(platform::ui::Context& ctx) const {
        namespace ui = platform::ui;
        SliceConfig start = original.value_or(SliceConfig::blank(platform::Uuid::random()));
        if (!original) start.actionType = defaultType;
        const ui::StateRef<SliceConfig> draft = ctx.state<SliceConfig>("draft", start);
        const auto live = onLiveChange;
        ui::Binding<std::string> label([draft] { return draft.get().label; },
                                       [draft, live](std::string text) {
                                           SliceConfig edited = draft.get();
                                           edited.label = std::move(text);
                                           draft.set(edited);
                                           if (live) live(edited);
                                       });
        const auto commit = onCommit;
        auto save = [draft, commit] {
            if (commit) commit(draft.get());
        };
        const auto pickApp = onPickApp;
        const auto pickPreset = onPickPreset;
        std::vector<ui::View> rows{
            onBack ? ui::Button("Back", "chevron.left", onBack).tag("back") : ui::View{},
            usesWindowChrome ? ui::View{}
                             : ui::Text(title()).font(platform::drawing::Font::system(15)),
            ui::TextField("Label", label),
            ui::Button("Choose App…",
                       [pickApp, draft, live] {
                           if (!pickApp) return;
                           pickApp([draft, live](const std::string& id, const std::string&) {
                               SliceConfig edited = draft.get();
                               edited.bundleId = id;
                               draft.set(edited);
                               if (live) live(edited);
                           });
                       })
                .tag("pickApp"),
            ui::Button("Folder Pills…",
                       onConfigureChildren ? onConfigureChildren : std::function<void()>([] {}))
                .tag("configureChildren"),
            ui::Button("From Library…",
                       [pickPreset, draft, live] {
                           if (!pickPreset) return;
                           pickPreset([draft, live](const SliceConfig& picked) {
                               SliceConfig edited = picked;
                               edited.id = draft.get().id;
                               draft.set(edited);
                               if (live) live(edited);
                           });
                       })
                .tag("pickPreset"),
            ui::HStack({ui::Spacer(),
                        ui::Button("Cancel", onCancel ? onCancel : std::function<void()>([] {}))
                            .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                            .tag("cancel"),
                        ui::Button("Save", save)
                            .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                            .tag("save")}),
        };
        const std::string line = record();
        ui::View form =
            ui::VStack(std::move(rows), 10, ui::HorizontalAlignment::leading)
                .buttonStyle(ui::ButtonStyle::bordered)
                .padding(platform::EdgeInsets{usesWindowChrome ? 40.0 : 20.0, 20, 20, 20})
                .frame(460, std::nullopt)
                .onAppear([line] { StandInCalls::record(line); });
        if (!usesWindowChrome) return form;
        return form.navigationTitle(title()).toolbar(
            {ui::Button("Save", save).buttonStyle(ui::ButtonStyle::bordered).tag("toolbarSave")});
    }
};

}  // namespace kestramond
