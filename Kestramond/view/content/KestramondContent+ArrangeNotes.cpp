// Arrange mode's placed notes and badges: the folder-mode note under the hub, the two badges
// of an open folder, the hub's own note (or the layer caption), and the one-line state of a
// row's link mark for the drag trace.

#include <cstdio>

#include "Kestramond/log/Probes.h"
#include "Kestramond/view/ArrangeNotes.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/InfoCapsuleView.h"
#include "Kestramond/view/content/KestramondContent.h"

namespace kestramond {

namespace ui = platform::ui;

// Placed below the canvas centre by half the hub plus 20, so a hub size of 80 puts it 60 down.
// Only the model is tested here; whether folder mode is on is left to the caller.
ui::View KestramondContent::arrangeFolderModeNote() const {
    if (!model) return {};
    const double side = canvasSide();
    return ui::View(ArrangeNote{"Folder mode", "folder.fill"})
        .position(side / 2, side / 2 + model->appearance().hubSize / 2 + 20)
        .allowsHitTesting(false)
        .transition(ui::Transition::opacityOnly())
        .frame(side, side)
        .tag("arrangeFolderModeNote");
}

// Draws nothing unless the open folder's index lies inside the slices. The badges sit around the
// bloom's centre, which is the folder's own place in the centred style and the ring's centre in
// the other.
ui::View KestramondContent::arrangeFolderPlace() const {
    if (!model) return {};
    const std::optional<int>& parent = model->satelliteParent();
    if (!parent || *parent < 0 || *parent >= static_cast<int>(model->slices().size())) return {};
    const platform::Point c = satBloom().center;
    // Distance from the centre along each axis: a pill size of 50 gives 21, so the badges stand 21
    // to the left and right and 21 above.
    const double d = 0.42 * model->appearance().pillSize;
    const double side = canvasSide();
    return ui::ZStack({ui::View(ArrangeBadge{"chevron.backward", ui::Color::systemGray})
                           .position(c.x - d, c.y - d),
                       ui::View(ArrangeBadge{"pencil", ui::Color::accent})
                           .position(c.x + d, c.y - d)})
        .allowsHitTesting(false)
        .frame(side, side)
        .tag("arrangeFolderPlace");
}

// The redraw is noted before the model test, so a call without a model is recorded too. A hub note
// takes precedence over the layer caption, and at most one of them is returned.
ui::View KestramondContent::hubNoteView() const {
    Probes::redrawNote(model, "hubNote");
    if (!model) return {};
    const KestramondModel& m = *model;
    const double hub = m.appearance().hubSize;
    if (const std::optional<std::string>& note = m.hubNote())
        return ui::View(InfoCapsuleView{*note, "info.circle", InfoCapsuleView::Style::regular})
            .fixedSize()
            .offset(0, hub / 2 + 26)
            .allowsHitTesting(false)
            .tag("hubNote");
    const std::optional<std::string>& caption = m.layerCaption();
    // The caption gives way while the hub shows its back state, a submenu is open or arrange mode
    // is on. Otherwise its opacity follows the flip fade.
    if (caption && !m.isBackState() && !m.submenuParent() && !m.editArrangeMode())
        return ui::View(HubArcText{*caption, hub / 2})
            .opacity(m.flipFade())
            .allowsHitTesting(false)
            .transition(ui::Transition::opacityOnly())
            .tag("hubCaption");
    return {};
}

// Most fields echo the caller's arguments; ordMain, ordAlt, seats and heldSeat are looked up in
// the model here. A row previewed at 3 with no alternative may read "rides=true whole=nil ord=2
// linked=true held=false ordMain=3 ordAlt=- seats=set own=- sides=- heldSeat=r3s".
std::string KestramondContent::glyphNote(const SliceConfig& row, bool rides,
                                         std::optional<int> whole, int ord, bool linked,
                                         bool held, std::optional<int> own,
                                         std::optional<bool> sides) const {
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    const auto number = [](std::optional<int> n, const char* none) {
        return n ? std::to_string(*n) : std::string(none);
    };
    // An empty map that outlives the call, so the reference below has something to bind to when
    // there is no model.
    static const std::optional<std::unordered_map<platform::Uuid, SatSeat>> none;
    const auto& preview = model ? model->arrangePreview() : none;
    // The preview is asked first and the start shift only for an id the preview lacks. An id found
    // in neither gives no number, which prints as "-".
    const auto ordinal = [&](const platform::Uuid& id) -> std::optional<int> {
        if (!model) return std::nullopt;
        if (preview)
            if (auto at = preview->find(id); at != preview->end()) return at->second.row;
        if (const auto& shift = model->satStartShiftOrds())
            if (auto at = shift->find(id); at != shift->end()) return at->second;
        return std::nullopt;
    };
    const std::optional<SliceConfig> alt = row.altAction();
    // Written as "r", the row, then "s" for the shelf or "m" for the main seat: row 4 on the shelf
    // reads "r4s". It stays "nil" without a held seat.
    std::string heldSeat = "nil";
    if (model)
        if (const auto& seat = model->satPreviewHeldSeat())
            heldSeat = "r" + std::to_string(seat->row) + (seat->onShelf ? "s" : "m");
    return "rides=" + flag(rides) + " whole=" + number(whole, "nil") +
           " ord=" + std::to_string(ord) + " linked=" + flag(linked) + " held=" + flag(held) +
           " ordMain=" + number(ordinal(row.id), "-") +
           " ordAlt=" + number(alt ? ordinal(alt->id) : std::nullopt, "-") +
           " seats=" + (preview ? "set" : "nil") + " own=" + number(own, "-") +
           " sides=" + (sides ? flag(*sides) : std::string("-")) + " heldSeat=" + heldSeat;
}

}  // namespace kestramond
