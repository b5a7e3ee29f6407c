// The pill's look in the editor: the face preview surface and icon size rules, the icon button
// (glyph picker, dropped images), the design rows with their swatch grids, and the scroll to a
// newly opened swatch grid.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/SwitchRedraw.h"
#include "Kestramond/editor/TintField.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/faces/FaceMetrics.h"
#include "Kestramond/view/faces/FiredToastView.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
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

// On the launcher this is false without looking at the settings. Elsewhere a pill without an icon
// shows its label even when labels are turned off, since it would otherwise have neither icon nor
// text.
bool AddShortcutSheet::tileShowsLabels(const EditState& s) const {
    if (isLauncherEditor()) return false;
    return ConfigManager::shared().config().appearance.showLabels || s.icon.empty();
}

// Has a value only when the launcher is being edited and its labels are hidden. An empty result
// therefore does not prove that some other editor is open: the launcher with visible labels gives
// it too.
std::optional<SwitcherIconScale> AddShortcutSheet::tileSwitcher() const {
    if (!isLauncherEditor()) return std::nullopt;
    const RadialConfig& config = ConfigManager::shared().config();
    if (!config.switcherHideLabels) return std::nullopt;
    return config.switcherIconScale;
}

double AddShortcutSheet::previewPillSize() {
    // Keeps the preview usable at extreme settings: a pill size of 40 is shown at 62, 75 stays 75,
    // and 120 is shown at 90.
    return std::clamp(ConfigManager::shared().config().appearance.pillSize, 62.0, 90.0);
}

// Gathers the settings and the pill's state into the surface on which FaceEngine plans the face.
// facePlan and chooseIconSize both use it, so the preview's size and the automatic size are judged
// under the same conditions.
FaceSurface AddShortcutSheet::faceSurface(const EditState& s) const {
    const RadialConfig& config = ConfigManager::shared().config();
    const auto switcher = tileSwitcher();
    FaceSurface out;
    out.labelsShown = tileShowsLabels(s);
    // Follows the result of tileSwitcher, so it is true only for a launcher whose labels are
    // hidden.
    out.onLauncher = switcher.has_value();
    out.compassPortal = false;
    out.pillSize = previewPillSize();
    out.smallSide = config.appearance.iconSize;
    // The fraction comes from switcherIconScale in both cases, because tileSwitcher returns that
    // same setting whenever it returns anything.
    out.bigFraction = FaceMetrics::fraction(switcher.value_or(config.switcherIconScale));
    // The side of the square that fits in a circle whose radius is 0.69 of half the pill, since an
    // inscribed square's side is the radius times the square root of 2. For a pill of 80: 40 *
    // 0.69 = 27.6, times 1.414 gives about 39.
    out.dialRoom = out.pillSize * 0.5 * 0.69 * std::sqrt(2.0);
    return out;
}

// Computed afresh from the given state on each call, with nothing cached. iconSizeNow and the icon
// size row in designRows both depend on it.
FacePlan AddShortcutSheet::facePlan(const EditState& s) const {
    return FaceEngine::plan(faceFacts(facePreviewSlice(s), true, std::nullopt), faceSurface(s));
}

// The size in effect, including the automatic one, so the picker has a selection even while
// faceSize is empty.
FaceSize AddShortcutSheet::iconSizeNow(const EditState& s) const {
    return facePlan(s).size;
}

// Medium and big hide the label, and small leaves it as it is. The "Show label" switch in
// designRows keeps the other half of this rule by dropping a larger size when the label comes
// back.
void AddShortcutSheet::chooseIconSize(FaceSize size, EditState& s) const {
    if (size != FaceSize::small) {
        s.hideLabel = true;
        // Marks the label setting as changed by an explicit choice, as the "Show label" switch
        // also does.
        s.labelTouched = true;
    }
    // The automatic size is asked of the pill as it now stands, label hidden or not.
    const FaceFacts facts = faceFacts(facePreviewSlice(s), true, std::nullopt);
    const FaceSize automatic = FaceEngine::defaultSize(facts, faceSurface(s));
    // A choice equal to the automatic size is stored as empty, so the pill keeps following the
    // automatic rule if its content changes later. Only a differing choice is pinned.
    s.faceSize = size == automatic ? std::nullopt : std::optional<FaceSize>(size);
}

ui::Animation AddShortcutSheet::sheetAnimation() {
    return Motion::spring(0.22, 0.8);
}

// Scrolls so that the view with this id sits at the bottom edge of the visible area. The id must
// match one set with .id, as designRows does for its swatch grids.
void AddShortcutSheet::reveal(const std::string& id, const ui::ScrollViewProxy& proxy) {
    // Deferred to a later turn of the main queue, so a grid opened in the current turn has a
    // chance to be laid out before the scroll looks for it. The id and the proxy are copied
    // because the caller's references may be gone by then.
    platform::MainQueue::async([id, proxy] {
        ui::withAnimation(sheetAnimation(), [&] { proxy.scrollTo(id, ui::UnitPoint{0.5, 1}); });
    });
}

