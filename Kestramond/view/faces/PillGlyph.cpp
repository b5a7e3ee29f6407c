/*
 * Decides what a pill's icon shows and draws it in two steps: source() runs an ordered list of
 * tests over the slice and returns a plain value, and body() turns that value into a view. Icon
 * images are first looked up without a stated size; body() then compares them with the device
 * pixels needed, asks again for a larger app or file icon, and lets IconRep cut the result down to
 * one bitmap. IconRep keeps its picks in a process-wide map that a reset hook empties. PillPaint
 * separately picks the tint of the pill's body.
 */
#include "Kestramond/view/faces/PillGlyph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/faces/FaceIconSources.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/windows/LayoutGlyph.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using PillGlyphKind = PillGlyph::Source::Kind;

PillGlyph::Source pillGlyphText(PillGlyphKind kind, std::string text) {
    PillGlyph::Source source;
    source.kind = kind;
    source.text = std::move(text);
    return source;
}

// The text is what body() needs to ask for the same icon at another size: the bundle identifier or
// the file slice's script. Favicons and custom icons leave it empty and are drawn from the image
// given here.
PillGlyph::Source pillGlyphImage(PillGlyphKind kind, PillGlyph::Image image,
                                 std::string text = {}) {
    PillGlyph::Source source;
    source.kind = kind;
    source.text = std::move(text);
    source.image = std::move(image);
    return source;
}

bool pillGlyphTakesAppIcon(ActionType kind, const std::optional<std::string>& type) {
    switch (kind) {
        case ActionType::launch:
        case ActionType::appContext:
        case ActionType::appHotkey:
        case ActionType::appSystem:
        case ActionType::focusWindow:
        case ActionType::dial:
            return true;
        default:
            // Matched by its raw string; an absent type fails the comparison.
            return type == "notion";
    }
}

}  // namespace

// The order of the tests is their priority. A lookup that yields no image falls through instead of
// ending the search, so a url pill without a favicon can still end as a symbol or as the letter
// tile.
PillGlyph::Source PillGlyph::source(const SliceConfig& slice, bool appIconFace) {
    const std::string& icon = slice.icon;
    const std::optional<std::string>& type = slice.actionType;
    const ActionType kind = ActionType::from(type);

    if (slice.isSyntheticConfirm && SFSymbolCache::isValid(icon)) {
        return pillGlyphText(PillGlyphKind::confirmSymbol, icon);
    }
    if (slice.glyphPill && !slice.hotkey.empty()) {
        return pillGlyphText(PillGlyphKind::hotkeyText, HotkeyDisplay::format(slice.hotkey));
    }
    if (type == "window") {
        const std::string command = slice.script.value_or("");
        // Only a recognised command ends the search; a window slice with any other script goes on
        // to the tests of its icon.
        if (FaceIconSources::isWindowCommand(command)) {
            return pillGlyphText(PillGlyphKind::windowCommand, command);
        }
    }
    if (type == "layout" && slice.placements && !slice.placements->empty()) {
        Source source;
        source.kind = PillGlyphKind::layout;
        source.placements = *slice.placements;
        return source;
    }
    if (slice.useFavicon && type &&
        (*type == "url" || *type == "submenu" || kind == ActionType::focusWindow) && slice.script) {
        if (auto image = FaviconCache::shared().icon(*slice.script)) {
            return pillGlyphImage(PillGlyphKind::favicon, std::move(*image));
        }
    }
    if (icon.starts_with("/")) {
        if (auto image = CustomIconCache::icon(icon)) {
            return pillGlyphImage(PillGlyphKind::customIcon, std::move(*image));
        }
    }
    if (icon == "kestramond.appmark") return Source{PillGlyphKind::appMark, {}, {}, {}};
    if (icon == "kestramond.mark") return Source{PillGlyphKind::brandMark, {}, {}, {}};
    if (appIconFace && pillGlyphTakesAppIcon(kind, type)) {
        // An app hotkey with a valid symbol of its own passes over the bundle's icon here. With an
        // empty or invalid symbol name it takes the app icon like the other kinds.
        const bool keepsSymbol =
            type == "appHotkey" && !icon.empty() && SFSymbolCache::isValid(icon);
        if (!keepsSymbol && slice.bundleId) {
            if (auto image = AppIconCache::icon(*slice.bundleId)) {
                return pillGlyphImage(PillGlyphKind::appIcon, std::move(*image), *slice.bundleId);
            }
        }
    }
    // Unlike the test above, this one does not depend on appIconFace.
    if (auto bid = PillChip::macroAppBid(slice)) {
        if (auto image = AppIconCache::icon(*bid)) {
            return pillGlyphImage(PillGlyphKind::appIcon, std::move(*image), *bid);
        }
    }
    // A set icon keeps the file's own icon out, even when none of the later tests accepts it.
    if (type == "file" && icon.empty()) {
        if (auto image = PillChip::fileIcon(slice.script)) {
            return pillGlyphImage(PillGlyphKind::fileIcon, std::move(*image), *slice.script);
        }
    }
    // The first scalar decides (ASCII digits carry the Emoji property); the first character shows.
    if (auto first = platform::text::firstScalar(icon);
        first && *first >= 128 && platform::text::isEmoji(*first)) {
        // Takes a whole character because one emoji can consist of several scalars, as a flag does
        // with two.
        return pillGlyphText(PillGlyphKind::emoji, platform::text::prefixCharacters(icon, 1));
    }
    if (!icon.empty() && SFSymbolCache::isValid(icon)) {
        return pillGlyphText(PillGlyphKind::symbol, icon);
    }
    return Source{};
}

