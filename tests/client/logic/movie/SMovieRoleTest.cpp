/*
 * Checks how a movie role walks its key frames, using a subclass that writes the calls it gets
 * from the base into a list of strings. A test adds key frames, moves the role by ticking or
 * seeking, then takes the list and compares it in full, so a missing, extra or misplaced call
 * fails it. Other tests cover the stored key frames, the default and copied key frame data, and
 * scripts run on behalf of a role, which need a script environment to be alive first.
 */
#include "client/logic/movie/SMovieRole.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
using Calls = std::vector<std::string>;

// A role that journals the operations the base calls.
class TRecordingRole : public SMovieRole
{
public:
    TRecordingRole() : SMovieRole("r", SMovieRole::ROLE_SCRIPT) {}

    void Valid(int32_t flag) override { calls.push_back("Valid(" + std::to_string(flag) + ")"); }
    void ApplyKeyFrame(uint32_t frame, const SLogicMovieKeyFrameData& data,
                       const SLogicMovieKeyFrameData* next, uint32_t distance,
                       int32_t prevTrans) override
    {
        // `next` is null at the last key frame, so it is tested before its position is read; the
        // journal then says "next none".
        calls.push_back("Apply(" + std::to_string(frame) + ", x" + std::to_string(data.PosX) +
                        ", next " + (next ? "x" + std::to_string(next->PosX) : "none") + ", " +
                        std::to_string(distance) + ", " + std::to_string(prevTrans) + ")");
    }
    void Interpolation(uint32_t frames) override
    {
        calls.push_back("Interpolation(" + std::to_string(frames) + ")");
    }
    void SeekLifeUpdate(uint32_t frame) override
    {
        calls.push_back("SeekLifeUpdate(" + std::to_string(frame) + ")");
    }

    // Adds a key frame at `frame` with position x `x` and transition `trans`.
    void Key(uint32_t frame, int32_t x, int32_t trans, uint32_t visible = 1)
    {
        SLogicMovieKeyFrameData data;
        data.PosX = x;
        data.TransType = trans;
        data.Visible = visible;
        SetKeyFrame(frame, data);
    }

    Calls Take()
    {
        Calls taken;
        // Swapping leaves the journal empty, so the next comparison sees just what was called
        // after this one.
        taken.swap(calls);
        return taken;
    }

    // Runs `text` with this role as `CurMovieRole`.
    int32_t Run(const char* text)
    {
        return RunRoleScript(text, this, "SMovieScriptRole", "CurMovieRole");
    }

    Calls calls;
};

TEST(SMovieRoleTest, WithoutKeyFramesTickDoesNothingAndSeekMakesTheRoleAbsent)
{
    TRecordingRole role;
    EXPECT_EQ(role.GetCurFrame(), -1);
    // A new role stands at frame -1, so the first tick enters frame 0 and the second frame 1.
    role.Tick();
    role.Tick();
    EXPECT_EQ(role.GetCurFrame(), 1);
    role.SeekFrame(5);
    role.SeekFrame(0);
    EXPECT_EQ(role.Take(), (Calls{"Valid(0)", "Valid(0)"}));
    EXPECT_EQ(role.FindCurKeyFrame(), nullptr);
    EXPECT_EQ(role.IsCurKeyFrameVisible(), 0u);
}

TEST(SMovieRoleTest, TickAppliesKeyFramesWithThePredecessorsTransition)
{
    TRecordingRole role;
    role.Key(0, 10, 3);
    role.Key(2, 20, 1);
    role.Key(5, 30, 4);
    // Seven ticks lead from frame -1 to 6. The key frame at 2 is applied with 3, the transition
    // stored at frame 0, and not with its own 1. The first one has no predecessor and gets 0; the
    // last has no successor, so its distance is 0.
    for (int32_t i = 0; i < 7; ++i)
        role.Tick();
    EXPECT_EQ(role.Take(), (Calls{"Apply(0, x10, next x20, 2, 0)", "Apply(2, x20, next x30, 3, 3)",
                                  "Apply(5, x30, next none, 0, 1)"}));
    EXPECT_EQ(role.GetCurFrame(), 6);
}

TEST(SMovieRoleTest, SeekFramePlacesTheRoleDirectlyAndBringsItForward)
{
    struct Case
    {
        int32_t frame;
        Calls calls;
    };
    // A seek applies the last key frame at or before the target and interpolates the rest: for 8
    // that is the one at 5, then 8 - 5 = 3 frames. A target on a key frame needs no interpolation,
    // and one before the first makes the role absent. Unlike a tick, a seek passes 0 as the
    // previous transition, even at 15 where the predecessor stores 1.
    const Case cases[] = {
        {4, {"Valid(0)"}},
        {5, {"SeekLifeUpdate(5)", "Apply(5, x10, next x20, 10, 0)"}},
        {8, {"SeekLifeUpdate(5)", "Apply(5, x10, next x20, 10, 0)", "Interpolation(3)"}},
        {15, {"SeekLifeUpdate(15)", "Apply(15, x20, next none, 0, 0)"}},
        {40, {"SeekLifeUpdate(15)", "Apply(15, x20, next none, 0, 0)", "Interpolation(25)"}},
        {-1, {"Valid(0)"}},
    };
    TRecordingRole role;
    role.Key(5, 10, 1);
    role.Key(15, 20, 2);
    for (const Case& c : cases)
    {
        // One role serves all rows, so the result must not depend on where the row before left it;
        // the last row also goes backwards, from 40 to -1.
        role.SeekFrame(c.frame);
        EXPECT_EQ(role.Take(), c.calls) << c.frame;
        EXPECT_EQ(role.GetCurFrame(), c.frame);
    }
}

