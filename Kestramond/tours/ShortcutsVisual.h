#pragma once

// The lesson panel of the practice pages and the discover tours: the gesture's film, what to do
// with the user's own menu key, and a task row that ticks itself off when the practice ring
// reports the gesture (through the trigger, menu-shown, practice-fired and discover-signal
// notifications). The tap lesson also lets the user try another menu key. Main thread.

#include <optional>
#include <set>
#include <string>

#include "KestramondCore/guides/Discover.h"
#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ShortcutsVisual {
    struct Lesson {
        enum class Kind { tap, swipe, arrows, tour };
        Kind kind = Kind::tap;
        std::optional<Discover::Tour> tour;

        static Lesson tap() { return {Kind::tap, std::nullopt}; }
        static Lesson swipe() { return {Kind::swipe, std::nullopt}; }
        static Lesson arrows() { return {Kind::arrows, std::nullopt}; }
        static Lesson ofTour(Discover::Tour tour) { return {Kind::tour, std::move(tour)}; }

        GestureDemo::Kind film() const;
        // The signal that completes it: "mod-tap", "mod-flick", "key-arrow" or the tour's.
        std::string key() const;
        // The instruction, with the menu key's glyph `g`.
        std::string doThis(const std::string& g) const;
        std::string waiting() const;
        bool operator==(const Lesson&) const = default;
    };

    // Tick delay after a notification, and the tick's animation.
    static constexpr double kTickDelay = 0.5;
    // How often the panel reads the configuration again.
    static constexpr double kPollInterval = 1;
    // The least room kept between the task's words and what follows them on the row.
    static constexpr double kTaskTextGap = 8 + 12;

    Lesson lesson;
    platform::ui::Binding<bool> done;

    // While set, a new panel starts with its lesson done (the developer snapshots).
    static bool probeShowsDone;

    // The key that opens the main lane (the default table's, else control) and its glyph.
    static std::string menuKey();
    // "⌥ Context Menu  ·  ⌘ Window Menu": the other bound keys; empty when none.
    static std::string otherKeys();
    // What the trial's write changed, ending " — kept only if you press Continue."; empty when
    // no trial write is in place.
    static std::string changeSentence();

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
