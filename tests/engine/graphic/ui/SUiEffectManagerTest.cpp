/*
 * Plays, moves, restyles, stops and draws on-screen effects through the graphic facade, then
 * checks what reached the effects, the event list and the log. Every test calls InitScreen first,
 * because SetUp leaves the facade uninitialised. Its argument decides the path: with 0 an
 * operation takes effect inside the call, with 1 it becomes a record in the command ring that
 * somebody must read and run. Play and Effect turn an id into the test effect whose fields are
 * compared. Events, log lines and the two file globals outlast a single call, so they are emptied
 * or set before the step being checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/ui/SUiEffectManager.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The UI effect manager and the facade's UI-effect operations on a facade of recording fakes:
// the screen mapping and the two views, the effect limit, the deferred changes of the walk, the
// operations threaded and unthreaded, the pass's drawing and the end notifications.
namespace
{
using TStrings = std::vector<std::string>;

struct UiNotified
{
    uint32_t kind;
    uint64_t userWord;
};
// Filled by RecordUiNotify and emptied in SetUp. It lives at file level because the callback is
// handed over as a bare function address, which can carry no captured state.
std::vector<UiNotified> g_uiNotified;

// The facade receives this function as a 64-bit integer made with reinterpret_cast, so the
// compiler cannot check the signature. The parameter list and return type must be kept equal to
// what the facade calls.
int32_t RecordUiNotify(uint32_t kind, uint64_t userWord, const void* /*payload*/,
                       uint32_t /*value*/)
{
    g_uiNotified.push_back({kind, userWord});
    return 0;
}

// The number that the next ScriptedDraw returns. Set it before each play whose outcome depends on
// the draw, since it keeps its last value from test to test.
int g_nextDraw = 0;
int ScriptedDraw()
{
    return g_nextDraw;
}

// Builds the smallest usable description: type 0, layer 0, no target. The value initialisation
// matters for the name too, because copying at most size minus one characters leaves the last zero
// byte in place. A scale of 100 percent is a factor of 1, whereas a zero left there would not be.
SUiEffectDesc UiDesc(const char* name)
{
    SUiEffectDesc desc{};
    std::strncpy(desc.name, name, sizeof(desc.name) - 1);
    desc.attachNode = -1;
    desc.scalePercent = 100;
    return desc;
}

class SUiEffectManagerTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        g_uiNotified.clear();
    }
    void TearDown() override
    {
        // The random source is set through the class and not through an instance, so ScriptedDraw
        // would otherwise still be installed when the next test runs.
        SGraphic::SetRandomSource(nullptr);
        TGraphicTest::TearDown();
    }

    // The size puts the screen centre at pixel (512, 384), and the expected positions in the tests
    // are worked out from that. Events and log lines produced by Init are dropped here so that
    // later exact comparisons see only the test's own operations.
    void InitScreen(uint32_t threaded)
    {
        const SGraphicInitInfo info = Info(1024, 768, threaded);
        ASSERT_EQ(1, m_graphic->Init(&info));
        TGraphicEvents::Clear();
        m_log.Take();
    }
    SUiEffectManager* Manager() { return m_graphic->GetUiEffectManager(); }
    // Gives null for an id that the manager does not hold, since a dynamic_cast of null is null.
    // The tests use this to check that an effect was removed or refused.
    TStandInEffect* Effect(int32_t id)
    {
        return dynamic_cast<TStandInEffect*>(Manager()->FindEffect(static_cast<uint32_t>(id)));
    }
    // Plays an effect at once (unthreaded) and drops the events.
    TStandInEffect* Play(const SUiEffectDesc& desc, int32_t* id = nullptr)
    {
        const int32_t played = m_graphic->PlayUiEffect(desc, SCallbackPair{});
        if (id != nullptr)
            *id = played;
        TGraphicEvents::Clear();
        return Effect(played);
    }
};

