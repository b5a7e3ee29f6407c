/*
 * Measures text, either by laying it out with Pango or by fixed arithmetic on character classes.
 * An atomic pointer holds the installed shaper; ShaperScope swaps it and puts it back, and while
 * it is null the Pango shaper answers. That shaper builds its layouts through the functions in
 * detail and keeps widths and metrics in two caches behind one mutex. Clearing its font map leaves
 * both caches filled.
 */
#include "Platform/drawing/TextShaper.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "Platform/drawing/PangoText.h"

#include <pango/pangofc-fontmap.h>

namespace platform::drawing {

namespace {

std::atomic<TextShaper*> gInstalled{nullptr};

int pangoWeight(FontWeight w) {
    switch (w) {
        case FontWeight::ultraLight:
            return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::thin:
            return PANGO_WEIGHT_THIN;
        case FontWeight::light:
            return PANGO_WEIGHT_LIGHT;
        case FontWeight::regular:
            return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium:
            return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold:
            return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold:
            return PANGO_WEIGHT_BOLD;
        // Pango's HEAVY is 900, one step above ULTRABOLD at 800, so heavy takes 800 and leaves 900
        // for black.
        case FontWeight::heavy:
            return PANGO_WEIGHT_ULTRABOLD;
        case FontWeight::black:
            return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

class PangoShaper final : public TextShaper {
public:
    PangoShaper() {
        // A font map of its own, so releaseFontCache() can clear it without touching the fonts of
        // any other map.
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        detail::prepareContext(context_);
    }
    const char* name() const override { return "pango"; }

    double width(std::string_view text, const Font& font, double tracking) override {
        std::lock_guard guard(lock_);
        // Everything makeLayout() reads from its arguments is in the key; a font property that
        // starts to affect the layout must be added here, or stale widths come back.
        Key key{std::string(text),
                font.size,
                static_cast<int>(font.weight),
                static_cast<int>(font.design),
                font.monospacedDigits,
                tracking};
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        PangoLayout* layout = detail::makeLayout(context_, text, font, tracking);
        PangoRectangle logical;
        // The logical box counts the advance of leading and trailing spaces, which the ink box
        // would leave out. It comes in Pango units, 1024 to one: 10240 gives 10.0.
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        double w = static_cast<double>(logical.width) / PANGO_SCALE;
        // Tested before the insert, so the map holds at most 4097 widths.
        if (widths_.size() > 4096) widths_.clear();  // bounded: a full cache starts over
        widths_.emplace(std::move(key), w);
        return w;
    }

    // The key leaves out monospacedDigits because fontDescription() ignores it: two fonts that
    // differ only there share an entry.
    FontMetrics metrics(const Font& font) override {
        std::lock_guard guard(lock_);
        // Pango shapes a sample text for each metrics query: asked per text line laid out or
        // drawn, so kept per font (a few sizes and weights in all).
        const MetricsKey key{font.size, static_cast<int>(font.weight),
                             static_cast<int>(font.design)};
        if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
        PangoFontDescription* desc = detail::fontDescription(font);
        PangoFontMetrics* m = pango_context_get_metrics(context_, desc, nullptr);
        FontMetrics out;
        out.ascent = static_cast<double>(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
        out.descent = static_cast<double>(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
        // Pango reports 0 when the line height is unknown; ascent plus descent then stands in.
        int height = pango_font_metrics_get_height(m);
        out.lineHeight =
            height > 0 ? static_cast<double>(height) / PANGO_SCALE : out.ascent + out.descent;
        // DejaVu Sans's capitals stand 0.729 em tall.
        out.capHeight = 0.729 * font.size;
        pango_font_metrics_unref(m);
        pango_font_description_free(desc);
        if (metrics_.size() > 256) metrics_.clear();  // bounded: a full cache starts over
        metrics_.emplace(key, out);
        return out;
    }

    // The widths and metrics stay: small, and asked again at every layout, so the text a window
    // shows again is measured without loading a font.
    void releaseFontCache() {
        // Takes the measuring calls' mutex, so the font map is not cleared while a layout is being
        // measured.
        std::lock_guard guard(lock_);
        pango_fc_font_map_cache_clear(PANGO_FC_FONT_MAP(fontMap_));
    }

private:
    using Key = std::tuple<std::string, double, int, int, bool, double>;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::map<Key, double> widths_;
    using MetricsKey = std::tuple<double, int, int>;
    std::map<MetricsKey, FontMetrics> metrics_;
    // Guards the two maps and also the Pango context and font map, which must not be used from two
    // threads at once.
    std::mutex lock_;
};

}  // namespace

namespace detail {

// The caller owns the result and frees it with pango_font_description_free.
PangoFontDescription* fontDescription(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(
        desc, font.design == FontDesign::monospaced ? "DejaVu Sans Mono" : "DejaVu Sans");
    pango_font_description_set_weight(desc, static_cast<PangoWeight>(pangoWeight(font.weight)));
    // An absolute size is in device units and is not scaled by the resolution: size 13 is passed
    // as 13312.
    pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
    return desc;
}

// With hinting and position rounding off, advances stay fractional instead of snapping to whole
// pixels. Call it before making layouts from the context.
void prepareContext(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

// The caller owns the layout and drops it with g_object_unref. No width is set on it, so lines do
// not wrap.
PangoLayout* makeLayout(PangoContext* context, std::string_view text, const Font& font,
                        double tracking) {
    PangoLayout* layout = pango_layout_new(context);
    // The length is passed in bytes because a string_view need not end in a zero byte.
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoFontDescription* desc = fontDescription(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (font.monospacedDigits || tracking != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        if (font.monospacedDigits)
            pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum"));
        // Letter spacing is a whole number of Pango units, so 0.5 becomes 512 and anything finer
        // than 1/1024 is cut off.
        if (tracking != 0)
            pango_attr_list_insert(
                attrs, pango_attr_letter_spacing_new(static_cast<int>(tracking * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        // The layout holds its own reference to the list, so ours is dropped.
        pango_attr_list_unref(attrs);
    }
    return layout;
}

}  // namespace detail

// Sums the em widths, scales them by the size, then adds tracking once per counted character. One
// Latin letter and one wide character at size 10 with tracking 1 give (0.6 + 1.0) * 10 + 2 = 18.
double FixedShaper::width(std::string_view text, const Font& font, double tracking) {
    double em = 0;
    int count = 0;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, length, c);
        // U8_NEXT gives a negative value for malformed UTF-8; as U+FFFD it counts as one narrow
        // character.
        if (c < 0) c = 0xFFFD;
        const auto category = u_charType(c);
        // Combining marks, the zero-width joiner and variation selectors add neither width nor
        // tracking. The characters around a joiner still count one by one, so two joined emoji
        // measure 2 em.
        if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || c == 0x200D ||
            (c >= 0xFE00 && c <= 0xFE0F))
            continue;
        const int eaw = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        // The emoji test adds characters that are not East Asian wide, such as regional
        // indicators.
        const bool wide = eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH ||
                          u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION);
        em += wide ? 1.0 : Font::kCharacterWidth;
        ++count;
    }
    return em * font.size + tracking * count;
}

// Size 10 gives ascent 8, descent 2, line height 12 and cap height 7, so the line is taller than
// ascent plus descent.
FontMetrics FixedShaper::metrics(const Font& font) {
    return {0.8 * font.size, 0.2 * font.size, Font::kLineHeight * font.size, 0.7 * font.size};
}

TextShaper& TextShaper::pango() {
    static auto* shaper = new PangoShaper();  // leaked on purpose: used until exit
    return *shaper;
}

void releaseShaperFonts() {
    // Asks pango() and not installed(), so the cast holds whichever shaper is installed.
    static_cast<PangoShaper&>(TextShaper::pango()).releaseFontCache();
}

TextShaper& TextShaper::fixed() {
    static auto* shaper = new FixedShaper();
    return *shaper;
}

TextShaper& TextShaper::installed() {
    // Loaded once, so an install() on another thread cannot turn the pointer null between the test
    // and the use.
    TextShaper* s = gInstalled.load();
    return s ? *s : pango();
}

// The pointer is not owned; the shaper must outlive its time as the installed one.
void TextShaper::install(TextShaper* shaper) {
    gInstalled.store(shaper);
}

// Keeps the raw pointer, so a null (Pango by default) is restored as null. Scopes must end in the
// reverse order of their start.
ShaperScope::ShaperScope(TextShaper& shaper) : previous_(gInstalled.load()) {
    TextShaper::install(&shaper);
}
ShaperScope::~ShaperScope() {
    TextShaper::install(previous_);
}

Size Font::measure(std::string_view text) const {
    return TextShaper::installed().measure(text, *this);
}

const char* toString(FontWeight weight) {
    // Indexed by the enumerator's value, so the order must follow FontWeight and a new weight
    // needs a name here.
    static constexpr const char* names[] = {"ultraLight", "thin", "light", "regular", "medium",
                                            "semibold",   "bold", "heavy", "black"};
    return names[static_cast<int>(weight)];
}

}  // namespace platform::drawing

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, Pango and GLib keep process-wide caches that live until exit by design; the leak
// checker is told about them here rather than in every test's environment.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name. It ignores a leak when a frame of its
    // allocation stack matches one of these patterns, one to a line.
    return "leak:libfontconfig.so\nleak:libpango-1.0.so\nleak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libharfbuzz.so\nleak:libcairo.so\nleak:libfreetype.so\n";
}
#endif