// Draws the live face as a button that opens the glyph picker and also accepts an image file
// dropped on it.
ui::View AddShortcutSheet::iconButton(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const double side = previewPillSize();
    const double corner = ConfigManager::shared().config().appearance.pillCornerRadius;
    // Uses the same size, label and switcher rules as faceSurface, so the drawn face and the
    // planned one rest on the same inputs.
    const FiredToastView face{facePreviewSlice(s), side, tileShowsLabels(s), tileSwitcher()};
    ui::View button =
        ui::Button(ui::View(face).frame(side, side).contentShape(ui::AnyShape(ui::Rectangle{})),
                   [sheet, cell] { edit(sheet, cell, [](auto& e) { e.showGlyphPopover = true; }); })
            .buttonStyle(ui::ButtonStyle::plain)
            .focusEffectDisabled()
            .help("Choose the pill's glyph — or drop an image here");
    // The drop area below writes this flag through its binding, and the ring is present only while
    // the flag is set.
    if (s.iconDropTargeted)
        button = button.overlay(strokeBorder(ui::RoundedRectangle{corner, ui::Corners::continuous},
                                             Color::accent, ui::strokeWidth(2))
                                    .tag("iconDropRing"));
    return button
        .onDrop({ui::DropItem::Kind::fileURL}, field(sheet, cell, &EditState::iconDropTargeted),
                [sheet, cell](const std::vector<ui::DropItem>& items, platform::Point) {
                    // Returning false declines an empty drop. Otherwise the drop is accepted at
                    // once, before the file has been stored, so true does not mean that the icon
                    // will change.
                    if (items.empty()) return false;
                    // Only the first of several dropped items is used. It is copied because the
                    // work runs after this handler has returned.
                    const ui::DropItem first = items.front();
                    // The copy is made off the main thread; only the icon is set on main.
                    platform::GlobalQueue::async(
                        platform::QualityOfService::userInitiated, [sheet, cell, first] {
                            if (first.kind != ui::DropItem::Kind::fileURL) return;
                            // If the file cannot be adopted there is no path, and the pill keeps
                            // its present icon.
                            const auto stored = adoptIconFile(first.path());
                            if (!stored) return;
                            platform::MainQueue::async([sheet, cell, path = *stored] {
                                edit(sheet, cell, [&](auto& e) { e.icon = path; });
                            });
                        });
                    return true;
                })
        .tag("iconButton");
}

