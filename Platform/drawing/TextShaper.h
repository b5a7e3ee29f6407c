#pragma once

// The port that measures text. `PangoShaper` (fontconfig, DejaVu Sans as the system font) serves
// the program and PNG snapshots; `FixedShaper` is deterministic for unit tests and golden dumps:
// 0.6 em per character (1.0 for wide characters and emoji), ascent 0.8, descent 0.2, line height
// 1.2, cap height 0.7, plus tracking per character.

#include <string_view>

#include "Platform/drawing/Font.h"

namespace platform::drawing {

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
    double capHeight = 0;
    bool operator==(const FontMetrics&) const = default;
};

class TextShaper {
public:
    virtual ~TextShaper() = default;
    virtual const char* name() const = 0;
    // The advance of one line of `text` (no wrapping), tracking added after every character.
    virtual double width(std::string_view text, const Font& font, double tracking = 0) = 0;
    virtual FontMetrics metrics(const Font& font) = 0;

    Size measure(std::string_view text, const Font& font) {
        return {width(text, font), metrics(font).lineHeight};
    }

    // The shaper in use: the one installed, else Pango.
    static TextShaper& installed();
    // Null restores Pango.
    static void install(TextShaper* shaper);
    static TextShaper& pango();
    static TextShaper& fixed();
};

class FixedShaper final : public TextShaper {
public:
    const char* name() const override { return "fixed"; }
    double width(std::string_view text, const Font& font, double tracking = 0) override;
    FontMetrics metrics(const Font& font) override;
};

// Lets go of the fonts and fontsets the Pango shaper's own font map keeps for every size and
// weight measured so far (fontconfig's sorted fonts, a pattern for each, the fonts loaded); a
// text measured later loads what it needs again. The map text is drawn with is not touched.
void releaseShaperFonts();

// Installs a shaper for the lifetime of the scope and puts the previous one back.
class ShaperScope {
public:
    explicit ShaperScope(TextShaper& shaper);
    ~ShaperScope();
    ShaperScope(const ShaperScope&) = delete;
    ShaperScope& operator=(const ShaperScope&) = delete;

private:
    TextShaper* previous_;
};

}  // namespace platform::drawing
