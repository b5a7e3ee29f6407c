/*
 * Checks points, hit rows and glyph angles reported by callers against what FanLayout, RootLayout
 * and ArrangeMotion give for the same moment, and logs where they part. A comparison becomes a
 * key, a verdict and a message; shadowFile tallies the verdict under the key and limits how often
 * lines are written. The key carries a label of the state, so a disagreement is counted under the
 * condition in which it arose. The tallies, the frame counter, the cached layouts and the line
 * times share one ShadowState, which the reset hook restores.
 */
#include "Kestramond/diagnostics/LayoutShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Largest distance between a drawn and a layout point that still agrees, the limit included: an
// offset of (0.1, 0.2) is about 0.22 and passes, (0.2, 0.2) is about 0.28 and fails.
constexpr double kShadowTolerance = 0.25;
constexpr double kShadowLineGap = 1;
constexpr double kShadowSummaryGap = 5;
constexpr double kShadowAimLineGap = 1;
// In degrees, and exclusive: a glyph exactly this far off disagrees.
constexpr double kShadowGlyphTolerance = 0.5;

struct ShadowState {
    // Empty until the first enabled() call settles it or enableForTesting sets it.
    std::optional<bool> enabled;
    int frameNo = 0;
    // Only the last state asked for and its layout, so many petals checked against one state cost
    // one FanLayout::place.
    std::optional<std::pair<FanState, FanPicture>> memo;
    std::optional<std::pair<RootState, std::vector<RootPlaced>>> rootMemo;
    std::map<std::string, int> agree;
    std::map<std::string, int> disagree;
    // When a disagreement line was last written, by key. A new key starts at 0.
    std::map<std::string, double> lastLine;
    double lastSummary = 0;
    double lastAimLine = 0;
};

ShadowState& shadowState() {
    // Allocated once and never freed, so it stays valid through static destruction. The hook
    // assigns into the same object instead of replacing it, which keeps the reference good after a
    // reset.
    static ShadowState& state = *[] {
        auto* made = new ShadowState;
        platform::ResetHooks::add("LayoutShadow", [made] {
            *made = ShadowState{};
            // These two flags live outside ShadowState, so the assignment above doesn't reach
            // them.
            LayoutShadow::coverageRunning = false;
            LayoutShadow::quietAimConflicts = false;
        });
        return made;
    }();
    return state;
}

// Stands in for the pill's id when a compared point belongs to no pill, such as a bloom's centre.
const platform::Uuid kShadowNoPill{};

double shadowNow() { return platform::Clock::shared().mediaTime(); }

std::string shadowPoint(platform::Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f,%.1f", p.x, p.y);
    return text;
}

// "key count, key count", or `empty`.
std::string shadowList(const std::map<std::string, int>& counts, const char* empty) {
    if (counts.empty()) return empty;
    std::string out;
    for (const auto& [key, count] : counts) {
        if (!out.empty()) out += ", ";
        out += key + " " + std::to_string(count);
    }
    return out;
}

std::string shadowJoin(const std::vector<const char*>& words) {
    std::string out;
    for (const char* w : words) {
        if (!out.empty()) out += "+";
        out += w;
    }
    return out;
}

// The one place where verdicts are counted. An agreement never calls `message`, so a caller that
// always passes ok may leave it empty.
void shadowFile(const std::string& key, bool ok, const LayoutShadow::Message& message) {
    ShadowState& s = shadowState();
    const double now = shadowNow();
    if (ok) {
        ++s.agree[key];
    } else {
        ++s.disagree[key];
        double& last = s.lastLine[key];
        // The gap is kept for each key apart, so a noisy key can't hide another's first line.
        // Disagreements inside the gap are still counted above and show in the summary.
        if (now - last > kShadowLineGap) {
            last = now;
            DebugLog::write([&] { return "[LAYOUT] disagree " + key + ": " + message(); });
        }
    }
    // There is no timer: a summary goes out only when a comparison is filed, agreeing or not,
    // after the gap has passed. The counts run on and aren't cleared by it.
    if (now - s.lastSummary > kShadowSummaryGap) {
        s.lastSummary = now;
        DebugLog::write([&s] {
            return "[LAYOUT] agree: " + shadowList(s.agree, "\u2014") +
                   " | disagree: " + shadowList(s.disagree, "none");
        });
    }
}

