/*
 * Turns the placement list behind a binding into controls and writes every choice back as a whole
 * new list. `body` takes one snapshot of the list, derives the lit preset from its region names
 * and makes a row for each placement. The button and menu closures read the binding again when
 * they run, so they edit the list as it stands then, not the one that was drawn. The row menu and
 * `targetText` share the kind strings "empty", "hovered", "app", "url" and "file", which must stay
 * in step. Folder and text choices wait for a modal dialog, while an app choice arrives through a
 * completion.
 */
#include "Kestramond/editor/LayoutEditorSection.h"

#include <filesystem>
#include <limits>
#include <set>

#include "Kestramond/config/AppName.h"
#include "Kestramond/windows/LayoutGlyph.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Kestramond/windows/WindowCommand.h"
#include "Platform/appkit/Alert.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace {

namespace ui = platform::ui;
using Placements = std::vector<LayoutPlacement>;

// As a maximum width this lets a view grow to whatever width its container offers.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Dialogs of the editor sit above the editor's own windows.
constexpr platform::WindowLevel kLayoutEditorDialogLevel = 103;

// Gives the first placement of the region a new choice, under a fresh id; nothing when the list
// no longer has the region.
void layoutEditorSet(const ui::Binding<Placements>& placements, const std::string& region,
                     const std::string& kind, const std::string& value) {
    // The list is read here and not when the menu was built, because the app picker may answer
    // after other regions have changed.
    Placements list = placements.get();
    for (auto& placement : list) {
        // Rows are matched by region name. An id would not do, since each choice gives the
        // placement a new one and an id captured earlier would no longer be found.
        if (placement.region != region) continue;
        // Starting from a new placement keeps anything of the old choice from carrying over into
        // the new one.
        LayoutPlacement replaced;
        replaced.id = platform::Uuid::random();
        replaced.region = region;
        replaced.kind = kind;
        replaced.value = value;
        placement = std::move(replaced);
        // The list is moved away while the loop is still walking it, so the return must follow at
        // once.
        placements.set(std::move(list));
        return;
    }
}

// Blocks until the panel is answered and gives the path of the one chosen item, or none after
// Cancel. Plain files can be chosen as well as folders, and the caller stores either as kind
// "file".
std::optional<std::string> layoutEditorChooseFolder() {
    platform::OpenPanel panel;
    panel.canChooseFiles = true;
    panel.canChooseDirectories = true;
    panel.allowsMultipleSelection = false;
    // Level 103 is one above the 102 of the quick edit window, which would otherwise cover the
    // panel.
    panel.setLevel(kLayoutEditorDialogLevel);
    panel.orderFrontRegardless();
    const auto response = runSystemDialog([&] { return panel.runModal(); });
    // The test for an empty list guards the `front()` below.
    if (response != platform::ModalResponses::ok || panel.urls().empty()) return std::nullopt;
    return panel.urls().front().string();
}

