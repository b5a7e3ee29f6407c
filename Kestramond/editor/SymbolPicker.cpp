#include "Kestramond/editor/SymbolPicker.h"

#include <limits>
#include <utility>

#include "Kestramond/editor/SymbolCatalog.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using SymbolSection = SFSymbolPicker::Section;

namespace {

const std::vector<SymbolSection>& symbolPickerCurated() {
    static const auto* sections = new std::vector<SymbolSection>{
        {"General",
         {"star",
          "star.fill",
          "heart",
          "heart.fill",
          "bolt",
          "bolt.fill",
          "flame",
          "flame.fill",
          "flag",
          "flag.fill",
          "bell",
          "bell.fill",
          "tag",
          "tag.fill",
          "bookmark",
          "bookmark.fill",
          "pin",
          "pin.fill",
          "lock",
          "lock.fill",
          "lock.open",
          "key",
          "key.fill",
          "eye",
          "eye.fill",
          "eye.slash",
          "eye.slash.fill",
          "hand.raised",
          "hand.raised.fill",
          "hand.thumbsup",
          "hand.thumbsdown"}},
        {"Editing",
         {"scissors", "doc.on.doc", "doc.on.clipboard", "doc.on.clipboard.fill", "pencil",
          "pencil.circle", "eraser", "paintbrush", "paintbrush.fill", "slider.horizontal.3",
          "tuningfork", "wand.and.stars", "selection.pin.in.out", "crop", "aspectratio"}},
        {"Arrows",
         {"arrow.uturn.backward", "arrow.uturn.forward", "arrow.clockwise",
          "arrow.counterclockwise", "arrow.up", "arrow.down", "arrow.left", "arrow.right",
          "arrow.up.arrow.down", "arrow.left.arrow.right", "arrow.triangle.2.circlepath",
          "arrow.3.trianglepath", "arrowshape.turn.up.left", "arrowshape.turn.up.right",
          "arrow.up.left.and.arrow.down.right", "arrow.down.right.and.arrow.up.left"}},
        {"Media", {"play",          "play.fill",      "pause",
                   "pause.fill",    "stop",           "stop.fill",
                   "backward",      "backward.fill",  "forward",
                   "forward.fill",  "backward.end",   "forward.end",
                   "shuffle",       "repeat",         "speaker",
                   "speaker.fill",  "speaker.wave.2", "speaker.wave.2.fill",
                   "speaker.slash", "music.note",     "music.note.list",
                   "mic",           "mic.fill",       "mic.slash",
                   "video",         "video.fill",     "video.slash"}},
        {"Navigation",
         {"house",
          "house.fill",
          "gear",
          "gearshape",
          "gearshape.fill",
          "magnifyingglass",
          "magnifyingglass.circle",
          "globe",
          "globe.americas",
          "network",
          "wifi",
          "antenna.radiowaves.left.and.right",
          "sidebar.left",
          "sidebar.right",
          "rectangle.split.3x1",
          "rectangle.split.2x1",
          "rectangle.split.1x2",
          "square.grid.2x2",
          "square.grid.3x3",
          "rectangle.3.group",
          "rectangle.on.rectangle",
          "macwindow",
          "macwindow.on.rectangle"}},
        {"Files",
         {"doc", "doc.fill", "doc.text", "doc.text.fill", "folder", "folder.fill",
          "folder.badge.plus", "tray", "tray.fill", "tray.and.arrow.down", "tray.and.arrow.up",
          "externaldrive", "internaldrive", "archivebox", "archivebox.fill", "trash", "trash.fill",
          "xmark.bin", "xmark.bin.fill"}},
        {"Communication",
         {"envelope", "envelope.fill", "envelope.open", "bubble.left", "bubble.left.fill",
          "bubble.right", "bubble.right.fill", "phone", "phone.fill", "phone.arrow.up.right",
          "video.bubble.left", "ellipsis.message"}},
        {"People",
         {"person", "person.fill", "person.2", "person.2.fill", "person.circle",
          "person.crop.circle", "person.badge.plus", "person.badge.minus"}},
        {"Devices",
         {"desktopcomputer", "laptopcomputer", "iphone", "ipad", "keyboard", "computermouse",
          "gamecontroller", "headphones", "display", "display.2", "tv", "hifispeaker"}},
        {"Development",
         {"terminal", "terminal.fill", "chevron.left.forwardslash.chevron.right", "curlybraces",
          "number", "textformat", "ladybug", "ant", "hammer", "wrench", "wrench.and.screwdriver"}},
        {"System",
         {"power", "bolt.circle", "battery.100", "battery.50", "sun.max", "sun.max.fill", "moon",
          "moon.fill", "cloud", "cloud.fill", "cloud.rain", "snowflake"}},
        {"Indicators",
         {"plus", "plus.circle", "minus", "minus.circle", "xmark", "xmark.circle", "checkmark",
          "checkmark.circle", "exclamationmark.triangle", "questionmark.circle", "info.circle",
          "chevron.up", "chevron.down", "chevron.left", "chevron.right"}},
        {"Misc",
         {"app",
          "app.fill",
          "app.badge",
          "square.and.arrow.up",
          "square.and.arrow.down",
          "link",
          "link.circle",
          "paperclip",
          "photo",
          "photo.fill",
          "camera",
          "camera.fill",
          "qrcode",
          "barcode",
          "map",
          "mappin",
          "location",
          "location.fill",
          "scope",
          "clock",
          "clock.fill",
          "timer",
          "alarm",
          "stopwatch",
          "calendar",
          "chart.bar",
          "chart.pie",
          "chart.line.uptrend.xyaxis",
          "dollarsign.circle",
          "creditcard",
          "cart",
          "cart.fill",
          "lightbulb",
          "lightbulb.fill",
          "flashlight.on.fill",
          "flashlight.off.fill"}},
    };
    return *sections;
}

// Built once from the catalogue; forgotten between tests.
std::optional<std::vector<SymbolSection>>& symbolPickerCategoriesCache() {
    static std::optional<std::vector<SymbolSection>>& cache =
        []() -> std::optional<std::vector<SymbolSection>>& {
        auto* made = new std::optional<std::vector<SymbolSection>>;
        platform::ResetHooks::add("SFSymbolPicker", [made] { made->reset(); });
        return *made;
    }();
    return cache;
}

bool symbolPickerCatalogued() {
    return !SymbolCatalog::all().empty();
}

// The picker's grid: six fixed columns 52 points wide, 6 points apart.
ui::View symbolPickerGrid(const SymbolSection& section, const ui::Binding<std::string>& selection,
                          const std::function<void(const std::string&)>& choose) {
    const std::string chosen = selection.get();
    std::vector<ui::GridItem> columns(6, ui::GridItem::fixed(52, 6));
    const std::vector<std::string> symbols = section.symbols;
    ui::LazySection cells;
    cells.count = static_cast<int>(symbols.size());
    cells.idOf = ui::idsOf(symbols);
    cells.make = [symbols, chosen, choose](int i) {
        const std::string& name = symbols[static_cast<std::size_t>(i)];
        return ui::Button(
                   ui::Symbol(name)
                       .font(Font::system(18))
                       .frame(50, 44)
                       .background(ui::fill(ui::RoundedRectangle{12, ui::Corners::continuous},
                                            Color::primary.opacity(name == chosen ? 0.12 : 0.04))),
                   [choose, name] { choose(name); })
            .buttonStyle(ui::ButtonStyle::plain)
            .help(name)
            .tag("symbol:" + name);
    };
    return ui::LazyVGrid(std::move(columns), {std::move(cells)}, 6);
}

}  // namespace

