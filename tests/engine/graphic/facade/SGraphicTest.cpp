/*
 * Exercises the facade without calling Init: its creation and reference count, its defaults, what
 * it answers through the ISceneHost interface, and the callback lists that unthreaded mode keeps.
 * Callbacks are plain functions that append a line of text to a global vector, so a test compares
 * both the arguments and the order of calls at once. Those vectors outlive a test and are cleared
 * before use. Posting to a pending list only stores the record; RunPendingCallbacks() makes the
 * calls.
 */
#include "engine/graphic/facade/SGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "tests/engine/graphic/TNodeFakes.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// What a facade is before Init: creation, counting, the direct helpers and
// the pending lists of unthreaded mode. No thread starts here.
namespace
{
using SGraphicCreationTest = TGraphicTest;

TEST_F(SGraphicCreationTest, ASecondCreateGraphicReturnsTheSameObjectWithoutAReference)
{
    EXPECT_EQ(m_graphic, g_Graphic.load());
    EXPECT_EQ(1u, m_graphic->GetRefCount());
    TLineOutput other;
    // A second call hands back the existing object, adds no reference and ignores the new output,
    // so its caller has nothing to release.
    EXPECT_EQ(m_graphic, CreateGraphic(&other));
    EXPECT_EQ(1u, m_graphic->GetRefCount());
    EXPECT_EQ(2u, m_graphic->AddRef());
    EXPECT_EQ(1u, m_graphic->Release());
    // The first log output stays the facade's.
    SGraphicOutputLine("hello");
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic hello"}, m_log.Take());
    EXPECT_TRUE(other.Take().empty());
}

TEST_F(SGraphicCreationTest, ReleaseBeforeInitTouchesNoSingleton)
{
    EXPECT_EQ(m_graphic, SGetResourceHost());
    // From here until CreateGraphic assigns it again, m_graphic must not be used: the facade it
    // pointed to has been given up.
    ReleaseGraphic();
    EXPECT_EQ(nullptr, g_Graphic.load());
    EXPECT_EQ(nullptr, SGetResourceHost());
    EXPECT_EQ(nullptr, SOpenGLES2Adapter::GetSingleton());
    // Nothing was made: no device, no camera, no scene object.
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    EXPECT_TRUE(m_log.Take().empty());

    // A new facade can be made afterwards.
    m_graphic = CreateGraphic(&m_log);
    ASSERT_NE(nullptr, m_graphic);
    EXPECT_EQ(1u, m_graphic->GetRefCount());
}

TEST_F(SGraphicCreationTest, ANewFacadeHasItsDefaults)
{
    EXPECT_EQ(0, m_graphic->IsInitialised());
    EXPECT_EQ(0, m_graphic->IsThreaded());
    EXPECT_EQ(nullptr, m_graphic->GetDevice());
    EXPECT_EQ(nullptr, m_graphic->GetMainView());
    EXPECT_EQ(1.0f, m_graphic->GetUiScale());
    EXPECT_EQ(100.0f, m_graphic->GetFrameDelta());
    EXPECT_EQ(-1, m_graphic->GetMapSlot(0).id);
    EXPECT_EQ(-1, m_graphic->GetMapSlot(3).id);
    EXPECT_EQ(0, m_graphic->IsDownloadEnabled());
    EXPECT_EQ(1, m_graphic->IsDownloadAllowed());
    EXPECT_EQ(0, m_graphic->IsLowMemState());
    EXPECT_EQ(nullptr, m_graphic->GetResourceRegistry());
    EXPECT_EQ(nullptr, m_graphic->GetResourceLoader());
    EXPECT_NE(nullptr, m_graphic->GetTrackStore());
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetBufferSize());
    EXPECT_EQ(0u, m_graphic->GetCallbackRing().GetBufferSize());
    // Without rings, nothing reaches the callback ring.
    const SPlainNotifyRecord record{};
    // Both rings have size 0 at this point, so the record is turned down with 0 instead of being
    // kept for later.
    EXPECT_EQ(0, m_graphic->PostCallbackRecord(&record, sizeof(record), "UINotifyCall"));
}

