#include "Platform/foundation/IcuI18n.h"

#include <unicode/uvernum.h>

#include <string>

#include "Platform/foundation/Console.h"

namespace platform {

namespace {

// ICU's exported names carry its major version ("ucal_open_72"); its headers rename every call
// to them, so the name a call compiles to, spelled as a string, is the name to look up.
#define KESTRAMOND_ICU_NAME_TEXT(name) #name
#define KESTRAMOND_ICU_NAME(name) KESTRAMOND_ICU_NAME_TEXT(name)

IcuI18n* icuI18nLoad() {
    // The library of the version the headers were built against: its names end in that version.
    constexpr const char* kSoname = "libicui18n.so." U_ICU_VERSION_SHORT;
    std::string why;
    std::unique_ptr<SharedLibrary> library = SharedLibrary::open(kSoname, why);
    auto icu = std::make_unique<IcuI18n>();
    const bool bound =
        library && library->bind(icu->calOpen, KESTRAMOND_ICU_NAME(ucal_open), why) &&
        library->bind(icu->calClose, KESTRAMOND_ICU_NAME(ucal_close), why) &&
        library->bind(icu->calSetGregorianChange, KESTRAMOND_ICU_NAME(ucal_setGregorianChange),
                      why) &&
        library->bind(icu->calSetMillis, KESTRAMOND_ICU_NAME(ucal_setMillis), why) &&
        library->bind(icu->calGet, KESTRAMOND_ICU_NAME(ucal_get), why) &&
        library->bind(icu->calGetDefaultTimeZone, KESTRAMOND_ICU_NAME(ucal_getDefaultTimeZone),
                      why) &&
        library->bind(icu->colOpen, KESTRAMOND_ICU_NAME(ucol_open), why) &&
        library->bind(icu->colSetAttribute, KESTRAMOND_ICU_NAME(ucol_setAttribute), why) &&
        library->bind(icu->colSetStrength, KESTRAMOND_ICU_NAME(ucol_setStrength), why) &&
        library->bind(icu->colStrcollUTF8, KESTRAMOND_ICU_NAME(ucol_strcollUTF8), why) &&
        library->bind(icu->datOpen, KESTRAMOND_ICU_NAME(udat_open), why) &&
        library->bind(icu->datClose, KESTRAMOND_ICU_NAME(udat_close), why) &&
        library->bind(icu->datFormat, KESTRAMOND_ICU_NAME(udat_format), why) &&
        library->bind(icu->relOpen, KESTRAMOND_ICU_NAME(ureldatefmt_open), why) &&
        library->bind(icu->relClose, KESTRAMOND_ICU_NAME(ureldatefmt_close), why) &&
        library->bind(icu->relFormatNumeric, KESTRAMOND_ICU_NAME(ureldatefmt_formatNumeric), why);
    if (!bound) {
        Console::write("Kestramond: ICU's calendars and formats are missing (" + why +
                       "); dates in other zones, sorting and date texts fall back to plain forms");
        return nullptr;
    }
    icu->library = std::move(library);
    return icu.release();
}

#undef KESTRAMOND_ICU_NAME
#undef KESTRAMOND_ICU_NAME_TEXT

}  // namespace

const IcuI18n* IcuI18n::shared() {
    // Kept for the life of the process, as the library it points into.
    static const IcuI18n* const icu = icuI18nLoad();
    return icu;
}

}  // namespace platform
