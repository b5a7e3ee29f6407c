// Insert or swap: the one switch every arrange decision reads (shift held or the bar's insert
// mode), the re-ask of a live hover when it flips mid-drag (in two beats when a preview shows),
// and the tick that marks each new hover answer.

#include <cctype>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "KestramondCore/arrange/CarryFit.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/input/EventSource.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr std::uint64_t kTicksShiftFlag = 0x20000;

std::string ticksHead(const std::string& label) {
    std::size_t bytes = 0;
    for (int chars = 0; bytes < label.size() && chars < 6; ++chars) {
        ++bytes;
        while (bytes < label.size() && (static_cast<unsigned char>(label[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return label.substr(0, bytes);
}

std::string ticksDecision(const SatHover::Decision& decision) {
    std::string text = ArrangeText::op(decision.op);
    if (decision.seat) text += " " + ArrangeText::seat(*decision.seat);
    if (decision.refusal) text += " refused " + std::string(*decision.refusal);
    const SatHover::Markers& mark = decision.markers;
    if (mark.kind != SatHover::Markers::Kind::none)
        text += std::string(mark.kind == SatHover::Markers::Kind::one ? " mark " : " slice ") +
                std::to_string(mark.seat) + (mark.shelf ? " shelf" : "");
    return text;
}

}  // namespace

bool ArrangeDrag::shiftModifierHeld() const {
    if (dragState_.shiftEdge) return *dragState_.shiftEdge;
    return (platform::EventSource::flagsState(platform::EventSource::StateID::combinedSession) &
            kTicksShiftFlag) != 0;
}

bool ArrangeDrag::arrangeInserts() const {
    return shiftModifierHeld() || (model() && model()->arrangeInsertMode.peek());
}

void ArrangeDrag::arrangeModeKeyChanged(bool held) {
    if (!model()) return;
    const std::optional<ArrangeSurface> surface = model()->arrangeDragSurface();
    if (!surface) return;
    ArrangeDragState& d = dragState_;
    const int token = ++d.swapKeyToken;
    d.shiftEdge = held;
    const bool inserting = arrangeInserts();
    d.shiftEdge.reset();
    const std::string name =
        std::string(held ? "down → " : "up → ") + (inserting ? "INSERT" : "SWAP");
    if (!model()->arrangePreview.peek()) {
        arrangeReaskHover(*surface, held, "⇧ " + name + " mid-drag — preview re-asked");
        return;
    }
    const std::string was = arrangePictureNames(*surface);
    KestramondModel& m = *model();
    publishReorder([&m] { m.arrangePreview = std::nullopt; });
    DebugLog::write("[ARRANGE] ⇧ " + name + " mid-drag — beat 1: the " +
                    (inserting ? "swap" : "insert") + " steps back | was: " + was);
    double delay = 0.3;
    if (platform::Workspace::shared().reduceMotion())
        delay = 0.12;
    else if (const Motion::SpringPrefs prefs = Motion::springPrefsStore().value(); prefs.uniform)
        delay = prefs.response;
    std::weak_ptr<bool> alive = weakSelf();
    const ArrangeSurface kept = *surface;
    platform::MainQueue::asyncAfter(delay, [this, alive, token, kept, held, name] {
        if (alive.expired() || dragState_.swapKeyToken != token) return;
        if (!model() || model()->arrangeDragSurface() != kept) return;
        arrangeReaskHover(kept, held, "⇧ " + name + " mid-drag — beat 2: the new answer plays");
    });
}

void ArrangeDrag::arrangeReaskHover(ArrangeSurface surface, bool held, const std::string& note) {
    ArrangeDragState& d = dragState_;
    d.satPetalPreviewTarget.reset();
    d.satAltPreviewTarget.reset();
    d.shiftEdge = held;
    const platform::Point hand = d.arrangeHandPoint.value_or(ringPointer().freshCursorNS());
    arrangeHover(surface, hand);
    d.shiftEdge.reset();
    DebugLog::write([&] {
        const platform::Point cursor = ringPointer().freshCursorNS();
        char where[96];
        std::snprintf(where, sizeof where, " | hand=(%.0f,%.0f) cursor=(%.0f,%.0f)", hand.x, hand.y,
                      cursor.x, cursor.y);
        return "[ARRANGE] " + note + where + " | now: " + arrangePictureNames(surface);
    });
}

std::string ArrangeDrag::arrangePictureNames(ArrangeSurface surface) const {
    if (!model() || !model()->arrangePreview.peek()) return "rest";
    const auto& preview = *model()->arrangePreview.peek();
    const std::vector<SliceConfig>& pills =
        surface == ArrangeSurface::root ? model()->slices.peek() : model()->satelliteSlices.peek();
    std::string out;
    auto add = [&out](const std::string& entry) {
        if (!out.empty()) out += ' ';
        out += entry;
    };
    for (const SliceConfig& pill : pills) {
        if (const auto at = preview.find(pill.id); at != preview.end())
            add(ticksHead(pill.label) + "→" + std::to_string(at->second.row));
        if (pill.altActionBox && !pill.altActionBox->empty()) {
            const SliceConfig& alt = pill.altActionBox->front();
            if (const auto at = preview.find(alt.id); at != preview.end())
                add("⌥" + ticksHead(alt.label) + "→" + std::to_string(at->second.row));
        }
    }
    return out;
}

void ArrangeDrag::arrangeMoveTick(ArrangeSurface surface, const SatHover::Decision& decision,
                                  platform::Point hand) {
    if (!model()) return;
    KestramondModel& m = *model();
    std::optional<KestramondModel::ArrangeRefusalHint> hint;
    if (decision.refusal && decision.seat && decision.seat->kind == SatHover::Seat::Kind::petal) {
        std::string text(*decision.refusal);
        if (text == SatHover::folderFullRefusal)
            text = std::string(CarryFit::folderFullText);
        else if (!text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        hint = KestramondModel::ArrangeRefusalHint{text, surface, decision.seat->row};
    }
    writeChanged(m.arrangeRefusalHint, hint);
    if (!ringCarry().springCarry().springMove) ringCarry().springFollow(decision, surface, hand);
    if (decision.op.kind != SatHover::Op::Kind::makeFolder &&
        decision.op.kind != SatHover::Op::Kind::intoFolder)
        writeChanged(surface == ArrangeSurface::satellite ? m.folderHintSat : m.folderHintRoot,
                     std::nullopt);
    if (!decision.seat) return;
    std::string key = ticksDecision(decision);
    std::map<ArrangeSurface, std::string>& last = dragState_.arrangeTickLast;
    const auto found = last.find(surface);
    if (found != last.end() && found->second == key) return;
    const bool had = found != last.end();
    last[surface] = std::move(key);
    if (!had || ringPointer().isRecenterGliding()) return;
    const RadialConfig& config = ConfigManager::shared().config();
    if (config.hoverHaptics) Haptics::feel(HapticFeel::tick);
    ringCues().playClick("pill", "hover");
}

}  // namespace kestramond