TEST_F(SGraphicCreationTest, TheDirectHelpers)
{
    EXPECT_FLOAT_EQ(3.0f, m_graphic->SquareRoot(9.0f));
    struct Case
    {
        float x;
        float acos;
    };
    // Input outside -1 to 1 is clamped first: -2 gives the same pi as -1, and 5 gives the same 0
    // as 1. A plain acos would return NaN for both.
    const Case cases[] = {{-2.0f, 3.14159265f}, {-1.0f, 3.14159265f}, {1.0f, 0.0f},
                          {5.0f, 0.0f},         {0.0f, 1.57079633f},  {0.5f, 1.04719755f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.acos, m_graphic->SafeAcos(c.x)) << c.x;
    EXPECT_EQ(nullptr, m_graphic->ReservedSlot5());
    const SVector3 zero = m_graphic->ReservedSlot144();
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
    EXPECT_EQ(0.0f, zero.z);
    // The flag starts at 1, so it is switched off first; setting it to 1 straight away would prove
    // nothing.
    m_graphic->ReservedSlot212(0);
    EXPECT_EQ(0, m_graphic->IsDownloadAllowed());
    m_graphic->ReservedSlot212(1);
    EXPECT_EQ(1, m_graphic->IsDownloadAllowed());
    // Unthreaded, the dialog mode posts nothing and changes nothing.
    m_graphic->EnableFullScreenDialogMode(1);
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetCacheCount());
}

TEST_F(SGraphicCreationTest, WhatTheParticleEmittersAskOfTheSceneHost)
{
    // Calls go in through the interface and results are read from the facade, which shows that
    // both reach the same counter: 3 + 0 + 2 = 5.
    ISceneHost* host = m_graphic;
    host->AddLiveParticles(3);
    host->AddLiveParticles(0);
    host->AddLiveParticles(2);
    EXPECT_EQ(5u, m_graphic->GetLiveParticleCount());
    // No ground query answers a hit; the outputs stay as they were.
    SVector3 hit{1.0f, 2.0f, 3.0f};
    SVector3 normal{4.0f, 5.0f, 6.0f};
    EXPECT_EQ(0, host->QueryParticleHit({0.0f, -100.0f, 0.0f}, &hit, &normal));
    EXPECT_EQ(2.0f, hit.y);
    EXPECT_EQ(5.0f, normal.y);
    // Before Init there is no audio system to play through.
    EXPECT_EQ(0, host->HasSceneAudio());
    EXPECT_EQ(0, host->PlaySceneOwnerSound(nullptr, "a.ogg", 8, SVector3::ZERO, 1.0f, 1.0f, 1.0f,
                                           100.0f));
}

std::vector<std::string> g_effectNotifies;

// Reads a non-null payload as three 32-bit integers, so whoever passes one must supply at least 12
// bytes. The null case leaves the numbers out of the text.
int32_t EffectNotify(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    std::string call = std::to_string(kind) + " " + std::to_string(userWord);
    if (payload != nullptr)
    {
        int32_t numbers[3];
        std::memcpy(numbers, payload, sizeof(numbers));
        call += " " + std::to_string(numbers[0]) + "," + std::to_string(numbers[1]) + "," +
                std::to_string(numbers[2]);
    }
    g_effectNotifies.push_back(call + " " + std::to_string(value));
    return 0;
}

TEST_F(SGraphicCreationTest, WhatTheEffectsAskOfTheSceneHost)
{
    ISceneHost* host = m_graphic;
    host->AddLiveParticles(8);
    EXPECT_EQ(8, host->GetLiveParticles());
    // Setting replaces the count where adding accumulates: 8 becomes 3, not 11.
    host->SetLiveParticles(3);
    EXPECT_EQ(3u, m_graphic->GetLiveParticleCount());
    const uint32_t effects = m_graphic->GetEffectCount();
    host->CountSceneEffectUpdate();
    EXPECT_EQ(effects + 1, m_graphic->GetEffectCount());
    // Six dilations go in and five remain, so the list is capped at five. The equal values mean
    // the test does not tell which one is dropped.
    for (int32_t i = 0; i < 6; ++i)
        host->AddSceneTimeDilation(1.0f, 0.5f);
    EXPECT_EQ(5u, m_graphic->GetTimeDilations().size());
    EXPECT_EQ(1.0f, host->GetScreenSizeFactor());
    EXPECT_EQ(0, host->HasSceneLightEnvironment());
    // Unthreaded, an effect's notifications are calls at once.
    g_effectNotifies.clear();
    // The interface carries the callback as a 64-bit integer, so the function's address is cast
    // here and must belong to a function with exactly this signature.
    const uint64_t callback = reinterpret_cast<uintptr_t>(&EffectNotify);
    const int32_t numbers[3] = {1, 2, 3};
    host->PostEffectClientNotify(callback, 7, numbers, 4);
    host->PostEffectUiNotify(callback, 8);
    // In the first text 1 is the kind, 7 the user word and 4 the value. In the second the kind and
    // the user word both happen to be 8, and the value is 0 without a payload.
    EXPECT_EQ((std::vector<std::string>{"1 7 1,2,3 4", "8 8 0"}), g_effectNotifies);
}

