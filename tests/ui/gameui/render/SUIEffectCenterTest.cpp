/*
 * Drives the effect centre against a graphic double that keeps play records and facade calls, and
 * against a script double that keeps the callbacks run. Two numbers must be kept apart: the id,
 * which the centre counts from 0 and which callers and events use, and the handle, which the
 * facade answers to a play, here from 100 upward. Tests send engine events by calling
 * OnEffectEvent themselves, which fixes their order. Callbacks travel from the centre through the
 * UI system to the script double, so the fixture creates that system before any test body runs.
 */
#include "ui/gameui/render/SUIEffectCenter.h"

#include "tests/ui/gameui/render/TEffectGraphic.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The effect centre on a recording facade: the play records per type, ids, the facade calls of
// each operation, the engine's events and the script callbacks (run through the UI system).
namespace
{
class SUIEffectCenterTest : public ::testing::Test
{
protected:
    SUIEffectCenterTest()
    {
        CEGUI::System::create(nullptr, &script);
        log = std::make_unique<TRecordingLogRoute>();
        // A scale other than 1, so that it can be recognised in the facade calls made when an
        // effect is created.
        CEGUI::System::getSingleton().setSystemScale(1.5f);
        center.SetGraphic(&graphic);
    }
    ~SUIEffectCenterTest() override
    {
        log.reset();
        CEGUI::System::destroy();
    }

