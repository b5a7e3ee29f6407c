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

TEST_F(BundleTest, AnotherBundlesIdentifierComesFromItsInformationList) {
    struct Case {
        const char* name;
        std::string xml;
        std::optional<std::string> identifier;
    };
    const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    const Case cases[] = {
        {"plain", head + "<key>CFBundleName</key><string>Notes</string>\n"
                         "  <key>CFBundleIdentifier</key>\n\t<string>com.example.notes</string>",
         "com.example.notes"},
        {"entities", head + "<key>CFBundleIdentifier</key><string>com.a&amp;b</string>",
         "com.a&b"},
        {"an unknown entity", head + "<key>CFBundleIdentifier</key><string>a&nbsp;b</string>",
         std::nullopt},
        {"empty", head + "<key>CFBundleIdentifier</key><string></string>", std::nullopt},
        {"not a string", head + "<key>CFBundleIdentifier</key><integer>4</integer>",
         std::nullopt},
        {"unclosed", head + "<key>CFBundleIdentifier</key><string>com.example", std::nullopt},
        {"markup inside", head + "<key>CFBundleIdentifier</key><string>a<b/></string>",
         std::nullopt},
        {"no key", head + "<key>CFBundleName</key><string>x</string>", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bundle::identifierInInfoList(c.xml), c.identifier) << c.name;

    const auto app = home() / "Notes.app";
    EXPECT_EQ(Bundle::identifierOfBundle(app), std::nullopt);
    ASSERT_TRUE(platform::Files::createDirectories(app / "Contents"));
    ASSERT_TRUE(platform::Files::write(app / "Contents" / "Info.plist", cases[0].xml));
    EXPECT_EQ(Bundle::identifierOfBundle(app), "com.example.notes");
    ASSERT_TRUE(platform::Files::write(app / "Contents" / "Info.plist",
                                       std::string(Bundle::kMaxInfoListBytes + 1, ' ')));
    EXPECT_EQ(Bundle::identifierOfBundle(app), std::nullopt);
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
