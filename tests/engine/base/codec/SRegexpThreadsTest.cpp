#include "engine/base/codec/SRegexp.h"

#include <pthread.h>

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/core/SThread.h"

namespace
{
using Strings = std::vector<std::string>;

constexpr size_t STACK_ROOM = 512 * 1024;

// The calling thread's stack: its whole size, and what is left of it below
// the calling frame.
struct TStackUse
{
    size_t size = 0;
    size_t left = 0;
};

TStackUse MeasureStack()
{
    TStackUse use;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return use;
    void* low = nullptr;
    pthread_attr_getstack(&attr, &low, &use.size);
    pthread_attr_destroy(&attr);
    char here = 0;
    use.left = size_t(&here - static_cast<char*>(low));
    return use;
}

// Tells what part of a thread's stack is not left to its body: the thread's
// own records and thread-local storage, which sanitizers make large (the
// system may then also give more than was asked for).
class TStackProbeThread : public SThread
{
public:
    int32_t Run() override
    {
        use = MeasureStack();
        return 1;
    }
    TStackUse use;
};

// The stack size to ask for so that the thread's body has STACK_ROOM bytes.
size_t StackSizeForRoom()
{
    TStackProbeThread probe;
    if (!probe.Start(uint32_t(STACK_ROOM)) || !probe.Join() || probe.use.left == 0)
        return 0;
    size_t overhead = probe.use.size - probe.use.left;
    return (STACK_ROOM + overhead + 4095) / 4096 * 4096;
}

// Runs the matches that recurse deepest on a thread of its own with a small
// stack: a bound too deep for it would crash the thread, not fail a match.
class TDeepMatchThread : public SThread
{
public:
    int32_t Run() override
    {
        room = MeasureStack().left;
        SRegexp regexp;
        // One level of recursion per repetition of the group.
        if (regexp.Compile("(a|b)*c"))
        {
            const std::string text(100000, 'a');
            longMatch = regexp.Match(text.c_str());
            longExtract = regexp.Extract(text.c_str(), collected);
            longMatchAll = regexp.MatchAll(text, collected);
            shortMatch = regexp.Match((std::string(300, 'a') + "c").c_str());
        }
        // Catastrophic backtracking.
        if (regexp.Compile("^(a+)+$"))
            backtracking = regexp.Match((std::string(40, 'a') + "!").c_str());
        return 1;
    }

    size_t room = 0;
    int32_t longMatch = -1;
    int32_t longExtract = -1;
    int32_t longMatchAll = -1;
    int32_t shortMatch = -1;
    int32_t backtracking = -1;
    Strings collected;
};

TEST(SRegexpThreadsTest, DeepMatchesFitAHalfMegabyteStack)
{
    size_t stackSize = StackSizeForRoom();
    ASSERT_GE(stackSize, STACK_ROOM);
    TDeepMatchThread thread;
    ASSERT_EQ(thread.Start(uint32_t(stackSize)), 1);
    ASSERT_EQ(thread.Join(), 1);
    // The body had about the room it was meant to have, not much more.
    EXPECT_GE(thread.room, STACK_ROOM - 16 * 1024);
    EXPECT_LE(thread.room, STACK_ROOM + 16 * 1024);
    EXPECT_EQ(thread.longMatch, 0);
    EXPECT_EQ(thread.longExtract, 0);
    EXPECT_EQ(thread.longMatchAll, 0);
    EXPECT_TRUE(thread.collected.empty());
    EXPECT_EQ(thread.shortMatch, 1);
    EXPECT_EQ(thread.backtracking, 0);
}
} // namespace
