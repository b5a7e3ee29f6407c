/*
 * Checks the pill record from two sides: its JSON coding, and then the operations that work on a
 * pill in memory. The coding tests feed short texts through decodedPill and look at the fields, or
 * go back through encoded to see which keys are really written, because absent, empty and default
 * are kept apart. Older stored forms are converted during decoding, so their tests look at the
 * converted pill. The operation tests build pills field by field with kind. Tests that read the
 * log or need installed applications run on the platform fixture; the others need no setup.
 */
#include "Kestramond/config/SliceConfig.h"

#include <gtest/gtest.h>

#include "Kestramond/log/DebugLog.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

SliceConfig decodedPill(const std::string& json) {
    return SliceConfig::decode(json);
}

// Parses the written text again so that tests can ask about single keys and sizes without
// depending on key order or spacing.
platform::Json encoded(const SliceConfig& p) {
    return platform::parseJson(p.encode());
}

TEST(SliceConfig, SmallestPillTakesEveryDefault) {
    // These three keys are the required ones; they may be empty strings but not missing or null.
    const char* json = R"({"label": "", "icon": "", "hotkey": ""})";
    SliceConfig a = decodedPill(json), b = decodedPill(json);
    // With no id in the text, each decoding makes a new one.
    EXPECT_NE(a.id, b.id);
    // These are optionals, so the check means absent. A field holding an empty string or an empty
    // list would count as present and fail here.
    EXPECT_FALSE(a.name || a.actionType || a.bundleId || a.script || a.children || a.tint ||
                 a.slot || a.faceSize || a.notionOpenIn || a.steps || a.thenSteps ||
                 a.altActionBox || a.placements || a.stepCondition || a.notes);
    EXPECT_FALSE(a.unlinked || a.glyphPill || a.requireConfirm || a.hardPress || a.clickOnly ||
                 a.useFavicon || a.pasteThenReturn || a.hideLabel);
    EXPECT_EQ(a.undoSeconds, 0);
    EXPECT_EQ(a.openAs, FolderOpenStyle::submenu);

    // Always-written keys are there even at their defaults; absent optionals are not.
    platform::Json out = encoded(a);
    // The loop proves that these 14 keys are written, and the size check after it proves that no
    // others are.
    for (const char* key : {"id", "label", "icon", "hotkey", "requireConfirm", "useFavicon",
                            "hideLabel", "pasteThenReturn", "hardPress", "clickOnly", "unlinked",
                            "glyphPill", "openAs", "undoSeconds"})
        EXPECT_TRUE(out.contains(key)) << key;
    EXPECT_EQ(out.size(), 14u);
}

TEST(SliceConfig, DecodingFailuresNameTheirPath) {
    struct Case {
        const char* name;
        const char* json;
        const char* path;
    };
    // The path ends in the offending key itself, even when that key is missing, and list elements
    // appear by index. In "broken child" the first child has no hotkey, which gives
    // children[0].hotkey. A failure deep inside a list fails the whole pill.
    const Case cases[] = {
        {"label missing", R"({"icon": "", "hotkey": ""})", "label"},
        {"icon null", R"({"label": "", "icon": null, "hotkey": ""})", "icon"},
        {"hotkey a number", R"({"label": "", "icon": "", "hotkey": 4})", "hotkey"},
        {"id not a UUID", R"({"id": "x", "label": "", "icon": "", "hotkey": ""})", "id"},
        {"unknown face size", R"({"label": "", "icon": "", "hotkey": "", "faceSize": "huge"})",
         "faceSize"},
        {"unknown Notion target",
         R"({"label": "", "icon": "", "hotkey": "", "notionOpenIn": "tab"})", "notionOpenIn"},
        {"capitalised Notion target",
         R"({"label": "", "icon": "", "hotkey": "", "notionOpenIn": "Browser"})", "notionOpenIn"},
        {"Boolean as a number", R"({"label": "", "icon": "", "hotkey": "", "hideLabel": 1})",
         "hideLabel"},
        {"legacy strip flag of the wrong type",
         R"({"label": "", "icon": "", "hotkey": "", "opensAsStrip": "yes"})", "opensAsStrip"},
        {"broken child",
         R"({"label": "", "icon": "", "hotkey": "", "children": [{"label": "", "icon": ""}]})",
         "children[0].hotkey"},
        {"step without value",
         R"({"label": "", "icon": "", "hotkey": "", "steps": [{"kind": "key"}]})",
         "steps[0].value"},
        {"placement without region",
         R"({"label": "", "icon": "", "hotkey": "", "placements": [{"kind": "app"}]})",
         "placements[0].region"},
        {"alternative that is not a list",
         R"({"label": "", "icon": "", "hotkey": "", "altAction": {"label": ""}})", "altAction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodedPill(c.json);
            ADD_FAILURE() << "decoded";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path);
        }
    }
}

