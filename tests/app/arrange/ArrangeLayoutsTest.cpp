// Saved layouts of the arranged root ring: when saving is offered, the name a layout gets, and a
// restore onto its own layer that keeps the ids still there and is undone by one undo.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/LayoutScope.h"
#include "Platform/foundation/Files.h"

namespace kestramond {
namespace {

using testing::ArrangeFixture;

class ArrangeLayouts : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        platform::Files::createDirectories(ConfigManager::shared().configDir());
    }
    std::string lastToast() const {
        const auto shown = FiredToast::presented();
        return shown.empty() ? std::string() : shown.back().view.text;
    }
    static std::vector<std::string> faced(const std::vector<SliceConfig>& rows) {
        std::vector<std::string> out;
        for (const SliceConfig& row : rows)
            if (!row.isFaceless()) out.push_back(row.label);
        return out;
    }
};

// This test verifies that saving is offered only while the root ring of a layer is arranged:
// with a folder open, drilled into one, or outside arrange mode both operations do nothing.
TEST_F(ArrangeLayouts, OfferedOnlyOnTheArrangedRoot) {
    arrangeRoot(pills(3));
    EXPECT_TRUE(ring->arrangeMode().canSaveLayout());
    ASSERT_TRUE(ring->arrangeMode().saveCurrentLayout());
    const platform::Uuid saved = PillLayouts::shared().all().back().id;
    struct Case {
        const char* name;
        bool folder;
        bool drilled;
        bool arranging;
    };
    const Case cases[] = {
        {"folder open", true, false, true},
        {"drilled", false, true, true},
        {"not arranging", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->satelliteParent = c.folder ? std::optional<int>(0) : std::nullopt;
        ring->ringFolders().submenuPathForTesting().clear();
        if (c.drilled) ring->ringFolders().submenuPathForTesting().push_back(pill("f"));
        model->editArrangeMode = c.arranging;
        const std::size_t count = PillLayouts::shared().all().size();
        const std::vector<SliceConfig> before = stored();
        EXPECT_FALSE(ring->arrangeMode().canSaveLayout());
        EXPECT_FALSE(ring->arrangeMode().saveCurrentLayout());
        ring->arrangeMode().restoreLayout(saved);
        EXPECT_EQ(PillLayouts::shared().all().size(), count);
        EXPECT_EQ(stored(), before);
    }
}

// This test verifies saving: the rows of the layer under its scope, named after the library's
// app when it names one, else the layer; two saves in one minute share a name, not an id.
TEST_F(ArrangeLayouts, SavingNamesTheLayout) {
    arrangeRoot(pills(3));
    ASSERT_TRUE(ring->arrangeMode().saveCurrentLayout());
    PillLibrary::shared().context.modify([](auto& c) { c.appName = "Safari"; });
    ASSERT_TRUE(ring->arrangeMode().saveCurrentLayout());
    PillLibrary::shared().context.modify([](auto& c) { c.appName.clear(); });
    ASSERT_TRUE(ring->arrangeMode().saveCurrentLayout());
    const std::vector<MenuLayout>& all = PillLayouts::shared().all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name.rfind("Main · ", 0), 0u) << all[0].name;
    EXPECT_EQ(all[1].name.rfind("Safari · ", 0), 0u) << all[1].name;
    EXPECT_EQ(all[0].name, all[2].name);
    EXPECT_NE(all[0].id, all[2].id);
    EXPECT_EQ(all[0].scope, LayoutScope::key(storedRef()));
    EXPECT_EQ(faced(all[0].slices), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(lastToast(), "Layout saved");
}

// This test verifies a restore: onto its own layer only; ids still on the layer stay, an id now
// used on another layer is re-minted; one undo brings back the pills from before.
TEST_F(ArrangeLayouts, RestoringAndUndoing) {
    arrangeRoot(pills(3));
    ASSERT_TRUE(ring->arrangeMode().saveCurrentLayout());
    const MenuLayout layout = PillLayouts::shared().all().back();
    const std::vector<SliceConfig> original = stored();

    // Row 2 moves to another menu; the layer keeps rows 0 and 1 and gains a new pill.
    RadialConfig copy = ConfigManager::shared().config();
    copy.ensureMenu("window");
    const LayerRef window = *copy.editableStartRef("window");
    copy.setSlices({original[2]}, window);
    std::vector<SliceConfig> now = {original[0], original[1], pill("new", 2)};
    copy.setSlices(now, storedRef());
    ConfigManager::shared().save(std::move(copy));
    const std::vector<SliceConfig> before = stored();

    ring->arrangeMode().restoreLayout(layout.id);
    const std::vector<SliceConfig> after = stored();
    EXPECT_EQ(faced(after), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(after[0].id, original[0].id);
    EXPECT_EQ(after[1].id, original[1].id);
    EXPECT_NE(after[2].id, original[2].id) << "its id lives on in the window menu";
    EXPECT_EQ(logged("[LAYOUTS] restore '" + layout.name + "' pills=").size(), 1u);
    EXPECT_EQ(logged(" re-minted=1").size(), 1u);
    EXPECT_EQ(lastToast(), "Layout restored — ⌘Z to undo");

    ring->arrangeMode().arrangeUndoStep();
    EXPECT_EQ(faced(stored()), faced(before));

    // A layout of another layer is never restored here.
    const MenuLayout elsewhere =
        PillLayouts::shared().save("x", LayoutScope::key(window), pills(1));
    const std::vector<SliceConfig> kept = stored();
    ring->arrangeMode().restoreLayout(elsewhere.id);
    ring->arrangeMode().restoreLayout(platform::Uuid::random());
    EXPECT_EQ(stored(), kept);
}

}  // namespace
}  // namespace kestramond
