/*
 * Asks the X server for the screen layout afresh on each call and keeps nothing between calls.
 * Monitors come from RandR, each with a refresh rate worked out from the mode its first output is
 * showing, and the work area comes from properties on the root window. A query that fails leads to
 * a fallback, not an error: one monitor covering the root window, a rate of 0, or no work area.
 */
#include "Platform/x11/X11Geometry.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cmath>

#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

namespace {

// The interlace and double-scan flags of a mode.
constexpr std::uint32_t kGeometryInterlace = 1u << 4;
constexpr std::uint32_t kGeometryDoubleScan = 1u << 5;

// Divides the pixel clock by the pixels of a whole frame, blanking included: 148500000 / (2200 x
// 1125) is 60. An interlaced mode draws half the lines per pass, so 74250000 with the same totals
// is also 60. Zero totals give 0 instead of a division by zero.
double geometryModeRate(const xcb_randr_mode_info_t& mode) {
    if (mode.htotal == 0 || mode.vtotal == 0) return 0;
    double lines = mode.vtotal;
    if (mode.mode_flags & kGeometryDoubleScan) lines *= 2;
    if (mode.mode_flags & kGeometryInterlace) lines /= 2;
    return mode.dot_clock / (static_cast<double>(mode.htotal) * lines);
}

// The refresh rate of the mode driving `output`; 0 when it has none.
double geometryOutputRate(Connection& c, const xcb_randr_get_screen_resources_current_reply_t& res,
                          xcb_randr_output_t output) {
    xcb_connection_t* raw = c.raw();
    Reply<xcb_randr_get_output_info_reply_t> info(replyWithin<xcb_randr_get_output_info_reply_t>(
        raw, xcb_randr_get_output_info(raw, output, res.config_timestamp)));
    // An output that is switched off or unplugged has no CRTC, and so no mode to measure.
    if (!info || info->crtc == XCB_NONE) return 0;
    Reply<xcb_randr_get_crtc_info_reply_t> crtc(replyWithin<xcb_randr_get_crtc_info_reply_t>(
        raw, xcb_randr_get_crtc_info(raw, info->crtc, res.config_timestamp)));
    if (!crtc || crtc->mode == XCB_NONE) return 0;
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(&res);
    const int count = xcb_randr_get_screen_resources_current_modes_length(&res);
    for (int i = 0; i < count; ++i)
        if (modes[i].id == crtc->mode) return geometryModeRate(modes[i]);
    return 0;
}

}  // namespace

std::vector<Monitor> readMonitors(Connection& c) {
    xcb_connection_t* raw = c.raw();
    std::vector<Monitor> monitors;
    if (c.hasMonitors()) {
        // The final 1 asks for active monitors only.
        Reply<xcb_randr_get_monitors_reply_t> reply(replyWithin<xcb_randr_get_monitors_reply_t>(
            raw, xcb_randr_get_monitors(raw, c.root(), 1)));
        Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
            replyWithin<xcb_randr_get_screen_resources_current_reply_t>(
                raw, xcb_randr_get_screen_resources_current(raw, c.root())));
        if (reply) {
            // Each entry is followed by its own list of outputs, so entries differ in length and
            // must be stepped through with the iterator, not indexed.
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* info = it.data;
                Monitor m;
                m.root = Rect(info->x, info->y, info->width, info->height);
                m.primary = info->primary != 0;
                const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(info);
                const int outputCount = xcb_randr_monitor_info_outputs_length(info);
                // The first output names the monitor; one without outputs takes its place in the
                // list, counted from 1.
                m.id =
                    outputCount > 0 ? outputs[0] : static_cast<std::uint32_t>(monitors.size() + 1);
                if (resources && outputCount > 0)
                    m.refreshRate = geometryOutputRate(c, *resources, outputs[0]);
                monitors.push_back(m);
            }
        }
    }
    // Reached without RandR monitors, after a failed query and on an empty list, so callers get at
    // least one monitor.
    if (monitors.empty()) {
        Monitor whole;
        whole.root = Rect(0, 0, c.screen()->width_in_pixels, c.screen()->height_in_pixels);
        whole.primary = true;
        whole.id = 1;
        monitors.push_back(whole);
    }
    return monitors;
}

std::optional<Rect> readWorkArea(Connection& c) {
    xcb_connection_t* raw = c.raw();
    const xcb_atom_t workArea = c.atom("_NET_WORKAREA");
    if (workArea == XCB_ATOM_NONE) return std::nullopt;
    // Stays at the first desktop when the property is missing or malformed.
    std::uint32_t desktop = 0;
    if (const xcb_atom_t current = c.atom("_NET_CURRENT_DESKTOP"); current != XCB_ATOM_NONE) {
        Reply<xcb_get_property_reply_t> reply(replyWithin<xcb_get_property_reply_t>(
            raw, xcb_get_property(raw, 0, c.root(), current, XCB_ATOM_CARDINAL, 0, 1)));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
            desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    }
    // The property holds four numbers per desktop and the offset counts in the same 32-bit units,
    // so desktop 2 is read from offset 8.
    Reply<xcb_get_property_reply_t> reply(replyWithin<xcb_get_property_reply_t>(
        raw, xcb_get_property(raw, 0, c.root(), workArea, XCB_ATOM_CARDINAL, desktop * 4, 4)));
    // Fewer than 16 bytes come back when the list ends before this desktop.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (v[2] == 0 || v[3] == 0) return std::nullopt;
    // The position goes through a signed type, so 0xFFFFFFF6 is read as -10 and not as a huge
    // number.
    return Rect(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), v[2], v[3]);
}

}  // namespace platform::x11
