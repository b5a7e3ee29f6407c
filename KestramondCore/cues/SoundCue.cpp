/*
 * Resolves what a sound cue plays and how loud, from a constant table indexed by the enum value. A
 * stored pick goes through voice, which checks it with offers and falls back to the kit or the
 * shipped voice; the resolved voice then goes to gain, since the droplet has its own loudness. The
 * voices and offers methods share soundCueHead, which keeps the displayed list and the accepted
 * picks in step. foldRetiredOpens works on the stored maps instead, moving entries of retired ids
 * onto openMenu.
 */
#include "KestramondCore/cues/SoundCue.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestramond {

namespace {

struct CueRow {
    std::string_view raw, title, where, icon;
    float gain;
    SoundVoice shipped;
    bool ownsShipped;  // `ownVoices` is the shipped voice alone (else none)
    bool kit;
    int parent;  // index of `inheritsFrom`, or -1
};

using V = SoundVoice;

// Rows must follow the enum order: the accessors index by value_, and fromRawValue pairs row i
// with kAllCues[i]. The raw strings are also the keys under which settings are stored, so changing
// one orphans the saved entries.
constexpr std::array<CueRow, SoundCue::caseCount> kCueRows{{
    {"hover", "Sweeping over a pill", "Passing a pill or a folder's hub", "hand.point.up.left",
     0.8f, V::pop, false, true, -1},
    {"dialNotch", "A dial's notch",
     "Turning a dial, notch by notch \u2014 free or parked in a corner. Same as pills until you "
     "pick one",
     "dial.medium", 0.8f, V::pop, false, true, SoundCue::hover},
    {"openMenu", "A menu opens",
     "Any menu opening or closing \u2014 yours, an app's own, windows, apps, the Compass",
     "circle.grid.cross", 0.6f, V::blip, false, true, -1},
    {"alternates", "The alternates' voice",
     "What a double tap, holding the menu's key again, or \u2325, sounds like \u2014 off, they "
     "sound like any other open",
     "option", 0.0f, V::fifth, true, true, -1},
    {"nav", "Stepping back", "Changing lane \u2014 closing a folder is silent (you feel it)",
     "arrow.turn.down.right", 0.5f, V::shipped, true, true, -1},
    {"fire", "A pill fires", "Any pill firing, and a drop landing while you arrange", "bolt.fill",
     1.0f, V::system, true, true, -1},
    {"folderOpen", "A folder opens",
     "A folder opening, a folder inside a folder, an app's window preview \u2014 same as a pill "
     "firing until you pick one",
     "arrow.up.left.and.arrow.down.right", 1.0f, V::system, true, true, SoundCue::fire},
    {"attach", "The tether grabs on", "The goo tearing off onto the pointer", "link", 0.7f,
     V::shipped, true, false, -1},
    {"edit", "An edit is saved", "Moving, renaming or deleting a pill while you arrange", "pencil",
     0.5f, V::shipped, true, true, -1},
    {"logo", "The launch mark", "The mark assembling when Kestramond starts", "sparkles", 0.8f,
     V::silent, false, true, -1},
    {"whoosh", "The pointer flies", "When the app carries the pointer to a new hub", "wind", 0.42f,
     V::shipped, true, true, -1},
    {"alarm", "The Pomodoro bell", "When a focus block ends", "timer", 1.0f, V::system, true, false,
     -1},
}};

constexpr std::array<SoundCue, SoundCue::caseCount> kAllCues{
    SoundCue::hover, SoundCue::dialNotch, SoundCue::openMenu,   SoundCue::alternates,
    SoundCue::nav,   SoundCue::fire,      SoundCue::folderOpen, SoundCue::attach,
    SoundCue::edit,  SoundCue::logo,      SoundCue::whoosh,     SoundCue::alarm};

constexpr std::array<std::string_view, 5> kRetiredOpens{
    "openUniversal", "openContext", "openWindow", "openLauncher", "openCompass"};

// The voices before the palette, per cue (the palette follows every list).
constexpr std::array<SoundVoice, 3> kAlternatesHead{V::kit, V::fifth, V::droplet};

// Fills head with the voices listed before the palette and returns how many entries count; the
// slots after that keep the caller's filler. At most three are written: kit, the shipped voice if
// the cue owns it, and droplet. For fire that gives kit, system, droplet; for hover just kit and
// droplet, as its shipped pop is already in the palette.
std::size_t soundCueHead(SoundCue cue, std::array<SoundVoice, 3>& head) {
    if (cue == SoundCue::alternates) {
        head = kAlternatesHead;
        return 3;
    }
    const CueRow& row = kCueRows[cue];
    std::size_t n = 0;
    if (row.kit) head[n++] = V::kit;
    if (row.ownsShipped) head[n++] = row.shipped;
    head[n++] = V::droplet;
    return n;
}

}  // namespace

