/*
 * Maps the text of a turn target to what the dial draws, and picks the content of its middle. A
 * target is trimmed and lower-cased for lookup, then tried as an arrow, as a system glyph and
 * finally as a chord. The resulting pair of faces can be reduced to one resting mark. The glyph
 * lookups return views of string literals, which stay valid for the whole program.
 */
#include "KestramondCore/kinds/DialFaces.h"

namespace kestramond {

namespace {

constexpr std::pair<std::string_view, std::string_view> kDialFacesArrows[] = {
    {"right", "\u2192"}, {"left", "\u2190"}, {"up", "\u2191"}, {"down", "\u2193"}};
constexpr std::pair<std::string_view, std::string_view> kDialFacesSystem[] = {
    {"sys:next", "\u23ed"}, {"sys:previous", "\u23ee"}};

std::string_view dialFacesTrim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The targets compared here are ASCII, so lowering ASCII letters alone matches them exactly.
std::string dialFacesLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool dialFacesIsArrow(std::string_view g) {
    return g == "\u2190" || g == "\u2192";
}
bool dialFacesIsUpDown(std::string_view g) {
    return g == "\u2191" || g == "\u2193";
}

}  // namespace

std::string_view DialFaces::toString(TurnFace face) {
    return face == TurnFace::direction ? "direction" : "auto";
}

std::optional<DialFaces::TurnFace> DialFaces::turnFaceFromString(std::string_view raw) {
    if (raw == "auto") return TurnFace::auto_;
    if (raw == "direction") return TurnFace::direction;
    return std::nullopt;
}

DialFaces::TurnFace DialFaces::turnFace(const std::optional<std::string>& raw) {
    if (!raw) return TurnFace::auto_;
    // Unknown text falls back here, while `turnFaceFromString` reports it as none, so a caller can
    // still tell the two apart.
    return turnFaceFromString(*raw).value_or(TurnFace::auto_);
}

std::optional<std::string_view> DialFaces::arrowGlyph(std::string_view lowered) {
    for (const auto& [name, glyph] : kDialFacesArrows)
        if (name == lowered) return glyph;
    return std::nullopt;
}

std::optional<std::string_view> DialFaces::systemGlyph(std::string_view lowered) {
    for (const auto& [name, glyph] : kDialFacesSystem)
        if (name == lowered) return glyph;
    return std::nullopt;
}

// The order of the tests matters, since a chord is what remains when nothing else matches. " Right
// " becomes "→", while "Cmd+T" matches no name and stays a chord.
DialFaces::Face DialFaces::face(std::string_view target) {
    const std::string_view trimmed = dialFacesTrim(target);
    if (trimmed.empty()) return Face::none();
    const std::string lowered = dialFacesLower(trimmed);
    if (auto g = arrowGlyph(lowered)) return Face::glyph(std::string(*g));
    if (auto g = systemGlyph(lowered)) return Face::glyph(std::string(*g));
    // Prefixed targets without a glyph of their own must stop here, or their raw text would be
    // shown as a key chord.
    if (lowered.starts_with("sys:") || lowered.starts_with("app:")) return Face::none();
    // Uses the trimmed text rather than the lowered copy, so the chord keeps its capitals.
    return Face::chord(std::string(trimmed));
}

std::pair<DialFaces::Face, DialFaces::Face> DialFaces::pair(std::string_view cw,
                                                            std::string_view ccw, TurnFace mode) {
    // Direction mode ignores the targets, so even empty ones get a turn glyph.
    if (mode == TurnFace::direction)
        return {Face::glyph(std::string(turnGlyphCW)), Face::glyph(std::string(turnGlyphCCW))};
    return {face(cw), face(ccw)};
}

std::optional<std::string> DialFaces::restMark(const Face& cw, const Face& ccw) {
    if (cw.kind != Face::Kind::glyph || ccw.kind != Face::Kind::glyph) return std::nullopt;
    if (cw.text == turnGlyphCW || ccw.text == turnGlyphCCW) return std::nullopt;
    // Only the axis counts: either order matches, and so does the same arrow twice. A left arrow
    // paired with an up arrow gives no mark.
    if (dialFacesIsArrow(cw.text) && dialFacesIsArrow(ccw.text)) return "\u2194";
    if (dialFacesIsUpDown(cw.text) && dialFacesIsUpDown(ccw.text)) return "\u2195";
    return std::nullopt;
}

DialFaces::Centre DialFaces::centre(bool turning, bool hasValue, bool handOn, bool hasApp,
                                    bool parked, bool hasGlyph) {
    // The first match wins: a value during a turn hides everything else. Turning without a value
    // falls through to the hand test.
    if (turning && hasValue) return Centre::value;
    // A parked face under the hand without an app skips this line and shows its glyph or label, so
    // the close mark appears only on a face that is not parked.
    if (handOn && (hasApp || !parked)) return hasApp ? Centre::appIcon : Centre::close;
    return hasGlyph ? Centre::glyph : Centre::label;
}

}  // namespace kestramond
