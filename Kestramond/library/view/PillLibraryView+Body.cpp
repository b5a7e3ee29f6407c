// The library column's frame: the header over the scrolling slot of its two faces, the pull that
// reveals the list, the list's opening and closing, the reset at every opening, the index rail.

#include <cmath>
#include <cstdio>

#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/library/view/SlotLayout.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/kit/GlassSuspendedKey.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/Layouts.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kLibraryBodyInfinity = 1e9;

// Runs `done` once `animation` has settled, unless the serial moved on meanwhile.
void libraryBodyAfter(const ui::Animation& animation, const std::shared_ptr<PillLibraryView::State>& state,
                      std::function<void()> done) {
    // Each call takes a new serial, so only the latest opening or closing completes. If the list
    // is reopened while it is still closing, the serial goes from, say, 4 to 5 and the closing's
    // callback, holding 4, does nothing.
    const int serial = ++state->revealSerial;
    platform::MainQueue::asyncAfter(animation.settleTime(), [state, serial, done = std::move(done)] {
        if (state->revealSerial == serial) done();
    });
}

}  // namespace

const ui::Animation& PillLibraryView::revealAnim() {
    static const ui::Animation anim = ui::Animation::easeOut(0.3);
    return anim;
}

double PillLibraryView::revealFor(double distance) {
    // The first 14 of a pull show nothing; beyond that the reveal rises ever more slowly towards 1
    // without reaching it. A distance of 84 gives d = 70 and 1 - 1/e, about 0.63.
    const double d = distance - 14;
    return d >= 0 ? 1 - std::exp(-d / 70) : 0;
}

// ---- Faces ----

void PillLibraryView::openList(const ui::Animation& animation, bool focus) const {
    // Opens in two steps. The reveal starts at once, but the list takes over the slot, and the
    // header its search field, only when the animation has settled. Until then searching is false
    // and the categories still take the clicks.
    state->expanded.reset();
    ui::withAnimation(animation, [&] { state->revealT = 1; });
    state->changed();
    std::shared_ptr<State> held = state;
    libraryBodyAfter(animation, held, [held, focus] {
        char line[64];
        std::snprintf(line, sizeof line, "[LIBFACE] list open done revealT=%.3f", held->revealT);
        DebugLog::write(line);
        held->listOwnsSlot = true;
        held->searching = true;
        // Focus comes after searching is set, because the text field exists only while searching.
        // A pull opens the list without taking the keyboard.
        if (focus) held->searchFocused = true;
        held->changed();
    });
}

void PillLibraryView::closeList() const {
    state->query.clear();
    state->searchFocused = false;
    // Jumps to the top without animation while the list still owns the slot, so the categories
    // come back at their beginning. The id is the one shownBody puts on the slot; before a scroll
    // view has been built there is no proxy, and the jump is skipped.
    if (state->scrollProxy->proxy)
        ui::withTransaction({std::nullopt, true},
                            [&] { state->scrollProxy->proxy->scrollTo(std::string("content-top"), ui::UnitPoint{0.5, 0}); });
    // The header changes back at once, whereas listOwnsSlot stays true until the fade has settled.
    // In between, the categories take no clicks and pulls move nothing.
    state->searching = false;
    ui::withAnimation(revealAnim(), [&] { state->revealT = 0; });
    state->changed();
    std::shared_ptr<State> held = state;
    libraryBodyAfter(revealAnim(), held, [held] {
        held->listOwnsSlot = false;
        held->changed();
    });
}

void PillLibraryView::pullChanged(double pull) const {
    // The raw pull is recorded even when it moves nothing. Only a positive pull over the
    // categories changes the reveal, and steps of 0.001 or less are dropped to spare a redraw.
    state->pull = pull;
    if (state->listOwnsSlot || pull <= 0) return;
    const double t = revealFor(pull);
    if (std::abs(t - state->revealT) > 0.001) {
        // No animation here: the reveal has to follow the hand directly instead of trailing behind
        // it.
        ui::withTransaction({std::nullopt, true}, [&] { state->revealT = t; });
        state->changed();
    }
}

