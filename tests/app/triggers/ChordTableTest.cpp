// The tap's keyboard paths as a table: each row sets the engine up, plays timed key and modifier
// events through the simulated input, and lists the callbacks and notifications that reached the
// main thread, the decision lines of the log, and what each event's fate was.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

using Lane = HotkeyManager::LaneKind;

using namespace testing::keys;

// One timed action of a row. The helpers below fill it by position, so the order of the fields
// matters; a field left out keeps its default.
struct Step {
    enum Kind { down, up, repeat, modifiers, wait, openRing, closeRing } kind;
    // Read only by the key kinds: wait, openRing and closeRing ignore key, flags, fate and
    // userData.
    std::uint16_t key = 0;
    std::uint64_t flags = 0;
    double after = 0;  // seconds before the step
    char fate = '?';   // 's' swallowed, 'p' passed, '?' not checked
    // Goes into the event's sourceUserData. With HotkeyManager::kOwnEventMarker here, a row plays
    // a key press the program posted itself, which must pass even when it matches a chord.
    std::int64_t userData = 0;
};

Step down(std::uint16_t key, std::uint64_t flags, double after, char fate) {
    return {Step::down, key, flags, after, fate};
}
// A release carries no modifiers, and play() passes 0 for them as well. A row that expects 's'
// here therefore also checks that the release of a swallowed chord key is recognised without its
// Command flag.
Step up(std::uint16_t key, double after, char fate) {
    return {Step::up, key, 0, after, fate};
}
// The fate is fixed to swallowed, so this fits only the repeats of a key whose first press the
// engine took.
Step repeat(std::uint16_t key, std::uint64_t flags, double after) {
    return {Step::repeat, key, flags, after, 's'};
}
// The flags are the whole modifier state after the change, not a difference: flags(kOpt, 0)
// presses Option and flags(0, 0.2) lets go of everything 0.2 s later. The change itself is
// expected to pass, even when it locks or reveals the alternates.
Step flags(std::uint64_t flags, double after) {
    return {Step::modifiers, 0, flags, after, 'p'};
}
// The time sits in `after`, which play() spends before it handles a step, so the step itself has
// nothing left to do.
Step wait(double seconds) {
    return {Step::wait, 0, 0, seconds};
}
// Sets the ring's state directly, for rows that need it open without a chord's callbacks among the
// expected calls.
Step openRing() {
    return {Step::openRing};
}
Step closeRing() {
    return {Step::closeRing};
}

// One scenario with everything it must leave behind. The calls and the lines are compared as whole
// lists, so an extra, missing or reordered entry fails the row, and an empty list asserts that
// nothing happened.
struct Row {
    const char* name;
    std::string trigger;
    std::string alt;
    std::string contextTrigger;
    // May be null. It runs after the engine has started with the row's triggers, and before the
    // first step.
    std::function<void(HotkeyManager&)> setup;
    std::vector<Step> steps;
    std::vector<std::string> calls;
    std::vector<std::string> lines;  // the decision lines, exactly
};

// GoogleTest finds this overload through Row's own namespace and uses it for the parameter in its
// messages; without it a failing row would be shown as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Only log lines that begin with one of these are compared, so other logging can change without
// touching the rows. No tag is the beginning of another, so a line is collected once at most.
const char* kTags[] = {"[TAP2]", "[HYPER]", "[ALTLAYER]", "[CTRLKEY]", "[TAPKEY]", "[SIDEPANEL]"};

// How the log names Command-K. Like kOpenMain and join below, it must stay above kRows, whose
// initialiser reads it.
const std::string kChordK = "chord kc=40 flags=100000";

