// Dial pills on the ring: the hint their face shows (a level or silence), the row and centre of a
// turning dial, its tick scale and the layer of large faces that follow a turn.

#include <algorithm>

#include "Kestramond/RingPresence.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

std::optional<std::string> KestramondContent::dialApp(const SliceConfig& pill) const {
    if (RingPresence* ring = RingPresence::current()) return ring->dialApp(pill.bundleId);
    if (pill.bundleId && !pill.bundleId->empty()) return pill.bundleId;
    return std::nullopt;
}

bool KestramondContent::dialIsSilent(const SliceConfig& pill) const {
    if (ActionType::from(pill.actionType) != ActionType::dial || !pill.isAppVolumeDial())
        return false;
    const std::optional<std::string> app = dialApp(pill);
    return !app || !AppVolume::shared().hasAudioForDrawing(*app);
}

std::optional<FaceHint> KestramondContent::dialHint(const SliceConfig& pill) const {
    if (ActionType::from(pill.actionType) != ActionType::dial) return std::nullopt;
    if (dialIsSilent(pill)) return FaceHint::silent();
    const DialController::Readout readout = DialController::Readout::of(
        pill.hotkey, pill.script.value_or(""), dialApp(pill), std::nullopt);
    std::optional<MenuDialTurn> turn;
    if (model) turn = model->menuDialClock.turn();
    const std::optional<double> level =
        turn && turn->id == pill.id ? readout.currentLevel() : readout.glanceLevel();
    if (!level) return std::nullopt;
    return FaceHint::level(*level);
}

// The glance answers from its cache and refreshes in the background, so the face a hover
// shows a moment later has the level even when nothing read it before. The launch's renders and
// the parked panel's rehearsals fetch nothing: no level is read for a ring nobody sees.
void KestramondContent::glanceDialLevel(const SliceConfig& pill) const {
    const bool system = pill.hotkey.find("sys:") != std::string::npos ||
                        (pill.script && pill.script->find("sys:") != std::string::npos);
    if (!system || ActionType::from(pill.actionType) != ActionType::dial) return;
    const RingPresence* ring = RingPresence::current();
    if (!ring || !ring->isVisible()) return;
    const DialController::Readout readout = DialController::Readout::of(
        pill.hotkey, pill.script.value_or(""), std::nullopt, std::nullopt);
    if (readout.isLevel() && readout.kind != DialController::Readout::Kind::appVolume)
        readout.glanceLevel();
}

std::optional<KestramondContent::DialRow> KestramondContent::menuDialRow(
    const platform::Uuid& id) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const auto matches = [&id](const SliceConfig& p) {
        if (p.id == id) return true;
        return p.altActionBox && !p.altActionBox->empty() && p.altActionBox->front().id == id;
    };
    if (m.satelliteParent() && m.bloomIsFolder()) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices();
        for (std::size_t i = 0; i < petals.size(); ++i)
            if (matches(petals[i])) return DialRow{PillSurface::satellite, static_cast<int>(i)};
    }
    const std::vector<SliceConfig>& slices = m.slices();
    for (std::size_t i = 0; i < slices.size(); ++i)
        if (matches(slices[i])) return DialRow{PillSurface::root, static_cast<int>(i)};
    return std::nullopt;
}

std::optional<platform::Point> KestramondContent::menuDialCentre(const DialRow& row) const {
    if (!model) return std::nullopt;
    if (row.surface == PillSurface::satellite) {
        const std::vector<SliceConfig>& petals = model->satelliteSlices();
        if (row.index < 0 || static_cast<std::size_t>(row.index) >= petals.size())
            return std::nullopt;
        const std::optional<FanPicture> picture = openFanPicture();
        if (!picture) return std::nullopt;
        const std::optional<FanPlaced> placed =
            picture->petal(petals[static_cast<std::size_t>(row.index)].id);
        if (!placed) return std::nullopt;
        // Fan points are ring-centred; the faces are laid out on the canvas.
        const double h = RingCapture::modelFrameCenter(*model);
        return platform::Point(placed->drawn.x + h, placed->drawn.y + h);
    }
    if (rootRecededByOpen(row.index) || rootBeneathClosing(row.index)) return std::nullopt;
    return emergedPosition(row.index);
}

}  // namespace kestramond
