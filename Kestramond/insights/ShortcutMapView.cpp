#include "Kestramond/insights/ShortcutMapView.h"

#include <limits>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/ShortcutMapData.h"
#include "Kestramond/insights/ShortcutMapDetective.h"
#include "Kestramond/insights/ShortcutMapWindowController.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "KestramondCore/library/RelativeTime.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/RelativeDateFormatter.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

constexpr double kMapWide = std::numeric_limits<double>::infinity();
// The caption fonts of the platform.
const Font kMapCaption = Font::system(10);

std::string mapJoined(const std::vector<std::string>& parts, const std::string& between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? between : std::string()) + parts[i];
    return out;
}

std::string mapRelative(platform::Date date) {
    return RelativeTime::string(date, platform::Clock::shared().now(),
                                platform::RelativeDateFormatter::abbreviated());
}

ui::View mapCountChip(std::size_t count) {
    return ui::Text(std::to_string(count))
        .font(Font::system(10.5, FontWeight::medium))
        .foreground(Color::secondary)
        .padding(EdgeInsets{2, 6, 2, 6})
        .background(ui::fill(ui::Capsule{}, Color::primary.opacity(0.08)));
}

ui::View mapKeycap(const std::string& display) {
    return ui::Text(display)
        .font(Font::system(11.5, FontWeight::medium, FontDesign::monospaced))
        .padding(EdgeInsets{3, 7, 3, 7})
        .background(ui::fill(ui::RoundedRectangle{5}, Color::primary.opacity(0.08)));
}

ui::View mapEmptyNote(const std::string& text) {
    return ui::Text(text).font(kMapCaption).foreground(Color::secondary).padding(EdgeInsets{4, 8, 4, 8});
}

ui::View mapShortcutRow(const std::string& label, const std::string& display, double lead = 0) {
    // The label takes the room the key-cap leaves, at least 12 points plus spacing short of it.
    return ui::HStack({ui::Text(label)
                           .font(Font::system(12.5))
                           .lineLimit(1)
                           .truncationMode(ui::TruncationMode::middle),
                       ui::Spacer(12), mapKeycap(display)},
                      10)
        .padding(EdgeInsets{3, 8 + lead, 3, 8});
}

ui::View mapDatedRow(const std::string& display, const std::string& verdict, Color color,
                     platform::Date when) {
    return ui::HStack({mapKeycap(display),
                       ui::Text(verdict).font(Font::system(11.5)).lineLimit(1).foreground(color),
                       ui::Spacer(8),
                       ui::Text(mapRelative(when)).font(kMapCaption).foreground(Color::secondary)},
                      8)
        .padding(EdgeInsets{3, 8, 3, 8});
}

ui::View mapChevron(bool expanded, double size) {
    return ui::Symbol("chevron.right")
        .font(Font::system(size, FontWeight::semibold))
        .foreground(Color::secondary)
        .rotationEffect(expanded ? 90 : 0);
}

ui::View mapPlainButton(ui::View label, std::function<void()> action) {
    return ui::Button(std::move(label), std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusEffectDisabled();
}

ui::View mapCardBackground(ui::View column) {
    return column.background(ui::fill(ui::RoundedRectangle{10}, Color::primary.opacity(0.05)));
}

// The expanded part of a card: a divider inset 12, then the content.
ui::View mapCardContent(std::vector<ui::View> rows) {
    return ui::VStack({ui::Divider().padding(EdgeInsets{0, 12, 0, 12}),
                       ui::VStack(std::move(rows), 2, ui::HorizontalAlignment::leading)
                           .padding(EdgeInsets{8, 10, 8, 10})},
                      0, ui::HorizontalAlignment::leading);
}

ui::View mapAppIcon(const std::string& bid, double side) {
    if (const auto icon = AppIconCache::icon(bid))
        return ui::Picture(*icon).resizable().aspectFit().frame(side, side);
    return ui::View{};
}

}  // namespace

ShortcutMapModel::ShortcutMapModel() : store(ShortcutMapStore::load()) {}

void ShortcutMapModel::openScan() {
    kestramondRows = ShortcutMapData::kestramondShortcuts();
    systemRows = ShortcutMapData::systemShortcuts();
    notify();
    const auto& captured = ShortcutMapWindowController::shared().capturedApp;
    if (!captured || !captured->bundleIdentifier) return;
    const std::string bid = *captured->bundleIdentifier;
    if (store.apps.contains(bid)) {
        expandedApps.insert(bid);
        notify();
    }
    rescan(bid, captured->localizedName ? *captured->localizedName : AppName::display(bid));
}

