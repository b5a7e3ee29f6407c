// The direction-key grid: a switch per cluster (the arrows, the left and the right hand) and,
// for the two hands, one recordable cell per direction. Switches write the cluster list, cells
// the hand layout; a key a cell cannot take is explained under the grid.

#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Given as the upper width of the column heads, the arrow tiles and the key cells alike, so the
// three columns can stretch by the same rule and stay lined up.
constexpr double kDirectionGridInfinity = std::numeric_limits<double>::infinity();
// Passed for all three height values of a tile, which pins arrows and key cells to the same 26
// points and keeps each row level.
constexpr double kDirectionCellHeight = 26;

// A cluster that is switched off fades to 0.35 but stays in the grid. This changes the look only:
// it does not disable the cells, so keys can still be read while their hand is off.
double directionGridInk(bool on) {
    return on ? 1 : 0.35;
}

}  // namespace

// The cluster set is read from the configuration inside the write and just one member is changed,
// so the other clusters keep whatever they have there, not what the panel last showed.
void SidePanelView::setDirectionCluster(DirectionKeys::Cluster cluster, bool on) {
    writeThrough([cluster, on](RadialConfig& c) {
        DirectionKeys::ClusterSet set = DirectionKeys::clusters(c.directionKeys);
        if (on)
            set.insert(cluster);
        else
            set.erase(cluster);
        // The list is rebuilt by walking allCases, so its order does not depend on the order in
        // which switches were flipped. Switching left on and then right gives the same list as
        // right and then left.
        std::vector<std::string> names;
        for (DirectionKeys::Cluster each : DirectionKeys::Cluster::allCases)
            if (set.contains(each)) names.emplace_back(each.rawValue());
        c.directionKeys = std::move(names);
    });
}

// Answers why a cell cannot take a key, or nullopt when it can. The key is first parsed, then
// checked against the other cells and last against the layer keys. Although const, the method also
// updates the panel state through state_, which is how the grid gets its explanation.
std::optional<std::string> SidePanelView::directionKeyRefusal(const std::string& text,
                                                              DirectionKeys::Cluster cluster,
                                                              int index) const {
    const std::optional<ParsedHotkey> parsed = KeyCodeMap::parse(text);
    if (!parsed) return std::string("That key cannot be recorded");
    // The verdict is asked for one particular slot, and when the key is taken it names the slot
    // that holds it. The message is therefore built from verdict.dir and verdict.cluster, not from
    // the cell being recorded.
    const DirectionKeys::Layout::Verdict verdict =
        now().dirLayout.verdict(parsed->keyCode, index, cluster);
    std::optional<std::string> refusal;
    if (verdict.kind == DirectionKeys::Layout::Verdict::Kind::taken) {
        refusal = text + " is already " + std::string(DirectionKeys::arrowGlyph(verdict.dir)) +
                  " in the " + platform::text::lowercased(std::string(verdict.cluster.title())) +
                  " — remove it there first";
    } else if (ConfigRingKeys::allLayerKeyCodes(ConfigManager::shared().config())
                   .contains(parsed->keyCode)) {
        // Reached only when no other direction holds the key, so the "already" message wins if
        // both would apply. The layer keys come from the live configuration, not from the panel's
        // copy.
        refusal = text + " switches a menu's layer — a direction cannot take it";
    }
    const ui::StateRef<SidePanelState> state = *state_;
    // The state is set only when the message really changes, which spares a needless update for
    // each repeated try. A key that passes gives nullopt here, and that clears an earlier refusal.
    if (state.get().dirRefusal != refusal) {
        SidePanelState next = state.get();
        next.dirRefusal = refusal;
        state.set(std::move(next));
    }
    return refusal;
}

// The toggle changes the panel state through its binding, and onChange then carries the new value
// into the configuration.
ui::View SidePanelView::directionColumnHead(DirectionKeys::Cluster cluster,
                                            ui::Binding<bool> on) const {
    // This value is what onChange compares against. The handler itself reads the binding again, so
    // it writes the value after the flip and not the one seen while building.
    const bool current = on.get();
    return ui::VStack(
               {ui::Text(std::string(cluster.title()))
                    .font(captionFont())
                    .foreground(ui::Color::secondary)
                    .lineLimit(1),
                ui::Toggle(on, ui::View{})
                    .toggleStyle(ui::ToggleStyle::switch_)
                    .labelsHidden()
                    .controlSize(ui::ControlSize::mini)
                    .environmentChange([](ui::EnvironmentValues& env) {
                        // Makes the switch draw as in an active window, so its accent colour still
                        // tells on from off when the panel is not the active one.
                        env.appearsActive = true;
                        env.accentColor = ui::Color::accent;
                    })
                    .focusable(false)
                    .tag("cluster " + std::string(cluster.rawValue()))
                    .onChange(current,
                              [on, cluster] { setDirectionCluster(cluster, on.get()); })},
               6)
        .flexFrame(std::nullopt, std::nullopt, kDirectionGridInfinity, std::nullopt, std::nullopt,
                   std::nullopt);
}

