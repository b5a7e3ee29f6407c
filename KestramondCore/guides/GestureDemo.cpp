/*
 * Turns a gesture film, stored as keyframe tracks, strokes and timed events, into the picture for
 * any moment. A time is first wrapped into the loop; frame() then places finger and pointer on the
 * current stroke, works out the firing progress and samples the tracks, while step() picks the
 * caption. The film builders use time() to learn when an eased stroke has covered a distance, so
 * it must share its easing with frame(). The lists are read as sorted by time, and sampling
 * changes nothing in the film.
 */
#include "KestramondCore/guides/GestureDemo.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

namespace {

// Rows must stand in the order of the enum's values, since toString uses the value as an index. A
// new kind needs its row at the matching place and a larger size here and in allKinds.
constexpr std::array<std::pair<GestureDemo::Kind, std::string_view>, 19> gestureDemoKindNames{{
    {GestureDemo::Kind::holdKeySwipe, "holdKeySwipe"},
    {GestureDemo::Kind::tapKey, "tapKey"},
    {GestureDemo::Kind::tapOpen, "tapOpen"},
    {GestureDemo::Kind::letGo, "letGo"},
    {GestureDemo::Kind::directionKeys, "directionKeys"},
    {GestureDemo::Kind::speed, "speed"},
    {GestureDemo::Kind::keyCombo, "keyCombo"},
    {GestureDemo::Kind::fourFingerTap, "fourFingerTap"},
    {GestureDemo::Kind::tapZones, "tapZones"},
    {GestureDemo::Kind::hyperModifier, "hyperModifier"},
    {GestureDemo::Kind::hyperFingers, "hyperFingers"},
    {GestureDemo::Kind::waitForKey, "waitForKey"},
    {GestureDemo::Kind::arrange, "arrange"},
    {GestureDemo::Kind::altLayer, "altLayer"},
    {GestureDemo::Kind::folderBloom, "folderBloom"},
    {GestureDemo::Kind::layerFlight, "layerFlight"},
    {GestureDemo::Kind::openAsSubmenu, "openAsSubmenu"},
    {GestureDemo::Kind::openAsMenu, "openAsMenu"},
    {GestureDemo::Kind::openAsStrip, "openAsStrip"},
}};

// Eases in and out with zero slope at both ends: 0.25 gives about 0.156 and 0.5 gives 0.5. It does
// not clamp, so callers pass values from 0 to 1.
double gestureDemoSmooth(double u) { return u * u * (3 - 2 * u); }

double gestureDemoClamp01(double u) { return std::clamp(u, 0.0, 1.0); }

// Characters, not bytes: continuation bytes of UTF-8 do not count.
std::size_t gestureDemoCharacters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // UTF-8 continuation bytes have the top bits 10, so the three-byte "…" counts once, by its
        // lead byte.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

const std::array<GestureDemo::Kind, 19> GestureDemo::allKinds = [] {
    std::array<Kind, 19> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = gestureDemoKindNames[i].first;
    return kinds;
}();

std::string_view GestureDemo::toString(Kind kind) {
    return gestureDemoKindNames[static_cast<std::size_t>(kind)].second;
}

std::optional<GestureDemo::Kind> GestureDemo::kindFromString(std::string_view raw) {
    for (const auto& entry : gestureDemoKindNames)
        if (entry.second == raw) return entry.first;
    return std::nullopt;
}

GestureDemo::Kind GestureDemo::openAs(FolderOpenStyle style) {
    switch (style) {
        case FolderOpenStyle::submenu: return Kind::openAsSubmenu;
        case FolderOpenStyle::menu: return Kind::openAsMenu;
        case FolderOpenStyle::strip: return Kind::openAsStrip;
    }
    // Reached when the style holds a value outside the listed enumerators.
    return Kind::openAsSubmenu;
}

// The corner limit reads the already clamped pillSize member, so pillSize must be declared before
// cornerRadius. Sizes of 0 and a corner of 5 give a pill of 1 with a corner of 0.5.
GestureDemo::Ring::Ring(double pillSize_, double cornerRadius_, double hubSize_, double orbitRadius_)
    : pillSize(std::max(pillSize_, 1.0)),
      cornerRadius(std::min(std::max(cornerRadius_, 0.0), pillSize / 2)),
      hubSize(std::max(hubSize_, 1.0)),
      orbitRadius(std::max(orbitRadius_, 1.0)) {}

// Holds the first value before the first keyframe and the last value after the last one, and eases
// in between. With {0.69, 0} and {0.85, 1}, time 0.73 is a quarter of the way and gives about
// 0.156. An empty track reads 0.
double GestureDemo::Track::value(double t) const {
    if (points.empty()) return 0;
    auto after = std::find_if(points.begin(), points.end(), [t](const Keyframe& k) { return k.at > t; });
    if (after == points.end()) return points.back().value;
    if (after == points.begin()) return points.front().value;
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    const double u = gestureDemoClamp01((t - a.at) / std::max(b.at - a.at, 0.0001));
    return a.value + (b.value - a.value) * gestureDemoSmooth(u);
}

// Without release the track is empty and so reads 0. Otherwise armsAt + 0.08 must not lie after
// releasedAt, or the points fall out of order.
GestureDemo::Track GestureDemo::Ending::armed() const {
    if (!onRelease) return {};
    return {{{armsAt, 0}, {armsAt + 0.08, 1}, {releasedAt, 1}, {releasedAt + 0.05, 0}}};
}

double GestureDemo::loopTime(double t) const {
    if (duration <= 0) return 0;
    double looped = std::fmod(t, duration);
    // fmod keeps the sign of t, so with a duration of 4 a time of -1 becomes 3.
    if (looped < 0) looped += duration;
    return looped;
}

GestureDemo::Frame GestureDemo::frame(double t) const {
    const double now = loopTime(t);
    Frame f;

    // The hand rests where its last stroke ended.
    if (strokes.empty()) {
        f.finger = {0.5, 0.5};
        f.pointer = opensAt;
    } else if (now < strokes.front().start) {
        f.finger = strokes.front().fingerFrom;
        f.pointer = strokes.front().pointerFrom;
    } else {
        // Picks the last stroke already started; the early break relies on strokes sorted by
        // start. In a gap between strokes the progress clamps to 1, which keeps the hand at that
        // stroke's end.
        const Stroke* current = &strokes.front();
        for (const Stroke& s : strokes) {
            if (s.start > now) break;
            current = &s;
        }
        const double e = gestureDemoClamp01((now - current->start) / std::max(current->end - current->start, 0.0001));
        const double s = gestureDemoSmooth(e);
        f.finger = current->fingerFrom + (current->fingerTo - current->fingerFrom) * s;
        f.pointer = current->pointerFrom + (current->pointerTo - current->pointerFrom) * s;
    }

    for (const Act& act : acts) {
        if (!(act.fires <= now && now < act.gone)) continue;
        // The first act whose window contains now wins. The floor keeps the progress above zero
        // even at the exact instant of firing.
        const double p = std::max(std::min((now - act.fires) / 0.7, 1.0), 0.0001);
        if (!act.holdsUntil) {
            f.fire = p;
        } else {
            const double h = *act.holdsUntil;
            // A held act stops at 0.78, reached 0.546 after firing, and goes on from there once
            // the hold ends, finishing 0.154 later.
            f.fire = now < h ? std::min(p, 0.78) : std::max(std::min((now - h) / 0.7 + 0.78, 1.0), 0.0001);
            f.waiting = f.border = now < h ? 1 : 0;
            if (act.cancelFaceAt && now >= *act.cancelFaceAt)
                f.cancel = std::min((now - *act.cancelFaceAt) / 0.12, 1.0);
        }
        break;
    }

    f.ring = menu.value(now);
    f.key = key.value(now);
    f.touch = touch.value(now);
    f.lit = lit.value(now);
    f.key2 = key2.value(now);
    f.strip = strip.value(now);
    // These values are sampled only while the menu shows; otherwise they keep the Frame's
    // defaults. Among labels, the last listed one already due wins.
    if (f.ring > 0) {
        f.alt = alt.value(now);
        f.armed = armed.value(now);
        f.bloom = bloom.value(now);
        f.layer = layer.value(now);
        f.drill = drill.value(now);
        for (const Label& l : labels)
            if (l.at <= now) f.label = l.text;
    }
    for (const Aim& a : aims)
        if (a.at <= now) f.aimed = a.pill;
    for (const FingerCount& c : fingerCounts)
        if (c.at <= now) f.fingers = c.count;
    f.dirKeys.reserve(dirKeys.size());
    for (const Track& d : dirKeys) f.dirKeys.push_back(d.value(now));

    if (!seatTracks.empty() && f.ring > 0) {
        f.arrange = arranging.value(now);
        f.carry = carry.value(now);
        f.badge = badge.value(now);
        f.seats.reserve(seatTracks.size());
        for (const Track& s : seatTracks) f.seats.push_back(s.value(now));
    }
    if (seatTracks.empty() || f.ring > 0) {
        // Searching from the back finds the latest click not after now. An older click is not
        // considered, even when the latest one's ripple is over.
        for (auto it = clicks.rbegin(); it != clicks.rend(); ++it) {
            if (*it > now) continue;
            if (now - *it < clickRipple) f.click = std::max((now - *it) / clickRipple, 0.0001);
            break;
        }
    }
    return f;
}

int GestureDemo::step(double t) const {
    const double now = loopTime(t);
    int index = 0;
    for (std::size_t i = 0; i < stepTimes.size(); ++i)
        if (now >= stepTimes[i]) index = static_cast<int>(i);
    return index;
}

double GestureDemo::reach(platform::Point p) const {
    // Dividing by screenAspect undoes the vertical scaling in seatPoint, so each seat placed
    // around opensAt measures ringReach from it.
    return std::hypot(p.x - opensAt.x, (p.y - opensAt.y) / screenAspect);
}

// Estimates 6 per character and 22 per gap between captions. "Tap with four fingers" and "Swipe to
// a pill" have 21 and 15 characters, giving 216 + 22 = 238 to compare with captionRoom.
bool GestureDemo::captionsFit() const {
    std::size_t chars = 0;
    for (const std::string& caption : steps) {
        std::size_t slots = 0;
        for (std::size_t at = 0; (at = caption.find('%', at)) != std::string::npos;) {
            if (at + 1 < caption.size() && (caption[at + 1] == '@' || caption[at + 1] == 'H')) {
                ++slots;  // "%@" and "%H" show as one sign each
                at += 2;
            } else {
                ++at;
            }
        }
        chars += gestureDemoCharacters(caption) - slots;
    }
    // The empty case is split off because size() - 1 is unsigned and would wrap to a huge number.
    const double gaps = steps.empty() ? 0 : static_cast<double>(steps.size() - 1);
    return gaps * 22 + static_cast<double>(chars) * 6 <= captionRoom;
}

platform::Point GestureDemo::seatPoint(double seat, platform::Point centre) {
    const double angle = seat * M_PI / 4;
    return {centre.x + std::cos(angle) * ringReach, centre.y + std::sin(angle) * ringReach * screenAspect};
}

// Slot 2 maps to pill 0 and slot 0 to pill 6. The second modulo is needed because % gives a
// negative result for slots below 2.
int GestureDemo::pill(int slot) { return ((slot - 2) % 8 + 8) % 8; }

platform::Rect GestureDemo::popupFrame(const platform::Rect& row, const platform::Rect& panel,
                                       platform::Size size, const platform::Rect& screen) {
    // Sits left of the panel and moves right to keep 8 from the screen's edge, but not over the
    // panel. With the screen at 0, the panel at 200 and a width of 195, x is 5, not 8.
    const double x = std::min(panel.minX() - size.width,
                              std::max(panel.minX() - popupGap - size.width, screen.minX() + 8));
    // The top limit is applied last, so a popup too tall for the screen keeps its top visible.
    const double y = std::max(std::min(row.midY() - size.height / 2, screen.maxY() - 8 - size.height),
                              screen.minY() + 8);
    return {x, y, size.width, size.height};
}

// Inverts the easing by bisection, which works because the curve rises steadily; 40 halvings leave
// a negligible error. Half the travel of a stroke from 1.44 to 2.14 gives 1.79. Distance counts
// from the stroke's own start, and one beyond its length gives practically the end time.
double GestureDemo::time(const Stroke& stroke, double distance) {
    const double total = std::hypot(stroke.pointerTo.x - stroke.pointerFrom.x,
                                    (stroke.pointerTo.y - stroke.pointerFrom.y) / screenAspect);
    const double x = gestureDemoClamp01(distance / std::max(total, 0.0001));
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double m = (low + high) / 2;
        if (gestureDemoSmooth(gestureDemoClamp01(m)) < x) low = m;
        else high = m;
    }
    const double m = (low + high) / 2;
    return stroke.start + m * (stroke.end - stroke.start);
}

}  // namespace kestramond