TEST_F(SGraphicCreationTest, WhatTheMapSoundsAskOfTheSceneHostAndTheAudioAsksOfOwners)
{
    ISceneHost* host = m_graphic;
    EXPECT_EQ(nullptr, host->GetSceneAudioSystem()) << "no audio system before Init";
    EXPECT_EQ(0, host->IsSceneAmbientSoundDisabled());
    m_graphic->_SetAmbientSoundDisabled(1);
    EXPECT_EQ(1, host->IsSceneAmbientSoundDisabled());
    SVector3 eye{9.0f, 9.0f, 9.0f};
    // The failed query returns 0 and leaves the caller's vector alone, so a caller must check the
    // result before using it.
    EXPECT_EQ(0, host->GetSceneCameraEye(&eye)) << "no camera before Init";
    EXPECT_EQ(9.0f, eye.x);

    // A sound follows its owner only when the owner is a scene node.
    auto* node = new TRecordingNode();
    node->m_world = SVector3{1.0f, 2.0f, 3.0f};
    auto* plain = new SGraphicObject();
    SVector3 at{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(1, m_graphic->GetOwnerWorldPosition(node, &at));
    EXPECT_EQ(1.0f, at.x);
    EXPECT_EQ(2.0f, at.y);
    EXPECT_EQ(3.0f, at.z);
    // Put back to 9 so that a write by either of the two failing calls below would show.
    at = SVector3{9.0f, 9.0f, 9.0f};
    EXPECT_EQ(0, m_graphic->GetOwnerWorldPosition(plain, &at));
    EXPECT_EQ(0, m_graphic->GetOwnerWorldPosition(nullptr, &at));
    EXPECT_EQ(9.0f, at.x);
    node->Release();
    plain->Release();
}

TEST(SGraphicRecordTest, TextFieldsKeepTheirLastByteZero)
{
    struct Case
    {
        size_t length;
        size_t kept64;
        size_t kept512;
    };
    // A field of N bytes holds at most N - 1 characters: 64 characters lose one in the 64-byte
    // field but fit whole in the 512-byte one, and 600 are cut to 63 and 511.
    const Case cases[] = {{0, 0, 0}, {63, 63, 63}, {64, 63, 64}, {100, 63, 100}, {600, 63, 511}};
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'n');
        char name[64];
        char script[512];
        // Filled with non-zero bytes so that the zero at name[63] must come from the copy, even
        // for a text much shorter than the field.
        std::memset(name, 'x', sizeof(name));
        SCopyRecordText(name, text.c_str());
        SCopyRecordText(script, text.c_str());
        EXPECT_EQ(c.kept64, std::strlen(name)) << c.length;
        EXPECT_EQ('\0', name[63]);
        EXPECT_EQ(c.kept512, std::strlen(script)) << c.length;
        EXPECT_EQ('\0', script[511]);
    }
    char name[64];
    SCopyRecordText(name, nullptr);
    EXPECT_EQ('\0', name[0]);
}

// The calls the pending lists make, in order.
std::vector<std::string> g_calls;

// Trigger and client notifications both arrive with kind 1, so user word 11 marks the one whose
// payload is a triple. Any other non-null payload is read as text and must end in a zero byte.
int32_t RecordCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t value)
{
    std::string call = "client " + std::to_string(kind) + " " + std::to_string(userWord) + " ";
    if (kind == SNOTIFY_KIND_TRIGGER && userWord == 11)
    {
        const auto* triple = static_cast<const STriggerTriple*>(payload);
        call += std::to_string(triple->a) + "," + std::to_string(triple->b) + "," +
                std::to_string(triple->c);
    }
    else if (payload != nullptr)
        call += std::string(static_cast<const char*>(payload));
    else
        call += "none";
    g_calls.push_back(call + " " + std::to_string(value));
    return 0;
}

