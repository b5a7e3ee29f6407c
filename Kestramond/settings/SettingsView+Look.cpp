// The Look tab: the design profiles and their picker, the design section, the card icon style,
// the preview count and the live preview; and the pointer trail's own save.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/settings/DesignSection.h"
#include "Kestramond/settings/KestramondPreview.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/kit/DT.h"
#include "Kestramond/view/kit/SelectAllTextField.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Infinite maximum width for the frames that should fill the tab.
constexpr double kLookWide = std::numeric_limits<double>::infinity();

// Both members point at string literals, which live as long as the program, so nothing has to own
// or free them.
struct LookPreviewPill {
    const char* label;
    const char* icon;
};
// makeSyntheticSlices wraps its index at 16, so the size here and that number must change
// together. Removing entries while keeping the size would leave null pointers at the end.
constexpr LookPreviewPill kLookPreviewPills[16] = {
    {"Copy", "star"},
    {"Paste", "doc.on.doc"},
    {"Cut", "scissors"},
    {"Undo", "arrow.uturn.backward"},
    {"Redo", "arrow.uturn.forward"},
    {"Find", "magnifyingglass"},
    {"Save", "square.and.arrow.down"},
    {"New", "plus"},
    {"Open", "folder"},
    {"Recent", "tray"},
    {"Mark", "bookmark"},
    {"Tag", "tag"},
    {"Flag", "flag"},
    {"Notify", "bell"},
    {"Schedule", "calendar"},
    {"Settings", "gear"},
};

// A key that changes whenever any profile changes, for the preview's change handler.
std::uint64_t lookProfilesKey(const std::vector<DesignProfile>& profiles) {
    // Seeded with the count, then every profile adds its id, its name and its appearance fields.
    // previewBlock compares this key between builds instead of comparing whole profiles.
    std::uint64_t key = profiles.size();
    for (const DesignProfile& p : profiles) {
        key = ui::mixKey(key, std::hash<platform::Uuid>{}(p.id));
        key = ui::mixKey(key, std::hash<std::string>{}(p.name));
        const AppearanceConfig& a = p.appearance;
// The macro runs once for each field in the appearance field list, so a field added there enters
// the key with no edit here. The `fallback` argument is not used.
#define KESTRAMOND_LOOK_KEY(type, name, fallback) key = ui::mixKey(key, ui::valueKey(a.name));
        KESTRAMOND_APPEARANCE_FIELDS(KESTRAMOND_LOOK_KEY)
#undef KESTRAMOND_LOOK_KEY
    }
    return key;
}

}  // namespace

// --- Profiles ------------------------------------------------------------------------------------

void SettingsView::addProfile() {
    // This reference points into the vector and may dangle once push_back reallocates, so the
    // appearance is copied into `made` first and `active` is not touched afterwards. With two
    // profiles and the first one active, the clone is named "Profile 3" and becomes active at
    // index 2.
    const DesignProfile& active = designProfiles[static_cast<std::size_t>(activeProfileIndex)];
    DesignProfile made{platform::Uuid::random(),
                       "Profile " + std::to_string(designProfiles.size() + 1), active.appearance};
    designProfiles.push_back(std::move(made));
    activeProfileIndex = static_cast<int>(designProfiles.size()) - 1;
    updatePreview();
    changed();
}

void SettingsView::removeProfile() {
    // The last profile can't be removed, because the bindings and updatePreview index the list
    // with activeProfileIndex and don't check for an empty one.
    if (designProfiles.size() < 2) return;
    designProfiles.erase(designProfiles.begin() + activeProfileIndex);
    // Removing the last entry moves the selection back one: with three profiles and index 2
    // active, the index becomes 1. Removing an earlier entry keeps the index, and the next profile
    // slides into its place.
    if (activeProfileIndex >= static_cast<int>(designProfiles.size()))
        activeProfileIndex = static_cast<int>(designProfiles.size()) - 1;
    updatePreview();
    changed();
}

