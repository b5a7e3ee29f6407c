#include "Platform/foundation/Uuid.h"

#include <gtest/gtest.h>

#include <set>

using platform::Uuid;

TEST(Uuid, NameBasedMatchesTheKnownVector) {
    Uuid dns = Uuid::fromString("6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    Uuid id = Uuid::nameBased(dns, "python.org");
    EXPECT_EQ(id.toString(), "886313E1-3B8A-5372-9B90-0C9AEE199E5D");
    EXPECT_EQ(id.version(), 5);
}

TEST(Uuid, RandomIsVersionFourAndDistinct) {
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        Uuid u = Uuid::random();
        EXPECT_EQ(u.version(), 4);
        EXPECT_EQ((u.bytes()[8] & 0xC0), 0x80);
        seen.insert(u);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Uuid, ParsesEitherCaseAndWritesUpperCase) {
    auto lower = Uuid::parse("886313e1-3b8a-5372-9b90-0c9aee199e5d");
    auto upper = Uuid::parse("886313E1-3B8A-5372-9B90-0C9AEE199E5D");
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->toString(), "886313E1-3B8A-5372-9B90-0C9AEE199E5D");
}

TEST(Uuid, RefusesAnythingButHyphenatedHex) {
    for (const char* bad : {"", "886313E1-3B8A-5372-9B90-0C9AEE199E5", "886313E1-3B8A-5372-9B90-0C9AEE199E5DD",
                            "886313E13B8A53729B900C9AEE199E5D", "{886313E1-3B8A-5372-9B90-0C9AEE199E5D}",
                            "886313E1-3B8A-5372-9B90_0C9AEE199E5D", "886313G1-3B8A-5372-9B90-0C9AEE199E5D",
                            "886313E1-3B8A-5372-9B9-00C9AEE199E5D", " 886313E1-3B8A-5372-9B90-0C9AEE199E5"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}