TEST(SliceConfig, BlackOrBlankTintMeansNone) {
    struct Case {
        const char* tint;
        bool kept;
    };
    // Black is recognised with or without the hash, with an FF alpha in either letter case, and
    // inside spaces or tabs. A newline is not trimmed, so "#000000\n" is kept. So are "#00000001",
    // whose alpha is not FF, and the word "Black", which is not compared as a colour name.
    const Case cases[] = {
        {"#000000", false},  {"#000000FF", false}, {" \t#000000 ", false}, {"", false},
        {"##", false},       {"000000ff", false},  {"#000000\n", true},    {"#FF0000", true},
        {"#00000001", true}, {"Black", true},
    };
    for (const auto& c : cases) {
        // Built as an object and dumped so that the tab and newline get escaped; JSON does not
        // allow them raw inside a string.
        platform::Json json{{"label", ""}, {"icon", ""}, {"hotkey", ""}, {"tint", c.tint}};
        SliceConfig p = decodedPill(json.dump());
        // A kept tint is the stored text, not its normalised form.
        auto expected = c.kept ? std::optional<std::string>(c.tint) : std::nullopt;
        EXPECT_EQ(p.tint, expected) << "'" << c.tint << "'";
    }
}

TEST(SliceConfig, FoldersStoredBeforeOpenAsReadTheStripFlag) {
    struct Case {
        const char* name;
        const char* extra;
        FolderOpenStyle expected;
    };
    // A non-null openAs decides alone. Only when it is missing or null is the flag consulted, true
    // giving strip and false giving submenu.
    const Case cases[] = {
        {"strip flag", R"("opensAsStrip": true)", FolderOpenStyle::strip},
        {"flag off", R"("opensAsStrip": false)", FolderOpenStyle::submenu},
        {"openAs wins", R"("openAs": "strip", "opensAsStrip": false)", FolderOpenStyle::strip},
        {"openAs menu", R"("openAs": "menu", "opensAsStrip": true)", FolderOpenStyle::menu},
        {"null openAs reads the flag", R"("openAs": null, "opensAsStrip": true)",
         FolderOpenStyle::strip},
    };
    for (const auto& c : cases) {
        SliceConfig p =
            decodedPill(std::string(R"({"label": "", "icon": "", "hotkey": "", )") + c.extra + "}");
        EXPECT_EQ(p.openAs, c.expected) << c.name;
        platform::Json out = encoded(p);
        // The flag is read but not written, so saving a pill once moves it over to openAs.
        EXPECT_FALSE(out.contains("opensAsStrip")) << c.name;
        EXPECT_EQ(out["openAs"], platform::toJson(c.expected)) << c.name;
    }
}

// Supplies runUntilIdle, which the test calls before it looks at the captured messages.
class SliceConfigLogTest : public platform::testing::PlatformFixture {};