// For example, tag "petal" while a carry is under way in an open fan gives "petal[open+carry]".
std::string shadowFanKey(const std::string& tag, const FanState& state) {
    return tag + "[" + LayoutShadow::label(state) + "]";
}

// The distance verdict between two points and its message.
bool shadowClose(platform::Point drawn, platform::Point layout) {
    return std::hypot(drawn.x - layout.x, drawn.y - layout.y) <= kShadowTolerance;
}
LayoutShadow::Message shadowOffMessage(const platform::Uuid& id, platform::Point drawn,
                                       platform::Point layout) {
    // Captures copies, because the message outlives this function's parameters.
    return [id, drawn, layout] {
        char off[32];
        std::snprintf(off, sizeof off, "%.2f", std::hypot(drawn.x - layout.x, drawn.y - layout.y));
        return LayoutShadow::shortID(id) + " drawn (" + shadowPoint(drawn) + ") layout (" +
               shadowPoint(layout) + ") off " + off;
    };
}

}  // namespace

bool LayoutShadow::coverageRunning = false;
bool LayoutShadow::quietAimConflicts = false;

// Decided once and then remembered, so a change of the probe channels has no effect until a reset
// empties the answer.
bool LayoutShadow::enabled() {
    ShadowState& s = shadowState();
    if (!s.enabled)
        s.enabled = AppPaths::isDevBuild() && DebugLog::probeChannels().contains("LAYOUT");
    return *s.enabled;
}

// Overrides the build and channel test in both directions, until the next reset.
void LayoutShadow::enableForTesting(bool on) { shadowState().enabled = on; }

// Samples one frame in eight (0, 8, 16 and so on) in ordinary use, since laying out and comparing
// costs time; a coverage run checks every frame.
bool LayoutShadow::probeFrame() {
    return enabled() && (coverageRunning || (shadowState().frameNo & 7) == 0);
}

// Stands still while disabled, so frameNo() counts only frames seen with the shadow on.
void LayoutShadow::advanceFrame() {
    if (enabled()) ++shadowState().frameNo;
}

int LayoutShadow::frameNo() { return shadowState().frameNo; }

// Writes at once, whatever the gap, and restarts it so that the periodic summary doesn't follow
// straight after with the same counts.
void LayoutShadow::flushSummary(const std::string& title) {
    if (!enabled()) return;
    ShadowState& s = shadowState();
    DebugLog::write([&] {
        return "[LAYOUT] " + title + " \u2014 agree: " + shadowList(s.agree, "\u2014") +
               " | disagree: " + shadowList(s.disagree, "none");
    });
    s.lastSummary = shadowNow();
}

// The reference points into the one-entry memo: a call with a different state replaces the
// picture, so copy what must outlast it. FanState's comparison has to cover everything the layout
// reads, or a stale picture would be returned.
const FanPicture& LayoutShadow::picture(const FanState& state) {
    auto& memo = shadowState().memo;
    if (!memo || memo->first != state) memo.emplace(state, FanLayout::place(state));
    return memo->second;
}

const std::vector<RootPlaced>& LayoutShadow::rootPicture(const RootState& state) {
    auto& memo = shadowState().rootMemo;
    if (!memo || memo->first != state) memo.emplace(state, RootLayout::place(state));
    return memo->second;
}

void LayoutShadow::note(const std::string& tag, const FanState& state, bool ok,
                        const Message& message) {
    shadowFile(shadowFanKey(tag, state), ok, message);
}

