// The library's record files over any bytes, read as the store reads them; what decodes encodes
// and decodes again to equal records.

#include <exception>

#include "Kestramond/usage/PillLibrary.h"
#include "Platform/foundation/Coding.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

template <class Record>
void libraryRecordsRoundTrip(const std::string& text, const char* what) {
    std::vector<Record> first;
    try {
        first = platform::decodeJson<std::vector<Record>>(text);
    } catch (const std::exception&) {
        return;
    }
    const std::string encoded = platform::writeJsonPretty(platform::toJson(first));
    const auto second = platform::decodeJson<std::vector<Record>>(encoded);
    if (second != first)
        kestramond::fuzz::roundTripFailed(what, encoded, platform::writeJsonPretty(platform::toJson(second)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(kestramond::fuzz::text(data, size));
    libraryRecordsRoundTrip<kestramond::PillLibrary::Entry>(text, "library.json");
    libraryRecordsRoundTrip<kestramond::PillLibrary::DeletedEntry>(text, "pill-history.json");
    return 0;
}