// The first readable step becomes the pill's own action and the later ones become pills in
// thenSteps, in their order. Here key turns into a hotkey, text into a paste and wait stays a
// wait, while "Wait" with a capital is unreadable and dropped.
TEST_F(SliceConfigLogTest, OldMacroPillsBecomeAnActionWithFollowingSteps) {
    // Set up before decoding, because decoding is what produces the message checked at the end.
    testing::LogCapture log;
    SliceConfig p = decodedPill(R"({"label": "Deploy", "icon": "", "hotkey": "", "actionType": "sequence",
        "bundleId": "com.keep", "steps": [{"kind": "key", "value": "cmd+s"},
        {"kind": "text", "value": "hello", "condition": "front:com.x"},
        {"kind": "Wait", "value": "1"}, {"kind": "wait", "value": "500"}]})");
    EXPECT_EQ(p.actionType, std::optional<std::string>("hotkey"));
    EXPECT_EQ(p.hotkey, "cmd+s");
    // A key step carries no bundle id, so the one stored on the macro is left alone.
    EXPECT_EQ(p.bundleId, std::optional<std::string>("com.keep"));
    EXPECT_FALSE(p.steps.has_value());
    ASSERT_TRUE(p.thenSteps);
    ASSERT_EQ(p.thenSteps->size(), 2u);
    EXPECT_EQ((*p.thenSteps)[0].actionType, std::optional<std::string>("paste"));
    EXPECT_EQ((*p.thenSteps)[0].script, std::optional<std::string>("hello"));
    // A condition moves along with its own step and does not end up on the pill.
    EXPECT_EQ((*p.thenSteps)[0].stepCondition, std::optional<std::string>("front:com.x"));
    EXPECT_EQ((*p.thenSteps)[1].actionType, std::optional<std::string>("wait"));
    // With the list gone and the kind changed, a saved pill is not converted again on the next
    // load.
    EXPECT_FALSE(encoded(p).contains("steps"));
    runUntilIdle();
    // Four stored steps minus the one that became the pill's action and the one dropped leave the
    // 2 in the message.
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"[STEPS] Macro 'Deploy' → a hotkey pill with 2 following "
                                       "step(s), 1 unreadable step(s) dropped"});
}

TEST(SliceConfig, MacroAdoptionEdgeCases) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const SliceConfig&)> check;
    };
    const Case cases[] = {
        {"no readable step keeps then and condition",
         R"({"label": "", "icon": "", "hotkey": "x", "actionType": "sequence",
             "steps": [{"kind": "nope", "value": ""}], "stepCondition": "front:a",
             "then": [{"label": "", "icon": "", "hotkey": ""}]})",
         [](const SliceConfig& p) {
             EXPECT_EQ(p.actionType, std::optional<std::string>("hotkey"));
             // With nothing readable to adopt, the pill becomes a hotkey pill with an empty chord:
             // the stored "x" is cleared, while the condition and the following steps stay.
             EXPECT_EQ(p.hotkey, "");
             EXPECT_EQ(p.stepCondition, std::optional<std::string>("front:a"));
             EXPECT_EQ(p.thenSteps->size(), 1u);
         }},
        {"no steps at all", R"({"label": "", "icon": "", "hotkey": "", "actionType": "sequence"})",
         [](const SliceConfig& p) {
             EXPECT_EQ(p.actionType, std::optional<std::string>("hotkey"));
             // No steps were stored, so thenSteps stays absent; compare the single-step case
             // below, where it is present and empty.
             EXPECT_FALSE(p.thenSteps);
         }},
        {"a single step leaves an empty then",
         R"({"label": "", "icon": "", "hotkey": "", "actionType": "sequence",
             "steps": [{"kind": "pill", "value": "5F0B3A2E-1111-4C7A-9E21-000000000001"}]})",
         [](const SliceConfig& p) {
             EXPECT_EQ(p.actionType, std::optional<std::string>("runPill"));
             // An adopted step always leaves a list behind, even when nothing follows it, and the
             // empty list is written as [] instead of being left out.
             ASSERT_TRUE(p.thenSteps);
             EXPECT_TRUE(p.thenSteps->empty());
             EXPECT_EQ(platform::parseJson(p.encode())["then"], platform::Json::array());
         }},
        {"a launch step keeps the script",
         R"({"label": "", "icon": "", "hotkey": "", "actionType": "sequence", "script": "s",
             "steps": [{"kind": "app", "value": "com.a", "condition": "notfront:com.b"}]})",
         [](const SliceConfig& p) {
             EXPECT_EQ(p.bundleId, std::optional<std::string>("com.a"));
             // An app step fills only the bundle id, so a script already on the pill survives, and
             // the step's condition becomes the pill's.
             EXPECT_EQ(p.script, std::optional<std::string>("s"));
             EXPECT_EQ(p.stepCondition, std::optional<std::string>("notfront:com.b"));
         }},
        {"a text step keeps the bundle id and drops a stored condition",
         R"({"label": "", "icon": "", "hotkey": "", "actionType": "sequence", "bundleId": "b",
             "stepCondition": "front:old", "steps": [{"kind": "text", "value": "t"}]})",
         [](const SliceConfig& p) {
             EXPECT_EQ(p.bundleId, std::optional<std::string>("b"));
             EXPECT_EQ(p.script, std::optional<std::string>("t"));
             // The adopted step decides the condition, even by having none: "front:old" is
             // cleared. Only when no step is readable does the stored condition stay, as in the
             // first case.
             EXPECT_FALSE(p.stepCondition);
         }},
        {"kind compared exactly",
         R"({"label": "", "icon": "", "hotkey": "", "actionType": "Sequence",
             "steps": [{"kind": "key", "value": "a"}]})",
         [](const SliceConfig& p) {
             // "Sequence" is not the macro kind, so nothing is adopted and the raw steps remain on
             // the pill.
             EXPECT_EQ(p.actionType, std::optional<std::string>("Sequence"));
             EXPECT_EQ(p.steps->size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decodedPill(c.json));
    }
}