platform::ui::View PillGlyph::body(platform::ui::Context& ctx) const {
    namespace ui = platform::ui;
    using platform::drawing::Font;
    using platform::drawing::FontDesign;
    using platform::drawing::FontWeight;
    const auto shown = source(slice, appIconFace);
    const auto hex = glyphColorHex(slice);
    // Colours the symbols, the hotkey text, the window glyph and the layout glyph. Images, emoji,
    // marks and the letter tile ignore it.
    const ui::Color glyph = hex ? colorFromHex(*hex) : ui::Color::primary;
    switch (shown.kind) {
        case PillGlyphKind::confirmSymbol:
        case PillGlyphKind::symbol:
            return ui::Symbol(shown.text).font(Font::system(iconSize)).foreground(glyph);
        case PillGlyphKind::hotkeyText:
            // The size starts at 60 points whatever iconSize is and may shrink to 0.05 of that, 3
            // points, to fit the caller's frame.
            return ui::Text(shown.text)
                .font(Font::system(60, FontWeight::semibold, FontDesign::rounded))
                .lineLimit(1)
                .minimumScaleFactor(0.05)
                .foreground(glyph);
        case PillGlyphKind::windowCommand:
            if (auto command = WindowCommands::fromRawValue(shown.text))
                return ui::View(WindowGlyph{*command}).foreground(glyph);
            // The kind is already settled, so a name without a command draws nothing instead of
            // the letter tile.
            return ui::View{};
        case PillGlyphKind::layout:
            return ui::View(LayoutGlyph{shown.placements, false}).foreground(glyph);
        case PillGlyphKind::favicon:
        case PillGlyphKind::customIcon:
        case PillGlyphKind::appIcon:
        case PillGlyphKind::fileIcon: {
            // Bitmaps are chosen in device pixels: 24 points at a display scale of 2 need 48.
            const double px = iconSize * ctx.env().displayScale;
            // An app's or a file's icon keeps the sides drawn so far: a larger face has a
            // larger one made.
            std::optional<Image> sharp;
            // If the second lookup yields nothing, sharp stays empty and the first image is drawn
            // at the larger size.
            if (!AppIconCache::covers(*shown.image, px)) {
                if (shown.kind == PillGlyphKind::appIcon) sharp = AppIconCache::icon(shown.text, px);
                if (shown.kind == PillGlyphKind::fileIcon) sharp = PillChip::fileIcon(shown.text, px);
            }
            // The corner radius follows the icon but stays at 4 or more: 50 points give 11, while
            // 10 points would give 2.2 and get 4.
            return ui::Picture(IconRep::forDrawing(sharp ? *sharp : *shown.image, px))
                .resizable()
                .aspectFit()
                .clipShape(ui::RoundedRectangle{std::max(iconSize * 0.22, 4.0)});
        }
        case PillGlyphKind::emoji:
            return ui::Text(shown.text)
                .font(Font::system(iconSize * 0.95))
                .lineLimit(1)
                .minimumScaleFactor(0.5);
        case PillGlyphKind::appMark:
            return ui::View(AppStoreMark{iconSize})
                .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                           std::nullopt, std::nullopt, std::numeric_limits<double>::infinity());
        case PillGlyphKind::brandMark:
            return ui::View(KestramondMark{iconSize})
                .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                           std::nullopt, std::nullopt, std::numeric_limits<double>::infinity());
        case PillGlyphKind::letter:
            break;
    }
    // Only the letter kind leaves the switch; the other cases return from inside it.
    return ui::Text(letter(slice))
        .font(Font::system(iconSize * 0.55, FontWeight::semibold, FontDesign::rounded))
        .foreground(ui::Color::primary)
        .frame(iconSize, iconSize)
        .background(ui::ColorView(ui::Color::primary.opacity(0.15)));
}

