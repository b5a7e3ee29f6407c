#pragma once

// A thin layer over window-server facilities looked up by name, so a missing one degrades one
// feature instead of the program: display streams, the screen-refresh notice with the store of
// changed rectangles the screen capture's gate rests on, and window-list images. It also guards
// calls that may throw. Its few messages go to the system console. Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/display/DisplayStreams.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"
#include "Platform/windows/WindowImages.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

using CVDSurfaceRef = platform::DisplayStreams::Surface;
using CVDStream = std::shared_ptr<platform::DisplayStreams::Stream>;

// The changed rectangles kept between two consumes; past that the store only remembers that
// something changed.
inline constexpr std::size_t kCVDDirtyCapacity = 64;

// Runs the block; one that throws is written to the console and gives false.
bool CVDTry(const std::function<void()>& block);

// A stream of `display` at the output size, BGRA, whose handler gets each frame's status and
// surface on `queue`; null when the functions are missing (written to the console) or the
// system makes none.
CVDStream CVDDisplayStreamCreate(std::uint32_t display, int width, int height, bool showCursor,
                                 platform::SerialQueue& queue,
                                 std::function<void(std::int32_t, CVDSurfaceRef)> handler,
                                 double minimumFrameTime);
// The start's error code; 0 for no stream or a missing start function.
std::int32_t CVDDisplayStreamStart(const CVDStream& stream);
// Stops the stream and lets it go 2 s later, so handlers under way can finish with it.
void CVDDisplayStreamStop(const CVDStream& stream);

// Registers the refresh callback once; whether it is registered.
bool CVDScreenDirtyWatchStart();
// The refresh callback: keeps the rectangles while there is room.
void cvdRefreshCB(const std::vector<platform::Rect>& rects);
// Whether the screen changed inside `rect` since the last consume; empties the store.
bool CVDConsumeDirty(const platform::Rect& rect);

// Every on-screen window inside `rect` (global display points), with the image options
// (`platform::kWindowImageNominalResolution`: one pixel per point, else the main screen's
// scale); none where the window server gives no picture.
std::optional<platform::drawing::Image> CVDWindowListImage(std::uint32_t options,
                                                           const platform::Rect& rect);

}  // namespace kestramond
