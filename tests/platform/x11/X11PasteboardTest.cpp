// The general pasteboard on a real X server, other programs at the other end: xclip reads what
// the program wrote (in each text form, a megabyte in INCR pieces), the program reads what others
// copied and counts their copies (an owner that never answers reads as nothing), a plain X
// program in focus pastes the program's text with the chord its kind of program expects, and the
// owner's answers carry nothing of its memory past the notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/appkit/Pasteboard.h"
#include "Platform/foundation/Files.h"
#include "Platform/input/EventPost.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Pasteboard.h"
#include "Platform/x11/testing/TextClient.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

constexpr const char* kXclip = "/usr/bin/xclip";

class X11PasteboardTest : public X11Fixture {
protected:
    void SetUp() override {
        X11Fixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(std::filesystem::exists(kXclip)) << "scripts/setup installs xclip";
    }

    // Runs xclip on the test's display with `args`; what it printed once it ended.
    std::optional<std::string> xclip(std::vector<std::string> args) {
        args.insert(args.begin(), {"-display", display(), "-selection", "clipboard"});
        platform::testing::ChildProgram run(kXclip, home(), "xclip-" + std::to_string(++runs_),
                                            args);
        if (!waitUntil([&] { return run.ended(); }, kDeadline)) return std::nullopt;
        if (run.exitStatus() != 0) return std::nullopt;
        return run.out();
    }

    // The type of what the clipboard's owner first writes for `target`, as another program
    // asking for it sees it; `notice`, when given, gets the 32 bytes of the owner's answer.
    std::string firstAnswerType(const std::string& target,
                                std::array<std::uint8_t, 32>* notice = nullptr) {
        xcb_connection_t* raw = client().raw();
        const auto atom = [&](const std::string& name) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
                raw, xcb_intern_atom(raw, 0, static_cast<std::uint16_t>(name.size()), name.data()),
                nullptr));
            return reply ? reply->atom : xcb_atom_t{XCB_NONE};
        };
        const xcb_window_t window = xcb_generate_id(raw);
        xcb_create_window(raw, XCB_COPY_FROM_PARENT, window, client().root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_convert_selection(raw, window, atom("CLIPBOARD"), atom(target), atom("ASKED"),
                              XCB_CURRENT_TIME);
        xcb_flush(raw);
        std::string type;
        waitUntil(
            [&] {
                while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
                    if ((event->response_type & 0x7F) == XCB_SELECTION_NOTIFY) {
                        if (notice) std::memcpy(notice->data(), event, notice->size());
                        Reply<xcb_get_property_reply_t> value(xcb_get_property_reply(
                            raw,
                            xcb_get_property(raw, 0, window, atom("ASKED"),
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                            nullptr));
                        Reply<xcb_get_atom_name_reply_t> name(
                            value ? xcb_get_atom_name_reply(
                                        raw, xcb_get_atom_name(raw, value->type), nullptr)
                                  : nullptr);
                        type = name ? std::string(xcb_get_atom_name_name(name.get()),
                                                  static_cast<std::size_t>(
                                                      xcb_get_atom_name_name_length(name.get())))
                                    : "none";
                    }
                    std::free(event);
                }
                return !type.empty();
            },
            kDeadline);
        xcb_destroy_window(raw, window);
        client().sync();
        return type;
    }

    int runs_ = 0;
};

// A megabyte of lines, none alike.
std::string megabyte() {
    std::string text;
    for (int line = 0; text.size() < (1u << 20); ++line)
        text += "line " + std::to_string(line) + " of a long text, ü and ✓\n";
    return text;
}

