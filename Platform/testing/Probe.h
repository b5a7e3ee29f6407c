#pragma once

// Finds views in a hosted tree and reads what they present: frames, presented values,
// visibility, hit testing, text and evaluation counts; dumps the tree as stable text for golden
// files, and writes PNG snapshots (with Pango text) for people to look at.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"

namespace platform::drawing {
class RenderSurface;
}  // namespace platform::drawing

namespace platform::testing {

struct Selector {
    std::function<bool(const ui::RNode&)> match;
    std::string description;
};

Selector text(std::string text);
Selector tag(std::string name);
Selector label(std::string label);
Selector symbol(std::string name);
Selector typeNamed(std::string name);
// A control by kind and, when given, its label or title.
Selector control(ui::ControlInfo::Kind kind, std::string label = {});
template <class T>
Selector type() {
    const std::type_info* info = &typeid(T);
    return {[info](const ui::RNode& n) {
                return n.node && n.node->box && n.node->box->type() == *info;
            },
            std::string("type ") + info->name()};
}

struct PresentedValues {
    double opacity = 1;
    double scaleX = 1;
    double scaleY = 1;
    Point offset;
    double rotation = 0;    // degrees
    double rotation3D = 0;  // degrees
    ui::Axis3 axis3;
    double perspective = 0;
    double grayscale = 0;
};

class Probe;

class Found {
public:
    Found(Probe& probe, std::shared_ptr<const ui::RNode> node)
        : probe_(&probe), held_(std::move(node)), node_(held_.get()) {}
    const ui::RNode& node() const { return *node_; }
    // In host coordinates (y down) and window coordinates (y up).
    Rect frame() const;
    Rect windowFrame() const;
    Point center() const { return frame().center(); }
    PresentedValues presented() const;
    bool isVisible() const;
    bool isHitTestable() const;
    int evaluations() const;
    std::string text() const;
    int lineCount() const;
    // The resolved style of the first text or symbol at or under this view.
    ui::Font font() const;
    ui::Color foreground() const;
    ui::ColorScheme colorScheme() const;
    Found find(const Selector& selector) const;
    std::vector<Found> findAll(const Selector& selector) const;
    bool contains(const Selector& selector) const;

    // The control at or under this view, if any: its value as text, whether it is disabled and
    // whether it has keyboard focus.
    const ui::ControlInfo* control() const;
    std::string value() const;
    bool isDisabled() const;
    bool isFocused() const;

    // Acting as the user would, through the host's own hit testing: a press at the centre fails
    // the test, naming the view that took it, when something else lies over this view.
    bool press();
    bool toggle() { return press(); }
    // A secondary click (context menu).
    bool contextClick();
    // Presses, then types `text` key by key (grapheme clusters); "\n" is Return.
    void type(const std::string& text);
    // Drags from the centre by (dx, dy), in `steps` moves.
    void drag(double dx, double dy, int steps = 4);
    // A slider: drags its knob to `value` and releases.
    void setValue(double value);
    // A picker: picks the option with that tag (segmented: its segment; pop-up: from its menu).
    void select(const std::string& tag);
    void hover();
    void unhover();
    bool scroll(double dx, double dy);
    bool drop(const std::vector<ui::DropItem>& items);

private:
    // The same element in the host's current tree (by identity), else the one found.
    const ui::RNode* current() const;
    const ui::RNode* controlNode() const;

    Probe* probe_;
    std::shared_ptr<const ui::RNode> held_;  // kept alive if a later update replaces the tree
    const ui::RNode* node_;
};

class Probe {
public:
    explicit Probe(ui::HostingView& host) : host_(&host) {}
    ui::HostingView& host() { return *host_; }
    // Updates the host first. A failed find fails the test and prints the tree.
    Found find(const Selector& selector);
    std::vector<Found> findAll(const Selector& selector);
    bool exists(const Selector& selector);
    // The element that takes a click at a point, as the chain from the root.
    std::vector<const ui::RNode*> hitTest(Point p);
    std::string dump();

    // Updates the host when that would change the drawn tree.
    void refresh();
    std::shared_ptr<const ui::RNode> findIn(const std::shared_ptr<const ui::RNode>& root,
                                            const Selector& selector);
    // A key typed into the host (the focused control first, then Tab, Return and Escape).
    bool key(std::uint16_t keyCode, unsigned modifiers = 0);
    void findAllIn(const std::shared_ptr<const ui::RNode>& root, const Selector& selector,
                   std::vector<std::shared_ptr<const ui::RNode>>& out);

private:
    ui::HostingView* host_;
};

// Where a spring animation from `from` to `to` (at rest at the start) stands after `t` seconds:
// the damped oscillator with ω = 2π / response, for tests to compare presented values with.
double springValue(double from, double to, double response, double damping, double t);

// The tree of a node as indented text: kind, identity, frame to 0.01 pt and key styles.
std::string dumpTree(const ui::HostingView& host);

// Compares `text` with tests/golden/<name>.txt; KESTRAMOND_UPDATE_GOLDEN=1 rewrites the file.
void expectGolden(const std::string& name, const std::string& text);

// Whether this process maps a file whose path holds `library` ("librsvg", "libheif.so").
bool libraryMapped(const std::string& library);

// The largest difference of a channel between two bitmaps of one size (0...255).
int largestChannelGap(const drawing::Bitmap& a, const drawing::Bitmap& b);

// How two pictures of one size differ, pixel for pixel, in the channels compared: how many
// pixels differ, the first of them (row by row from the top), the largest difference of a
// channel (0...255) and the first pixel that shows it.
struct PixelDifference {
    long differing = 0;
    int firstX = -1;
    int firstY = -1;
    int largestGap = 0;
    int largestX = -1;
    int largestY = -1;
};
// Each picture given by its first row and the bytes from one row to the next; `channels` masks
// the bits of a pixel compared (0x00FFFFFF: the colour, not the alpha). Equal rows are passed
// over whole, so comparing every frame of an animation costs little more than a copy.
PixelDifference comparePixels(const std::uint32_t* a, std::ptrdiff_t strideA, const std::uint32_t* b,
                              std::ptrdiff_t strideB, int width, int height,
                              std::uint32_t channels = 0xFFFFFFFFu);
PixelDifference comparePixels(const drawing::RenderSurface& a, const drawing::Bitmap& b);
// Two bitmaps of one size, leaving out `margin` pixels along each edge.
PixelDifference comparePixels(const drawing::Bitmap& a, const drawing::Bitmap& b, int margin = 0,
                              std::uint32_t channels = 0xFFFFFFFFu);

// build/snapshots/<suite>/<name>.png; the suite is the current test suite's when empty.
std::filesystem::path snapshotPath(const std::string& name, const std::string& suite = {});

// Renders the host with Pango text into build/snapshots/<suite>/<name>.png; returns the path.
std::filesystem::path snapshotPng(ui::HostingView& host, const std::string& name, double scale = 2,
                                  const std::string& suite = {});

}  // namespace platform::testing
