#pragma once

// Environment variables changed for a while (a test, the programs it starts) and put back as
// they were: every name goes back to what it was before its first change, the last changed first.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

class EnvironmentChanges {
public:
    EnvironmentChanges() = default;
    ~EnvironmentChanges() { restore(); }
    EnvironmentChanges(const EnvironmentChanges&) = delete;
    EnvironmentChanges& operator=(const EnvironmentChanges&) = delete;

    // Sets `name` to `value`; none unsets it.
    void set(const char* name, const std::optional<std::string>& value);
    // Puts back every variable changed since the last time.
    void restore();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace platform::testing
