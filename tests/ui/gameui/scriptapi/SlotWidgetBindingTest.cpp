/*
 * Checks the slot widget through the functions Lua sees: a test runs script text against the
 * global S and compares the returned values, joined by commas, with a literal string. The
 * fixture's constructor loads images and look, registers the factories and makes the slot, so each
 * test starts with a fresh S and an empty log. The C++ pointer and the Lua global name the same
 * widget, which lets a test mix script calls with direct reads such as the pixel height. Timers
 * move by the pulses a test injects, not by the clock on the wall.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/slot/SFalGameObject.h"
#include "ui/gameui/widgets/slot/SGameObject.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"

#include <string>
#include <vector>

// The game-object slot driven from Lua in the slot's look: its constants, the stored values,
// Clear and its event, the cool-down and buff timers over injected time pulses and their end
// event, and a slot of another window type.
namespace
{
using namespace CEGUI;
using Strings = std::vector<std::string>;

/// A slot under a window type of its own: not a game object to GetObjType.
class TOtherSlot : public SGameObject
{
public:
    // Hides the base's constant of the same name, so addFactory registers this class under its own
    // type instead of the game slot's.
    static const char* const WidgetTypeName;
    using SGameObject::SGameObject;
};
const char* const TOtherSlot::WidgetTypeName = "Test/OtherSlot";

class SlotWidgetBindingTest : public TWidgetScriptFixture
{
protected:
    // The order matters: the resource group needs its directory before the look file is read from
    // it, and the renderer's factory must be registered before MakeSlot asks for that renderer by
    // name. The log is emptied last, so set-up messages don't reach the tests.
    SlotWidgetBindingTest()
    {
        provider.setResourceGroupDirectory("looknfeels", TOLVEK_SLOT_TEST_DATA);
        Imageset& look = ImagesetManager::getSingleton().create("Look", renderer.createTexture());
        look.defineImage("White", Rect(0, 0, 8, 8), Point(0, 0));
        look.defineImage("Picture", Rect(16, 0, 32, 16), Point(0, 0));
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Slot.looknfeel",
                                                                      "looknfeels");
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalGameObject>>();
        WindowFactoryManager::getSingleton().addFactory<TOtherSlot>();
        slot = MakeSlot("S");
        log.lines.clear();
    }

    SGameObject* MakeSlot(const char* name, const char* type = SGameObject::WidgetTypeName)
    {
        auto* made =
            Make<SGameObject>(type, name, "CEGUI::SGameObject", 100.0f, 100.0f, 40.0f, 40.0f);
        // The renderer goes in before the look, because CEGUI applies a look to the renderer
        // already attached.
        made->setWindowRenderer(SFalGameObject::TypeName);
        made->setLookNFeel("Game/Slot");
        return made;
    }

    // The widget behind the Lua global S, set by the constructor before a test body runs.
    SGameObject* slot = nullptr;
};

TEST_F(SlotWidgetBindingTest, ConstantsInTheScriptsOrder)
{
    // Material is asked for before Skill, which is why 5 stands before 4 in the expected list.
    EXPECT_EQ(All("local s = CEGUI.SGameObject return s.SOT_Idle, s.SOT_Buff, s.SOT_Item, "
                  "s.SOT_MiniBuff, s.SOT_Material, s.SOT_Skill, s.SOS_Normal, s.SOS_Hovered, "
                  "s.SOS_Selected, s.SOS_Pushed, s.SOS_Intonate, s.SOLS_Normal, s.SOLS_Buff, "
                  "s.SOLS_Dot"),
              "0,1,2,3,5,4,0,1,2,3,4,0,1,2");
    EXPECT_EQ(All("return tolua.type(S), S:getName()"), "CEGUI::SGameObject,S");
}

TEST_F(SlotWidgetBindingTest, StoredValuesAndTheirReadBack)
{
    // Each setter with its getter: stored as given, without a range check.
    EXPECT_EQ(All("S:SetObjType(9) S:SetGenre(-4) S:SetDetail(5) S:SetParticular(6) "
                  "S:SetLevel(7) S:SetGroup(8) S:SetObjID(4000000000) S:SetCount(12) "
                  "S:SetHand(1) S:SetState(3) S:SetCanDrag(0) S:SetCountHFormat(1) "
                  "return S:GetObjType(), S:GetGenre(), S:GetDetail(), S:GetParticular(), "
                  "S:GetLevel(), S:GetGroup(), S:GetObjID(), S:GetCount(), S:IsHand(), "
                  "S:GetState(), S:CanDrag(), S:GetCountHFormat()"),
              "9,-4,5,6,7,8,4000000000,12,1,3,0,1");
    EXPECT_EQ(All("return S:SetObjImage('set:Look image:Picture')"), "set:Look image:Picture");
    EXPECT_EQ(All("return S:GetObjImage()"), "set:Look image:Picture");
    EXPECT_EQ(All("return S:SetColorImage('set:Look image:White'), S:GetColorImage()"),
              "set:Look image:White,set:Look image:White");
    // Both reads happen in one script, with the first kept in a local, since Unlock would change
    // it before the return.
    EXPECT_EQ(All("S:Lock() local a = S:IsLock() S:Unlock() return a, S:IsLock()"), "1,0");

    // The sub-tooltip texts are accepted and change nothing.
    slot->setTooltipText("tip");
    EXPECT_EQ(All("S:SetMainSubTooltipText('x') S:SetExtSubTooltipText('y') "
                  "return S:GetObjImage(), S:getTooltipText()"),
              "set:Look image:Picture,tip");
}

TEST_F(SlotWidgetBindingTest, ClearRaisesItsEventFirstAndEmptiesTheSlot)
{
    // The handler stores the ID it finds on the slot during the event. It sees 7, while a read
    // after Clear gives 0, which proves that the event comes before the values are reset.
    Run("S:SetObjType(CEGUI.SGameObject.SOT_Buff) S:SetObjID(7) S:SetGenre(3) S:SetHand(1) "
        "S:SetCanDrag(0) S:SetObjImage('set:Look image:Picture') "
        "seen = {} S:subscribeEvent(CEGUI.SUIE_ClearGameObject, function(e) "
        "seen[#seen + 1] = CEGUI.toWindowEventArgs(e).window:GetObjID() end)");
    const float height = slot->getPixelSize().d_height;
    Run("S:Clear()");
    // Clearing a slot of the buff type takes 20 pixels off its height, here from 40 to 20.
    EXPECT_FLOAT_EQ(slot->getPixelSize().d_height, height - 20.0f);
    // Genre goes back to -1, ID and type to 0 and the image to empty, but the hand flag stays 1
    // and the drag flag stays 0: Clear leaves these two alone.
    EXPECT_EQ(All("return #seen, seen[1], S:GetGenre(), S:GetObjID(), S:GetObjType(), "
                  "S:GetObjImage(), S:IsHand(), S:CanDrag()"),
              "1,7,-1,0,0,,1,0");
    Run("S:Clear()");
    EXPECT_FLOAT_EQ(slot->getPixelSize().d_height, height - 20.0f) << "type 0: kept";
    EXPECT_EQ(All("return #seen"), "2");
}

TEST_F(SlotWidgetBindingTest, CoolDownEndsByItselfOnceWithItsEvent)
{
    Run("ends = 0 S:subscribeEvent(CEGUI.SUIE_CoolDownFinished, function() ends = ends + 1 end) "
        "S:StartCoolDown(10)");
    EXPECT_EQ(All("return S:IsCoolingDown(), S:IsCommonCD(), S:GetTotalTime()"), "1,0,10");
    // 10.5 s is past the total of 10, so the pulses themselves end the cool-down; the further
    // second shows that the event isn't raised again.
    Pulse(10.5f);
    EXPECT_EQ(All("return ends, S:IsCoolingDown(), S:IsCommonCD()"), "1,0,0");
    Pulse(1.0f);
    EXPECT_EQ(All("return ends"), "1");

    // Not self-timed: neither pulses nor a pass time beyond the total end it; EndCoolDown does.
    Run("S:StartCoolDown(10, 1, 0)");
    Pulse(12.0f);
    Run("S:SetPassTime(11)");
    Pulse(1.0f);
    EXPECT_EQ(All("return ends, S:IsCoolingDown(), S:IsCommonCD()"), "1,1,1");
    EXPECT_EQ(All("S:EndCoolDown() return ends, S:IsCoolingDown(), S:IsCommonCD()"), "2,0,0");
    EXPECT_EQ(All("S:EndCoolDown() return ends"), "2") << "idle: no event";

    // A buff timer keeps the self-timing of the last cool-down.
    EXPECT_EQ(All("S:StartBuffTimer(1) return S:IsCoolingDown(), S:GetTotalTime()"), "1,1");
    Pulse(2.0f);
    EXPECT_EQ(All("return ends, S:IsCoolingDown()"), "2,1");
}

TEST_F(SlotWidgetBindingTest, SlotOfAnotherWindowTypeIsRefusedByGetObjType)
{
    MakeSlot("other", TOtherSlot::WidgetTypeName);
    EXPECT_EQ(All("return other:GetObjType()"), "-1");
    EXPECT_EQ(TakeLog(), Strings{"wrong type of gameobject, name is: other"});
}

TEST_F(SlotWidgetBindingTest, ArgumentErrors)
{
    // rfind with position 0 can match just at the start, so a result of 0 means the text begins
    // with "error: ".
    EXPECT_EQ(All("S:SetCount('x')").rfind("error: ", 0), 0u);
    EXPECT_EQ(All("CEGUI.SGameObject.Clear(nil)").rfind("error: ", 0), 0u);
}
} // namespace
