#pragma once

// Collects the diagnostic log's lines through its live hook. Lines arrive once the log queue and
// the main queue have run (`runUntilIdle()`).

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/log/DebugLog.h"

namespace kestramond::testing {

class LogCapture {
public:
    LogCapture() {
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { DebugLog::setOnLine(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whole lines, stamp included.
    const std::vector<std::string>& lines() const { return lines_; }

    // The messages, without the "[HH:mm:ss.SSS] " stamp.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            out.push_back(line.size() >= kStampWidth ? line.substr(kStampWidth) : line);
        return out;
    }

    // The messages that start with `prefix`, in order.
    std::vector<std::string> startingWith(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const std::string& m : messages())
            if (std::string_view(m).substr(0, prefix.size()) == prefix) out.push_back(m);
        return out;
    }

    bool contains(std::string_view message) const {
        auto all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }

    void clear() { lines_.clear(); }

private:
    static constexpr std::size_t kStampWidth = 15;  // "[00:00:00.000] "
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
