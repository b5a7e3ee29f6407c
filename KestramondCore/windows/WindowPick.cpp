/*
 * Decides what firing an app pill does, how the app's windows are ordered and seated as petals,
 * and how a preview card grows out of a window petal. Nothing here holds state: callers pass in
 * what they know and get a verdict, a size or a frame back. Card geometry runs in steps, from a
 * picture's aspect to a size in cardSize, to a resting frame in cardFrame, then to a pose per
 * progress value in cardPose and one window frame covering the growth in cardWindowFrame. The rest
 * are small rules for hover, preview source, blank shots and running dots.
 */
#include "KestramondCore/windows/WindowPick.h"

#include <algorithm>
#include <cmath>

#include "Platform/foundation/Text.h"

namespace kestramond::WindowPick {

// An area of 0 means no size was read, so such a window is left out. order and verdict both use
// this test, which keeps the pill's verdict in step with the windows listed.
bool pickable(const WindowFacts& facts) {
    return facts.standard && facts.area > 0;
}

// An unknown space counts as being on the space, so a window is dropped only when it is known to
// be elsewhere.
bool isUserWindow(int layer, double alpha, double width, double height,
                  std::optional<bool> onSpace) {
    return layer == 0 && alpha > 0.01 && width >= userWindowMinWidth &&
           height >= userWindowMinHeight && onSpace.value_or(true);
}

// Returns indexes into the input, not windows. Input order is kept within each group, with
// minimised ones last: flags minimised, shown, shown give 1, 2, 0.
std::vector<int> order(const std::vector<WindowFacts>& windows) {
    std::vector<int> shown, minimised;
    for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
        if (!pickable(windows[i])) continue;
        (windows[i].minimised ? minimised : shown).push_back(i);
    }
    shown.insert(shown.end(), minimised.begin(), minimised.end());
    return shown;
}

// An unread window list and a list with fewer than two pickable windows both lead to activate,
// since there is nothing to choose between.
LaunchVerdict verdict(bool running, const std::optional<std::vector<WindowFacts>>& windows) {
    if (!running) return LaunchVerdict::launch;
    if (!windows) return LaunchVerdict::activate;
    auto count = std::count_if(windows->begin(), windows->end(), pickable);
    return count >= 2 ? LaunchVerdict::pick : LaunchVerdict::activate;
}

// Petals win even while a census is pending. alreadyWaited limits the wait to one round, after
// which the pill fires without petals.
AtFire atFire(bool hasPetals, bool censusPending, bool alreadyWaited) {
    if (hasPetals) return AtFire::openPicker;
    if (censusPending && !alreadyWaited) return AtFire::waitForCensus;
    return AtFire::fire;
}

bool opensAsFolder(bool isLaunch, bool hasPetals) {
    return isLaunch && hasPetals;
}

SurveyStep surveyStep(bool ringVisible, bool presented, bool seen, bool landed) {
    if (!ringVisible) return SurveyStep::giveUp;
    return presented && seen && landed ? SurveyStep::start : SurveyStep::wait;
}

// When the windows outnumber the seats, one seat is given up and the flag is set: 7 windows with a
// cap of 5 give 4 and true. Below a cap of 2 there is no seat to spare, so the count is just cut
// to the cap.
Seats seats(int count, int cap) {
    if (cap < 2) return {std::min(count, std::max(cap, 0)), false};
    if (count > cap) return {cap - 1, true};
    return {std::max(count, 0), false};
}

// Seats lie symmetrically about the middle one. An odd number uses the middle seat and an even
// number skips it: with a cap of 5, three petals take 1, 2, 3 and two take 1 and 3.
std::vector<int> petalSeats(int count, int cap) {
    if (count <= 0 || cap <= 0) return {};
    int n = std::min(count, cap);
    int half = n / 2, mid = cap / 2;
    std::vector<int> out;
    if (n % 2 == 1) {
        for (int s = mid - half; s <= mid + half; ++s) out.push_back(s);
    } else {
        for (int s = mid - half; s <= mid - 1; ++s) out.push_back(s);
        for (int s = mid + 1; s <= mid + half; ++s) out.push_back(s);
    }
    return out;
}