// The menu actions run long after this call has returned, so they capture copies of the binding,
// the picker and the region name. A reference to `section` or `placement` would dangle by then.
ui::View layoutEditorRow(const LayoutEditorSection& section, const LayoutPlacement& placement) {
    // A region named like a window command shows that command's label; one that doesn't parse
    // shows its raw name.
    const auto command = WindowCommands::fromRawValue(placement.region);
    const std::string label = command ? WindowCommands::label(*command) : placement.region;
    const bool empty = placement.kind == "empty";
    const auto placements = section.placements;
    const auto pickApp = section.onPickApp;
    const std::string region = placement.region;
    std::vector<ui::MenuItem> items{
        ui::MenuItem::button("This window",
                             [=] { layoutEditorSet(placements, region, "hovered", ""); }),
        ui::MenuItem::button("App…",
                             [=] {
                                 if (!pickApp) return;
                                 // Only the bundle identifier is kept. The display name is dropped
                                 // because `targetText` works it out again from the identifier.
                                 pickApp([=](const std::string& bundleId, const std::string&) {
                                     layoutEditorSet(placements, region, "app", bundleId);
                                 });
                             }),
        ui::MenuItem::button("Website…",
                             [=] {
                                 auto text = LayoutEditorSection::promptForText(
                                     "Website", "Which page opens in this region?", "example.com");
                                 // Cancel or a blank answer leaves the region as it was. Otherwise
                                 // the text is stored without its outer white space and with no
                                 // scheme added: " example.com " is stored as "example.com".
                                 if (text) layoutEditorSet(placements, region, "url", *text);
                             }),
        ui::MenuItem::button("Folder…",
                             [=] {
                                 if (auto path = layoutEditorChooseFolder())
                                     layoutEditorSet(placements, region, "file", *path);
                             }),
        ui::MenuItem::divider(),
        ui::MenuItem::button("Leave empty",
                             [=] { layoutEditorSet(placements, region, "empty", ""); }),
    };
    // The fixed width of 120 for the label makes the targets of all rows start at the same place.
    // Cutting a long target in the middle keeps both its start and its end readable.
    return ui::HStack({ui::Text(label)
                           .font(ui::Font::system(12, ui::FontWeight::medium))
                           .frame(120, std::nullopt, ui::Alignment::leading()),
                       ui::Text(LayoutEditorSection::targetText(placement))
                           .font(ui::Font::system(12))
                           .lineLimit(1)
                           .truncationMode(ui::TruncationMode::middle)
                           .foreground(empty ? ui::Color::secondary : ui::Color::primary),
                       ui::Spacer(6),
                       ui::Menu(ui::Text(empty ? "Choose…" : "Change")
                                    .font(ui::Font::system(12, ui::FontWeight::medium)),
                                std::move(items))
                           .buttonStyle(ui::ButtonStyle::borderless)
                           .fixedSize()},
                      10)
        .padding(platform::EdgeInsets{8, 10, 8, 10})
        .background(ui::fill(ui::RoundedRectangle{8}, ui::Color::primary.opacity(0.05)));
}

}  // namespace

// Without a match no preset button is lit. That happens as soon as one region is missing or one
// too many, since the two sets must be equal.
std::optional<LayoutPreset> LayoutEditorSection::currentPreset(const Placements& list) {
    if (list.empty()) return std::nullopt;
    std::set<std::string> regions;
    for (const auto& placement : list) regions.insert(placement.region);
    for (LayoutPreset preset : LayoutPresets::allCases()) {
        // Both sides become sets before the comparison, so a list holding the regions in another
        // order than the preset still matches.
        const auto& own = LayoutPresets::regions(preset);
        if (std::set<std::string>(own.begin(), own.end()) == regions) return preset;
    }
    return std::nullopt;
}

// Choices move by position, not by region name. For example, app A, empty and url B applied to a
// preset of two regions gives app A and empty; url B is dropped and does not return when a larger
// preset is chosen next.
Placements LayoutEditorSection::applied(LayoutPreset preset, const Placements& list) {
    Placements made;
    const auto& regions = LayoutPresets::regions(preset);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        LayoutPlacement placement;
        placement.id = platform::Uuid::random();
        placement.region = regions[i];
        placement.kind = "empty";
        // The index is tested first because the preset may have more regions than the list has
        // placements. Regions past the end keep the kind "empty" set above.
        if (i < list.size() && list[i].kind != "empty") {
            placement.kind = list[i].kind;
            placement.value = list[i].value;
        }
        made.push_back(std::move(placement));
    }
    return made;
}

// A file shows just the last part of its path, so "/Users/me/Notes" reads "Notes". A kind not
// listed here reads "Empty".
std::string LayoutEditorSection::targetText(const LayoutPlacement& placement) {
    if (placement.kind == "hovered") return "This window";
    if (placement.kind == "app") return AppName::display(placement.value);
    if (placement.kind == "url") return placement.value;
    if (placement.kind == "file") return std::filesystem::path(placement.value).filename().string();
    return "Empty";
}