void PillLibraryView::pullReleased(double t) const {
    state->pull = 0;
    // From 0.55 on the release commits and the rest of the reveal runs quickly, in 0.16 seconds;
    // 0.54 springs back to the categories. Springing back needs no completion step, since a pull
    // alone changes neither searching nor listOwnsSlot.
    if (t >= 0.55) {
        char line[64];
        std::snprintf(line, sizeof line, "[LIBFACE] commit by pull t=%.2f", t);
        DebugLog::write(line);
        state->expanded.reset();
        openList(ui::Animation::easeOut(0.16), false);
        return;
    }
    ui::withAnimation(ui::Animation::spring(0.34, 0.86), [&] { state->revealT = 0; });
    state->changed();
}

void PillLibraryView::searchTapped() const {
    // The capsule keeps its tap handler while it holds the text field, so clicks during a search
    // must end here and not restart the opening.
    if (state->searching) return;
    DebugLog::write("[LIBFACE] commit by click");
    state->expanded.reset();
    openList(revealAnim(), true);
}

void PillLibraryView::resetForOpening(int openCount) const {
    // Stored before anything else, so another body pass with the same count doesn't reset again
    // and wipe what the user has done since.
    state->seenOpenCount = openCount;
    DebugLog::write("[LIBFACE] open " + std::to_string(openCount) + " \u2014 reset to categories");
    ++state->revealSerial;  // an opening or closing under way no longer completes
    // Everything goes back in one transaction without animation, so the column appears on its
    // categories straight away and no old search is seen fading out.
    ui::withTransaction({std::nullopt, true}, [&] {
        state->searching = false;
        state->listOwnsSlot = false;
        state->revealT = 0;
        state->searchFocused = false;
        state->query.clear();
        state->expanded.reset();
        state->pull = 0;
    });
    state->changed();
}

void PillLibraryView::perfOpen() const {
    // Does nothing while a category is expanded or the list is already open, as openList would
    // close the category.
    if (state->searching || state->expanded) return;
    openList(ui::Animation::easeOut(0.16), false);
}

void PillLibraryView::perfClose() const {
    // An opening that hasn't settled yet isn't closed by this, since searching turns true only at
    // its end.
    if (!state->searching || state->expanded) return;
    closeList();
}

// ---- The body ----

KestramondModel* PillLibraryView::liveModel() const {
    // Once heldModel is set it alone decides, and the result is null when its model is gone. The
    // returned pointer doesn't keep the model alive, so use it at once and check it for null.
    if (!heldModel) return model;
    return heldModel->lock().get();
}

ui::View PillLibraryView::body(ui::Context& ctx) const {
    Probes::libraryBodyBuilt();
    // Renewed at every build, before any of the state changes below.
    state->redraw = ctx.invalidator();
    PillLibraryPanel& panelState = PillLibraryPanel::shared();
    ctx.observe(panelState);
    ctx.observe(PillLibrary::shared());

    // A new opening resets to the overview; performance runs open and close the list.
    const ui::StateRef<int> perfOpens = ctx.state("perfOpens", panelState.perfListOpens());
    const ui::StateRef<int> perfCloses = ctx.state("perfCloses", panelState.perfListCloses());
    // The reset comes before the performance runs, so a run asked for in the same pass starts from
    // the categories; the other way round, the reset would cancel it.
    if (panelState.openCount() != state->seenOpenCount) resetForOpening(panelState.openCount());
    if (perfOpens.get() != panelState.perfListOpens()) {
        // The new count is stored before the run, so a later pass doesn't repeat it. Only a
        // difference is looked for: two requests between two passes cause one run.
        perfOpens.set(panelState.perfListOpens());
        perfOpen();
    }
    if (perfCloses.get() != panelState.perfListCloses()) {
        perfCloses.set(panelState.perfListCloses());
        perfClose();
    }
    // The clipboard suggestion is mirrored at once, and again at each change.
    if (KestramondModel* model = liveModel()) {
        // Without a model both mirrors keep their last values. They are written only when they
        // differ, which leaves an unchanged suggestion untouched.
        const std::optional<SliceConfig>& clip = model->clipSuggestion();
        const bool fresh = model->clipSuggestionIsFresh();
        if (state->clipMirror != clip) state->clipMirror = clip;
        if (state->clipFreshMirror != fresh) state->clipFreshMirror = fresh;
    }
    return shownBody();
}

