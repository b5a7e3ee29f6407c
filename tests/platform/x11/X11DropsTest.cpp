// What a drop onto the program's windows hands over, by the type read from the source: a URI
// list's local files, else its web links; a browser's link (`text/x-moz-url` in UTF-16 or UTF-8,
// `_NETSCAPE_URL`) without its title; anything else left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/x11/X11Drops.h"

namespace platform::x11 {
namespace {

std::string dropsTestUtf16(const std::string& ascii, bool bom = false) {
    std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(X11DropsTest, DroppedItemsByType) {
    struct Case {
        const char* name;
        std::string type;
        std::string data;
        std::vector<std::string> files;  // paths
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"files win over links", "text/uri-list",
         "file:///tmp/a.txt\r\nhttps://example.com/\r\n", {"/tmp/a.txt"}, {}},
        {"a browser's list of links", "text/uri-list",
         "# a comment\r\nhttps://example.com/a?b=c\r\nHTTP://example.org/\r\nftp://x/\r\n"
         "javascript:alert(1)\r\nhttps://bad host/\r\n",
         {}, {"https://example.com/a?b=c", "HTTP://example.org/"}},
        {"a link with its title, UTF-16", "text/x-moz-url",
         dropsTestUtf16("https://example.com/page\nExample Page"), {}, {"https://example.com/page"}},
        {"UTF-16 with a byte-order mark", "text/x-moz-url",
         dropsTestUtf16("https://example.com/\nTitle", true), {}, {"https://example.com/"}},
        {"UTF-8 from another browser", "text/x-moz-url", "https://example.com/x\nTitle", {},
         {"https://example.com/x"}},
        {"Netscape's link", "_NETSCAPE_URL", "https://example.com/n\nName", {}, {"https://example.com/n"}},
        {"no web link", "text/x-moz-url", dropsTestUtf16("file:///etc/passwd\nPasswords"), {}, {}},
        {"a control character hides in it", "_NETSCAPE_URL", std::string("https://ex\x01" "ample.com/"),
         {}, {}},
        {"nothing", "_NETSCAPE_URL", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> files, links;
        for (const auto& item : X11Drops::droppedItems(c.type, c.data, "thishost")) {
            if (item.kind == ui::DropItem::Kind::fileURL) files.push_back(item.path());
            if (item.kind == ui::DropItem::Kind::text) links.push_back(item.value);
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(links, c.links);
    }
}

}  // namespace
}  // namespace platform::x11
