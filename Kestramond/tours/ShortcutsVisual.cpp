/*
 * Turns gesture notifications into ticks and draws the lesson panel from them. A lesson supplies
 * the film, the words and the signal that completes it. Accepted signals join the ticked set after
 * a short delay, and a change of that set updates the done binding and marks matching discover
 * tours. The menu key is read from the configuration at each drawing, and a timer asks for a new
 * drawing every second, so changes made elsewhere show up. In the tap lesson a key choice goes
 * through KeyChoiceTrial and then clears the ticks, so the gesture has to be made again.
 */
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/tours/ShortcutsVisual.h"

#include <limits>
#include <memory>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/DiscoverProgress.h"
#include "Kestramond/tours/GestureFilmCard.h"
#include "Kestramond/tours/KeyChoiceTrial.h"
#include "Kestramond/view/kit/KeyCapView.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/drawing/Font.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// Replaces every occurrence of the slot: "Hold %@" with "⌥" gives "Hold ⌥". The search goes on
// behind the inserted text, so a replacement that itself contains the slot is not expanded again.
// The slot must not be empty, since an empty one is found at every position and the loop would not
// end.
std::string shortcutsReplaced(std::string text, const std::string& slot, const std::string& with) {
    for (std::size_t at = text.find(slot); at != std::string::npos;
         at = text.find(slot, at + with.size()))
        text.replace(at, slot.size(), with);
    return text;
}

// The name under a key cap. When the display setting asks for words, it is the same text as in the
// sentences; otherwise it is the trigger's label, with fn kept as it is.
std::string shortcutsKeyName(const std::string& key) {
    if (HotkeyDisplay::inWords()) return HotkeyDisplay::modifierKey(key);
    if (key == "fn") return "fn";
    return ModifierTrigger::keyLabel(key);
}

// Sets the ticks; the lesson's done follows them, and every tour whose signal is ticked is done.
void shortcutsSetTicked(const ui::StateRef<std::set<std::string>>& ticked,
                        const ui::Binding<bool>& done, const std::string& lessonKey,
                        std::set<std::string> now) {
    // An unchanged set stops here, so a repeated gesture neither writes the binding nor marks a
    // tour again.
    if (ticked.get() == now) return;
    ticked.set(now);
    // This can also go back to false: a restart passes an empty set, which takes the lesson's done
    // away.
    done.set(now.contains(lessonKey));
    // Goes through the whole set, not just the new signal, so earlier ticks are marked again with
    // each change. An empty set marks nothing, and tours marked before stay as they are.
    for (const std::string& signal : now)
        if (auto tour = Discover::tourSignal(signal)) DiscoverProgress::mark(tour->id);
}

}  // namespace

// Read when a panel makes its ticked state, so it has to be set before the panel is first drawn.
bool ShortcutsVisual::probeShowsDone = false;

// A tour lesson without a tour falls back to the tap film, so the film card has something to play
// in any case.
GestureDemo::Kind ShortcutsVisual::Lesson::film() const {
    switch (kind) {
        case Kind::tap: return GestureDemo::Kind::tapOpen;
        case Kind::swipe: return GestureDemo::Kind::holdKeySwipe;
        case Kind::arrows: return GestureDemo::Kind::directionKeys;
        case Kind::tour: return tour ? tour->film : GestureDemo::Kind::tapOpen;
    }
    return GestureDemo::Kind::tapOpen;
}

// These strings must match what body builds and receives: "mod-" plus the gesture of an opening,
// "key-arrow" for a practice pick by key, and the signal a tour carries. A tour lesson without a
// tour gives an empty key.
std::string ShortcutsVisual::Lesson::key() const {
    switch (kind) {
        case Kind::tap: return "mod-tap";
        case Kind::swipe: return "mod-flick";
        case Kind::arrows: return "key-arrow";
        case Kind::tour: return tour ? tour->signal : "";
    }
    return "";
}

// Only a tour's text carries a "%@" slot for the glyph; the built-in lessons put it in directly.
// With "⌥" the swipe lesson reads "Hold ⌥ and swipe".
std::string ShortcutsVisual::Lesson::doThis(const std::string& g) const {
    switch (kind) {
        case Kind::tap: return "Tap " + g;
        case Kind::swipe: return "Hold " + g + " and swipe";
        case Kind::arrows: return "Tap " + g + ", press an arrow, let go";
        case Kind::tour: return tour ? shortcutsReplaced(tour->verb, "%@", g) : "";
    }
    return "";
}