    THookedScript script;
    // Held by pointer so that its life fits inside the UI system's: made after create and dropped
    // before destroy.
    std::unique_ptr<TRecordingLogRoute> log;
    TEffectGraphic graphic;
    // Declared after the graphic double whose address it holds, so it is destroyed first.
    SUIEffectCenter center;
};

// The part of a play record that differs between types; values common to all four are checked
// directly in the loop.
struct TPlayCase
{
    SUIEffectType type;
    // Compared with the record's type, marked, attachNode, startX, startY, hasTarget, targetX,
    // targetY and screenSpace, in this order.
    int32_t kind, optionFlag, target, startX, startY, hasEnd, endX, endY, sceneFlag;
};

// Coordinates are cut, not rounded: 10.9 becomes 10 and 30.7 becomes 30. Only the flutter effect
// keeps the end point. The scene effect keeps its target but loses the start, while the other two
// keep the start and get target -1.
TEST_F(SUIEffectCenterTest, EachTypeFillsItsPlayRecord)
{
    // Target 9, start (10.9, 20.2), end (30.7, 40.5); option value 7.
    const TPlayCase cases[] = {
        {SUIET_Flutter, 1, 1, 9, 10, 20, 1, 30, 40, 0},
        {SUIET_Immobile, 0, 0, -1, 10, 20, 0, 0, 0, 0},
        {SUIET_Once, 0, 1, -1, 10, 20, 0, 0, 0, 0},
        {SUIET_Scene, 0, 0, 9, 0, 0, 0, 0, 0, 1},
    };
    for (const TPlayCase& c : cases)
    {
        // Makes plays[0] the record of this type. The callback records are not cleared and reach
        // four by the end of the loop.
        graphic.plays.clear();
        ASSERT_NE(-1, center.CreateEffect(c.type, "fx", 9, 10.9f, 20.2f, 30.7f, 40.5f, 1, "", 7));
        ASSERT_EQ(1u, graphic.plays.size());
        const SUiEffectDesc& d = graphic.plays[0];
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_STREQ("fx", d.name);
        EXPECT_EQ(c.kind, d.type);
        EXPECT_EQ(c.optionFlag, d.marked);
        EXPECT_EQ(c.target, d.attachNode);
        EXPECT_EQ(c.startX, d.startX);
        EXPECT_EQ(c.startY, d.startY);
        EXPECT_EQ(c.hasEnd, d.hasTarget);
        EXPECT_EQ(c.endX, d.targetX);
        EXPECT_EQ(c.endY, d.targetY);
        EXPECT_EQ(0, d.reserved);
        EXPECT_EQ(7, d.layer) << "the option value";
        EXPECT_EQ(100u, d.scalePercent);
        EXPECT_EQ(0, d.rotation);
        // The OR is 0 only if all three values are 0.
        EXPECT_EQ(0, d.effectParamA | d.effectParamB | d.effectParamC);
        EXPECT_EQ(c.sceneFlag, d.screenSpace);
    }
    EXPECT_EQ(-1, center.CreateEffect(SUIET_None, "fx", 0, 0, 0, 0, 0));
    EXPECT_EQ(-1, center.CreateEffect(static_cast<SUIEffectType>(5), "fx", 0, 0, 0, 0, 0));
    EXPECT_EQ(4u, graphic.callbacks.size()) << "an unknown type plays nothing";
    // The engine's callback record names the event function and the id.
    EXPECT_EQ(reinterpret_cast<uint64_t>(&SUIEffectCenter::EffectEvent),
              graphic.callbacks[3].callback);
    // The four effects got ids 0 to 3, so the last record carries 3.
    EXPECT_EQ(3u, graphic.callbacks[3].userData);
}

TEST_F(SUIEffectCenterTest, WindowEffectsPlayWithTheirFlagAndReleaseForcesOnePlay)
{
    const uint32_t kept = center.CreateWindowEffect("win", 0, 0, 5.5f, 6.5f);
    const uint32_t released = center.CreateWindowEffect("win", 0, 1, 1, 2);
    const uint32_t flagged = center.CreateWindowEffect("win", 1, 0, 1, 2);
    EXPECT_TRUE(graphic.plays.empty()) << "window effects are stored unplayed";
    // The first request for a handle plays the stored effect, so handles follow the order of the
    // requests, not of creation.
    EXPECT_EQ(100, center.GetHandle(kept));
    EXPECT_EQ(101, center.GetHandle(released));
    EXPECT_EQ(102, center.GetHandle(flagged));
    EXPECT_EQ(100, center.GetHandle(kept)) << "a playing effect is not played again";
    ASSERT_EQ(3u, graphic.plays.size());
    EXPECT_EQ(2, graphic.plays[0].type);
    EXPECT_EQ(0, graphic.plays[0].marked);
    EXPECT_EQ(-1, graphic.plays[0].attachNode);
    EXPECT_EQ(5, graphic.plays[0].startX);
    EXPECT_EQ(6, graphic.plays[0].startY);
    EXPECT_EQ(1, graphic.plays[0].layer);
    // Either flag is enough to mark the record: (0, 0) gives 0, while (0, 1) and (1, 0) give 1.
    EXPECT_EQ(1, graphic.plays[1].marked) << "release on finish";
    EXPECT_EQ(1, graphic.plays[2].marked);
    EXPECT_EQ(-1, center.GetHandle(77));
}

TEST_F(SUIEffectCenterTest, NamesAreCutToSixtyTwoCharacters)
{
    const std::string name(70, 'n');
    ASSERT_EQ(0, center.CreateEffect(SUIET_Immobile, name, 0, 0, 0, 0, 0));
    const SUiEffectDesc& d = graphic.plays[0];
    // Of 70 letters the first 62 stay, at positions 0 to 61, and the two bytes after them are
    // zero.
    EXPECT_EQ(std::string(62, 'n'), std::string(d.name));
    EXPECT_EQ('\0', d.name[62]);
    EXPECT_EQ('\0', d.name[63]);
}

TEST_F(SUIEffectCenterTest, IdsAreConsecutiveAndFailuresStoreNothing)
{
    // A disabled centre refuses before it reaches the facade, so no play is recorded.
    center.SetEnable(0);
    EXPECT_EQ(-1, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0));
    EXPECT_TRUE(graphic.plays.empty());
    center.SetEnable(1);
    // Makes the double answer the next play with -1, a failure on the facade's side.
    graphic.answers = {-1};
    EXPECT_EQ(-1, center.CreateEffect(SUIET_Immobile, "bad", 0, 0, 0, 0, 0));
    EXPECT_FALSE(center.HasEffect(0));
    // Take hands over the recorded calls and empties the record, so the next comparison sees only
    // what follows.
    graphic.Take();
    // Neither failure used up an id, so the first success gets 0.
    EXPECT_EQ(0, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"PlayUiEffect fx 100", "SetUiEffectExactScale 100 1.5"}),
              graphic.Take());
    EXPECT_EQ(1, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0));
    EXPECT_TRUE(center.StopEffect(0));
    EXPECT_FALSE(center.StopEffect(0));
    // With ids 0 and 1 given out and 0 stopped, the next is 2. Reuse would let an old id or a late
    // event reach a new effect.
    EXPECT_EQ(2, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0))
        << "a stopped id is never handed out again";

    SUIEffectCenter graphicless;
    EXPECT_EQ(-1, graphicless.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0));
}

