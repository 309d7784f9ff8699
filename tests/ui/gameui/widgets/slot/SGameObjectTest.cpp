/*
 * Slots are built by the fixture, put into a state through setters, properties or pointer
 * handlers, and then checked through their getters, their events or what they draw. Drawing is
 * read as a short string of runs from DrawnRuns, and where places matter, as quads and vertices
 * from the fake geometry buffer. Timers are moved either by time pulses and updates or by
 * SetPassTime, depending on whether the slot times itself. Most slots are 40 pixels high, which
 * the expected heights and rectangles rest on.
 */
#include "ui/gameui/widgets/slot/SGameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/slot/TSlotTest.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"

// The game object slot: what Clear empties and keeps, the timer driven by updates or by the
// scripts, the pointer states, the properties, and what each object type draws (over the
// fake renderer, run by run).
namespace
{
using namespace CEGUI;

/// A slot whose pointer handlers the tests call directly.
class TTouchSlot : public SGameObject
{
public:
    // The factory template registers the class under this name, and MakeTouchSlot asks for the
    // same one.
    static const char* const WidgetTypeName;
    using SGameObject::onMouseLeaves;
    using SGameObject::onTouchDown;
    using SGameObject::onTouchMove;
    using SGameObject::onTouchUp;
    using SGameObject::SGameObject;
};
const char* const TTouchSlot::WidgetTypeName = "Test/TouchSlot";

class SGameObjectTest : public TSlotTest
{
protected:
    // Has to come before the first MakeTouchSlot, which creates the window by its type name.
    SGameObjectTest() { WindowFactoryManager::getSingleton().addFactory<TTouchSlot>(); }