std::optional<std::string> LayoutEditorSection::promptForText(const std::string& title,
                                                              const std::string& info,
                                                              const std::string& placeholder) {
    platform::Alert alert;
    alert.messageText = title;
    alert.informativeText = info;
    alert.accessoryTextField = platform::Alert::AccessoryTextField{{260, 24}, placeholder, {}};
    // The order of the buttons matters: the first one added answers as `alertFirstButton`, which
    // is the only response accepted below.
    alert.addButton("Set");
    alert.addButton("Cancel");
    alert.window().setLevel(kLayoutEditorDialogLevel);
    alert.window().orderFrontRegardless();
    const auto response = runSystemDialog([&] { return alert.runModal(); });
    if (response != platform::ModalResponses::alertFirstButton) return std::nullopt;
    // Trimming comes before the test for emptiness, so an answer of spaces alone counts as none.
    const std::string text(platform::text::trimWhitespace(alert.accessoryTextField->text));
    if (text.empty()) return std::nullopt;
    return text;
}

ui::View LayoutEditorSection::body(ui::Context&) const {
    // The lit preset, the glyph and the rows all come from this one copy and so agree with each
    // other.
    const Placements list = placements.get();
    const auto current = currentPreset(list);
    const auto binding = placements;
    // Three columns of equal flexible width put six presets in two rows.
    std::vector<ui::GridItem> columns(3, ui::GridItem::flexible(10, kInfinity, 6));
    // The grid may ask for its cells after `body` has returned, so the builder holds the binding
    // and the current preset by value.
    ui::View grid = ui::LazyVGrid(
        columns, static_cast<int>(LayoutPresets::allCases().size()),
        [binding, current](int i) {
            const LayoutPreset preset = LayoutPresets::allCases()[static_cast<std::size_t>(i)];
            const ui::RoundedRectangle face{8};
            // The click applies the preset to the list as it is at that moment. Clicking the lit
            // preset is no special case: it keeps the choices by position and gives the placements
            // new ids.
            return ui::Button(
                       ui::VStack({ui::View(LayoutGlyph{LayoutPresets::emptyPlacements(preset),
                                                        false})
                                       .frame(std::nullopt, 30),
                                   ui::Text(LayoutPresets::title(preset))
                                       .font(ui::Font::system(10, ui::FontWeight::medium))
                                       .lineLimit(1)},
                                  4)
                           .padding(platform::EdgeInsets{6, 0, 6, 0})
                           .flexFrame(std::nullopt, std::nullopt, kInfinity, std::nullopt,
                                      std::nullopt, std::nullopt)
                           .background(ui::fill(face, current == preset
                                                          ? ui::Color::accent.opacity(0.22)
                                                          : ui::Color::primary.opacity(0.05)))
                           .contentShape(face),
                       [binding, preset] { binding.set(applied(preset, binding.get())); })
                .buttonStyle(ui::ButtonStyle::plain)
                .tag("preset " + LayoutPresets::rawValue(preset));
        },
        6);
    std::vector<ui::View> column{ui::Text("Layout")
                                     .font(ui::Font::system(10))
                                     .foreground(ui::Color::secondary),
                                 grid};
    // With an empty list just the preset buttons appear. Choosing one fills the list with empty
    // regions, which brings up the glyph and the rows.
    if (!list.empty()) {
        column.push_back(ui::View(LayoutGlyph{list, true})
                             .frame(std::nullopt, 120)
                             .flexFrame(std::nullopt, std::nullopt, kInfinity, std::nullopt,
                                        std::nullopt, std::nullopt));
        std::vector<ui::View> rows;
        for (const auto& placement : list) rows.push_back(layoutEditorRow(*this, placement));
        column.push_back(ui::VStack(std::move(rows), 6));
    }
    return ui::VStack(std::move(column), 10, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
