/*
 * Checks how news from the render side reaches client code on the logic side. A test fills a
 * record by hand, names its executor in header.handler and posts it to the callback ring;
 * ProcessCallbacks then runs the executor, which calls the function pointer stored in the record
 * or in the facade. The callbacks turn their arguments into text in g_calls or g_effectCalls, so
 * that one list shows the order and the values. A damage notification goes one step further: a
 * non-zero answer posts a command, which ExecuteCommands runs against the owner's node. SetUp
 * starts a threaded facade, yet both sides run on the test's own thread.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The executors of the callback ring, each fed one record through the ring
// of a threaded facade and drained by ProcessCallbacks as the logic does.
namespace
{
std::vector<std::string> g_calls;
int32_t g_answer = 0;

// Writes "kind userWord payload value". The payload is untyped, so the user word 0x1234 together
// with the trigger kind marks it as a triple; anything else that is not null is read as
// zero-terminated text. A new test with another payload layout needs its own callback, as NodeCall
// is.
int32_t ClientCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    std::string call = std::to_string(kind) + " " + std::to_string(userWord) + " ";
    if (payload == nullptr)
        call += "none";
    else if (kind == SNOTIFY_KIND_TRIGGER && userWord == 0x1234)
    {
        const auto* triple = static_cast<const STriggerTriple*>(payload);
        call += std::to_string(triple->a) + "," + std::to_string(triple->b) + "," +
                std::to_string(triple->c);
    }
    else
        call += static_cast<const char*>(payload);
    g_calls.push_back(call + " " + std::to_string(value));
    // The damage executor acts on this answer: 1 lets it post the effect, 0 stops it.
    return g_answer;
}

// Here the payload comes before the user word, the other way round than in ClientCall.
int32_t TextCall(uint32_t kind, const void* payload, uint64_t userWord, uint64_t value)
{
    g_calls.push_back("text " + std::to_string(kind) + " " + static_cast<const char*>(payload) +
                      " " + std::to_string(userWord) + " " + std::to_string(value));
    return 0;
}

int32_t PassCall(uint32_t kind, uint32_t argument, uint64_t userWord, uint64_t value)
{
    g_calls.push_back("pass " + std::to_string(kind) + " " + std::to_string(argument) + " " +
                      std::to_string(userWord) + " " + std::to_string(value));
    return 0;
}

// Keeps the length and the first three characters to keep the expected text short. It reads three
// characters whatever the length, so the script must not be shorter.
void ScriptCall(const char* text, const void* record)
{
    g_calls.push_back("script " + std::to_string(std::strlen(text)) + " " + std::string(text, 3) +
                      (record != nullptr ? " record" : " none"));
}

// Kept to compare the two addresses after the call; the memory behind them is not read.
const void* g_forwarded[2];

void EffectCall(const void* record, const void* sameRecord)
{
    g_forwarded[0] = record;
    g_forwarded[1] = sameRecord;
    g_calls.push_back("effect");
}

class SGraphicNotifyTest : public TGraphicTest
{
protected:
    // The globals outlive a test and are reset here. The script callback has to be in the info
    // before Init. Threaded Init posts a display-size record of its own, which is drained so that
    // a test starts with an empty callback ring.
    void SetUp() override
    {
        TGraphicTest::SetUp();
        g_calls.clear();
        g_answer = 0;
        SGraphicInitInfo info = Info(64, 48, 1);
        info.scriptCallback = &ScriptCall;
        ASSERT_EQ(1, m_graphic->Init(&info));
        m_graphic->ProcessCallbacks(); // the display size
        TGraphicEvents::Clear();
        m_log.Take();
    }

    // Posts the record's bytes and drains the ring at once, so the callback has run when this
    // returns. A failed ASSERT_EQ leaves this function only; the calling test goes on.
    template <class R> void Deliver(const R& record, const char* name)
    {
        ASSERT_EQ(1, m_graphic->PostCallbackRecord(&record, sizeof(record), name));
        m_graphic->ProcessCallbacks();
    }

    // Builds a complete damage record. The braces zero it first, so text fields end in zeros and
    // no stray bytes are posted. An ownerId of -1 means no owner.
    static SDamageNotifyRecord Damage(int32_t ownerId)
    {
        SDamageNotifyRecord record{};
        record.header.handler = &SGraphic::ExecDamageNotify;
        std::strcpy(record.effect.effectName, "hit_fire");
        std::strcpy(record.effect.secondName, "Bip01 Spine");
        record.effect.position[0] = 1.0f;
        record.effect.position[1] = 2.0f;
        record.effect.position[2] = 3.0f;
        record.effect.value = 6;
        record.effect.scale = 1.5f;
        // Seven letters and the closing zero, which ClientCall needs to read the payload as text.
        std::memcpy(record.payload, "ordinal", 8);
        record.callback = &ClientCall;
        record.userWord = 77;
        record.value = 1;
        record.ownerId = ownerId;
        return record;
    }
};

TEST_F(SGraphicNotifyTest, AnAnimationEndCallsWithTheKindAtTheEnd)
{
    SAnimEndRecord record{};
    record.header.handler = &SGraphic::ExecAnimEnd;
    record.callback = &ClientCall;
    record.userWord = 21;
    std::strcpy(reinterpret_cast<char*>(record.payload), "attack01");
    record.kind = 3;
    Deliver(record, "ProcessAnimEnd");
    // The record's kind 3 comes out first. No value was set in the record; the 1 at the end is
    // added by the executor.
    EXPECT_EQ(std::vector<std::string>{"3 21 attack01 1"}, g_calls);
}

TEST_F(SGraphicNotifyTest, ATriggerNotificationHandsOverItsTriple)
{
    STriggerNotifyRecord record{};
    record.header.handler = &SGraphic::ExecTriggerNotify;
    record.a = 0xFFFFFFFFu;
    record.b = 4;
    record.callback = &ClientCall;
    record.userWord = 0x1234;
    // Needs more than 32 bits: 5 * 4294967296 + 6 = 21474836486. Cut to 32 bits it would print as
    // 6. In the same way a must print as 4294967295 and not as -1.
    record.c = 0x500000006ull;
    record.value = 9;
    Deliver(record, "ProcessTriggerNotify");
    EXPECT_EQ(std::vector<std::string>{"1 4660 4294967295,4,21474836486 9"}, g_calls);
}

TEST_F(SGraphicNotifyTest, TheOtherNotificationsCallAsTheirKindsSay)
{
    STriggerPassRecord pass{};
    pass.header.handler = &SGraphic::ExecTriggerPass;
    pass.callback = &PassCall;
    pass.userWord = 31;
    // 7 * 4294967296 = 30064771072. The lower 32 bits are zero, so a value cut short would print
    // as 0.
    pass.value = 0x700000000ull;
    pass.kind = 2;
    pass.argument = 6;
    Deliver(pass, "Triggered");

    STriggerTextRecord text{};
    text.header.handler = &SGraphic::ExecTriggerText;
    text.kind = 0;
    text.userWord = 32;
    text.value = 33;
    text.callback = &TextCall;
    std::strcpy(reinterpret_cast<char*>(text.payload), "say hello");
    Deliver(text, "Triggered");

    SClientNotifyRecord client{};
    client.header.handler = &SGraphic::ExecClientNotify;
    client.callback = &ClientCall;
    client.userWord = 34;
    client.value = 35;
    std::strcpy(reinterpret_cast<char*>(client.payload), "landed");
    Deliver(client, "NotifyClient");

    SPlainNotifyRecord plain{};
    plain.header.handler = &SGraphic::ExecPlainNotify;
    plain.callback = &ClientCall;
    plain.userWord = 36;
    Deliver(plain, "UINotifyCall");

    SEffectEndRecord end{};
    end.header.handler = &SGraphic::ExecEffectEnd;
    end.callback = &ClientCall;
    end.userWord = 37;
    std::strcpy(reinterpret_cast<char*>(end.payload), "end");
    Deliver(end, "Triggered");

    // Without a callback nothing is called.
    plain.callback = nullptr;
    Deliver(plain, "UINotifyCall");

    // Six records were delivered and five calls are expected, as the one without a callback is
    // dropped. The kinds 1, 8 and 5 are not set in the records; their executors supply them, along
    // with the value 0 for the last two.
    EXPECT_EQ((std::vector<std::string>{
                  "pass 2 6 31 30064771072",
                  "text 0 say hello 32 33",
                  "1 34 landed 35",
                  "8 36 none 0",
                  "5 37 end 0",
              }),
              g_calls);
}

int32_t NodeCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    // Starts at 0,0, so the -1,-1 expected below can only come from a payload that was really
    // passed.
    int32_t words[2] = {0, 0};
    if (payload != nullptr)
        std::memcpy(words, payload, sizeof(words));
    g_calls.push_back("node " + std::to_string(kind) + " " + std::to_string(userWord) + " " +
                      std::to_string(words[0]) + "," + std::to_string(words[1]) + " " +
                      std::to_string(value));
    return 0;
}

TEST_F(SGraphicNotifyTest, ANodesClientNotificationReachesTheLogicThroughTheCallbackRing)
{
    // Goes through the ISceneHost interface, the way a scene object sees the facade.
    ISceneHost* host = m_graphic;
    // The callback travels as a 64-bit number and is turned back into a function pointer before it
    // is called, so it must have NodeCall's exact signature.
    host->PostNodeNotify(reinterpret_cast<uint64_t>(&NodeCall), 55);
    // Nothing is called on the render side.
    EXPECT_TRUE(g_calls.empty());
    m_graphic->ProcessCallbacks();
    EXPECT_EQ(std::vector<std::string>{"node 1 55 -1,-1 1"}, g_calls);
}

TEST_F(SGraphicNotifyTest, ADamageNotificationThatIsAnsweredShowsItsEffectOnTheOwner)
{
    // The owner is found by its key in the node map, so the key 7 has to match the record's
    // ownerId.
    m_graphic->GetNodeMap()[7] =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalInstance"));
    // Drops what creating the instance may have recorded.
    TGraphicEvents::Clear();
    g_answer = 1;
    Deliver(Damage(7), "Triggered");
    EXPECT_EQ(std::vector<std::string>{"4 77 ordinal 1"}, g_calls);

    // The effect is shown by the command side, not inside the notification, so nothing is created
    // until the commands run.
    m_graphic->ExecuteCommands();
    EXPECT_EQ(std::vector<std::string>{"CreateTriggerEffect hit_fire Bip01 Spine 1 2 3 6 1.5"},
              TGraphicEvents::Take());
}

TEST_F(SGraphicNotifyTest, TheDamageCommandHasItsSizeAndFindsOnlySkeletalOwners)
{
    g_answer = 1;
    // No node 9 exists yet and the command is still posted: the owner is looked up when the
    // command runs, not when it is sent.
    Deliver(Damage(9), "Triggered");
    std::vector<uint8_t> record;
    // Reading the record takes it out of the ring, so the ExecuteCommands below does not run it
    // again.
    ASSERT_EQ(1, m_graphic->GetCommandRing().ReadCopy(record));
    EXPECT_EQ(568u, record.size());
    SDamageRepresentRecord command;
    ASSERT_EQ(1, SReadRecord(record.data(), static_cast<uint32_t>(record.size()), &command));
    EXPECT_EQ(&SGraphic::ExecDamageRepresent, command.header.handler);
    EXPECT_EQ(9, command.ownerId);
    EXPECT_STREQ("hit_fire", command.effect.effectName);

    // An owner that is missing or not a skeletal instance shows nothing.
    m_graphic->GetNodeMap()[9] =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SEffect"));
    TGraphicEvents::Clear();
    // Owner 9 is now an SEffect, and 10 has no node at all. Both commands are posted and both must
    // end without an effect.
    Deliver(Damage(9), "Triggered");
    Deliver(Damage(10), "Triggered");
    m_graphic->ExecuteCommands();
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SGraphicNotifyTest, ADamageNotificationWithoutOwnerOrAnswerPostsNothing)
{
    g_answer = 1;
    Deliver(Damage(-1), "Triggered");
    g_answer = 0;
    Deliver(Damage(7), "Triggered");
    // The client is asked in both cases. The missing owner or the answer 0 only stops the command
    // that would follow.
    EXPECT_EQ((std::vector<std::string>{"4 77 ordinal 1", "4 77 ordinal 1"}), g_calls);
    std::vector<uint8_t> record;
    EXPECT_EQ(0, m_graphic->GetCommandRing().ReadCopy(record));
}

TEST_F(SGraphicNotifyTest, AScriptRecordReachesTheHostsScriptCallback)
{
    struct SScriptArgs
    {
        char text[512];
    } args;
    // 600 characters do not fit into 512 bytes: 511 are kept and a closing zero is added, hence
    // the length 511 below.
    SCopyRecordText(args.text, std::string(600, 'a').c_str());
    const SGraphicRecord<SScriptArgs> record{{&SGraphic::ExecScriptRecord, 0}, args};
    // 16 bytes of header and 512 of text, without padding.
    ASSERT_EQ(528u, sizeof(record));
    Deliver(record, "ExecScript");
    EXPECT_EQ(std::vector<std::string>{"script 511 aaa record"}, g_calls);
}

TEST_F(SGraphicNotifyTest, TheForwardingExecutorHandsItsRecordToTheEffectCallback)
{
    struct SForwardArgs
    {
        uint32_t value;
    };
    const SGraphicRecord<SForwardArgs> record{{&SGraphic::ExecForwardEffect, 0}, {5}};
    Deliver(record, "ThreadDmgRepresentCallBackWhenPlayEffect");
    // Until an effect callback is set, the record is taken from the ring and dropped.
    EXPECT_TRUE(g_calls.empty());

    m_graphic->SetEffectCallBackFun(&EffectCall);
    ASSERT_EQ(1, m_graphic->PostCallbackRecord(&record, sizeof(record), "Forward"));
    m_graphic->ProcessCallbacks();
    EXPECT_EQ(std::vector<std::string>{"effect"}, g_calls);
    // The executor passes the same record as both arguments.
    EXPECT_EQ(g_forwarded[0], g_forwarded[1]);
    ASSERT_NE(nullptr, g_forwarded[0]);
}

TEST_F(SGraphicNotifyTest, TheDisplaySizeWithoutAUiRendererChangesNothing)
{
    const SGraphicRecord<uint32_t[2]> record{{&SGraphic::ExecDisplaySize, 0}, {320, 200}};
    Deliver(record, "UpdateClientViewport");
    EXPECT_TRUE(g_calls.empty());
    // A record shorter than its executor reads is ignored.
    const SRecordHeader shortRecord{&SGraphic::ExecAnimEnd, 0};
    Deliver(shortRecord, "ProcessAnimEnd");
    EXPECT_TRUE(g_calls.empty());
}

// An effect's notifications: the effect's three numbers, or none for the UI one.
std::vector<std::string> g_effectCalls;

// Copies three numbers from the payload, so a caller must pass null or at least 12 bytes.
int32_t EffectNotifyCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    std::string call = std::to_string(kind) + " " + std::to_string(userWord) + " ";
    if (payload == nullptr)
        call += "none";
    else
    {
        int32_t numbers[3];
        std::memcpy(numbers, payload, sizeof(numbers));
        call += std::to_string(numbers[0]) + "," + std::to_string(numbers[1]) + "," +
                std::to_string(numbers[2]);
    }
    g_effectCalls.push_back(call + " " + std::to_string(value));
    return 0;
}

TEST_F(SGraphicNotifyTest, AnEffectsNotificationsWaitOnTheRingForTheLogic)
{
    g_effectCalls.clear();
    // The facade takes the callback as a 64-bit number, as with PostNodeNotify.
    const uint64_t callback = reinterpret_cast<uintptr_t>(&EffectNotifyCall);
    const int32_t numbers[3] = {4, 12, -1};
    m_graphic->PostEffectClientNotify(callback, 42, numbers, 9);
    m_graphic->PostEffectUiNotify(callback, 43);
    EXPECT_TRUE(g_effectCalls.empty());
    m_graphic->ProcessCallbacks();
    // The client notification has kind 1 and carries the numbers and the value 9; the UI one has
    // kind 8, a null payload and the value 0.
    EXPECT_EQ((std::vector<std::string>{"1 42 4,12,-1 9", "8 43 none 0"}), g_effectCalls);
}
} // namespace