const std::vector<SymbolSection>& SFSymbolPicker::curated() {
    return symbolPickerCurated();
}

const std::vector<SymbolSection>& SFSymbolPicker::categories() {
    auto& cache = symbolPickerCategoriesCache();
    if (cache) return *cache;
    std::vector<SymbolSection> sections;
    if (symbolPickerCatalogued() && !SymbolCatalog::categories().empty()) {
        for (const auto& category : SymbolCatalog::categories())
            sections.push_back({category.label, category.symbols});
    } else {
        sections = curated();
    }
    cache = std::move(sections);
    return *cache;
}

std::vector<SymbolSection> SFSymbolPicker::filteredCategories(const std::string& search, bool browseAll) {
    const std::string query = platform::text::lowercased(platform::text::trimWhitespace(search));
    if (query.empty()) {
        if (browseAll) return categories();
        std::vector<SymbolSection> common;
        if (!SymbolRecents::names().empty()) common.push_back({"Recents", SymbolRecents::names()});
        common.insert(common.end(), curated().begin(), curated().end());
        return common;
    }
    if (symbolPickerCatalogued()) {
        std::vector<std::string> found = SymbolCatalog::search(search);
        if (found.empty()) return {};
        const std::string name =
            std::to_string(found.size()) + " result" + (found.size() == 1 ? "" : "s");
        return {{name, std::move(found)}};
    }
    std::vector<SymbolSection> kept;
    for (const SymbolSection& section : curated()) {
        SymbolSection matching{section.name, {}};
        for (const std::string& symbol : section.symbols)
            if (platform::text::lowercased(symbol).find(query) != std::string::npos)
                matching.symbols.push_back(symbol);
        if (!matching.symbols.empty()) kept.push_back(std::move(matching));
    }
    return kept;
}

