#pragma once

// The platform's relative date formatter in its abbreviated units style ("5 min. ago",
// "in 2 hr."): the largest whole unit between the two dates, from seconds to years, worded by the
// locale's relative-time patterns. Immutable once made; any thread.

#include <memory>
#include <string>

#include "Platform/foundation/Date.h"

namespace platform {

class RelativeDateFormatter {
public:
    // English (United States) wording unless another locale identifier is given.
    explicit RelativeDateFormatter(const std::string& locale = "en_US");
    ~RelativeDateFormatter();
    RelativeDateFormatter(const RelativeDateFormatter&) = delete;
    RelativeDateFormatter& operator=(const RelativeDateFormatter&) = delete;

    // The text for `date` seen from `reference`: past dates read "… ago", later ones "in …".
    std::string localizedString(Date date, Date reference) const;
    std::string operator()(Date date, Date reference) const { return localizedString(date, reference); }

    // One formatter for the whole process, made on first use.
    static const RelativeDateFormatter& abbreviated();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