// World x is the pixel minus 512, world y is 384 minus the pixel, and depth passes through
// unchanged. Pixel (1024, 768) at depth 5 therefore becomes (512, -384, 5).
TEST_F(SUiEffectManagerTest, TheScreenMapsToPixelsAroundTheCentreWithYUp)
{
    InitScreen(0);
    const SVector3 corner = Manager()->ScreenToWorld(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(-512.0f, corner.x);
    EXPECT_EQ(384.0f, corner.y);
    EXPECT_EQ(0.0f, corner.z);
    const SVector3 other = Manager()->ScreenToWorld(1024.0f, 768.0f, 5.0f);
    EXPECT_EQ(512.0f, other.x);
    EXPECT_EQ(-384.0f, other.y);
    EXPECT_EQ(5.0f, other.z);
}

TEST_F(SUiEffectManagerTest, ThePerspectiveViewStandsWhereOneUnitIsOnePixel)
{
    InitScreen(0);
    // Half the screen height over the tangent of half the view angle, about 927. From that
    // distance a view of 45 degrees spans exactly 768 units in height, the same as the screen's
    // pixels.
    const float d = 384.0f / std::tan(3.14159265f / 8.0f);
    TFakeCamera* perspective =
        dynamic_cast<TFakeCamera*>(Manager()->GetPerspectiveView()->GetCamera());
    TFakeCamera* orthographic =
        dynamic_cast<TFakeCamera*>(Manager()->GetOrthographicView()->GetCamera());
    ASSERT_NE(nullptr, perspective);
    ASSERT_NE(nullptr, orthographic);
    EXPECT_FLOAT_EQ(-d, perspective->m_position.z);
    EXPECT_EQ(0, perspective->GetProjectionType());
    EXPECT_FLOAT_EQ(3.14159265f / 4.0f, perspective->m_fov);
    // An orthographic view shows the same size at any distance, so this camera's position does not
    // depend on d.
    EXPECT_EQ(-1000.0f, orthographic->m_position.z);
    EXPECT_EQ(1, orthographic->GetProjectionType());
    EXPECT_EQ(SViewport::SCENE_FLAGS, Manager()->GetPerspectiveView()->Flags);
    EXPECT_EQ(1024u, Manager()->GetOrthographicView()->Width);
    // The camera's projection (the identity here) with the third value of each row divided by d.
    const SMatrix4& ui = Manager()->GetUiProjection();
    // The third value of the third row was 1 and becomes 1 / d, about 0.00108. The one in the
    // first row was 0 and stays 0, and the values outside that column keep their 1.
    EXPECT_FLOAT_EQ(1.0f / d, ui.m[10]);
    EXPECT_EQ(0.0f, ui.m[2]);
    EXPECT_EQ(1.0f, ui.m[0]);
    EXPECT_EQ(1.0f, ui.m[15]);
}

TEST_F(SUiEffectManagerTest, AnEmptyNameReturnsMinusOneAndPostsNothing)
{
    // Threaded, so that a posted record would still be lying in the ring. A read that returns 0
    // then proves that nothing was posted.
    InitScreen(1);
    EXPECT_EQ(-1, m_graphic->PlayUiEffect(UiDesc(""), SCallbackPair{}));
    std::vector<uint8_t> record;
    EXPECT_EQ(0, m_graphic->GetCommandRing().ReadCopy(record));
}

TEST_F(SUiEffectManagerTest, PlayPlacesAFixedEffectAndKeepsItsSettings)
{
    InitScreen(0);
    SUiEffectDesc desc = UiDesc("sparkle");
    desc.type = SUiEffectDesc::TYPE_VARIANT;
    // With the centre at (512, 384), the start (100, 50) maps to (-412, 334) and the target (200,
    // 60) to (-312, 324).
    desc.startX = 100;
    desc.startY = 50;
    desc.hasTarget = 1;
    desc.targetX = 200;
    desc.targetY = 60;
    desc.layer = 1;
    desc.scalePercent = 150;
    desc.rotation = 180;
    desc.effectParamA = 3;
    desc.effectParamB = 4;
    desc.effectParamC = 5;
    desc.marked = 1;
    desc.screenSpace = 1;
    // The numbers 11 and 12 are only compared as stored values. The test neither updates the
    // manager nor runs pending callbacks, so 11 is not called as a function here.
    const int32_t id = m_graphic->PlayUiEffect(desc, SCallbackPair{11, 12});
    TStandInEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    const SUiEffectFields& f = effect->m_ui;
    // Masked, because other render bits may be set as well and are not this test's concern.
    EXPECT_EQ(SUiEffectFields::RENDER_UI, f.renderFlags & SUiEffectFields::RENDER_UI);
    EXPECT_EQ(1, f.uiFlag);
    EXPECT_EQ(1, f.variant);
    EXPECT_EQ(5, f.paramC);
    EXPECT_EQ(1, effect->m_marked);
    EXPECT_EQ(-412.0f, f.startPoint.x);
    EXPECT_EQ(334.0f, f.startPoint.y);
    EXPECT_EQ(1, f.hasTarget);
    EXPECT_EQ(-312.0f, f.targetPoint.x);
    EXPECT_EQ(324.0f, f.targetPoint.y);
    EXPECT_EQ(11u, f.callback);
    EXPECT_EQ(12u, f.userData);
    // The variant type is stored as a fixed effect with the separate variant field set, not as an
    // effect type of its own.
    EXPECT_EQ(SUiEffectFields::TYPE_FIXED, f.effectType);
    EXPECT_EQ(150u, f.scalePercent);
    EXPECT_EQ(3, f.paramA);
    EXPECT_EQ(4, f.paramB);
    EXPECT_EQ(1, f.layer);
    EXPECT_EQ(1, f.screenSpace);
    // The screen-space preparation is the real effect's (SUiEffectManagerHeadlessTest).
    const std::string name = std::to_string(id);
    // The comparison covers the order as well as the values: resource first, then mark, position,
    // scale and orientation, with the local transform reset last. A scale of 150 percent arrives
    // as 1.5. The rotation of 180 degrees about z is a quaternion of half the angle, so its w is
    // the cosine of 90 degrees, which in float is -4.37114e-08 and not zero.
    EXPECT_EQ((TStrings{"create SEffect", "node effect SetEffectRes " + name + " sparkle",
                        "node effect SetUpdateMark " + name + " 1",
                        "node SetPosition " + name + " -412 334 0 0",
                        "node SetScaleFactors " + name + " 1.5",
                        "node SetOrientation " + name + " 0 0 1 -4.37114e-08",
                        "node effect ResetLocalTransform " + name + " 1"}),
              TGraphicEvents::Take());
}

TEST_F(SUiEffectManagerTest, ALaunchedEffectTurnsItsDirectionByTheDrawnAngle)
{
    InitScreen(0);
    SGraphic::SetRandomSource(&ScriptedDraw);
    SUiEffectDesc desc = UiDesc("coin");
    desc.type = SUiEffectDesc::TYPE_LAUNCHED;
    // Start and target lie 100 pixels apart on one row, so the direction before the turn is (1, 0)
    // once normalised.
    desc.startX = 512;
    desc.startY = 384;
    desc.targetX = 612;
    desc.targetY = 384;
    desc.screenSpace = 1;
    g_nextDraw = 1 << 30; // the middle of the range: no turn
    TStandInEffect* straight = Play(desc);
    ASSERT_NE(nullptr, straight);
    EXPECT_FLOAT_EQ(1.0f, straight->m_ui.launchDirection.x);
    // Compared within a fixed tolerance, because the sine of a float angle may miss zero slightly
    // and EXPECT_FLOAT_EQ allows almost no room around zero.
    EXPECT_NEAR(0.0f, straight->m_ui.launchDirection.y, 1e-6f);
    // The description left hasTarget at 0. Launching sets it regardless.
    EXPECT_EQ(1, straight->m_ui.hasTarget);
    EXPECT_EQ(SUiEffectFields::TYPE_LAUNCHED, straight->m_ui.effectType);
    // A launched effect is not prepared as screen-space, nor keeps the flag.
    EXPECT_EQ(0, straight->m_ui.screenSpace);

    g_nextDraw = 0; // the bottom of the range: a quarter turn clockwise
    TStandInEffect* turned = Play(desc);
    // Turning (1, 0) by minus 90 degrees gives (0, -1), which is clockwise because y points up.
    EXPECT_NEAR(0.0f, turned->m_ui.launchDirection.x, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, turned->m_ui.launchDirection.y);
}

TEST_F(SUiEffectManagerTest, The257thEffectIsRefusedWithTheWarnings)
{
    InitScreen(0);
    // Fills the manager directly, without the facade, so that the single play below is the one
    // that goes over the limit.
    for (uint32_t i = 0; i < SUiEffectManager::MAX_EFFECTS; ++i)
        ASSERT_NE(nullptr, Manager()->AddEffect(1000 + i, "a"));
    m_log.Take();
    const int32_t id = m_graphic->PlayUiEffect(UiDesc("late"), SCallbackPair{});
    // A refused play still returns an ordinary id. In this case the caller cannot tell from the
    // return value that no effect was created.
    EXPECT_NE(-1, id);
    EXPECT_EQ(nullptr, Effect(id));
    const TStrings lines = m_log.Take();
    // One heading, 256 lines naming the effects held, the limit warning and the facade's own error
    // make 259. The names therefore fill indexes 1 to 256.
    ASSERT_EQ(259u, lines.size());
    EXPECT_EQ("Tolvek Graphic Warning: Effect: ", lines[0]);
    EXPECT_EQ("Tolvek Graphic Effect: a", lines[1]);
    EXPECT_EQ("Tolvek Graphic Warning: MaxUIEffect", lines[257]);
    EXPECT_EQ("Tolvek Graphic  Play UIEffect error: Create SceneNode failure Name: late",
              lines[258]);
    // Operations on the refused id do nothing.
    TGraphicEvents::Clear();
    m_graphic->SetUiEffectPos(id, 1, 2);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SUiEffectManagerTest, MoveAtSpeedZeroRunsAtFactorOneTowardsTheOffsetWithYUp)
{
    InitScreen(0);
    int32_t id = 0;
    TStandInEffect* effect = Play(UiDesc("coin"), &id);
    effect->m_world = {10.0f, 20.0f, 3.0f};
    effect->m_scale = 2.0f;
    // The offset is in pixels with y down, so from (10, 20) the move by (5, 7) ends at (15, 13)
    // and keeps the depth of 3. The 1500 milliseconds are stored as 1.5 seconds, and the current
    // scale is kept as the move's size.
    m_graphic->MoveUiEffect(id, 5, 7, 1500, 0, SCallbackPair{21, 22});
    const SUiEffectFields& f = effect->m_ui;
    EXPECT_EQ(1, f.moving);
    EXPECT_EQ(1.0f, f.speedFactor);
    EXPECT_EQ(15.0f, f.moveEnd.x);
    EXPECT_EQ(13.0f, f.moveEnd.y);
    EXPECT_EQ(3.0f, f.moveEnd.z);
    EXPECT_EQ(10.0f, f.moveStart.x);
    EXPECT_FLOAT_EQ(1.5f, f.moveDuration);
    EXPECT_EQ(2.0f, f.moveSize);
    EXPECT_EQ(21u, f.callback);
    // Speed is a percentage, so 250 gives 2.5. Zero and negative speeds both fall back to a factor
    // of 1, as the next call shows with -3.
    m_graphic->MoveUiEffect(id, 0, 0, 0, 250, SCallbackPair{});
    EXPECT_EQ(2.5f, f.speedFactor);
    m_graphic->MoveUiEffect(id, 0, 0, 0, -3, SCallbackPair{});
    EXPECT_EQ(1.0f, f.speedFactor);
}

TEST_F(SUiEffectManagerTest, UiEffectsIgnoreTimeDilationUnlessTheyAskForScaledTime)
{
    InitScreen(0);
    int32_t first = 0;
    int32_t second = 0;
    TStandInEffect* unscaled = Play(UiDesc("a"), &first);
    TStandInEffect* scaled = Play(UiDesc("b"), &second);
    scaled->m_ui.scaledTime = 1;
    unscaled->m_ui.timeScaleOverride = 3.0f;
    // The first argument is time already slowed by the second. An ordinary UI effect gets it
    // divided back, 0.05 / 0.5 = 0.1, while the one asking for scaled time gets 0.05 as it is.
    Manager()->Update(0.05f, 0.5f);
    EXPECT_EQ((TStrings{"node Update " + std::to_string(first) + " 0.1",
                        "node Update " + std::to_string(second) + " 0.05"}),
              TGraphicEvents::Take());
    // The override is cleared for the update and restored after it.
    EXPECT_EQ(0.0f, unscaled->m_overrideDuringUpdate);
    EXPECT_EQ(3.0f, unscaled->m_ui.timeScaleOverride);
}

TEST_F(SUiEffectManagerTest, ExactScaleAppliesOnlyWithTheEffectsFlagAndHideTakesBitZero)
{
    InitScreen(0);
    int32_t id = 0;
    TStandInEffect* effect = Play(UiDesc("a"), &id);
    // Without the effect's exactScale flag the call is dropped, which the empty event list shows.
    m_graphic->SetUiEffectExactScale(id, 2.5f);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    effect->m_ui.exactScale = 1;
    m_graphic->SetUiEffectExactScale(id, 2.5f);
    EXPECT_EQ(2.5f, effect->m_scale);
    m_graphic->SetUiEffectScale(id, 40);
    EXPECT_FLOAT_EQ(0.4f, effect->m_scale);
    // Only the lowest bit counts: 3 has it set and hides the effect, 2 has it clear and shows it
    // again.
    m_graphic->SetHideUiEffect(id, 3);
    EXPECT_EQ(1, effect->m_ui.hidden);
    m_graphic->SetHideUiEffect(id, 2);
    EXPECT_EQ(0, effect->m_ui.hidden);
    // The line's target goes through the same screen mapping, so pixel 0 becomes -512.
    m_graphic->UpdateUiLineEffect(id, 0, 0);
    EXPECT_EQ(-512.0f, effect->m_ui.targetPoint.x);
    m_graphic->SetUiEffectPos(id, 1024, 0);
    EXPECT_EQ(512.0f, effect->m_world.x);
    EXPECT_EQ(384.0f, effect->m_world.y);
}

TEST_F(SUiEffectManagerTest, AddingAndStoppingDuringTheWalkWaitForTheNextUpdate)
{
    InitScreen(0);
    int32_t walker = 0;
    int32_t victim = 0;
    TStandInEffect* walking = Play(UiDesc("walker"), &walker);
    Play(UiDesc("victim"), &victim);
    int32_t added = -1;
    SGraphicObject* replaced = nullptr;
    // This runs inside Manager()->Update, while the manager is walking its effects. Changing the
    // collection there would disturb the walk, so additions and removals have to wait.
    walking->m_onUpdate = [&]
    {
        // The hook runs again in the second Update. Without this guard it would queue the
        // additions once more and the waiting count would not return to zero.
        if (added != -1)
            return;
        added = 7777;
        // The caller gets an object at once although FindEffect does not see it yet. The second
        // add under the same id takes its place, so this pointer is only compared with null
        // afterwards and must not be followed.
        replaced = Manager()->AddEffect(7777, "first");
        Manager()->AddEffect(7777, "second");
        m_graphic->StopUiEffect(victim);
        EXPECT_EQ(1, Manager()->IsWalking());
    };
    Manager()->Update(0.1f, 1.0f);
    EXPECT_NE(nullptr, replaced);
    EXPECT_EQ(nullptr, Manager()->FindEffect(7777));
    EXPECT_NE(nullptr, Effect(victim));
    // Two additions were made but they share an id, so just one is waiting.
    EXPECT_EQ(1u, Manager()->GetWaitingCount());
    // The waiting changes are carried out in this update: the victim goes, and the later of the
    // two additions appears.
    Manager()->Update(0.1f, 1.0f);
    EXPECT_EQ(nullptr, Effect(victim));
    TStandInEffect* newer = Effect(7777);
    ASSERT_NE(nullptr, newer);
    EXPECT_EQ("second", newer->m_resName);
    EXPECT_EQ(0u, Manager()->GetWaitingCount());
}

TEST_F(SUiEffectManagerTest, StopFadesThreadedAndRemovesAtOnceUnthreaded)
{
    InitScreen(0);
    int32_t id = 0;
    Play(UiDesc("a"), &id);
    // Unthreaded, the effect is gone when the call returns and no Stop event is recorded. The fade
    // is checked in the threaded test that follows.
    m_graphic->StopUiEffect(id);
    EXPECT_EQ(nullptr, Effect(id));
    EXPECT_TRUE(TGraphicEvents::Take().empty());
}

TEST_F(SUiEffectManagerTest, ThreadedTheRecordsHaveTheirSizesAndStopFades)
{
    InitScreen(1);
    // The id is handed out by the call itself, before any record has run, so the operations below
    // can already refer to the effect.
    const int32_t id = m_graphic->PlayUiEffect(UiDesc("a"), SCallbackPair{});
    std::vector<uint32_t> sizes;
    m_graphic->StopUiEffect(id);
    m_graphic->SetUiEffectPos(id, 1, 2);
    m_graphic->MoveUiEffect(id, 1, 2, 3, 4, SCallbackPair{});
    m_graphic->SetUiEffectScale(id, 5);
    m_graphic->SetUiEffectExactScale(id, 1.0f);
    m_graphic->SetHideUiEffect(id, 0);
    m_graphic->UpdateUiLineEffect(id, 1, 2);
    m_graphic->ClearAllUiPlayOneceEffect();
    std::vector<uint8_t> record;
    // Plays the render thread's part: takes the records in the order they were posted and runs
    // each handler, until a read returns 0.
    while (m_graphic->GetCommandRing().ReadCopy(record) != 0)
    {
        sizes.push_back(static_cast<uint32_t>(record.size()));
        SRecordHeader header;
        ASSERT_EQ(1, SReadRecord(record.data(), static_cast<uint32_t>(record.size()), &header));
        // The second record is the stop. Events are dropped just before its handler runs, so that
        // the comparison afterwards sees the fade alone.
        if (sizes.size() == 2)
            TGraphicEvents::Clear();
        header.handler(m_graphic, record.data(), static_cast<uint32_t>(record.size()));
        if (sizes.size() == 2)
        {
            EXPECT_EQ((TStrings{"node effect Stop " + std::to_string(id)}), TGraphicEvents::Take());
        }
    }
    // In order of posting: play, stop, position, move, scale, exact scale, hide, line and clear. A
    // change to the layout of a record shows up here.
    EXPECT_EQ((std::vector<uint32_t>{168, 24, 32, 56, 24, 24, 24, 32, 16}), sizes);
    EXPECT_EQ(nullptr, Effect(id));
}

TEST_F(SUiEffectManagerTest, AFinishedEffectIsNotifiedAndReleased)
{
    InitScreen(0);
    const int32_t id = m_graphic->PlayUiEffect(
        UiDesc("a"), SCallbackPair{reinterpret_cast<uint64_t>(&RecordUiNotify), 99});
    const int32_t done = m_graphic->PlayUiEffect(
        UiDesc("b"), SCallbackPair{reinterpret_cast<uint64_t>(&RecordUiNotify), 98});
    // The two effects differ in how they end. The one marked finished is released by the next
    // update, while the one with done[0] set stays until ClearAllUiPlayOneceEffect.
    Effect(id)->m_ui.finished = 1;
    Effect(done)->m_ui.done[0] = 1;
    // No time passes, so the release depends on the finished field alone.
    Manager()->Update(0.0f, 1.0f);
    EXPECT_EQ(nullptr, Effect(id));
    EXPECT_NE(nullptr, Effect(done));
    // Releasing an effect only queues its notification. The callback runs when the pending
    // callbacks are run, which is why the list is checked after this call.
    m_graphic->RunPendingCallbacks();
    ASSERT_EQ(1u, g_uiNotified.size());
    EXPECT_EQ(8u, g_uiNotified[0].kind);
    EXPECT_EQ(99u, g_uiNotified[0].userWord);
    m_graphic->ClearAllUiPlayOneceEffect();
    EXPECT_EQ(nullptr, Effect(done));
    m_graphic->RunPendingCallbacks();
    // The list still holds the first notification, so the second one is at index 1.
    ASSERT_EQ(2u, g_uiNotified.size());
    EXPECT_EQ(98u, g_uiNotified[1].userWord);
}

TEST_F(SUiEffectManagerTest, ThePassDrawsThePlayingVisibleEffectsOfItsLayer)
{
    InitScreen(0);
    int32_t upper = 0;
    int32_t lower = 0;
    int32_t hidden = 0;
    int32_t stopped = 0;
    // Three effects share layer 1, but one is hidden and one is not playing. The fourth plays and
    // is visible on layer 0, so just one of the four may be drawn by this pass.
    SUiEffectDesc desc = UiDesc("u");
    desc.layer = 1;
    Play(desc, &upper);
    Play(UiDesc("l"), &lower);
    Play(desc, &hidden)->m_ui.hidden = 1;
    Play(desc, &stopped)->m_playing = 0;
    m_graphic->Render();
    TStrings drawn;
    // Render records other events too. A match of rfind at position 0 keeps only those that begin
    // with the drawing event's text.
    for (const std::string& event : TGraphicEvents::Take())
        if (event.rfind("node effect RenderInUiLayer", 0) == 0)
            drawn.push_back(event);
    EXPECT_EQ((TStrings{"node effect RenderInUiLayer " + std::to_string(upper)}), drawn);
}

TEST_F(SUiEffectManagerTest, RotatingAUiEffectAtOnceTakesAQuarterTurnOffItsYaw)
{
    InitScreen(0);
    int32_t id = 0;
    TStandInEffect* effect = Play(UiDesc("a"), &id);
    // A time of 0 turns the node inside the call and raises the transform event. The yaw passed in
    // is the quarter turn itself, so nothing remains after the subtraction.
    m_graphic->RotateSceneNode(id, SRotParameter{0, 16383, 0}, 0);
    // A yaw of 0 after the quarter turn comes off.
    const SQuaternion expected = SLogicAngles::ToOrientation(SRotParameter{0, 0, 0});
    EXPECT_FLOAT_EQ(expected.y, effect->m_orientation.y);
    EXPECT_FLOAT_EQ(expected.w, effect->m_orientation.w);
    EXPECT_NE(0, effect->m_eventFlags & ISceneNode::EVENT_TRANSFORM_CHANGED);

    // With a time the turn becomes a blend that is still running, and 500 milliseconds are stored
    // as 0.5 seconds.
    m_graphic->RotateSceneNode(id, SRotParameter{0, 16383, 0}, 500);
    SClientRotBlend* blend = effect->GetClientRotBlend(0);
    ASSERT_NE(nullptr, blend);
    EXPECT_EQ(0u, blend->done);
    EXPECT_FLOAT_EQ(0.5f, blend->duration);
}
} // namespace

