// What the open-close probe measures: pictures of the ring panel while an alternative unfolds and
// folds home, the points around the ring that lie on screen once the editor is up with a picture
// of the panel, a picture of the screen under the editor window, and samples of which windows
// show, and how opaque, while the ring hands over to the editor.

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/diagnostics/OpenCloseProbe.h"
#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ProbeRing.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/CVDWindowImage.h"
#include "Kestramond/windows/DisplayStreamShim.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/Clock.h"
#include "Platform/windows/WindowImages.h"

namespace kestramond {

namespace {

// Distances in points from the panel's middle to the points `coverPoints` tries. The diagonal one
// applies to each axis, so those points lie about 566 from the middle.
constexpr double kPicturesCoverFar = 450;
constexpr double kPicturesCoverDiagonal = 400;

// A window frame (y up) as a rectangle of the window server's coordinates (y down).
platform::Rect picturesServerRect(const platform::Rect& frame) {
    // The top edge becomes the new y: with a primary screen 900 high, a frame at y 100 and 200
    // high has its top at 300 and so starts at 600. The primary height serves for windows on other
    // screens as well, because both coordinate systems are anchored to that screen.
    return {frame.minX(), ScreenSpace::primaryHeight() - frame.maxY(), frame.width(),
            frame.height()};
}

// The window number as a window id; none for a number no window can have.
std::optional<std::uint32_t> picturesWindowID(int number) {
    // Without this check the cast would turn -1 into 4294967295 and a capture would ask for that
    // window.
    if (number < 0) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

// The window alone over its frame, framing ignored, in device pixels.
std::optional<platform::drawing::Image> picturesOfWindow(const platform::Window& window) {
    const std::optional<std::uint32_t> id = picturesWindowID(window.windowNumber());
    if (!id) return std::nullopt;
    return CVDWindowImage(*id, platform::kWindowImageBoundsIgnoreFraming,
                          picturesServerRect(window.frame()));
}

// Replaces the file with the picture; a failure leaves it as it was.
void picturesWrite(const platform::drawing::Image& image,
                   const std::optional<std::filesystem::path>& path) {
    // With no folder for pictures there is no path, and the callers still run on and log "-" in
    // its place.
    if (!path) return;
    if (const std::optional<std::string> png = image.pngData())
        (void)platform::Files::writeAtomically(*path, *png);
}

std::string picturesSize(const platform::drawing::Image& image) {
    return std::to_string(image.pixelWidth()) + "×" + std::to_string(image.pixelHeight());
}

std::string picturesPathText(const std::optional<std::filesystem::path>& path) {
    return path ? path->string() : std::string("-");
}

std::optional<std::filesystem::path> picturesFile(const std::string& name) {
    const std::optional<std::filesystem::path> folder = platform::Paths::privateTemporary();
    if (!folder) return std::nullopt;
    return *folder / name;
}

// "-" for no window, else what the probe reads of it.
std::string picturesFocusValue(const std::optional<int>& number) {
    // A negative number reads the same as no window at all, so `windowAlpha` is asked only about
    // numbers that can be an id.
    if (!number || !picturesWindowID(*number)) return "-";
    return ProbeRing::windowAlpha(*number);
}

std::optional<int> picturesNumberOf(const platform::Window* window) {
    if (!window) return std::nullopt;
    return window->windowNumber();
}

}  // namespace

std::optional<std::filesystem::path> OpenCloseProbe::ringPicturePath() {
    return picturesFile("probe-ring.png");
}

std::optional<std::filesystem::path> OpenCloseProbe::editorPicturePath() {
    return picturesFile("probe-editor.png");
}

// The number is part of the name, so the pictures of one run stand side by side, while a repeated
// number replaces the earlier file.
std::optional<std::filesystem::path> OpenCloseProbe::revealPicturePath(int n) {
    return picturesFile("probe-reveal-" + std::to_string(n) + ".png");
}

// Keeps those of nine candidates that lie in the panel and on a screen, in the order listed. A
// panel 880 points square reaches 440 from its middle, so it loses the four straight points at 450
// and keeps the diagonals at 400. The panel and the screens must be in the same y-up coordinates.
std::vector<platform::Point> OpenCloseProbe::coverPoints(
    const platform::Rect& panel, const std::vector<platform::Rect>& screens) {
    const double mx = panel.midX();
    const double my = panel.midY();
    const platform::Point candidates[] = {
        {mx - kPicturesCoverFar, my},
        {mx + kPicturesCoverFar, my},
        {mx, my - kPicturesCoverFar},
        {mx, my + kPicturesCoverFar},
        {mx - kPicturesCoverDiagonal, my - kPicturesCoverDiagonal},
        {mx + kPicturesCoverDiagonal, my + kPicturesCoverDiagonal},
        {mx - kPicturesCoverDiagonal, my + kPicturesCoverDiagonal},
        {mx + kPicturesCoverDiagonal, my - kPicturesCoverDiagonal},
        {mx, my},
    };
    std::vector<platform::Point> counted;
    for (const platform::Point& p : candidates) {
        // A panel 1000 points square at the origin holds all nine, yet on a screen 1440 by 920 the
        // point (500, 950) is off the top and eight are counted.
        if (!panel.contains(p)) continue;
        for (const platform::Rect& screen : screens)
            if (screen.contains(p)) {
                counted.push_back(p);
                // One screen is enough; going on would count a point twice where screens overlap.
                break;
            }
    }
    return counted;
}

void OpenCloseProbe::snap(int n, const std::string& caption) {
    ProbeRing* ring = ProbeRing::current();
    platform::Window* panel = ring ? ring->probePanel() : nullptr;
    // A panel can only have come from a ring, so past this check `ring` is not null either.
    if (!panel) return;
    const std::optional<platform::drawing::Image> picture = picturesOfWindow(*panel);
    if (!picture) return;
    picturesWrite(*picture, revealPicturePath(n));
    // Read once the picture has been taken and written. A ring without a model logs 0.00, the same
    // as an alternative that has not begun to unfold.
    const double t = ring->probeModel() ? ring->probeModel()->altRevealT() : 0;
    char progress[32];
    std::snprintf(progress, sizeof progress, "%.2f", t);
    DebugLog::write("[PROBE-OC] reveal picture " + std::to_string(n) + " (" + caption +
                    ") t=" + progress);
}

// The three steps share one reading of the panel's frame. A failed picture skips only its own file
// and log line, and a ring without an engine skips only the last step.
void OpenCloseProbe::coverAndRingPicture() {
    ProbeRing* ring = ProbeRing::current();
    platform::Window* panel = ring ? ring->probePanel() : nullptr;
    if (!panel) return;
    // 1.
    const platform::Rect frame = panel->frame();
    std::vector<platform::Rect> screens;
    for (const platform::Screen& screen : platform::Screen::screens())
        screens.push_back(screen.frame);
    // Counted in y-up coordinates, as the panel and screen frames are; the flip to the server's
    // waits until the engine is asked.
    const std::vector<platform::Point> counted = coverPoints(frame, screens);
    DebugLog::write("[PROBE-OC] cover — panel (" + numberText(frame.minX()) + ", " +
                    numberText(frame.minY()) + ", " + numberText(frame.width()) + ", " +
                    numberText(frame.height()) + "), " + std::to_string(counted.size()) +
                    " points on screen");
    // 2.
    if (const std::optional<platform::drawing::Image> picture = picturesOfWindow(*panel)) {
        const std::optional<std::filesystem::path> path = ringPicturePath();
        picturesWrite(*picture, path);
        DebugLog::write("[PROBE-OC] ring picture " + picturesSize(*picture) + " → " +
                        picturesPathText(path));
    }
    // 3. The engine's probe reads the server's coordinates.
    if (HotkeyManager* engine = ring->probeEngine())
        for (const platform::Point& p : counted)
            engine->probeCover({p.x, ScreenSpace::primaryHeight() - p.y});
}

void OpenCloseProbe::editorPicture() {
    const std::shared_ptr<ZonePanel>& editor = EditorShellWindowController::shared().panel;
    if (!editor) return;
    // Captures the editor's rectangle instead of passing its window number, as `picturesOfWindow`
    // does for the ring, so the picture is of the area and not of the window alone.
    const std::optional<platform::drawing::Image> picture =
        CVDWindowListImage(0, picturesServerRect(editor->frame()));
    // A failed capture is logged here, whereas the ring pictures skip theirs without a word.
    if (!picture) {
        DebugLog::write("[PROBE-OC] editor picture — no image");
        return;
    }
    const std::optional<std::filesystem::path> path = editorPicturePath();
    picturesWrite(*picture, path);
    DebugLog::write("[PROBE-OC] editor picture → " + picturesPathText(path) + " " +
                    picturesSize(*picture));
}

// Logs one sample of the handover: `ms` is the planned delay and the "fired" value is the time
// really passed since `t0`. `t0` must be an uptime in seconds from the same clock, or the
// difference means nothing.
void OpenCloseProbe::focusSample(int ms, double t0) {
    ProbeRing* ring = ProbeRing::current();
    // With neither a live reader nor a log file the line would reach no one, so the windows are
    // not read.
    if (!ring || (!DebugLog::hasOnLine() && !DebugLog::writesFile())) return;
    // Taken before the four windows are read, so the time those reads cost is not counted. From a
    // `t0` of 10 to an uptime of 10.0537 is 53.7 ms, which is logged as 53.
    const double elapsed = (platform::Clock::shared().uptime() - t0) * 1000;
    const std::string ringValue = picturesFocusValue(picturesNumberOf(ring->probePanel()));
    const std::string veilValue = picturesFocusValue(ring->probeVeilWindow());
    const std::string libraryValue =
        picturesFocusValue(picturesNumberOf(PillLibraryPanel::shared().panel.get()));
    const std::string editorValue =
        picturesFocusValue(picturesNumberOf(EditorShellWindowController::shared().panel.get()));
    DebugLog::write("[PROBE-FOCUS] +" + std::to_string(ms) + "ms (fired " +
                    std::to_string(static_cast<long long>(std::trunc(elapsed))) + "ms) ring " +
                    ringValue + " veil " + veilValue + " library " + libraryValue + " editor " +
                    editorValue);
}

}  // namespace kestramond