ui::View PillLibraryView::shownBody() const {
    const double u = unit();
    const std::shared_ptr<State> held = state;
    const bool owns = state->listOwnsSlot;
    const double t = state->revealT;

    // While the list owns the slot the categories stay in the tree but take no clicks, which
    // therefore reach the list below them in the z order. Their glass is suspended only when the
    // list is also fully shown: closing sets the reveal to 0 at once, so the glass is back while
    // the list still owns the slot.
    ui::View categoriesFace =
        (state->expanded ? expandedView(*state->expanded) : overviewColumn())
            .transaction([owns](ui::Transaction& tx) {
                if (owns) tx.disablesAnimations = true;
            })
            .modifier(RevealAway{t})
            .environmentChange([suspended = owns && t >= 0.999](ui::EnvironmentValues& env) {
                GlassSuspendedKey::write(env, suspended);
            })
            .allowsHitTesting(!owns)
            .zIndex(owns ? 1 : 0)
            .layoutValue(SlotFace::kKey, SlotFace::value(SlotFaceKind::categories));
    ui::View listFace;
    // The list is built only when some of it can be seen, so the resting overview doesn't pay for
    // it. At a reveal of exactly 0 without ownership there is no list face at all.
    if (owns || t > 0.001)
        listFace = searchList()
                       .transaction([owns](ui::Transaction& tx) {
                           if (!owns) tx.disablesAnimations = true;
                       })
                       .opacity(t)
                       .allowsHitTesting(owns)
                       .zIndex(owns ? 0 : 1)
                       .layoutValue(SlotFace::kKey, SlotFace::value(SlotFaceKind::list));

    std::vector<ui::View> faces{categoriesFace};
    if (!listFace.isEmpty()) faces.push_back(listFace);
    // The top inset keeps the content clear of the header floating above it. With u = 50 the
    // header runs from 33 to 68 and the content starts at 82. Change it together with the header's
    // padding and height below.
    ui::View slot =
        ui::CustomLayout(SlotLayout{owns}, std::move(faces))
            .flexFrame(std::nullopt, std::nullopt, kLibraryBodyInfinity, std::nullopt, std::nullopt, std::nullopt)
            .fixedSize(false, true)
            .padding(platform::EdgeInsets{0.98 * u + 0.46 * u + 10, 0.46 * u, 0.46 * u, 0.46 * u})
            .id(std::string("content-top"))
            // A point-high mark at the top of the content: shown exactly while the list rests
            // at its top.
            .overlay(ui::ColorView(ui::Color::clear)
                         .frame(std::nullopt, 1)
                         .onScrollVisibilityChange(0.5,
                                                   [held](bool top) {
                                                       // Reports that change nothing are dropped, so they
                                                       // cause no redraw.
                                                       if (held->atTop == top) return;
                                                       held->atTop = top;
                                                       held->changed();
                                                   }),
                     ui::Alignment::top())
            .background(ui::ColorView(ui::Color::clear).preference<LibraryHeightKey>(
                std::function<double(platform::Size)>([](platform::Size size) { return size.height; })));

    PullReveal pull;
    // Pulling reveals the list only from the categories; once the list owns the slot, the pull is
    // inactive.
    pull.active = !owns;
    pull.atTop = state->atTop;
    // The handlers outlive this view value, so they build a new one around the shared state. It
    // has no model: whatever is called this way, here and in the header, must work from the state
    // alone.
    pull.pull = [held](double p) { PillLibraryView(nullptr, held).pullChanged(p); };
    pull.onRelease = [held](double s) { PillLibraryView(nullptr, held).pullReleased(s); };
    if (const auto& window = PillLibraryPanel::shared().panel) pull.windowNumber = window->windowNumber();

    ui::View scroll = ui::ScrollViewReader([held, slot, pull, this](const ui::ScrollViewProxy& proxy) {
        // Kept in a shared box so that closeList and the index rail can scroll later, outside this
        // builder.
        held->scrollProxy->proxy = proxy;
        ui::View rail;
        // The rail needs the sections of the current rows, so listRows is called before the memo
        // is read and its result is dropped. Six sections give no rail, seven do.
        if (held->searching) {
            (void)listRows();
            const auto& list = held->cardsMemo.list;
            if (list && list->sections.size() >= 7) rail = indexRail(held->scrollProxy);
        }
        return ui::ScrollView(slot, ui::Axis::vertical, false)
            .background(ui::View(pull))
            .overlay(rail, ui::Alignment::trailing());
    });

    return ui::ZStack({scroll,
                       header()
                           .padding(platform::EdgeInsets{0.46 * u + 10, 0.46 * u, 0, 0.46 * u})
                           .flexFrame(std::nullopt, std::nullopt, kLibraryBodyInfinity, std::nullopt,
                                      std::nullopt, kLibraryBodyInfinity, ui::Alignment::top())},
                      ui::Alignment::top())
        .flexFrame(std::nullopt, std::nullopt, kLibraryBodyInfinity, std::nullopt, std::nullopt,
                   kLibraryBodyInfinity, ui::Alignment::top())
        .background(ui::ColorView(ui::Color::clear))
        .contentShape(ui::Rectangle{})
        .onPreferenceChange<LibraryHeightKey>([](const double& height) {
            // The height is measured behind the padded slot, so it includes the insets that make
            // room for the header.
            PillLibraryPanel::shared().lastContentHeight = height;
        });
}

