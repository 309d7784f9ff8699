/*
 * Checks the camera curve calls of the graphic object by the lines that fake actions, nodes, maps
 * and controllers write to an event list, and by the warnings in a log. Most tests start with
 * InitQuietly(0), where a call's effects can be read right after it; the last one starts with
 * InitQuietly(1), where calls are posted as records and run one at a time. StoreAction supplies
 * the one curve that lookups can find. Taking the events or the log empties it, so each comparison
 * covers what happened since the last one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SMapTrackStore.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

namespace
{
using TStrings = std::vector<std::string>;

// Hashes the text without its terminating zero. The store is filled under these keys, so they must
// equal those the lookups compute from the same names.
uint32_t Key(const char* text)
{
    return SToCrc32(text, static_cast<int32_t>(std::strlen(text)));
}

class SGraphicCameraCurvesTest : public TWorldTest
{
protected:
    // A read track store holding the action "fly" of the map "a" (the store keeps it).
    TFakeCameraAction* StoreAction()
    {
        TFakeCameraAction* action = new TFakeCameraAction();
        // Tests name these keys in their calls; k0 has index 0 and k1 index 1.
        action->m_keys = {{"k0", 0.0f}, {"k1", 0.5f}};
        SMapTrackStore* store = m_graphic->GetTrackStore();
        store->Put(Key("a"), Key("fly"), action);
        // Set after the action is in, since a store in this state counts as ready for lookups.
        store->SetState(SMapTrackStore::STATE_READ);
        return action;
    }
};

TEST_F(SGraphicCameraCurvesTest, PlayCameraActionTakesItsOwnLengthOrTheGivenOne)
{
    InitQuietly(0);
    OpenLoaded("a");
    StoreAction();
    SPosParameter end;
    end.nX = 1;
    // The upper half holds milliseconds, and 2500 reaches the controller as 2.5. The lower half,
    // 77, shows up nowhere in the event.
    const int64_t time = (static_cast<int64_t>(2500) << 32) | 77;
    EXPECT_EQ(1, m_graphic->PlayCameraAction("fly", 0, 0, {}, {}, end, {}, time, "a"));
    // The length 0 gives way to the action's own 4 seconds, while the 1500 below becomes 1.5. The
    // end point 11 20 30 is the position nX = 1 on the loaded map, whose zero position is 10 20
    // 30. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((TStrings{"action Reset", "controller PlayCurve 0 4 2.5 0 0 11 20 30"}),
              TGraphicEvents::Take());
    m_graphic->PlayCameraAction("fly", 1500, 1, {}, {}, end, {}, 0, "a");
    EXPECT_EQ((TStrings{"action Play 0 1", "controller PlayCurve 1 1.5 0 0 0 11 20 30"}),
              TGraphicEvents::Take());
    EXPECT_EQ(1.0f, Controller()->m_play.startPoint.x);
    EXPECT_EQ(1.0f, Controller()->m_play.startOrientation.y);
}

TEST_F(SGraphicCameraCurvesTest, CameraActionsReachTheActiveCameraAndTheController)
{
    InitQuietly(0);
    ISceneHost* host = m_graphic;
    EXPECT_NE(nullptr, host->GetCameraActionCamera());
    EXPECT_EQ(host->GetSceneCamera(), host->GetCameraActionCamera());
    // Drops the events recorded so far, so that the comparison below sees only the two calls that
    // follow.
    TGraphicEvents::Take();
    host->KeepSceneCameraAboveGround(host->GetCameraActionCamera());
    host->HandCameraPoseToController(SQuaternion{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f});
    EXPECT_EQ((TStrings{"controller KeepCameraAboveGround camera",
                        "controller SetOrientation 0 1 0 0 1", "controller ResetToPosition 1 2 3"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicCameraCurvesTest, WithoutAMapNameOrAReadStoreNothingPlays)
{
    InitQuietly(0);
    OpenLoaded("a");
    // Here the map name is good but the store is not filled yet; after StoreAction the store is
    // ready and the map name is missing. Neither case may leave an event or a log line.
    m_graphic->PlayCameraAction("fly", 0, 0, {}, {}, {}, {}, 0, "a");
    StoreAction();
    m_graphic->PlayCameraAction("fly", 0, 0, {}, {}, {}, {}, 0, "");
    m_graphic->PlayCameraAction("fly", 0, 0, {}, {}, {}, {}, 0, nullptr);
    EXPECT_TRUE(TGraphicEvents::Take().empty());
    EXPECT_TRUE(m_log.Take().empty());
}

TEST_F(SGraphicCameraCurvesTest, MissingMapsAndCurvesAreLoggedOnEveryLookup)
{
    InitQuietly(0);
    OpenLoaded("a");
    StoreAction();
    // A missing map and a missing curve each have their own warning, and the successful lookup
    // adds none.
    EXPECT_EQ(nullptr, m_graphic->GetMapCurve("b", "fly"));
    EXPECT_EQ(nullptr, m_graphic->GetMapCurve("a", "walk"));
    EXPECT_NE(nullptr, m_graphic->GetMapCurve("a", "fly"));
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning MapCurve b Is Not Found!",
                        "Tolvek Graphic Warning Curve walk In Map a Is Not Found!"}),
              m_log.Take());
}

TEST_F(SGraphicCameraCurvesTest, AnUnknownFreeControlCurveLogsThreeLines)
{
    InitQuietly(0);
    OpenLoaded("a");
    StoreAction();
    // Zeroed, so the names not filled in below are empty strings.
    SFreeControlCurveDesc desc{};
    std::strcpy(desc.curveName, "swim");
    std::strcpy(desc.mapName, "a");
    m_graphic->PlayFreeControlCurve(desc);
    // The lookup's own warning comes first, followed by the three lines of the failed play.
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning Curve swim In Map a Is Not Found!",
                        "Tolvek Graphic Play Curve Failed! ", "Tolvek Graphic ActionName: swim",
                        "Tolvek Graphic CurveMapName: a"}),
              m_log.Take());

    std::strcpy(desc.curveName, "fly");
    std::strcpy(desc.startKeyName, "k1");
    std::strcpy(desc.stopKeyName, "k1");
    desc.duration = 2000;
    desc.secondTime = 300;
    desc.scale = 1.0f;
    m_graphic->PlayFreeControlCurve(desc);
    // Events picks the lines with the given prefix and returns them without it. The times arrive
    // in seconds: 2000 as 2 and 300 as 0.3.
    EXPECT_EQ((TStrings{"PlayCurve 0 2 0.3 1 1 10 20 30"}), Events("controller "));
}

TEST_F(SGraphicCameraCurvesTest, OffsetLimitsAreClampedAndOrdered)
{
    InitQuietly(0);
    // A full turn is 65536 units, so 1820 is about 10 degrees, 3640 about 20 and 5461 about 30.
    // The controller gets the third argument first, then the first, second and fourth.
    m_graphic->SetCameraCurveModelMaxOffsetAngle(1820, -3640, 5461, -5461);
    // The second limit may not exceed the first, so 20 degrees is lowered to 10.
    m_graphic->SetCameraCurveModelMaxOffsetAngle(1820, 3640, 5461, -5461);
    // Values beyond half a turn stop at 180 degrees: 60000 units would be about 330. The slightly
    // negative first limit comes out as 0.
    m_graphic->SetCameraCurveModelMaxOffsetAngle(-10, -60000, 60000, 0);
    EXPECT_EQ((TStrings{"SetCurveOffsetLimits 30 10 -20 -30", "SetCurveOffsetLimits 30 10 10 -30",
                        "SetCurveOffsetLimits 180 0 -180 0"}),
              Events("controller "));
}

TEST_F(SGraphicCameraCurvesTest, FollowCurvePreparesAndFollowsOnlyWithTime)
{
    InitQuietly(0);
    OpenLoaded("a");
    StoreAction();
    // These coordinates lead the action's event, which shows that the curve starts from the active
    // camera.
    dynamic_cast<TFakeCamera*>(m_graphic->ActiveCamera())->m_position = {5.0f, 6.0f, 7.0f};
    SPosParameter b;
    b.nX = 1;
    const int32_t offset[3] = {1, 2, 3};
    // With a time of 0 the action is prepared but the controller is not told. The target is the
    // map position 11 20 30 plus the offset, whose y and z change places with a sign: (1, 2, 3)
    // becomes (1, 3, -2), which gives 12 23 28.
    m_graphic->FollowCurve("fly", {}, b, offset, {}, 0);
    EXPECT_EQ((TStrings{"action FollowCurve 5 6 7 12 23 28 1.5708 0 0 -1 1"}),
              TGraphicEvents::Take());
    m_graphic->FollowCurve("fly", {}, b, offset, {}, 800);
    EXPECT_EQ((TStrings{"FollowCurve 0.8 0.4"}), Events("controller "));
    m_graphic->FollowCurve("", {}, b, offset, {}, 800);
    m_graphic->FollowCurve("walk", {}, b, offset, {}, 800);
    EXPECT_EQ((TStrings{"Tolvek Graphic Warning: CurveName Is Empty!",
                        "Tolvek Graphic Warning Curve walk Is Not Found In Map a"}),
              m_log.Take());
}

TEST_F(SGraphicCameraCurvesTest, FollowCurveByKeyNames)
{
    InitQuietly(0);
    // The calls get one step further each time: no name, no loaded map, no stored curve, and at
    // last a curve that is found.
    m_graphic->SetCameraFollowCurve(nullptr, "k0", "k1", 2.0f);
    m_graphic->SetCameraFollowCurve("fly", "k0", "k1", 2.0f);
    TStrings lines = m_log.Take();
    OpenLoaded("a");
    m_graphic->SetCameraFollowCurve("fly", "k0", "k1", 2.0f);
    StoreAction();
    m_graphic->SetCameraFollowCurve("fly", "k1", "k0", 2.0f);
    // The comma expression appends the first line logged since the earlier Take and then yields
    // the whole list. Using at(0) makes an empty log throw instead of reading past the end.
    EXPECT_EQ((TStrings{"Tolvek Graphic CurveName Is NULL ",
                        "Tolvek Graphic When SetCameraCurv flyMap Is Not Loaded! ",
                        "Tolvek Graphic Warning: Curv fly is not found!"}),
              (lines.push_back(m_log.Take().at(0)), lines));
    // Key names arrive as indices in the order given, so k1 to k0 becomes 1 0 and isn't sorted.
    EXPECT_EQ((TStrings{"SetFollowCurve 1 0 2 2 0"}), Events("controller "));
}

TEST_F(SGraphicCameraCurvesTest, NodesMoveAlongAnActionAndLeaveIt)
{
    InitQuietly(0);
    OpenLoaded("a");
    StoreAction();
    AddNode(5, "bird");
    m_graphic->MoveSceneNodeByCameraAction("fly", 5, 1200, 1, 0);
    // The fourth argument decides: 1 joins the node to the action and starts its move, 0 takes it
    // out again. The duration has no effect on leaving.
    m_graphic->MoveSceneNodeByCameraAction("fly", 5, 1200, 0, 0);
    EXPECT_EQ((TStrings{"action AddNode bird", "node SetCameraAction bird action",
                        "node StartCameraActionMove bird 1.2", "action BuildCurves",
                        "action RemoveNode bird", "node SetCameraAction bird none"}),
              TGraphicEvents::Take());
}

TEST_F(SGraphicCameraCurvesTest, RelativeMovesAndFreeControl)
{
    InitQuietly(0);
    const int32_t offset[3] = {1, 2, 3};
    m_graphic->ChangeRelativePos(offset, 500);
    SRotParameter rotation;
    // A quarter turn, which the controller receives as 1.5708 radians.
    rotation.nPitch = 16384;
    m_graphic->ChangeRelativeRot(rotation, 250);
    m_graphic->CacheFreeCotorlCurve();
    m_graphic->RestoreFreeControlCurve(400);
    m_graphic->ClearFreeControlOffsetAngle(180.0f);
    m_graphic->ChangeFreeModeCurveScale(300, 2.0f);
    m_graphic->SetCurCameraFollowCurveLeftTime(1.25f);
    m_graphic->StopCurrentCurve();
    m_graphic->StopCameraAction();
    // The controller has no curve action yet, so this call leaves no line; the same call further
    // down, with an action set, does.
    m_graphic->SetCurCurveRelative(1, 2, 3000, {}, {}, {}, {});
    EXPECT_EQ((TStrings{"ChangeRelativePos 1 3 -2 0.5", "ChangeRelativeRot 1.5708 1.57082 0 0.25",
                        "CacheFreeControlCurve", "RestoreFreeControlCurve 0.4",
                        "ClearFreeControlOffsetAngle 3.14159", "ChangeFreeModeCurveScale 2 0.3",
                        "SetCurveLeftTime 1.25", "StopCurve"}),
              Events("controller "));
    // This action never goes into the store, so the test itself must release it.
    TFakeCameraAction* action = new TFakeCameraAction();
    Controller()->m_curveAction = action;
    m_graphic->SetCurCurveRelative(0, 2, 3000, {}, {}, {}, {});
    m_graphic->SetCurCurveRelative(1, 2, 3000, {}, {}, {}, {});
    EXPECT_EQ((TStrings{"controller SetCurveRelative 0 0 0 0 0 0 0 1 2 3", "action Play 0 0",
                        "controller SetCurveRelative 1 1 2 3 0 1 0 0 2 3"}),
              TGraphicEvents::Take());
    // Cleared before the release, so that the controller isn't left pointing at a destroyed
    // action.
    Controller()->m_curveAction = nullptr;
    action->Release();
}

TEST_F(SGraphicCameraCurvesTest, ShortDistanceMoveStoresTheDestinationPointLast)
{
    InitQuietly(0);
    OpenLoaded("a");
    SShortDistanceMoveDesc desc{};
    // The relative distance is converted as an offset, to 1 3 -2, without the map's origin. The
    // four positions below get the origin added, and their different nX values show which field
    // landed where: 11, 12, 14, 13, with the destination point last.
    desc.SrcRelativeDistance = SPosParameter{1, 2, 3};
    desc.SrcViewFocusPosition.nX = 1;
    desc.DstViewFocusPosition.nX = 2;
    desc.DstPointPosition.nX = 3;
    desc.SrcPointPosition.nX = 4;
    desc.Speed = 9;
    desc.MinLimitedTime = 700;
    m_graphic->ShortDistanceMove(desc);
    EXPECT_EQ((TStrings{"ShortDistanceMove 1 3 -2 11 20 30 12 20 30 14 20 30 13 20 30 9 0.7"}),
              Events("controller "));
}

TEST_F(SGraphicCameraCurvesTest, MapCurveHooksReachOnlyALoadedMap)
{
    InitQuietly(0);
    // No map is loaded yet, so this call leaves no event. Later the null name and the map b, which
    // isn't the loaded one, are dropped as well.
    m_graphic->LoadMapCurve("a", "fly");
    OpenLoaded("a");
    m_graphic->LoadMapCurve("a", "fly");
    m_graphic->UnLoadMapCurve("a", "fly");
    m_graphic->LoadMapCurve(nullptr, "fly");
    m_graphic->LoadMapCurve("b", "fly");
    EXPECT_EQ((TStrings{"LoadMapCurve fly", "UnLoadMapCurve fly"}), Events("map "));
}

TEST_F(SGraphicCameraCurvesTest, ThreadedRecordSizes)
{
    // Each call posts one record, and RunNextPosted runs it and returns its size in bytes. Running
    // it before the next call ties every size to its own call. Adding or widening a field of a
    // record can change the number expected here.
    InitQuietly(1);
    const int32_t offset[3] = {0, 0, 0};
    SFreeControlCurveDesc desc{};
    SShortDistanceMoveDesc move{};
    m_graphic->PlayCameraAction("c", 0, 0, {}, {}, {}, {}, 0, "m");
    EXPECT_EQ(208u, RunNextPosted());
    m_graphic->MoveSceneNodeByCameraAction("c", 1, 2, 0, 4);
    EXPECT_EQ(96u, RunNextPosted());
    m_graphic->StopCameraAction();
    EXPECT_EQ(16u, RunNextPosted());
    m_graphic->StopCurrentCurve();
    EXPECT_EQ(16u, RunNextPosted());
    m_graphic->SetCameraFollowCurve("c", "a", "b", 1.0f);
    EXPECT_EQ(792u, RunNextPosted());
    m_graphic->SetCurCameraFollowCurveLeftTime(1.0f);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->SetCameraCurveModelMaxOffsetAngle(1, 2, 3, 4);
    EXPECT_EQ(32u, RunNextPosted());
    m_graphic->PlayFreeControlCurve(desc);
    EXPECT_EQ(1112u, RunNextPosted());
    m_graphic->SetCurCurveRelative(0, 0, 0, {}, {}, {}, {});
    EXPECT_EQ(80u, RunNextPosted());
    m_graphic->CacheFreeCotorlCurve();
    EXPECT_EQ(16u, RunNextPosted());
    m_graphic->RestoreFreeControlCurve(1);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->ClearFreeControlOffsetAngle(1.0f);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->ChangeFreeModeCurveScale(1, 1.0f);
    EXPECT_EQ(24u, RunNextPosted());
    m_graphic->FollowCurve("c", {}, {}, offset, {}, 1);
    EXPECT_EQ(328u, RunNextPosted());
    m_graphic->ShortDistanceMove(move);
    EXPECT_EQ(120u, RunNextPosted());
    m_graphic->ChangeRelativeRot({}, 1);
    EXPECT_EQ(32u, RunNextPosted());
    m_graphic->ChangeRelativePos(offset, 1);
    EXPECT_EQ(32u, RunNextPosted());
    m_graphic->LoadMapCurve("m", "c");
    EXPECT_EQ(144u, RunNextPosted());
    m_graphic->UnLoadMapCurve("m", "c");
    EXPECT_EQ(144u, RunNextPosted());
    // Without a map name nothing is posted, so there is no record to run and the size is 0.
    m_graphic->LoadMapCurve(nullptr, "c");
    EXPECT_EQ(0u, RunNextPosted());
}
} // namespace
