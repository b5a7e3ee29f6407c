// The user-defaults file reader over any bytes, and every typed read of every key it holds.

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = kestramond::fuzz::text(data, size);
    // Built outside any try, so the reader has to take malformed bytes without throwing.
    auto defaults = platform::UserDefaults::inMemory("fuzz", bytes);
    std::vector<std::string> keys;
    // The same bytes are parsed a second time just to list the keys. Text that doesn't parse, or
    // whose top level is no object, leaves the list empty and the loop below does nothing.
    try {
        const platform::Json json = platform::parseJson(bytes);
        if (json.is_object())
            for (const auto& item : json.items()) keys.push_back(item.key());
    } catch (const std::exception&) {
    }
    for (const std::string& key : keys) {
        (void)defaults->object(key);
        (void)defaults->boolean(key);
        (void)defaults->integer(key);
        (void)defaults->doubleValue(key);
        (void)defaults->string(key);
        (void)defaults->stringArray(key);
        (void)defaults->numbers(key);
        // A key must count as present whatever its value's type, null included.
        if (!defaults->contains(key)) std::abort();
    }
    return 0;
}