TEST_F(X11PasteboardTest, OtherProgramsReadWhatTheProgramWroteInEachForm) {
    const std::string text = "Grüße — ✓ 42";
    Pasteboard::general().setString(text);
    EXPECT_TRUE(x11().pasteboard().owns());
    EXPECT_EQ(Pasteboard::general().string(), text);

    struct Case {
        const char* target;
        std::string printed;
    };
    const Case cases[] = {
        {"UTF8_STRING", text},
        {"TEXT", text},
        {"STRING",
         "Gr\xFC\xDF"
         "e ? ? 42"},  // Latin-1
        {"TARGETS", "TARGETS\nTIMESTAMP\nUTF8_STRING\nTEXT\nSTRING\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(xclip({"-o", "-t", c.target}), c.printed) << c.target;

    // An empty clipboard is one nobody serves.
    Pasteboard::general().clearContents();
    EXPECT_TRUE(waitUntil([&] { return !x11().pasteboard().owns(); }, kDeadline));
    EXPECT_EQ(xclip({"-o"}), std::nullopt);
}

// The owner's answer is a 24-byte notice sent as a 32-byte event: the rest goes out as zeros,
// not as whatever lay beside the notice on the owner's stack.
TEST_F(X11PasteboardTest, TheOwnersAnswerCarriesNothingPastItsNotice) {
    Pasteboard::general().setString("padded");
    ASSERT_TRUE(x11().pasteboard().owns());
    for (const char* target : {"UTF8_STRING", "TARGETS", "NO_SUCH_TARGET"}) {
        std::array<std::uint8_t, 32> notice{};
        notice.fill(0xAA);
        firstAnswerType(target, &notice);
        const std::array<std::uint8_t, 8> zeros{};
        EXPECT_TRUE(std::equal(zeros.begin(), zeros.end(),
                               notice.begin() + sizeof(xcb_selection_notify_event_t)))
            << target;
    }
}

TEST_F(X11PasteboardTest, AMegabyteGoesOutInIncrPieces) {
    const std::string text = megabyte();
    Pasteboard::general().setString(text);
    EXPECT_EQ(firstAnswerType("UTF8_STRING"), "INCR");
    EXPECT_EQ(xclip({"-o"}), text);
}

TEST_F(X11PasteboardTest, WhatOthersCopyIsReadAndCounted) {
    // xclip, and a program writing a megabyte as this one does (in INCR pieces).
    const std::string small = "copied elsewhere ✓";
    const int before = Pasteboard::general().changeCount();
    const std::filesystem::path file = home() / "copied.txt";
    ASSERT_TRUE(Files::write(file, small));
    ASSERT_TRUE(xclip({"-i", file.string()}));
    EXPECT_TRUE(
        waitUntil([&] { return Pasteboard::general().changeCount() != before; }, kDeadline));
    EXPECT_EQ(Pasteboard::general().string(), small);
    EXPECT_FALSE(x11().pasteboard().owns());

    std::string error;
    auto other = X11Pasteboard::open(display(), error);
    ASSERT_TRUE(other) << error;
    const std::string large = megabyte();
    const int counted = Pasteboard::general().changeCount();
    other->setString(large);
    EXPECT_TRUE(
        waitUntil([&] { return Pasteboard::general().changeCount() != counted; }, kDeadline));
    EXPECT_EQ(Pasteboard::general().string(), large);
}

TEST_F(X11PasteboardTest, AnOwnerThatNeverAnswersReadsAsNothing) {
    Pasteboard::general().setString("mine");
    const int before = Pasteboard::general().changeCount();
    // The test's client takes the clipboard and never reads its requests.
    xcb_connection_t* raw = client().raw();
    Reply<xcb_intern_atom_reply_t> clipboard(
        xcb_intern_atom_reply(raw, xcb_intern_atom(raw, 0, 9, "CLIPBOARD"), nullptr));
    ASSERT_TRUE(clipboard);
    const xcb_window_t window = xcb_generate_id(raw);
    xcb_create_window(raw, XCB_COPY_FROM_PARENT, window, client().root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(raw, window, clipboard->atom, XCB_CURRENT_TIME);
    client().sync();
    EXPECT_TRUE(
        waitUntil([&] { return Pasteboard::general().changeCount() != before; }, kDeadline));
    EXPECT_TRUE(waitUntil([&] { return !x11().pasteboard().owns(); }, kDeadline));
    EXPECT_EQ(Pasteboard::general().string(), std::nullopt);

    // Writing takes the clipboard back.
    Pasteboard::general().setString("mine again");
    EXPECT_EQ(xclip({"-o"}), "mine again");
    xcb_destroy_window(raw, window);
    client().sync();
}

TEST_F(X11PasteboardTest, TheProgramInFocusPastesTheTextWithTheChordItsKindExpects) {
    struct Case {
        const char* windowClass;
        const char* chord;
    };
    const Case cases[] = {
        {"Gedit", "ctrl+v"}, {"XTerm", "ctrl+shift+v"}, {"kitty", "ctrl+shift+v"}};
    for (const Case& c : cases) {
        auto editor = testing::TextClient::open(display(), c.windowClass);
        ASSERT_TRUE(editor);
        EXPECT_EQ(Pasteboard::general().pasteShortcut(), c.chord) << c.windowClass;

        const std::string text = std::string("pasted into ") + c.windowClass;
        Pasteboard::general().setString(text);
        std::uint64_t flags = 0x40000;  // Control
        if (std::string(c.chord).find("shift") != std::string::npos) flags |= 0x20000;
        for (bool down : {true, false}) {
            auto event = EventPost::keyboardEvent(9, down);  // v
            ASSERT_TRUE(event);
            event->flags = flags;
            EventPost::post(*event, EventPost::Location::hid);
        }
        ASSERT_TRUE(waitUntil([&] { return !editor->pastes().empty(); }, kDeadline))
            << c.windowClass;
        EXPECT_EQ(editor->pastes()[0].chord, c.chord);
        EXPECT_EQ(editor->pastes()[0].text, text);
    }
}

}  // namespace
}  // namespace platform::x11