void LayoutShadow::noteRaw(const std::string& key, bool ok, const Message& message) {
    shadowFile(key, ok, message);
}

void LayoutShadow::compare(const std::string& tag, const FanState& state,
                           const platform::Uuid& id, platform::Point drawn,
                           platform::Point layout) {
    note(tag, state, shadowClose(drawn, layout), shadowOffMessage(id, drawn, layout));
}

// Has no enabled() test of its own; it files a verdict whenever a state is given, so the caller
// chooses the frames.
void LayoutShadow::petal(const std::string& tag, const platform::Uuid& id, platform::Point drawn,
                         platform::Point hub, const std::optional<FanState>& state) {
    if (!state) return;
    // A pill carried while the fan closes is left out, with neither agreement nor disagreement
    // counted.
    if (state->phase == FanState::Phase::closing && state->carry.contains(id)) return;
    const std::optional<FanPlaced> placed = picture(*state).petal(id);
    if (!placed) {
        note(tag, *state, false,
             [&id] { return "petal " + shortID(id) + " is not in the layout"; });
        return;
    }
    // The layout places petals relative to the hub, so the hub is added before comparing with the
    // drawn point.
    compare(tag, *state, id, drawn, hub + placed->drawn);
}

void LayoutShadow::root(const std::string& tag, const platform::Uuid& id, platform::Point drawn,
                        platform::Point hub, const std::optional<RootState>& state) {
    if (!state) return;
    // The label is made for this pill, so one ring state can file its pills under different keys,
    // such as "lean" for one and plain "root" for the rest.
    const std::string key = tag + "[" + rootLabel(*state, id) + "]";
    const std::vector<RootPlaced>& placed = rootPicture(*state);
    const auto at = std::find_if(placed.begin(), placed.end(),
                                 [&id](const RootPlaced& p) { return p.id == id; });
    if (at == placed.end()) {
        noteRaw(key, false, [&id] { return "root " + shortID(id) + " is not in the layout"; });
        return;
    }
    const platform::Point layout = hub + at->drawn;
    noteRaw(key, shadowClose(drawn, layout), shadowOffMessage(id, drawn, layout));
}

// `expected` picks a point out of the layout picture and `toScreen` carries it into the space of
// `point`. An empty answer from either step counts as a disagreement, because there is then
// nothing to compare with.
void LayoutShadow::screen(const std::string& tag, const platform::Uuid& id, platform::Point point,
                          const std::optional<FanState>& state, const ToScreen& toScreen,
                          const Expected& expected) {
    if (!state) return;
    std::optional<platform::Point> mapped;
    if (const std::optional<platform::Point> e = expected(picture(*state))) mapped = toScreen(*e);
    if (!mapped) {
        note(tag, *state, false, [&id] { return shortID(id) + " has no layout answer"; });
        return;
    }
    compare(tag, *state, id, point, *mapped);
}

void LayoutShadow::bloom(const std::string& tag, const BloomGeom& old, const BloomGeom& layout,
                         const std::optional<FanState>& state) {
    // A torn fan is skipped altogether.
    if (!enabled() || !state || state->tear) return;
    compare(tag, *state, kShadowNoPill, old.center, layout.center);
    // Only indices present in both geometries are compared, which also keeps the loop within both
    // arrays.
    const std::size_t n = std::min(old.petalCenters.size(), layout.petalCenters.size());
    for (std::size_t i = 0; i < n; ++i) {
        platform::Uuid id = kShadowNoPill;
        // Petal centres are indexed by seat, not by row, so the id for the message is looked up
        // through the row holding that seat. A seat without a row keeps the placeholder id, and
        // its centre is still compared.
        for (const FanRow& row : state->rows)
            if (row.seat == static_cast<int>(i)) {
                id = row.id;
                break;
            }
        compare(tag, *state, id, old.petalCenters[i], layout.petalCenters[i]);
    }
}

