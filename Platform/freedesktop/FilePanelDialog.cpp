#include "Platform/freedesktop/FilePanelDialog.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <utility>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/freedesktop/DesktopEntries.h"
#include "Platform/freedesktop/DesktopWorkspace.h"
#include "Platform/freedesktop/IconTheme.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/AlertDialogs.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace platform::freedesktop {

namespace fs = std::filesystem;

namespace {

constexpr double kFilePanelWidth = 640;
constexpr double kFilePanelHeight = 420;
constexpr double kFilePanelPadding = 16;
// The key codes that answer the panel.
constexpr std::uint16_t kFilePanelReturn = 36, kFilePanelEnter = 76, kFilePanelEscape = 53,
                        kFilePanelTab = 48;
// An application's icon in a row: drawn 18 points square from a theme's 32-pixel picture.
constexpr int kFilePanelIconPixels = 32;
// How long one turn of the panel's loop waits for the server at most.
constexpr double kFilePanelTurn = 0.5;
// Where macOS keeps applications; a Linux desktop keeps their entries here.
constexpr const char* kFilePanelMacApplications = "/Applications";
constexpr const char* kFilePanelApplications = "/usr/share/applications";

std::string filePanelLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool filePanelNameBefore(const std::string& a, const std::string& b) {
    const std::string la = filePanelLower(a), lb = filePanelLower(b);
    return la != lb ? la < lb : a < b;
}

std::string filePanelShown(const fs::path& folder, const fs::path& home) {
    const std::string text = folder.string(), h = home.string();
    if (!h.empty() && text == h) return "~";
    if (!h.empty() && text.size() > h.size() && text.compare(0, h.size(), h) == 0 &&
        text[h.size()] == '/')
        return "~" + text.substr(h.size());
    return text;
}

// The application a desktop entry stands for, as menus and launchers show it; none for other
// files and for entries that do not parse.
std::optional<DesktopEntry> filePanelApp(const fs::path& path) {
    if (path.extension() != ".desktop") return std::nullopt;
    std::optional<DesktopEntry> entry = desktopEntryAt(path);
    if (!entry || entry->type != "Application") return std::nullopt;
    return entry;
}

// Icon `name` as the desktop's icon theme draws it; none where no theme has it.
std::optional<drawing::Image> filePanelIcon(const std::string& name) {
    if (const auto* desktop = dynamic_cast<const DesktopWorkspace*>(&Workspace::shared()))
        return desktop->themedIcon(name, kFilePanelIconPixels);
    const std::optional<fs::path> file = findIcon(name, kFilePanelIconPixels, configuredIconTheme());
    return file ? loadIcon(*file, kFilePanelIconPixels) : std::nullopt;
}

bool filePanelIsFolder(const fs::path& path) {
    const auto info = Files::info(path);
    return info && info->isDirectory;
}

struct FilePanelBody {
    std::function<ui::View(ui::Context&)> make;
    ui::View body(ui::Context& ctx) const { return make(ctx); }
};

}  // namespace

