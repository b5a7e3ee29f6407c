/*
 * Answers the goo's questions about a ring by finding the pill for a surface and row, then asking
 * the content view about it. The lookup in pill() turns a missing model or a bad index into null,
 * and its callers turn null into a neutral answer: nullopt, false, 0, empty text or a default
 * struct. The closing methods use the same lookup on the model's closing snapshot. rootPlacement
 * lays the root row out once and reuses it, while ringCentre and liveOrbit need a model to be
 * present.
 */
#include "Kestramond/view/layers/GooContentReads.h"
#include "Kestramond/view/RingEntrance.h"
#include "Kestramond/view/RingMetrics.h"

#include <cstdio>

#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/content/EmergePulse.h"

namespace kestramond {

namespace {

// The result always holds a value; the optional is there to match what satCloseBloom returns.
std::optional<GooReads::Bloom> gooReadsBloom(const BloomGeom& bloom) {
    return GooReads::Bloom{bloom.center, bloom.petalCenters};
}

std::optional<GooReads::Gaps> gooReadsGaps(
    const std::optional<KestramondContent::PetalGaps>& gaps) {
    if (!gaps) return std::nullopt;
    return GooReads::Gaps{gaps->now, gaps->rest};
}

}  // namespace

// With closing set, the surface is ignored and the closing snapshot is read. For a row of three,
// index 2 gives a pointer and index 3 gives null. The pointer leads into the row itself, not to a
// copy, so use it before the row changes.
const SliceConfig* GooContentReads::pill(PillSurface surface, int index, bool closing) const {
    if (!c_.model || index < 0) return nullptr;
    const auto& row = closing                        ? c_.model->satCloseSlices()
                      : surface == PillSurface::root ? c_.model->slices()
                                                     : c_.model->satelliteSlices();
    return static_cast<std::size_t>(index) < row.size() ? &row[index] : nullptr;
}

// The centre sits one orbit, half a pill and a margin of 20 from both edges. An orbit of 100 with
// a pill size of 40 gives 100 + 20 + 20, so the point is (140, 140).
platform::Point GooContentReads::ringCentre() const {
    const AppearanceConfig& look = c_.model->appearance();
    const double h = c_.frameOrbit(look) + look.pillSize / 2 + 20;
    return {h, h};
}

double GooContentReads::liveOrbit() const {
    return KestramondContent::liveOrbit(*c_.model);
}

FlipFrame GooContentReads::flipFrame(int index, PillSurface surface) const {
    const SliceConfig* p = pill(surface, index);
    return p ? c_.flipFrame(*p, surface) : FlipFrame{};
}

bool GooContentReads::cardOwns(int petal) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal);
    return p && c_.cardOwns(*p);
}

void GooContentReads::satBloom(std::optional<Bloom>& out) const {
    // The pass's bloom is read in place; only its centres are copied, into kept storage.
    std::optional<BloomGeom> own;
    // The returned reference may lead into own, so own has to live until the centres are copied.
    const BloomGeom& bloom = c_.satBloomKept(own);
    // Only an empty out is emplaced. Replacing a filled one would throw away the capacity its
    // petalCenters has already grown.
    if (!out) out.emplace();
    out->center = bloom.center;
    out->petalCenters.assign(bloom.petalCenters.begin(), bloom.petalCenters.end());
}

int GooContentReads::entranceMode() const {
    return RingEntrance::entranceMode();
}

std::function<void()> GooContentReads::hubGoesNow() const {
    // A copy of the view shares its model and state, so it outlives this pass.
    return [content = c_] { content.hubGoesNow(); };
}

std::optional<std::string> GooContentReads::bodyTintHex(int index, PillSurface surface,
                                                        bool showingAlt) const {
    const SliceConfig* p = pill(surface, index);
    return p ? KestramondContent::bodyTintHex(*p, showingAlt) : std::nullopt;
}

GooReads::Placement GooContentReads::rootPlacement(int index) const {
    // pictures_ is filled whether or not the layout succeeds, so a failed one is remembered
    // through picturesSome_ and not tried again. The row is laid out at one reading of
    // canvasEmergeNow, shared by later calls on this object.
    if (!pictures_) {
        pictures_.emplace(PictureScratch::shared<GooContentReads>());
        picturesSome_ = c_.rootPictureByID(c_.canvasEmergeNow(), **pictures_);
    }
    // Without a laid-out row the view gets null and places the pill without it.
    const auto placed =
        c_.rootPlacement(index, "root.canvas", picturesSome_ ? &**pictures_ : nullptr);
    return {placed.drawn, placed.clock};
}

