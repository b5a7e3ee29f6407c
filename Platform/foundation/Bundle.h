#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Coding.h"

namespace platform {

// The application's own bundle: its identifier, version, whether this is a developer build, where
// the executable is, and its shipped resources.
class Bundle {
public:
    static constexpr std::string_view kIdentifier = "com.kestramond.app";

    static Bundle& main();

    std::string identifier() const { return std::string(kIdentifier); }
    // "1.0.0", from the project's version.
    std::string shortVersion() const;
    // A value of the bundle's information list: "CFBundleIdentifier", "CFBundleShortVersionString";
    // none when the list has no such key.
    std::optional<Json> infoValue(const std::string& key) const;
    // Tests replace a value of the list, or take it out (none), until `reset`.
    void setInfoValue(const std::string& key, std::optional<Json> value);
    // Set when the program is built with KESTRAMOND_DEVELOPER_BUILD; tests may switch it.
    bool isDeveloperBuild() const { return developerBuild_.load(); }
    void setDeveloperBuild(bool on) { developerBuild_.store(on); }
    // Puts every switch back to the built value (tests, between cases).
    void reset();

    std::filesystem::path executablePath() const;
    // The folder that holds the executable; the bundle's place on this system.
    std::filesystem::path bundlePath() const;

    // A shipped resource, "name.extension" (or "name" when the extension is empty), from the
    // resource folder (or a folder of it); none when it is not there. The folder is "Resources" beside the executable
    // when that exists, else the source tree's Kestramond/Resources.
    std::optional<std::filesystem::path> resource(std::string_view name,
                                                  std::string_view extension = {},
                                                  std::string_view subdirectory = {}) const;
    std::filesystem::path resourceDirectory() const;
    // Tests point resources at a folder of their own; an empty path restores the default.
    void setResourceDirectory(const std::filesystem::path& folder);

    // The identifier that another bundle's information list ("Contents/Info.plist" in the bundle
    // at that path) gives; none when the list is missing, larger than `kMaxInfoListBytes`,
    // unreadable or without one. Any thread.
    static constexpr std::uint64_t kMaxInfoListBytes = 1u << 20;
    static std::optional<std::string> identifierOfBundle(const std::filesystem::path& bundle);
    // The "CFBundleIdentifier" string of an information list in its XML form: the first such key,
    // followed by a non-empty string element, with the five XML entities decoded; none otherwise.
    static std::optional<std::string> identifierInInfoList(std::string_view xml);
    // Any string value of an information list in its XML form, read the same way.
    static std::optional<std::string> stringInInfoList(std::string_view xml, std::string_view key);
    // A string value of another bundle's information list; none as for `identifierOfBundle`.
    static std::optional<std::string> infoStringOfBundle(const std::filesystem::path& bundle,
                                                         std::string_view key);

private:
    Bundle();

    static bool builtAsDeveloperBuild();

    std::atomic<bool> developerBuild_;
    mutable std::mutex mutex_;
    std::filesystem::path resourceOverride_;
    std::map<std::string, std::optional<Json>> infoOverrides_;
};

}  // namespace platform