ui::View PillLibraryView::header() const {
    const double u = unit();
    const std::shared_ptr<State> held = state;
    const ui::Capsule capsule{};
    // An expanded category replaces the search capsule with a back button, so a search can't be
    // started by a click until the user has gone back.
    if (state->expanded) {
        const LibraryCategory category = *state->expanded;
        return ui::HStack({ui::Symbol("chevron.left")
                               .font(ui::Font::system(10, ui::FontWeight::bold))
                               .foreground(ui::Color::secondary),
                           ui::Text(title(category)).font(ui::Font::system(13, ui::FontWeight::bold)),
                           ui::Spacer(0)},
                          5)
            .padding(platform::EdgeInsets{0, 0.28 * u, 0, 0.28 * u})
            .frame(std::nullopt, 0.7 * u)
            .flexFrame(std::nullopt, std::nullopt, kLibraryBodyInfinity, std::nullopt, std::nullopt, std::nullopt)
            .glassEffect(ui::Glass::regular(), capsule)
            .contentShape(capsule)
            .onTapGesture([held] {
                ui::withAnimation(revealAnim(), [&] { held->expanded.reset(); });
                held->changed();
            })
            .tag("libraryBack");
    }
    std::vector<ui::View> inside{ui::Symbol("magnifyingglass")
                                     .font(ui::Font::system(13))
                                     .foreground(ui::Color::secondary)};
    if (state->searching) {
        // The field reads and writes the shared state directly, so clearing the query elsewhere
        // empties it as well.
        inside.push_back(ui::TextField("Pill Library",
                                       ui::Binding<std::string>([held] { return held->query; },
                                                                [held](std::string q) {
                                                                    held->query = std::move(q);
                                                                    held->changed();
                                                                }))
                             .textFieldStyle(ui::TextFieldStyle::plain)
                             .textFieldFont(ui::Font::system(13))
                             .focused(ui::Binding<bool>([held] { return held->searchFocused; },
                                                        [held](bool on) {
                                                            // Only a real change of focus is logged and redrawn;
                                                            // writing back the same value ends here.
                                                            if (held->searchFocused == on) return;
                                                            held->searchFocused = on;
                                                            DebugLog::write(std::string("[LIBFACE] focus=") +
                                                                            (on ? "true" : "false") + " searching=" +
                                                                            (held->searching ? "true" : "false"));
                                                            held->changed();
                                                        }))
                             .tag("librarySearch"));
        // Clearing empties the query but leaves the list open, unlike Cancel, which goes back to
        // the categories.
        if (!state->query.empty())
            inside.push_back(ui::Button(ui::Symbol("xmark.circle.fill")
                                            .font(ui::Font::system(11))
                                            .foreground(ui::Color::tertiary),
                                        [held] {
                                            held->query.clear();
                                            held->changed();
                                        })
                                 .buttonStyle(ui::ButtonStyle::plain)
                                 .tag("libraryClear"));
    } else {
        inside.push_back(ui::Text("Pill Library").font(ui::Font::system(13)).foreground(ui::Color::secondary));
        inside.push_back(ui::Spacer(0));
    }
    ui::View search = ui::HStack(std::move(inside), 0.12 * u)
                          .padding(platform::EdgeInsets{0, 0.28 * u, 0, 0.28 * u})
                          .frame(std::nullopt, 0.7 * u)
                          .flexFrame(std::nullopt, std::nullopt, kLibraryBodyInfinity, std::nullopt,
                                     std::nullopt, std::nullopt)
                          .glassEffect(ui::Glass::regular(), capsule)
                          .animation(ui::Animation::spring(0.36, 0.86), state->searching)
                          .contentShape(capsule)
                          .onTapGesture([held] { PillLibraryView(nullptr, held).searchTapped(); })
                          .tag("librarySearchCapsule");
    std::vector<ui::View> row{search};
    // Appears together with the text field, once the opening has settled, because both depend on
    // searching.
    if (state->searching)
        row.push_back(ui::Button(ui::Text("Cancel").font(ui::Font::system(13)).foreground(ui::Color::accent),
                                 [held] { PillLibraryView(nullptr, held).closeList(); })
                          .buttonStyle(ui::ButtonStyle::plain)
                          .transition(ui::Transition::opacityOnly())
                          .tag("libraryCancel"));
    return ui::HStack(std::move(row), 0.24 * u);
}