namespace
{
TEST_F(SUiEffectManagerTest, AnElementsEffectIsPlacedInItsFrameAndDrawn)
{
    InitScreen(0);
    int32_t placed = 0;
    int32_t fixedOnScreen = 0;
    Play(UiDesc("a"), &placed);
    SUiEffectDesc screenSpace = UiDesc("b");
    screenSpace.screenSpace = 1;
    TStandInEffect* still = Play(screenSpace, &fixedOnScreen);
    still->m_world = {1.0f, 2.0f, 3.0f};
    // Set by hand so that the check below can show that placing an effect ends its move.
    Effect(placed)->m_ui.moving = 1;
    SUiTransform transform;
    transform.translation = {10.0f, 20.0f, 0.0f};
    // The first style lands on pixel (100 + 10, 50 + 20) = (110, 70), which is (-402, 314) in the
    // world. The second belongs to a screen-space effect, which is drawn but keeps its own
    // position. The third names an id that does not exist and is skipped.
    const std::vector<SUiEffectRenderStyle> styles = {
        {100, 50, 0, placed}, {0, 0, 0, fixedOnScreen}, {0, 0, 0, 424242}};
    TFakeRenderInterface renderInterface;
    Manager()->RenderStyles(&renderInterface, styles, transform, 0, 4, 4);
    const SVector3 world = Effect(placed)->m_world;
    EXPECT_EQ(110.0f - 512.0f, world.x);
    EXPECT_EQ(384.0f - 70.0f, world.y);
    EXPECT_EQ(0, Effect(placed)->m_ui.moving);
    EXPECT_EQ(1.0f, still->m_world.x);
    TStrings drawn;
    for (const std::string& event : TGraphicEvents::Take())
        if (event.rfind("node effect RenderInUiLayer", 0) == 0)
            drawn.push_back(event);
    EXPECT_EQ((TStrings{"node effect RenderInUiLayer " + std::to_string(placed),
                        "node effect RenderInUiLayer " + std::to_string(fixedOnScreen)}),
              drawn);
}
} // namespace

