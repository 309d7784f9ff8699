// The requests a skeletal instance keeps on their own: each queue's order, one request per
// group, point, node or carrier, what is queued while a queue is being worked on, and the
// node references taken, handed over and dropped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/skeletal/instance/requests/SSkelDelayedRequests.h"

namespace
{
using TNode = SSkelDelayedRequests::SDelayAttachedDesc;
using TCarrier = SSkelDelayedRequests::SDelayAttachSelfDesc;

// Builds a play request with only the fields these tests look at. The rate starts at 1.0, so a
// play that a rate change missed still reads 1.0 in the rate test; bySequence 0 means played by
// action, 1 by sequence.
SDelayPlatAction NamedPlay(const char* name, int32_t bySequence = 0)
{
    SDelayPlatAction play;
    play.name = name;
    play.bySequence = bySequence;
    play.rate = 1.0f;
    return play;
}

// Reduces the queue to its names in queue order, so one comparison checks content, count and order
// together.
std::vector<std::string> PlayNames(const std::vector<SDelayPlatAction>& plays)
{
    std::vector<std::string> names;
    for (const SDelayPlatAction& play : plays)
        names.push_back(play.name);
    return names;
}

// A node whose references the test counts; the test holds the one it starts with.
class SSkelDelayedRequestsTest : public ::testing::Test
{
protected:
    // The count is read right after creation rather than assumed, and the tests compare against it
    // as m_startRefs plus the references the requests should hold.
    void SetUp() override
    {
        m_first = new SGraphicObject();
        m_second = new SGraphicObject();
        m_startRefs = m_first->GetRefCount();
    }
    // The requests let go of their references first, while the test's own still keep both objects
    // alive. A test that takes references out of the requests, or has them forgotten, must release
    // those itself, because ReleaseNodes no longer knows of them.
    void TearDown() override
    {
        m_requests.ReleaseNodes();
        m_first->Release();
        m_second->Release();
    }

