/*
 * Checks how a pill's look is simplified for the launcher: tints are removed and a label is hidden
 * only where an icon can be drawn in its place. LaneIdentity works on a face type through its
 * accessors, for which Face is a minimal stand-alone example. canDrawIcon decides about a single
 * face, walkFaces visits the alternative and the direct children, and applyLauncherLook covers the
 * whole tree below a face as well as the face itself.
 */
#include "KestramondCore/layout/LaneIdentity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestramond {
namespace {

// A small pill face: the alternative is boxed the way the pill record boxes it.
struct Face {
    std::string icon;
    bool hideLabel = false;
    std::optional<std::string> tint;
    std::optional<std::string> glyphColor;
    std::optional<std::string> actionType;
    std::optional<std::string> bundleId;
    std::optional<std::string> script;
    bool useFavicon = false;
    // Holds zero or one element. A vector may be declared with the still incomplete Face as its
    // element type, whereas std::optional<Face> could not be a member here.
    std::vector<Face> altBox;
    // An absent list and an empty one are different states, and the walk has to preserve which of
    // the two it found.
    std::optional<std::vector<Face>> children;

    const std::string& faceIcon() const { return icon; }
    void setFaceIcon(std::string v) { icon = std::move(v); }
    bool faceHideLabel() const { return hideLabel; }
    const std::optional<std::string>& faceTint() const { return tint; }
    const std::optional<std::string>& faceGlyphColor() const { return glyphColor; }
    void setFaceHideLabel(bool v) { hideLabel = v; }
    void setFaceTint(std::optional<std::string> v) { tint = std::move(v); }
    void setFaceGlyphColor(std::optional<std::string> v) { glyphColor = std::move(v); }
    const std::optional<std::string>& faceActionType() const { return actionType; }
    const std::optional<std::string>& faceBundleId() const { return bundleId; }
    const std::optional<std::string>& faceScript() const { return script; }
    bool faceUseFavicon() const { return useFavicon; }
    // Returns a copy, so a change to the alternative lasts only if it is handed back through
    // setFaceAlt.
    std::optional<Face> faceAlt() const {
        if (altBox.empty()) return std::nullopt;
        return altBox.front();
    }
    void setFaceAlt(std::optional<Face> alt) {
        // Clearing first keeps the box at one element at most, and makes nullopt remove the
        // alternative.
        altBox.clear();
        if (alt) altBox.push_back(std::move(*alt));
    }
    const std::optional<std::vector<Face>>& faceChildren() const { return children; }
    void setFaceChildren(std::optional<std::vector<Face>> v) { children = std::move(v); }

