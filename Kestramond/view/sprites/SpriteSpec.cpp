/*
 * Builds a printed form of a record from its fields' printed forms, then describes how two such
 * mirrors differ by comparing that text. One comparison follows the first difference down through
 * nested fields; the other lists each changed field of the top level.
 */
#include "Kestramond/view/sprites/SpriteSpec.h"

#include <algorithm>

namespace kestramond {

namespace {

// The first n characters (bytes that start a UTF-8 character counted) of a printed value.
std::string specPrefix(const std::string& text, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cuts only where character n + 1 starts, so a multi-byte character is never split.
            if (count == n) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

}  // namespace

SpecMirror SpecMirror::record(std::vector<Field> fields) {
    // Nested values are already printed, so a change deep inside alters each enclosing text; no
    // fields give "()".
    std::string printed = "(";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) printed += ", ";
        printed += fields[i].label + ": " + fields[i].value.printed;
    }
    printed += ")";
    return {std::move(printed), std::move(fields)};
}

std::string specFirstDiff(const SpecMirror& left, const SpecMirror& right) {
    std::string path;
    const SpecMirror* a = &left;
    const SpecMirror* b = &right;
    // Each level adds one label, so a value is shown after at most three; a fourth ends the path
    // without one, as in "a.b.c.d".
    for (int level = 0; level < 4; ++level) {
        if (a->fields.empty())
            return path + "=" + specPrefix(a->printed, 24) + "→" + specPrefix(b->printed, 24);
        const std::size_t n = std::min(a->fields.size(), b->fields.size());
        std::size_t at = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (a->fields[i].value.printed != b->fields[i].value.printed) {
                at = i;
                break;
            }
        }
        if (at == n) return path.empty() ? "same" : path;
        const std::string& label = a->fields[at].label;
        if (!path.empty()) path += ".";
        path += label.empty() ? "?" : label;
        a = &a->fields[at].value;
        b = &b->fields[at].value;
    }
    return path;
}

std::string specFieldChanges(const SpecMirror& a, const SpecMirror& b) {
    // Fields are paired by position, which needs equal counts.
    if (a.fields.size() != b.fields.size()) return "type";
    std::string out;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        const SpecMirror& old = a.fields[i].value;
        const SpecMirror& now = b.fields[i].value;
        // Equal mirrors give an empty string; two changes read "x=1→2 y=3→4".
        if (old.printed == now.printed) continue;
        if (!out.empty()) out += " ";
        const std::string& label = a.fields[i].label;
        out += (label.empty() ? "?" : label) + "=" + old.printed + "→" + now.printed;
    }
    return out;
}

}  // namespace kestramond