namespace
{
// The logic thread plays, moves and stops UI effects in a storm while the render thread ticks.
TEST_F(SUiEffectManagerTest, StormsOfPlaysAndStopsFromTheLogicThread)
{
    InitScreen(1);
    m_graphic->GetQualityTable().MutableRow(m_graphic->GetRenderQuality()).FPSLimitTime = 1;
    // Written by this thread and read by the render thread, hence atomic.
    std::atomic<int32_t> stop{0};
    std::thread render(
        [&]
        {
            while (!stop.load())
                m_graphic->Tick();
        });
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 2000; ++i)
    {
        SUiEffectDesc desc = UiDesc("storm");
        desc.type = i % 3;
        desc.startX = i % 1024;
        ids.push_back(m_graphic->PlayUiEffect(desc, SCallbackPair{}));
        m_graphic->MoveUiEffect(ids.back(), 3, 4, 100, 0, SCallbackPair{});
        // Stops trail the plays by 20, so some records act on effects that have only just been
        // created. The last 20 are not stopped one by one and are left to the clear after the
        // loop.
        if (i >= 20)
            m_graphic->StopUiEffect(ids[static_cast<size_t>(i - 20)]);
        // Callbacks are processed on this thread at intervals, and the events are dropped so that
        // the list does not grow through the whole storm.
        if (i % 50 == 0)
        {
            m_graphic->ProcessCallbacks();
            TGraphicEvents::Clear();
        }
    }
    m_graphic->ClearAllUiPlayOneceEffect();
    stop.store(1);
    // Joining comes before ExecuteCommands is called below, so that two threads do not run records
    // at the same time.
    render.join();
    // What the render thread left runs here, the cache re-sent first.
    for (int32_t pass = 0; pass < 100; ++pass)
    {
        m_graphic->ProcessCallbacks();
        m_graphic->ExecuteCommands();
        if (m_graphic->GetCommandRing().GetCacheCount() == 0)
            break;
    }
    EXPECT_EQ(0u, m_graphic->GetCommandRing().GetCacheCount());
    // Finished effects are released in an update and not by the records, so one more is needed
    // before the count is compared with zero.
    Manager()->Update(0.0f, 1.0f);
    EXPECT_EQ(0u, Manager()->GetEffectCount());
    TGraphicEvents::Clear();
    m_log.Take();
}
} // namespace

