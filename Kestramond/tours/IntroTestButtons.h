#pragma once

// A developer aid: a small floating panel with two buttons that replay the intro, with or without
// the onboarding window after it. Shown while `showIntroTestButtons` is on. Main thread.

#include <memory>

#include "Platform/ui/View.h"

namespace platform {
class Panel;
}

namespace kestramond {

struct IntroTestButtonsView {
    platform::ui::View body(platform::ui::Context& ctx) const;
    bool operator==(const IntroTestButtonsView&) const = default;
};

class IntroTestButtons {
public:
    static IntroTestButtons& shared();
    // On shows the panel once (an existing one is neither moved nor raised); off closes it.
    static void sync(bool enabled);
    void show();
    platform::Panel* panel() const { return panel_.get(); }

private:
    IntroTestButtons() = default;
    std::shared_ptr<platform::Panel> panel_;
};

}  // namespace kestramond