    TTouchSlot* MakeTouchSlot(const char* name)
    {
        // The cast holds because the type name selects the factory that builds a TTouchSlot.
        return static_cast<TTouchSlot*>(MakeSlot(name, 2, "Game/Slot", TTouchSlot::WidgetTypeName));
    }
};

TEST_F(SGameObjectTest, ClearEmptiesTheSlotAndKeepsItsCountLayout)
{
    struct ClearCase
    {
        int type;
        // Slots start 40 pixels high: a buff goes from 40 to 20 on the first clear and to 0 on the
        // second, the others stay at 40.
        float heightAfterOne;
        float heightAfterTwo;
    };
    // A buff slot gives up 20 pixels on every clear; the scripts give them back.
    const std::vector<ClearCase> cases = {
        {SGameObject::SOT_Buff, 20.0f, 0.0f},
        {SGameObject::SOT_Item, 40.0f, 40.0f},
        {SGameObject::SOT_Skill, 40.0f, 40.0f},
        {SGameObject::SOT_MiniBuff, 40.0f, 40.0f},
    };
    int index = 0;
    for (const ClearCase& row : cases)
    {
        SCOPED_TRACE(row.type);
        // The running index gives each row's window a name of its own, as all of them live in one
        // window manager.
        SGameObject* slot = MakeSlot(("slot" + std::to_string(index++)).c_str(), row.type);
        // What follows moves the slot's fields away from the values Clear leaves, so that the
        // checks below can tell a reset field from a kept one.
        slot->SetObjImage("set:Look image:Picture");
        slot->SetColorImage("set:Look image:White");
        slot->setProperty("InnerFrameTop", "set:Look image:White");
        slot->SetCount(5);
        slot->SetObjID(77);
        slot->SetGenre(3);
        slot->SetGroup(9);
        // The second argument sets the common flag and the third turns self-timing off. Clear
        // keeps the first at 1 and puts the second back to 1.
        slot->StartCoolDown(10.0f, 1, 0);
        slot->SetPassTime(2.0f);
        slot->Lock();
        slot->SetHand(4);
        slot->SetCanDrag(0);
        slot->SetCountHFormat(SGameObject::SCF_Right);
        slot->setProperty("SCountPosition", "x:3 y:4");
        slot->setProperty("SCountBackground", "set:Look image:White");
        slot->SetState(SGameObject::SOS_Selected);
        slot->setText("label");
        // The event comes first, before anything has changed.
        std::vector<std::string> seen;
        slot->subscribeEvent(SUIE_ClearGameObject,
                             Event::Subscriber(
                                 [&seen, slot](const EventArgs&)
                                 {
                                     // Count and picture are read inside the handler, so the
                                     // string shows the slot as it was when the event fired.
                                     seen.push_back(std::to_string(slot->GetCount()) + " " +
                                                    slot->GetObjImage().c_str());
                                     return true;
                                 }));
        slot->Clear();
        // Checked before the second Clear further down, which fires the event again.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], "5 set:Look image:Picture");
        EXPECT_FLOAT_EQ(slot->getPixelSize().d_height, row.heightAfterOne);
        EXPECT_EQ(slot->GetObjImage(), "");
        EXPECT_EQ(slot->GetColorImage(), "");
        EXPECT_EQ(slot->getProperty("InnerFrameTop"), "");
        EXPECT_EQ(slot->GetObjType(), SGameObject::SOT_Idle);
        EXPECT_EQ(slot->GetCount(), 0);
        EXPECT_EQ(slot->GetObjID(), 0u);
        EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);
        EXPECT_EQ(slot->IsCoolingDown(), 0u);
        EXPECT_EQ(slot->IsSelfTimed(), 1u);
        EXPECT_FLOAT_EQ(slot->GetPassTime(), 0.0f);
        EXPECT_FLOAT_EQ(slot->GetTotalTime(), 0.0f);
        EXPECT_EQ(slot->IsLock(), 0u);
        // Genre and group had been set to 3 and 9. Cleared means -1 here, which is not the 0 that
        // a new slot starts with.
        for (int32_t value : {slot->GetGenre(), slot->GetDetail(), slot->GetParticular(),
                              slot->GetLevel(), slot->GetGroup()})
            EXPECT_EQ(value, -1);
        EXPECT_EQ(slot->getText(), "");
        // Kept: the count's place and look, hand, dragging and the common flag.
        EXPECT_EQ(slot->IsHand(), 4u);
        EXPECT_EQ(slot->CanDrag(), 0u);
        EXPECT_EQ(slot->IsCommonCD(), 1u);
        EXPECT_EQ(slot->GetCountHFormat(), SGameObject::SCF_Right);
        EXPECT_EQ(slot->getProperty("SCountPosition"), "x:3 y:4");
        EXPECT_EQ(slot->getProperty("SCountBackground"), "set:Look image:White");

        // The first Clear made the slot idle, so the type has to be set again for the second to
        // treat it as a buff.
        slot->SetObjType(row.type);
        slot->Clear();
        EXPECT_FLOAT_EQ(slot->getPixelSize().d_height, row.heightAfterTwo);
    }
}

// A new slot differs from a cleared one: genre and group are 0 here but -1 after Clear.
TEST_F(SGameObjectTest, ANewSlotStartsAtTheConstructorValues)
{
    SGameObject* slot = MakeSlot("new", SGameObject::SOT_Idle);
    EXPECT_EQ(slot->GetGenre(), 0);
    EXPECT_EQ(slot->GetGroup(), 0);
    EXPECT_EQ(slot->CanDrag(), 1u);
    EXPECT_EQ(slot->IsSelfTimed(), 1u);
    EXPECT_EQ(slot->getProperty("SCountHorzFormat"), "center");
    EXPECT_EQ(slot->getScalePivot(), UVector2(UDim(0.5f, 0), UDim(0.5f, 0)));
}