namespace
{
// What a client sees: the facade through its interface alone.
TEST_F(SUiEffectManagerTest, TheFacadeIsDrivenThroughItsInterface)
{
    InitScreen(0);
    IGraphic* graphic = m_graphic;
    // The fixture holds one reference, so adding one gives 2 and releasing it returns to 1.
    EXPECT_EQ(2u, graphic->AddRef());
    EXPECT_EQ(1u, graphic->Release());
    EXPECT_EQ(-1, graphic->PlayUiEffect(UiDesc(""), SCallbackPair{}));
    const int32_t id = graphic->PlayUiEffect(UiDesc("a"), SCallbackPair{});
    ASSERT_NE(nullptr, Effect(id));
    // Pixel (512, 384) is the centre of the screen and therefore the world's origin.
    graphic->SetUiEffectPos(id, 512, 384);
    EXPECT_EQ(0.0f, Effect(id)->m_world.x);
    graphic->StopUiEffect(id);
    EXPECT_EQ(nullptr, Effect(id));
    SPlayEffectDesc effect{};
    EXPECT_EQ(-1, graphic->PlayEffect(effect, SCallbackPair{}));
    // With null passed first, both this and the screen position query below report that there is
    // nothing, and they do so through their return values.
    const SPickResult pick = graphic->PickSceneNodes(nullptr, 1, 1, 1, 0, nullptr, nullptr, 0);
    EXPECT_EQ(SPickResult::KIND_NOTHING, pick.kind);
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 0;
    EXPECT_EQ(0, graphic->GetSceneNodeScreenPos(nullptr, &x, &y, &size));
    EXPECT_EQ(2.0f, graphic->SquareRoot(4.0f));
}
} // namespace
