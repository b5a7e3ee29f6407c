// Rearranging the compass in arrange mode: a lane pill trades places with another lane pill, a
// fixture pill trades seats with the other fixture or moves to a free odd seat. Each saved drop
// is one step of the compass's own undo history; a miss or a refusal saves nothing.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/CompassHistoryState.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/SessionTarget.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The returned word is the key under which the fixture's seat is stored in compassFixtureSlots, so
// changing it would orphan seats already saved. Whatever is not `arrange` falls to "settings"; a
// further fixture would need its own branch here or it would overwrite that entry.
const char* compassFixtureKey(RingHand::CompassFixture fixture) {
    return fixture == RingHand::CompassFixture::arrange ? "arrange" : "settings";
}

// Log text only: the orders {a, b} and {} come out as ["a", "b"] and [].
std::string compassOrderText(const std::vector<std::string>& order) {
    std::string out = "[";
    for (std::size_t i = 0; i < order.size(); ++i) out += (i ? ", \"" : "\"") + order[i] + "\"";
    return out + "]";
}

std::string compassFixturesText(const std::map<std::string, std::int64_t>& fixtures) {
    // The loop writes the opening bracket together with the first entry, so an empty map has to
    // leave here or it would print a lone closing bracket.
    if (fixtures.empty()) return "[:]";
    std::string out;
    for (const auto& entry : fixtures)
        out += (out.empty() ? "[\"" : ", \"") + entry.first + "\": " + std::to_string(entry.second);
    return out + "]";
}

// Eight seats stand 45 degrees apart, starting at −90: seat 0 gives −90, seat 1 gives −45, seat 2
// gives 0 and seat 7 gives 225.
double compassSeatAngle(int seat) {
    return seat * 45.0 - 90.0;
}

}  // namespace

// Collects the places the pill may legally go, keeps the one nearest to `at`, and accepts it only
// within reach. The value in the result depends on the kind: an index into the slices for a pill,
// a seat number for a free fixture seat.
std::optional<ArrangeDrag::CompassDrop> ArrangeDrag::compassDropTarget(int from,
                                                                       platform::Point at) {
    if (!model()) return std::nullopt;
    const std::vector<SliceConfig>& pills = model()->slices.peek();
    if (from < 0 || from >= static_cast<int>(pills.size())) return std::nullopt;
    // Slot parity decides the group: an odd slot marks a fixture, an even or absent slot a lane
    // pill. The test doesn't look at what the pill does, so a lane pill given an odd slot would
    // count as a fixture.
    const auto odd = [](const std::optional<int>& slot) { return slot && *slot % 2 != 0; };
    const bool fixture = odd(pills[static_cast<std::size_t>(from)].slot);
    std::optional<CompassDrop> best;
    double bestD = 0;
    const auto offer = [&](CompassDrop drop, double d) {
        // The comparison is strict, so on equal distances the earlier offer stays. Pills are
        // offered before free seats and therefore win such a tie.
        if (!best || d < bestD) {
            best = drop;
            bestD = d;
        }
    };
    for (int i = 0; i < static_cast<int>(pills.size()); ++i) {
        // A pill of the other group is never offered, however near it is, which keeps lanes and
        // fixtures from crossing.
        if (i == from || odd(pills[static_cast<std::size_t>(i)].slot) != fixture) continue;
        const std::optional<platform::Point> p = restingRootScreenPoint(i);
        if (!p) continue;
        offer({fixture ? CompassDrop::Kind::fixturePill : CompassDrop::Kind::lanePill, i},
              p->distance(at));
    }
    if (fixture) {
        // Fixtures use the odd seats 1, 3, 5 and 7. An absent slot equals no seat, so only pills
        // with a slot block one. The dragged pill is still in the list, so its own seat counts as
        // taken and isn't offered as a move.
        for (int seat = 1; seat < 8; seat += 2) {
            const bool taken = std::any_of(pills.begin(), pills.end(),
                                           [seat](const SliceConfig& p) { return p.slot == seat; });
            if (taken) continue;
            if (const std::optional<platform::Point> p =
                    ringGeometry().ringScreenPoint(compassSeatAngle(seat), 1.0))
                offer({CompassDrop::Kind::freeFixtureSeat, seat}, p->distance(at));
        }
    }
    // Only the nearest candidate is measured against the reach, and the limit itself still counts.
    // With a pill size of 60 the drop must land within 51 of the target's point.
    const double reach = 0.85 * ConfigManager::shared().config().appearance.pillSize;
    if (best && bestD <= reach) return best;
    return std::nullopt;
}