    SSkelDelayedRequests m_requests;
    SGraphicObject* m_first = nullptr;
    SGraphicObject* m_second = nullptr;
    // Count of a fresh object with no request on it, taken from m_first and used for both nodes,
    // which are created the same way.
    uint32_t m_startRefs = 0;
};

// The limit is passed with each QueuePlay call. An empty queue gives null from FirstPlay, so
// callers have to check before reading it.
TEST(SSkelDelayedRequestsPlays, TheLimitDropsTheOldestAndTheFirstIsTheOldestKept)
{
    SSkelDelayedRequests requests;
    EXPECT_EQ(nullptr, requests.FirstPlay());
    // Four plays against a limit of 3: queuing "run" pushes out the first "idle", which leaves
    // attack, idle, run, and "attack" becomes the oldest.
    for (const char* name : {"idle", "attack", "idle", "run"})
        requests.QueuePlay(NamedPlay(name), 3);
    EXPECT_EQ((std::vector<std::string>{"attack", "idle", "run"}), PlayNames(requests.GetPlays()));
    ASSERT_NE(nullptr, requests.FirstPlay());
    EXPECT_EQ("attack", requests.FirstPlay()->name);
    requests.ClearPlays();
    EXPECT_TRUE(requests.GetPlays().empty());
}

// The queue may hold several plays of one name, and setting an end trigger has to reach each of
// them, not just the first match.
TEST(SSkelDelayedRequestsPlays, EndTriggersReachEveryPlayOfTheName)
{
    SSkelDelayedRequests requests;
    for (const char* name : {"run", "walk", "run"})
        requests.QueuePlay(NamedPlay(name), 3);
    SAnimCallback callback;
    callback.function = 77;
    callback.user0 = 5;
    requests.SetPlaysEndTrigger("run", callback);
    const std::vector<SDelayPlatAction>& plays = requests.GetPlays();
    // Plays 0 and 2 are both "run". Each gets the callback's fields and the trigger's name; "walk"
    // between them keeps function 0 and an empty name.
    for (size_t i : {size_t{0}, size_t{2}})
    {
        EXPECT_EQ(77u, plays[i].endTrigger.function) << i;
        EXPECT_EQ(5u, plays[i].endTrigger.user0) << i;
        EXPECT_STREQ("run", plays[i].endTriggerName) << i;
    }
    EXPECT_EQ(0u, plays[1].endTrigger.function);
    EXPECT_STREQ("", plays[1].endTriggerName);
}

// The kind (by action or by sequence) must match in each case, while the name narrows the choice
// only when `named` is set. Each row starts from a fresh queue, so rates set by one row can't leak
// into the next.
TEST(SSkelDelayedRequestsPlays, RatesReachThePlaysOfTheKindAndName)
{
    struct TRow
    {
        int32_t bySequence;
        // When 0 the name is not looked at, which is why that row can pass null.
        int32_t named;
        const char* name;
        float expected[3]; // run by action, walk by action, run by sequence
    };
    // In the first row "run" by action changes while "run" by sequence stays at 1.0, so the name
    // alone is not enough. In the last row no "walk" is played by sequence, so nothing changes.
    const TRow rows[] = {
        {0, 1, "run", {2.5f, 1.0f, 1.0f}},
        {0, 0, nullptr, {2.5f, 2.5f, 1.0f}},
        {1, 1, "run", {1.0f, 1.0f, 2.5f}},
        {1, 1, "walk", {1.0f, 1.0f, 1.0f}},
    };
    for (const TRow& row : rows)
    {
        SSkelDelayedRequests requests;
        requests.QueuePlay(NamedPlay("run"), 3);
        requests.QueuePlay(NamedPlay("walk"), 3);
        requests.QueuePlay(NamedPlay("run", 1), 3);
        requests.SetPlaysRate(row.bySequence, row.named, row.name, 2.5f);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(row.expected[i], requests.GetPlays()[i].rate)
                << row.bySequence << " " << row.named << " " << i;
    }
}

// What is queued while taken plays or sleeps are worked on waits for the next take.
TEST(SSkelDelayedRequestsPlays, TakingOutEmptiesTheQueueForWhatComesDuringTheWork)
{
    SSkelDelayedRequests requests;
    requests.QueuePlay(NamedPlay("walk"), 3);
    requests.QueuePlay(NamedPlay("run"), 3);
    requests.QueueSleep({"swing", "", 1});
    requests.QueueSleep({"kick", "attack", 0});

    // Taking returns the whole queue and leaves an empty one behind. The caller can then walk its
    // own list while new requests arrive, without the list changing under it.
    const std::vector<SDelayPlatAction> plays = requests.TakePlays();
    const std::vector<SSkelDelayedRequests::SSleepTriggerDelayDesc> sleeps = requests.TakeSleeps();
    EXPECT_TRUE(requests.GetPlays().empty());
    EXPECT_TRUE(requests.GetSleeps().empty());
    requests.QueuePlay(NamedPlay("jump"), 3);
    requests.QueueSleep({"land", "", 1});

    EXPECT_EQ((std::vector<std::string>{"walk", "run"}), PlayNames(plays));
    ASSERT_EQ(2u, sleeps.size());
    EXPECT_EQ("swing", sleeps[0].name);
    EXPECT_EQ("kick", sleeps[1].name);
    EXPECT_EQ("attack", sleeps[1].secondName);
    EXPECT_EQ(0, sleeps[1].sleep);
    EXPECT_EQ((std::vector<std::string>{"jump"}), PlayNames(requests.GetPlays()));
    ASSERT_EQ(1u, requests.GetSleeps().size());
    EXPECT_EQ("land", requests.GetSleeps()[0].name);
}

// A second request for a group overrides the first, so "weapon" ends up with the bow and four
// requests leave three entries. Cancelling returns 1 when a request was removed and 0 when the
// group had none.
TEST(SSkelDelayedRequestsAttach, OneRequestPerGroupTakenOneByOneInOrder)
{
    SSkelDelayedRequests requests;
    requests.RequestAttachment("weapon", "axe");
    requests.RequestAttachment("shield", "round");
    requests.RequestAttachment("weapon", "bow");
    requests.RequestAttachment("cloak", "red");
    ASSERT_EQ(3u, requests.GetAttachments().size());
    EXPECT_EQ(1, requests.CancelAttachment("shield"));
    EXPECT_EQ(0, requests.CancelAttachment("shield"));

    // A request made while one is worked on is taken in the same pass, after the others.
    std::vector<std::string> taken;
    SSkelDelayedRequests::SAutoAttachedDesc request;
    // Each call removes the front request before it is worked on, so adding one inside the loop is
    // allowed. "belt" is requested only when "weapon" comes out, lands behind "cloak", and the
    // loop ends once the queue is empty.
    while (requests.TakeFirstAttachment(request) != 0)
    {
        taken.push_back(request.groupName + ":" + request.attachName);
        if (request.groupName == "weapon")
            requests.RequestAttachment("belt", "pouch");
    }
    EXPECT_EQ((std::vector<std::string>{"weapon:bow", "cloak:red", "belt:pouch"}), taken);
    EXPECT_TRUE(requests.GetAttachments().empty());
}

// Effects are keyed by point name as attachments are by group.
TEST(SSkelDelayedRequestsAttach, OneEffectPerPointTakenOneByOneInOrder)
{
    SSkelDelayedRequests requests;
    requests.RequestEffect("fx0", 0);
    requests.RequestEffect("fx1", 1);
    requests.RequestEffect("fx2", 2);
    // The repeated "fx0" overwrites the flag 0 with 42 and keeps its place at the front, so it is
    // still the first one taken.
    requests.RequestEffect("fx0", 42);
    ASSERT_EQ(3u, requests.GetEffects().size());
    EXPECT_EQ(42, requests.GetEffects()[0].flag);
    EXPECT_EQ(1, requests.CancelEffect("fx1"));
    EXPECT_EQ(0, requests.CancelEffect("fx1"));

    SSkelDelayedRequests::SAutoAttachedEffectDesc effect;
    ASSERT_EQ(1, requests.TakeFirstEffect(effect));
    EXPECT_EQ("fx0", effect.pointName);
    EXPECT_EQ(42, effect.flag);
    ASSERT_EQ(1, requests.TakeFirstEffect(effect));
    EXPECT_EQ("fx2", effect.pointName);
    EXPECT_EQ(2, effect.flag);
    // With nothing left the call returns 0, which is what ends a taking loop.
    EXPECT_EQ(0, requests.TakeFirstEffect(effect));
    requests.RequestEffect("fx3", 3);
    requests.ClearAttachments();
    EXPECT_EQ(1u, requests.GetEffects().size()) << "clearing the attachments keeps the effects";
}

// Repeating a request for a node updates its entry in place: the point becomes "hand", the order
// stays, and the count rises by one only, not by one for each call.
TEST_F(SSkelDelayedRequestsTest, ANodeIsHeldOnceWhateverItsRequests)
{
    m_requests.RequestNode(m_first, "back", nullptr);
    m_requests.RequestNode(m_second, "belt", nullptr);
    m_requests.RequestNode(m_first, "hand", "tip");
    EXPECT_EQ(m_startRefs + 1, m_first->GetRefCount());
    EXPECT_EQ(m_startRefs + 1, m_second->GetRefCount());
    const std::vector<TNode>& nodes = m_requests.GetNodes();
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(m_first, nodes[0].node);
    EXPECT_EQ("hand", nodes[0].pointName);
    EXPECT_EQ(1, nodes[0].hasExtra);
    EXPECT_EQ("tip", nodes[0].extraName);
    // A null extra name clears the "tip" set before, so an update replaces the whole request
    // rather than merging with the old one.
    m_requests.RequestNode(m_first, "back", nullptr);
    EXPECT_EQ(0, m_requests.GetNodes()[0].hasExtra);
    EXPECT_EQ("", m_requests.GetNodes()[0].extraName);

    EXPECT_EQ(1, m_requests.DropNode(m_first));
    // The second drop finds no entry and must release nothing; otherwise the count below would
    // fall under its starting value.
    EXPECT_EQ(0, m_requests.DropNode(m_first));
    EXPECT_EQ(m_startRefs, m_first->GetRefCount());
    ASSERT_EQ(1u, m_requests.GetNodes().size());
    EXPECT_EQ(m_second, m_requests.GetNodes()[0].node);
}

// The node list and the carrier list each hold their own reference, so m_first, present in both,
// stands two above its start while m_second stands one above.
TEST_F(SSkelDelayedRequestsTest, ReleasingDropsEveryNodeReferenceOnce)
{
    m_requests.RequestNode(m_first, "hand", nullptr);
    m_requests.RequestCarrier(m_first, "saddle");
    m_requests.RequestCarrier(m_second, "seat");
    EXPECT_EQ(m_startRefs + 2, m_first->GetRefCount());
    EXPECT_EQ(m_startRefs + 1, m_second->GetRefCount());
    m_requests.ReleaseNodes();
    EXPECT_EQ(m_startRefs, m_first->GetRefCount());
    EXPECT_EQ(m_startRefs, m_second->GetRefCount());
    EXPECT_TRUE(m_requests.GetNodes().empty());
    EXPECT_TRUE(m_requests.GetCarriers().empty());
    // Releasing again is harmless because the lists were emptied along with their references.
    m_requests.ReleaseNodes();
    EXPECT_EQ(m_startRefs, m_first->GetRefCount());
}

// Taken out, the requests hand their references to the taker; forgotten, they keep them.
TEST_F(SSkelDelayedRequestsTest, TakenNodesCarryTheirReferences)
{
    m_requests.RequestNode(m_first, "hand", nullptr);
    m_requests.RequestCarrier(m_second, "saddle");
    std::vector<TNode> nodes = m_requests.TakeNodes();
    std::vector<TCarrier> carriers = m_requests.TakeCarriers();
    EXPECT_TRUE(m_requests.GetNodes().empty());
    EXPECT_TRUE(m_requests.GetCarriers().empty());
    // The lists are already empty here, so this must leave the taken references alone: both counts
    // stay one above the start until the taker releases them.
    m_requests.ReleaseNodes();
    EXPECT_EQ(m_startRefs + 1, m_first->GetRefCount());
    EXPECT_EQ(m_startRefs + 1, m_second->GetRefCount());
    ASSERT_EQ(1u, nodes.size());
    ASSERT_EQ(1u, carriers.size());
    nodes[0].node->Release();
    carriers[0].node->Release();

    m_requests.RequestNode(m_first, "hand", nullptr);
    m_requests.RequestCarrier(m_second, "saddle");
    m_requests.QueuePlay(NamedPlay("run"), 3);
    m_requests.RequestAttachment("weapon", "axe");
    m_requests.RequestEffect("fx0", 0);
    m_requests.QueueSleep({"swing", "", 1});
    // Forgetting empties the lists without a Release, in contrast to ReleaseNodes. The sleeps are
    // the one queue it leaves as it was.
    m_requests.Forget();
    EXPECT_TRUE(m_requests.GetNodes().empty());
    EXPECT_TRUE(m_requests.GetCarriers().empty());
    EXPECT_TRUE(m_requests.GetPlays().empty());
    EXPECT_TRUE(m_requests.GetAttachments().empty());
    EXPECT_TRUE(m_requests.GetEffects().empty());
    EXPECT_EQ(1u, m_requests.GetSleeps().size());
    EXPECT_EQ(m_startRefs + 1, m_first->GetRefCount());
    EXPECT_EQ(m_startRefs + 1, m_second->GetRefCount());
    // Nobody else holds the forgotten references any more, so the test drops them here; TearDown
    // releases only the ones it started with.
    m_first->Release();
    m_second->Release();
}

// Carriers that can't be served yet are put back ahead of newer ones, so waiting does not cost
// them their turn.
TEST_F(SSkelDelayedRequestsTest, CarriersWaitingGoBackBeforeThoseQueuedMeanwhile)
{
    m_requests.RequestCarrier(m_first, "back");
    m_requests.RequestCarrier(m_first, "saddle");
    EXPECT_EQ(m_startRefs + 1, m_first->GetRefCount());
    ASSERT_EQ(1u, m_requests.GetCarriers().size());
    EXPECT_EQ("saddle", m_requests.GetCarriers()[0].pointName);

    // The taken list carries its references along and PutBackCarriers returns them with it, so no
    // AddRef or Release is needed on the way.
    std::vector<TCarrier> waiting = m_requests.TakeCarriers();
    m_requests.RequestCarrier(m_second, "seat");
    m_requests.PutBackCarriers(std::move(waiting));
    const std::vector<TCarrier>& carriers = m_requests.GetCarriers();
    ASSERT_EQ(2u, carriers.size());
    EXPECT_EQ(m_first, carriers[0].node);
    EXPECT_EQ(m_second, carriers[1].node);

    // Taken by the carrier, the request's reference goes to the caller.
    EXPECT_EQ(1, m_requests.TakeCarrier(m_first));
    // The first call removed the entry without lowering the count, so the second finds nothing,
    // and the reference still counted is the caller's to release.
    EXPECT_EQ(0, m_requests.TakeCarrier(m_first));
    EXPECT_EQ(m_startRefs + 1, m_first->GetRefCount());
    m_first->Release();
}

// Sleeps stay out of the sum, so queuing one leaves it at 0.
TEST_F(SSkelDelayedRequestsTest, TheHeapBytesCountCapacitiesAndNamesButNotTheSleeps)
{
    EXPECT_EQ(0u, m_requests.GetHeapBytes());
    m_requests.QueueSleep({"swing", "attack", 1});
    EXPECT_EQ(0u, m_requests.GetHeapBytes());
    m_requests.QueuePlay(NamedPlay("run"), 3);
    m_requests.RequestAttachment("weapon", "axe");
    m_requests.RequestEffect("fx0", 0);
    m_requests.RequestNode(m_first, "hand", "tip");
    m_requests.RequestCarrier(m_second, "saddle");
    // Capacity is used rather than size because a vector may have allocated room for more elements
    // than it holds. The names add their lengths on top: 3 + 9 + 3 + 7 + 6 = 28 bytes.
    const uint64_t capacities =
        m_requests.GetPlays().capacity() * sizeof(SDelayPlatAction) +
        m_requests.GetAttachments().capacity() * sizeof(SSkelDelayedRequests::SAutoAttachedDesc) +
        m_requests.GetEffects().capacity() * sizeof(SSkelDelayedRequests::SAutoAttachedEffectDesc) +
        m_requests.GetNodes().capacity() * sizeof(TNode) +
        m_requests.GetCarriers().capacity() * sizeof(TCarrier);
    // run; weapon, axe; fx0; hand, tip; saddle
    EXPECT_EQ(capacities + 3 + 9 + 3 + 7 + 6, m_requests.GetHeapBytes());
}
} // namespace