std::span<const SoundCue> SoundCue::allCases() {
    return kAllCues;
}

std::optional<SoundCue> SoundCue::fromRawValue(std::string_view raw) {
    for (std::size_t i = 0; i < kCueRows.size(); ++i)
        if (kCueRows[i].raw == raw) return kAllCues[i];
    return std::nullopt;
}

std::string_view SoundCue::rawValue() const {
    return kCueRows[value_].raw;
}
std::string_view SoundCue::title() const {
    return kCueRows[value_].title;
}
std::string_view SoundCue::where_() const {
    return kCueRows[value_].where;
}
std::string_view SoundCue::icon() const {
    return kCueRows[value_].icon;
}
SoundVoice SoundCue::shippedVoice() const {
    return kCueRows[value_].shipped;
}

std::span<const SoundVoice> SoundCue::ownVoices() const {
    const CueRow& row = kCueRows[value_];
    if (!row.ownsShipped) return {};
    // A voice's enum value is also its index in allCases, so a one-element view into that static
    // array needs no storage of its own.
    return SoundVoice::allCases().subspan(row.shipped, 1);
}

bool SoundCue::hasKitVoice() const {
    return kCueRows[value_].kit;
}

// Gives the direct parent and does not follow a chain. The stored template relies on this for its
// fallback: dialNotch looks up its own id, then hover's.
std::optional<SoundCue> SoundCue::inheritsFrom() const {
    const int parent = kCueRows[value_].parent;
    if (parent < 0) return std::nullopt;
    return kAllCues[static_cast<std::size_t>(parent)];
}

std::vector<SoundVoice> SoundCue::voices() const {
    // SoundVoice has no default constructor, so the array needs filler values; only the first n
    // entries are copied out.
    std::array<SoundVoice, 3> head{V::kit, V::kit, V::kit};
    const std::size_t n = soundCueHead(*this, head);
    std::vector<SoundVoice> out(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(n));
    for (SoundVoice v : SoundVoice::palette()) out.push_back(v);
    return out;
}

bool SoundCue::offers(SoundVoice voice) const {
    // Tones and clicks together make up the palette that every cue lists, so just the few voices
    // before it need a search.
    if (voice.isTone() || voice.isClick()) return true;
    std::array<SoundVoice, 3> head{V::kit, V::kit, V::kit};
    const std::size_t n = soundCueHead(*this, head);
    return std::find(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(n), voice) !=
           head.begin() + static_cast<std::ptrdiff_t>(n);
}