std::vector<FileEntry> fileEntriesOf(const fs::path& folder, const FileFilter& filter, bool files) {
    std::vector<FileEntry> folders, plain;
    const auto names = Files::list(folder);
    if (!names) return {};
    const std::vector<std::string> desktops = currentDesktops();
    for (const std::string& name : *names) {
        if (name.empty() || name.front() == '.') continue;
        if (filePanelIsFolder(folder / name)) {
            folders.push_back({name, true, {}, {}});
        } else if (files && filter.matches(name)) {
            const std::optional<DesktopEntry> app = filePanelApp(folder / name);
            if (!app) plain.push_back({name, false, {}, {}});
            else if (shownInMenus(*app, desktops)) plain.push_back({name, false, app->name, app->icon});
        }
    }
    const auto byName = [](const FileEntry& a, const FileEntry& b) {
        return filePanelNameBefore(a.shown(), b.shown());
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(plain.begin(), plain.end(), byName);
    folders.insert(folders.end(), plain.begin(), plain.end());
    return folders;
}

fs::path filePanelResolve(const std::string& typed, const fs::path& folder, const fs::path& home) {
    fs::path path;
    if (typed == "~")
        path = home;
    else if (typed.rfind("~/", 0) == 0)
        path = home / typed.substr(2);
    else if (!typed.empty() && typed.front() == '/')
        path = typed;
    else
        path = folder / typed;
    path = path.lexically_normal();
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::optional<std::string> filePanelComplete(const std::string& typed, const fs::path& folder,
                                             const fs::path& home, const FileFilter& filter,
                                             bool files) {
    // The typed folder part stays as typed; the last part is completed.
    const std::size_t slash = typed.rfind('/');
    const std::string kept = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
    const std::string start = slash == std::string::npos ? typed : typed.substr(slash + 1);
    if (kept.empty() && start == "~") return std::string("~/");
    const fs::path in = kept.empty() ? folder : filePanelResolve(kept, folder, home);
    std::vector<FileEntry> candidates;
    for (FileEntry& e : fileEntriesOf(in, filter, files))
        if (e.name.compare(0, start.size(), start) == 0) candidates.push_back(std::move(e));
    if (candidates.empty()) return std::nullopt;
    std::string shared = candidates.front().name;
    for (const FileEntry& e : candidates) {
        std::size_t n = 0;
        while (n < shared.size() && n < e.name.size() && shared[n] == e.name[n]) ++n;
        shared.resize(n);
    }
    std::string completed = kept + shared;
    if (candidates.size() == 1 && candidates.front().folder) completed += "/";
    if (completed == typed) return std::nullopt;
    return completed;
}

// ---- The panel --------------------------------------------------------------------------------

struct FilePanelDialog::Model {
    bool open = false;
    bool chooseFiles = true;
    bool chooseFolders = false;
    fs::path home;
    std::string proposedName;
    std::vector<FileFilter> filters;
    ui::Observed<fs::path> folder;
    ui::Observed<std::vector<FileEntry>> entries;
    ui::Observed<std::string> typed;
    ui::Observed<std::optional<std::string>> selection;
    ui::Observed<int> filter{0};
    ui::Observed<std::string> error;
    ui::Observed<bool> fieldFocused{true};
    // Set once answered: the chosen files, or none for Cancel.
    std::optional<std::optional<std::vector<fs::path>>> answer;
    // Asks whether an existing file may be replaced (on a later turn of the main loop), and
    // whether the question is out.
    std::function<void(fs::path)> confirmReplace;
    bool asking = false;
    // The applications' icons by name, each looked up once.
    std::map<std::string, std::optional<drawing::Image>> icons;

    const std::optional<drawing::Image>& iconNamed(const std::string& name) {
        auto it = icons.find(name);
        if (it == icons.end()) it = icons.emplace(name, filePanelIcon(name)).first;
        return it->second;
    }

    const FileFilter& currentFilter() const {
        const int at = std::clamp(filter.peek(), 0, static_cast<int>(filters.size()) - 1);
        return filters[static_cast<std::size_t>(at)];
    }
    bool listsFiles() const { return !open || chooseFiles; }

    void enter(const fs::path& to) {
        folder = to;
        entries = fileEntriesOf(to, currentFilter(), listsFiles());
        selection = std::nullopt;
        error = std::string();
        if (open) typed = std::string();
    }
    void reload() { entries = fileEntriesOf(folder.peek(), currentFilter(), listsFiles()); }

    void cancel() {
        if (!answer) answer = std::optional<std::vector<fs::path>>();
    }
    void choose(fs::path path) {
        if (!answer) answer = std::optional<std::vector<fs::path>>(std::vector<fs::path>{std::move(path)});
    }

    // Return, the default button, or a double click on `name`.
    void accept(std::optional<std::string> clicked = std::nullopt) {
        if (answer || asking) return;
        std::string text = clicked ? *clicked : typed.peek();
        if (text.empty() && open && selection.peek()) text = *selection.peek();
        if (text.empty()) {
            error = std::string(open ? "Choose a file, or type its path." : "Type a name for the file.");
            return;
        }
        const bool enterOnly = clicked || text.back() == '/';
        const fs::path path = filePanelResolve(text, folder.peek(), home);
        if (filePanelIsFolder(path)) {
            // A folder is entered, unless an open panel that chooses folders answers with it.
            if (open && chooseFolders && !enterOnly) return choose(path);
            enter(path);
            if (!open) typed = proposedName;
            return;
        }
        if (open) {
            if (!Files::exists(path)) {
                error = "There is no file at \u201C" + filePanelShown(path, home) + "\u201D.";
                return;
            }
            if (!chooseFiles) {
                error = std::string("Choose a folder.");
                return;
            }
            if (!currentFilter().matches(path.filename().string())) {
                error = "\u201C" + path.filename().string() + "\u201D is not one of the " +
                        currentFilter().name + " this panel takes.";
                return;
            }
            return choose(path);
        }
        fs::path target = path;
        if (!filePanelIsFolder(target.parent_path())) {
            error = "The folder \u201C" + filePanelShown(target.parent_path(), home) +
                    "\u201D does not exist.";
            return;
        }
        // A name without an extension takes the type's first.
        const FileFilter& type = currentFilter();
        if (!target.has_extension() && !type.patterns.empty() &&
            type.patterns.front().rfind("*.", 0) == 0)
            target += type.patterns.front().substr(1);
        if (Files::exists(target) && confirmReplace) {
            asking = true;
            confirmReplace(target);
            return;
        }
        choose(target);
    }
};

FilePanelDialog::~FilePanelDialog() = default;

std::optional<std::vector<fs::path>> FilePanelDialog::run(SavePanel& panel, bool open) {
    auto& app = Application::shared();
    auto m = std::make_shared<Model>();
    m->open = open;
    if (const auto* opening = dynamic_cast<const OpenPanel*>(&panel)) {
        m->chooseFiles = opening->canChooseFiles;
        m->chooseFolders = opening->canChooseDirectories;
    }
    m->home = Paths::home();
    m->proposedName = panel.nameFieldStringValue;
    m->filters = fileFiltersFor(panel.allowedContentTypes);
    fs::path start = m->home;
    if (panel.directoryURL) {
        if (filePanelIsFolder(*panel.directoryURL))
            start = *panel.directoryURL;
        else if (*panel.directoryURL == kFilePanelMacApplications &&
                 filePanelIsFolder(kFilePanelApplications))
            start = kFilePanelApplications;
    }
    m->enter(start);
    if (!open) m->typed = m->proposedName;

    const std::string title = panel.title().empty() ? std::string(open ? "Open" : "Save") : panel.title();
    const std::string confirm = open ? "Open" : "Save";
    using namespace ui;
    auto host = std::make_shared<HostingView>(View(FilePanelBody{[m, title, confirm](Context&) {
        const double infinity = std::numeric_limits<double>::infinity();
        const fs::path folder = m->folder();
        std::vector<std::string> ids;
        const std::vector<FileEntry>& entries = m->entries();
        for (const FileEntry& e : entries) ids.push_back(e.name);
        const auto entryOf = [entries](const std::string& name) {
            for (const FileEntry& e : entries)
                if (e.name == name) return e;
            return FileEntry{name, false, {}, {}};
        };
        const auto isFolder = [entryOf](const std::string& name) { return entryOf(name).folder; };
        View list = List(
            Binding<std::optional<std::string>>(
                [m] { return m->selection(); },
                [m, isFolder](std::optional<std::string> name) {
                    m->selection = name;
                    m->error = std::string();
                    // A file's name goes into the field; so does a folder's where one is chosen.
                    if (name && (!isFolder(*name) || (m->open && m->chooseFolders)))
                        m->typed = *name;
                }),
            ids, [m, entryOf](const std::string& name) {
                const FileEntry entry = entryOf(name);
                std::optional<drawing::Image> icon;
                if (!entry.icon.empty()) icon = m->iconNamed(entry.icon);
                View mark = icon ? Picture(*icon).resizable().aspectRatio(1).frame(18, 18)
                                 : Symbol(entry.folder ? "folder" : !entry.app.empty() ? "app" : "doc")
                                       .font(Font::system(13))
                                       .foreground(entry.folder ? Color::accent : Color::secondary)
                                       .frame(18, 18);
                return HStack({std::move(mark),
                               Text(entry.shown()).font(Font::system(13)).lineLimit(1).truncationMode(
                                   TruncationMode::middle)},
                              8)
                    .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt,
                               std::nullopt, std::nullopt, Alignment::leading())
                    .contentShape(Rectangle{})
                    .onTapGesture(2, [m, name] { m->accept(name); });
            });
        const std::string shown = filePanelShown(folder, m->home);
        View top = HStack({Button("", "chevron.up",
                                  [m] {
                                      const fs::path up = m->folder.peek().parent_path();
                                      if (!up.empty() && up != m->folder.peek()) m->enter(up);
                                  })
                               .buttonStyle(ButtonStyle::bordered)
                               .disabled(folder == folder.root_path())
                               .help("Enclosing folder")
                               .tag("filePanel.up"),
                           Text(shown)
                               .font(Font::system(13, FontWeight::semibold))
                               .lineLimit(1)
                               .truncationMode(TruncationMode::middle)
                               .tag("filePanel.folder"),
                           Spacer()},
                          8);
        View field = TextField(m->open ? "Path" : "Name",
                               Binding<std::string>([m] { return m->typed(); },
                                                    [m](std::string text) {
                                                        m->typed = std::move(text);
                                                        m->error = std::string();
                                                    }))
                         .focused(Binding<bool>([m] { return m->fieldFocused(); },
                                                [m](bool on) { m->fieldFocused = on; }))
                         .onKeyPress([m](const KeyPress& key) {
                             if (key.keyCode != kFilePanelTab || key.has(shiftKey) ||
                                 m->typed.peek().empty())
                                 return KeyPressResult::ignored;
                             if (auto done = filePanelComplete(m->typed.peek(), m->folder.peek(),
                                                               m->home, m->currentFilter(),
                                                               m->listsFiles()))
                                 m->typed = *done;
                             return KeyPressResult::handled;
                         })
                         .tag("filePanel.path");
        std::vector<PickerOption> types;
        for (const FileFilter& f : m->filters) {
            std::string patterns;
            for (const auto& p : f.patterns) patterns += (patterns.empty() ? "" : " ") + p;
            types.push_back({patterns.empty() ? f.name : f.name + " (" + patterns + ")", f.name, "", {}});
        }
        View picker = Picker("Type",
                             Binding<int>([m] { return m->filter(); },
                                          [m](int at) {
                                              m->filter = at;
                                              m->reload();
                                          }),
                             std::move(types))
                          .labelsHidden()
                          .tag("filePanel.types");
        const std::string error = m->error();
        std::vector<View> rows{
            Text(title).font(Font::system(13, FontWeight::bold)),
            top,
            ScrollView(list.padding(4))
                .flexFrame(0, std::nullopt, infinity, 0, std::nullopt, infinity)
                .background(fill(RoundedRectangle{6}, Color::textBackground)
                                .overlay(strokeBorder(RoundedRectangle{6}, Color::primary.opacity(0.2),
                                                      strokeWidth(1)))),
            HStack({Text(m->open ? "Path:" : "Save as:").font(Font::system(13)), field}, 8),
        };
        if (!error.empty())
            rows.push_back(Text(error).font(Font::system(11)).foreground(Color::red).tag("filePanel.error"));
        rows.push_back(HStack({picker.frame(240, std::nullopt), Spacer(),
                               Button("Cancel", [m] { m->cancel(); })
                                   .buttonStyle(ButtonStyle::bordered)
                                   .tag("filePanel.cancel"),
                               Button(confirm, [m] { m->accept(); })
                                   .buttonStyle(ButtonStyle::borderedProminent)
                                   .tag("filePanel.confirm")},
                              8));
        // It fills the window it is given: a tiling compositor sizes it as it sizes any window,
        // and the list takes what is more or less than the panel's own size.
        return VStack(std::move(rows), 10, HorizontalAlignment::leading)
            .padding(kFilePanelPadding)
            .flexFrame(0, std::nullopt, infinity, 0, std::nullopt, infinity);
    }}));

    // Whose panel it is: the window it hangs from, else the key window.
    Window* parent = nullptr;
    for (Window* w : app.windows())
        if (w != &panel && w->attachedSheet() == &panel) parent = w;
    if (!parent)
        if (Window* key = app.keyWindow(); key && key != &panel && key->isVisible() &&
                                           belongsOn(*key))
            parent = key;
    Window* keyBefore = app.keyWindow();
    std::optional<Rect> over;
    if (parent && belongsOn(*parent)) over = parent->frame();
    Rect screen = panel.frame();
    if (auto main = Screen::main()) screen = main->visibleFrame;
    for (const Screen& s : Screen::screens())
        if (over && s.frame.contains(over->center())) screen = s.visibleFrame;
    panel.setTitle(title);
    panel.setContentView(host);
    panel.setFrame(ui::AlertDialogs::placement(Size(kFilePanelWidth, kFilePanelHeight), over, screen), false);
    WindowDelegate* delegateBefore = panel.delegate();
    ui::DialogCloser closer([m] { m->cancel(); });
    panel.setDelegate(&closer);

    const EventMonitor::Token keys = EventMonitor::addLocalMonitor(
        eventMaskFor(EventType::keyDown), [&panel, m](const Event& event) -> std::optional<Event> {
            if (Application::shared().keyWindow() != &panel) return event;
            if (event.keyCode == kFilePanelReturn || event.keyCode == kFilePanelEnter) {
                m->accept();
                return std::nullopt;
            }
            if (event.keyCode == kFilePanelEscape) {
                m->cancel();
                return std::nullopt;
            }
            return event;
        });

    const int owner = parent && belongsOn(*parent) ? parent->windowNumber() : 0;
    // The question runs on a turn of its own, as a modal alert over the panel.
    std::weak_ptr<Model> weak = m;
    m->confirmReplace = [weak, this, &panel, owner](fs::path target) {
        MainQueue::async([weak, this, &panel, owner, target] {
            auto held = weak.lock();
            if (!held || held->answer) return;
            Alert ask;
            ask.messageText = "\u201C" + target.filename().string() +
                              "\u201D already exists. Do you want to replace it?";
            ask.informativeText = "A file with the same name already exists in \u201C" +
                                  filePanelShown(target.parent_path(), held->home) +
                                  "\u201D. Replacing it overwrites what it holds.";
            ask.addButton("Replace");
            ask.addButton("Cancel");
            const ModalResponse replace = ask.runModal();
            held->asking = false;
            if (held->answer) return;
            // The alert was a modal of its own: the panel is the modal window again.
            beginModal(panel.windowNumber(), owner);
            if (panel.isVisible()) panel.makeKeyAndOrderFront();
            if (replace == ModalResponses::alertFirstButton) held->choose(target);
        });
    };
    beginModal(panel.windowNumber(), owner);
    running_ = &panel;
    panel.makeKeyAndOrderFront();
    while (!m->answer) {
        // A desktop gone or a program quitting cancels.
        if (desktopGone() || app.isTerminating() || !panel.isVisible()) {
            m->cancel();
            break;
        }
        RunLoop::main().runOnce(kFilePanelTurn);
    }
    running_ = nullptr;
    endModal();
    EventMonitor::removeMonitor(keys);
    panel.setDelegate(delegateBefore);
    panel.orderOut();
    panel.setContentView(nullptr);
    const auto& all = app.windows();
    if (keyBefore && keyBefore != &panel &&
        std::find(all.begin(), all.end(), keyBefore) != all.end() && keyBefore->isVisible())
        keyBefore->makeKeyAndOrderFront();
    return *m->answer;
}

}  // namespace platform::freedesktop