void ShortcutMapModel::rescan(const std::string& bid, const std::string& name) {
    const std::weak_ptr<ShortcutMapModel> weak = weak_from_this();
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [weak, bid, name] {
        std::vector<MappedShortcut> rows = ShortcutMapData::appShortcuts(bid);
        platform::MainQueue::async([weak, bid, name, rows = std::move(rows)] {
            const auto self = weak.lock();
            if (!self) return;
            if (!rows.empty()) self->store.record(bid, name, rows);
            if (self->store.apps.contains(bid)) self->expandedApps.insert(bid);
            self->notify();
        });
    });
}

ShortcutMapModel::Verdict ShortcutMapModel::verdict(const std::string& chord) const {
    const std::string key = RecommendationEngine::normalized(chord);
    Verdict v;
    for (const MappedShortcut& row : kestramondRows)
        if (row.chordKey == key) {
            v.globals.push_back(std::string(BuildInfo::kProductName) + " — " + row.label);
            break;
        }
    for (const MappedShortcut& row : systemRows)
        if (row.chordKey == key) {
            v.globals.push_back("macOS — " + row.label);
            break;
        }
    for (const auto& [bid, scan] : store.appsByName())
        for (const ShortcutMapStore::SavedShortcut& s : scan->shortcuts)
            if (s.key == key) {
                v.apps.push_back({bid, scan->name, s.label});
                break;
            }
    return v;
}

std::string ShortcutMapModel::verdictText(const Verdict& v) {
    if (!v.globals.empty()) return "taken: " + mapJoined(v.globals, " · ");
    std::string text = "free";
    if (const std::size_t n = v.apps.size(); n > 0)
        text += " · overrides " + std::to_string(n) + " app" + (n == 1 ? "" : "s");
    return text;
}

void ShortcutMapModel::setProbe(const std::string& chord) {
    if (chord == probe) return;
    probe = chord;
    if (!chord.empty())
        store.recordTest(RecommendationEngine::normalized(chord), HotkeyDisplay::format(chord),
                         verdictText(verdict(chord)));
    notify();
}

void ShortcutMapModel::toggle(const std::function<void()>& flip) {
    ui::withAnimation(ui::Animation::easeOut(0.15), [&] {
        flip();
        notify();
    });
}

namespace {

struct ShortcutMapParts {
    const std::shared_ptr<ShortcutMapModel>& model;

    // A toggle of the model's state, run inside the cards' animation.
    std::function<void()> flip(std::function<void(ShortcutMapModel&)> change) const {
        std::weak_ptr<ShortcutMapModel> weak = model;
        return [weak, change] {
            if (const auto m = weak.lock()) m->toggle([&] { change(*m); });
        };
    }

    ui::View card(const std::string& icon, Color tint, const std::string& title, std::size_t count,
                  bool expanded, std::function<void(ShortcutMapModel&)> change,
                  const std::function<std::vector<ui::View>()>& content) const {
        const ui::View header =
            mapPlainButton(ui::HStack({ui::Symbol(icon)
                                           .font(Font::system(12, FontWeight::semibold))
                                           .foreground(tint)
                                           .frame(26, 26)
                                           .background(ui::fill(ui::RoundedRectangle{7}, tint.opacity(0.16))),
                                       ui::Text(title).font(Font::system(13, FontWeight::semibold)),
                                       mapCountChip(count), ui::Spacer(), mapChevron(expanded, 10)},
                                      10)
                               .padding(12)
                               .contentShape(ui::Rectangle{}),
                           flip(std::move(change)));
        std::vector<ui::View> column{header};
        if (expanded) column.push_back(mapCardContent(content()));
        return mapCardBackground(ui::VStack(std::move(column), 0, ui::HorizontalAlignment::leading))
            .tag(title);
    }

    ui::View categoryGroup(const std::string& name,
                           const std::vector<ShortcutMapStore::SavedShortcut>& rows) const {
        const bool expanded = model->expandedCategories.contains(name);
        std::vector<ui::View> column{mapPlainButton(
            ui::HStack({mapChevron(expanded, 9),
                        ui::Text(name).font(Font::system(12, FontWeight::medium)),
                        mapCountChip(rows.size()), ui::Spacer()},
                       7)
                .padding(EdgeInsets{5, 6, 5, 6})
                .contentShape(ui::Rectangle{}),
            flip([name](ShortcutMapModel& m) {
                if (!m.expandedCategories.erase(name)) m.expandedCategories.insert(name);
            }))};
        if (expanded)
            for (const auto& s : rows) column.push_back(mapShortcutRow(s.label, s.display, 16).id(s.key));
        return ui::VStack(std::move(column), 2, ui::HorizontalAlignment::leading);
    }

