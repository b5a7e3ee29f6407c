#pragma once

// Ring states drawn in windows of their own, never touching the live ring: a fresh model of one
// menu's first layer with its emergence clock held at a chosen value, hosted in a borderless
// window far off screen (the parity probe) or invisibly on the main screen (the warm-up).
//
// The warm-up runs in every build, once, a few seconds after launch: it draws every stored ring
// state once so the first open finds its sprites cached. The parity probe (developer builds, on
// "com.kestramond.dev.emergeParity") compares a ring whose clock is moved from value to value with
// one built fresh at each value, pixel by pixel, and keeps the pictures of every step that differs.
// Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/view/content/KestramondContent.h"
#include "Platform/drawing/Image.h"

namespace platform {
class Window;
namespace ui {
class HostingView;
}
}  // namespace platform

namespace kestramond {

class KestramondModel;

struct EmergeParity {
    // One ring state: which menu's first layer, how big a host, and what to set on the model.
    struct Variant {
        enum class Room { ring, wide };
        std::string name;
        std::string menu;
        Room room = Room::ring;
        std::function<void(KestramondModel&)> setup;
    };
    // A hosted state: its window, the hosting view and the model it draws (kept alive together,
    // since the view reads the model for as long as it exists: the model is let go last).
    struct Hosted {
        std::shared_ptr<KestramondModel> model;
        std::shared_ptr<platform::Window> window;
        std::shared_ptr<platform::ui::HostingView> view;
    };

    static constexpr double kRingSide = 700;
    static constexpr double kWideSide = 1100;
    static constexpr double kOffscreen = -30000;
    static constexpr double kSlotStep = 720;
    // The clock values the parity probe compares, in order (past the end, then back to 1).
    static constexpr std::array<double, 10> kClock{0.0, 0.06, 0.15, 0.3, 0.45,
                                                   0.6, 0.8,  0.95, 1.08, 1.0};

    // ---- Models and hosts ----
    // A new model of `variant`'s menu (its first stored layer) with the clock at `t`; none when
    // the menu is missing or has no layers.
    static std::shared_ptr<KestramondModel> model(const Variant& variant, double t);
    // The content view a host makes for a model: fresh goo states, no swallow, no bubbles.
    static KestramondContent content(KestramondModel& model);
    // Shows `content` (or a new content view of `model`) in a new borderless window: warm mode on
    // the main screen at alpha 0, else at slot `slot` far off screen; `room` is the side (1100 in
    // warm mode, 700 otherwise).
    static Hosted host(std::shared_ptr<KestramondModel> model, int slot, bool warm,
                       std::optional<KestramondContent> content = std::nullopt,
                       std::optional<double> room = std::nullopt);
    // The same window at `origin` with the side `side`, in no list.
    static Hosted hostAt(std::shared_ptr<KestramondModel> model, platform::Point origin,
                         double side, std::optional<KestramondContent> content, bool warm = false);
    // The parity probe's windows and the warm-up's.
    static std::vector<Hosted>& windows();
    static std::vector<Hosted>& warmWindows();

    // ---- Steps shared by every off-screen shot ----
    // Two seconds of goo physics, then the goo held and every swell published at its settled
    // value.
    static void settleGoo(const KestramondContent& content, KestramondModel& model);
    // Lays the hosting view out and applies every ring band under it.
    static void applyBands(platform::ui::HostingView& view);

    // ---- The warm-up ----
    static void warm();
    // The states the warm-up draws for the live configuration, in order.
    static std::vector<Variant> warmStates();
    // A menu layer's folder states (each folder opened), named `key` " folder " index.
    static std::vector<Variant> folders(const std::string& key, const std::vector<SliceConfig>& layer);

    // ---- The parity probe ----
    static void observe();
    static void run();
    // Runs state `index` of `states` and then the rest, counting on from `worst` and
    // `differing`; the done line after the last.
    static void next(std::vector<Variant> states, std::size_t index, int worst, int differing);
    // The parity states: five per menu of "universal", "deck" and one browser's context ring.
    static std::vector<Variant> parityStates();
    // The window alone, drawn at its backing scale; none when the window server gives nothing.
    static std::optional<platform::drawing::Image> snap(platform::ui::HostingView& view,
                                                        platform::Window& window);
    // (differing pixels, largest channel difference); (−1, 255) when not comparable.
    static std::pair<int, int> diff(const platform::drawing::Image& a,
                                    const platform::drawing::Image& b);
    // The step picture's base name: "/" → "_", ":" → "-", " " → "_".
    static std::string fileBase(const std::string& label);
    static std::filesystem::path folder();
};

}  // namespace kestramond