TEST(SMovieRoleTest, SeekExactAppliesOnlyAKeyFrameLyingThere)
{
    TRecordingRole role;
    role.Key(5, 10, 2);
    role.Key(15, 20, 1);
    // Frame 7 lies between two key frames, and an exact seek does not fall back to the one at 5,
    // so nothing is journalled.
    role.SeekExact(7);
    role.SeekExact(15);
    EXPECT_EQ(role.Take(), (Calls{"Apply(15, x20, next none, 0, 0)"}));
    ASSERT_NE(role.FindCurKeyFrame(), nullptr);
    EXPECT_EQ(role.FindCurKeyFrame()->PosX, 20);
}

TEST(SMovieRoleTest, KeyFramesAreReplacedRemovedAndTheirVisibilityRead)
{
    TRecordingRole role;
    role.Key(5, 10, 0, 0);
    // A second key frame at the same frame replaces the first, which is why two remain after three
    // additions.
    role.Key(5, 11, 0, 1);
    role.Key(9, 12, 0, 0);
    EXPECT_EQ(role.GetKeyFrames().size(), 2u);
    EXPECT_EQ(role.GetKeyFrames().at(5).PosX, 11);
    EXPECT_EQ(role.RemoveKeyFrame(7), 0);
    EXPECT_EQ(role.RemoveKeyFrame(9), 1);
    EXPECT_EQ(role.RemoveKeyFrame(9), 0);
    role.Key(9, 12, 0, 0);
    // Visibility comes from the last key frame at or before the current frame: none at 4 gives 0,
    // the one at 5 gives 1 for frame 7, and the one at 9 gives 0 for frame 30.
    role.SeekExact(4);
    EXPECT_EQ(role.IsCurKeyFrameVisible(), 0u);
    role.SeekExact(7);
    EXPECT_EQ(role.IsCurKeyFrameVisible(), 1u);
    role.SeekExact(30);
    EXPECT_EQ(role.IsCurKeyFrameVisible(), 0u);
}

TEST(SMovieRoleTest, NewKeyFramesTakeTheDefaultsButKeepTheSecondParameter)
{
    TRecordingRole role;
    SLogicMovieKeyFrameData data;
    data.Visible = 0;
    data.PosX = 4;
    data.Script = "x";
    data.TransType = 2;
    data.ExtParam1 = "a";
    data.ExtParam2 = "b";
    // The reset leaves ExtParam2 as it was, so a caller that reuses a data object carries the old
    // value into the next key frame.
    role.InitKeyFrameData(&data);
    EXPECT_EQ(data.Visible, 1u);
    EXPECT_EQ(data.PosX, 0);
    EXPECT_EQ(data.Script, "");
    EXPECT_EQ(data.TransType, 0);
    EXPECT_EQ(data.ExtParam1, "");
    EXPECT_EQ(data.ExtParam2, "b");
    EXPECT_EQ(role.ChgAttr("any", "1"), 0);
    // A frame lasts 50 ms, so 3 frames give 150.
    EXPECT_EQ(SMovieRole::FramesToMs(3), 150u);
    EXPECT_EQ(SMovieRole::FramesToMs(0), 0u);
}

TEST(SMovieRoleTest, CopyPlaceFromTakesPositionAndRotationOnly)
{
    SLogicMovieKeyFrameData from;
    from.Visible = 0;
    from.PosX = 11;
    from.PosY = -12;
    from.PosZ = 13;
    from.Rol = 14;
    from.Pitch = -15;
    from.Yaw = 16;
    from.Script = "from";
    from.TransType = 3;
    from.ExtParam1 = "f1";
    from.ExtParam2 = "f2";
    SLogicMovieKeyFrameData data;
    data.Script = "kept";
    data.TransType = 1;
    data.ExtParam1 = "k1";
    data.ExtParam2 = "k2";
    data.CopyPlaceFrom(from);
    EXPECT_EQ(
        (std::vector<int32_t>{data.PosX, data.PosY, data.PosZ, data.Rol, data.Pitch, data.Yaw}),
        (std::vector<int32_t>{11, -12, 13, 14, -15, 16}));
    // The source is hidden, yet the target keeps its default of 1, because visibility is not part
    // of the place.
    EXPECT_EQ(data.Visible, 1u);
    EXPECT_EQ(data.Script, "kept");
    EXPECT_EQ(data.TransType, 1);
    EXPECT_EQ(data.ExtParam1, "k1");
    EXPECT_EQ(data.ExtParam2, "k2");
}

TEST(SMovieRoleTest, AKeyFrameScriptSeesItsRoleOnlyWhileItRuns)
{
    TClientScriptEnv script;
    TDeclareToluaTypes(script.Env()->GetLuaState(), {"SMovieScriptRole"});
    script.Run("After = ''");
    TRecordingRole role;
    EXPECT_EQ(role.Run("Seen = (CurMovieRole ~= nil) and 'role' or 'none'"), 1);
    EXPECT_EQ(script.Text("Seen"), "role");
    script.Run("After = (CurMovieRole == nil) and 'gone' or 'kept'");
    EXPECT_EQ(script.Text("After"), "gone");
    // A script that fails answers 0, and the global has to be withdrawn on that path too, or later
    // scripts would still see this role.
    EXPECT_EQ(role.Run("error('bad')"), 0);
    script.Run("After = (CurMovieRole == nil) and 'gone' or 'kept'");
    EXPECT_EQ(script.Text("After"), "gone");
}

TEST(SMovieRoleTest, AScriptWithoutAnEnvironmentDoesNotRun)
{
    // No TClientScriptEnv is created here, so the run has to answer 0 instead of reaching for a
    // Lua state.
    TRecordingRole role;
    EXPECT_EQ(role.Run("x = 1"), 0);
}
} // namespace