// Finishes a compass drag in a fixed order: find the target, measure the held pill, clear the
// preview, start the settle, then capture undo, save the config and update the model's slices.
// `from` indexes the model's slices; an index outside them is ignored.
void ArrangeDrag::dropCompassDrag(int from, platform::Point at) {
    using Kind = CompassDrop::Kind;
    if (!model()) return;
    KestramondModel& m = *model();
    if (from < 0 || from >= static_cast<int>(m.slices.peek().size())) return;
    // Shared by the miss and the accepted drop. The fields are written only when they hold
    // something, so an already empty preview causes no write, while the hand offset is set to zero
    // each time.
    const auto clearPreview = [&m] {
        platform::ui::withAnimation(std::nullopt, [&m] {
            if (m.compassPreviewDragged.peek()) m.compassPreviewDragged = std::nullopt;
            if (m.compassPreviewDisplaced.peek()) m.compassPreviewDisplaced = std::nullopt;
            if (m.compassPreviewEmptySlot.peek()) m.compassPreviewEmptySlot = std::nullopt;
            if (m.editDragIndex.peek()) m.editDragIndex = std::nullopt;
            m.hand.offset = platform::Size{0, 0};
        });
    };
    const std::optional<CompassDrop> target = compassDropTarget(from, at);
    if (!target) {
        DebugLog::write(
            "[ARRANGE] compass drop missed or crossed groups (ARRANGE §4b) — snap back");
        clearPreview();
        return;
    }

    // A copy, not a reference: the branches below build the new list from it and read the dragged
    // and the other pill from it, independently of later writes to the model.
    const std::vector<SliceConfig> pills = m.slices.peek();
    const SliceConfig dragged = pills[static_cast<std::size_t>(from)];
    // Has to be read before clearPreview sets the offset to zero, otherwise the settle would lose
    // where the pill was let go.
    const platform::Size hand = m.hand.offset();
    const std::optional<platform::Point> source = ringGeometry().pillScreenPoint(from);
    std::optional<platform::Point> dest;
    double angle = 0;
    if (target->kind == Kind::freeFixtureSeat) {
        angle = compassSeatAngle(target->value);
        dest = ringGeometry().ringScreenPoint(angle, 1.0);
    } else {
        dest = ringGeometry().pillScreenPoint(target->value);
        angle = GrammarEngine::pillAngleDeg(target->value, static_cast<int>(pills.size()),
                                            m.pairLayout.peek(), RingMetrics::fixedSlotTable);
    }
    clearPreview();
    // Without both points there is no settle to start, but the drop still goes on to the config
    // below.
    if (source && dest) {
        ArrangeMotion& motion = ArrangeMotion::shared();
        // Restates the hand offset relative to the destination, so the pill starts where it was
        // released. Screen y grows upward and offsets grow downward, hence the plus. With hand
        // (30, 10), source (100, 200) and destination (140, 180) the settle starts at (−10, −10),
        // and both readings put the pill at screen point (130, 190).
        motion.beginSettle(
            ArrangeSurface::root, dragged.id,
            {hand.width - (dest->x - source->x), hand.height + (dest->y - source->y)});
        motion.pin(ArrangeSurface::root, dragged.id, angle);
    }

    // A working copy: nothing reaches the shared config until save, so a refusal below can simply
    // return.
    RadialConfig config = ConfigManager::shared().config();
    switch (target->kind) {
        case Kind::lanePill: {
            const int to = target->value;
            const int count = static_cast<int>(config.compassOrder.size());
            // Slice indexes double as indexes into compassOrder here. That holds only while both
            // lists line up, so an index beyond the order refuses the trade instead of swapping
            // out of bounds.
            if (from >= count || to >= count) {
                DebugLog::write("[ARRANGE] compass trade refused — order/slice index mismatch");
                return;
            }
            // Must come before save, because the snapshot is read from the shared config and would
            // otherwise record the new order as the old one.
            captureCompassUndo();
            std::swap(config.compassOrder[static_cast<std::size_t>(from)],
                      config.compassOrder[static_cast<std::size_t>(to)]);
            // Kept for the log line, since save takes the config by move.
            const std::vector<std::string> order = config.compassOrder;
            ConfigManager::shared().save(std::move(config));
            std::vector<SliceConfig> next = pills;
            // The pills change places, then the second swap gives the slots back to their indexes.
            // From A on slot 0 and B on slot 2, the first swap gives B2, A0 and the second B0, A2:
            // the pills moved and the slot at each index did not.
            std::swap(next[static_cast<std::size_t>(from)], next[static_cast<std::size_t>(to)]);
            std::swap(next[static_cast<std::size_t>(from)].slot,
                      next[static_cast<std::size_t>(to)].slot);
            platform::ui::withAnimation(std::nullopt, [&] { m.slices = next; });
            // Disabled marks are held by index, so they have to follow the pills; the model is
            // written only when the trade reports a change.
            if (ringHand().tradeDisabledSeats(from, to))
                m.disabledRootIndices = ringHand().picker().disabledIndices;
            DebugLog::write([&] {
                return "[ARRANGE] compass trade " + std::to_string(from) + " ⇄ " +
                       std::to_string(to) + " → compassOrder " + compassOrderText(order);
            });
            break;
        }
        // Unlike a lane trade, the fixtures keep their indexes in the slices and exchange only
        // their slots, and the config changes in the seat map instead of the order.
        case Kind::fixturePill: {
            const int to = target->value;
            const SliceConfig& other = pills[static_cast<std::size_t>(to)];
            const std::optional<RingHand::CompassFixture> mine =
                dragged.slot ? RingHand::compassFixture(dragged.slot, config) : std::nullopt;
            const std::optional<RingHand::CompassFixture> theirs =
                other.slot ? RingHand::compassFixture(other.slot, config) : std::nullopt;
            // Both fixtures must be known before anything is captured or written. Passing this
            // check also proves that both slots are set, which the dereferences below rely on.
            if (!mine || !theirs) {
                DebugLog::write("[ARRANGE] compass fixture trade refused — unknown fixture");
                return;
            }
            const int mySeat = *dragged.slot;
            const int theirSeat = *other.slot;
            captureCompassUndo();
            // Each fixture is stored under the other's old seat: arrange on 1 and settings on 3
            // become arrange on 3 and settings on 1.
            config.compassFixtureSlots[compassFixtureKey(*mine)] = theirSeat;
            config.compassFixtureSlots[compassFixtureKey(*theirs)] = mySeat;
            ConfigManager::shared().save(std::move(config));
            std::vector<SliceConfig> next = pills;
            next[static_cast<std::size_t>(from)].slot = theirSeat;
            next[static_cast<std::size_t>(to)].slot = mySeat;
            platform::ui::withAnimation(std::nullopt, [&] { m.slices = next; });
            // Seats moved between indexes here, so the fixed slots are refreshed once the new
            // slices are in the model. The lane trade leaves the slot at each index alone and has
            // no such call.
            ringComposition().refreshFixedSlots();
            DebugLog::write([&] {
                return std::string("[ARRANGE] compass fixture trade ") + compassFixtureKey(*mine) +
                       " " + std::to_string(mySeat) + " ⇄ " + compassFixtureKey(*theirs) + " " +
                       std::to_string(theirSeat);
            });
            break;
        }
        case Kind::freeFixtureSeat: {
            // The target value is a seat number in this case, not a slice index. Only the dragged
            // fixture's entry and slot change.
            const int seat = target->value;
            const std::optional<RingHand::CompassFixture> mine =
                dragged.slot ? RingHand::compassFixture(dragged.slot, config) : std::nullopt;
            if (!mine) {
                DebugLog::write("[ARRANGE] compass fixture move refused — unknown fixture");
                return;
            }
            const int was = *dragged.slot;
            captureCompassUndo();
            config.compassFixtureSlots[compassFixtureKey(*mine)] = seat;
            ConfigManager::shared().save(std::move(config));
            std::vector<SliceConfig> next = pills;
            next[static_cast<std::size_t>(from)].slot = seat;
            platform::ui::withAnimation(std::nullopt, [&] { m.slices = next; });
            ringComposition().refreshFixedSlots();
            DebugLog::write([&] {
                return std::string("[ARRANGE] compass fixture move ") + compassFixtureKey(*mine) +
                       " " + std::to_string(was) + " → " + std::to_string(seat);
            });
            break;
        }
    }
    // Reached only by a drop that was saved, since misses and refusals return earlier.
    EditFeedback::play();
}

