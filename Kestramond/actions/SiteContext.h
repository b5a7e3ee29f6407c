#pragma once

// Which web page a browser shows in its front window, read through the Accessibility API: the
// search for the window's web area is bounded in time (a short messaging time-out), depth and
// elements, and each browser's answer (a page or none) is kept for two seconds. Only the listed
// browsers are read. Any thread.

#include <sys/types.h>

#include <optional>
#include <set>
#include <string>

#include "Platform/ax/AxElement.h"

namespace kestramond {

struct SiteContext {
    struct Page {
        std::string url;          // as the browser reports it
        std::string title;        // the web area's title, as read
        std::string windowTitle;  // read only when the page title is blank
        std::string appName;      // the browser's name, empty when the system gives none
        std::string domain;       // never empty
        bool operator==(const Page&) const = default;
    };
    struct WebArea {
        std::string url;
        std::string title;
        bool operator==(const WebArea&) const = default;
    };

    static constexpr float kTimeout = 0.08f;
    static constexpr double kFreshFor = 2.0;
    static constexpr int kMaxDepth = 8;
    static constexpr int kMaxNodes = 240;
    // A read longer than a frame is logged with its cost.
    static constexpr double kSlowRead = 0.016;

    // The bundle identifiers whose front page is read.
    static const std::set<std::string>& browsers();

    // The page of that app's front window, or none.
    static std::optional<Page> currentPage(const std::string& bundleId);
    // Depth first, in child order, from `element` at `depth` (callers pass 0 and a counter at 0,
    // which ends at the number of elements visited). A web area without a link is not entered.
    static std::optional<WebArea> findWebArea(const platform::AxElement& element, int depth,
                                              int& nodes);

private:
    struct FrontTab {
        std::optional<Page> page;
        std::optional<std::string> url;  // the web area's link, when one was found
        int nodes = 0;
    };
    static FrontTab pageOfFrontTab(pid_t pid, float timeout);
};

}  // namespace kestramond