// Pieces are rejoined with single spaces before the test, so a title with no pieces, or exactly
// "Untitled" once trimmed, yields nothing and petalLabel numbers the window instead.
std::optional<std::string> meaningfulTitle(const std::string& title) {
    std::string out;
    for (const auto& piece : platform::text::splitOnWhitespace(title)) {
        if (!out.empty()) out += ' ';
        out += piece;
    }
    if (out.empty() || out == "Untitled") return std::nullopt;
    return out;
}

std::string petalLabel(const std::string& title, int index) {
    if (auto t = meaningfulTitle(title)) return *t;
    return "Window " + std::to_string(index + 1);
}

bool faceShowsIcon(bool isWindowPetal, bool hasSiteIcon, bool titleHidden) {
    return !isWindowPetal || hasSiteIcon || titleHidden;
}
bool labelMayShrink(bool isWindowPetal) {
    return !isWindowPetal;
}
bool aimSlides(bool isWindowPetal) {
    return !isWindowPetal;
}
// A window petal asks for confirmation only when fired by key; other petals ask whenever
// confirmation is required.
bool petalConfirms(bool isWindowPetal, bool viaKey, bool requireConfirm) {
    return requireConfirm && (!isWindowPetal || viaKey);
}
std::string effectiveConfirmStyle(const std::string& global, bool isWindowPetal) {
    return isWindowPetal ? "inline" : global;
}

bool scanFindsWindow(const std::optional<std::string>& role,
                     const std::optional<std::string>& subrole) {
    if (!role || !subrole) return false;
    return *role == "AXWindow" && (*subrole == "AXStandardWindow" || *subrole == "AXDialog");
}

// Only an id not missed before justifies a scan, so a window that stays missing does not cause one
// each time. Even then the last scan must be at least keepRescanAfter old; with no earlier scan
// there is no wait.
bool keepScans(const std::set<uint32_t>& missing, const std::set<uint32_t>& missedBefore,
               std::optional<double> sinceLastScan) {
    bool fresh = std::any_of(missing.begin(), missing.end(),
                             [&](uint32_t id) { return !missedBefore.count(id); });
    return fresh && (!sinceLastScan || *sinceLastScan >= keepRescanAfter);
}

bool keepsLookingForWindow(double waited, bool appStillInFront) {
    return waited < raiseLookCap && appStillInFront;
}

// The tolerance comes from b, so swapping the arguments can change the answer. It is 15% of b's
// side but at least 40: 40 for a width of 200, 150 for 1000. The result is the distance between
// centres, 0 being the closest match.
std::optional<double> frameMatch(const Rect& a, const Rect& b) {
    double d = a.center().distance(b.center());
    if (std::abs(a.width() - b.width()) > std::max(0.15 * b.width(), 40.0)) return std::nullopt;
    if (d > 60) return std::nullopt;
    if (std::abs(a.height() - b.height()) > std::max(0.15 * b.height(), 40.0)) {
        return std::nullopt;
    }
    return d;
}

Size cardSize(double aspect) {
    if (!std::isfinite(aspect) || aspect <= 0) return {240, 176.5};
    double inner = cardWidth - 2 * cardPicturePadding;
    // Height is clamped first and the width follows from it, so a very tall picture gets a narrow
    // width that is then raised to the card's minimum.
    double ph = std::clamp(inner / aspect, cardImageMinHeight - cardPicturePadding,
                           cardImageMaxHeight - cardPicturePadding);
    double pw = aspect * ph;
    double width = std::min(std::max(pw, cardMinWidth - 2 * cardPicturePadding), inner) +
                   2 * cardPicturePadding;
    return {width, ph + cardPicturePadding + cardTitleHeight};
}

Rect cardPictureBox(Size card) {
    return {cardPicturePadding, cardTitleHeight, card.width - 2 * cardPicturePadding,
            card.height - cardTitleHeight - cardPicturePadding};
}

