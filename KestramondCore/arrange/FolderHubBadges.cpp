/*
 * Both offsets scale with the pill: at size 100 they are (42, -42) and (-42, -42).
 */
#include "KestramondCore/arrange/FolderHubBadges.h"

namespace kestramond {

platform::Size FolderHubBadges::pencil(double pillSize) {
    return {0.42 * pillSize, -0.42 * pillSize};
}

platform::Size FolderHubBadges::back(double pillSize) {
    return {-0.42 * pillSize, -0.42 * pillSize};
}

}  // namespace kestramond
