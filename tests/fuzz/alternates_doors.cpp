// AlternatesDoors from any JSON; what decodes encodes and decodes again to equal doors.

#include <exception>

#include "KestramondCore/input/AlternatesDoors.h"
#include "Platform/foundation/Coding.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kestramond::AlternatesDoors;
    // Held as an optional outside the try, so only the first decode may throw; an input refused
    // there ends the run quietly.
    std::optional<AlternatesDoors> first;
    try {
        const platform::Json json = platform::parseJson(kestramond::fuzz::text(data, size));
        first = AlternatesDoors::fromJSON(platform::JsonReader(json));
    } catch (const std::exception&) {
        return 0;
    }
    // From here on nothing is caught: a throw while decoding the program's own output leaves the
    // target and counts as a failure, just like unequal doors.
    const platform::Json encoded = first->toJSON();
    const AlternatesDoors second = AlternatesDoors::fromJSON(platform::JsonReader(encoded));
    if (!(second == *first))
        kestramond::fuzz::roundTripFailed("AlternatesDoors", encoded.dump(),
                                          second.toJSON().dump());
    return 0;
}