double cardPushOut(double petalSide) {
    return cardPushFactor * petalSide;
}

namespace {

Vector unitSpoke(Vector spoke) {
    double len = spoke.length();
    // Written as a negated comparison so that a NaN length also falls back to straight up instead
    // of spreading through the geometry.
    if (!(len >= 0.000001)) return {0, 1};
    return spoke / len;
}

// The card of size w × h anchored at the petal, before any push or correction.
Rect anchored(Point c, Vector u, double s, double w, double h, CardGrowth growth) {
    // The card covers the petal and grows away from its inner edge on each axis. With centre 100,
    // side 40 and size 200, a positive spoke gives 80 to 280, a negative one -80 to 120, and one
    // near zero 0 to 200.
    if (growth == CardGrowth::overPill) {
        auto along = [&](double ui, double ci, double size) {
            if (ui > cardAxisTolerance) return ci - s / 2;
            if (ui < -cardAxisTolerance) return ci + s / 2 - size;
            return ci - size / 2;
        };
        return {along(u.x, c.x, w), along(u.y, c.y, h), w, h};
    }
    // The card grows along the spoke's stronger axis and slides on the other by the spoke's slope.
    // The clamp keeps the petal within the card's span: side 40, card 200 by 100 and spoke (0.8,
    // 0.6) ask for a slide of 60 but get 30. Width and height must be at least s, or the clamp's
    // bounds would cross; callers ensure this with max.
    if (std::abs(u.x) > std::abs(u.y)) {
        double e = u.x >= 0 ? 1 : -1;
        double x = c.x - s * e / 2 + w * e / 2 - w / 2;
        double lim = (h - s) / 2;
        double cy = c.y + std::clamp((w - s) / 2 * u.y / std::abs(u.x), -lim, lim);
        return {x, cy - h / 2, w, h};
    }
    double g = u.y >= 0 ? 1 : -1;
    double y = c.y - s * g / 2 + h * g / 2 - h / 2;
    double lim = (w - s) / 2;
    double cx = c.x + std::clamp((h - s) / 2 * u.x / std::abs(u.y), -lim, lim);
    return {cx - w / 2, y, w, h};
}

// Gives the smallest move that brings the span inside, or centres it when it is too long to fit:
// 90 to 130 in 0 to 100 gives -30.
double shiftInto(double pMin, double pMax, double vMin, double vMax) {
    if (pMax - pMin > vMax - vMin) return (vMin + vMax) / 2 - (pMin + pMax) / 2;
    if (pMin < vMin) return vMin - pMin;
    if (pMax > vMax) return vMax - pMax;
    return 0;
}

}  // namespace

Point strandAnchor(Point petalCenter, Vector spoke, double petalSide) {
    Vector u = unitSpoke(spoke);
    // Dividing by the larger component carries the point to the edge of a square rather than a
    // circle: side 40 and direction (0.6, 0.8) give an offset of (15, 20), taken towards the
    // spoke's origin.
    double m = std::max({std::abs(u.x), std::abs(u.y), 0.000001});
    return petalCenter - u * (petalSide / 2) / m;
}

Rect cardFrame(Point c, Vector spoke, double s, Size card, double peak, const Rect& visible,
               CardGrowth growth) {
    Vector u = unitSpoke(spoke);
    Rect v = visible.insetBy(cardScreenMargin, cardScreenMargin);
    // The screen correction is measured at the peak size but applied to the resting frame, so a
    // card that swings past its target still stays inside the margin where it fits. Side 40, width
    // 200 and peak 1.1 measure 216.
    double wp = std::max(s, s + (card.width - s) * peak);
    double hp = std::max(s, s + (card.height - s) * peak);
    double push = growth == CardGrowth::outward ? cardPushOut(s) : 0;
    Rect p = anchored(c, u, s, wp, hp, growth).offsetBy(push * u.x, push * u.y);
    double dx = shiftInto(p.minX(), p.maxX(), v.minX(), v.maxX());
    double dy = shiftInto(p.minY(), p.maxY(), v.minY(), v.maxY());
    Rect rest = anchored(c, u, s, std::max(s, card.width), std::max(s, card.height), growth);
    return rest.offsetBy(push * u.x + dx, push * u.y + dy);
}