// Works out which row the layout would give for a hit at `at`, and checks that `answered` is the
// same; two empty answers agree.
void LayoutShadow::hitRow(const std::string& tag, std::optional<int> answered, platform::Point at,
                          double hitR, const std::optional<FanState>& state) {
    if (!enabled() || !state) return;
    // A copy, since the picture is shared through the memo and must keep its order.
    std::vector<FanPlaced> petals = picture(*state).petals;
    // Where hit circles overlap, the petal with the lowest seat wins; the stable sort keeps the
    // picture's order for equal seats.
    std::stable_sort(petals.begin(), petals.end(),
                     [](const FanPlaced& a, const FanPlaced& b) { return a.seat < b.seat; });
    std::optional<int> expected;
    for (const FanPlaced& p : petals) {
        if (std::hypot(p.rest.x - at.x, p.rest.y - at.y) > hitR) continue;
        // Turns the petal into its index in `rows`, which may differ from its seat: with rows
        // seated 1, 0, a hit on seat 0 expects row 1.
        for (std::size_t i = 0; i < state->rows.size(); ++i)
            if (state->rows[i].id == p.id) {
                expected = static_cast<int>(i);
                break;
            }
        break;
    }
    note(tag, *state, answered == expected, [answered, expected] {
        const auto text = [](std::optional<int> row) {
            return row ? std::to_string(*row) : std::string("none");
        };
        return "answered row " + text(answered) + ", layout row " + text(expected);
    });
}

// Checks the angle a glyph asks for against the one ArrangeMotion aimed, in arrange mode and on
// sampled frames only.
void LayoutShadow::glyphRead(ArrangeSurface surface, const platform::Uuid& key, double target,
                             const KestramondModel& model) {
    if (!probeFrame() || model.isOffscreenCopy || !model.editArrangeMode.peek()) return;
    const bool folder = surface == ArrangeSurface::satellite;
    const std::string glyphKey = std::string("glyph\u00B7") + (folder ? "folder" : "root");
    const bool open = model.satelliteParent.peek().has_value();
    // Folder glyphs are compared only while a folder is open, root glyphs only while none is and
    // arrangePortalsOnly is off.
    const bool compared = folder ? open : !open && !model.arrangePortalsOnly.peek();
    if (!compared) {
        // Filed as agreement under a key of its own, so these reads stay visible in the summary
        // without swelling the compared count.
        noteRaw(glyphKey + "\u00B7unaimed", true, {});
        return;
    }
    const std::optional<double> aimed = ArrangeMotion::shared().aimedGlyph(surface, key);
    bool ok = false;
    if (aimed) {
        // Takes the shortest way round the circle. fmod leaves a value between -360 and 360, and
        // one turn at most brings it to (-180, 180]: aimed 359.8 against target 0.1 gives 359.7,
        // then -0.3, which agrees.
        double d = std::fmod(*aimed - target, 360.0);
        if (d > 180) d -= 360;
        if (d <= -180) d += 360;
        ok = std::abs(d) < kShadowGlyphTolerance;
    }
    noteRaw(glyphKey, ok, [aimed, target] {
        char text[96];
        if (aimed)
            std::snprintf(text, sizeof text, "the pass aimed %.1f but the site asks %.1f", *aimed,
                          target);
        else
            std::snprintf(text, sizeof text, "the pass aimed nothing but the site asks %.1f",
                          target);
        return std::string(text);
    });
}