// With no pick, or one that is unknown or not offered, the cue plays the kit if it has a kit voice
// and the kit is available, else its shipped voice. On hover, a stored "system" is a valid voice
// but not offered, so it gives kit, or pop when the kit is unavailable.
SoundVoice SoundCue::voice(std::optional<std::string_view> picked, bool kitAvailable) const {
    const bool kitOK = hasKitVoice() && kitAvailable;
    const SoundVoice fallback = kitOK ? SoundVoice(V::kit) : shippedVoice();
    if (!picked) return fallback;
    // A named kit pick is tested before the raw values, as "kit:" plus a name matches none of
    // them. It depends on kitAvailable alone, so it also works for cues without a kit voice, such
    // as attach. The result says only that the kit plays; the name has to be read through kitPick.
    if (kitPick(picked)) return kitAvailable ? SoundVoice(V::kit) : shippedVoice();
    if (auto v = SoundVoice::fromRawValue(*picked); v && offers(*v)) {
        if (*v == V::kit && !kitOK) return shippedVoice();
        return *v;
    }
    return fallback;
}

float SoundCue::gain(SoundVoice voice) const {
    // The droplet's factor replaces the row's gain on every cue, including alternates, whose own
    // gain is 0.
    if (voice == V::droplet) return 0.25f;
    return kCueRows[value_].gain;
}

float SoundCue::trim(std::optional<double> level) {
    // The finite test must precede the clamp, which would pass NaN through. An infinite level
    // counts as no level and gives 1, not the maximum of 2.
    if (!level || !std::isfinite(*level)) return 1;
    return static_cast<float>(std::clamp(*level, trimMin, trimMax));
}

std::optional<std::string_view> SoundCue::kitPick(std::optional<std::string_view> value) {
    if (!value || !value->starts_with(kitPickPrefix) || value->size() == kitPickPrefix.size())
        return std::nullopt;
    // The result is a view into the caller's characters, so it must not outlive the string that
    // was passed in.
    return value->substr(kitPickPrefix.size());
}

std::string SoundCue::kitPickValue(std::string_view name) {
    return std::string(kitPickPrefix) + std::string(name);
}

std::span<const std::string_view> SoundCue::retiredOpenIds() {
    return kRetiredOpens;
}

bool SoundCue::folderOpenSounds(std::optional<double> sinceHoverClick) {
    // The limit itself is already enough: 0.3 seconds after a hover click the folder sounds, at
    // 0.29 it does not.
    return !sinceHoverClick || *sinceHoverClick >= folderOpenQuietAfterHover;
}

std::pair<std::map<std::string, std::string>, std::set<std::string>> SoundCue::foldRetiredOpens(
    std::map<std::string, std::string> voices, std::set<std::string> off) {
    const std::string open(SoundCue(openMenu).id());
    if (!voices.empty() && !voices.contains(open)) {
        // The order of kRetiredOpens decides, not that of the map: with "openWindow" set to "ding"
        // and "openContext" to "blip", openMenu gets "blip". A voice already stored for openMenu
        // is left alone.
        for (auto retired : kRetiredOpens) {
            if (auto it = voices.find(std::string(retired)); it != voices.end()) {
                voices[open] = it->second;
                break;
            }
        }
    }
    // Handled apart from the voices: one retired id in the off set is enough to switch openMenu
    // off, even when openMenu has its own voice.
    if (!off.contains(open)) {
        for (auto retired : kRetiredOpens) {
            if (off.contains(std::string(retired))) {
                off.insert(open);
                break;
            }
        }
    }
    // Erasing comes last because both searches above still need the retired entries. Running the
    // fold again on its result changes nothing.
    for (auto retired : kRetiredOpens) {
        voices.erase(std::string(retired));
        off.erase(std::string(retired));
    }
    return {std::move(voices), std::move(off)};
}

const std::vector<SoundCue::Group>& SoundCue::groups() {
    // The twelve cues each appear in exactly one group. Nothing checks this at compile time, so a
    // new cue has to be added here by hand.
    static const auto& groups = *new std::vector<Group>{
        {"Menus", {openMenu, alternates}},
        {"Pills", {hover, nav, fire, folderOpen, attach, edit}},
        {"Dials", {dialNotch}},
        {"The app", {logo, whoosh, alarm}},
    };
    return groups;
}

}  // namespace kestramond
