// The open and closing folder's bloom: centre, radius, seat angles and points, where each open
// petal stands this frame, the seats of rows and of their alternatives, and the panel's margin.

#include <cmath>
#include <numbers>
#include <utility>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

using platform::Point;

// The radius at which eight seats 1.28 pill sizes apart fit: 1.28 / (2 sin 22.5°).
constexpr double kBloomCenteredSpan = 1.28 / 0.7653668647301796;
// An open folder spreads this many seats whatever its number of rows. The closing arc uses the
// count of closing pills instead, while the centred style keeps seven in both cases.
constexpr int kBloomSeats = 7;

// Angles are in degrees and y grows downwards on the canvas, so 0 points right and 90 points down:
// a length of 10 at 90 degrees is about (0, 10).
Point bloomDir(double deg, double length) {
    const double rad = deg * std::numbers::pi / 180;
    return {std::cos(rad) * length, std::sin(rad) * length};
}

using BloomScratch = FrameScratch<std::optional<BloomGeom>>;
// Only names the scratch storage used by satPetalCenterNow, so it needs no definition.
struct BloomPetalCenter;

bool bloomInside(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// Turns a row into its seat: with a table of {0, 2, 3}, row 1 sits at seat 2. A row outside the
// rows or the table comes back unchanged, so the result still has to be range checked before
// indexing.
int bloomRowSeat(const std::vector<SliceConfig>& rows, int row) {
    if (!bloomInside(row, rows.size())) return row;
    const std::vector<int>& table = RingMetrics::satSeatTable(rows);
    return bloomInside(row, table.size()) ? table[static_cast<std::size_t>(row)] : row;
}

}  // namespace

// The folder's anchor as an offset from the ring centre: the torn folder's drawn centre, else the
// model's pull-out offset.
static std::optional<Point> bloomAnchor(const KestramondContent& view, std::optional<int> folder,
                                        double h) {
    const KestramondModel& m = *view.model;
    const auto& tear = m.tearPullOut();
    if (tear && folder && tear->index == *folder) {
        // The drawn centre is in canvas coordinates and the pull-out is an offset, so the half
        // size is taken off to match: a centre of (260, 180) with h at 200 becomes (60, -20).
        const Point drawn = view.pillCenter(*folder);
        return Point(drawn.x - h, drawn.y - h);
    }
    return m.satPullOutOffset();
}

// The bloom of a folder at root index `folder` (0 when none): open with the confirm pull and
// carries, closing without them and with the closing pills' count for the arc. Written over
// `bloom`, whose lists keep their storage.
static void bloomOf(const KestramondContent& view, std::optional<int> folder, bool closing,
                    BloomGeom& bloom) {
    const KestramondModel& m = *view.model;
    const double h = RingCapture::modelFrameCenter(m);
    const double pillSize = m.appearance().pillSize;
    const double orbit = KestramondContent::liveOrbit(m);
    const double deg = RingCapture::folderDeg(m, folder.value_or(0));
    const std::optional<Point> anchor = bloomAnchor(view, folder, h);

    if (ConfigManager::shared().config().submenuStyle == "centered") {
        // Without an anchor the bloom opens at the folder's seat, found from its angle on the live
        // orbit.
        const Point toward = anchor ? *anchor : bloomDir(deg, orbit);
        bloom.center = Point(h + toward.x, h + toward.y);
        // The orbit is used unless it is too small for the petals to fit. A pill size of 50 needs
        // about 83.6, so an orbit of 70 is raised to that and one of 100 stays.
        bloom.radius = std::max(orbit, pillSize * kBloomCenteredSpan);
        SatelliteGeometry::centeredPetalAngles(kBloomSeats, deg, bloom.petalAngles);
        bloom.stepDeg = SatelliteGeometry::centeredStepDeg;
        bloom.strandDeg = deg + 180;
        bloom.centered = true;
    } else {
        // In the other style the petals lie on an arc around the ring's centre at twice the orbit,
        // so the folder's anchor has no effect on them.
        const int count = closing ? static_cast<int>(m.satCloseSlices().size()) : kBloomSeats;
        const double chord = RingCapture::rootChord();
        bloom.center = Point(h, h);
        bloom.radius = 2 * orbit;
        SatelliteGeometry::angles(count, deg, bloom.radius, chord, bloom.petalAngles);
        bloom.stepDeg = SatelliteGeometry::stepDegrees(bloom.radius, chord);
        bloom.strandDeg = std::nullopt;
        bloom.centered = false;
    }
    bloom.petalCenters.clear();
    bloom.petalCenters.reserve(bloom.petalAngles.size());
    for (double a : bloom.petalAngles)
        bloom.petalCenters.push_back(bloom.center + bloomDir(a, bloom.radius));
    // The steps below read the open folder's state, so a closing bloom has to stop here.
    if (closing) return;

    const std::optional<int> g = m.confirmPetalSeat();
    if (g && bloomInside(*g, bloom.petalCenters.size())) {
        const auto at = static_cast<std::size_t>(*g);
        // The confirmed petal moves outward along its own angle. With a pill size of 50 and the
        // pull at 0.5, that is (25 + 14) × 0.5 = 19.5. The centre is set afresh here, so this must
        // run before the carries, which add to it; the other way round the petal's carry would be
        // lost.
        const double pull = (pillSize * 0.5 + 14) * m.confirmPullT();
        bloom.petalCenters[at] =
            bloom.center + bloomDir(bloom.petalAngles[at], bloom.radius + pull);
    }
    for (const auto& [seat, vector] :
         RingMetrics::carriesBySeat(m.emergence.cardCarry(), m.satelliteSlices())) {
        if (!bloomInside(seat, bloom.petalCenters.size())) continue;
        Point& at = bloom.petalCenters[static_cast<std::size_t>(seat)];
        at = at + vector;
    }
}