// Hands the design section the active profile's appearance as one value. The index is looked up at
// each read and write, not when the binding is made, so the same binding follows a change of
// profile. A write replaces the whole struct, then refreshes the preview model and reports the
// change.
ui::Binding<AppearanceConfig> SettingsView::appearance() {
    std::weak_ptr<SettingsView> weak = weak_from_this();
    return {[weak] {
                auto self = weak.lock();
                if (!self) return AppearanceConfig{};
                return self->designProfiles[static_cast<std::size_t>(self->activeProfileIndex)]
                    .appearance;
            },
            [weak](AppearanceConfig value) {
                auto self = weak.lock();
                if (!self) return;
                self->designProfiles[static_cast<std::size_t>(self->activeProfileIndex)].appearance =
                    std::move(value);
                self->updatePreview();
                self->changed();
            }};
}

ui::View SettingsView::profilePicker() {
    const auto plusMinus = [](const char* symbol) {
        return ui::Symbol(symbol).font(Font::system(11, FontWeight::medium));
    };
    ui::View heading = ui::HStack(
        {ui::HStack({ui::Symbol("square.stack"), ui::Text("Profile")}, 6)
             .font(DT::TextStyle::body(FontWeight::medium)),
         ui::Spacer(),
         ui::HStack({ui::Button(plusMinus("plus"), action([](SettingsView& v) { v.addProfile(); }))
                         .buttonStyle(ui::ButtonStyle::borderless)
                         .tag("profile.add")
                         .help("New profile (clones current)"),
                     ui::Button(plusMinus("minus"),
                                action([](SettingsView& v) { v.removeProfile(); }))
                         .buttonStyle(ui::ButtonStyle::borderless)
                         .disabled(designProfiles.size() < 2)
                         .tag("profile.remove")
                         .help("Delete profile")},
                    2)},
        6);

    // Chips are keyed by profile id and not by position, so a chip keeps its identity when an
    // earlier profile is removed. Names may repeat without harm.
    std::vector<std::pair<std::uint64_t, ui::View>> chips;
    for (std::size_t i = 0; i < designProfiles.size(); ++i) {
        const bool active = static_cast<int>(i) == activeProfileIndex;
        const ui::RoundedRectangle plate{6, ui::Corners::continuous};
        ui::View label = ui::Text(designProfiles[i].name)
                             .font(DT::TextStyle::subheadline(active ? FontWeight::semibold
                                                                     : FontWeight::regular))
                             .foreground(active ? Color::primary : Color::secondary)
                             .padding(EdgeInsets{5, 12, 5, 12})
                             .background(ui::fill(plate, active
                                                             ? Color::selectedContentBackground.opacity(0.18)
                                                             : Color::primary.opacity(0.04)))
                             .contentShape(ui::Rectangle{});
        // The index is copied into the handler, and the list may have become shorter by the time
        // of the click, so it is checked against the current size before use.
        const int index = static_cast<int>(i);
        chips.emplace_back(ui::valueKey(designProfiles[i].id),
                           ui::Button(label, action([index](SettingsView& v) {
                               if (index < 0 || index >= static_cast<int>(v.designProfiles.size()))
                                   return;
                               v.activeProfileIndex = index;
                               v.updatePreview();
                               v.changed();
                           }))
                               .buttonStyle(ui::ButtonStyle::plain)
                               .focusable(false)
                               .tag("profile.chip." + std::to_string(i)));
    }
    std::weak_ptr<SettingsView> weak = weak_from_this();
    // Edits the name in place at every change of the text, without calling updatePreview: names
    // are not shown in the preview model.
    ui::Binding<std::string> name{
        [weak] {
            auto self = weak.lock();
            return self ? self->designProfiles[static_cast<std::size_t>(self->activeProfileIndex)].name
                        : std::string();
        },
        [weak](std::string typed) {
            auto self = weak.lock();
            if (!self) return;
            self->designProfiles[static_cast<std::size_t>(self->activeProfileIndex)].name =
                std::move(typed);
            self->changed();
        }};
    ui::View row = ui::HStack(
        {ui::ScrollView(ui::HStack({ui::ForEachKeyed(std::move(chips))}, 4), ui::Axis::horizontal,
                        false),
         ui::Divider().frame(std::nullopt, 20),
         ui::View(SelectAllTextField{name, "Profile name", Font::system(13), true, {}})
             .frame(150, std::nullopt)
             .tag("profile.name")},
        6);
    return ui::VStack({heading, row}, 10, ui::HorizontalAlignment::leading);
}