TEST(SliceConfig, AlternativeBoxKeepsWhatWasStored) {
    SliceConfig p = decodedPill(R"({"label": "m", "icon": "", "hotkey": "",
        "altAction": [{"label": "a1", "icon": "", "hotkey": ""},
                      {"label": "a2", "icon": "", "hotkey": ""}]})");
    // Reading shows just the first entry of the box, yet a second stored entry is not lost when
    // the pill is written back.
    EXPECT_EQ(p.altAction()->label, "a1");
    EXPECT_EQ(encoded(p)["altAction"].size(), 2u);

    // Writing through any of the views leaves a box of one; clearing removes it.
    p.setAltItem(decodedPill(R"({"label": "b", "icon": "", "hotkey": ""})"));
    // Setting an alternative replaces the whole box, so both a1 and a2 give way to b.
    EXPECT_EQ(encoded(p)["altAction"].size(), 1u);
    // altItem and faceAlt look at the same box, so what one writes the other reads, and clearing
    // through either removes the key.
    EXPECT_EQ(p.faceAlt()->label, "b");
    p.setFaceAlt(std::nullopt);
    EXPECT_FALSE(encoded(p).contains("altAction"));
}

TEST(SliceConfig, ChildrenViewsKeepAbsentApartFromEmpty) {
    SliceConfig p = SliceConfig::blank(platform::Uuid::random());
    EXPECT_TRUE(p.subPills().empty());
    // Setting an empty list on a pill that has no children leaves them absent; it does not create
    // an empty folder list.
    p.setSubPills({});
    EXPECT_FALSE(encoded(p).contains("children"));
    EXPECT_FALSE(p.faceChildren().has_value());

    // The same call on a list that is present but empty keeps it present, so it is written as [].
    // Only passing nullopt to setFaceChildren makes it absent again.
    p.children = std::vector<SliceConfig>{};
    p.setSubPills({});
    EXPECT_EQ(encoded(p)["children"], platform::Json::array());
    p.setFaceChildren(std::nullopt);
    EXPECT_FALSE(encoded(p).contains("children"));
}

TEST(SliceConfig, RoundTripKeepsUnknownKindsAndDropsMemoryFlags) {
    // An unknown action kind is kept as plain text and written back, unlike an unknown face size,
    // which fails the decoding.
    SliceConfig p = decodedPill(R"({"label": "x", "icon": "", "hotkey": "", "actionType": "teleport",
                             "slot": 3, "undoSeconds": 1.5, "faceSize": "big"})");
    p.isFabricated = true;
    p.isAddSeat = true;
    SliceConfig back = decodedPill(p.encode());
    EXPECT_EQ(back.actionType, std::optional<std::string>("teleport"));
    EXPECT_FALSE(back.isFabricated || back.isAddSeat);
    // The flags are not stored but do count in equality, so they are set again before the
    // comparison; otherwise it would fail although all stored fields match.
    back.isFabricated = back.isAddSeat = true;
    EXPECT_EQ(back, p);
    EXPECT_EQ(back.encode(), p.encode());
}