BloomGeom KestramondContent::satBloomNow() const {
    BloomGeom bloom;
    satBloomNow(bloom);
    return bloom;
}

// Writes into the caller's bloom so its lists can be reused from one call to the next. Without a
// model the bloom is reset, leaving no petals from an earlier call.
void KestramondContent::satBloomNow(BloomGeom& out) const {
    if (!model) {
        out = {};
        return;
    }
    bloomOf(*this, model->satelliteParent(), false, out);
}

// While a band scope is open for this model, the first call works the bloom out and later ones
// share it. Otherwise it is worked out into `own` each time. The returned reference points into
// one of these two, so `own` must live as long as the reference is used.
const BloomGeom& KestramondContent::satBloomKept(std::optional<BloomGeom>& own) const {
    if (BandScope::openFor(model)) {
        if (!BandScope::bloomKnown) {
            satBloomNow(BandScope::bloom);
            BandScope::bloomKnown = true;
        }
        return BandScope::bloom;
    }
    if (!own) own.emplace();
    satBloomNow(*own);
    return *own;
}

// Returns a copy because the storage that may hold the bloom ends with this call.
BloomGeom KestramondContent::satBloom() const {
    std::optional<BloomGeom> own;
    return satBloomKept(own);
}

// Kept out of the band scope, whose single bloom belongs to the open folder.
BloomGeom KestramondContent::satCloseBloom() const {
    BloomGeom bloom;
    if (model) bloomOf(*this, model->satCloseParent(), true, bloom);
    return bloom;
}

int KestramondContent::satRowSeat(int row) const {
    return model ? bloomRowSeat(model->satelliteSlices(), row) : row;
}

int KestramondContent::satCloseRowSeat(int row) const {
    return model ? bloomRowSeat(model->satCloseSlices(), row) : row;
}

// Gives no point without an open folder inside the slices or for an index above 6. A negative
// index is not refused: it passes through satRowSeat unchanged, matches no petal and ends at the
// bloom's centre.
std::optional<Point> KestramondContent::satPetalCenterNow(int index) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const std::optional<int>& parent = m.satelliteParent();
    if (!parent || !bloomInside(*parent, m.slices().size())) return std::nullopt;
    if (index > kBloomSeats - 1) return std::nullopt;
    if (m.editArrangeMode() && bloomInside(index, m.satelliteSlices().size())) {
        (void)m.editDragPreviewTick();  // every preview change moves the petals
        // In arrange mode the rows follow the fan, which gives offsets from the ring's centre, so
        // the half size is added to reach canvas coordinates.
        const std::optional<Point> o = arrangeFanMain(index);
        if (!o) return std::nullopt;
        const double h = RingCapture::modelFrameCenter(m);
        return Point(h + o->x, h + o->y);
    }
    const int s = satRowSeat(index);
    // Outside a pass (the goo's physics step) the bloom is worked out into kept storage.
    BloomScratch::Lease own(BloomScratch::shared<BloomPetalCenter>());
    // The bloom may live in the leased storage, so the point is copied into the result before the
    // lease ends.
    const BloomGeom& bloom = satBloomKept(*own);
    if (bloomInside(s, bloom.petalCenters.size()))
        return bloom.petalCenters[static_cast<std::size_t>(s)];
    return bloom.center;
}

std::optional<Point> KestramondContent::satPetalCenter(int index) const {
    return BandScope::remember(model, BandScope::points, BandScope::satPetalCenterKey(index),
                               [this, index] { return satPetalCenterNow(index); });
}

// Finds the shelf seat of a row's alternative. One without a slot shares its host's seat; a
// previewed one takes the preview's seat; otherwise its own slot counts if it is below 7, so 4
// gives 4 while 7 gives hostOrd. A row without an alternative falls back to its own seat.
int KestramondContent::satAltShelfOrd(int hostOrd) const {
    if (!model) return hostOrd;
    const std::vector<SliceConfig>& rows = model->satelliteSlices();
    if (bloomInside(hostOrd, rows.size())) {
        if (const std::optional<SliceConfig> alt =
                rows[static_cast<std::size_t>(hostOrd)].altAction()) {
            if (!alt->slot) return satRowSeat(hostOrd);
            if (const auto preview = arrangePreviewSeat(ArrangeSurface::satellite, alt->id, true))
                return preview->first;
            return *alt->slot < kBloomSeats ? *alt->slot : hostOrd;
        }
    }
    return satRowSeat(hostOrd);
}

// What remains of half the panel beyond the outermost pill edge and a margin of 20: a panel of
// 400, an orbit of 120 and a pill size of 50 give 200 - 165 = 35. The count is held to at least 1,
// so an empty ring or a missing model still gives a size.
double KestramondContent::panelOverhang() const {
    const int n = model ? std::max<int>(1, static_cast<int>(model->slices().size())) : 1;
    const RadialConfig& config = ConfigManager::shared().config();
    const double pillSize = config.appearance.pillSize;
    const double orbit = RingMetrics::panelOrbit(n, config);
    return RingMetrics::panelSize(n, config) / 2 - (pillSize / 2 + orbit + 20);
}

void KestramondContent::hubGoesNow() const {
    platform::ui::withAnimation(std::nullopt, [this] { hubSwallowT.set(0); });
    if (!model || !model->onHubGone) return;
    // The callback is taken out of the model before it runs, so it fires once even if it leads
    // back here, and setting a new one from inside is not overwritten afterwards.
    auto gone = std::exchange(model->onHubGone, nullptr);
    gone();
}

}  // namespace kestramond