std::optional<std::string> PillGlyph::glyphColorHex(const SliceConfig& slice) {
    if (slice.glyphColor && !slice.glyphColor->empty()) return slice.glyphColor;
    return std::nullopt;
}

std::string PillGlyph::letter(const SliceConfig& slice) {
    if (slice.label.empty()) return "?";
    return platform::text::uppercased(platform::text::prefixCharacters(slice.label, 1));
}

// Allocated once and never freed, so no destructor runs on it at exit. The hook empties the map in
// place, which keeps references handed out earlier valid.
std::unordered_map<IconRep::Key, IconRep::Image, IconRep::KeyHash>& IconRep::picked() {
    static auto& cache = *[] {
        auto* made = new std::unordered_map<Key, Image, KeyHash>;
        platform::ResetHooks::add("IconRep", [made] { made->clear(); });
        return made;
    }();
    return cache;
}

// Picks the narrowest representation at least px wide, or the widest when none is. With widths 16,
// 32 and 128, px 32 picks 32, px 40 picks 128 and px 300 also picks 128.
IconRep::Image IconRep::forDrawing(const Image& image, double px) {
    if (image.representations.size() <= 1) return image;
    // Beyond this the rounding up would not fit the key; such a size draws the image as it is.
    if (!std::isfinite(px) || px < 0 || px > 9.0e15) return image;
    // Rounding up lets close sizes share an entry: 31.2 and 31.9 both become 32, and among whole
    // pixel widths both lead to the same pick.
    const Key key{image.identity.value, static_cast<std::int64_t>(std::ceil(px))};
    auto& cache = picked();
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    // Sorts a copy, since the search below needs ascending widths and the caller's image must stay
    // as it is.
    auto sorted = image.representations;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.pixelsWide < b.pixelsWide; });
    auto chosen = std::find_if(sorted.begin(), sorted.end(),
                               [px](const auto& rep) { return rep.pixelsWide >= px; });
    // back() has an element to return because images with fewer than two representations have
    // already left.
    const Image::Representation rep = chosen != sorted.end() ? *chosen : sorted.back();

    Image out = Image::blank(image.size, image.description);
    out.representations = {rep};
    out.bitmap = rep.bitmap;
    // Keeps the size in points while the bitmap changes: 128 pixels across 32 points make a scale
    // of 4. A zero width would divide by zero, so it keeps the source's scale.
    out.scale = image.size.width > 0 ? rep.pixelsWide / image.size.width : image.scale;
    // The map is emptied as a whole once it holds more than 512 entries; later draws pick again
    // and refill it.
    if (cache.size() > kBound) cache.clear();
    cache.emplace(key, out);
    return out;
}

// Only the first alternate action counts. Absent and empty tints compare as equal, so a pair
// differing only in that keeps the pill's own value on both layers.
std::optional<std::string> PillPaint::hex(const SliceConfig& slice, bool showsAlternate) {
    const std::optional<std::string>& own = slice.tint;
    if (!slice.altActionBox || slice.altActionBox->empty()) return own;
    const std::optional<std::string>& alt = slice.altActionBox->front().tint;
    if (own.value_or("") == alt.value_or("")) return own;
    return showsAlternate ? alt : own;
}

}  // namespace kestramond
