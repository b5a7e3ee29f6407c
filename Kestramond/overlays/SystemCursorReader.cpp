/*
 * Works out which standard cursor the system is showing, and whether the keyboard focus is in a
 * text field. A cursor is recognised by its size and hot spot: the current one is reduced to a key
 * and looked up in a catalogue, built once by setting each known cursor and reading its key back.
 * The focus probe asks the accessibility interface and caches the answer briefly. Catalogue,
 * cached answer and one-time flags share one state object, which a reset puts back to its
 * defaults.
 */
#include "Kestramond/overlays/SystemCursorReader.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/CursorControl.h"
#include "Platform/appkit/Screen.h"
#include "Platform/ax/AxElement.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

constexpr double kFocusedTextCacheSeconds = 0.4;
// In seconds. Bounds how long an unresponsive application can hold up the caller of the focus
// probe.
constexpr double kFocusedTextTimeout = 0.05;

struct CursorReaderState {
    bool loggedAvailability = false;
    std::optional<SystemCursorReader::Catalogue> catalogue;
    FocusedTextProbe::Answer cached{false, "none"};
    double cachedAt = 0;
    bool systemWideMade = false;
};

CursorReaderState& cursorReaderState() {
    static CursorReaderState* state = [] {
        auto* made = new CursorReaderState;  // kept for the life of the process
        // Assigned in place, so the object's address stays valid; the catalogue is rebuilt and the
        // timeout set again on next use.
        platform::ResetHooks::add("SystemCursorReader", [made] { *made = CursorReaderState{}; });
        return made;
    }();
    return *state;
}

// The system's cursors shown in turn, under the kind each stands for.
const std::vector<std::pair<const char*, SystemCursorKind>>& catalogueEntries() {
    using K = SystemCursorKind;
    // Several names may share a kind, as the four diagonal frame cursors do. The order matters
    // where two cursors give the same key, since their kinds are merged in this order.
    static const std::vector<std::pair<const char*, SystemCursorKind>> entries = {
        {"arrow", K::arrow},
        {"iBeam", K::iBeam},
        {"iBeamVertical", K::iBeamVertical},
        {"crosshair", K::crosshair},
        {"pointingHand", K::pointingHand},
        {"openHand", K::openHand},
        {"closedHand", K::closedHand},
        {"resizeLeft", K::resizeLeft},
        {"resizeRight", K::resizeRight},
        {"resizeLeftRight", K::resizeLeftRight},
        {"resizeUp", K::resizeUp},
        {"resizeDown", K::resizeDown},
        {"resizeUpDown", K::resizeUpDown},
        {"operationNotAllowed", K::notAllowed},
        {"dragCopy", K::dragCopy},
        {"dragLink", K::dragLink},
        {"contextualMenu", K::contextualMenu},
        {"disappearingItem", K::disappearingItem},
        {"columnResize", K::columnResize},
        {"rowResize", K::rowResize},
        {"frameResizeLeft", K::frameResizeH},
        {"frameResizeRight", K::frameResizeH},
        {"frameResizeTop", K::frameResizeV},
        {"frameResizeBottom", K::frameResizeV},
        {"frameResizeTopLeft", K::frameResizeDiag},
        {"frameResizeTopRight", K::frameResizeDiag},
        {"frameResizeBottomLeft", K::frameResizeDiag},
        {"frameResizeBottomRight", K::frameResizeDiag},
    };
    return entries;
}

// The pixels per point of the screen under the pointer, else the main screen's, else 2.
double cursorReaderScale() {
    const platform::Point at =
        platform::ScreenSource::installed() ? platform::ScreenSource::installed()->pointerLocation()
                                            : platform::Point{};
    for (const platform::Screen& screen : platform::Screen::screens())
        if (screen.frame.contains(at)) return screen.backingScaleFactor;
    if (auto main = platform::Screen::main()) return main->backingScaleFactor;
    return 2;
}

}  // namespace

// Sizes in points are rounded to whole half points, which gives integers that compare and hash
// exactly: 11.5 by 17 with the hot spot at (4, 4) becomes 23x34@8,8.
SystemCursorReader::Key::Key(platform::Size size, platform::Point hot)
    : w(static_cast<int>(std::lround(size.width * 2))),
      h(static_cast<int>(std::lround(size.height * 2))),
      hx(static_cast<int>(std::lround(hot.x * 2))),
      hy(static_cast<int>(std::lround(hot.y * 2))) {}

