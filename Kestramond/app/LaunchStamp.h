#pragma once

// Which executable file runs, compared with the one that ran last: the stamp in
// `binary-stamp.txt` of the configuration folder, and the launch kind "FIRST", "SAME" or "NEW".

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/foundation/Files.h"

namespace kestramond {

struct LaunchStamp {
    static constexpr const char* kFileName = "binary-stamp.txt";

    // inode "|" modification time in whole seconds since 1970.
    static std::string stamp(const platform::FileInfo& executable);
    // "FIRST" without a previous stamp, "SAME" when it equals the current one, else "NEW".
    static std::string kind(const std::optional<std::string>& previous, const std::string& current);

    // Reads the previous stamp, writes the current one (atomically; a failed write is ignored)
    // and returns the log line "[LAUNCHKIND] …"; none when the executable's file status cannot be
    // read (then nothing is written).
    static std::optional<std::string> record(const std::filesystem::path& executable,
                                             const std::filesystem::path& configDir,
                                             const std::string& buildLabel);
};

}  // namespace kestramond