TEST(SliceConfig, SeatsOutsideTheIndexRangeSaturate) {
    // Nine billion is beyond a 32-bit int, whose maximum is 2147483647. The seat stops at the
    // limit instead of wrapping round or failing, whereas a fraction such as 1.5 is refused.
    EXPECT_EQ(decodedPill(R"({"label": "", "icon": "", "hotkey": "", "slot": 9000000000})").slot,
              std::numeric_limits<int>::max());
    EXPECT_EQ(decodedPill(R"({"label": "", "icon": "", "hotkey": "", "slot": -9000000000})").slot,
              std::numeric_limits<int>::min());
    EXPECT_THROW(decodedPill(R"({"label": "", "icon": "", "hotkey": "", "slot": 1.5})"),
                 platform::DecodingError);
}

TEST(SliceConfig, EqualityComparesStepAndPlacementIds) {
    const char* json =
        R"({"label": "", "icon": "", "hotkey": "", "id": "5F0B3A2E-1111-4C7A-9E21-000000000001",
        "placements": [{"region": "left-half", "kind": "app", "value": "a"}]})";
    // The pill's id is in the text and so the same both times, but the placement has none stored
    // and gets a fresh one per decoding. That alone makes the pills differ; a copy keeps the ids
    // and is equal.
    EXPECT_NE(decodedPill(json), decodedPill(json));
    SliceConfig p = decodedPill(json), copy = p;
    EXPECT_EQ(p, copy);
    copy.isFabricated = true;
    EXPECT_NE(p, copy);
}

// --- Operations --------------------------------------------------------------------------------

SliceConfig kind(const char* actionType) {
    SliceConfig p;
    // A null argument leaves the kind unset, which the operations treat differently from an empty
    // string.
    if (actionType) p.actionType = actionType;
    return p;
}

TEST(SliceConfigOperations, Predicates) {
    SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    EXPECT_TRUE(blank.isFaceless());
    // A tint, a seat and an alternative do not give a pill a face, so the decorated seat still
    // counts as empty.
    SliceConfig decorated = blank;
    decorated.tint = "#ff0000";
    decorated.slot = 2;
    decorated.setAltAction(kind("url"));
    EXPECT_TRUE(decorated.isFaceless());
    // An empty kind is a kind that is present, and this is enough to stop the pill from being
    // faceless.
    SliceConfig emptyKind = blank;
    emptyKind.actionType = "";
    EXPECT_FALSE(emptyKind.isFaceless());

    SliceConfig folder = kind("submenu");
    folder.children = std::vector<SliceConfig>{kind("url")};
    EXPECT_TRUE(folder.isParent());
    // Same children, but the kind is compared exactly, so a capital letter is enough to lose the
    // folder.
    SliceConfig capital = kind("Submenu");
    capital.children = folder.children;
    EXPECT_FALSE(capital.isParent());
    EXPECT_FALSE(kind(nullptr).isParent());

    SliceConfig launcher = kind("launch");
    launcher.thenSteps = std::vector<SliceConfig>{};
    EXPECT_TRUE(launcher.opensWindows());
    // An empty list of following steps is no obstacle; one real step is, even a mere wait.
    launcher.thenSteps->push_back(kind("wait"));
    EXPECT_FALSE(launcher.opensWindows());
    EXPECT_FALSE(kind(nullptr).opensWindows());

    struct Dial {
        const char* kind;
        const char* hotkey;
        const char* script;
        bool expected;
    };
    // The target may stand in either the script or the hotkey, and text after "app:volume" is
    // allowed. The kind must be dial, and the target's letter case matters.
    const Dial dials[] = {
        {"dial", "", "app:volume:com.a", true}, {"dial", "app:volume", "", true},
        {"hotkey", "app:volume", "", false},    {"dial", "App:Volume", "", false},
        {"dial", "sys:volumeUp", "x", false},
    };
    for (const auto& d : dials) {
        SliceConfig p = kind(d.kind);
        p.hotkey = d.hotkey;
        p.script = d.script;
        EXPECT_EQ(p.isAppVolumeDial(), d.expected) << d.kind << " " << d.hotkey << d.script;
    }
}

