#include "Platform/appkit/LoginItems.h"

#include <cerrno>
#include <string_view>

#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"

namespace platform {

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

// A value of type string: backslash, newline, tab and carriage return are escaped.
std::string escapeString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

struct AutostartEntry {
    std::optional<std::string> exec;
    bool switchedOff = false;
};

// The keys of the main group that tell whether the entry starts this program.
AutostartEntry parse(std::string_view bytes) {
    AutostartEntry entry;
    bool inGroup = false;
    while (!bytes.empty()) {
        auto end = bytes.find('\n');
        std::string_view line = trimmed(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inGroup = line == kGroup;
            continue;
        }
        auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) continue;
        std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Exec") entry.exec = std::string(value);
        if (key == "Hidden" && value == "true") entry.switchedOff = true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") entry.switchedOff = true;
    }
    return entry;
}

std::string describe(const char* what, const std::filesystem::path& path, const FileResult& result) {
    return std::string(what) + " " + path.string() + ": " + result.message();
}

}  // namespace

LoginItems LoginItems::mainApp() {
    return LoginItems(Bundle::main().identifier(), Bundle::main().executablePath());
}

LoginItems::LoginItems(std::string identifier, std::filesystem::path executable)
    : identifier_(std::move(identifier)), executable_(std::move(executable)) {}

std::filesystem::path LoginItems::entryPath() const {
    return Paths::autostart() / (identifier_ + ".desktop");
}

std::string LoginItems::execValue(const std::filesystem::path& executable) {
    // One argument in double quotes, with ", `, $ and \ escaped by a backslash; a literal % is
    // written %% so that it is not read as a field code. The string escapes come last, as a
    // reader undoes them first.
    std::string quoted = "\"";
    for (char c : executable.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return escapeString(quoted);
}

LoginItems::Status LoginItems::status() const {
    auto contents = Files::read(entryPath());
    if (!contents) return contents.error == ENOENT ? Status::notRegistered : Status::notFound;
    if (executable_.empty()) return Status::notFound;
    AutostartEntry entry = parse(contents.bytes);
    if (entry.exec != execValue(executable_)) return Status::notFound;
    return entry.switchedOff ? Status::requiresApproval : Status::enabled;
}

std::optional<std::string> LoginItems::register_() {
    if (executable_.empty()) return "the program's executable cannot be found";
    const auto path = entryPath();
    if (auto made = Files::createDirectories(path.parent_path()); !made)
        return describe("cannot create", path.parent_path(), made);
    std::string bytes = std::string(kGroup) + "\n";
    bytes += "Type=Application\n";
    bytes += "Name=" + escapeString(executable_.filename().string()) + "\n";
    bytes += "Exec=" + execValue(executable_) + "\n";
    bytes += "X-GNOME-Autostart-enabled=true\n";
    if (auto written = Files::writeAtomically(path, bytes); !written)
        return describe("cannot write", path, written);
    return std::nullopt;
}

std::optional<std::string> LoginItems::unregister() {
    const auto path = entryPath();
    auto removed = Files::remove(path);
    if (!removed && removed.error != ENOENT) return describe("cannot remove", path, removed);
    return std::nullopt;
}

}  // namespace platform