class ChordTableTest : public testing::EngineFixture {
protected:
    // Plays the row against the simulated clock and input, checking each event's fate as it goes,
    // then compares the collected calls and decision lines once at the end. A wrong fate does not
    // stop the row, so later failures may follow from the first.
    void play(const Row& row) {
        // Drops whatever the fixture's set-up recorded, since the row's list must match from its
        // first entry.
        calls.clear();
        engine->updateContextTrigger(row.contextTrigger, "");
        engine->start(row.trigger, row.alt);
        if (row.setup) row.setup(*engine);
        settle();
        int index = 0;
        for (const auto& step : row.steps) {
            ++index;
            // Timers that fall due in this span act before the step's event is sent. In the
            // stale-wait row K goes down at 0 s and J at 0.2 s; the waits then run to 0.45 s and
            // 0.75 s, past both 350 ms windows, yet only one expiry may be logged.
            if (step.after > 0) advance(step.after);
            std::optional<platform::Event> got;
            // Cleared by the steps that send nothing. Their `got` stays empty, which would
            // otherwise read as a swallowed event.
            bool event = true;
            switch (step.kind) {
                case Step::down:
                case Step::repeat: {
                    // Built field by field because a press may have to carry the autorepeat mark
                    // or the user data.
                    platform::Event e;
                    e.type = platform::EventType::keyDown;
                    e.keyCode = step.key;
                    e.flags = step.flags;
                    e.autorepeat = step.kind == Step::repeat;
                    e.sourceUserData = step.userData;
                    got = input().send(e);
                    break;
                }
                case Step::up:
                    got = input().keyUp(step.key, 0);
                    break;
                case Step::modifiers:
                    got = input().setModifiers(step.flags);
                    break;
                case Step::wait:
                    event = false;
                    break;
                case Step::openRing:
                    event = false;
                    // The fixture's flag and the engine's state change together, here and in
                    // closeRing, so that both agree on whether the ring is open.
                    ringOpen = true;
                    engine->setMenuIsOpen(true);
                    break;
                case Step::closeRing:
                    event = false;
                    ringOpen = false;
                    engine->setMenuIsOpen(false);
                    break;
            }
            // Lets the work this event handed to the main thread finish, so that the next step
            // meets its effects, such as a ring that has just opened.
            settle();
            if (event && step.fate != '?') {
                // An event that comes back from the simulated input has passed; an empty result
                // means it was swallowed. Steps are counted from 1 in the message.
                EXPECT_EQ(got.has_value() ? 'p' : 's', step.fate) << row.name << ", step " << index;
            }
        }
        EXPECT_EQ(calls, row.calls) << row.name;
        std::vector<std::string> decisions;
        for (const auto& line : logLines()) {
            // Keys the ring does not claim are the ring-key tests' matter.
            if (line.find(" not claimed — ") != std::string::npos) continue;
            for (const char* tag : kTags)
                if (line.starts_with(tag)) decisions.push_back(line);
        }
        EXPECT_EQ(decisions, row.lines) << row.name;
    }
};

// One row per test, so that each starts from a fresh engine and log.
class ChordTable : public ChordTableTest, public ::testing::WithParamInterface<Row> {};

TEST_P(ChordTable, Plays) {
    play(GetParam());
}

// What one firing of the main lane adds to the calls, in this order. The space at the end of the
// first text belongs to it, as the texts are compared exactly.
const std::vector<std::string> kOpenMain = {"fired main hotkey ", "trigger main"};