// The surface only chooses the row; the view's bodySpec is given the pill and its index.
PillBodySpec GooContentReads::bodySpec(PillSurface surface, int index) const {
    const SliceConfig* p = pill(surface, index);
    return p ? c_.bodySpec(*p, index) : PillBodySpec{};
}

bool GooContentReads::wearsSafeguard(PillSurface surface, int index, bool showingAlt,
                                     bool reacting) const {
    const SliceConfig* p = pill(surface, index);
    if (!p) return false;
    // For a root pill showingAlt is not consulted: guardFaceOf decides which face counts. alt is
    // declared outside the call so that a face stored there is still readable by safeguardBadge.
    if (surface == PillSurface::root) {
        std::optional<SliceConfig> alt;
        return c_.safeguardBadge(c_.guardFaceOf(*p, PillSurface::root, alt), reacting).has_value();
    }
    // A petal asked for its alternate but having none is judged by its own config.
    const auto alt = showingAlt ? p->altAction() : std::nullopt;
    return c_.safeguardBadge(alt ? *alt : *p, reacting).has_value();
}

platform::drawing::GooCut GooContentReads::safeguardDisc(platform::Point bodyCenter,
                                                         double bodyFactor) const {
    const auto disc = c_.safeguardDisc(bodyCenter, bodyFactor);
    return {disc.c, disc.r};
}

double GooContentReads::hubScaleNow() const {
    return c_.hubScaleNow();
}

bool GooContentReads::showAltPetal(int petal) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal);
    return p && c_.showAltPetal(*p);
}

// A row outside the table is its own seat. With a table of {2, 0, 1}, row 1 gives 0, while row 5
// gives 5 and row -1 gives -1.
int GooContentReads::satSeat(const std::vector<SliceConfig>& petals, int row) const {
    const std::vector<int>& table = RingMetrics::satSeatTable(petals);
    return row >= 0 && static_cast<std::size_t>(row) < table.size()
               ? table[static_cast<std::size_t>(row)]
               : row;
}

std::optional<GooReads::Gaps> GooContentReads::petalOpenGaps(int petal,
                                                             const std::optional<FanPicture>& fan,
                                                             platform::Point seat) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal);
    if (!p) return std::nullopt;
    // The view takes the seat as a function, so the ready point is wrapped in one that returns it.
    return gooReadsGaps(c_.petalOpenGaps(petal, *p, fan, [seat] { return seat; }));
}

std::optional<platform::drawing::Color> GooContentReads::bodyColor(PillSurface surface,
                                                                   int index) const {
    const SliceConfig* p = pill(surface, index);
    return p ? c_.bodyColor(*p, surface) : std::nullopt;
}

// The radius is that of the face on show: the alternate action when asked for and present, else
// the pill.
double GooContentReads::silhouetteRadius(PillSurface surface, int index, bool showingAlt) const {
    const SliceConfig* p = pill(surface, index);
    if (!p) return 0;
    const auto alt = showingAlt ? p->altAction() : std::nullopt;
    return c_.silhouetteRadius(alt ? *alt : *p, surface, "goo");
}

std::optional<GooReads::Bloom> GooContentReads::satCloseBloom() const {
    return gooReadsBloom(c_.satCloseBloom());
}

std::optional<GooReads::Gaps> GooContentReads::petalCloseGaps(int petal,
                                                              const std::optional<FanPicture>& fan,
                                                              double pp, platform::Point seat,
                                                              platform::Point anchor) const {
    // The index counts in the closing snapshot, so a petal can be found here even when the live
    // satellite row no longer has it.
    const SliceConfig* p = pill(PillSurface::satellite, petal, true);
    if (!p) return std::nullopt;
    return gooReadsGaps(c_.petalCloseGaps(
        petal, *p, fan, pp, [seat] { return seat; }, [anchor] { return anchor; }));
}

FlipFrame GooContentReads::closingFlipFrame(int petal) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal, true);
    return p ? c_.flipFrame(*p, PillSurface::satellite) : FlipFrame{};
}