TEST_F(SUIEffectCenterTest, OperationsReachTheFacadeWithTheEffectsHandle)
{
    ASSERT_EQ(0, center.CreateEffect(SUIET_Flutter, "fx", 0, 0, 0, 0, 0));
    graphic.Take();
    // The position is cut to whole numbers: 3.9 and 4.2 go out as 3 and 4.
    center.SetEffectPos(0, 3.9f, 4.2f);
    center.MoveEffect(0, 5, 6, 700, 8);
    center.SetEffectScale(0, 150);
    center.RotateEffect(0, 1, 2, 3, 40);
    // A negative scale goes out as 1, and 2 stays 2; the system scale of 1.5 is not multiplied in
    // here.
    center.SetExactScale(0, -0.5f);
    center.SetExactScale(0, 2.0f);
    // The facade is told whether to hide, so the flag is turned round: false sends 1 and true
    // sends 0.
    center.Show(0, false);
    center.Show(0, true);
    EXPECT_EQ(
        (std::vector<std::string>{"SetUiEffectPos 100 3 4", "MoveUiEffect 100 5 6 700 8 0",
                                  "SetUiEffectScale 100 150", "RotateSceneNode 100 1 2 3 40",
                                  "SetUiEffectExactScale 100 1", "SetUiEffectExactScale 100 2",
                                  "SetHideUiEffect 100 1", "SetHideUiEffect 100 0"}),
        graphic.Take());
    // Unknown ids do nothing.
    center.SetEffectPos(9, 1, 1);
    center.MoveEffect(9, 1, 1, 1, 1);
    center.SetEffectScale(9, 1);
    center.RotateEffect(9, 1, 1, 1, 1);
    center.SetExactScale(9, 1);
    center.Show(9, true);
    center.SetEffectStoppable(9, 0);
    center.SetEffectScriptCallback(9, "F");
    EXPECT_TRUE(graphic.Take().empty());
}

TEST_F(SUIEffectCenterTest, FinishingRunsTheCallbackAndKeepsTheEntryToPlayAgain)
{
    // Seven unplayed entries take ids 0 to 6, so the tested effect has id 7 and handle 100, and
    // the callback text shows which of the two it was given.
    for (int i = 0; i < 7; ++i)
        center.CreateWindowEffect("pad", 0, 0, 0, 0);
    ASSERT_EQ(7, center.CreateEffect(SUIET_Once, "fx", 0, 0, 0, 0, 0, 1, "OnEnd"));
    // Event 8 reports a finish: the callback runs with the id, and the entry stays.
    EXPECT_EQ(0, center.OnEffectEvent(8, 7));
    EXPECT_EQ((std::vector<std::string>{"string OnEnd(7)"}), script.calls);
    EXPECT_TRUE(center.HasEffect(7));
    graphic.Take();
    EXPECT_EQ(101, center.GetHandle(7)) << "a finished effect plays again when asked";
    // Playing again sends no SetUiEffectExactScale, unlike the creation of an effect.
    EXPECT_EQ((std::vector<std::string>{"PlayUiEffect fx 101"}), graphic.Take());

    center.SetEffectScriptCallback(7, "Ui.Effects:Done");
    center.OnEffectEvent(3, 7);
    EXPECT_EQ(1u, script.calls.size()) << "other events are ignored";
    // Event 1 stops the effect: the entry goes, the facade is told to stop handle 101, and the new
    // callback runs.
    center.OnEffectEvent(1, 7);
    EXPECT_FALSE(center.HasEffect(7));
    EXPECT_EQ((std::vector<std::string>{"StopUiEffect 101"}), graphic.Take());
    EXPECT_EQ("string Ui.Effects:Done(7)", script.calls.back());
    // The entry is gone, so a late finish runs nothing and the count stays at two.
    center.OnEffectEvent(8, 7);
    EXPECT_EQ(2u, script.calls.size());
}

