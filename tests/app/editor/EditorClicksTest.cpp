// Every control of the pill editor takes its own click: the start screen's result rows under the
// section's drop outline (kept invisible until a drag comes), and each control of the forms of
// several kinds, each pressed at its centre through the host's own hit testing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;

class EditorClicksTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
    }
    void TearDown() override {
        host_.reset();
        PlatformFixture::TearDown();
    }
    Probe show(AddShortcutSheet sheet) {
        sheet.onLiveChange = [this](const SliceConfig& p) { live.push_back(p); };
        sheet.onPickApp = [](const AddShortcutSheet::AppChosen&) {};
        host_ = std::make_unique<ui::HostingView>(ui::View(sheet));
        host_->setFrame({0, 0, 900, 760});
        host_->updateNow();
        return Probe(*host_);
    }
    void settle() {
        runUntilIdle();
        host_->updateNow();
    }
    // Types into the start screen's search field.
    void search(Probe& p, const std::string& query) {
        p.find(tag("startField"))
            .find(platform::testing::control(ui::ControlInfo::Kind::textField))
            .control()
            ->text.set(query);
        settle();
    }
    // The controls a click works, that lie wholly on screen.
    std::vector<platform::testing::Found> clickable(Probe& p) {
        const platform::Rect screen{0, 0, 900, 760};
        std::vector<platform::testing::Found> out;
        const platform::testing::Selector any{
            [](const ui::RNode& n) {
                const ui::ControlInfo* info = ui::controlOf(n);
                if (!info || info->disabled) return false;
                switch (info->kind) {
                    case ui::ControlInfo::Kind::button:
                    case ui::ControlInfo::Kind::toggle:
                    case ui::ControlInfo::Kind::picker:
                    case ui::ControlInfo::Kind::menu:
                    case ui::ControlInfo::Kind::textField:
                    case ui::ControlInfo::Kind::textEditor:
                        return true;
                    default:
                        return false;
                }
            },
            "a control a click works"};
        for (auto& found : p.findAll(any)) {
            const platform::Rect f = found.frame();
            if (f.width() < 1 || f.height() < 1 || !found.isVisible()) continue;
            if (!screen.contains(f.center())) continue;
            out.push_back(found);
        }
        return out;
    }
    // A click at `found`'s centre, through the host's own hit testing, reaches that control
    // (or a control inside it), not whatever lies over it.
    static void expectReached(Probe& p, platform::testing::Found& found, const std::string& what) {
        const std::vector<const ui::RNode*> chain = p.hitTest(found.center());
        if (std::find(chain.begin(), chain.end(), &found.node()) != chain.end()) return;
        const ui::RNode* taker = nullptr;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (ui::controlOf(**it)) {
                taker = *it;
                break;
            }
        // A control that holds it takes the click for it (a row that flips its switch).
        const std::vector<const ui::RNode*> path = p.host().pathTo(&found.node());
        if (taker && std::find(path.begin(), path.end(), taker) != path.end()) return;
        const ui::ControlInfo& info = *found.control();
        ADD_FAILURE() << what << ": the " << ui::toString(info.kind) << " \"" << info.label
                      << "\" at (" << found.center().x << ", " << found.center().y
                      << ") lost its click to "
                      << (taker ? std::string(ui::toString(ui::controlOf(*taker)->kind)) + " \"" +
                                      ui::controlOf(*taker)->label + "\""
                                : std::string(chain.empty() ? "nothing" : "a view no control holds"));
    }
    // Every control of the editor `make` shows takes a click at its centre.
    void clickEach(const std::string& what, const std::function<Probe()>& make) {
        Probe p = make();
        auto controls = clickable(p);
        EXPECT_GT(controls.size(), 2u) << what;
        for (auto& found : controls) expectReached(p, found, what);
    }
    static SliceConfig pillOf(const std::string& kind, const std::string& script) {
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = "A " + kind;
        pill.actionType = kind;
        pill.script = script;
        return pill;
    }
    static AddShortcutSheet editing(const SliceConfig& pill) {
        AddShortcutSheet sheet;
        sheet.original = pill;
        return sheet;
    }
    std::vector<SliceConfig> live;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies the start screen's result rows: typing "Dial" offers the Dial type, and a
// click on its row (under the section's invisible drop outline) opens the dial form.
TEST_F(EditorClicksTest, AStartResultRowTakesItsClick) {
    Probe p = show(AddShortcutSheet{});
    search(p, "Dial");
    ASSERT_TRUE(p.exists(tag("type:dial")));
    EXPECT_TRUE(p.find(tag("type:dial")).press());
    settle();
    EXPECT_FALSE(p.exists(tag("startField")));
    EXPECT_EQ(p.find(tag("valueCaption")).text(), "Dial");
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().actionType, "dial");
}

// This test verifies every control of the start screen (with results showing) and of the forms
// of a link, a file, a command and a dial: a click at its centre reaches it; and each of the
// start screen's result rows, pressed on a fresh screen, takes the press and leaves the screen.
TEST_F(EditorClicksTest, EveryControlTakesItsClick) {
    const auto start = [this] {
        Probe p = show(AddShortcutSheet{});
        search(p, "Di");
        return p;
    };
    clickEach("the start screen", start);
    const std::vector<SliceConfig> pills{
        pillOf("url", "https://example.com"), pillOf("file", "/tmp"),
        pillOf("shell", "echo hi"), pillOf("dial", "volume")};
    for (const SliceConfig& pill : pills)
        clickEach("a " + *pill.actionType + " pill", [this, pill] { return show(editing(pill)); });

    std::vector<std::string> rows;
    {
        Probe p = start();
        for (const char* prefix : {"guess", "pill:", "app:", "type:", "paste"})
            for (auto& found : p.findAll(platform::testing::Selector{
                     [prefix](const ui::RNode& n) {
                         return n.kind == ui::NodeKind::tag && n.node->text.starts_with(prefix);
                     },
                     prefix}))
                rows.push_back(found.node().node->text);
    }
    ASSERT_GE(rows.size(), 2u);
    for (const std::string& row : rows) {
        Probe p = start();
        EXPECT_TRUE(p.find(tag(row)).press()) << row;
        settle();
        EXPECT_FALSE(p.exists(tag("startField"))) << row << " left the start screen open";
    }
}

}  // namespace
}  // namespace kestramond::testing