bool GooContentReads::closingCardOwns(int petal) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal, true);
    return p && c_.cardOwns(*p);
}

// Unlike silhouetteRadius, this measures the pill's own config and doesn't look at an alternate
// action.
double GooContentReads::closingSilhouetteRadius(int petal) const {
    const SliceConfig* p = pill(PillSurface::satellite, petal, true);
    return p ? c_.silhouetteRadius(*p, PillSurface::satellite, "goo") : 0;
}

namespace {

const char* strandProbeFlag(bool on) {
    return on ? "true" : "false";
}

// A value of 3 gives "Optional(3)" and an empty one gives "nil".
std::string strandProbeOptional(const std::optional<int>& value) {
    return value ? "Optional(" + std::to_string(*value) + ")" : "nil";
}

const char* strandProbeOwner(RootBodyOwner owner) {
    switch (owner) {
        case RootBodyOwner::canvas:
            return "canvas";
        case RootBodyOwner::pillView:
            return "pillView";
        case RootBodyOwner::coloured:
            return "coloured";
        case RootBodyOwner::band:
            return "band";
        case RootBodyOwner::none:
            return "none";
        case RootBodyOwner::backing:
            return "backing";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new owner isn't handled.
    return "?";
}

}  // namespace

// Builds one line of probe text, with different fields for a petal and a root pill. The flip is
// read before the tint, because the tint depends on which face is showing.
std::string GooContentReads::strandProbeBody(bool isSatellite, int index) const {
    const PillSurface surface = isSatellite ? PillSurface::satellite : PillSurface::root;
    const SliceConfig* p = pill(surface, index);
    if (!p) return {};
    const KestramondModel& m = *c_.model;
    const FlipFrame flip = flipFrame(index, surface);
    const std::optional<std::string> tint = bodyTintHex(index, surface, flip.showsAlternate);
    // An empty hex string counts as uncoloured, the same as no tint.
    const bool coloured = tint && !tint->empty();
    char text[512];
    if (isSatellite) {
        // The press index alone isn't enough, as it serves both surfaces: a press on root pill 2
        // must not show petal 2 as pressed.
        const bool pressed = m.pressIndex() == index && m.pressIsSatellite();
        // The hides flag uses the unrounded value, so an openness of 0.9797 prints as 0.980 with
        // hides=false. Text longer than the buffer is cut, and still ends in a null.
        std::snprintf(
            text, sizeof text, "coloured=%s open=%.3f hides=%s reacting=%s pressed=%s turning=%s",
            strandProbeFlag(coloured), m.satOpenT(), strandProbeFlag(m.satOpenT() >= 0.98),
            strandProbeFlag(isReacting(PillSurface::satellite, index)), strandProbeFlag(pressed),
            strandProbeFlag(flip.isTurning));
        return text;
    }
    const PillBodySpec body = c_.bodySpec(*p, index);
    // An empty search matches every pill.
    const bool isMatch = m.searchQuery().empty() || m.matchingIndices().count(index) > 0;
    // Being beneath the closing ring counts only while the model's closing ring is the one
    // beneath; receding for an open ring counts by itself.
    const bool defocus =
        c_.rootRecededByOpen(index) ||
        (c_.rootBeneathClosing(index) && m.closingRing() == KestramondModel::ClosingRing::beneath);
    // The strings from strandProbeOptional live until this whole call ends, which keeps their
    // c_str() pointers valid.
    std::snprintf(text, sizeof text,
                  "coloured=%s owner=%s t=%.3f coverHides=%s op=%.3f defocus=%.1f turning=%s "
                  "sticky=%s hov=%s gooMuted=%s arrange=%s fill=%s",
                  strandProbeFlag(coloured), strandProbeOwner(c_.rootBodyOwner(index)),
                  c_.rootPillT(index), strandProbeFlag(c_.coverHidesUnderBody(index)),
                  c_.rootPillOpacity(index, isMatch, true), defocus ? 7.0 : 0.0,
                  strandProbeFlag(body.flip.isTurning),
                  strandProbeOptional(m.stickySelection()).c_str(),
                  strandProbeOptional(m.hoveredSlice()).c_str(), strandProbeFlag(m.gooMuted()),
                  strandProbeFlag(m.editArrangeMode()), body.fill ? "tint" : "nil");
    return text;
}

}  // namespace kestramond
