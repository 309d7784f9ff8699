#include "engine/base/system/SSocketWaiter.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
// No wait in these tests ends by its limit unless it fails: each one has
// something ready before it starts.
constexpr uint32_t FOREVER = 0xFFFFFFFFu;

// A connected pair of local stream sockets, closed at the end.
struct TSocketPair
{
    int ends[2] = {-1, -1};
    TSocketPair() { socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends); }
    ~TSocketPair()
    {
        close(ends[0]);
        close(ends[1]);
    }
};
} // namespace

TEST(SSocketWaiter, AWakeEndsTheWaitOnceAndThenSignalsAgain)
{
    SSocketWaiter waiter;
    ASSERT_EQ(waiter.Create(), 1);
    EXPECT_EQ(waiter.Create(), 0);
    // Several wakes before a wait are one.
    waiter.Wake();
    waiter.Wake();
    EXPECT_EQ(waiter.Wait(FOREVER), 0);
    // Taken: the next wake signals again.
    waiter.Wake();
    EXPECT_EQ(waiter.Wait(FOREVER), 0);
    EXPECT_EQ(waiter.Wait(0), 0);
    // Released and created again, it starts without a wake and still wakes.
    waiter.Release();
    ASSERT_EQ(waiter.Create(), 1);
    waiter.Wake();
    EXPECT_EQ(waiter.Wait(FOREVER), 0);
}

TEST(SSocketWaiter, ReadySocketsEndTheWaitForWhatTheyAreWatchedFor)
{
    SSocketWaiter waiter;
    ASSERT_EQ(waiter.Create(), 1);
    TSocketPair pair;
    ASSERT_NE(pair.ends[0], -1);
    // Nothing to read yet, and a socket watched for nothing is left out.
    waiter.Watch(pair.ends[0], true, false);
    waiter.Watch(pair.ends[1], false, false);
    waiter.Watch(-1, true, true);
    EXPECT_EQ(waiter.Wait(0), 0);
    ASSERT_EQ(write(pair.ends[1], "x", 1), 1);
    EXPECT_EQ(waiter.Wait(FOREVER), 1);
    // The list stays until cleared; a socket with room is ready for writing.
    waiter.Clear();
    waiter.Watch(pair.ends[1], false, true);
    EXPECT_EQ(waiter.Wait(FOREVER), 1);
    // Both at once, and a wake besides: the count is of the sockets.
    waiter.Watch(pair.ends[0], true, false);
    waiter.Wake();
    EXPECT_EQ(waiter.Wait(FOREVER), 2);
}