TEST_F(SGameObjectTest, ASelfTimedCoolDownEndsOnceAfterItsTime)
{
    SGameObject* slot = MakeSlot("cd", SGameObject::SOT_Skill);
    int finished = 0;
    Count(slot, SUIE_CoolDownFinished, finished);
    // With only a time given, the slot times itself, unlike the calls that pass 0 as the third
    // argument.
    slot->StartCoolDown(10.0f);
    // Time pulses of 1/16 s (exact), as the UI steps them: 10 s are 160 pulses.
    const auto pulses = [](int count)
    {
        for (int i = 0; i < count; ++i)
            System::getSingleton().injectTimePulse(0.0625f);
    };
    // 160 pulses add up to exactly 10, which is not past the total; the 161st gives 10.0625. An
    // update tests the time reached before it, so the end comes with the 162nd.
    pulses(161); // the pass time is past the total only now
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(slot->IsCoolingDown(), 1u);
    pulses(1); // the next update ends it
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(slot->IsCoolingDown(), 0u);
    // Further pulses must not fire the event a second time.
    pulses(40);
    EXPECT_EQ(finished, 1);
}

TEST_F(SGameObjectTest, AScriptTimedCoolDownMovesOnlyByTheScripts)
{
    SGameObject* slot = MakeSlot("cd", SGameObject::SOT_Item);
    int finished = 0;
    Count(slot, SUIE_CoolDownFinished, finished);
    slot->StartCoolDown(10.0f, 1, 0);
    // 60 updates of half a second are 30 seconds, three times the cool-down, and still must not
    // move the pass time.
    for (int i = 0; i < 60; ++i)
        slot->update(0.5f);
    EXPECT_EQ(finished, 0);
    EXPECT_FLOAT_EQ(slot->GetPassTime(), 0.0f);
    // Even a pass time beyond the total of 10 does not let an update end it; only EndCoolDown
    // does.
    slot->SetPassTime(12.0f);
    slot->update(0.5f);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(slot->IsCommonCD(), 1u);
    slot->EndCoolDown();
    EXPECT_EQ(finished, 1);
    // EndCoolDown drops the common flag, which Clear keeps.
    EXPECT_EQ(slot->IsCommonCD(), 0u);
    slot->EndCoolDown(); // not cooling down: nothing
    EXPECT_EQ(finished, 1);

    slot->StartBuffTimer(5.0f); // keeps the self-timing (off)
    EXPECT_EQ(slot->IsSelfTimed(), 0u);
    EXPECT_EQ(slot->IsCoolingDown(), 1u);
}

TEST_F(SGameObjectTest, PressesPushOnlyFreeDraggableSlots)
{
    TTouchSlot* slot = MakeTouchSlot("touch");
    TouchEventArgs touch(slot);
    // The point has to lie on the slot, or the release below would not end in the hovered state.
    touch.position = Vector2(120.0f, 120.0f);

    slot->onTouchDown(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Pushed);
    // Released while it holds the input and the point is on it: hovered.
    slot->captureInput();
    slot->onTouchUp(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Hovered);
    // Given up before the next press, so that the release after it takes the path without captured
    // input.
    slot->releaseInput();
    MouseEventArgs leave(slot);
    slot->onMouseLeaves(leave);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);
    // Released without holding the input: normal.
    slot->onTouchDown(touch);
    slot->onTouchUp(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);

    // Locked and not draggable are tried one at a time, each undone before the next, so that a
    // single condition does the blocking.
    slot->Lock();
    slot->onTouchDown(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);
    slot->Unlock();
    slot->SetCanDrag(0);
    slot->onTouchDown(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);
    slot->SetCanDrag(1);

    // Selected outlasts every pointer handler. The input is captured so that the release would
    // otherwise lead to hovered.
    slot->SetState(SGameObject::SOS_Selected);
    slot->captureInput();
    slot->onTouchDown(touch);
    slot->onTouchUp(touch);
    slot->onTouchMove(touch);
    slot->onMouseLeaves(leave);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Selected);
    slot->releaseInput();
}

