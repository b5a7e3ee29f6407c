// The sound picker's views: the head with the search field, the list of sections with pinned
// headers, each row's keep and play buttons, and the foot. They hold only the search field's focus
// and each row's hover; everything else is the model's.

#include <limits>

#include "Kestramond/feel/SoundPicker.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Material;

namespace {

constexpr double kPickerWide = std::numeric_limits<double>::infinity();

// The infinite maximum width lets the view take all the width it is offered, with its content at
// the leading edge.
ui::View pickerFullWidth(ui::View v) {
    return v.flexFrame(std::nullopt, std::nullopt, kPickerWide, std::nullopt, std::nullopt,
                       std::nullopt, ui::Alignment::leading());
}

// One sound's row, made of two buttons side by side: the wide label keeps the sound, the small
// circle only plays it. The row does not touch the model itself; it calls the two closures it was
// given.
struct SoundPickerRow {
    SoundPickerEntry entry;
    bool picked = false;
    std::function<void()> play;
    std::function<void()> keep;

    ui::View body(ui::Context& ctx) const {
        // The hover flag lives in the context's state because the row value itself is rebuilt with
        // each pass and would forget it.
        auto hovering = ctx.state<bool>("hovering", false);
        const bool hovered = hovering.get();
        // The checkmark is laid out even when the row is not picked, only with opacity 0, so the
        // titles line up. The rectangular content shape makes the empty space after a short title
        // clickable too.
        ui::View label =
            pickerFullWidth(ui::HStack({ui::Symbol("checkmark")
                                            .font(Font::system(11, FontWeight::bold))
                                            .frame(14, std::nullopt)
                                            .opacity(picked ? 1 : 0),
                                        ui::Text(entry.title)
                                            .font(Font::system(13, picked ? FontWeight::semibold
                                                                          : FontWeight::regular)),
                                        ui::Spacer(0)},
                                       8)
                                .padding(EdgeInsets{7, 18, 7, 0}))
                .contentShape(ui::Rectangle{});
        // Neither button takes the keyboard focus, so trying out sounds does not pull it from the
        // search field.
        ui::View keepButton = ui::Button(label, keep)
                                  .buttonStyle(ui::ButtonStyle::plain)
                                  .focusable(false)
                                  .tag("keep " + entry.id);
        ui::View playButton =
            ui::Button(ui::Symbol("play.fill")
                           .font(Font::system(9))
                           .frame(24, 24)
                           .background(ui::fill(ui::Circle{},
                                                Color::primary.opacity(hovered ? 0.14 : 0.07))),
                       play)
                .buttonStyle(ui::ButtonStyle::plain)
                .focusable(false)
                .help("Play")
                .tag("play " + entry.id)
                .padding(EdgeInsets{0, 0, 0, 16});
        // The hover is watched on the whole row, so pointing at the name also darkens the play
        // circle from 0.07 to 0.14. The handler holds its own copy of the state handle, since it
        // runs after `body` has returned.
        return ui::HStack({keepButton, playButton}, 0)
            .background(ui::ColorView(hovered ? Color::primary.opacity(0.05) : Color::clear))
            .onHover([hovering](bool inside) { hovering.set(inside); });
    }
};

ui::View soundPickerHeader(SoundPickerModel* model, const SoundPickerSection& section) {
    // The untitled section with the Default row gets an empty view for a header.
    if (section.title.empty()) return {};
    std::vector<ui::View> parts;
    if (section.folds)
        parts.push_back(ui::Symbol(section.open ? "chevron.down" : "chevron.right")
                            .font(Font::system(9, FontWeight::bold))
                            .frame(10, std::nullopt));
    // 32 bytes are ample: the longest 64-bit number takes 20 characters with its sign, plus the
    // closing zero.
    char count[32];
    std::snprintf(count, sizeof count, "%lld", static_cast<long long>(section.total));
    parts.push_back(ui::Text(section.title).font(Font::system(11, FontWeight::semibold)));
    parts.push_back(ui::Text(count)
                        .font(Font::system(10, FontWeight::medium).withMonospacedDigits())
                        .padding(EdgeInsets{1, 5, 1, 5})
                        .background(ui::fill(ui::Capsule{}, Color::primary.opacity(0.08))));
    parts.push_back(ui::Spacer());
    // The material behind the label covers the rows that scroll beneath a pinned header.
    ui::View label = pickerFullWidth(ui::HStack(std::move(parts), 6)
                                         .foreground(Color::secondary)
                                         .padding(EdgeInsets{12, 18, 4, 18}))
                         .background(ui::ColorView(Material::regular))
                         .contentShape(ui::Rectangle{});
    // `section` is a reference to an element of the caller's list, which is gone by the time of a
    // click, so the closure takes copies.
    const std::string title = section.title;
    const bool folds = section.folds;
    return ui::Button(label,
                      [model, title, folds] {
                          // During a search a click still flips the stored fold, but the section
                          // stays open and the change shows only once the search is cleared.
                          if (folds) model->toggle(title);
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag("section " + title);
}

}  // namespace

ui::View SoundPickerRoot::body(ui::Context& ctx) const {
    // Without this the view would not be rebuilt when the search, the folds or the pick change in
    // the model.
    ctx.observe(*model);
    auto searching = ctx.state<bool>("searching", false);
    SoundPickerModel* m = model;
    const SoundCue cue = m->cue();

    // The field has no text of its own: it reads from and writes to the model, so each edit
    // filters the rows anew.
    ui::Binding<std::string> search([m] { return m->search(); },
                                    [m](std::string text) { m->search = std::move(text); });
    std::vector<ui::View> bar = {
        ui::Symbol("magnifyingglass").foreground(Color::secondary),
        ui::TextField("Search sounds", search)
            .textFieldStyle(ui::TextFieldStyle::plain)
            .focused(searching.binding())
            .tag("search"),
    };
    // This tests the raw text, so a query of blanks can be cleared too, although `sections` treats
    // it as no search.
    if (!m->search().empty())
        bar.push_back(ui::Button(ui::Symbol("xmark.circle.fill").foreground(Color::secondary),
                                 [m] { m->search = std::string(); })
                          .buttonStyle(ui::ButtonStyle::plain)
                          .tag("clear search"));
    ui::View head =
        ui::VStack({ui::Text(std::string(cue.title())).font(Font::system(17, FontWeight::semibold)),
                    ui::Text(std::string(cue.where_()))
                        .font(Font::system(12))
                        .foreground(Color::secondary),
                    ui::HStack(std::move(bar), 6)
                        .padding(8)
                        .background(ui::fill(ui::RoundedRectangle{8, Corners::continuous},
                                             Color::quaternary.opacity(0.5)))
                        .padding(EdgeInsets{6, 0, 0, 0})},
                   4, ui::HorizontalAlignment::leading)
            .padding(EdgeInsets{28, 18, 12, 18});

    std::vector<ui::LazySection> lazy;
    const auto picked = m->picked();
    for (const SoundPickerSection& section : m->sections()) {
        // Rows are built on demand, possibly long after this loop has ended, so the builder shares
        // ownership of the entries. Copying the builder then copies a pointer and not the list.
        auto entries = std::make_shared<std::vector<SoundPickerEntry>>(section.entries);
        std::vector<std::string> ids;
        for (const auto& e : *entries) ids.push_back(e.id);
        // A folded section has no entries, so its row count here is 0 and only the header appears;
        // the number in the header comes from `total` instead.
        lazy.push_back({soundPickerHeader(m, section), static_cast<int>(entries->size()),
                        [m, entries, picked](int i) -> ui::View {
                            const SoundPickerEntry& e = (*entries)[static_cast<std::size_t>(i)];
                            const auto stored = e.stored;
                            // Both sides are optionals: with nothing stored, `picked` is empty and
                            // equals the Default row's empty `stored`, which gets the checkmark. A
                            // pick of "kit:soft/tap" marks the row with exactly that value.
                            return SoundPickerRow{e, e.stored == picked,
                                                  [m, stored] { m->play(stored); },
                                                  [m, stored] { m->keep(stored); }};
                        },
                        ui::idsOf(std::move(ids))});
    }
    ui::View list =
        ui::ScrollView(ui::LazyVStack(std::move(lazy), 0, ui::HorizontalAlignment::leading, true)
                           .padding(EdgeInsets{0, 0, 12, 0}));

    ui::View foot = ui::HStack({ui::Text("\u25b6 plays a sound \u00b7 click its name to keep it")
                                    .font(Font::system(11))
                                    .foreground(Color::secondary)
                                    .fixedSize(),
                                ui::Spacer()})
                        .padding(EdgeInsets{10, 18, 10, 18});

    // The content may shrink to 380 by 420 and grow without limit, within a window that starts at
    // 460 by 560. On appearing it puts the focus in the search field, so the user can type at
    // once.
    return ui::VStack({head, ui::Divider(), list, ui::Divider(), foot}, 0,
                      ui::HorizontalAlignment::leading)
        .flexFrame(380, std::nullopt, kPickerWide, 420, std::nullopt, kPickerWide,
                   ui::Alignment::topLeading())
        .background(ui::ColorView(Material::regular))
        .onAppear([searching] { searching.set(true); });
}

}  // namespace kestramond
