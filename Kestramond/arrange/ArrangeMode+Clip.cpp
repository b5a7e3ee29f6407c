// The clipboard's one look when arrange begins: a link or files copied since the last look become
// a ready pill offered as a chip in the library column.

#include <filesystem>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/library/ClipSuggest.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {

namespace {

constexpr std::size_t kClipFilePills = 5;

// A leading "~/" is replaced by the home folder, so "~/a.txt" is tested as a.txt inside it. The
// error_code form of exists answers false on a failed lookup instead of throwing.
bool clipFileExists(const std::string& path) {
    std::filesystem::path p = path;
    if (path.starts_with("~/")) p = std::filesystem::path(platform::Paths::home()) / path.substr(2);
    std::error_code error;
    return std::filesystem::exists(p, error);
}

// Cuts the URL to 60 characters for the log without splitting one. Bytes of the form 10xxxxxx
// continue a UTF-8 character, so a two-byte "é" moves the byte count by 2 and the character count
// by 1.
std::string clipUrlHead(const std::string& url) {
    std::size_t bytes = 0;
    for (int chars = 0; bytes < url.size() && chars < 60; ++chars) {
        ++bytes;
        while (bytes < url.size() && (static_cast<unsigned char>(url[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return url.substr(0, bytes);
}

}  // namespace

void ArrangeMode::refreshClipSuggestion() {
    if (!model() || !session().isVisible()) return;
    KestramondModel& m = *model();
    if (session().lane() == TriggerStep::Lane::compass) {
        DebugLog::write("[CLIPCHIP] skip: compass lane");
        return;
    }
    platform::Pasteboard& board = platform::Pasteboard::general();
    const int count = board.changeCount();
    // An unchanged count means nothing was copied since the last look, so the pasteboard is not
    // read and a pending suggestion stays.
    if (count == arrangeSession_.lastPasteboardChange) {
        // The suggestion is fresh only during the opening of the ring in which it was offered; a
        // look in a later opening clears the flag but keeps the pill.
        if (m.clipSuggestionIsFresh.peek() &&
            arrangeSession_.clipSuggestionOpenNo != session().openCount())
            m.clipSuggestionIsFresh = false;
        if (const std::optional<SliceConfig>& pending = m.clipSuggestion.peek())
            DebugLog::write("[CLIPCHIP] kept: no new copy — suggestion pending ('" +
                            pending->label + "')");
        else
            DebugLog::write("[CLIPCHIP] kept: no new copy — nothing pending");
        return;
    }
    // Stored before the content is judged, so a copy that gets rejected is not parsed again at the
    // next look.
    arrangeSession_.lastPasteboardChange = count;
    const std::optional<std::string> text = board.string();
    std::optional<ClipSuggest::Suggestion> link = ClipSuggest::parse(text);
    // The plain text has precedence; the pasteboard's URL is read only when the text gives no
    // link.
    if (!link) link = ClipSuggest::parse(board.readURL());

    // Keeps the pill, its fresh flag and the opening number together. The check on an unchanged
    // count compares that number, so an offer without it could lose its freshness at once.
    auto offer = [&](const SliceConfig& pill) {
        m.clipSuggestion = pill;
        writeChanged(m.clipSuggestionIsFresh, true);
        arrangeSession_.clipSuggestionOpenNo = session().openCount();
    };

    if (link) {
        // A pill that already carries this link changes only the log; the suggestion is still made
        // below.
        if (std::optional<PillMatch> held =
                ConfigManager::shared().config().pillCarryingScript(link->url))
            DebugLog::write("[CLIPCHIP] already a pill on '" + PillHome::name(held->home.menu, held->home.layer, held->home.layerTitle) +
                            "' — suggested with the mark: " + clipUrlHead(link->url));
        SliceConfig pill;
        pill.id = platform::Uuid::random();
        pill.label = link->label;
        pill.script = link->url;
        if (link->isNotion) {
            pill.actionType = "notion";
            pill.icon = "n.square";
            pill.bundleId = "notion.id";
        } else {
            pill.actionType = "url";
            pill.icon = "";
            pill.useFavicon = true;
        }
        offer(pill);
        PillLibrary::shared().noteClipRecent(pill);
        DebugLog::write(std::string("[CLIPCHIP] minted ") + (link->isNotion ? "notion" : "url") +
                        " '" + pill.label + "' → " + clipUrlHead(link->url));
        return;
    }

    // Reached only when no link was found, so a copy that holds both a link and files is offered
    // as the link.
    const std::vector<std::string> files = board.fileURLs();
    std::optional<std::string> listed = text;
    if (!files.empty()) {
        std::string joined;
        // Copied files replace the text, one path to a line, so that parseFiles reads them the
        // same way as paths copied as text.
        for (const std::string& path : files) joined += (joined.empty() ? "" : "\n") + path;
        listed = joined;
    }
    std::vector<ClipSuggest::FileSuggestion> found = ClipSuggest::parseFiles(listed);
    // Text may merely look like a path, so entries with nothing on disk are dropped before a pill
    // is made.
    std::erase_if(found,
                  [](const ClipSuggest::FileSuggestion& f) { return !clipFileExists(f.path); });
    if (!found.empty()) {
        // Up to five files become recents, but only the first is offered as the chip. With seven
        // files found, five are noted, the first is offered and the log still says 7.
        for (std::size_t i = 0; i < found.size() && i < kClipFilePills; ++i) {
            SliceConfig pill = SliceConfig::file(found[i].path, found[i].label);
            PillLibrary::shared().noteClipRecent(pill);
            if (i == 0) offer(pill);
        }
        DebugLog::write("[CLIPCHIP] " + std::to_string(found.size()) +
                        " copied file(s) → File suggestions ('" + found.front().label + "')");
        return;
    }
    std::size_t chars = 0;
    if (text)
        for (char c : *text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    DebugLog::write("[CLIPCHIP] rejected text: " + std::to_string(chars) + " chars");
    // A new copy that yields nothing also withdraws the older suggestion, unlike a look that finds
    // no new copy.
    if (m.clipSuggestion.peek()) m.clipSuggestion = std::nullopt;
    DebugLog::write("[CLIPCHIP] skip: new copy is not a URL");
}

}  // namespace kestramond
