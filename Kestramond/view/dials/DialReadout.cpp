/*
 * Decides what a dial shows in its middle and reads the level behind it. of() maps the dial's
 * targets to a readout, and currentLevel() fetches that readout's level directly. glanceLevel()
 * puts a short-lived cache in front of the three system levels: it answers from the cache, reads
 * on a serial queue and stores the result back on the main queue. The cache is therefore touched
 * on the main thread only and needs no lock.
 */
#include "Kestramond/view/dials/DialReadout.h"

#include <map>
#include <set>

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/actions/SystemLevel.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "KestramondCore/kinds/DialFaces.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

constexpr double kDialGlanceAge = 0.5;

// A glance keeps the time its result arrived and the level, which may be none; glancing holds the
// names of levels whose read is still under way.
struct DialGlances {
    struct Glance {
        double at = 0;
        std::optional<double> v;
    };
    std::map<std::string, Glance> glances;
    std::set<std::string> glancing;
    platform::SerialQueue* queue = new platform::SerialQueue("Kestramond.glance");
};

DialGlances& dialGlances() {
    static DialGlances& shared = *[] {
        auto* made = new DialGlances;
        // The containers are emptied rather than replaced, since the static reference keeps
        // pointing at this object.
        platform::ResetHooks::add("DialController.glances", [made] {
            made->glances.clear();
            made->glancing.clear();
        });
        return made;
    }();
    return shared;
}

std::optional<std::string> dialFaceText(const DialFaces::Face& face) {
    switch (face.kind) {
        case DialFaces::Face::Kind::glyph:
            return face.text;
        case DialFaces::Face::Kind::chord: {
            std::string formatted = HotkeyDisplay::format(face.text);
            // A chord that formats to nothing counts as no text, which makes of() fall back to the
            // icon.
            if (formatted.empty()) return std::nullopt;
            return formatted;
        }
        case DialFaces::Face::Kind::none:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

const DialReadout DialReadout::volume{DialReadout::Kind::volume, {}, {}, std::nullopt, {}};
const DialReadout DialReadout::brightness{DialReadout::Kind::brightness, {}, {}, std::nullopt, {}};
const DialReadout DialReadout::keyboardLight{
    DialReadout::Kind::keyboardLight, {}, {}, std::nullopt, {}};

DialReadout DialReadout::of(const std::string& cw, const std::string& ccw,
                            const std::optional<std::string>& app,
                            const std::optional<std::string>& face) {
    // The tests run from most to least specific and the first match wins, so "direction" overrides
    // even a volume target.
    if (face && *face == "direction")
        return {Kind::faces,
                std::string(DialFaces::turnGlyphCW),
                std::string(DialFaces::turnGlyphCCW),
                std::nullopt,
                {}};
    if (cw.starts_with("app:volume") || ccw.starts_with("app:volume")) {
        if (app && !app->empty()) return {Kind::appVolume, {}, {}, std::nullopt, *app};
        // App volume without an app has no level to read, so the default readout, the icon, is
        // returned.
        return {};
    }
    // One matching target is enough, and it may hold the part anywhere in its text.
    const auto has = [&](const char* part) {
        return cw.find(part) != std::string::npos || ccw.find(part) != std::string::npos;
    };
    if (has("sys:volume")) return volume;
    if (has("sys:brightness")) return brightness;
    if (has("sys:keyboardLight")) return keyboardLight;
    const auto [cwFace, ccwFace] = DialFaces::pair(cw, ccw, DialFaces::TurnFace::auto_);
    const auto cwText = dialFaceText(cwFace);
    const auto ccwText = dialFaceText(ccwFace);
    // Turn faces need a text for both directions; if one is missing the dial shows its icon.
    if (!cwText || !ccwText) return {};
    return {Kind::faces, *cwText, *ccwText, DialFaces::restMark(cwFace, ccwFace), {}};
}

bool DialReadout::isLevel() const {
    return kind == Kind::appVolume || kind == Kind::volume || kind == Kind::brightness ||
           kind == Kind::keyboardLight;
}

std::string DialReadout::name() const {
    // Indexed by the enum's value, so the order must follow Kind. glanceLevel() also uses these
    // names as cache keys, so they must stay distinct.
    static constexpr const char* names[] = {"faces",      "appVolume",     "volume",
                                            "brightness", "keyboardLight", "icon"};
    return names[static_cast<int>(kind)];
}

std::optional<double> DialReadout::currentLevel() const {
    switch (kind) {
        case Kind::appVolume: {
            const auto& levels = AppVolume::shared().levels();
            auto at = levels.find(app);
            // An app without an entry counts as full volume.
            return at == levels.end() ? 1.0 : at->second;
        }
        case Kind::volume:
            return SystemLevel::volume();
        case Kind::brightness:
            return SystemLevel::displayBrightness();
        case Kind::keyboardLight:
            return SystemLevel::keyboardBrightness();
        case Kind::faces:
        case Kind::icon:
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> DialReadout::glanceLevel() const {
    if (kind != Kind::volume && kind != Kind::brightness && kind != Kind::keyboardLight)
        return currentLevel();
    DialGlances& state = dialGlances();
    const std::string key = name();
    const double now = platform::Clock::shared().mediaTime();
    auto found = state.glances.find(key);
    // A cached "none" is honoured as well, so a level the system lacks is not read again on every
    // call.
    if (found != state.glances.end() && now - found->second.at < kDialGlanceAge)
        return found->second.v;
    // The name is entered before the read is queued and erased when the result lands, which keeps
    // repeated calls from piling up reads.
    if (!state.glancing.contains(key)) {
        state.glancing.insert(key);
        // Copied because the read may run after this readout is gone.
        const DialReadout readout = *this;
        state.queue->async([readout, key] {
            const std::optional<double> level = readout.currentLevel();
            platform::MainQueue::async([key, level] {
                DialGlances& later = dialGlances();
                later.glances[key] = {platform::Clock::shared().mediaTime(), level};
                later.glancing.erase(key);
            });
        });
    }
    // An old value is shown while the new one is fetched: a level stored at 10.0 s and asked for
    // at 10.6 s is returned once more and refreshed. The first call ever returns none.
    return found != state.glances.end() ? found->second.v : std::nullopt;
}

}  // namespace kestramond