    // Compares the alternative and the children too, so one check can show that a whole tree is
    // unchanged.
    bool operator==(const Face&) const = default;
};

// Both colours are set from the start, so that a later nullopt proves they were cleared and not
// merely never filled.
Face pill(std::string icon = {}, std::optional<std::string> kind = std::nullopt) {
    Face f;
    f.icon = std::move(icon);
    f.actionType = std::move(kind);
    f.tint = "#FF0000";
    f.glyphColor = "#00FF00";
    return f;
}

TEST(LaneIdentity, CanDrawIcon) {
    struct Case {
        std::string name;
        Face face;
        bool expected;
    };
    // Takes the face by value and returns it, so each case below changes its own copy.
    auto with = [](Face f, auto set) {
        set(f);
        return f;
    };
    // A face's own icon is enough. Otherwise the kind decides what is needed: launch, appHotkey
    // and appContext want a non-empty bundle id, url wants both the favicon flag and an address,
    // and window wants a non-empty reference. An empty string counts as missing, and a bundle id
    // does not help a hotkey or a face without a kind.
    const Case cases[] = {
        {"its own icon", pill("star.fill"), true},
        {"nothing", pill(), false},
        {"launch with an app",
         with(pill({}, "launch"), [](Face& f) { f.bundleId = "com.example.a"; }), true},
        {"launch without an app", with(pill({}, "launch"), [](Face& f) { f.bundleId = ""; }),
         false},
        {"app hotkey with an app",
         with(pill({}, "appHotkey"), [](Face& f) { f.bundleId = "com.example.a"; }), true},
        {"app context with an app",
         with(pill({}, "appContext"), [](Face& f) { f.bundleId = "com.example.a"; }), true},
        {"url without favicon",
         with(pill({}, "url"), [](Face& f) { f.script = "https://example.com"; }), false},
        {"url with favicon",
         with(pill({}, "url"),
              [](Face& f) {
                  f.script = "https://example.com";
                  f.useFavicon = true;
              }),
         true},
        {"url with favicon, no address",
         with(pill({}, "url"), [](Face& f) { f.useFavicon = true; }), false},
        {"window with a reference", with(pill({}, "window"), [](Face& f) { f.script = "w:42"; }),
         true},
        {"window without a reference", with(pill({}, "window"), [](Face& f) { f.script = ""; }),
         false},
        {"hotkey with an app",
         with(pill({}, "hotkey"), [](Face& f) { f.bundleId = "com.example.a"; }), false},
        {"no kind with an app", with(pill(), [](Face& f) { f.bundleId = "com.example.a"; }), false},
    };
    for (const auto& c : cases) EXPECT_EQ(LaneIdentity::canDrawIcon(c.face), c.expected) << c.name;
}

TEST(LaneIdentity, LauncherLookReachesEveryDescendant) {
    // The tree mixes faces with and without icons on each level: the folder has none but its
    // alternative does, and the first child is the other way round. A rule applied from parent to
    // child, and not face by face, would fail somewhere below.
    Face childWithIcon = pill("doc");
    childWithIcon.setFaceAlt(pill());
    Face grandchild = pill("bolt");
    Face childFolder = pill();
    childFolder.children = std::vector<Face>{grandchild};
    Face folder = pill();
    folder.children = std::vector<Face>{childWithIcon, childFolder};
    folder.setFaceAlt(pill("gear"));

    LaneIdentity::applyLauncherLook(folder);

    EXPECT_FALSE(folder.hideLabel);  // no icon of its own
    EXPECT_EQ(folder.tint, std::nullopt);
    EXPECT_EQ(folder.glyphColor, std::nullopt);
    const Face& alt = folder.altBox.at(0);
    EXPECT_TRUE(alt.hideLabel);
    EXPECT_EQ(alt.tint, std::nullopt);
    const auto& kids = *folder.children;
    EXPECT_TRUE(kids[0].hideLabel);
    EXPECT_EQ(kids[0].tint, std::nullopt);
    EXPECT_EQ(kids[0].altBox.at(0).tint, std::nullopt);
    // The colours go but the label stays, since this alternative has no icon and would otherwise
    // show nothing.
    EXPECT_FALSE(kids[0].altBox.at(0).hideLabel);
    EXPECT_FALSE(kids[1].hideLabel);
    // The grandchild is two levels down, so this holds only if the look is applied again at each
    // child.
    EXPECT_EQ(kids[1].children->at(0).tint, std::nullopt);
    EXPECT_TRUE(kids[1].children->at(0).hideLabel);

    Face again = folder;
    LaneIdentity::applyLauncherLook(again);
    // A second pass must change nothing, so the look can be applied to faces that already have it.
    EXPECT_EQ(again, folder);
}

TEST(LaneIdentity, KeepsTheLabelOfAPillWithoutAnIcon) {
    Face launch = pill({}, "launch");
    launch.bundleId = "";
    LaneIdentity::applyLauncherLook(launch);
    // The kind is launch, but the empty bundle id gives no icon, so hiding the label would leave
    // the pill blank. The tint is still cleared.
    EXPECT_FALSE(launch.hideLabel);
    EXPECT_EQ(launch.tint, std::nullopt);
}

TEST(LaneIdentity, WalkTouchesOnlyAlternativeAndChildren) {
    Face bare = pill("star");
    int calls = 0;
    LaneIdentity::walkFaces(bare, [&](Face&) { ++calls; });
    // The face passed in is not visited itself; a caller that wants it included must handle it
    // separately.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(bare, pill("star"));

    Face parent = pill("p");
    parent.setFaceAlt(pill("a"));
    parent.children = std::vector<Face>{pill("c1"), pill("c2")};
    parent.children->at(0).children = std::vector<Face>{pill("deep")};
    std::vector<std::string> seen;
    LaneIdentity::walkFaces(parent, [&](Face& f) {
        seen.push_back(f.icon);
        f.icon += "!";
    });
    // The alternative comes before the children, and "deep" is missing because the walk goes down
    // one level only. Going further is up to the callback.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c1", "c2"}));
    EXPECT_EQ(parent.icon, "p");
    // The added mark shows that what the callback changed ends up in the parent and is not lost in
    // a copy.
    EXPECT_EQ(parent.altBox.at(0).icon, "a!");
    EXPECT_EQ(parent.children->at(1).icon, "c2!");
    EXPECT_EQ(parent.children->at(0).children->at(0).icon, "deep");
    // An empty but present child list stays present.
    Face empty = pill();
    empty.children = std::vector<Face>{};
    LaneIdentity::walkFaces(empty, [](Face&) {});
    EXPECT_TRUE(empty.children.has_value());
}

TEST(LaneIdentity, HidesLabel) {
    // When the second argument is false, the pill's own optional value decides alone, and an
    // absent value counts as false even though the last two arguments are true.
    EXPECT_FALSE(LaneIdentity::hidesLabel(std::nullopt, false, true, true));
    // When the second argument is true, the own value is ignored and either of the last two hides
    // the label. Here both are false, so the label stays despite the own value of true.
    EXPECT_FALSE(LaneIdentity::hidesLabel(true, true, false, false));
    EXPECT_TRUE(LaneIdentity::hidesLabel(false, true, true, false));
    EXPECT_TRUE(LaneIdentity::hidesLabel(std::nullopt, true, false, true));
    EXPECT_TRUE(LaneIdentity::hidesLabel(true, false, false, false));
}

}  // namespace
}  // namespace kestramond
