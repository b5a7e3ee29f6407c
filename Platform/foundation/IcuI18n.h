#pragma once

// ICU's calendars, collators and date formats (libicui18n), opened at the first use that needs
// them. The idle program reckons its own zone's dates through the C library and compares no text,
// so it maps only ICU's common library; the formats' and calendars' library, its relocations and
// its data stay out until a date in another zone, a sorted list or a date text is asked for.

#include <unicode/ucal.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/ureldatefmt.h>

#include <memory>

#include "Platform/runtime/SharedLibrary.h"

namespace platform {

struct IcuI18n {
    std::unique_ptr<SharedLibrary> library;
    decltype(::ucal_open)* calOpen = nullptr;
    decltype(::ucal_close)* calClose = nullptr;
    decltype(::ucal_setGregorianChange)* calSetGregorianChange = nullptr;
    decltype(::ucal_setMillis)* calSetMillis = nullptr;
    decltype(::ucal_get)* calGet = nullptr;
    decltype(::ucal_getDefaultTimeZone)* calGetDefaultTimeZone = nullptr;
    decltype(::ucol_open)* colOpen = nullptr;
    decltype(::ucol_setAttribute)* colSetAttribute = nullptr;
    decltype(::ucol_setStrength)* colSetStrength = nullptr;
    decltype(::ucol_strcollUTF8)* colStrcollUTF8 = nullptr;
    decltype(::udat_open)* datOpen = nullptr;
    decltype(::udat_close)* datClose = nullptr;
    decltype(::udat_format)* datFormat = nullptr;
    decltype(::ureldatefmt_open)* relOpen = nullptr;
    decltype(::ureldatefmt_close)* relClose = nullptr;
    decltype(::ureldatefmt_formatNumeric)* relFormatNumeric = nullptr;

    // The library, opened once per process by the first caller; null when it cannot be opened or
    // lacks a function (said once on the console), and the callers fall back as ICU's own
    // failures make them.
    static const IcuI18n* shared();
};

}  // namespace platform
