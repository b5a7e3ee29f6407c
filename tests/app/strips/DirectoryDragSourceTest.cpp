#include "Kestramond/strips/DirectoryDragSource.h"

#include <gtest/gtest.h>

#include "Kestramond/strips/DirectoryStrips.h"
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

}  // namespace
}  // namespace kestramond
