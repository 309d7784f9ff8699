#include "client/logic/core/SClient.h"

#include <gtest/gtest.h>

namespace
{
TEST(SClientTest, GetHostIP)
{
    char text[32] = "unchanged";
    EXPECT_EQ(SGetHostIP("localhost", text, sizeof(text)), 1);
    EXPECT_STREQ(text, "127.0.0.1");
    // Cut to size - 1 characters and terminated.
    char small[5];
    EXPECT_EQ(SGetHostIP("localhost", small, sizeof(small)), 1);
    EXPECT_STREQ(small, "127.");
    // A dotted address needs no lookup.
    EXPECT_EQ(SGetHostIP("10.1.2.3", text, sizeof(text)), 1);
    EXPECT_STREQ(text, "10.1.2.3");

    EXPECT_EQ(SGetHostIP(nullptr, text, sizeof(text)), 0);
    EXPECT_EQ(SGetHostIP("localhost", nullptr, 16), 0);
    EXPECT_EQ(SGetHostIP("localhost", text, 0), 0);
}
} // namespace