// Ties a hotkey recorder to one slot of the hand layout. The index is used unchecked to pick the
// slot, so it has to stay within the layout; directionGrid passes 0 to 3.
ui::View SidePanelView::directionKeyCell(DirectionKeys::Cluster cluster, int index) const {
    const ui::StateRef<SidePanelState> state = *state_;
    HotkeyRecorderField field;
    // The getter looks the slot up in the current state on every call instead of keeping the key
    // found at build time, so a cell also shows changes made after it was built.
    field.value = {[state, cluster, index]() -> std::string {
                       const std::optional<std::uint16_t> key =
                           state.get().dirLayout.keys(cluster)[static_cast<std::size_t>(index)];
                       // An empty string stands for a slot without a key, both here and in the
                       // setter below.
                       if (!key) return {};
                       return KeyCodeMap::chord(*key, 0).value_or("");
                   },
                   [state, cluster, index](std::string text) {
                       std::optional<std::uint16_t> key;
                       // Empty text and unreadable text must be kept apart: the first leaves key
                       // unset and so empties the slot, the second returns before anything is
                       // changed. Treating them alike would wipe a direction whenever parsing
                       // failed.
                       if (!text.empty()) {
                           const std::optional<ParsedHotkey> parsed = KeyCodeMap::parse(text);
                           if (!parsed) return;
                           key = parsed->keyCode;
                       }
                       SidePanelState next = state.get();
                       next.dirLayout = next.dirLayout.setting(key, index, cluster);
                       // A change that went through makes an earlier refusal out of date, so the
                       // hint comes back under the grid.
                       next.dirRefusal.reset();
                       // The stored form has to be taken before next is moved into the state on
                       // the following line; afterwards next no longer holds a usable layout.
                       const DirectionKeys::StoredForm stored = next.dirLayout.stored();
                       state.set(std::move(next));
                       writeThrough([&stored](RadialConfig& c) { c.directionKeyMap = stored; });
                   }};
    field.placeholder = "—";
    field.allowsClear = false;
    field.fillHeight = true;
    field.accepts = HotkeyRecorderField::Accepts::singleKey;
    // The refusal callback keeps its own copy of the view, since the recorder can call it after
    // this view object is gone.
    const SidePanelView self = *this;
    field.refuses = [self, cluster, index](const std::string& text) {
        return self.directionKeyRefusal(text, cluster, index);
    };
    // The reserved keys are worked out anew at each call, so a layer key changed in the meantime
    // counts at once.
    field.reservedKeys = [] {
        return ConfigRingKeys::reservedForDirectionKey(ConfigManager::shared().config());
    };
    // With allowsClear off, the delete key is the way to empty a cell, as the hint under the grid
    // says.
    field.deleteClears = true;
    field.centered = true;
    field.chips = false;
    field.allowsDoubleTap = false;
    field.formRow = false;
    return ui::View(field)
        .flexFrame(std::nullopt, std::nullopt, kDirectionGridInfinity, kDirectionCellHeight,
                   kDirectionCellHeight, kDirectionCellHeight)
        .tag("cell " + std::string(cluster.rawValue()) + " " + std::to_string(index));
}

// Puts together the column heads, four rows of one arrow and two key cells, and a closing line of
// text.
ui::View SidePanelView::directionGrid() const {
    using Cluster = DirectionKeys::Cluster;
    const SidePanelState& s = now();
    std::vector<ui::View> parts;
    parts.push_back(ui::HStack({directionColumnHead(Cluster::arrows, bind(&SidePanelState::dirArrows)),
                                directionColumnHead(Cluster::left, bind(&SidePanelState::dirLeft)),
                                directionColumnHead(Cluster::right, bind(&SidePanelState::dirRight))},
                               8, ui::VerticalAlignment::bottom));
    // One index picks both the arrow from DirectionKeys::ordered and the slot in each hand, so the
    // layout's slots must follow that same order. Otherwise a key would be recorded beside the
    // wrong arrow.
    for (int index = 0; index < 4; ++index) {
        const DirectionKeys::Dir dir = DirectionKeys::ordered[static_cast<std::size_t>(index)];
        ui::View arrow =
            ui::Text(std::string(DirectionKeys::arrowGlyph(dir)))
                .font(ui::Font::system(13, ui::FontWeight::regular,
                                       platform::drawing::FontDesign::monospaced))
                .flexFrame(std::nullopt, std::nullopt, kDirectionGridInfinity,
                           kDirectionCellHeight, kDirectionCellHeight, kDirectionCellHeight)
                .background(ui::fill(ui::RoundedRectangle{6, ui::Corners::continuous},
                                     ui::Color::primary.opacity(0.06)))
                .allowsHitTesting(false)
                .opacity(directionGridInk(s.dirArrows));
        parts.push_back(
            ui::HStack({std::move(arrow),
                        directionKeyCell(Cluster::left, index).opacity(directionGridInk(s.dirLeft)),
                        directionKeyCell(Cluster::right, index)
                            .opacity(directionGridInk(s.dirRight))},
                       8)
                .id(index));
    }
    // Exactly one of the two texts is added, so the grid always ends in a line and a refusal takes
    // the place of the hint.
    if (s.dirRefusal)
        parts.push_back(ui::Text(*s.dirRefusal)
                            .font(ui::Font::system(11))
                            .foreground(ui::Color::orange)
                            .multilineTextAlignment(ui::TextAlignment::center)
                            .fixedSize(false, true)
                            .tag("dirRefusal"));
    else
        parts.push_back(ui::Text("Click a key to record another · ⌫ removes it")
                            .font(ui::Font::system(11))
                            .foreground(ui::Color::tertiary)
                            .tag("dirHint"));
    return ui::VStack(std::move(parts), 8);
}

}  // namespace kestramond
