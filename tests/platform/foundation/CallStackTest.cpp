#include <gtest/gtest.h>

#include <string>

#include "Platform/foundation/CallStack.h"

namespace platform {

// Not inlined, so it has a frame of its own.
[[gnu::noinline]] std::vector<std::optional<std::string>> callStackFromANamedFunction() {
    auto symbols = callStackSymbols();
    asm volatile("");  // keeps the call from becoming a tail call
    return symbols;
}

namespace {

TEST(CallStackTest, SymbolsStartAtTheCallerInnermostFirst) {
    const auto symbols = callStackFromANamedFunction();
    ASSERT_GE(symbols.size(), 2u);
    ASSERT_TRUE(symbols[0]);
    EXPECT_NE(symbols[0]->find("callStackFromANamedFunction"), std::string::npos) << *symbols[0];
    ASSERT_TRUE(symbols[1]);
    EXPECT_NE(symbols[1]->find("SymbolsStartAtTheCallerInnermostFirst"), std::string::npos)
        << *symbols[1];
}

}  // namespace
}  // namespace platform
