#pragma once

// A keyboard cursor over a short list, remembered by the row's id so that the highlight survives
// the list being rebuilt as the user types. Pure.

#include <optional>
#include <string>
#include <vector>

namespace kestramond {

struct ListCursor {
    enum class Step { down, up };

    std::optional<std::string> id;

    bool operator==(const ListCursor&) const = default;

    // Down goes to the next row (staying on the last), up to the previous one (leaving the list
    // from the first); from no row, or a row that is gone, down goes to the first, up to the last.
    void move(Step step, const std::vector<std::string>& ids);
    // Forgets a row that is no longer in the list.
    void follow(const std::vector<std::string>& ids);
    // The highlighted row when it is in the list, else the first row, else none.
    std::optional<std::string> pick(const std::vector<std::string>& ids) const;
};

}  // namespace kestramond