    ui::View appCard(const std::string& bid, const ShortcutMapStore::AppScan& scan) const {
        const bool expanded = model->expandedApps.contains(bid);
        auto flipApp = flip([bid](ShortcutMapModel& m) {
            if (!m.expandedApps.erase(bid)) m.expandedApps.insert(bid);
        });
        ui::View icon = mapAppIcon(bid, 26);
        if (icon.isEmpty()) icon = ui::Symbol("app.dashed").frame(26, 26);
        std::vector<ui::View> header{
            mapPlainButton(ui::HStack({icon, ui::Text(scan.name).font(Font::system(13, FontWeight::semibold)),
                                       mapCountChip(scan.shortcuts.size())},
                                      10)
                               .contentShape(ui::Rectangle{}),
                           flipApp),
            ui::Spacer(),
            ui::Text(mapRelative(scan.scanned)).font(kMapCaption).foreground(Color::secondary)};
        if (!platform::Workspace::shared().runningApplications(bid).empty()) {
            std::weak_ptr<ShortcutMapModel> weak = model;
            const std::string name = scan.name;
            header.push_back(ui::Button("Rescan",
                                        [weak, bid, name] {
                                            if (const auto m = weak.lock()) m->rescan(bid, name);
                                        })
                                 .controlSize(ui::ControlSize::small));
        }
        header.push_back(mapPlainButton(mapChevron(expanded, 10), flipApp));
        std::vector<ui::View> column{ui::HStack(std::move(header), 10).padding(12)};
        if (expanded) {
            std::vector<ui::View> groups;
            for (const auto& [name, rows] : ShortcutMapStore::categoryGroups(scan))
                groups.push_back(categoryGroup(name, rows).id(name));
            column.push_back(mapCardContent(std::move(groups)));
        }
        return mapCardBackground(ui::VStack(std::move(column), 0, ui::HorizontalAlignment::leading));
    }