std::string SystemCursorReader::Key::description() const {
    return std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(hx) + "," +
           std::to_string(hy);
}

std::size_t SystemCursorReader::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<int>{}(k.w);
    for (int v : {k.h, k.hx, k.hy}) h = h * 31 + std::hash<int>{}(v);
    return h;
}

// An empty result means the seed cannot be read; this is logged once, not at each sample.
std::optional<std::int32_t> SystemCursorReader::seed() {
    auto* control = platform::CursorControl::installed();
    std::optional<std::int32_t> seed = control ? control->cursorSeed() : std::nullopt;
    CursorReaderState& s = cursorReaderState();
    if (!seed && !s.loggedAvailability) {
        s.loggedAvailability = true;
        DebugLog::write("[CURSOR] CGS cursor symbols unavailable — the dot stays a dot");
    }
    return seed;
}

std::optional<SystemCursorReader::Key> SystemCursorReader::currentKey() {
    auto* control = platform::CursorControl::installed();
    if (!control) return std::nullopt;
    const auto data = control->cursorData();
    if (!data) return std::nullopt;
    // Dividing by the screen's scale makes keys independent of it: an image 48 pixels wide at
    // scale 2 and one of 24 pixels at scale 1 both come to 24 points, stored as 48.
    const double scale = cursorReaderScale();
    return Key(platform::Size(data->imageRect.width() / scale, data->imageRect.height() / scale),
               platform::Point(data->hotSpot.x / scale, data->hotSpot.y / scale));
}

// The first call has a visible side effect: it changes the current cursor once per entry. Later
// calls return the stored table until a reset.
const SystemCursorReader::Catalogue& SystemCursorReader::catalogue() {
    CursorReaderState& s = cursorReaderState();
    if (s.catalogue) return *s.catalogue;
    Catalogue table;
    std::string noted;
    auto* control = platform::CursorControl::installed();
    for (const auto& [name, kind] : catalogueEntries()) {
        if (control) control->setCurrent(name);
        const std::optional<Key> key = currentKey();
        // A cursor that cannot be read is left out, and its kind is then not recognised through
        // this entry.
        if (!key) continue;
        noted += (noted.empty() ? "" : " ") + std::string(rawValue(kind)) + "=" + key->description();
        auto it = table.find(*key);
        // Two cursors of equal size and hot spot cannot be told apart by key, so they share one
        // record with a merged kind.
        if (it != table.end())
            it->second = PointerContext::merge(it->second, kind);
        else
            table.emplace(*key, kind);
    }
    // The loop leaves its last entry set, so the arrow is put back.
    if (control) control->setCurrent("arrow");
    DebugLog::write("[CURSOR] cursor catalogue: " + std::to_string(table.size()) + " records — " +
                    noted);
    s.catalogue = std::move(table);
    return *s.catalogue;
}

SystemCursorKind SystemCursorReader::kind(const std::optional<Key>& key) {
    // Returning here also avoids building the catalogue when there is nothing to look up.
    if (!key) return SystemCursorKind::unknown;
    const Catalogue& table = catalogue();
    auto it = table.find(*key);
    return it == table.end() ? SystemCursorKind::unknown : it->second;
}

FocusedTextProbe::Answer FocusedTextProbe::focusedIsText() {
    CursorReaderState& s = cursorReaderState();
    const double now = platform::Clock::shared().mediaTime();
    if (now - s.cachedAt < kFocusedTextCacheSeconds) return s.cached;
    // Stamped before the query, so a failed answer is kept for 0.4 seconds too and a burst of keys
    // does not repeat a slow request.
    s.cachedAt = now;
    const platform::AxElement systemWide = platform::AxElement::systemWide();
    if (!s.systemWideMade) {
        s.systemWideMade = true;
        systemWide.setMessagingTimeout(kFocusedTextTimeout);
    }
    const auto focused = systemWide.copyAttribute("AXFocusedUIElement");
    const auto element = focused.as<platform::AxElement>();
    if (focused.error != platform::AxError::success || !element) {
        s.cached = {false, "no-focus"};
        return s.cached;
    }
    const auto role = element->copyAttribute("AXRole").as<std::string>();
    const auto subrole = element->copyAttribute("AXSubrole").as<std::string>();
    // The text is for the log and holds both parts: a role of AXTextField without a subrole gives
    // "AXTextField/-", and a missing role gives "?".
    s.cached = {PointerContext::isTextRole(role, subrole),
                role.value_or("?") + "/" + subrole.value_or("-")};
    return s.cached;
}

}  // namespace kestramond
