#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/layout/FolderOpenStyle.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

// A looping, scripted picture of a hand using the ring: key caps, a trackpad finger, a miniature
// screen with the pointer and the ring opening, aiming, firing and closing. Everything the film
// does over time is a keyframed track; `frame` samples the whole picture at one instant. Films
// are plain values built once by `make` for the user's ring geometry; sampling is pure.
struct GestureDemo {
    static constexpr double ringReach = 0.17;
    static constexpr double screenAspect = 1.6;
    static constexpr double padAspect = 1.6;
    static constexpr double clickRipple = 0.35;
    static constexpr double captionRoom = 412;
    static constexpr double popupGap = 14;
    static constexpr double hoverDwell = 0.35;

    enum class Kind {
        holdKeySwipe, tapKey, tapOpen, letGo, directionKeys, speed, keyCombo, fourFingerTap,
        tapZones, hyperModifier, hyperFingers, waitForKey, arrange, altLayer, folderBloom,
        layerFlight, openAsSubmenu, openAsMenu, openAsStrip,
    };
    static const std::array<Kind, 19> allKinds;
    static std::string_view toString(Kind kind);
    static std::optional<Kind> kindFromString(std::string_view raw);
    static Kind openAs(FolderOpenStyle style);

    // What one key cap of the keyboard picture shows.
    struct Cap {
        enum class Type { key, modifier, hyper, shortcut, option };
        Type type = Type::modifier;
        std::string label;  // only for `key`

        static Cap key(std::string label) { return {Type::key, std::move(label)}; }
        static Cap modifier() { return {Type::modifier, {}}; }
        static Cap hyper() { return {Type::hyper, {}}; }
        static Cap shortcut() { return {Type::shortcut, {}}; }
        static Cap option() { return {Type::option, {}}; }
        bool operator==(const Cap& o) const {
            return type == o.type && (type != Type::key || label == o.label);
        }
    };

    // The user's ring geometry, in points, and the film distances it gives (screen units).
    struct Ring {
        double pillSize = 1;
        double cornerRadius = 0;
        double hubSize = 1;
        double orbitRadius = 1;

        Ring() = default;
        Ring(double pillSize, double cornerRadius, double hubSize, double orbitRadius);

        double unit() const { return ringReach / orbitRadius; }
        // Where a swipe has crossed the pill's outer edge by 8 points beyond its 6-point margin.
        double fireReach() const { return unit() * (pillSize / 2 + 6 + orbitRadius + 8); }
        // Where the pointer reaches the pill's inner edge less 6 points: the pill lights.
        double pillNear() const { return unit() * (orbitRadius - (pillSize / 2 + 6)); }
        bool operator==(const Ring&) const = default;
    };

    struct Keyframe {
        double at = 0;
        double value = 0;
        bool operator==(const Keyframe&) const = default;
    };
    struct Track {
        std::vector<Keyframe> points;
        double value(double t) const;
        bool empty() const { return points.empty(); }
        bool operator==(const Track&) const = default;
    };

    struct Stroke {
        double start = 0;
        double end = 0;
        platform::Point fingerFrom, fingerTo;
        platform::Point pointerFrom, pointerTo;
        bool operator==(const Stroke&) const = default;
    };

    struct Act {
        enum class Fire { crossing, letGo, stroke };
        double opens = 0;
        double fires = 0;
        double gone = 0;
        Fire by = Fire::crossing;
        std::optional<double> holdsUntil;
        std::optional<double> cancelFaceAt;

        Act(double opens, double fires, double gone, Fire by)
            : opens(opens), fires(fires), gone(gone), by(by) {}
        Act(double opens, double fires, double gone, bool firesOnRelease)
            : Act(opens, fires, gone, firesOnRelease ? Fire::letGo : Fire::crossing) {}
        bool firesOnRelease() const { return by == Fire::letGo; }
        bool operator==(const Act&) const = default;
    };

    // Builds the armed track of a film that fires on release.
    struct Ending {
        bool onRelease = false;
        double armsAt = 0;
        double releasedAt = 0;
        Track armed() const;
    };

