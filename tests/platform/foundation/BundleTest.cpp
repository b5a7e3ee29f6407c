#include "Platform/foundation/Bundle.h"

#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::Bundle;

class BundleTest : public platform::testing::PlatformFixture {};

TEST_F(BundleTest, ResourcesComeFromTheResourceFolderAndNeverFromOutsideIt) {
    auto folder = home() / "Resources";
    ASSERT_TRUE(platform::Files::createDirectories(folder));
    ASSERT_TRUE(platform::Files::write(folder / "default-config.json", "{}"));
    ASSERT_TRUE(platform::Files::write(home() / "secret.json", "{}"));
    Bundle::main().setResourceDirectory(folder);

    EXPECT_EQ(Bundle::main().resource("default-config", "json"), folder / "default-config.json");
    EXPECT_EQ(Bundle::main().resource("default-config"), std::nullopt);
    EXPECT_EQ(Bundle::main().resource("../secret", "json"), std::nullopt);
    EXPECT_EQ(Bundle::main().resource("..", ""), std::nullopt);
}

TEST_F(BundleTest, TheDeveloperSwitchIsPutBackBetweenTests) {
    bool built = Bundle::main().isDeveloperBuild();
    Bundle::main().setDeveloperBuild(!built);
    EXPECT_EQ(Bundle::main().isDeveloperBuild(), !built);
    Bundle::main().reset();
    EXPECT_EQ(Bundle::main().isDeveloperBuild(), built);
    EXPECT_EQ(Bundle::main().identifier(), "com.kestramond.app");
}

}  // namespace
