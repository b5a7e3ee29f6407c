#pragma once

// What a dial face shows for its two turn targets, and what its middle shows. Pure rules.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestramond {

struct DialFaces {
    // What one turn direction shows: a glyph, a key chord (shown as hotkey glyphs), or nothing.
    struct Face {
        enum class Kind { glyph, chord, none };
        Kind kind = Kind::none;
        std::string text;  // the glyph, or the trimmed chord as written

        static Face glyph(std::string g) { return {Kind::glyph, std::move(g)}; }
        static Face chord(std::string c) { return {Kind::chord, std::move(c)}; }
        static Face none() { return {}; }
        bool operator==(const Face&) const = default;
    };

    // How a dial labels its two directions; the pill's `dialTurnFace` holds the raw value.
    enum class TurnFace { auto_, direction };
    static constexpr std::array<TurnFace, 2> allTurnFaces{TurnFace::auto_, TurnFace::direction};
    static std::string_view toString(TurnFace face);
    static std::optional<TurnFace> turnFaceFromString(std::string_view raw);
    // Absent or unknown text behaves as `auto`.
    static TurnFace turnFace(const std::optional<std::string>& raw);

    enum class Centre { value, appIcon, close, glyph, label };

    static constexpr std::string_view turnGlyphCW = "\u21bb";   // ↻
    static constexpr std::string_view turnGlyphCCW = "\u21ba";  // ↺

    // The arrow of a key name or the transport glyph of a system target; none otherwise.
    static std::optional<std::string_view> arrowGlyph(std::string_view lowered);
    static std::optional<std::string_view> systemGlyph(std::string_view lowered);

    static Face face(std::string_view target);
    static std::pair<Face, Face> pair(std::string_view cw, std::string_view ccw, TurnFace mode);
    // "↔" or "↕" for an arrow pair at rest; none otherwise.
    static std::optional<std::string> restMark(const Face& cw, const Face& ccw);
    static Centre centre(bool turning, bool hasValue, bool handOn, bool hasApp, bool parked,
                         bool hasGlyph);
    static bool isGrown(bool turning, bool handOn) { return turning || handOn; }
};

}  // namespace kestramond