std::string ShortcutsVisual::Lesson::waiting() const {
    switch (kind) {
        case Kind::tap: return "Waiting for your tap — press and let go";
        case Kind::swipe: return "Waiting — hold the key and swipe to any pill";
        case Kind::arrows: return "Waiting — with the menu open, press an arrow and let go";
        case Kind::tour: return tour ? tour->waiting : "";
    }
    return "";
}

// Looks in the user's table first, so the film and the words show the key that really opens the
// main menu. The later steps keep the result usable when no key is bound to "main" there.
std::string ShortcutsVisual::menuKey() {
    const auto& table = ConfigManager::shared().config().modifierMenus;
    if (auto key = ModifierTrigger::key("main", table)) return *key;
    if (auto key = ModifierTrigger::key("main", ModifierTrigger::defaultMenus())) return *key;
    return "control";
}

// The main lane is left out because the panel already shows its key. The separator goes in front
// of each entry but the first, so the text has none at either end.
std::string ShortcutsVisual::otherKeys() {
    std::string out;
    for (const auto& row : ModifierTrigger::bound(ConfigManager::shared().config().modifierMenus)) {
        if (row.lane == "main") continue;
        if (!out.empty()) out += "  ·  ";
        out += HotkeyDisplay::modifierKey(row.id) + " " + std::string(ModifierTap::menuName(row.lane));
    }
    return out;
}

std::string ShortcutsVisual::changeSentence() {
    const auto& before = KeyChoiceTrial::before();
    const auto& mine = KeyChoiceTrial::mine();
    const auto& current = ConfigManager::shared().config().modifierMenus;
    // The sentence is shown only while the configuration still equals what the trial wrote. If it
    // was changed again from elsewhere, the notice would describe a state that no longer holds, so
    // the result is empty.
    if (!before || !mine || *mine != current) return "";
    std::string out;
    for (const auto& change : ModifierTrigger::changes(*before, current)) {
        if (!out.empty()) out += "  ·  ";
        out += HotkeyDisplay::modifierKey(change.key);
        // A change without a new lane means the key lost its menu. If ⌃ had the main menu and ⌥
        // takes it over, the entry for ⌃ reads "⌃ now opens nothing" and the one for ⌥ "⌥ now
        // opens your menu".
        if (!change.now)
            out += " now opens nothing";
        else if (*change.now == "main")
            out += " now opens your menu";
        else
            out += " now opens " + std::string(ModifierTap::menuName(*change.now));
    }
    // Equal tables give no entries, and the ending must not stand alone.
    if (out.empty()) return "";
    return out + " — kept only if you press Continue.";
}