// --- The preview ---------------------------------------------------------------------------------

std::vector<SliceConfig> SettingsView::makeSyntheticSlices(int count) {
    // The clamp gives at least one pill even for zero or a negative count, and at most 24. Beyond
    // 16 the names start again, so the 17th pill is "Copy" once more. Each call makes new random
    // ids, so an id from one refresh must not be kept for the next.
    const int n = std::clamp(count, 1, 24);
    std::vector<SliceConfig> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = kLookPreviewPills[i % 16].label;
        pill.icon = kLookPreviewPills[i % 16].icon;
        out.push_back(std::move(pill));
    }
    return out;
}

// Finds the factor that fits the ring into `height`, using the slices and appearance last put into
// the model. It only shrinks: a ring that already fits stays at 1.0.
double SettingsView::previewScale(const KestramondModel& model, double height) {
    const AppearanceConfig& look = model.appearance();
    const double p = look.pillSize;
    double r = look.orbitRadius;
    int n = static_cast<int>(model.slices().size());
    // A single pill has no neighbour, and sin(pi) would make the divisor practically zero, so the
    // spacing step needs at least two.
    if (n >= 2) {
        // When the fixed slot table has exactly as many entries as there are pills, the spacing
        // follows its own count and not the number of pills.
        if (RingMetrics::fixedSlotTable && static_cast<int>(RingMetrics::fixedSlotTable->size()) == n)
            n = RingMetrics::fixedSlotSpacingN;
        // Neighbouring centres on a ring lie 2·r·sin(pi/n) apart, so this is the smallest radius
        // that leaves 8 between pills. With pillSize 60, orbitRadius 110 and a spacing count of
        // 16, the radius grows to about 174. The ring then needs about 429, and at height 340 the
        // scale is 328/429, about 0.77. With a count of 8 the radius stays 110 and the scale is
        // 1.0.
        r = std::max(r, (p + 8) / (2 * std::sin(std::numbers::pi / n)));
    }
    return std::min(1.0, (height - 12) / ((p * 0.5 + r) * 2 + 20));
}

// Rewrites the preview model from the active profile, the pill count and the stored icon scale. It
// reads activeProfileIndex unchecked, so callers that change the list must correct the index
// first, as addProfile and removeProfile do.
void SettingsView::updatePreview() {
    KestramondModel& m = *previewModel_;
    m.appearance = designProfiles[static_cast<std::size_t>(activeProfileIndex)].appearance;
    m.isPresented = true;
    m.switcherScale = std::nullopt;
    m.appIconScale = ConfigManager::shared().config().switcherIconScale;
    m.slices = makeSyntheticSlices(previewPillCount);
    m.layerName = std::string("Preview");
    m.menuKind = RingKind::universal;
    // From here on, app, layer, hover, cancel, back and submenu state are reset, so the preview
    // shows a plain top-level ring whatever the model held before.
    m.layerAppBundleId = std::nullopt;
    m.currentLayerIndex = 0;
    m.hoveredSlice = std::nullopt;
    m.isCancelState = false;
    m.isBackState = false;
    m.submenuParent = std::nullopt;
}