TEST_F(SGameObjectTest, ADisabledSlotIgnoresPressesAndReleases)
{
    TTouchSlot* slot = MakeTouchSlot("off");
    int downs = 0;
    Count(slot, EventTouchDown, downs);
    slot->disable();
    TouchEventArgs touch(slot);
    touch.position = Vector2(120.0f, 120.0f);
    slot->onTouchDown(touch);
    // A press on a disabled slot leaves no trace: no state change, no event, and the arguments
    // stay unhandled.
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Normal);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(touch.handled, 0u);
    slot->enable();
    slot->onTouchDown(touch);
    EXPECT_EQ(downs, 1);
    slot->disable();
    // The slot was pushed while enabled. A release that arrives while it is disabled is ignored,
    // so it stays pushed.
    slot->onTouchUp(touch);
    EXPECT_EQ(slot->GetState(), SGameObject::SOS_Pushed);
}

TEST_F(SGameObjectTest, PropertiesTakeWhatTheyUnderstand)
{
    SGameObject* slot = MakeSlot("props", SGameObject::SOT_Item);
    // The property ignores numbers outside the known types, so the item's own 2 is still there
    // afterwards; 5 is accepted.
    for (const char* ignored : {"7", "-1", "6"})
        slot->setProperty("GameObjectType", ignored);
    EXPECT_EQ(slot->getProperty("GameObjectType"), "2");
    slot->setProperty("GameObjectType", "5");
    EXPECT_EQ(slot->GetObjType(), SGameObject::SOT_Material);
    slot->SetObjType(7); // the scripts' setter stores anything
    EXPECT_EQ(slot->GetObjType(), 7);

    const std::vector<std::pair<const char*, const char*>> formats = {
        {"left", "left"}, {"right", "right"}, {"center", "center"}, {"middle", "center"}};
    // "middle" is none of the three names that read back as themselves; it reads "center".
    for (const auto& [text, read] : formats)
    {
        slot->setProperty("SCountHorzFormat", text);
        EXPECT_EQ(slot->getProperty("SCountHorzFormat"), read);
    }
    slot->setProperty("SCountBackground", "set:Look image:Nothing"); // not loaded: reads ""
    EXPECT_EQ(slot->getProperty("SCountBackground"), "");
    // The reference is kept although no such image is loaded; only the text read back is empty.
    EXPECT_NE(slot->GetCountBackgroundId().second, 0u);
    EXPECT_EQ(slot->getPropertyHelp("SCountBackground"), "Background of count text,");

    TTouchSlot* other = MakeTouchSlot("other");
    // A slot of the test's own window type has no valid object type: it reads -1 although
    // MakeTouchSlot passes 2. After the getter and the property have both been read, the message
    // is in the log twice.
    EXPECT_EQ(other->GetObjType(), -1);
    EXPECT_EQ(other->getProperty("GameObjectType"), "-1");
    EXPECT_EQ(log.Count("wrong type of gameobject, name is: other"), 2u);
}

TEST_F(SGameObjectTest, EachTypeDrawsItsLayersInItsOrder)
{
    struct DrawCase
    {
        const char* name;
        int type;
        int count;
        bool coolingDown;
        const char* runs;
    };
    const std::vector<DrawCase> cases = {
        {"item, count 1: no number", SGameObject::SOT_Item, 1, true, "IW"},
        {"item, count 2: the number over the wipe", SGameObject::SOT_Item, 2, true, "IWT"},
        {"item, not cooling down", SGameObject::SOT_Item, 2, false, "IT"},
        {"material, count 0", SGameObject::SOT_Material, 0, false, "IT"},
        {"material, count -1", SGameObject::SOT_Material, -1, false, "I"},
        {"skill: the wipe over the number", SGameObject::SOT_Skill, 5, true, "ITW"},
        {"skill, count 1", SGameObject::SOT_Skill, 1, true, "IW"},
        {"buff: the wipe whether or not it runs", SGameObject::SOT_Buff, 3, false, "IW"},
        {"mini buff", SGameObject::SOT_MiniBuff, 3, false, "IW"},
        {"idle: the back, then the icon", SGameObject::SOT_Idle, 3, true, "I"},
        {"a type without a routine", 7, 3, true, ""},
    };
    int index = 0;
    for (const DrawCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        SGameObject* slot = MakeSlot(("draw" + std::to_string(index++)).c_str(), row.type);
        slot->SetObjImage("set:Look image:Picture");
        slot->SetCount(row.count);
        // Script-timed, so the quarter set next (1 of 4 seconds) stays put while the slot is
        // drawn.
        slot->StartCoolDown(4.0f, 0, 0);
        slot->SetPassTime(1.0f);
        // Ended after being started, so the times remain: a buff still draws its wipe from 1 of 4
        // although it no longer runs.
        if (!row.coolingDown)
            slot->EndCoolDown();
        EXPECT_EQ(DrawnRuns(slot), row.runs);
    }
    EXPECT_TRUE(log.lines.empty() || log.Count("SFalGameObject::RenderItem: wlf is null. ") == 0);
}

