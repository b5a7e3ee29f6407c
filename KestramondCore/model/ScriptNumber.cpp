#include "KestramondCore/model/ScriptNumber.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <string>

namespace kestramond {

namespace {

locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::optional<double> scriptNumber(std::string_view script) {
    if (script.empty() || isCSpace(script.front())) return std::nullopt;
    std::string text(script);  // strtod needs the terminating NUL
    char* end = nullptr;
    double value = strtod_l(text.c_str(), &end, cLocale());
    // An embedded NUL also stops the reader short of the end.
    if (end != text.c_str() + text.size()) return std::nullopt;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace kestramond