TEST(SliceConfigOperations, OwnsAltInRow) {
    struct Case {
        const char* name;
        std::optional<int> slot;
        bool hasAlt;
        std::optional<int> altSlot;
        bool expected;
    };
    // An alternative without a seat rides with its pill and is owned; one with a seat is owned
    // only on the pill's own, so 3 and 3 match but 3 and 4 do not. A missing pill seat is not read
    // as 0, hence the last case.
    const Case cases[] = {
        {"no alternative", 3, false, std::nullopt, false},
        {"riding alternative", 3, true, std::nullopt, true},
        {"parked on its own seat", 3, true, 3, true},
        {"parked elsewhere", 3, true, 4, false},
        {"seatless pill, parked alternative", std::nullopt, true, 0, false},
    };
    for (const auto& c : cases) {
        SliceConfig p;
        p.slot = c.slot;
        // The first two cases both have no altSlot; this flag separates having no alternative from
        // having one without a seat.
        if (c.hasAlt) {
            SliceConfig alt;
            alt.slot = c.altSlot;
            p.setAltAction(alt);
        }
        EXPECT_EQ(p.ownsAltInRow(), c.expected) << c.name;
    }
}

TEST(SliceConfigOperations, ActionCompleteness) {
    SliceConfig layout = kind("layout");
    // A placement of kind "empty" does not count, so the layout is incomplete until one places
    // something, here com.a on the right half.
    layout.placements =
        std::vector<LayoutPlacement>{{platform::Uuid::random(), "left-half", "empty", ""}};
    EXPECT_FALSE(layout.isActionComplete());
    layout.placements->push_back({platform::Uuid::random(), "right-half", "app", "com.a"});
    EXPECT_TRUE(layout.isActionComplete());

    SliceConfig launcher = kind("launch");
    // Only spaces and tabs count as no bundle id at all.
    launcher.bundleId = " \t";
    EXPECT_FALSE(launcher.isActionComplete());
    // A folder needs no children to be complete.
    EXPECT_TRUE(kind("submenu").isActionComplete());
    EXPECT_FALSE(kind(nullptr).isActionComplete());  // a hotkey with no chord
}

TEST(SliceConfigOperations, PromoteAndCopyAction) {
    SliceConfig first = kind("paste");
    first.script = "hi";
    first.stepCondition = "front:a";
    first.thenSteps = std::vector<SliceConfig>{kind("wait")};  // not kept by the promotion
    SliceConfig p = kind(nullptr);
    p.label = "keep";
    p.thenSteps = std::vector<SliceConfig>{first};
    // Lifts the first step's action and condition onto the pill and removes it from the list,
    // while the label stays. With no step left, thenSteps becomes absent, not empty.
    p.promoteFirstStep();
    EXPECT_EQ(p.actionType, std::optional<std::string>("paste"));
    EXPECT_EQ(p.script, std::optional<std::string>("hi"));
    EXPECT_EQ(p.stepCondition, std::optional<std::string>("front:a"));
    EXPECT_FALSE(p.thenSteps);
    EXPECT_EQ(p.label, "keep");

    SliceConfig three = kind(nullptr);
    three.thenSteps = std::vector<SliceConfig>{kind("url"), kind("shell"), kind("file")};
    three.promoteFirstStep();
    // The url step moved up, so shell and file remain in their former order.
    ASSERT_EQ(three.thenSteps->size(), 2u);
    EXPECT_EQ((*three.thenSteps)[0].actionType, std::optional<std::string>("shell"));
    EXPECT_EQ((*three.thenSteps)[1].actionType, std::optional<std::string>("file"));

    // The target is filled on purpose with fields of both sorts. The source has nothing but its
    // kind, so whatever belongs to the action must be cleared, while label, icon, children and
    // alternative must stay.
    SliceConfig target = kind("url");
    target.label = "L";
    target.icon = "I";
    target.children = std::vector<SliceConfig>{kind("url")};
    target.setAltAction(kind("file"));
    target.thenSteps = std::vector<SliceConfig>{kind("wait")};
    target.stepCondition = "front:x";
    target.notionOpenIn = NotionOpenIn::browser;
    SliceConfig source = kind("notion");
    target.copyAction(source);
    EXPECT_EQ(target.actionType, std::optional<std::string>("notion"));
    EXPECT_FALSE(target.thenSteps || target.stepCondition || target.notionOpenIn);
    EXPECT_EQ(target.label, "L");
    EXPECT_EQ(target.icon, "I");
    EXPECT_TRUE(target.children);
    EXPECT_TRUE(target.altActionBox);
}

