// The value field: one form per action kind over the edit state (the app chooser row, the script
// editor, the file box, the window action button, the step count, the folder row, the layout
// picture, a one-step value editor, the single-line field), and the shared pieces that read the
// outside world: the application bundle behind an app, and the copy of an image adopted as an
// icon.

#include <algorithm>
#include <array>
#include <filesystem>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/StepValueEditor.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/view/kit/SettingsTile.h"
#include "Kestramond/windows/LayoutGlyph.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Kestramond/windows/WindowCommand.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "KestramondCore/kinds/FilePill.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/ImageFile.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
namespace fs = std::filesystem;
using Sheet = AddShortcutSheet::Sheet;
using StateCell = AddShortcutSheet::StateCell;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Drops and panels may deliver a file URL or a plain path. Text that does not convert as a file
// URL is used as the path itself.
fs::path sheetValuesPath(const std::string& urlOrPath) {
    const auto path = platform::url::filePath(urlOrPath);
    return path ? *path : fs::path(urlOrPath);
}

// A bordered, small chooser button that takes no keyboard focus.
ui::View sheetValuesChooser(const std::string& title, std::function<void()> action) {
    return ui::Button(title, std::move(action))
        .buttonStyle(ui::ButtonStyle::bordered)
        .controlSize(ui::ControlSize::small)
        .focusable(false);
}

ui::View sheetValuesName(const std::string& text, bool set) {
    return ui::Text(text)
        .font(Font::system(13))
        .foreground(set ? Color::primary : Color::secondary)
        .lineLimit(1)
        .truncationMode(ui::TruncationMode::middle);
}

