/*
 * Identifies the executable by inode and whole modification second, and compares that with the
 * text kept in the configuration folder. The public entry stamps the file, reads the earlier stamp
 * before overwriting it, and builds the log line from both.
 */
#include "Kestramond/app/LaunchStamp.h"

#include <cmath>

#include "Platform/foundation/Text.h"

namespace kestramond {

std::string LaunchStamp::stamp(const platform::FileInfo& executable) {
    // Floor rounds toward the past: 12.9 gives 12, -0.5 gives -1.
    auto seconds = static_cast<long long>(std::floor(executable.modified.secondsSince1970));
    return std::to_string(executable.inode) + "|" + std::to_string(seconds);
}

std::string LaunchStamp::kind(const std::optional<std::string>& previous,
                              const std::string& current) {
    if (!previous) return "FIRST";
    return *previous == current ? "SAME" : "NEW";
}

std::optional<std::string> LaunchStamp::record(const std::filesystem::path& executable,
                                               const std::filesystem::path& configDir,
                                               const std::string& buildLabel) {
    if (executable.empty()) return std::nullopt;
    auto info = platform::Files::info(executable);
    if (!info) return std::nullopt;
    const std::string current = stamp(*info);

    const auto file = configDir / kFileName;
    std::optional<std::string> previous;
    // Trimming lets a file with a trailing newline still compare as SAME. Unreadable or non-UTF-8
    // content counts as no previous stamp, hence FIRST.
    if (auto read = platform::Files::read(file); read && platform::text::isValidUtf8(read.bytes))
        previous = std::string(platform::text::trimWhitespaceAndNewlines(read.bytes));

    // The folder may not exist before the first configuration is written.
    platform::Files::createDirectories(configDir);
    platform::Files::writeAtomically(file, current);

    return "[LAUNCHKIND] binary=" + kind(previous, current) + " stamp=" + current +
           " prev=" + previous.value_or("-") + " build=" + buildLabel;
}

}  // namespace kestramond
