#include "Kestramond/strips/FolderStripModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/sim/SimThumbnails.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

using Id = platform::Uuid;

class FolderStripModelTest : public platform::testing::PlatformFixture {
protected:
    static SliceConfig pill(const std::string& label, std::optional<std::string> action = {}) {
        SliceConfig p;
        p.id = Id::random();
        p.label = label;
        p.actionType = std::move(action);
        return p;
    }
    static SliceConfig folderOf(std::vector<SliceConfig> children) {
        SliceConfig f = pill("Folder");
        f.children = std::move(children);
        return f;
    }
};

// This test verifies a new model's starting state and which pills a folder shows: its children
// without the blank ones; none without a children list.
TEST_F(FolderStripModelTest, StartsPlainAndShowsTheFoldersPills) {
    const SliceConfig a = pill("A"), blank = pill(""), b = pill("", "launchApp");
    const auto model = FolderStripModel::make(folderOf({a, blank, b}), std::nullopt, "main");
    EXPECT_EQ(model->hold.peek(), FolderStrip::Hold::free());
    EXPECT_EQ(model->orientation.peek(), FolderStrip::Orientation::horizontal);
    EXPECT_EQ(model->hatch.peek(), 1);
    EXPECT_EQ(model->appearScale.peek(), 1);
    EXPECT_EQ(model->arrivalScale.peek(), 1);
    EXPECT_EQ(model->arrivalFade.peek(), 1);
    EXPECT_EQ(model->badge.peek(), std::nullopt);
    EXPECT_EQ(model->lane, "main");
    EXPECT_FALSE(model->appIcon);

    const std::vector<SliceConfig> shown = FolderStripModel::pills(model->folder.peek());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, a.id);
    EXPECT_EQ(shown[1].id, b.id);
    EXPECT_TRUE(FolderStripModel::pills(pill("no list")).empty());
    EXPECT_TRUE(FolderStripModel::pills(folderOf({blank, blank})).empty());
}

// This test verifies the name bubble: it follows after one second of rest on a pill, never for
// window pills or file pills, re-entering the shown pill keeps it, and leaving hides it.
TEST_F(FolderStripModelTest, BubbleFollowsAfterASecondOfRest) {
    const SliceConfig a = pill("A"), b = pill("B"), window = pill("W", "focusWindow");
    const auto model = FolderStripModel::make(folderOf({a, b, window}), std::nullopt, "main");
    std::vector<std::optional<Id>> hovers;
    model->onPillHover = [&](const std::optional<Id>& id) { hovers.push_back(id); };

    model->hoverEntered(a.id);
    advance(0.9);
    model->hoverEntered(b.id);
    advance(0.9);
    EXPECT_EQ(model->bubble.peek(), std::nullopt);
    advance(0.1);
    EXPECT_EQ(model->bubble.peek(), b.id);
    model->hoverEntered(b.id);
    EXPECT_EQ(model->bubble.peek(), b.id);
    model->hoverLeft(a.id);  // not the hovered pill: nothing happens
    EXPECT_EQ(model->hovered.peek(), b.id);
    model->hoverLeft(b.id);
    EXPECT_EQ(model->hovered.peek(), std::nullopt);
    EXPECT_EQ(model->bubble.peek(), std::nullopt);

    model->hoverEntered(window.id);
    advance(2);
    EXPECT_EQ(model->bubble.peek(), std::nullopt);
    // An id that is not among the pills still hovers and waits for its bubble.
    const Id stranger = Id::random();
    model->hoverEntered(stranger);
    advance(1);
    EXPECT_EQ(model->bubble.peek(), stranger);
    EXPECT_EQ(hovers, (std::vector<std::optional<Id>>{a.id, b.id, b.id, std::nullopt, window.id,
                                                      stranger}));

    model->setEntries({});
    const Id file = Id::random();
    model->hoverEntered(file);
    advance(2);
    EXPECT_EQ(model->bubble.peek(), std::nullopt);
}

// This test verifies that a strip closed during the wait shows nothing and leaves no work.
TEST_F(FolderStripModelTest, ClosedStripShowsNoBubble) {
    const SliceConfig a = pill("A");
    std::weak_ptr<FolderStripModel> weak;
    {
        const auto model = FolderStripModel::make(folderOf({a}), std::nullopt, "main");
        weak = model;
        model->hoverEntered(a.id);
    }
    EXPECT_TRUE(weak.expired());
    advance(2);
}

// This test verifies the thumbnails asked for around the visible entries, at the strip pill
// size from the live configuration and the main screen's scale, and `firstVisible` pulled back
// into a shorter list.
TEST_F(FolderStripModelTest, EntriesPrepareThumbnails) {
    testing::editConfig([](RadialConfig& c) { c.appearance.pillSize = 56; });
    const auto model = FolderStripModel::make(folderOf({}), std::nullopt, "main");
    model->setEntries({});
    EXPECT_TRUE(thumbnails().log().empty());
    std::vector<DirectoryStrip::Entry> entries;
    for (const char* name : {"a.png", "b.txt", "c.jpg"}) {
        DirectoryStrip::Entry e;
        e.path = std::string("/d/") + name;
        e.name = name;
        e.kind = std::string(name).ends_with(".txt") ? DirectoryStrip::Kind::other
                                                      : DirectoryStrip::Kind::image;
        entries.push_back(e);
    }
    model->firstVisible = 5;
    model->setEntries(entries);
    EXPECT_EQ(model->firstVisible.peek(), 2);
    EXPECT_EQ(thumbnails().log(), (std::vector<std::string>{"request /d/a.png 112x112@2",
                                                            "request /d/c.jpg 112x112@2"}));
    model->setEntries({});
    EXPECT_EQ(model->firstVisible.peek(), 0);
}

}  // namespace
}  // namespace kestramond