std::string SFSymbolPicker::searchPrompt() {
    if (!symbolPickerCatalogued()) return "Search symbols...";
    return "Search all " + std::to_string(SymbolCatalog::all().size()) + " symbols…";
}

ui::View SFSymbolPicker::body(ui::Context& ctx) const {
    const ui::StateRef<std::string> search = ctx.state<std::string>("search", "");
    const ui::StateRef<bool> browseAll = ctx.state<bool>("browseAll", false);
    const ui::EnvironmentValues env = ctx.env();
    const ui::Binding<std::string> chosen = selection;
    auto choose = [chosen, env](const std::string& name) {
        DebugLog::write([&name] { return "[GLYPH] picked '" + name + "'"; });
        chosen.set(name);
        SymbolRecents::record(name);
        env.dismiss();
    };

    const std::string typed = search.get();
    std::vector<ui::View> searchRow{
        ui::Symbol("magnifyingglass").foreground(Color::secondary),
        ui::TextField(searchPrompt(), search.binding())
            .textFieldStyle(ui::TextFieldStyle::plain)
            .tag("symbolSearch"),
        typed.empty() ? ui::View{}
                      : ui::Button(ui::Symbol("xmark.circle.fill").foreground(Color::tertiary),
                                   [search] { search.set(""); })
                            .buttonStyle(ui::ButtonStyle::plain)
                            .tag("clearSearch"),
    };
    ui::View searchBar = ui::HStack(std::move(searchRow))
                             .padding(8)
                             .background(ui::ColorView(Color::controlBackground))
                             .clipShape(ui::RoundedRectangle{12, ui::Corners::continuous});

    ui::View modes;
    if (typed.empty() && symbolPickerCatalogued())
        modes =
            ui::Picker("", browseAll.binding(),
                       std::vector<std::pair<bool, ui::PickerOption>>{
                           {false, {"Common", "common", {}, {}}}, {true, {"All", "all", {}, {}}}})
                .pickerStyle(ui::PickerStyle::segmented)
                .labelsHidden()
                .tag("browseMode");

    const bool none = chosen.get().empty();
    ui::View noIcon =
        ui::Button(
            ui::HStack({ui::Symbol("nosign").font(Font::system(14)).foreground(Color::secondary),
                        ui::Text("No icon").foreground(Color::secondary), ui::Spacer(),
                        none ? ui::Symbol("checkmark").foreground(Color::secondary) : ui::View{}},
                       8)
                .padding(platform::EdgeInsets{6, 8, 6, 8})
                .background(ui::fill(ui::RoundedRectangle{12, ui::Corners::continuous},
                                     Color::primary.opacity(none ? 0.08 : 0))),
            [chosen, env] {
                chosen.set("");
                env.dismiss();
            })
            .buttonStyle(ui::ButtonStyle::plain)
            .tag("noIcon");

    std::vector<ui::View> blocks{noIcon};
    for (const SymbolSection& section : filteredCategories(typed, browseAll.get()))
        blocks.push_back(ui::VStack({ui::Text(platform::text::uppercased(section.name))
                                         .font(Font::system(10, FontWeight::semibold))
                                         .foreground(Color::secondary)
                                         .padding(platform::EdgeInsets{0, 4, 0, 4}),
                                     symbolPickerGrid(section, chosen, choose)},
                                    6, ui::HorizontalAlignment::leading)
                             .id(section.name));
    ui::View list = ui::ScrollView(
        ui::VStack(std::move(blocks), 16, ui::HorizontalAlignment::leading).padding(4));

    return ui::VStack({searchBar, modes, list}, 10)
        .padding(12)
        .flexFrame(kWidth, std::nullopt, kWidth, 0, std::nullopt,
                   std::numeric_limits<double>::infinity());
}

