/*
 * Lays out the shared library's pills as a column of buttons, saved ones before history and Cancel
 * last, and reports the choice through two callbacks. It closes nothing itself; that is left to
 * whoever supplies the callbacks.
 */
#pragma once

// Stand-in until the library views are built: the saved and history pills of the shared
// library, one button each, and Cancel.

#include <functional>

#include "Kestramond/library/PillLibrary.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

struct PillLibrarySheet {
    std::function<void(const SliceConfig&)> onPick;
    std::function<void()> onCancel;

    platform::ui::View body(platform::ui::Context& ctx) const {
        namespace ui = platform::ui;
        PillLibrary& library = PillLibrary::shared();
        ctx.observe(library);
        std::vector<ui::View> rows;
        // The button actions hold their own copies of the callback and the pill, so they depend
        // neither on this sheet nor on the library's lists still being there at the click.
        const auto pick = onPick;
        for (const auto* list : {&library.entries(), &library.history()})
            for (const PillLibrary::Entry& entry : *list) {
                const SliceConfig pill = entry.slice;
                rows.push_back(ui::Button(entry.title, [pick, pill] {
                                   if (pick) pick(pill);
                               }).tag("pick:" + entry.id.toString()));
            }
        const auto cancel = onCancel;
        rows.push_back(ui::Button("Cancel",
                                  [cancel] {
                                      // An unset callback makes the button do nothing; calling an
                                      // empty `std::function` would throw.
                                      if (cancel) cancel();
                                  })
                           .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                           .tag("libraryCancel"));
        return ui::VStack(std::move(rows), 6, ui::HorizontalAlignment::leading).padding(20);
    }
};

}  // namespace kestramond