// Joins the conditions that hold into words such as "open+moving+arc". The words form part of the
// tally keys, so changing one splits its counts from the earlier ones.
std::string LayoutShadow::label(const FanState& state) {
    const bool open = state.phase == FanState::Phase::open;
    std::vector<const char*> words{open ? "open" : "closing"};
    // Each phase has its own progress value: an open fan is at rest near openT 1, a closing one
    // has started moving once closeT leaves 0.
    if (open ? (state.openT < 0.999 || state.openT > 1.001) : state.closeT > 0.001)
        words.push_back("moving");
    if (state.tear) words.push_back("tear");
    if (state.confirm) words.push_back("confirm");
    if (!state.carry.empty() || state.folderCarry) words.push_back("carry");
    const FanReaction& r = state.reaction;
    if (r.firedID && r.reacting(*r.firedID)) words.push_back("fired");
    if (r.armedID && r.charge.tension > 0) words.push_back("armed");
    if (state.style == FanStyle::arc) words.push_back("arc");
    bool offSeat = false, inOrder = true;
    for (std::size_t i = 0; i < state.rows.size(); ++i) {
        offSeat = offSeat || state.rows[i].seat != 0;
        inOrder = inOrder && state.rows[i].seat == static_cast<int>(i);
    }
    // Seats 0, 1, 2 match their rows and give no gap; 0, 2, 3 do. Rows that all sit at seat 0 are
    // not called a gap either, which is why offSeat is needed too.
    if (offSeat && !inOrder) words.push_back("gap");
    return shadowJoin(words);
}

// "emerging" and "departing" describe the whole ring; the other conditions are added only when
// they concern the pill `id`.
std::string LayoutShadow::rootLabel(const RootState& state, const platform::Uuid& id) {
    std::vector<const char*> words{"root"};
    if (state.emerged < 0.999 || state.emerged > 1.001) words.push_back("emerging");
    if (state.lean && state.lean->id == id) words.push_back("lean");
    if (state.tear && state.tear->id == id) words.push_back("tear");
    if (state.confirm && state.confirm->id == id) words.push_back("confirm");
    if (state.carry.contains(id)) words.push_back("carry");
    if (state.glides.contains(id)) words.push_back("glide");
    const FanReaction& r = state.reaction;
    if (r.firedID == id) words.push_back(r.undo ? "fired+undo" : "fired");
    if (state.departing) words.push_back("departing");
    if (r.armedID == id && r.charge.tension > 0) words.push_back("armed");
    return shadowJoin(words);
}

std::string LayoutShadow::shortID(const platform::Uuid& id) { return id.toString().substr(0, 4); }

// Can be called repeatedly: a handler already in place is kept. While the shadow is disabled
// nothing is installed, so a later switch-on needs another call.
void LayoutShadow::install() {
    if (!enabled()) return;
    ArrangeMotion& motion = ArrangeMotion::shared();
    if (motion.onAimConflict) return;
    motion.onAimConflict = [](ArrangeSurface surface, const platform::Uuid& id, double first,
                              double second) { aimConflict(surface, id, first, second); };
}

double LayoutShadow::lastAimLine() { return shadowState().lastAimLine; }

void LayoutShadow::aimConflict(ArrangeSurface surface, const platform::Uuid& id, double first,
                               double second) {
    ShadowState& s = shadowState();
    const double now = shadowNow();
    // One gap covers all pills and both surfaces. A conflict dropped here isn't tallied, and a
    // silenced one leaves lastAimLine alone, so it doesn't delay the next line.
    if (!(now - s.lastAimLine > kShadowAimLineGap) || quietAimConflicts) return;
    s.lastAimLine = now;
    DebugLog::write([&] {
        char text[160];
        std::snprintf(text, sizeof text, "[ARRANGE-AIM] conflict %s %s: aimed %.1f then %.1f in one frame",
                      surface == ArrangeSurface::root ? "root" : "satellite",
                      shortID(id).c_str(), first, second);
        return std::string(text);
    });
}

// Refers to the live tallies, which go on changing as comparisons are filed and are emptied by a
// reset; copy them to compare before and after.
const std::map<std::string, int>& LayoutShadow::agree() { return shadowState().agree; }
const std::map<std::string, int>& LayoutShadow::disagree() { return shadowState().disagree; }

}  // namespace kestramond
