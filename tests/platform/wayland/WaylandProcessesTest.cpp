// Which process shows a Wayland window, without a compositor: the app id found among the user's
// processes by argument, by program name or by the program of its desktop entry, a helper
// process left for its parent; windows known at once and windows that come later given their
// processes; and windows of no known process numbered above every real process.
#include <gtest/gtest.h>

#include "Platform/wayland/WaylandProcesses.h"

namespace platform::wayland {
namespace {

ProcessFacts process(pid_t pid, std::uint64_t started, std::string name, std::string executable,
                     std::vector<std::string> arguments, pid_t parent = 1) {
    return {pid, parent, started, std::move(name), std::move(executable), std::move(arguments)};
}

// This test verifies the tiers an app id's processes are found by, and that helpers of a found
// process give way to it.
TEST(WaylandProcesses, AnAppIdFindsItsProcessesByArgumentThenNameThenDesktopEntry) {
    const std::vector<ProcessFacts> processes = {
        process(100, 10, "foot", "/usr/bin/foot", {"foot", "--app-id", "notes", "sh"}),
        process(101, 11, "foot", "/usr/bin/foot", {"/usr/bin/foot", "sh"}),
        process(102, 12, "mousepad", "/usr/bin/mousepad", {"mousepad"}),
        process(103, 13, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr", {"firefox-esr"}),
        process(104, 14, "Web Content", "/usr/lib/firefox-esr/firefox-esr",
                {"/usr/lib/firefox-esr/firefox-esr", "-contentproc"}, 103),
        process(105, 15, "nautilus", "/usr/bin/nautilus", {"nautilus", "--gapplication-service"}),
        process(106, 16, "gnome-text-edi", "/usr/bin/gnome-text-editor", {"gnome-text-editor"}),
        process(107, 9, "kitty", "/usr/bin/kitty", {"kitty", "--class=dev-shell"}),
    };
    struct Case {
        const char* name;
        std::string appId;
        std::string entryProgram;
        std::vector<pid_t> expected;
    } cases[] = {
        {"an argument names it", "notes", "", {100}},
        {"an --option=value argument names it", "dev-shell", "", {107}},
        {"the program's name, the first process", "foot", "", {100, 101}},
        {"a reverse-domain id by its last part", "org.gnome.Nautilus", "", {105}},
        {"a helper gives way to its parent", "firefox-esr", "", {103}},
        {"the desktop entry's program", "org.gnome.TextEditor", "gnome-text-editor", {106}},
        {"the kernel's short name is enough", "gnome-text-editor", "", {106}},
        {"nothing runs it", "org.example.Absent", "absent", {}},
        {"no app id", "", "foot", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(processesForAppId(c.appId, c.entryProgram, processes), c.expected) << c.name;
}

// This test verifies the windows' processes over time: windows seen at once pair with the
// processes in the order both came, a later window takes the newest free process, a process
// that shows windows already takes the next one, a window keeps its process until that ends,
// and an app id no process has gets one synthetic number for all its windows.
TEST(WaylandProcesses, WindowsKeepTheirProcessesAndUnknownAppsGetSyntheticNumbers) {
    std::vector<ProcessFacts> running = {
        process(200, 20, "foot", "/usr/bin/foot", {"foot"}),
        process(201, 21, "foot", "/usr/bin/foot", {"foot"}),
    };
    int reads = 0;
    WindowProcesses processes(
        [&] {
            ++reads;
            return running;
        },
        [](const std::string&) { return std::string(); });
    using Window = WindowProcesses::Window;

    auto given = processes.assign({{1, "foot"}, {2, "foot"}, {3, "ghost"}});
    EXPECT_EQ(given.at(1), 200);
    EXPECT_EQ(given.at(2), 201);
    EXPECT_TRUE(WindowProcesses::isSynthetic(given.at(3)));
    EXPECT_GT(given.at(3), pid_t{1} << 22) << "above the kernel's highest process number";

    // The same windows: nothing is read again.
    EXPECT_EQ(processes.assign({{3, "ghost"}, {2, "foot"}, {1, "foot"}}), given);
    EXPECT_EQ(reads, 1);

    // A foot started later shows a window: the newest free one is its process; another window of
    // the ghost app has the ghost's number.
    running.push_back(process(202, 22, "foot", "/usr/bin/foot", {"foot"}));
    running.push_back(process(199, 5, "foot", "/usr/bin/foot", {"foot", "--server"}));
    given = processes.assign({{1, "foot"}, {2, "foot"}, {3, "ghost"}, {4, "foot"}, {5, "ghost"}});
    EXPECT_EQ(given.at(4), 202);
    EXPECT_EQ(given.at(5), given.at(3));

    // No free process left: a new window goes to the process that shows the app's latest.
    running.erase(running.begin() + 3);
    given = processes.assign(
        std::vector<Window>{{1, "foot"}, {2, "foot"}, {3, "ghost"}, {4, "foot"}, {5, "ghost"},
                            {6, "foot"}});
    EXPECT_EQ(given.at(6), 202);

    // The first foot ends with its window; a process that took its number later is another.
    running[0] = process(200, 90, "foot", "/usr/bin/foot", {"foot"});
    given = processes.assign({{2, "foot"}, {4, "foot"}, {6, "foot"}, {7, "foot"}});
    EXPECT_FALSE(given.count(1));
    EXPECT_EQ(given.at(2), 201);
    EXPECT_EQ(given.at(7), 200) << "the only free one";
    EXPECT_FALSE(given.count(3)) << "a window gone forgets its process";
}

}  // namespace
}  // namespace platform::wayland