// Flattens its parts in order, so that a row can put kOpenMain between its own entries, which a
// plain braced list of strings cannot do.
std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Step times add up, and the durations in the expected lines follow from them. In the held-again
// row the second press is followed by 0.2, 0.1 and 0.1 s, hence "held 400 ms". The gap before the
// second press decides what a tap means: 0.5 s after the first release it closes the ring, 0.1 s
// after it locks the alternates. When changing a time, recompute both the text and the side of the
// 0.35 s limit it falls on.
const Row kRows[] = {
    {"a chord fires its lane and its release follows",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's'), down(kJ, kCmd, 0.1, 'p')},
     join({kOpenMain, {"release main parked=0"}}),
     {}},
    {"the alternate chord opens the lane too",
     "cmd+j",
     "cmd+k",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's')},
     join({kOpenMain, {"release main parked=0"}}),
     {}},
    {"a chord with other modifiers is no chord",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd | kShift, 0, 'p'), up(kK, 0.1, 'p')},
     {},
     {}},
    {"a double-tap chord fires on its second press",
     "cmd+k x2",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), down(kK, kCmd, 0.1, 's'), up(kK, 0.05, 's')},
     join({kOpenMain, {"release main parked=0"}}),
     {"[TAP2] first tap — waiting 350ms", "[TAP2] second tap → fire main"}},
    {"single and double on the same keys: the single lane fires late, released at once",
     "cmd+k",
     "",
     "cmd+k x2",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), wait(0.4)},
     join({kOpenMain, {"release main parked=0"}}),
     {"[TAP2] first tap — waiting 350ms", "[TAP2] window expired → fire main (late)"}},
    {"single and double on the same keys: a second press fires the double lane",
     "cmd+k",
     "",
     "cmd+k x2",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), down(kK, kCmd, 0.1, 's'), wait(0.5)},
     {"fired context hotkey ", "trigger context"},
     {"[TAP2] first tap — waiting 350ms", "[TAP2] second tap → fire context"}},
    {"a double-only chord pressed once is discarded",
     "cmd+k x2",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), wait(0.4)},
     {},
     {"[TAP2] first tap — waiting 350ms", "[TAP2] window expired — double-only chord, discarded"}},
    {"a newer first tap makes the older wait stale",
     "cmd+k x2",
     "cmd+j x2",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), down(kJ, kCmd, 0.15, 's'), up(kJ, 0.05, 's'),
      wait(0.2), wait(0.3)},
     {},
     {"[TAP2] first tap — waiting 350ms", "[TAP2] first tap — waiting 350ms",
      "[TAP2] window expired — double-only chord, discarded"}},
    {"other modifiers during the wait are swallowed and keep it",
     "cmd+k x2",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.05, 's'), down(kK, kCmd | kShift, 0.05, 's'),
      down(kK, kCmd, 0.05, 's')},
     kOpenMain,
     {"[TAP2] first tap — waiting 350ms", "[TAP2] second tap → fire main"}},
    {"the held chord key's repeats are swallowed",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), repeat(kK, kCmd, 0.3), repeat(kK, kCmd, 0.05), up(kK, 0.05, 's')},
     join({kOpenMain, {"release main parked=0"}}),
     {}},
    {"the chord again over its ring, tapped, closes it",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's'), down(kK, kCmd, 0.5, 's'), up(kK, 0.1, 's')},
     join({kOpenMain,
           {"release main parked=0"},
           {"fired main hotkey ", "trigger main"},
           {"release main parked=1"}}),
     {"[HYPER] " + kChordK + " again over the menu it opened — its release decides",
      "[HYPER] " + kChordK + " up 100 ms → tap: close"}},
    {"the chord again held shows the alternates while held",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's'), down(kK, kCmd, 0.5, 's'), repeat(kK, kCmd, 0.2),
      wait(0.1), up(kK, 0.1, 's')},
     join({kOpenMain, {"release main parked=0", "altLayer 1", "altLayer 0"}}),
     {"[HYPER] " + kChordK + " again over the menu it opened — its release decides",
      "[CTRLKEY] " + kChordK + " held again over its menu → the alternates",
      "[CTRLKEY] the held key's alternates end — " + kChordK + " came up",
      "[HYPER] " + kChordK + " held 400 ms — the alternates end, the menu stays"}},
    {"two quick taps of the chord over its ring lock the alternates",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's'), down(kK, kCmd, 0.1, 's'), up(kK, 0.1, 's')},
     join({kOpenMain, {"release main parked=0", "altLock 1"}}),
     {"[HYPER] " + kChordK + " again over the menu it opened — its release decides",
      "[HYPER] " + kChordK + " up 100 ms → double tap: the alternates locked"}},
    {"the chord again within 0.35 s of its tap opens the lane locked",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kK, kCmd, 0, 's'), up(kK, 0.1, 's'), closeRing(), down(kK, kCmd, 0.2, 's'), wait(0.1)},
     join(
         {kOpenMain, {"release main parked=0"}, kOpenMain, {"release main parked=1", "altLock 1"}}),
     {}},
    {"Caps Lock held makes a caps chord",
     "caps+cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.capsTriggerEnabled = true; },
     {down(kK, kCmd, 0, 'p'), down(kHyper, 0, 0.1, 's'), down(kK, kCmd, 0.1, 's'), up(kK, 0.1, 's'),
      up(kHyper, 0.1, 's')},
     join({kOpenMain, {"release main parked=0"}}),
     {}},
    {"the program's own key is never the user's",
     "cmd+k",
     "",
     "",
     nullptr,
     {Step{Step::down, kK, kCmd, 0, 'p', HotkeyManager::kOwnEventMarker}},
     {},
     {}},
    {"while paused every key passes untouched",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.paused = true; },
     {down(kK, kCmd, 0, 'p'), up(kK, 0.1, 'p')},
     {},
     {}},
    {"with keyboard chords off a chord passes",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.updateOpeners(true, true, false, true, true, false); },
     {down(kK, kCmd, 0, 'p'), up(kK, 0.1, 'p')},
     {},
     {}},
    {"Escape over the open ring closes it",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kEscape, 0, 0, 'p'), openRing(), down(kEscape, 0, 0.1, 's')},
     {"escape"},
     {}},
    {"Escape with the side panel open and no ring closes the panel",
     "cmd+k",
     "",
     "",
     [](HotkeyManager&) {
         // Giving the tap a frame is all it takes for the panel to count as open. The first Escape
         // uses that up: the second, 0.1 s later, must pass.
         HotkeyManager::setSidePanelFrameForTap(platform::Rect{0, 0, 10, 10});
     },
     {down(kEscape, 0, 0, 's'), down(kEscape, 0, 0.1, 'p')},
     {},
     {"[SIDEPANEL] Escape swallowed → close"}},
    {"a screenshot chord is reported and still passes",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) {
         // Key and modifiers as the tap will see them. Unlike the lanes' chords, a match is only
         // reported, so the step expects both a call and a passed event.
         e.setScreenshotChords({{kThree, kCmd | kShift}});
     },
     {down(kThree, kCmd | kShift, 0, 'p')},
     {"screenshot 1"},
     {}},
    {"the slash key over the open ring is the annotate key",
     "cmd+k",
     "",
     "",
     nullptr,
     {down(kSlash, 0, 0, 'p'), openRing(), down(kSlash, 0, 0.1, 's'), up(kSlash, 0.1, 's')},
     {"annotate 1", "annotate 0"},
     {}},
    {"an alternates-key tap over the ring flips the lock",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.updateAlternatesKey("option"); },
     {openRing(), flags(kOpt, 0), flags(0, 0.2)},
     {"altLayer 1", "altLock 1", "altLayer 0"},
     {"[ALTLAYER] option tapped over the menu → the alternates stay on"}},
    {"an alternates-key hold shows them from 0.25 s until it comes up",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.updateAlternatesKey("option"); },
     {openRing(), flags(kOpt, 0), wait(0.5), flags(0, 0)},
     {"altLayer 1", "altLayer 0"},
     {"[CTRLKEY] option held over the menu → the alternates",
      "[CTRLKEY] the held key's alternates end — option came up"}},
    {"the alternates key in a chord neither flips nor reveals",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.updateAlternatesKey("option"); },
     {openRing(), flags(kOpt | kCmd, 0), wait(0.3), flags(0, 0.1)},
     {},
     {}},
    {"with the ring closed and no strip the alternates key does nothing",
     "cmd+k",
     "",
     "",
     [](HotkeyManager& e) { e.updateAlternatesKey("option"); },
     {flags(kOpt, 0), wait(0.5), flags(0, 0), flags(kOpt, 0.1), flags(0, 0.1)},
     {},
     {}},
};

// Each row becomes a test of its own, so one failing row does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Rows, ChordTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out the rows' own names. The number is the row's place in
                             // kRows from 0, so inserting a row renames those after it.
                             return "row" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace kestramond