    ui::View verdictBox(const ShortcutMapModel::Verdict& v) const {
        const bool free = v.isFree();
        const Color color = free ? Color::green : Color::orange;
        std::vector<ui::View> column{
            ui::HStack({ui::Symbol(free ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"),
                        ui::Text(free ? std::string("Free globally")
                                      : "Taken globally: " + mapJoined(v.globals, "  ·  "))
                            .lineLimit(2)},
                       7)
                .font(Font::system(12, FontWeight::medium))
                .foreground(color)};
        if (!v.apps.empty()) {
            std::vector<ui::View> chips{
                ui::Text("Would override:").font(Font::system(11)).foreground(Color::secondary)};
            for (const auto& app : v.apps)
                chips.push_back(
                    ui::HStack({mapAppIcon(app.bid, 14),
                                ui::Text("\u201C" + app.label + "\u201D")
                                    .font(Font::system(11))
                                    .foreground(Color::secondary)
                                    .lineLimit(1)},
                               3)
                        .padding(EdgeInsets{2, 5, 2, 5})
                        .background(ui::fill(ui::Capsule{}, Color::primary.opacity(0.07)))
                        .help(app.name + ": " + app.label)
                        .id(app.bid));
            column.push_back(ui::HStack(std::move(chips), 4));
        }
        return ui::VStack(std::move(column), 4, ui::HorizontalAlignment::leading)
            .padding(EdgeInsets{7, 10, 7, 10})
            .flexFrame(std::nullopt, std::nullopt, kMapWide, std::nullopt, std::nullopt, std::nullopt,
                       ui::Alignment::leading())
            .background(ui::fill(ui::RoundedRectangle{8}, color.opacity(0.12)))
            .tag("verdictBox");
    }

    ui::View checker() const {
        std::weak_ptr<ShortcutMapModel> weak = model;
        const ui::Binding<std::string> probe{
            [weak] {
                const auto m = weak.lock();
                return m ? m->probe : std::string();
            },
            [weak](std::string chord) {
                if (const auto m = weak.lock()) m->setProbe(chord);
            }};
        HotkeyRecorderField recorder;
        recorder.value = probe;
        recorder.placeholder = "Record a shortcut";
        recorder.allowsClear = true;
        recorder.accepts = HotkeyRecorderField::Accepts::chord;
        std::vector<ui::View> column{ui::HStack(
            {ui::Text("Is this shortcut free?")
                 .font(Font::system(13, FontWeight::semibold))
                 .fixedSize(true, false),
             ui::View(recorder).frame(170, 30).focusEffectDisabled(), ui::Spacer(),
             ui::Button("Rescan",
                        [weak] {
                            if (const auto m = weak.lock()) m->openScan();
                        })},
            10)};
        if (!model->probe.empty()) column.push_back(verdictBox(model->verdict(model->probe)));
        return ui::VStack(std::move(column), 10, ui::HorizontalAlignment::leading);
    }

    ui::View detectiveCard() const {
        const auto& sightings = ShortcutMapDetective::shared().sightings();
        return card("waveform.badge.magnifyingglass", Color::orange, "Press detective", sightings.size(),
                    model->expDetective, [](ShortcutMapModel& m) { m.expDetective = !m.expDetective; },
                    [&sightings] {
                        std::vector<ui::View> rows{
                            ui::Text("Switch to any app and press a shortcut — who really receives it "
                                     "appears here. Catches background apps' globals; a few "
                                     "system-reserved combos (like ⌘Space) are invisible even here — "
                                     "the macOS System list covers those.")
                                .font(kMapCaption)
                                .foreground(Color::secondary)
                                .multilineTextAlignment(ui::TextAlignment::leading)
                                .padding(EdgeInsets{0, 8, 4, 8})};
                        for (const auto& s : sightings)
                            rows.push_back(mapDatedRow(s.display, s.verdict,
                                                       s.certain ? Color::orange : Color::secondary,
                                                       s.when)
                                               .id(s.id));
                        return rows;
                    });
    }

    ui::View sections() const {
        const ShortcutMapModel& m = *model;
        std::vector<ui::View> out;
        out.push_back(card("circle.hexagongrid.fill", Color::pink, std::string(BuildInfo::kProductName), m.kestramondRows.size(),
                           m.expKestramond, [](ShortcutMapModel& s) { s.expKestramond = !s.expKestramond; },
                           [&m] {
                               std::vector<ui::View> rows;
                               for (const auto& r : m.kestramondRows)
                                   rows.push_back(mapShortcutRow(r.label, r.display).id(r.id));
                               if (rows.empty()) rows.push_back(mapEmptyNote("No hotkeys configured"));
                               return rows;
                           }));
        for (const auto& [bid, scan] : m.store.appsByName()) out.push_back(appCard(bid, *scan).id(bid));
        out.push_back(card("apple.logo", Color::gray, "macOS System", m.systemRows.size(), m.expSystem,
                           [](ShortcutMapModel& s) { s.expSystem = !s.expSystem; },
                           [&m] {
                               std::vector<ui::View> rows;
                               for (const auto& r : m.systemRows)
                                   rows.push_back(mapShortcutRow(r.label, r.display).id(r.id));
                               if (rows.empty())
                                   rows.push_back(mapEmptyNote("Could not read the system shortcut list"));
                               return rows;
                           }));
        out.push_back(detectiveCard());
        out.push_back(card("checkmark.seal.fill", Color::green, "Tested combos", m.store.tested.size(),
                           m.expTested, [](ShortcutMapModel& s) { s.expTested = !s.expTested; },
                           [&m] {
                               std::vector<ui::View> rows;
                               for (const auto& t : m.store.tested) {
                                   const bool free = platform::text::lowercased(t.verdict).starts_with("free");
                                   rows.push_back(mapDatedRow(t.display, t.verdict,
                                                              free ? Color::green : Color::orange, t.when)
                                                      .id(t.key));
                               }
                               if (rows.empty())
                                   rows.push_back(mapEmptyNote("Combos you check above are remembered here."));
                               return rows;
                           }));
        return ui::VStack(std::move(out), 10, ui::HorizontalAlignment::leading).padding(14);
    }
};

}  // namespace

ui::View ShortcutMapView::body(ui::Context& ctx) const {
    if (!model) return ui::View{};
    ShortcutMapWindowController& ctl = ShortcutMapWindowController::shared();
    ctx.observe(ctl);
    ctx.observe(ShortcutMapDetective::shared());
    model->changed = ctx.invalidator();
    const ShortcutMapParts parts{model};
    std::weak_ptr<ShortcutMapModel> weak = model;
    auto scan = [weak] {
        if (const auto m = weak.lock()) m->openScan();
    };
    return ui::VStack({parts.checker().padding(14), ui::Divider(), ui::ScrollView(parts.sections())}, 0)
        .flexFrame(kMinWidth, std::nullopt, kMapWide, kMinHeight, std::nullopt, kMapWide,
                   ui::Alignment::top())
        .onAppear(scan)
        .onChange(ctl.openToken(), scan);
}

}  // namespace kestramond