// Holds the same two config fields that restoreCompass writes back. A further setting changed by a
// compass drop would have to be added to both, or undo would leave it behind.
CompassSnapshot ArrangeDrag::currentCompassSnapshot() const {
    const RadialConfig& config = ConfigManager::shared().config();
    return {config.compassOrder, config.compassFixtureSlots};
}

// Records the state as it stands in the shared config, so callers run it after their last refusal
// check and before save. Earlier would leave an empty undo step, later would store the new state.
void ArrangeDrag::captureCompassUndo() {
    arrangeMode().pushCompassUndo(currentCompassSnapshot());
}

// Puts back both fields and leaves the rest of the config as it is now. It pushes no history
// itself, and `tag` only names the action in the log. The save comes before the rebuild because
// the rebuild reads the shared config.
void ArrangeDrag::restoreCompass(const CompassSnapshot& snapshot, const std::string& tag) {
    RadialConfig config = ConfigManager::shared().config();
    config.compassOrder = snapshot.order;
    config.compassFixtureSlots = snapshot.fixtures;
    ConfigManager::shared().save(std::move(config));
    rebuildPickerRing();
    EditFeedback::play();
    DebugLog::write([&] {
        return "[ARRANGE] compass " + tag + " → order " + compassOrderText(snapshot.order) +
               " fixtures " + compassFixturesText(snapshot.fixtures);
    });
}

