#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/SystemToggle.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::drawing::Symbols;

class SymbolCoverageTest : public platform::testing::PlatformFixture {};

void collect(const std::vector<SliceConfig>& pills, std::set<std::string>& names) {
    for (const SliceConfig& pill : pills) {
        // Our own marks draw themselves; a user's emoji or image is not a symbol.
        if (!pill.icon.empty() && !pill.icon.starts_with("kestramond.")) names.insert(pill.icon);
        if (pill.children) collect(*pill.children, names);
        if (pill.altActionBox) collect(*pill.altActionBox, names);
    }
}

// This test verifies that every symbol the program ships with names a glyph: the kinds of pill
// action, the system toggles, the stock pills and every pill of the shipped configuration. A
// name the table does not know draws nothing, leaving the pill with its label only.
TEST_F(SymbolCoverageTest, EveryShippedSymbolHasAGlyph) {
    std::set<std::string> names;
    for (const ActionType kind : ActionType::allCases()) names.insert(std::string(kind.symbol()));
    for (const SystemToggle toggle : SystemToggle::allCases())
        names.insert(std::string(toggle.symbol()));
    collect(ConfigManager::stockPills(), names);
    ConfigManager::shippedDefaults().forEachLayer(
        [&](const LayerRef&, const std::vector<SliceConfig>& pills) {
            collect(pills, names);
            return true;
        });
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names)
        EXPECT_NE(Symbols::find(name), nullptr) << "no glyph for \"" << name << "\"";
}

}  // namespace
}  // namespace kestramond
