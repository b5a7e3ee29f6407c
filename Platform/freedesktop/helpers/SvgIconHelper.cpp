// The SVG icon helper (`kSvgIconHelper`): draws one SVG file at a size and writes its PNG to the
// standard output. It runs for a moment per icon, so that librsvg and the libraries under it are
// mapped in it and never in the program that asked.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/freedesktop/IconTheme.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    char* end = nullptr;
    const long pixels = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || pixels <= 0 || pixels > 4096) return 2;
    const auto image = platform::freedesktop::drawSvgIcon(argv[1], static_cast<int>(pixels));
    if (!image) return 1;
    const auto png = image->pngData();
    if (!png) return 1;
    std::string_view left = *png;
    while (!left.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, left.data(), left.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return 1;
        left.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}