TEST_F(SGameObjectTest, TheIdleBackAndIconAreTwoQuadsOfTheLook)
{
    SGameObject* slot = MakeSlot("idle", SGameObject::SOT_Idle);
    slot->SetObjImage("set:Look image:Picture");
    auto& drawn = static_cast<FakeGeometryBuffer&>(*slot->getGeometryBuffer());
    // The buffer may already hold quads, so the ones this render adds are found by their offset
    // from here.
    const size_t before = drawn.Quads().size();
    slot->getWindowRenderer()->render();
    const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
    ASSERT_EQ(quads.size() - before, 2u);
    // The back fills the slot's 40 x 40 and the icon is inset by 4 on each side, which leaves 32 x
    // 32.
    EXPECT_EQ(quads[before].rect, Rect(0, 0, 40, 40));
    EXPECT_EQ(quads[before + 1].rect, Rect(4, 4, 36, 36));
    slot->disable(); // the "Disabled" state draws no icon
    EXPECT_EQ(DrawnRuns(slot), "I");
    // An absolute count works here because DrawnRuns starts the buffer afresh: only the back is
    // left.
    EXPECT_EQ(drawn.Quads().size(), 1u);
}

TEST_F(SGameObjectTest, WipesStopAtAFullTurnAndTheItemsRatioIsCapped)
{
    SGameObject* buff = MakeSlot("buff", SGameObject::SOT_Buff);
    buff->SetObjImage("set:Look image:Picture");
    buff->StartBuffTimer(2.0f);
    // The icon's "I" is all that remains, although a buff's wipe covers the part already swept.
    buff->SetPassTime(2.0f); // ratio 1: a full turn, nothing
    EXPECT_EQ(DrawnRuns(buff), "I");
    buff->SetPassTime(0.0f);
    buff->EndCoolDown();
    // A total of 0 gives no ratio to work with, so the wipe is left out.
    buff->StartBuffTimer(0.0f); // no timer at all: no wipe
    EXPECT_EQ(DrawnRuns(buff), "I");

    SGameObject* item = MakeSlot("item", SGameObject::SOT_Item);
    item->StartCoolDown(2.0f, 0, 0);
    // 5 of 2 seconds would be a ratio of 2.5.
    item->SetPassTime(5.0f); // capped at 1: nothing left to cover (and no icon set)
    EXPECT_EQ(DrawnRuns(item), "");
    SGameObject* skill = MakeSlot("skill", SGameObject::SOT_Skill);
    skill->StartCoolDown(2.0f, 0, 0);
    // -1 of 2 seconds would be a ratio of -0.5. No icon is set, so the wipe is the only run.
    skill->SetPassTime(-1.0f); // clamped at 0: the whole icon covered
    EXPECT_EQ(DrawnRuns(skill), "W");
}

