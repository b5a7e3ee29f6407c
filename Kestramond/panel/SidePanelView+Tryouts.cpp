// The try-outs tab: folder behaviours still being tried, each a switch the ring reads when it
// decides.

#include "Kestramond/panel/SidePanelView.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

// The two switches don't depend on each other. Each binding changes the panel's copy, then the
// handler sets its one flag in a freshly read config and saves it, so flipping one can't bring
// back an older value of the other. Rows and divider stand in one fixed list without spacing.
ui::View SidePanelView::tryoutsCardContent() const {
    return ui::VStack(
        {toggleRow("Open folders on hover",
                   "Try-out: a folder opens as soon as you hover it, sliding out as usual",
                   "cursorarrow.rays", bind(&SidePanelState::folderHoverOpenOn),
                   [](bool on) { writeThrough([on](RadialConfig& c) { c.folderOpensOnHover = on; }); }),
         divider(),
         toggleRow("Catch the swipe",
                   "A swipe that opens a folder snaps the pointer to its centre; your finger is "
                   "ignored until you lift it",
                   "hand.raised", bind(&SidePanelState::folderGlideCatchOn),
                   [](bool on) { writeThrough([on](RadialConfig& c) { c.folderGlideCatch = on; }); })},
        0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