// A click flips the same flag as a tap on the colour row in designRows, so either one opens or
// closes the swatches.
ui::View AddShortcutSheet::swatchChevron(ui::Binding<bool> open) {
    return ui::Button(ui::Symbol("chevron.down")
                          .font(Font::system(10, FontWeight::semibold))
                          .foreground(Color::secondary)
                          .rotationEffect(open.get() ? 180 : 0),
                      [open] {
                          ui::withAnimation(sheetAnimation(), [&] { open.set(!open.get()); });
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .help("Show colors");
}

// Builds the clearing cell and one cell per preset. designRows places them in an adaptive grid and
// takes the item count from the size of this list.
std::vector<ui::View> AddShortcutSheet::swatchGrid(ui::Binding<std::optional<std::string>> hex) {
    const std::optional<std::string> current = hex.get();
    std::vector<ui::View> cells;
    cells.push_back(
        ui::Button(ui::ZStack({strokeBorder(ui::Circle{}, Color::primary.opacity(0.25),
                                            ui::strokeWidth(1)),
                               ui::Symbol("slash.circle")
                                   .font(Font::system(11))
                                   .foreground(Color::tertiary)})
                       .frame(22, 22),
                   [hex] { hex.set(std::nullopt); })
            .buttonStyle(ui::ButtonStyle::plain)
            .tag("swatch:none"));
    // The palette is compared as stored text: a lower-case spelling of a colour rings nothing.
    for (std::string_view preset : TintField::kPresets) {
        // Each click handler needs its own string, because it runs long after this loop has ended.
        const std::string value(preset);
        const bool chosen = current && *current == value;
        cells.push_back(
            ui::Button(fill(ui::Circle{}, colorFromHex(value))
                           .overlay(strokeBorder(ui::Circle{},
                                                 chosen ? Color::accent
                                                        : Color::primary.opacity(0.15),
                                                 ui::strokeWidth(chosen ? 2 : 0.5))
                                        .tag(chosen ? "swatchRing" : "swatchEdge"))
                           .frame(22, 22),
                       [hex, value] { hex.set(value); })
                .buttonStyle(ui::ButtonStyle::plain)
                .tag("swatch:" + value));
    }
    return cells;
}

// The tap on the row and the switch itself go through the same binding. The tap reads the current
// value before inverting it, so it does not rely on the value seen while building.
ui::View AddShortcutSheet::sheetSwitch(const std::string& title, ui::Binding<bool> isOn,
                                      const std::string& tag) {
    // The whole row flips the switch, as the colour rows open their swatches.
    return ui::Toggle(isOn, ui::Text(title).fixedSize(true, false))
        .toggleStyle(ui::ToggleStyle::switch_)
        .contentShape(ui::AnyShape(ui::Rectangle{}))
        .onTapGesture([isOn] { isOn.set(!isOn.get()); })
        .modifier(SwitchRedraw{})
        .tag(tag);
}

// Builds the rows in a fixed order and leaves out those that do not apply: open swatch grids, the
// hotkey switch, the icon size and the favicon switch each have their own condition.
std::vector<ui::View> AddShortcutSheet::designRows(const Sheet& sheet,
                                                   const StateCell& cell) const {
    const EditState& s = cell.get();
    std::vector<ui::View> rows;
    // Pointers to members let one function serve both colours: one selects the colour field, the
    // other the flag for its grid. It captures by reference and is used only within this call.
    const auto colorRow = [&](const std::string& title,
                              std::optional<std::string> EditState::*member,
                              bool EditState::*open, const std::string& gridID) {
        // This one is kept by the row after the call returns, so it captures its values by copy,
        // the member pointer included.
        const auto toggle = [sheet, cell, open] {
            ui::withAnimation(sheetAnimation(),
                              [&] { edit(sheet, cell, [open](auto& e) { e.*open = !(e.*open); }); });
        };
        rows.push_back(
            ui::LabeledContent(
                title, ui::HStack({ui::View(TintField{field(sheet, cell, member), false}),
                                   swatchChevron(field(sheet, cell, open))},
                                  8))
                .contentShape(ui::AnyShape(ui::Rectangle{}))
                .onTapGesture(toggle)
                .tag(open == &EditState::tintSwatchesOpen ? "tintRow" : "glyphRow"));
        // A closed row ends here, so its grid is neither built nor present as a target for reveal.
        if (!(s.*open)) return;
        std::vector<ui::View> cells = swatchGrid(field(sheet, cell, member));
        const int count = static_cast<int>(cells.size());
        rows.push_back(
            ui::LazyVGrid({ui::GridItem::adaptive(24, 24)}, count,
                          [cells](int i) { return cells[static_cast<std::size_t>(i)]; })
                .padding(platform::EdgeInsets{6, 0, 6, 0})
                .id(gridID)
                .tag(gridID));
    };
    colorRow("Tint", &EditState::tint, &EditState::tintSwatchesOpen, "tintSwatches");
    colorRow("Glyph color", &EditState::glyphColor, &EditState::glyphSwatchesOpen,
             "glyphSwatches");
    // Without a hotkey there is nothing to show on the pill, so the switch is left out. The stored
    // glyphPill value is not touched.
    if (!s.hotkey.empty())
        rows.push_back(sheetSwitch("Show hotkey on the pill",
                                   field(sheet, cell, &EditState::glyphPill), "glyphPill"));
    // Asks the plan rather than testing the icon field, so the size choice appears exactly when
    // the face engine will draw an icon.
    if (facePlan(s).drawsIcon) {
        std::vector<std::pair<FaceSize, ui::PickerOption>> sizes;
        for (FaceSize size : {FaceSize::small, FaceSize::medium, FaceSize::big})
            sizes.push_back({size, ui::PickerOption{std::string(title(size)), "", "", {}}});
        rows.push_back(
            ui::LabeledContent(
                "Icon size",
                ui::Picker<FaceSize>("",
                                     ui::Binding<FaceSize>(
                                         [sheet, cell] { return sheet->iconSizeNow(cell.get()); },
                                         [sheet, cell](FaceSize size) {
                                             // The getter shows the effective size while the
                                             // setter applies the full rule, so choosing medium
                                             // can also switch "Show label" off.
                                             edit(sheet, cell, [&](auto& e) {
                                                 sheet->chooseIconSize(size, e);
                                             });
                                         }),
                                     std::move(sizes))
                    .labelsHidden()
                    .pickerStyle(ui::PickerStyle::segmented)
                    .fixedSize())
                .tag("iconSize"));
    }
    rows.push_back(sheetSwitch("Show label",
                               ui::Binding<bool>([cell] { return !cell.get().hideLabel; },
                                                 [sheet, cell](bool show) {
                                                     // The switch is the inverse of the stored flag:
                                                     // showing the label stores hideLabel as false. With
                                                     // faceSize at big, turning it on also returns the
                                                     // size to automatic, while a pinned small size
                                                     // stays.
                                                     edit(sheet, cell, [show](auto& e) {
                                                         e.hideLabel = !show;
                                                         e.labelTouched = true;
                                                         // A larger icon needs the label hidden.
                                                         if (show && e.faceSize &&
                                                             *e.faceSize != FaceSize::small)
                                                             e.faceSize.reset();
                                                     });
                                                 }),
                               "showLabel"));
    // Offered for URL pills only. Changing the action type merely hides the row, and useFavicon
    // keeps its value.
    if (s.actionType == "url")
        rows.push_back(sheetSwitch("Use website favicon as icon",
                                   field(sheet, cell, &EditState::useFavicon), "useFavicon"));
    return rows;
}

}  // namespace kestramond