TEST_F(SUIEffectCenterTest, ReleaseOnFinishRemovesSilently)
{
    const uint32_t id = center.CreateWindowEffect("win", 0, 1, 0, 0);
    center.SetEffectScriptCallback(id, "OnEnd");
    // Asking for the handle is what plays the window effect; until then it is only stored.
    center.GetHandle(id);
    center.OnEffectEvent(8, id);
    EXPECT_FALSE(center.HasEffect(id));
    // The callback was set, but release on finish drops the entry without running it.
    EXPECT_TRUE(script.calls.empty());
}

TEST_F(SUIEffectCenterTest, StoppingFromInsideTheStopOrTheCallbackDoesNotRecurse)
{
    ASSERT_EQ(0, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0, 1, "OnStop"));
    // Both hooks enter the centre again for the same id while its stop is under way: the callback
    // stops it once more, and the facade reports event 1 from inside its own stop. One facade stop
    // and one callback must remain.
    script.onString = [this](const std::string&) { center.StopEffect(0); };
    graphic.onStop = [this]() { center.OnEffectEvent(1, 0); };
    graphic.Take();
    EXPECT_TRUE(center.StopEffect(0));
    EXPECT_EQ((std::vector<std::string>{"StopUiEffect 100"}), graphic.Take());
    EXPECT_EQ((std::vector<std::string>{"string OnStop(0)"}), script.calls);

    // A finish whose callback stops the effect leaves nothing behind.
    graphic.onStop = nullptr;
    ASSERT_EQ(1, center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0, 1, "OnEnd"));
    script.onString = [this](const std::string&) { center.StopEffect(1); };
    // A finish normally keeps the entry, but here the callback has already removed it, and the
    // centre must not bring it back afterwards.
    center.OnEffectEvent(8, 1);
    EXPECT_FALSE(center.HasEffect(1));
}

TEST_F(SUIEffectCenterTest, CallbacksThatAreNotFunctionNamesAreNeverRun)
{
    // Refused when given (one log line), so finishing or stopping again logs nothing more.
    const char* const refused[] = {"a')os.exit(1)--", "1abc", "f(", "a b", "x\n"};
    // Quotes, brackets, blanks, a leading digit and a line end each rule a name out; dots and a
    // colon are accepted, as "Ui.Effects:Done" shows above.
    for (const char* name : refused)
    {
        SCOPED_TRACE(name);
        log->Clear();
        const int32_t id = center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0, 1, name);
        // A refused callback does not refuse the effect: it is created and plays without one.
        ASSERT_NE(-1, id);
        center.OnEffectEvent(8, static_cast<uint32_t>(id));
        center.OnEffectEvent(8, static_cast<uint32_t>(id));
        EXPECT_TRUE(script.calls.empty());
        EXPECT_EQ(1u, log->Messages().size());
        center.SetEffectScriptCallback(static_cast<uint32_t>(id), name);
        EXPECT_TRUE(center.StopEffect(static_cast<uint32_t>(id)));
        EXPECT_TRUE(script.calls.empty());
        // The second line comes from the setter; the stop adds none.
        EXPECT_EQ(2u, log->Messages().size());
    }
    // The limit lies at 255 characters: that name runs, and one of 256 is refused, so the count
    // stays at one.
    const std::string longest(255, 'a');
    const int32_t ok = center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0, 1, longest);
    center.OnEffectEvent(8, static_cast<uint32_t>(ok));
    EXPECT_EQ(1u, script.calls.size());
    const int32_t tooLong =
        center.CreateEffect(SUIET_Immobile, "fx", 0, 0, 0, 0, 0, 1, longest + "a");
    center.OnEffectEvent(8, static_cast<uint32_t>(tooLong));
    EXPECT_EQ(1u, script.calls.size());
}
} // namespace
