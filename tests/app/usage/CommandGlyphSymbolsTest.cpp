// Every symbol a command or chord may be pictured by is one the catalogue draws.

#include <gtest/gtest.h>

#include "KestramondCore/guides/CommandGlyph.h"
#include "Platform/drawing/Symbols.h"

namespace kestramond {
namespace {

TEST(CommandGlyphSymbolsTest, EveryGlyphIsInTheCatalogue) {
    for (const CommandGlyph::Row& row : CommandGlyph::table())
        EXPECT_TRUE(platform::drawing::Symbols::exists(row.symbol)) << row.symbol;
    for (const auto& entry : CommandGlyph::keyTable())
        EXPECT_TRUE(platform::drawing::Symbols::exists(entry.second)) << entry.second;
}

}  // namespace
}  // namespace kestramond