// Builds the panel from top to bottom: film, task row, key choice, change notice. The callbacks
// capture copies of the state handles and strings instead of this, because they run after body has
// returned.
ui::View ShortcutsVisual::body(ui::Context& ctx) const {
    const std::string lessonKey = lesson.key();
    const bool startsDone = probeShowsDone;
    // The starting set goes in directly, not through shortcutsSetTicked, so a panel that starts
    // done writes no binding and marks no tour.
    auto ticked = ctx.stateMade<std::set<std::string>>("ticked", [&] {
        return startsDone ? std::set<std::string>{lessonKey} : std::set<std::string>{};
    });
    // Whether the row of key caps is open. It concerns only the tap lesson and is separate from
    // the lesson's own done.
    auto choosing = ctx.state<bool>("choosingKey", false);
    // Bumped to re-read the configuration at once after a key choice or an undo.
    auto configTick = ctx.state<int>("configTick", 0);
    const ui::Binding<bool> doneBinding = done;
    const bool isTap = lesson.kind == Lesson::Kind::tap;

    // Ticks land half a second after their notice, in the order scheduled.
    const auto later = [ticked, doneBinding, lessonKey](std::string signal) {
        platform::MainQueue::asyncAfter(kTickDelay, [ticked, doneBinding, lessonKey, signal] {
            ui::withAnimation(ui::Animation::easeOut(0.18), [&] {
                // The set is read when the tick lands, not when it is scheduled, so ticks close
                // together add up. With signals at 0 and 0.2 seconds, the second lands at 0.7 and
                // finds the first, set at 0.5, already in the set.
                std::set<std::string> now = ticked.get();
                now.insert(signal);
                shortcutsSetTicked(ticked, doneBinding, lessonKey, std::move(now));
            });
        });
    };
    // Serves both the trigger and the menu-shown notifications. Only openings whose source is
    // "control" count, and a missing source is taken as "hotkey" and so ignored. A missing gesture
    // means a tap: "control" alone gives "mod-tap", with "flick" it gives "mod-flick". If both
    // notifications report one gesture, the second insert changes nothing.
    const auto onOpen = [later](const platform::Notification& n) {
        const std::string source = n.value<std::string>("source").value_or("hotkey");
        const std::string gesture = n.value<std::string>("gesture").value_or("tap");
        if (source == "control") later("mod-" + gesture);
    };
    // Used after each change of key. Clearing the ticks makes the user try the gesture with the
    // new key, and the bump asks for a drawing even when there were no ticks to clear.
    const auto restart = [ticked, doneBinding, lessonKey, configTick] {
        shortcutsSetTicked(ticked, doneBinding, lessonKey, {});
        configTick.set(configTick.get() + 1);
    };

    // Bumped every second: the glyph, the bindings and the change notice follow the
    // configuration without a notice of their own.
    (void)configTick.get();
    const std::string key = menuKey();
    const std::string g = HotkeyDisplay::modifierKey(key);
    // Only the lesson's own signal finishes it. During the swipe lesson a tap may put "mod-tap" in
    // the set, but the row keeps waiting for "mod-flick".
    const bool isDone = ticked.get().contains(lessonKey);
    std::vector<ui::View> rows;
    rows.push_back(ui::View(GestureFilmCard{lesson.film(), key, 516, 16}));

    // The task row's parts: the state symbol, the words and, in the tap lesson only, the key chip
    // with its button.
    std::vector<ui::View> task;
    task.push_back(ui::ReplacingSymbol(isDone ? "checkmark.circle.fill" : "circle.dashed")
                       .font(Font::system(22))
                       .foreground(isDone ? Color::green : Color::primary.opacity(0.45)));
    task.push_back(ui::VStack({ui::Text(lesson.doThis(g))
                                   .font(Font::system(15, FontWeight::semibold, FontDesign::rounded))
                                   .multilineTextAlignment(ui::TextAlignment::leading),
                               ui::Text(isDone ? "Done — press Continue" : lesson.waiting())
                                   .font(Font::system(11.5))
                                   .multilineTextAlignment(ui::TextAlignment::leading)
                                   .foreground(isDone ? Color::green.opacity(0.9) : Color::secondary)},
                              2, ui::HorizontalAlignment::leading)
                       // The words take the row's free width, so they wrap only when they
                       // must and the row keeps inside its page; at least 8 points (and
                       // the row's spacing twice) stay free before the key chip.
                       .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                                  std::nullopt, std::nullopt, std::nullopt,
                                  ui::Alignment::leading())
                       .padding(platform::EdgeInsets{0, 0, 0, kTaskTextGap}));
    // The button opens and closes the key choice. Its "Done" title closes that row and says
    // nothing about the lesson being completed.
    if (isTap)
        task.push_back(ui::HStack(
            {ui::View(KeyCapChip{HotkeyDisplay::modifierCap(key)}),
             ui::Button(ui::Text(choosing.get() ? "Done" : "Change…")
                            .font(Font::system(11.5))
                            .foreground(Color::accent),
                        [choosing] {
                            ui::withAnimation(ui::Animation::easeOut(0.15),
                                              [&] { choosing.set(!choosing.get()); });
                        })
                 .buttonStyle(ui::ButtonStyle::plain)
                 .tag("change key")},
            6));
    // One shape for both the fill and the border, so their corners stay in line.
    const ui::RoundedRectangle box{16, ui::Corners::continuous};
    // The border lies on top of the row and must let clicks through, or it could take those meant
    // for the change button. The colour change is tied to isDone, so the polling redraws do not
    // start it.
    rows.push_back(ui::HStack(std::move(task), 12)
                       .padding(platform::EdgeInsets{11, 14, 11, 14})
                       .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                                  std::nullopt, std::nullopt, std::nullopt,
                                  ui::Alignment::leading())
                       .background(ui::fill(box, isDone ? Color::green.opacity(0.13)
                                                        : Color::primary.opacity(0.06)))
                       .overlay(ui::strokeBorder(box, isDone ? Color::green.opacity(0.35)
                                                             : Color::primary.opacity(0.08),
                                                 ui::strokeWidth(1))
                                    .allowsHitTesting(false))
                       .animation(ui::Animation::easeOut(0.18), isDone)
                       .tag(isDone ? "task done" : "task waiting"));

    if (isTap && choosing.get()) {
        std::vector<ui::View> caps;
        for (std::string_view id : ModifierTrigger::keys) {
            // An own string, because the button's callback keeps the key after the loop has moved
            // on.
            const std::string k(id);
            const bool current = k == key;
            const std::string glyph = HotkeyDisplay::modifierCapGlyph(k);
            caps.push_back(ui::Button(ui::View(KeyCapView{glyph, shortcutsKeyName(k), 0.8,
                                                          current ? 1.0 : 0.0})
                                          .opacity(current ? 1 : 0.75),
                                      [k, restart] {
                                          // The choice is written before the restart, so that the
                                          // drawing the restart asks for reads the new binding.
                                          KeyChoiceTrial::choose(k, "main");
                                          restart();
                                      })
                               .buttonStyle(ui::ButtonStyle::plain)
                               .help(current ? "This key opens your menu"
                                             : "Open your menu with " + ModifierTrigger::name(k) +
                                                   " instead")
                               .tag("key " + k));
        }
        // Takes up the free width, which keeps the caps at the leading edge.
        caps.push_back(ui::Spacer(0));
        rows.push_back(ui::HStack(std::move(caps), 10));
        // Kept to one line: a long list shrinks from 10 points down to 8 at the least (the factor
        // 0.8) before it is cut off.
        const std::string others = otherKeys();
        if (!others.empty())
            rows.push_back(ui::Text("Your other keys:  " + others)
                               .font(Font::system(10))
                               .foreground(Color::tertiary)
                               .lineLimit(1)
                               .minimumScaleFactor(0.8));
    }

    // Does not depend on the key choice being open, so the notice and its Undo stay visible after
    // the user closes the caps.
    const std::string sentence = isTap ? changeSentence() : std::string();
    if (!sentence.empty())
        rows.push_back(
            ui::HStack({ui::Symbol("arrow.left.arrow.right.circle.fill").foreground(Color::orange),
                        ui::Text(sentence)
                            .font(Font::system(11.5, FontWeight::medium))
                            .multilineTextAlignment(ui::TextAlignment::leading)
                            .fixedSize(false, true)
                            // As wide as the row lets it, like the task's words.
                            .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(),
                                       std::nullopt, std::nullopt, std::nullopt,
                                       ui::Alignment::leading()),
                        ui::Button("Undo",
                                   [restart] {
                                       // The order matters: the trial starts again only after the
                                       // old one is reverted, and the restart comes last so that
                                       // the panel is redrawn from the configuration both calls
                                       // leave behind.
                                       KeyChoiceTrial::revert();
                                       KeyChoiceTrial::start();
                                       restart();
                                   })
                            .tag("undo key")},
                       8, ui::VerticalAlignment::top)
                .padding(platform::EdgeInsets{6, 10, 6, 10})
                .background(ui::fill(ui::RoundedRectangle{8, ui::Corners::continuous},
                                     Color::orange.opacity(0.14)))
                .tag("change notice"));
    return ui::VStack(std::move(rows), 14, ui::HorizontalAlignment::leading)
        .onTimer(kPollInterval, [configTick] { configTick.set(configTick.get() + 1); })
        .onReceive(kestramondTriggerFired, onOpen)
        .onReceive(kestramondMenuDidShow, onOpen)
        .onReceive(OnboardingPractice::fired,
                   [later](const platform::Notification& n) {
                       // Only a pick made by key completes the arrow lesson; one reported with
                       // another origin, or with none, is ignored.
                       if (n.value<std::string>(OnboardingPractice::viaKey) ==
                           std::optional<std::string>("key"))
                           later("key-arrow");
                   })
        .onReceive(kestramondDiscoverSignal, [later, lessonKey](const platform::Notification& n) {
            // Other lessons' signals are dropped here. The comparison is between optionals, so a
            // notification without a signal does not match even a lesson whose key is empty.
            if (n.value<std::string>("signal") == std::optional<std::string>(lessonKey))
                later(lessonKey);
        });
}

}  // namespace kestramond