// Triggered callbacks have their own signature, with an extra argument and a 64-bit value, so they
// cannot share RecordCall.
int32_t RecordPass(uint32_t kind, uint32_t argument, uint64_t userWord, uint64_t value)
{
    g_calls.push_back("pass " + std::to_string(kind) + " " + std::to_string(argument) + " " +
                      std::to_string(userWord) + " " + std::to_string(value));
    return 0;
}

SGraphic* g_reentered = nullptr;

// Posts a new record while the pending lists are being run. g_reentered must be set beforehand,
// since the callback is given no facade pointer.
int32_t PostAnotherAnim(uint32_t, uint64_t, const void*, uint32_t)
{
    g_calls.push_back("reenter");
    SAnimEndRecord record{};
    record.callback = &RecordCall;
    record.userWord = 99;
    std::strcpy(reinterpret_cast<char*>(record.payload), "late");
    record.kind = 3;
    g_reentered->PostAnimCallback(record);
    return 0;
}

// The records are posted in the reverse of the expected order, so running them simply as they came
// in would fail.
TEST_F(SGraphicCreationTest, PendingListsRunTriggerAnimTriggeredClientUiInThatOrder)
{
    g_calls.clear();
    SPlainNotifyRecord ui{};
    ui.callback = &RecordCall;
    ui.userWord = 15;
    m_graphic->PostUiNotifyCallback(ui);

    SClientNotifyRecord client{};
    client.callback = &RecordCall;
    client.userWord = 14;
    client.value = 41;
    std::strcpy(reinterpret_cast<char*>(client.payload), "client");
    m_graphic->PostClientCallback(client);

    STriggerPassRecord triggered{};
    triggered.callback = &RecordPass;
    triggered.userWord = 13;
    // Needs more than 32 bits: it must print as 4294967298, and a cut to 32 bits would print 2.
    triggered.value = 0x100000002ull;
    triggered.kind = 6;
    triggered.argument = 9;
    m_graphic->PostTriggeredCallback(triggered);

    SAnimEndRecord anim{};
    anim.callback = &RecordCall;
    anim.userWord = 12;
    std::strcpy(reinterpret_cast<char*>(anim.payload), "run");
    anim.kind = 3;
    m_graphic->PostAnimCallback(anim);

    STriggerNotifyRecord trigger{};
    trigger.a = 4;
    trigger.b = 5;
    // Also wider than 32 bits: it prints as 25769803776, and would print 0 if cut.
    trigger.c = 0x600000000ull;
    trigger.callback = &RecordCall;
    trigger.userWord = 11;
    trigger.value = 7;
    m_graphic->PostTriggerCallback(trigger);

    // Entries without a callback are skipped.
    m_graphic->PostUiNotifyCallback(SPlainNotifyRecord{});
    m_graphic->PostAnimCallback(SAnimEndRecord{});

    EXPECT_TRUE(g_calls.empty());
    m_graphic->RunPendingCallbacks();
    // Some arguments come from the facade and not from the record: the UI line's kind 8, and the
    // final 1 of the animation line, which the test never sets.
    EXPECT_EQ((std::vector<std::string>{
                  "client 1 11 4,5,25769803776 7",
                  "client 3 12 run 1",
                  "pass 6 9 13 4294967298",
                  "client 1 14 client 41",
                  "client 8 15 none 0",
              }),
              g_calls);

    // The lists are empty afterwards.
    g_calls.clear();
    m_graphic->RunPendingCallbacks();
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(SGraphicCreationTest, ANotificationRaisedByAPendingCallbackWaitsForTheNextFrame)
{
    g_calls.clear();
    g_reentered = m_graphic;
    SAnimEndRecord anim{};
    // No payload or kind is needed, because PostAnotherAnim ignores its arguments.
    anim.callback = &PostAnotherAnim;
    m_graphic->PostAnimCallback(anim);
    m_graphic->RunPendingCallbacks();
    // Only the outer callback has run; the record it posted stays queued. Running it in the same
    // pass would let a callback that posts itself again keep the frame from ending.
    EXPECT_EQ(std::vector<std::string>{"reenter"}, g_calls);
    m_graphic->RunPendingCallbacks();
    EXPECT_EQ((std::vector<std::string>{"reenter", "client 3 99 late 1"}), g_calls);
}
} // namespace
