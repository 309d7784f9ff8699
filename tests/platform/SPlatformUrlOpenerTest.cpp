/*
 * Checks which addresses may be opened and that the browser gets an accepted one unchanged. For
 * the second part the test program starts itself as the browser: the child finds the record's path
 * in its environment, writes its argument there and exits, while the test polls for the file.
 */
#include "platform/driver/SPlatformUrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/engine/base/support/TTempDir.h"

TEST(SPlatformUrlOpenerTest, OnlyWebAddressesPass)
{
    struct Case
    {
        const char* Url;
        uint32_t Web;
    };
    const Case cases[] = {
        {"http://example.com", 1},
        {"https://example.com/a b?c=1;rm -rf /", 1}, // never reaches a shell
        {"HTTPS://EXAMPLE.COM", 1},
        {"http://", 0},
        {"https:/x", 0},
        {"ftp://example.com", 0},
        {"file:///etc/passwd", 0},
        {"javascript:alert(1)", 0},
        {"--help", 0},
        {"http://a\nb", 0},
        {"", 0},
    };
    for (const Case& item : cases)
        EXPECT_EQ(item.Web, SPlatformUrlOpener::IsWebAddress(item.Url)) << item.Url;
    EXPECT_EQ(0u, SPlatformUrlOpener::IsWebAddress(nullptr));
    // The program named here does exist, so the refusal comes from the address.
    EXPECT_EQ(0u, SPlatformUrlOpener::Open("file:///etc/passwd", "/proc/self/exe"));
}

TEST(SPlatformUrlOpenerTest, StartsTheBrowserWithTheAddressAsItsOneArgument)
{
    TTempDir dir;
    const std::string record = dir / "opened.txt";
    // The child inherits the environment, so this must be set before Open. It makes the child
    // record its argument instead of running the tests.
    setenv("TVK_TEST_URL_RECORD", record.c_str(), 1);
    // This test program stands in for the browser and writes down what it got.
    const std::string url = "https://example.com/a b?c='1';$(echo no)";
    ASSERT_EQ(1u, SPlatformUrlOpener::Open(url.c_str(), "/proc/self/exe"));
    std::string opened;
    // Open doesn't wait for the browser to finish, so the test looks every 10 ms, for about 30
    // seconds at most. The child writes to another name and renames it, so a file found here is
    // complete.
    for (int waited = 0; waited < 30000 && opened.empty(); waited += 10)
    {
        std::ifstream file(record);
        std::ostringstream text;
        text << file.rdbuf();
        opened = text.str();
        if (opened.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    unsetenv("TVK_TEST_URL_RECORD");
    // Blanks, quotes, the semicolon and $( ) would be split or replaced if a shell read the
    // address. Equality shows that it came through as one argument.
    EXPECT_EQ(url, opened);
    EXPECT_EQ(0u, SPlatformUrlOpener::Open(url.c_str(), "/nonexistent/browser"));
}
