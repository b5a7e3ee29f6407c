// A settings-like form of 300 rows (a text field, a switch, a pop-up picker and a slider each) in
// a scroll view: the first layout and draw, and one switch changed. Prints the time, the
// allocations and the bodies evaluated per iteration; a change must evaluate only its own row
// (the row and the four controls in it). The change is drawn whole (1), not drawn (0), or drawn
// as a window draws it (2): its kept picture drawn again where the change touched it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "bench/AllocationCount.h"

namespace {

namespace ui = platform::ui;

constexpr int kFormRows = 300;

struct FormModel {
    std::vector<std::unique_ptr<ui::Observed<bool>>> on;
    std::vector<std::unique_ptr<ui::Observed<std::string>>> names;
    std::vector<std::unique_ptr<ui::Observed<int>>> modes;
    std::vector<std::unique_ptr<ui::Observed<double>>> levels;
    FormModel() {
        for (int i = 0; i < kFormRows; ++i) {
            on.push_back(std::make_unique<ui::Observed<bool>>(i % 2 == 0));
            names.push_back(std::make_unique<ui::Observed<std::string>>("Pill " + std::to_string(i)));
            modes.push_back(std::make_unique<ui::Observed<int>>(i % 3));
            levels.push_back(std::make_unique<ui::Observed<double>>(0.5));
        }
    }
};

template <class T>
ui::Binding<T> formBinding(ui::Observed<T>& field) {
    return {[&field] { return field(); }, [&field](T v) { field = v; }};
}

struct FormRow {
    FormModel* model;
    int index;
    bool operator==(const FormRow&) const = default;
    ui::View body(ui::Context&) const {
        const auto i = static_cast<std::size_t>(index);
        return ui::HStack({ui::TextField("Name", formBinding(*model->names[i])).frame(120, std::nullopt),
                           ui::Toggle(formBinding(*model->on[i]), ui::View{})
                               .toggleStyle(ui::ToggleStyle::switch_)
                               .controlSize(ui::ControlSize::small),
                           ui::Picker("", formBinding(*model->modes[i]),
                                      {{"Hover", {}, {}, {}}, {"Click", {}, {}, {}}, {"Hold", {}, {}, {}}})
                               .fixedSize(),
                           ui::Slider(formBinding(*model->levels[i])).frame(100, std::nullopt)},
                          10)
            .padding(platform::EdgeInsets{6, 12, 6, 12});
    }
};

ui::View formScene(FormModel& model) {
    return ui::ScrollView(ui::LazyVStack(
        kFormRows, [&model](int i) { return ui::View(FormRow{&model, i}); }, 0,
        ui::HorizontalAlignment::leading));
}

void BM_FormFirstLayoutAndDraw(benchmark::State& state) {
    FormModel model;
    const long before = bench::allocationCount();
    const int evaluations = ui::HostingView::totalEvaluations();
    for (auto _ : state) {
        ui::HostingView host{formScene(model)};
        host.setFrame({0, 0, 460, 800});
        host.updateNow();
        benchmark::DoNotOptimize(host.render(1));
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench::allocationCount() - before) / n;
    state.counters["evaluated"] =
        static_cast<double>(ui::HostingView::totalEvaluations() - evaluations) / n;
}

// The form in a window, laid out once.
struct FormWindow {
    std::shared_ptr<ui::HostingView> host;
    platform::Window window{{0, 0, 460, 800}, platform::StyleMask::borderless,
                            platform::BackingStore::buffered, false};
    explicit FormWindow(FormModel& model)
        : host(std::make_shared<ui::HostingView>(formScene(model))) {
        window.setContentView(host);
        host->setFrame({0, 0, 460, 800});
        host->updateNow();
    }
};

void BM_FormOneSwitchChanged(benchmark::State& state) {
    FormModel model;
    FormWindow form(model);
    auto& host = form.host;
    auto& window = form.window;
    host->render(1);
    platform::WindowBacking backing;
    backing.update(window, 1);
    const long before = bench::allocationCount();
    const int evaluations = ui::HostingView::totalEvaluations();
    for (auto _ : state) {
        auto& on = *model.on[3];
        on = !on.peek();
        host->updateNow();
        if (state.range(0) == 1) benchmark::DoNotOptimize(host->render(1));
        if (state.range(0) == 2) benchmark::DoNotOptimize(backing.update(window, 1).area());
    }
    const auto n = static_cast<double>(state.iterations());
    const double evaluated = static_cast<double>(ui::HostingView::totalEvaluations() - evaluations) / n;
    state.counters["allocs"] = static_cast<double>(bench::allocationCount() - before) / n;
    state.counters["evaluated"] = evaluated;
    // The row and its four controls; nothing else.
    if (evaluated > 5) state.SkipWithError("a change re-evaluated more than its own row");
}

// The form's window shown again after the idle release let its drawn tree go: the tree made
// again from the kept elements (every body evaluated anew) and the window drawn whole.
void BM_FormShowAfterRelease(benchmark::State& state) {
    FormModel model;
    FormWindow form(model);
    const long before = bench::allocationCount();
    const int evaluations = ui::HostingView::totalEvaluations();
    for (auto _ : state) {
        state.PauseTiming();
        form.window.releaseDrawing();
        platform::WindowBacking backing;
        state.ResumeTiming();
        benchmark::DoNotOptimize(backing.update(form.window, 1).area());
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["allocs"] = static_cast<double>(bench::allocationCount() - before) / n;
    state.counters["evaluated"] =
        static_cast<double>(ui::HostingView::totalEvaluations() - evaluations) / n;
    if (form.host->isDrawingReleased()) state.SkipWithError("the draw did not make the tree again");
}

BENCHMARK(BM_FormFirstLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormShowAfterRelease)->Unit(benchmark::kMillisecond);
// Arg 1: with the whole draw; 0: the update alone; 2: with a window's draw of the damage.
BENCHMARK(BM_FormOneSwitchChanged)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