void ArrangeDrag::rebuildPickerRing() {
    const int current = session().currentLayer();
    // The ring is rebuilt only while the compass itself is showing with no folder open and a valid
    // current layer. Otherwise the restored config is saved all the same and just the live picture
    // is left alone.
    if (!model() || session().lane() != TriggerStep::Lane::compass ||
        !ringFolders().submenuPath().empty() || current < 0 ||
        current >= static_cast<int>(session().effectiveLayers().size()))
        return;
    // With no target to resolve, the picker layer is made for an empty id.
    const std::string target =
        SessionTarget::resolve(
            session().explicitTargetBundleId(),
            session().pointerCapture()
                ? std::optional<std::string>(session().pointerCapture()->bundleId)
                : std::nullopt)
            .value_or("");
    std::vector<Layer> layers = session().effectiveLayers();
    // Only the current layer is replaced in the copy; the others go back unchanged.
    layers[static_cast<std::size_t>(current)] =
        ringHand().makePickerLayer(ConfigManager::shared().config(), target);
    // Copied out first, because the layers are moved into the session before the model gets its
    // slices.
    const std::vector<SliceConfig> pills = layers[static_cast<std::size_t>(current)].slices;
    // Setting the layers hands their keys to the trigger engine.
    session().setEffectiveLayers(std::move(layers));
    model()->slices = pills;
    model()->disabledRootIndices = ringHand().picker().disabledIndices;
    ringComposition().refreshFixedSlots();
}

}  // namespace kestramond