// Adds an "s" except for exactly one: "0 steps", "1 step", "2 steps".
std::string sheetValuesCount(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace

// Without a bundle id there is no usable app and the result is empty. The name comes from the
// display name, then from the bundle name, and last from the file name.
std::optional<AddShortcutSheet::AppInfo> AddShortcutSheet::appInfo(const std::string& urlOrPath) {
    const platform::Workspace& workspace = platform::Workspace::shared();
    const auto bundleId = workspace.bundleIdentifierAt(urlOrPath);
    if (!bundleId || bundleId->empty()) return std::nullopt;
    std::optional<std::string> name = workspace.bundleInfoString(urlOrPath, "CFBundleDisplayName");
    if (!name) name = workspace.bundleInfoString(urlOrPath, "CFBundleName");
    if (!name) {
        // A path with a trailing slash has an empty last part, so the loop steps up first:
        // "/Applications/Notes.app/" becomes "/Applications/Notes.app", whose stem is "Notes". The
        // test for a relative part ends the loop at the root, where the parent is the root again.
        fs::path p = sheetValuesPath(urlOrPath);
        while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
        name = p.stem().string();
    }
    return AppInfo{*bundleId, *name};
}

// Copies the image into the configuration's icons folder and returns the path of the copy, so the
// icon does not depend on the source staying where it is. An unlisted type, a file that does not
// open as an image or a failed copy gives no result.
std::optional<std::string> AddShortcutSheet::adoptIconFile(const std::string& urlOrPath) {
    static constexpr std::array<std::string_view, 9> kImageTypes{
        "png", "jpg", "jpeg", "gif", "tiff", "heic", "icns", "pdf", "webp"};
    const fs::path source = sheetValuesPath(urlOrPath);
    std::string extension = source.extension().string();
    // The path library returns the extension with its dot, while the list above has none.
    // Lowercasing then lets "PNG" match "png".
    if (!extension.empty()) extension.erase(0, 1);
    extension = platform::text::lowercased(extension);
    if (std::find(kImageTypes.begin(), kImageTypes.end(), extension) == kImageTypes.end())
        return std::nullopt;
    // The extension only says what the file claims to be, so the image is also opened before
    // anything is written to the folder.
    if (!platform::drawing::imageFileOpens(source)) return std::nullopt;
    const fs::path folder = AppPaths::configDir() / "icons";
    (void)platform::Files::createDirectories(folder);  // a failure shows in the copy below
    std::string stem = source.stem().string();
    std::replace(stem.begin(), stem.end(), '/', '-');
    // The size goes into the name to keep apart files that share a stem: "Logo.PNG" with 2048
    // bytes becomes "Logo-2048.png". A size that cannot be read counts as 0.
    const std::uint64_t size = platform::Files::size(source).value_or(0);
    const fs::path copy = folder / (stem + "-" + std::to_string(size) + "." + extension);
    // A file already present under this name is reused without another copy, so adopting the same
    // image twice succeeds and gives the same path.
    if (!platform::Files::exists(copy) && !platform::Files::copy(source, copy)) return std::nullopt;
    // Empties the whole icon cache, so icons are looked up again after the adoption.
    CustomIconCache::cache().removeAll();
    return copy.string();
}

// The app row shared by the launch, appContext, appHotkey and appSystem forms. Both ways in, the
// button and a dropped app, end in adoptPickedApp, so they change the state in the same manner.
ui::View AddShortcutSheet::appBrowseRow(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const bool chosen = !s.bundleId.empty();
    std::optional<platform::drawing::Image> icon;
    if (chosen) icon = AppIconCache::icon(s.bundleId);
    const ui::View picture =
        icon ? ui::Picture(*icon).resizable().aspectRatio(1)
             : ui::Symbol("app.dashed")
                   .font(Font::system(20, FontWeight::light))
                   .foreground(Color::secondary);
    std::vector<ui::View> items{picture.frame(28, 28),
                                sheetValuesName(chosen ? AppName::display(s.bundleId)
                                                       : std::string("No app chosen"),
                                                chosen)};
    // The button needs the host's chooser. Without that callback the row still accepts a dropped
    // app.
    if (onPickApp) {
        items.push_back(ui::Spacer(8));
        // The sheet and the cell are captured by value because the callbacks run long after this
        // method has returned.
        items.push_back(sheetValuesChooser(chosen ? "Change…" : "Choose…", [sheet, cell] {
            sheet->onPickApp([sheet, cell](const std::string& bundleId, const std::string& name) {
                edit(sheet, cell, [&](auto& e) { sheet->adoptPickedApp(bundleId, name, e); });
            });
        }).tag("chooseApp"));
    }
    return ui::HStack(std::move(items), 10)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 28, std::nullopt, std::nullopt)
        .onDrop({ui::DropItem::Kind::fileURL}, ui::Binding<bool>::constant(false),
                [sheet, cell](const std::vector<ui::DropItem>& items, platform::Point) {
                    // False refuses a drop that has no items. From here on the drop is accepted,
                    // even if it turns out not to be an app, in which case nothing changes.
                    if (items.empty()) return false;
                    const std::string path = items.front().path();
                    // Looks at the path and not at the raw text, so a file URL is tested the same
                    // way. The comparison is exact and needs the ending ".app".
                    if (sheetValuesPath(path).extension() != ".app") return true;
                    const auto info = appInfo(path);
                    if (!info) return true;
                    // The edit is queued on the main queue, so the drop handler returns before the
                    // state changes. The app's details are captured by value, since the local
                    // variable is gone by then.
                    platform::MainQueue::async([sheet, cell, info] {
                        edit(sheet, cell,
                             [&](auto& e) { sheet->adoptPickedApp(info->bundleId, info->name, e); });
                    });
                    return true;
                })
        .tag("appBrowseRow");
}

ui::View AddShortcutSheet::scriptEditor(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    // Text to paste is prose and gets the normal font; the other kinds shown in this editor use a
    // fixed-width one.
    const FontDesign design = s.actionType == "paste" ? FontDesign::default_ : FontDesign::monospaced;
    std::vector<ui::View> layers{
        ui::TextEditor(field(sheet, cell, &EditState::script))
            .font(Font::system(13, FontWeight::regular, design))
            .flexFrame(std::nullopt, std::nullopt, std::nullopt, 72, std::nullopt, std::nullopt)};
    const std::string prompt = scriptPrompt(s.actionType);
    // The prompt is a separate layer on top of the editor, shown only while the text is empty. It
    // ignores clicks, so they reach the editor below and place the cursor there.
    if (s.script.empty() && !prompt.empty())
        layers.push_back(ui::Text(prompt)
                             .font(Font::system(13))
                             .foreground(Color::tertiary)
                             .padding(platform::EdgeInsets{0, 5, 0, 0})
                             .allowsHitTesting(false)
                             .tag("scriptPrompt"));
    return ui::ZStack(std::move(layers), ui::Alignment::topLeading()).tag("scriptEditor");
}

