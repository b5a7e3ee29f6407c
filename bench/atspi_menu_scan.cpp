// The menu scan of a real app through the accessibility bus: `MenuBarScanner::scanMenuBar` over
// a GTK app (python3-gi, below) whose menu bar holds 10 menus of 30 items, each with its own
// shortcut, under an Xvfb, a session bus and at-spi2-core's accessibility bus of the benchmark's
// own. Every element read is a call to the app through the bus; the app runs beside the
// benchmark and its answers are part of the time. Prints milliseconds per scan of the 300 items.
#include <benchmark/benchmark.h>

#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Kestramond/actions/MenuBarScanner.h"
#include "Platform/atspi/AtspiAx.h"
#include "Platform/atspi/testing/AtspiSession.h"
#include "Platform/x11/testing/Xvfb.h"

namespace {

// 10 menus of 30 items: letters, digits and function keys under a modifier set of each menu's.
constexpr const char* kAtspiMenuApp = R"(
import gi
gi.require_version('Gtk', '3.0')
from gi.repository import Gtk, Gdk
window = Gtk.Window(title='Three hundred items')
accelerators = Gtk.AccelGroup()
window.add_accel_group(accelerators)
bar = Gtk.MenuBar()
keys = [chr(c) for c in range(ord('a'), ord('z') + 1)] + ['1', '2', '3', '4']
masks = [Gdk.ModifierType.CONTROL_MASK, Gdk.ModifierType.MOD1_MASK,
         Gdk.ModifierType.CONTROL_MASK | Gdk.ModifierType.SHIFT_MASK,
         Gdk.ModifierType.CONTROL_MASK | Gdk.ModifierType.MOD1_MASK,
         Gdk.ModifierType.MOD1_MASK | Gdk.ModifierType.SHIFT_MASK,
         Gdk.ModifierType.CONTROL_MASK | Gdk.ModifierType.MOD1_MASK | Gdk.ModifierType.SHIFT_MASK,
         Gdk.ModifierType.SUPER_MASK, Gdk.ModifierType.SUPER_MASK | Gdk.ModifierType.SHIFT_MASK,
         Gdk.ModifierType.SUPER_MASK | Gdk.ModifierType.CONTROL_MASK,
         Gdk.ModifierType.SUPER_MASK | Gdk.ModifierType.MOD1_MASK]
for m in range(10):
    top = Gtk.MenuItem(label='Menu %d' % (m + 1))
    menu = Gtk.Menu()
    menu.set_accel_group(accelerators)
    for i in range(30):
        item = Gtk.MenuItem(label='Command %d.%d' % (m + 1, i + 1))
        item.add_accelerator('activate', accelerators, Gdk.keyval_from_name(keys[i]), masks[m],
                             Gtk.AccelFlags.VISIBLE)
        menu.append(item)
    top.set_submenu(menu)
    bar.append(top)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
box.pack_start(bar, False, False, 0)
box.pack_start(Gtk.TextView(), True, True, 0)
window.add(box)
window.set_default_size(800, 600)
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
)";

// The windows stand in for a desktop's: the scan reads the app's frames from the bus alone.
class AtspiBenchWindows final : public platform::AxBackend {
public:
    platform::AxError setMessagingTimeout(const platform::AxElement&, double) override {
        return platform::AxError::success;
    }
    platform::AxCopied copyAttribute(const platform::AxElement&, const std::string&) override {
        return {std::nullopt, platform::AxError::noValue};
    }
    platform::AxError setAttribute(const platform::AxElement&, const std::string&,
                                   const platform::AxValue&) override {
        return platform::AxError::attributeUnsupported;
    }
    platform::AxError performAction(const platform::AxElement&, const std::string&) override {
        return platform::AxError::actionUnsupported;
    }
    platform::AxHit elementAtPosition(const platform::AxElement&, float, float) override {
        return {std::nullopt, platform::AxError::noValue};
    }
};

struct AtspiBenchApp {
    std::filesystem::path folder;
    std::unique_ptr<platform::x11::testing::Xvfb> server;
    std::unique_ptr<platform::atspi::testing::AtspiSession> session;
    AtspiBenchWindows windows;
    std::unique_ptr<platform::atspi::AtspiAx> ax;
    pid_t pid = 0;
    std::string why;

    AtspiBenchApp() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestramond-atspi-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            why = "no temporary folder";
            return;
        }
        folder = pattern;
        server = platform::x11::testing::Xvfb::start(why);
        if (!server) return;
        session = platform::atspi::testing::AtspiSession::start(folder, server->display(), why);
        if (!session) return;
        const std::filesystem::path script = folder / "menus.py";
        std::ofstream(script) << kAtspiMenuApp;
        auto* app = session->run({"/usr/bin/python3", script.string()}, why);
        if (!app) return;
        // Served once the registry lists it and its bar is read whole.
        ::setenv("AT_SPI_BUS_ADDRESS", session->busAddress().c_str(), 1);
        ax = std::make_unique<platform::atspi::AtspiAx>(windows);
        platform::AxBackend::install(ax.get());
        for (int tries = 0; tries < 3000 && !app->ended(); ++tries) {
            if (session->serves(app->pid()) &&
                kestramond::MenuBarScanner::scanMenuBar(app->pid()).size() == 300) {
                pid = app->pid();
                return;
            }
            ::poll(nullptr, 0, 10);
        }
        why = "the app did not serve its 300 items: " + app->err();
    }
    ~AtspiBenchApp() {
        platform::AxBackend::install(nullptr);
        ax.reset();
        session.reset();
        server.reset();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

void BM_AtspiMenuScan(benchmark::State& state) {
    static AtspiBenchApp app;
    if (app.pid == 0) {
        state.SkipWithError(app.why.c_str());
        return;
    }
    platform::AxBackend::install(app.ax.get());
    std::size_t found = 0;
    for (auto _ : state) {
        auto shortcuts = kestramond::MenuBarScanner::scanMenuBar(app.pid);
        found = shortcuts.size();
        benchmark::DoNotOptimize(shortcuts);
    }
    state.counters["items"] = static_cast<double>(found);
    platform::AxBackend::install(nullptr);
}

}  // namespace

BENCHMARK(BM_AtspiMenuScan)->Unit(benchmark::kMillisecond)->Iterations(20);
