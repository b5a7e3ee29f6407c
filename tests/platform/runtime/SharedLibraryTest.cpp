// Libraries opened on first use: found by their name in the loader's own path, never by a path
// a caller hands in; a missing library or symbol is a reason, not a crash.

#include "Platform/runtime/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::SharedLibrary;

TEST(SharedLibraryTest, OpensASystemLibraryByItsNameAndBindsItsFunctions) {
    std::string why;
    auto library = SharedLibrary::open("libc.so.6", why);
    ASSERT_TRUE(library) << why;
    EXPECT_EQ(library->soname(), "libc.so.6");
    decltype(::strlen)* length = nullptr;
    ASSERT_TRUE(library->bind(length, "strlen", why)) << why;
    EXPECT_EQ(length("kestramond"), 10u);

    decltype(::strlen)* missing = nullptr;
    EXPECT_FALSE(library->bind(missing, "kestramond_no_such_function", why));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(why, "libc.so.6 has no kestramond_no_such_function");
}

TEST(SharedLibraryTest, NamesHoldingAPathAndMissingLibrariesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        const char* why;  // the start of the reason; null: the loader's own words
    };
    const Case cases[] = {
        {"", "not a library name: "},
        {"/usr/lib/x86_64-linux-gnu/libc.so.6", "not a library name: /usr/lib/"},
        {"./libc.so.6", "not a library name: ./libc.so.6"},
        {"../lib/libcurl.so.4", "not a library name: ../lib/libcurl.so.4"},
        {"libkestramond-none.so.0", nullptr},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(SharedLibrary::open(c.name, why)) << c.name;
        if (c.why)
            EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
        else
            EXPECT_NE(why.find("libkestramond-none.so.0"), std::string::npos) << why;
    }
}

}  // namespace
