// Each of the 25 kinds fired with its target app in front, behind, or without a target: what
// reaches the desktop or the other subsystems, and when.

#include <fstream>

#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/session/PillDispatch.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "tests/app/dispatch/DispatchFixture.h"

namespace kestramond::testing {
namespace {

// Fires a pill of each kind three times, with its target in front, behind or absent, and compares
// the recorded events with a table. rows() holds the expected lines, pillOfKind() builds the
// smallest pill that makes a kind act, and one loop runs both through PillDispatch::executeSlice.
// The desktop is shared by all rows, so the loop brings TextEdit back to the front and restarts
// the timeline before each one. Times count from the moment of firing.
enum class Target { front, behind, none };

// An empty list is an expectation too: the kind must leave no event at all within the time played.
struct Row {
    const char* kind;
    Target target;
    std::vector<std::string> expected;  // "{id}" stands for the pill's id
};

// Ties the runPill pill to the pill it runs: pillOfKind() stores this id as the script, and the
// test gives the same id to the pill it puts in the universal set.
const std::string kRunTargetId = "0E5F3C1A-9D2B-4C7E-8A61-3B5D7F9E2C40";

// The kind doubles as the label. Kinds without a branch here, such as layout and settings, are
// fired with nothing but their kind set.
SliceConfig pillOfKind(const std::string& kind) {
    SliceConfig p = pill(kind, kind);
    if (kind == "hotkey") p.hotkey = "cmd+c";
    if (kind == "submenu") p.hotkey = "cmd+s";
    if (kind == "paste") p.script = "hello";
    // These kinds carry their own app, so they head for Safari whatever target the row passes.
    // Their three rows are therefore equal.
    if (kind == "launch" || kind == "appContext" || kind == "appHotkey" || kind == "appSystem")
        p.bundleId = kBehind;
    if (kind == "appHotkey") p.hotkey = "cmd+w";
    if (kind == "appSystem" || kind == "system") p.script = "mute";
    if (kind == "url") p.script = "https://example.com";
    if (kind == "shell") p.script = "echo hi";
    if (kind == "shortcut") p.script = "Morning Routine";
    if (kind == "applescript") p.script = "beep";
    if (kind == "sequence") {
        SequenceStep key;
        key.kind = "key";
        key.value = "cmd+a";
        SequenceStep text;
        text.kind = "text";
        text.value = "x";
        p.steps = std::vector<SequenceStep>{key, text};
    }
    if (kind == "notion") p.script = "Team-Notes";
    if (kind == "file") p.script = "~/report.txt";
    if (kind == "window") p.script = "left-half";
    // A key-pair dial keeps one key in hotkey and the other in script.
    if (kind == "dial") {
        p.hotkey = "volumeup";
        p.script = "volumedown";
    }
    if (kind == "wait") p.script = "250";
    if (kind == "typeText") p.script = "hi";
    if (kind == "runPill") p.script = kRunTargetId;
    return p;
}

const char* targetName(Target t) {
    switch (t) {
        case Target::front:
            return "front";
        case Target::behind:
            return "behind";
        case Target::none:
            return "none";
    }
    return "?";
}

std::vector<Row> rows() {
    const std::string toSafari = "0.000 AppActivated com.apple.Safari";
    std::vector<Row> all;
    // Adds the three rows of a kind whose outcome does not depend on the target.
    auto same = [&](const char* kind, std::vector<std::string> expected) {
        for (Target t : {Target::front, Target::behind, Target::none})
            all.push_back({kind, t, expected});
    };
    // With a target the keys are aimed at that app and wait 0.060 s, even if it is already in
    // front. Without one they go out at once to whatever has the focus.
    all.push_back({"hotkey", Target::front, {"0.060 " + keysFor("cmd+c")}});
    all.push_back({"hotkey", Target::behind, {toSafari, "0.060 " + keysFor("cmd+c")}});
    all.push_back({"hotkey", Target::none, {"0.000 Keys cmd+c"}});
    std::vector<std::string> pasted = {"0.000 Pasteboard cleared", "0.000 Pasteboard hello",
                                       "0.040 Keys cmd+v"};
    all.push_back({"paste", Target::front, pasted});
    // A paste that has to bring its app forward first shifts as a whole by 0.250 s: the text is
    // written at 0.250 and the keys follow 0.040 s later, at 0.290.
    all.push_back(
        {"paste",
         Target::behind,
         {toSafari, "0.250 Pasteboard cleared", "0.250 Pasteboard hello", "0.290 Keys cmd+v"}});
    all.push_back({"paste", Target::none, pasted});
    same("launch", {toSafari});
    same("url", {"0.000 URLOpened https://example.com (behind)"});
    same("shell", {"0.000 ProcessRan /bin/zsh -c echo hi"});
    same("shortcut", {"0.000 URLOpened shortcuts://run-shortcut?name=Morning%20Routine (behind)"});
    same("applescript", {"0.000 AppleScriptRan beep"});
    std::vector<std::string> sequenced = {"0.000 Keys cmd+a", "0.120 Pasteboard cleared",
                                          "0.120 Pasteboard x", "0.160 Keys cmd+v"};
    all.push_back({"sequence", Target::front, sequenced});
    // The steps start at 0.300, once Safari has been brought forward. The text step comes 0.120 s
    // after the key step, at 0.420, and its paste keys another 0.040 s later, at 0.460.
    all.push_back({"sequence",
                   Target::behind,
                   {toSafari, "0.300 Keys cmd+a", "0.420 Pasteboard cleared", "0.420 Pasteboard x",
                    "0.460 Keys cmd+v"}});
    all.push_back({"sequence", Target::none, sequenced});
    // The pill names no place to open the page in, and the result is the route through the open
    // tool.
    same("notion", {"0.000 ProcessRan /usr/bin/open -a Notion https://www.notion.so/Team-Notes"});
    same("file", {"0.000 ProcessRan /usr/bin/open -R ~/report.txt"});
    // The front app's focused window takes the left half of the 1512 × 945 visible frame.
    same("window", {"0.000 AxSet AXSize=756x945 AXWindow 'Draft'",
                    "0.000 AxSet AXPosition=0,37 AXWindow 'Draft'",
                    "0.000 AxSet AXSize=756x945 AXWindow 'Draft'"});
    // A layout pill without placements leaves every window alone.
    same("layout", {});
    all.push_back({"submenu", Target::front, {"0.060 " + keysFor("cmd+s")}});
    all.push_back({"submenu", Target::behind, {toSafari, "0.060 " + keysFor("cmd+s")}});
    all.push_back({"submenu", Target::none, {"0.000 Keys cmd+s"}});
    same("appContext", {toSafari, "0.180 openContext com.apple.Safari"});
    same("appHotkey", {toSafari, "0.060 " + keysFor("cmd+w")});
    same("appSystem", {toSafari, "0.060 MediaKey 7"});
    // The side panel shows (checked after the table).
    same("settings", {});
    same("cancelConfirm", {});
    same("addPill", {});  // no seat waits for it: only a log line
    same("focusWindow", {});  // no petal of this ring: only a log line
    same("system", {"0.000 MediaKey 7"});
    // A key-pair dial opens its panel after bringing its target to the front.
    all.push_back({"dial", Target::front, {}});
    all.push_back({"dial", Target::behind, {toSafari}});
    all.push_back({"dial", Target::none, {}});
    same("wait", {});
    // Letters are typed one by one, 0.012 s apart. With the target behind, the first waits 0.250
    // s, as a paste does.
    all.push_back({"typeText", Target::front, {"0.000 Keys h", "0.012 Keys i"}});
    all.push_back({"typeText", Target::behind, {toSafari, "0.250 Keys h", "0.262 Keys i"}});
    all.push_back({"typeText", Target::none, {"0.000 Keys h", "0.012 Keys i"}});
    same("runPill", {"0.000 URLOpened https://kestramond.example/run (behind)"});
    return all;
}

class KindTable : public DispatchFixture {};

TEST_F(KindTable, EveryKindWithItsTargetInFrontBehindOrAbsent) {
    auto table = rows();
    // Every kind has its three rows.
    std::set<std::string> kinds;
    for (const auto& row : table) kinds.insert(row.kind);
    // Both counts are needed: the set shows that no kind was left out, and the row total shows
    // that the three targets are there as well. A new kind makes this fail until it gets its rows.
    ASSERT_EQ(kinds.size(), ActionType::caseCount);
    ASSERT_EQ(table.size(), 3 * ActionType::caseCount);

    // The file pill checks that its path exists, and without this file its rows would show a
    // toast.
    std::ofstream(home() / "report.txt") << "quarterly";
    // The window kind acts on the focused window of the front app, so TextEdit needs one before
    // the first row runs.
    for (const auto& app : desktop().runningApps()) {
        if (app.bundleIdentifier != kFront) continue;
        auto draft = ax().add(platform::AxElement::application(app.pid), "AXWindow", "Draft");
        ax().put(platform::AxElement::application(app.pid), "AXFocusedWindow", draft);
    }
    SliceConfig runTarget = pill("Run target", "url", "https://kestramond.example/run");
    runTarget.id = platform::Uuid::fromString(kRunTargetId);
    setUniversal({runTarget});
    makeSharedController();

    for (const auto& row : table) {
        SCOPED_TRACE(std::string(row.kind) + " / " + targetName(row.target));
        // Each row starts with TextEdit in front and Safari behind it.
        for (const auto& app : desktop().runningApps())
            if (app.bundleIdentifier == kFront) desktop().activate(app.pid);
        // Restarting after the activation keeps TextEdit's own AppActivated line out of the row.
        startTimeline();

        SliceConfig fired = pillOfKind(row.kind);
        std::optional<std::string> target;
        if (row.target == Target::front) target = kFront;
        if (row.target == Target::behind) target = kBehind;
        // The callback stands in for opening the app's context. It writes into the same record,
        // which lets the table check its time, 0.180, along with the other events.
        PillDispatch::executeSlice(fired, target, std::nullopt, [](const std::string& bundleId) {
            StandInCalls::record("openContext " + bundleId);
        });
        // Three seconds is well past the latest time in the table, 0.460, so that delayed work
        // ends in its own row and does not spill into the next.
        play(3.0);

        std::vector<std::string> expected;
        for (auto line : row.expected) {
            if (auto at = line.find("{id}"); at != std::string::npos)
                line.replace(at, 4, fired.id.toString());
            expected.push_back(line);
        }
        EXPECT_EQ(events(), expected);
    }
    // Read once at the end, because a panel being shown leaves no event in the rows.
    EXPECT_TRUE(SidePanelController::shared().isShowing())
        << "the settings pills show the side panel";
}

}  // namespace
}  // namespace kestramond::testing