// Picks the form by the kind's name and returns at the first match. Forms that combine an app with
// something else reuse the same building blocks, and a kind that matches nothing ends at the
// single-line field.
ui::View AddShortcutSheet::valueField(const Sheet& sheet, const StateCell& cell) const {
    const EditState& s = cell.get();
    const std::string& type = s.actionType;
    const auto column = [](std::vector<ui::View> items, double spacing) {
        return ui::VStack(std::move(items), spacing, ui::HorizontalAlignment::leading);
    };
    if (type == "hotkey") return shortcutRecorder(sheet, cell);
    if (type == "appHotkey")
        return column({appBrowseRow(sheet, cell), shortcutRecorder(sheet, cell)}, 8);
    if (type == "wait" || type == "runPill") {
        // For a new pill the id comes from newBase and not from a random one, so the step that the
        // editor sees keeps its identity each time the binding is read.
        const platform::Uuid id = original ? original->id : s.newBase.id;
        StepValueEditor editor;
        editor.step = ui::Binding<SliceConfig>(
            [cell, id] {
                // Each read builds the step afresh from the current state, so the edit state stays
                // the one place where the value lives. An empty script is passed as absent.
                SliceConfig step = SliceConfig::blank(id);
                const EditState& now = cell.get();
                step.actionType = now.actionType;
                if (!now.script.empty()) step.script = now.script;
                return step;
            },
            [sheet, cell](SliceConfig written) {
                // Only script is taken back; other fields that the editor may have changed on the
                // step are dropped. An absent script becomes empty text, the reverse of the read
                // above.
                edit(sheet, cell, [&](auto& e) { e.script = written.script.value_or(""); });
            });
        // A new pill passes no id here, although the step itself carries one.
        editor.editingID = original ? std::optional<platform::Uuid>(original->id) : std::nullopt;
        editor.openEditor = [](std::optional<SliceConfig>) {};
        return ui::View(editor)
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt,
                       ui::Alignment{ui::HorizontalAlignment::leading})
            .tag("stepValue");
    }
    if (type == "window") {
        // The script holds the command's raw value. Empty or unknown text gives no command, and
        // the button then asks for a choice.
        const auto command = WindowCommands::fromRawValue(s.script);
        std::vector<ui::View> label;
        if (command) {
            label.push_back(ui::View(WindowGlyph{*command}).frame(26, 20));
            label.push_back(ui::Text(WindowCommands::label(*command)).font(Font::system(13)).lineLimit(1));
        } else {
            label.push_back(ui::Symbol("macwindow").foreground(Color::secondary));
            label.push_back(
                ui::Text("Choose a window action").font(Font::system(13)).foreground(Color::secondary));
        }
        label.push_back(ui::Spacer(8));
        // The arrow points right while the grid is closed and is turned by 90 degrees while it is
        // open.
        label.push_back(ui::Symbol("chevron.right")
                            .font(Font::system(12, FontWeight::semibold))
                            .foreground(Color::tertiary)
                            .rotationEffect(s.windowGridOpen ? 90 : 0));
        // The rectangular content shape makes the whole row react to clicks, including the empty
        // space between the label and the arrow.
        return ui::Button(ui::HStack(std::move(label), 10)
                              .flexFrame(std::nullopt, std::nullopt, std::nullopt, 28,
                                         std::nullopt, std::nullopt)
                              .contentShape(ui::AnyShape(ui::Rectangle{})),
                          [sheet, cell] {
                              edit(sheet, cell, [](auto& e) { e.windowGridOpen = !e.windowGridOpen; });
                          })
            .buttonStyle(ui::ButtonStyle::plain)
            .focusEffectDisabled()
            .tag("windowCommandButton");
    }
    if (type == "layout") {
        // Follows the configured pill size within 62 to 90: a size of 50 gives a height of 62, 75
        // stays 75 and 120 gives 90.
        const double pill = std::clamp(ConfigManager::shared().config().appearance.pillSize, 62.0, 90.0);
        return ui::View(LayoutGlyph{s.placements, false}).frame(220, pill).tag("layoutPicture");
    }
    if (type == "launch" || type == "appContext") return appBrowseRow(sheet, cell);
    if (type == "system") return systemChipGrid(sheet, cell);
    if (type == "appSystem")
        return column({appBrowseRow(sheet, cell), systemChipGrid(sheet, cell)}, 8);
    if (type == "dial") return dialForm(sheet, cell);
    if (type == "file") {
        const bool set = !s.script.empty();
        std::optional<platform::drawing::Image> icon;
        if (set) icon = PillChip::fileIcon(s.script);
        // A chosen file without an icon gets an empty view. It is still framed to 28 by 28 below,
        // so the name does not move sideways.
        const ui::View picture =
            set ? (icon ? ui::Picture(*icon).resizable().aspectRatio(1) : ui::View{})
                : ui::Symbol("folder").font(Font::system(18)).foreground(Color::secondary);
        // A path that ends in a slash has no last part. For "/Volumes/Work/" this is empty, and
        // the row shows the whole path instead.
        const std::string shown = set ? fs::path(s.script).filename().string() : "";
        return ui::HStack({picture.frame(28, 28),
                           sheetValuesName(set ? (shown.empty() ? s.script : shown)
                                               : std::string("No file or folder chosen"),
                                           set),
                           ui::Spacer(8),
                           sheetValuesChooser(set ? "Change…" : "Choose…",
                                              [sheet, cell] { chooseFile(sheet, cell); })
                               .tag("chooseFile")},
                          10)
            .flexFrame(std::nullopt, std::nullopt, std::nullopt, 28, std::nullopt, std::nullopt)
            .overlay(ui::strokeBorder(ui::RoundedRectangle{10, ui::Corners::continuous},
                                      Color::accent, ui::strokeWidth(s.fileDropTargeted ? 2 : 0)))
            .tag("fileBox");
    }
    // The steps are edited elsewhere; this form only reports how many there are, with a hint in
    // place of "0 steps".
    if (type == "sequence")
        return ui::Text(s.steps.empty() ? std::string("Add steps below")
                                        : sheetValuesCount(s.steps.size(), "step") +
                                              " — run top to bottom, below")
            .font(Font::system(13))
            .foreground(Color::secondary)
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                       std::nullopt, std::nullopt, std::nullopt,
                       ui::Alignment{ui::HorizontalAlignment::leading})
            .tag("stepCount");
    if (type == "submenu") {
        std::size_t count = 0;
        // Uses the same order as assembleSlice, host's children, then template's, then the pill's
        // own, so the number agrees with what saving would store.
        if (pendingChildren)
            count = pendingChildren->size();
        else if (s.templateChildren)
            count = s.templateChildren->size();
        else if (original && original->children)
            count = original->children->size();
        // The row can be opened only for an existing pill whose host supplied a handler. Otherwise
        // it is disabled and has no arrow.
        const bool opens = isEditing() && static_cast<bool>(onConfigureChildren);
        return ui::View(SettingsLinkRow{"circle.grid.2x2", SettingsLook::hue("submenu"),
                                        isEditing() ? sheetValuesCount(count, "pill") + " inside"
                                                    : std::string("Add its pills after creating it"),
                                        std::nullopt,
                                        opens ? SettingsTrailing::chevron() : SettingsTrailing::none(),
                                        [sheet] {
                                            // Tested again at the moment of the click, because
                                            // calling an empty std::function throws.
                                            if (sheet->onConfigureChildren) sheet->onConfigureChildren();
                                        }})
            .disabled(!opens)
            .tag("configureChildren");
    }
    // These kinds may hold several lines of text, so they get the multi-line editor.
    if (type == "paste" || type == "typeText" || type == "shell" || type == "applescript")
        return scriptEditor(sheet, cell);
    // Serves url, notion, shortcut and any kind not named above. The prompt may be empty here.
    return largeField(field(sheet, cell, &EditState::script), scriptPrompt(type), std::nullopt)
        .tag("valueField");
}

// Lets the user choose one file or folder and changes the state only after a confirmed choice.
void AddShortcutSheet::chooseFile(const Sheet& sheet, const StateCell& cell) {
    platform::OpenPanel panel;
    panel.canChooseFiles = true;
    panel.canChooseDirectories = true;
    panel.allowsMultipleSelection = false;
    // The panel opens at a folder worked out from the current value, with existence checks and the
    // home lookup passed in as functions. If none is found, the panel's own starting folder is
    // left alone.
    if (const auto start = FilePill::startFolder(
            cell.get().script, [](const std::string& p) { return platform::Files::exists(p); },
            platform::Paths::homeOf))
        panel.directoryURL = fs::path(*start);
    panel.setLevel(103);
    panel.orderFrontRegardless();
    // Blocks until the dialog is closed, so the response is final when the next line reads it.
    const platform::ModalResponse response = runSystemDialog([&] { return panel.runModal(); });
    // Cancelling, or confirming without a URL, leaves the previous file in place.
    if (response != platform::ModalResponses::ok || !panel.url()) return;
    const std::string path = panel.url()->string();
    edit(sheet, cell, [&](auto& e) { adoptFile(path, e); });
}

}  // namespace kestramond