CardPose cardPose(double progress, Point c, Vector spoke, double s, double petalCorner,
                  const Rect& card, CardGrowth growth) {
    Vector u = unitSpoke(spoke);
    // Position, corner and fades stop at 1, while size follows g past it, so a spring's overshoot
    // swells the card without carrying it beyond its place. At 0 the pose is the petal's own
    // square.
    double r = std::clamp(progress, 0.0, 1.0);
    double g = std::max(progress, 0.0);
    double fullW = std::max(s, card.width()), fullH = std::max(s, card.height());
    Rect n = anchored(c, u, s, fullW, fullH, growth);
    double w = std::max(s, s + g * (card.width() - s));
    double h = std::max(s, s + g * (card.height() - s));
    CardPose pose;
    pose.rect = anchored(c, u, s, w, h, growth)
                    .offsetBy(r * (card.minX() - n.minX()), r * (card.minY() - n.minY()));
    pose.corner = petalCorner + (cardCorner - petalCorner) * r;
    pose.face = progress > 0 ? 1 - std::min(progress / cardFaceGoneAt, 1.0) : 1;
    pose.content =
        std::clamp((progress - cardContentFrom) / (cardContentFullAt - cardContentFrom), 0.0, 1.0);
    return pose;
}

Rect cardWindowFrame(Point c, Vector spoke, double s, const Rect& card, double peak, double shadow,
                     CardGrowth growth) {
    auto at = [&](double p) { return cardPose(p, c, spoke, s, 0, card, growth).rect; };
    // The union of start, rest and peak lets one window hold the whole growth. Edges are then
    // rounded outwards: 10.4 to 20.2 becomes 10 to 21.
    Rect u = at(0).unionWith(at(1)).unionWith(at(peak)).insetBy(-shadow, -shadow);
    double x0 = std::floor(u.minX()), y0 = std::floor(u.minY());
    return {x0, y0, std::ceil(u.maxX()) - x0, std::ceil(u.maxY()) - y0};
}

bool cardHit(Point p, const Rect& card) {
    return p.x >= card.minX() && p.x <= card.maxX() && p.y >= card.minY() && p.y <= card.maxY();
}

bool cardCounts(double alpha) {
    return alpha >= cardHitAlpha;
}

HoverCardStep hoverCard(bool litIsWindowPetal, bool litIsTheCard, bool cardShowing,
                        bool cardByHover, bool confirmOwnsRing, bool confirmRetracting) {
    // While a confirmation owns the ring, hover may change the card only if that confirmation is
    // retracting and another window petal is lit.
    if (confirmOwnsRing) {
        if (litIsWindowPetal && confirmRetracting && !litIsTheCard) return HoverCardStep::present;
        return HoverCardStep::keep;
    }
    if (litIsWindowPetal) {
        if (!cardShowing || !litIsTheCard) return HoverCardStep::present;
        return cardByHover ? HoverCardStep::grow : HoverCardStep::keep;
    }
    // Only a card opened by hover is retracted by hover leaving; one opened otherwise stays.
    return cardShowing && cardByHover ? HoverCardStep::retract : HoverCardStep::keep;
}

bool hoverCardFires(bool cardShowing, bool byHover, bool seen) {
    return cardShowing && byHover && seen;
}
bool cardShrinks(bool byHover, bool hoverLeaving, bool confirmRetracting) {
    return byHover ? hoverLeaving : confirmRetracting;
}
bool cardLeaves(bool cardShowing, bool forAnotherPetal) {
    return cardShowing && forAnotherPetal;
}
bool cardHoldsCrossing(bool isWindowPetal) {
    return isWindowPetal;
}
bool cardHoldsHover(bool pointerInCard, bool pointerOnAnotherPill, bool swipeHeld) {
    return (pointerInCard || swipeHeld) && !pointerOnAnotherPill;
}
bool swipeGlidesToCard(double handAlong, double cardCentreAlong, bool handInCard) {
    return cardCentreAlong < handAlong && !handInCard;
}
bool cardTearsOut(double pull, double pillSize) {
    // The same 1.5 pill rule as FolderStrip::tearThreshold, so a change to one parts the two: a
    // pill of 45 tears at 68.
    return pull >= std::round(1.5 * pillSize);
}
double leavingStep(double current, double step) {
    return step >= 0 ? std::max(current - step, 0.0) : std::max(current, 0.0);
}

