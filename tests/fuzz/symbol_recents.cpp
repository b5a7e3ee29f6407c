// The recent symbols' file from any bytes: every fault reads as no names, never a crash; what
// reads writes and reads again to the same names.

#include "Kestramond/editor/SymbolCatalog.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::SymbolRecents;
    const std::vector<std::string> first = SymbolRecents::decode(kestramond::fuzz::text(data, size));
    const std::string encoded = SymbolRecents::encode(first);
    const std::vector<std::string> second = SymbolRecents::decode(encoded);
    if (second != first)
        kestramond::fuzz::roundTripFailed("SymbolRecents", encoded, SymbolRecents::encode(second));
    return 0;
}