TEST(SliceConfigOperations, StepsIdentity) {
    SliceConfig p;
    // The separator before the pill's own condition is there even with no steps and no condition.
    EXPECT_EQ(p.stepsIdentity(), "\x1C");
    p.stepCondition = "front:com.a";
    // The literal is split because a hex escape takes in every hex digit that follows: in
    // "\x1Cfront" the f would be read as part of the number.
    EXPECT_EQ(p.stepsIdentity(),
              "\x1C"
              "front:com.a");

    SliceConfig step = kind(nullptr);
    step.hotkey = "cmd+c";
    step.label = "ignored";
    SliceConfig second = kind("launch");
    second.bundleId = "com.b";
    second.stepCondition = "notfront:c";
    p.thenSteps = std::vector<SliceConfig>{step, second};
    // Steps are joined by \x1D and the five fields of each by \x1E, with empty fields keeping
    // their place. A step without a kind is written as hotkey, and its label does not appear, so
    // renaming a step leaves the identity unchanged.
    EXPECT_EQ(p.stepsIdentity(),
              "hotkey\x1E"
              "cmd+c\x1E\x1E\x1E\x1D"
              "launch\x1E\x1E\x1E"
              "com.b\x1E"
              "notfront:c\x1C"
              "front:com.a");
}

// Gives the test a simulated desktop on which it can register an installed application.
class SliceConfigOnDesktop : public platform::testing::PlatformFixture {};

TEST_F(SliceConfigOnDesktop, Constructors) {
    // Installed, not running: the bundle's name on disk, without its ".app".
    desktop().installedApps["com.example.notes"] = {0, "com.example.notes", "",
                                                    "/Applications/Notes Deluxe.app", ""};
    SliceConfig launcher = SliceConfig::launch("com.example.notes", true);
    EXPECT_EQ(launcher.label, "Notes Deluxe");
    EXPECT_TRUE(launcher.hideLabel);
    EXPECT_EQ(launcher.actionType, std::optional<std::string>("launch"));
    EXPECT_EQ(launcher.bundleId, std::optional<std::string>("com.example.notes"));
    // Each call makes a new id, so two launchers for the same application remain separate pills.
    EXPECT_NE(launcher.id, SliceConfig::launch("com.example.notes", true).id);

    SliceConfig file = SliceConfig::file("/tmp/a.txt", "A");
    EXPECT_EQ(file.script, std::optional<std::string>("/tmp/a.txt"));
    EXPECT_EQ(file.actionType, std::optional<std::string>("file"));
    EXPECT_FALSE(file.bundleId);

    // The kind decides where the value goes: a chord lands in hotkey, while the wait below stores
    // "500" in script and leaves hotkey empty.
    SliceConfig hotkeyStep = SliceConfig::step({ActionType::hotkey, "cmd+n", std::nullopt});
    EXPECT_EQ(hotkeyStep.actionType, std::optional<std::string>("hotkey"));
    EXPECT_EQ(hotkeyStep.hotkey, "cmd+n");
    EXPECT_FALSE(hotkeyStep.script || hotkeyStep.bundleId);
    SliceConfig waitStep = SliceConfig::step({ActionType::wait, "500", "front:a"});
    EXPECT_EQ(waitStep.script, std::optional<std::string>("500"));
    EXPECT_EQ(waitStep.hotkey, "");
    EXPECT_EQ(waitStep.stepCondition, std::optional<std::string>("front:a"));

    SliceConfig host = SliceConfig::blankHost();
    EXPECT_TRUE(host.isFaceless());
    EXPECT_NE(host.id, SliceConfig::blankHost().id);
}

}  // namespace
}  // namespace kestramond