StopEnds stopEnds(const platform::Uuid& petal, const std::optional<platform::Uuid>& livePetal,
                  const std::optional<platform::Uuid>& aimPetal) {
    return {livePetal && *livePetal == petal, aimPetal && *aimPetal == petal};
}

PreviewSource previewSource(bool granted, bool minimised, bool cached, bool onScreen,
                            bool hasKept) {
    // The order matters: a minimised window takes the fallback even when a picture is cached, and
    // off screen a kept picture is preferred to the cached one.
    if (!granted) return PreviewSource::fallback(FallbackReason::noPermission);
    if (minimised) return PreviewSource::fallback(FallbackReason::minimised);
    if (hasKept && !onScreen) return PreviewSource::kept();
    if (cached) return PreviewSource::cached();
    return PreviewSource::capture();
}

bool keepsShot(bool onScreen, bool blank) {
    return onScreen && !blank;
}

bool carriedPictureStays(const PreviewSource& source) {
    return source.kind != PreviewSource::Kind::fallback;
}

bool shotShowsNothing(const std::vector<uint8_t>& rgb, int columns, int rows, bool onScreen) {
    if (columns < 1 || rows < 2) return true;
    size_t pixels = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    // Expects three bytes per pixel, row by row. A short buffer counts as blank, which also keeps
    // the loops below within its bounds.
    if (rgb.size() < pixels * 3) return true;
    size_t dark = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* px = &rgb[i * 3];
        if (px[0] < blackPeak && px[1] < blackPeak && px[2] < blackPeak) ++dark;
    }
    if (dark == pixels) return true;
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    // The first row is left out of the flatness test, which is why at least two rows are required
    // above. The dark count still includes it.
    for (size_t i = static_cast<size_t>(columns); i < pixels; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min(lo[ch], rgb[i * 3 + ch]);
            hi[ch] = std::max(hi[ch], rgb[i * 3 + ch]);
        }
    }
    bool flat = true;
    for (int ch = 0; ch < 3; ++ch) flat = flat && hi[ch] - lo[ch] <= flatSpread;
    if (flat) return true;
    if (onScreen) return false;
    // Off screen, a shot that is at least half dark counts as blank, such as 50 of 100 pixels; on
    // screen the same shot is accepted.
    return 2 * dark >= pixels;
}

int runningDots(bool running, std::optional<int> windowCount, bool hasDockIcon) {
    if (!running || !hasDockIcon) return 0;
    if (!windowCount) return 1;
    // A running app with no windows still gets one dot, as does one whose count is unknown;
    // runningDotIsGray picks out exactly these two cases.
    return std::clamp(*windowCount, 1, runningDotsMax);
}

bool runningDotIsGray(bool running, std::optional<int> windowCount, bool hasDockIcon) {
    return running && hasDockIcon && (!windowCount || *windowCount == 0);
}

int dotsShown(int dots, bool isOpen) {
    return isOpen ? 0 : std::max(dots, 0);
}

int runningDotsThatFit(double pillSize) {
    // n dots need n - 1 gaps, so adding one gap to the room makes a plain division work. Were a
    // dot 4 and a gap 3, a pill of 40 would give 35 / 7, or 5 dots.
    int fit = static_cast<int>((0.8 * pillSize + runningDotGap) / (runningDotSide + runningDotGap));
    return std::max(fit, 1);
}

double runningDotsDrop(double scale) {
    return 8 * scale;
}

}  // namespace kestramond::WindowPick