    struct Aim {
        double at = 0;
        int pill = 0;
        bool operator==(const Aim&) const = default;
    };
    struct FingerCount {
        double at = 0;
        int count = 1;
        bool operator==(const FingerCount&) const = default;
    };
    struct Label {
        double at = 0;
        std::string text;
        bool operator==(const Label&) const = default;
    };

    // The whole picture at one instant.
    struct Frame {
        double key = 0;
        platform::Point finger;
        double touch = 0;
        platform::Point pointer;
        double ring = 0;
        double lit = 0;
        double fire = 0;
        double alt = 0;
        double armed = 0;
        int aimed = 0;
        std::vector<double> dirKeys;
        double key2 = 0;
        int fingers = 1;
        std::string label;
        double arrange = 0;
        double click = 0;
        double carry = 0;
        double badge = 0;
        std::vector<double> seats;
        double bloom = 0;
        double layer = 0;
        double drill = 0;
        double strip = 0;
        double waiting = 0;
        double border = 0;
        double cancel = 0;

        // A pill beyond the seat list sits on its own seat.
        double seat(int i) const {
            return i >= 0 && i < static_cast<int>(seats.size()) ? seats[i] : static_cast<double>(i);
        }
        bool operator==(const Frame&) const = default;
    };

    Kind kind = Kind::holdKeySwipe;
    Ring ring;
    std::vector<std::string> steps;
    std::vector<double> stepTimes;
    std::vector<Aim> aims;
    platform::Point opensAt{0.5, 0.5};
    std::vector<Act> acts;
    double duration = 0;
    Track key;
    Track touch;
    Track menu;
    Track lit;
    Track alt;
    Track armed;
    std::vector<Track> dirKeys;
    std::vector<Cap> caps{Cap::modifier()};
    Track key2;
    std::vector<FingerCount> fingerCounts;
    std::vector<Label> labels;
    bool padZones = false;
    Track arranging;
    Track carry;
    Track badge;
    std::vector<double> clicks;
    std::vector<Track> seatTracks;
    Track bloom;
    Track layer;
    std::optional<FolderOpenStyle> opensAs;
    Track drill;
    Track strip;
    std::vector<Stroke> strokes;

    // Builds one of the films for the user's ring; `fireOnRelease` picks the release variant
    // of the films whose pill can fire when the finger lifts.
    static GestureDemo make(Kind kind, const Ring& ring, bool fireOnRelease);

    std::string_view id() const { return toString(kind); }
    int aimed() const { return aims.empty() ? 0 : aims.front().pill; }
    double opensTime() const { return acts.empty() ? 0 : acts.front().opens; }
    double firesAt() const { return acts.empty() ? 0 : acts.front().fires; }
    bool usesKeys() const { return !dirKeys.empty(); }
    bool arranges() const { return !seatTracks.empty(); }
    bool restsOnPill() const { return !bloom.empty(); }
    bool flies() const { return !layer.empty(); }

    Frame frame(double t) const;
    int step(double t) const;
    double reach(platform::Point p) const;
    bool captionsFit() const;

    static platform::Point seatPoint(double seat, platform::Point centre);
    static int pill(int slot);
    static platform::Rect popupFrame(const platform::Rect& row, const platform::Rect& panel,
                                     platform::Size size, const platform::Rect& screen);
    // The moment the eased pointer of `stroke` has covered `distance` (ring units) from its start.
    static double time(const Stroke& stroke, double distance);

    bool operator==(const GestureDemo&) const = default;

private:
    double loopTime(double t) const;

    static GestureDemo fourFingerTapFilm(const Ring& ring, bool fireOnRelease);
    static GestureDemo tapZonesFilm(const Ring& ring, bool fireOnRelease);
    static GestureDemo hyperFingersFilm(const Ring& ring);
    static GestureDemo arrangeFilm();
    static GestureDemo altLayerFilm(const Ring& ring);
    static GestureDemo folderBloomFilm(const Ring& ring);
    static GestureDemo layerFlightFilm();
    static GestureDemo folderOpensFilm(const Ring& ring, FolderOpenStyle style);
};

}  // namespace kestramond
