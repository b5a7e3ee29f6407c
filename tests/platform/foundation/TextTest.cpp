#include "Platform/foundation/Text.h"

#include <gtest/gtest.h>

namespace text = platform::text;

TEST(Text, TrimmingSetsDiffer) {
    // U+00A0 no-break space is a space separator; U+2028 is a line separator.
    const std::string s = "\xC2\xA0\t a b \n\xE2\x80\xA8";
    EXPECT_EQ(text::trimWhitespaceAndNewlines(s), "a b");
    EXPECT_EQ(text::trimWhitespace(s), "a b \n\xE2\x80\xA8");
    EXPECT_EQ(text::trimSpacesAndTabs(" \ta\n "), "a\n");
    EXPECT_EQ(text::trimWhitespaceAndNewlines(" \n "), "");
}

TEST(Text, CaseMappingAndCharacters) {
    EXPECT_EQ(text::lowercased("ÉCOLE Straße"), "école straße");
    EXPECT_EQ(text::uppercased("straße"), "STRASSE");
    EXPECT_EQ(text::characterCount("e\xCC\x81"), 1u);           // e + combining acute
    EXPECT_EQ(text::characterCount("👍🏽ab"), 3u);               // emoji with skin tone
    EXPECT_EQ(text::prefixCharacters("👍🏽ab", 2), "👍🏽a");
    EXPECT_TRUE(text::isValidUtf8("ok ✓"));
    EXPECT_FALSE(text::isValidUtf8("\xC3("));
}

TEST(Text, CodePointOrderIsCaseSensitiveAndIgnoresTheSpelling) {
    using platform::text::codePointCompare;
    EXPECT_LT(codePointCompare("Zed", "apple"), 0);  // upper-case ASCII first
    EXPECT_LT(codePointCompare("zoo", "~"), 0);
    EXPECT_LT(codePointCompare("~", "\u00C9dition"), 0);  // beyond ASCII after "~"
    EXPECT_LT(codePointCompare("Edit", "Editor"), 0);
    EXPECT_EQ(codePointCompare("\u00C9", "E\u0301"), 0);  // precomposed and decomposed É
    EXPECT_GT(codePointCompare("b", "a"), 0);
}

TEST(Text, EmojiPropertyAndFirstScalar) {
    EXPECT_TRUE(text::isEmoji(U'🚀'));
    EXPECT_TRUE(text::isEmoji(U'1'));  // digits carry the property
    EXPECT_FALSE(text::isEmoji(U'a'));
    EXPECT_FALSE(text::isEmoji(U'é'));
    EXPECT_EQ(text::firstScalar("🚀x"), U'🚀');
    EXPECT_EQ(text::firstScalar(""), std::nullopt);
    EXPECT_EQ(text::firstScalar("\xC3("), std::nullopt);
}