TEST_F(SGameObjectTest, AMiniBuffNeedsNoLookOthersSayTheyMissIt)
{
    SGameObject* mini = MakeSlot("mini", SGameObject::SOT_MiniBuff, "");
    // Emptied so that messages from making a slot without a look do not count against the check
    // below.
    log.lines.clear();
    mini->StartBuffTimer(4.0f);
    mini->SetPassTime(1.0f);
    EXPECT_EQ(DrawnRuns(mini), "W");
    // The last run is the wipe. Without a look to give an icon area, its corners must still stay
    // within the slot's own 40 x 40.
    const auto& runs = static_cast<FakeGeometryBuffer&>(*mini->getGeometryBuffer()).runs;
    for (const Vertex& vertex : runs.back().vertices)
    {
        EXPECT_GE(vertex.position.d_x, 0.0f);
        EXPECT_LE(vertex.position.d_x, 40.0f);
        EXPECT_GE(vertex.position.d_y, 0.0f);
        EXPECT_LE(vertex.position.d_y, 40.0f);
    }
    EXPECT_TRUE(log.lines.empty());

    const std::vector<std::pair<int, const char*>> misses = {
        {SGameObject::SOT_Idle, "SFalGameObject::RenderIdle: wlf is null. "},
        {SGameObject::SOT_Buff, "SFalGameObject::RenderBuff: wlf is null. "},
        {SGameObject::SOT_Item, "SFalGameObject::RenderItem: wlf is null. "},
        {SGameObject::SOT_Material, "SFalGameObject::RenderItem: wlf is null. "},
        {SGameObject::SOT_Skill, "SFalGameObject::RenderSkill: wlf is null. "},
    };
    // The same slot is given other types; it still has no look, so each draws nothing and logs its
    // message exactly once. Item and material share one text, as both are drawn by the same
    // routine.
    for (const auto& [type, text] : misses)
    {
        log.lines.clear();
        mini->SetObjType(type);
        EXPECT_EQ(DrawnRuns(mini), "");
        EXPECT_EQ(log.Count(text), 1u) << text;
    }
}

TEST_F(SGameObjectTest, TheCountIsAnchoredByItsFormatOnItsBackground)
{
    // A material shows its number without a cool-down, and with no icon set the number is the only
    // run.
    SGameObject* slot = MakeSlot("count", SGameObject::SOT_Material);
    slot->SetCount(7);
    slot->setProperty("SCountPosition", "x:20 y:20");
    // Measured with the slot's own font size and glyph type, so the expected places follow the
    // font instead of being fixed numbers.
    const float width = font->getTextExtent("7", static_cast<uchar>(slot->getFontSize()),
                                            slot->getGlyphType(), 1.0f);
    ASSERT_GT(width, 0.0f);
    struct Anchor
    {
        const char* format;
        float left;
    };
    // The anchor is x 20. For a number 8 wide, left starts at 20, right starts at 12 and ends at
    // the anchor, and center starts at 16.
    const std::vector<Anchor> cases = {
        {"left", 20.0f}, {"right", 20.0f - width}, {"center", 20.0f - width / 2.0f}};
    auto& drawn = static_cast<FakeGeometryBuffer&>(*slot->getGeometryBuffer());
    for (const Anchor& row : cases)
    {
        slot->setProperty("SCountHorzFormat", row.format);
        EXPECT_EQ(DrawnRuns(slot), "T") << row.format; // no icon, no background
        // The first vertex of the text run gives the number's left edge.
        EXPECT_FLOAT_EQ(drawn.runs.back().vertices[0].position.d_x, row.left) << row.format;
    }

    // The background at its own size, centred on the middle of the number at the anchor's
    // height, with the window's alpha.
    slot->setProperty("SCountBackground", "set:Look image:White");
    // The format is still "center" from the last row, so the middle of the number is at x 20.
    slot->setAlpha(0.5f);
    EXPECT_EQ(DrawnRuns(slot), "IT");
    const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
    ASSERT_FALSE(quads.empty());
    // The background is drawn before the number, so it is the first quad. It is 8 wide around the
    // anchor (20, 20), hence its left and top at 16.
    const FakeGeometryBuffer::Quad& back = quads.front();
    EXPECT_FLOAT_EQ(back.rect.d_left, 20.0f - 4.0f);
    EXPECT_FLOAT_EQ(back.rect.d_top, 16.0f);
    EXPECT_FLOAT_EQ(back.rect.getWidth(), 8.0f);
    EXPECT_NEAR(back.colours[0].getAlpha(), 0.5f, 1e-3f);
}
} // namespace