ui::View PillLibraryView::indexRail(std::shared_ptr<ScrollProxyBox> proxy) const {
    const double u = unit();
    std::vector<std::string> present;
    // Before a list has been built there are no sections, and every letter comes out dimmed.
    if (const auto& list = state->cardsMemo.list)
        for (const LetterSection& section : list->sections) present.push_back(section.key);
    std::vector<ui::View> letters;
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ#";
    for (char c : alphabet) {
        const std::string letter(1, c);
        // Letters without a section are still drawn, so the rail always has its 27 marks and a
        // letter keeps its place whatever the search finds.
        const bool here = std::find(present.begin(), present.end(), letter) != present.end();
        ui::View text = ui::Text(letter)
                            .font(ui::Font::system(9, ui::FontWeight::semibold))
                            .foreground(here ? ui::Color::secondary : ui::Color::quaternary)
                            .tag("rail " + letter);
        // Only letters with a section react to a tap. The box is read at the time of the tap,
        // which gives the latest proxy, and the target "sec-A" for A must match the id given to
        // that section in the list.
        if (here)
            text = text.onTapGesture([proxy, letter] {
                if (!proxy->proxy) return;
                ui::withAnimation(ui::Animation::easeOut(0.2),
                                  [&] { proxy->proxy->scrollTo("sec-" + letter, ui::UnitPoint{0.5, 0}); });
            });
        letters.push_back(std::move(text));
    }
    return ui::VStack(std::move(letters), 0.02 * u).padding(platform::EdgeInsets{0, 0, 0, 0.16 * u});
}

}  // namespace kestramond