// The scale is computed while building, from what the model holds at that moment, and the preview
// gets a plain pointer, so the model must outlive it. Refreshing on appearance fills the model on
// first show; the profile key, active index and tab cover later changes, including those made
// outside this tab's own bindings.
ui::View SettingsView::previewBlock(double height) {
    std::weak_ptr<SettingsView> weak = weak_from_this();
    auto refresh = [weak] {
        if (auto self = weak.lock()) self->updatePreview();
    };
    const ui::RoundedRectangle ground{12, ui::Corners::continuous};
    return ui::ZStack({ui::View(KestramondPreview{previewModel_.get()})
                           .scaleEffect(previewScale(*previewModel_, height))})
        .flexFrame(std::nullopt, std::nullopt, kLookWide, height, std::nullopt, height)
        .background(ui::fill(ground, Color::primary.opacity(0.07)))
        .onAppear(refresh)
        .onChangeKeyed(lookProfilesKey(designProfiles), refresh)
        .onChange(activeProfileIndex, refresh)
        .onChange(selectedTab, refresh)
        .tag("preview");
}

// --- The tab -------------------------------------------------------------------------------------

ui::View SettingsView::sliceCardIconStyleSection() {
    // updatePreview does not read this style, so changing it needs no refresh of the ring below.
    ui::View picker = settingsPicker(bind(&SettingsView::sliceCardIconStyle));
    return ui::View(SettingsSection{
        "Glass styles", "Slice card icons are the small thumbnails in the Menus tab list.", {}, false,
        ui::VStack({ui::View(SettingsRow{"Slice card icons", "square.grid.2x2", picker})}, 0)});
}

ui::View SettingsView::previewCountSection() {
    std::weak_ptr<SettingsView> weak = weak_from_this();
    // The slider works in doubles and the field is an int. Steps of 1 make the cast exact, and the
    // range of 3 to 16 stays inside the clamp in makeSyntheticSlices and within the name table, so
    // no name repeats.
    ui::Binding<double> count{[weak] {
                                  auto self = weak.lock();
                                  return self ? static_cast<double>(self->previewPillCount) : 0.0;
                              },
                              [weak](double v) {
                                  auto self = weak.lock();
                                  if (!self) return;
                                  self->previewPillCount = static_cast<int>(v);
                                  self->updatePreview();
                                  self->changed();
                              }};
    char shown[32];
    std::snprintf(shown, sizeof shown, "%lld", static_cast<long long>(previewPillCount));
    Font digits = DT::TextStyle::body();
    digits.design = FontDesign::monospaced;
    return ui::HStack(
        {ui::HStack({ui::Symbol("circle.grid.cross"), ui::Text("Preview pills")}, 6)
             .font(DT::TextStyle::body(FontWeight::medium))
             .frame(130, std::nullopt, ui::Alignment::leading()),
         ui::Slider(count, {3, 16, 1, {}}).tag("preview.count"),
         ui::Text(shown)
             .font(digits)
             .foreground(Color::secondary)
             .frame(28, std::nullopt, ui::Alignment::trailing())},
        12);
}

ui::View SettingsView::designContent() {
    // The design section gets both a binding and a refresh callback; the callback holds the view
    // weakly and does nothing once the view is gone.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    return ui::VStack({profilePicker(),
                       ui::View(DesignSection{appearance(),
                                              [weak] {
                                                  if (auto self = weak.lock()) self->updatePreview();
                                              }}),
                       sliceCardIconStyleSection(), previewCountSection(), previewBlock(340)},
                      28, ui::HorizontalAlignment::leading);
}

// Fixing only the vertical size lets long text wrap at the available width and take the height it
// needs, instead of being cut off.
ui::View SettingsView::trailCaption(const std::string& text) {
    return ui::Text(text)
        .font(Font::system(11))
        .foreground(Color::secondary)
        .multilineTextAlignment(ui::TextAlignment::leading)
        .fixedSize(false, true)
        .flexFrame(std::nullopt, std::nullopt, kLookWide, std::nullopt, std::nullopt, std::nullopt,
                   ui::Alignment::leading())
        .padding(EdgeInsets{2, 12, 8, 12});
}

}  // namespace kestramond
