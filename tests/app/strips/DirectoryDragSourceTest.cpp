#include "Kestramond/strips/DirectoryDragSource.h"

#include <gtest/gtest.h>

#include "Kestramond/strips/DirectoryStrips.h"
#include "Platform/appkit/DraggingSession.h"
#include "Platform/sim/SimDragging.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

class DirectoryDragSourceTest : public platform::testing::PlatformFixture {};

// This test verifies a file dragged out of a strip: a copy for the file browser, nothing over
// the program's own windows, and no outbound file once the drag ends, also when cancelled.
TEST_F(DirectoryDragSourceTest, CopiesOutsideAndClearsOutbound) {
    auto& source = DirectoryDragSource::shared();
    EXPECT_EQ(source.operationMask(platform::DraggingContext::outsideApplication),
              platform::DragOperation::copy);
    EXPECT_EQ(source.operationMask(platform::DraggingContext::withinApplication),
              platform::DragOperation::none);
    DirectoryStrips::outbound() = "/pics/a.png";
    source.sessionEnded({10, 10}, platform::DragOperation::none);
    EXPECT_EQ(DirectoryStrips::outbound(), std::nullopt);
    DirectoryStrips::outbound() = "/pics/b.png";
    source.sessionEnded({10, 10}, platform::DragOperation::copy);
    EXPECT_EQ(DirectoryStrips::outbound(), std::nullopt);
}

// This test verifies a drag session on the desktop: one at a time, the source's offer where the
// drag is, and the end handed to the source; a desktop that cannot drag refuses it.
TEST_F(DirectoryDragSourceTest, ASessionCarriesTheFileAndEndsAtTheSource) {
    auto& sessions = platform::DraggingSessions::shared();
    auto& source = DirectoryDragSource::shared();
    DirectoryStrips::outbound() = "/pics/a.png";
    ASSERT_TRUE(sessions.begin(source, {"/pics/a.png"}, {20, 30}));
    EXPECT_FALSE(sessions.begin(source, {"/pics/b.png"}, {20, 30})) << "one at a time";
    ASSERT_TRUE(dragging().current());
    EXPECT_EQ(dragging().current()->files, std::vector<std::filesystem::path>{"/pics/a.png"});
    EXPECT_EQ(dragging().offered(platform::DraggingContext::outsideApplication),
              platform::DragOperation::copy);
    EXPECT_EQ(dragging().offered(platform::DraggingContext::withinApplication),
              platform::DragOperation::none);
    EXPECT_TRUE(dragging().end({400, 300}, platform::DragOperation::copy));
    EXPECT_EQ(DirectoryStrips::outbound(), std::nullopt);
    EXPECT_FALSE(dragging().end({400, 300}, platform::DragOperation::copy));

    dragging().setRefusing(true);
    EXPECT_FALSE(sessions.begin(source, {"/pics/a.png"}, {20, 30}));
    EXPECT_EQ(dragging().started(), 1);
}

}  // namespace
}  // namespace kestramond
