/*
 * Tests how running apps are laid out on a layer: sorted by recent use, spread over the seats with
 * the overflow in a folder, and given ids that stay the same from run to run. It also covers when
 * an app or the layer's default name is shown.
 */
#include "KestramondCore/model/OpenAppsLayer.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Apps = std::vector<std::string>;

// Names are numbered so that a lost or swapped app shows up when lists are compared.
Apps apps(int n) {
    Apps out;
    for (int i = 0; i < n; ++i) out.push_back("app" + std::to_string(i));
    return out;
}

TEST(OpenAppsLayer, SeatsAndTheMoreFolder) {
    struct Case {
        const char* name;
        int apps, seats;
        std::size_t seated, inFolder;
    };
    // When the apps do not fit, the last seat becomes the folder: 9 apps on 8 seats give 7 pills
    // and 2 in the folder. With a single seat a folder would leave no room for any app, so one app
    // is seated and the others are left out.
    const Case cases[] = {
        {"all fit", 8, 8, 8, 0},
        {"one too many: last seat is the folder", 9, 8, 7, 2},
        {"one seat: no folder, the rest dropped", 3, 1, 1, 0},
        {"no seats", 3, 0, 0, 0},
        {"negative seats", 3, -2, 0, 0},
        {"fewer apps than seats", 2, 8, 2, 0},
        {"two seats, three apps", 3, 2, 1, 2},
    };
    for (const auto& c : cases) {
        auto s = OpenAppsLayer::seat(apps(c.apps), c.seats);
        EXPECT_EQ(s.pills.size(), c.seated) << c.name;
        EXPECT_EQ(s.more.size(), c.inFolder) << c.name;
        Apps joined = s.pills;
        joined.insert(joined.end(), s.more.begin(), s.more.end());
        Apps expected = apps(c.apps);
        // Pills followed by folder must be the start of the input. It is cut to that length
        // because rows with one seat or none drop apps.
        expected.resize(joined.size());
        EXPECT_EQ(joined, expected) << c.name << ": order kept";
    }
}

TEST(OpenAppsLayer, RecencyOrder) {
    // "gone" is not running and the second "c" is a repeat, so both are skipped; b and d were
    // never used and follow in their given order.
    EXPECT_EQ(OpenAppsLayer::recencyOrder({"a", "b", "c", "d"}, {"c", "gone", "a", "c"}),
              (Apps{"c", "a", "b", "d"}));
    EXPECT_EQ(OpenAppsLayer::recencyOrder({"a", "a", "b"}, {}), (Apps{"a", "b"}));
    EXPECT_EQ(OpenAppsLayer::recencyOrder({}, {"a"}), Apps{});
}

TEST(OpenAppsLayer, StableIdsNamesAndVisibility) {
    // Values from an independent version-5 implementation over the layer-id namespace.
    EXPECT_EQ(OpenAppsLayer::pillID("com.apple.Safari").toString(),
              "8D8C0437-317A-5F31-ABAF-0F9C42958285");
    EXPECT_EQ(OpenAppsLayer::moreFolderID().toString(), "097F8443-3064-59D2-BCCC-6CEC457A9CDD");
    EXPECT_NE(OpenAppsLayer::pillID("com.apple.mail"), OpenAppsLayer::pillID("com.apple.Mail"));
    // The folder's id uses the same derivation as a pill's, with "more" in place of the bundle id.
    EXPECT_EQ(OpenAppsLayer::pillID("more"), OpenAppsLayer::moreFolderID());

    // An unknown count shows the app, while a known count of 0 hides it.
    EXPECT_TRUE(OpenAppsLayer::showsApp(std::nullopt));
    EXPECT_FALSE(OpenAppsLayer::showsApp(0));
    EXPECT_TRUE(OpenAppsLayer::showsApp(3));

    EXPECT_TRUE(OpenAppsLayer::isOpenApps(true, 1));
    EXPECT_FALSE(OpenAppsLayer::isOpenApps(false, 1));
    EXPECT_FALSE(OpenAppsLayer::isOpenApps(true, 0));
    // The default name stands in for an empty one, and just when isOpenApps holds; a given name is
    // kept.
    EXPECT_EQ(OpenAppsLayer::shownName("", true, 1), "Open Windows");
    EXPECT_EQ(OpenAppsLayer::shownName("", true, 0), "");
    EXPECT_EQ(OpenAppsLayer::shownName("", false, 1), "");
    EXPECT_EQ(OpenAppsLayer::shownName("Running", true, 1), "Running");
}

}  // namespace
}  // namespace kestramond
