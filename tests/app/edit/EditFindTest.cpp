// Finding pills by id in the saved menus and writing an edited pill back: the walk's order
// (fixed menus, context menus by key, then site lists), deep folders, alternatives reached only
// through their host, the first occurrence alone replaced, the save line and the live edit's
// baseline.

#include <gtest/gtest.h>

#include "EditFixture.h"

namespace kestramond::testing {
namespace {

class EditFind : public EditFixture {};

// This test verifies the walk's order over duplicated ids: the universal copy wins over a context
// menu's, the context menu whose key sorts first wins over a later one, and a replace touches
// only the copy that was found.
TEST_F(EditFind, TheFirstMenuOfTheWalkWinsAndAloneIsReplaced) {
    SliceConfig shared = pill("shared");
    SliceConfig inB = shared, inA = shared, inUniversal = shared;
    inB.label = "in b";
    inA.label = "in a";
    inUniversal.label = "in universal";
    storeMenu("ctx:com.b", {inB});
    storeMenu("ctx:com.a", {inA});
    EXPECT_EQ(EditMode::findSlice(shared.id)->label, "in a");

    storeMenu("universal", {pill("x"), inUniversal});
    EXPECT_EQ(EditMode::findSlice(shared.id)->label, "in universal");
    EXPECT_EQ(EditMode::sliceIndex().at(shared.id)->label, "in universal");

    SliceConfig edited = shared;
    edited.label = "edited";
    EXPECT_TRUE(edit().findAndReplaceSlice(shared.id, edited));
    EXPECT_EQ(storedMenu("universal")[1].label, "edited");
    EXPECT_EQ(storedMenu("ctx:com.a")[0].label, "in a");
    EXPECT_EQ(storedMenu("ctx:com.b")[0].label, "in b");
}

// This test verifies a pill stored only in a site list (found after every menu) and a child three
// folders deep: both are found and replaced, the folders around the child keeping their fields.
TEST_F(EditFind, SiteListsAndDeepFoldersAreFoundAndReplaced) {
    SliceConfig onSite = pill("on site");
    storeSite("github.com", {pill("other"), onSite});
    SliceConfig deep = pill("deep");
    SliceConfig inner = folder("inner", {pill("i0"), deep});
    inner.tint = "red";
    storeMenu("universal", {folder("outer", {folder("middle", {inner})})});

    ASSERT_TRUE(EditMode::findSlice(onSite.id));
    SliceConfig siteEdit = onSite;
    siteEdit.label = "site edited";
    EXPECT_TRUE(edit().findAndReplaceSlice(onSite.id, siteEdit));
    EXPECT_EQ(ConfigManager::shared().config().siteSlices.at("github.com")[1].label,
              "site edited");

    ASSERT_EQ(EditMode::findSlice(deep.id)->label, "deep");
    SliceConfig deepEdit = deep;
    deepEdit.label = "deep edited";
    EXPECT_TRUE(edit().findAndReplaceSlice(deep.id, deepEdit));
    const SliceConfig& outer = storedMenu("universal")[0];
    const SliceConfig& middle = outer.children->at(0);
    const SliceConfig& kept = middle.children->at(0);
    EXPECT_EQ(outer.label, "outer");
    EXPECT_EQ(kept.label, "inner");
    EXPECT_EQ(kept.tint, std::optional<std::string>("red"));
    EXPECT_EQ(kept.children->at(0).label, "i0");
    EXPECT_EQ(kept.children->at(1).label, "deep edited");
}

// This test verifies alternatives: never visited by the walk, found through their host, written
// back as the host's one-element box under the host's id; an empty box never names a host; and a
// pill living only among an alternative's children is read but its edit is dropped.
TEST_F(EditFind, AlternativesAreReachedThroughTheirHost) {
    SliceConfig altChild = pill("alt child");
    SliceConfig alt = folder("alt", {altChild});
    SliceConfig host = pill("host");
    host.tint = "blue";
    host.setAltAction(alt);
    SliceConfig empty = pill("empty box");
    empty.altActionBox = std::vector<SliceConfig>{};
    storeMenu("universal", {empty, host});

    EXPECT_FALSE(EditMode::findSlice(alt.id));
    EXPECT_EQ(EditMode::findPillOrAlt(alt.id)->label, "alt");
    EXPECT_EQ(EditMode::altHost(alt.id)->label, "host");
    EXPECT_FALSE(EditMode::findPillOrAlt(platform::Uuid::random()));

    SliceConfig altEdit = alt;
    altEdit.label = "alt edited";
    EXPECT_TRUE(edit().replacePillOrAlt(alt.id, altEdit));
    const SliceConfig& saved = storedMenu("universal")[1];
    ASSERT_EQ(saved.altActionBox->size(), 1u);
    EXPECT_EQ(saved.altActionBox->front().label, "alt edited");
    EXPECT_EQ(saved.tint, std::optional<std::string>("blue"));
    EXPECT_EQ(logged("[EDITSAVE] 'host'").size(), 1u);

    EXPECT_EQ(EditMode::findSlice(altChild.id)->label, "alt child");
    SliceConfig childEdit = altChild;
    childEdit.label = "never";
    clearLog();
    EXPECT_FALSE(edit().findAndReplaceSlice(altChild.id, childEdit));
    EXPECT_EQ(logged("[QUICKEDIT] slice " + altChild.id.toString() + " not found — edit dropped")
                  .size(),
              1u);
    EXPECT_FALSE(edit().replacePillOrAlt(platform::Uuid::random(), childEdit));
}

// This test verifies the save line's figures and spacing, an unknown old pill's defaults, and
// that an identical replacement still answers true.
TEST_F(EditFind, TheSaveLineNamesOldAndNewFlags) {
    SliceConfig p = pill("Mail");
    p.undoSeconds = 2;
    storeMenu("universal", {p});
    SliceConfig next = p;
    next.requireConfirm = true;
    next.undoSeconds = 4.5;
    next.hardPress = true;
    EXPECT_TRUE(edit().findAndReplaceSlice(p.id, next));
    EXPECT_EQ(logged("[EDITSAVE]"),
              std::vector<std::string>{"[EDITSAVE] 'Mail' confirm false→true  undo 2.0→4.5  "
                                       "hideLabel false→false  hardPress false→true"});
    EXPECT_TRUE(edit().findAndReplaceSlice(p.id, next));

    clearLog();
    SliceConfig stranger = pill("Nowhere");
    EXPECT_FALSE(edit().findAndReplaceSlice(stranger.id, stranger));
    ASSERT_EQ(logged("[EDITSAVE]").size(), 1u);
    EXPECT_NE(logged("[EDITSAVE]")[0].find("undo -1.0→0.0"), std::string::npos);
}

// This test verifies that a replace of the pill a live edit session edits makes the saved pill
// that session's baseline, and leaves a session on another pill alone.
TEST_F(EditFind, AReplaceResetsTheLiveEditOfThatPillOnly) {
    SliceConfig a = pill("a"), b = pill("b");
    storeMenu("universal", {a, b});
    EditState& live = edit().stateForTesting();
    live.liveEditMode = true;
    live.liveEditPillID = a.id;
    live.liveEditDirty = true;
    live.liveEditOriginalSlice = a;
    SliceConfig bEdit = b;
    bEdit.label = "b2";
    edit().findAndReplaceSlice(b.id, bEdit);
    EXPECT_TRUE(live.liveEditDirty);
    EXPECT_EQ(live.liveEditOriginalSlice->label, "a");

    SliceConfig aEdit = a;
    aEdit.label = "a2";
    edit().findAndReplaceSlice(a.id, aEdit);
    EXPECT_FALSE(live.liveEditDirty);
    EXPECT_EQ(live.liveEditOriginalSlice->label, "a2");
    EXPECT_EQ(live.liveEditCurrentSlice->label, "a2");
}

}  // namespace
}  // namespace kestramond::testing
