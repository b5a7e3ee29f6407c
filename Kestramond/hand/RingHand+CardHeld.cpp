// A window pill's preview card stays usable while the hand travels to it across other pills: a
// crossing of the window pill shows its card (and glides the pointer onto it once the hand stops)
// instead of firing, and while a hover card shows the hover stays on the card's pill unless the
// hand lands on another pill's face.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

constexpr double kCardHeldGlideSlack = 8;
constexpr double kCardHeldFaceScale = 1.08;

}  // namespace

bool RingHand::hoverCardHoldsCrossing(bool isPetal, int index) {
    if (!model()) return false;
    const std::vector<SliceConfig>& pills =
        isPetal ? model()->satelliteSlices.peek() : model()->slices.peek();
    if (index < 0 || index >= static_cast<int>(pills.size())) return false;
    const SliceConfig& hovered = pills[static_cast<std::size_t>(index)];
    // A root pill fires its alternative while the alternates show.
    SliceConfig effective = hovered;
    if (!isPetal) {
        if (std::optional<SliceConfig> face = ringFiring().faceFiring(hovered))
            effective = std::move(*face);
    }
    if (ActionType::from(effective.actionType) != ActionType::focusWindow ||
        !WindowPicker::window(effective.id))
        return false;
    WindowPreviewCard& card = WindowPreviewCard::shared();
    if (card.petalID() != effective.id) {
        const std::optional<platform::Uuid> rowID =
            effective.id != hovered.id ? std::optional<platform::Uuid>(hovered.id) : std::nullopt;
        ringFolders().presentWindowCard(effective, isPetal, true, rowID);
    }
    // Crossing the same pill again on the way registers no second glide.
    if (ringFolders().windowCard().swipeHeld == effective.id) return true;
    ringFolders().setCardSwipeHeld(effective.id);
    const platform::Uuid id = effective.id;
    ringPointer().whenHandSettles([this, alive = weakSelf(), id] {
        if (alive.expired()) return;
        WindowPreviewCard& shown = WindowPreviewCard::shared();
        if (ringFolders().windowCard().swipeHeld != id || shown.petalID() != id ||
            !shown.liveCardFrame())
            return;
        ringFolders().setCardSwipeHeld(std::nullopt);
        const platform::Rect rest = *shown.liveCardFrame();
        const platform::Point c = ringPointer().freshCursorNS();
        if (rest.contains(c)) return;
        // Glide only toward the card, and not for the last few points.
        const platform::Point m{rest.midX(), rest.midY()};
        const platform::Point s = shown.spoke();
        const platform::Point from = shown.petalRest();
        const double length = std::max(std::hypot(s.x, s.y), 1e-9);
        const double cardAhead = (s.x * (m.x - from.x) + s.y * (m.y - from.y)) / length;
        const double handAhead = (s.x * (c.x - from.x) + s.y * (c.y - from.y)) / length;
        if (!(cardAhead < handAhead)) return;
        if (!RingFolders::folderGlideAlways() &&
            std::hypot(m.x - c.x, m.y - c.y) <= kCardHeldGlideSlack)
            return;
        DebugLog::write("[WINPICK] preview open glide (hand settled) from=(" +
                        std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y)) +
                        ") to card centre=(" + std::to_string(std::lround(m.x)) + "," +
                        std::to_string(std::lround(m.y)) + ")");
        ringPointer().animateCursorRecenter({m.x - c.x, m.y - c.y}, 0.07, 0.17, m, false,
                                            std::nullopt, false,
                                            "hoverCardHoldsCrossing(isPetal:index:)");
    });
    return true;
}

std::optional<int> RingHand::cardHeldHover(ArrangeSurface surface, std::optional<int> index) {
    const WindowPreviewCard& card = WindowPreviewCard::shared();
    if (!ringFolders().windowCard().byHover || !dirKeys_.dirHand.keys.empty() || !model() ||
        !card.petalID())
        return std::nullopt;
    const platform::Uuid cardID = *card.petalID();
    const bool swipeHeld = ringFolders().windowCard().swipeHeld == cardID;
    const bool satellite = surface == ArrangeSurface::satellite;
    const std::vector<SliceConfig>& pills =
        satellite ? model()->satelliteSlices.peek() : model()->slices.peek();
    std::optional<int> k;
    for (std::size_t i = 0; i < pills.size() && !k; ++i) {
        const SliceConfig& pill = pills[i];
        const bool altIsCard = pill.altActionBox && !pill.altActionBox->empty() &&
                               pill.altActionBox->front().id == cardID;
        if (pill.id == cardID || altIsCard) k = static_cast<int>(i);
    }
    if (!k || index == k) return std::nullopt;
    const platform::Point c = ringPointer().freshCursorNS();
    // The hand landing on another pill's face takes the hover.
    bool onRequested = false;
    if (index && *index >= 0 && *index < static_cast<int>(pills.size())) {
        const double reach =
            ConfigManager::shared().config().appearance.pillSize * kCardHeldFaceScale / 2;
        if (const std::optional<platform::Point> face =
                pillScreenCenter(pills[static_cast<std::size_t>(*index)].id, satellite))
            onRequested = std::hypot(face->x - c.x, face->y - c.y) <= reach;
    }
    const std::optional<platform::Rect> live = card.liveCardFrame();
    const bool inRest = live && live->contains(c);
    if (!onRequested && (inRest || swipeHeld)) return k;
    return std::nullopt;
}

}  // namespace kestramond