// --- The panel -------------------------------------------------------------------------------

namespace {

struct SymbolPickerBody {
    std::string initial;
    std::function<void(const std::string&)> onPick;
    std::function<void()> onCancel;

    ui::View body(ui::Context& ctx) const {
        const ui::StateRef<std::string> icon = ctx.state<std::string>("icon", initial);
        const auto pick = onPick;
        const ui::Binding<std::string> chosen([icon] { return icon.get(); },
                                              [icon, pick](std::string value) {
                                                  icon.set(value);
                                                  pick(value);
                                              });
        ui::View title =
            ui::HStack({ui::Text("Choose an icon").font(Font::system(15, FontWeight::semibold)),
                        ui::Spacer(),
                        ui::Button("Cancel", onCancel)
                            .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                            .tag("cancel")})
                .padding(platform::EdgeInsets{12, 16, 10, 16});
        auto useTyped = [icon, pick] { pick(icon.get()); };
        ui::View typed = ui::HStack({ui::Text("Emoji or text").foreground(Color::secondary),
                                     ui::TextField("", icon.binding())
                                         .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                                         .onSubmit(useTyped)
                                         .frame(140, std::nullopt)
                                         .tag("typedIcon"),
                                     ui::Spacer(),
                                     ui::Button("Use this", useTyped)
                                         .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                                         .tag("useThis")},
                                    8);
        return ui::VStack({title, ui::Divider(),
                           ui::VStack({SFSymbolPicker{chosen}, typed}, 10,
                                      ui::HorizontalAlignment::leading)
                               .padding(14)},
                          0)
            .frame(SymbolPickerWindowController::kSize.width,
                   SymbolPickerWindowController::kSize.height)
            .background(ui::ColorView(Color::windowBackground));
    }
};

}  // namespace

SymbolPickerWindowController& SymbolPickerWindowController::shared() {
    return platform::SharedInstance<SymbolPickerWindowController>::get(
        "SymbolPickerWindowController", [] { return new SymbolPickerWindowController; },
        [](SymbolPickerWindowController& made) {
            if (made.panel) made.panel->setDelegate(nullptr);
        });
}

void SymbolPickerWindowController::show(const std::string& current, platform::Window* over,
                                        std::function<void(const std::string&)> pick) {
    close();
    onPick = std::move(pick);
    std::weak_ptr<bool> alive = alive_;
    SymbolPickerBody body{current,
                          [this, alive](const std::string& value) {
                              if (alive.expired()) return;
                              if (onPick) onPick(value);
                              close();
                          },
                          [this, alive] {
                              if (!alive.expired()) close();
                          }};
    auto made = std::make_shared<ZonePanel>(platform::Rect({0, 0}, kSize),
                                            platform::StyleMask::nonactivatingPanel,
                                            platform::BackingStore::buffered, false);
    made->wantsKey = true;
    made->wantsMain = false;
    made->setReleasedWhenClosed(false);
    made->setOpaque(false);
    made->setClearBackground(true);
    made->setHasShadow(true);
    host_ = std::make_shared<ui::HostingController>(ui::View(std::move(body)));
    made->setContentViewController(host_);
    ui::HostingView& view = host_->hostingView();
    view.setWantsLayer(true);
    view.layer()->cornerRadius = 12;
    view.layer()->masksToBounds = true;
    made->setLevel(kLevel);
    made->setCollectionBehavior(kCollection);
    made->setDelegate(this);
    platform::Window* anchor = over ? over : platform::Application::shared().keyWindow();
    if (anchor)
        made->setFrameOrigin(
            {anchor->frame().midX() - kSize.width / 2, anchor->frame().midY() - kSize.height / 2});
    else
        made->center();
    panel = made;
    panel->makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
}

void SymbolPickerWindowController::close() {
    onPick = nullptr;
    if (!panel) return;
    // The close may come from inside the panel's own content: both live to the next turn.
    std::shared_ptr<ZonePanel> closing = std::exchange(panel, nullptr);
    std::shared_ptr<ui::HostingController> shown = std::exchange(host_, nullptr);
    closing->setDelegate(nullptr);
    closing->close();
    platform::MainQueue::async([closing, shown] {});
}

void SymbolPickerWindowController::windowDidResignKey(platform::Window& window) {
    if (panel && &window == panel.get()) close();
}

}  // namespace kestramond
