#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/button/STabButton.h"
#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/gameui/widgets/container/SPageContainer.h"
#include "ui/gameui/widgets/media/SAnimate.h"
#include "ui/gameui/widgets/media/SBlendWindow.h"
#include "ui/gameui/widgets/slot/SGameObject.h"
#include "ui/gameui/widgets/text/SLable.h"

#include <string>

// The game package's yes/no results reach Lua as the numbers 0 and 1, never as Lua booleans:
// every yes/no function of the game widgets called with valid arguments on a real widget.
namespace
{
using namespace CEGUI;

class YesNoResultBindingTest : public TWidgetScriptFixture
{
protected:
    YesNoResultBindingTest()
    {
        Make<SAnimate>(SAnimate::WidgetTypeName, "anim", "CEGUI::SAnimate");
        Make<SBlendWindow>(SBlendWindow::WidgetTypeName, "blend", "CEGUI::SBlendWindow", 0.0f, 0.0f,
                           100.0f, 100.0f);
        Make<SGameObject>(SGameObject::WidgetTypeName, "slot", "CEGUI::SGameObject");
        Make<STabButton>(STabButton::WidgetTypeName, "tab", "CEGUI::STabButton");
        Make<SContainerWindow>(SContainerWindow::WidgetTypeName, "box", "CEGUI::SContainerWindow");
        Make<SPageContainer>(SPageContainer::WidgetTypeName, "pager", "CEGUI::SPageContainer");
        Make<SLable>(SLable::WidgetTypeName, "label", "CEGUI::SLable")->SetLayout(NewLayout());
    }

    /// The Lua types of all results of `call`, joined by ","; the error when it fails.
    std::string TypesOf(const std::string& call)
    {
        return Eval("(function(...) local types = {} for i = 1, select('#', ...) do "
                    "types[i] = type((select(i, ...))) end return table.concat(types, ',') "
                    "end)(" +
                    call + ")");
    }
};

TEST_F(YesNoResultBindingTest, EveryYesNoResultIsANumber)
{
    const struct
    {
        const char* call;
        const char* types;
    } cases[] = {
        {"anim:IsPlaying()", "number"},
        {"blend:IsBlendImagePresent('none')", "number,string"},
        {"blend:IsPointInTrackArea(50, 50)", "number"},
        {"slot:IsHand()", "number"},
        {"slot:IsCoolingDown()", "number"},
        {"slot:IsCommonCD()", "number"},
        {"slot:IsLock()", "number"},
        {"slot:CanDrag()", "number"},
        {"tab:CanSelect()", "number"},
        {"box:IsDraging()", "number"},
        {"box:IsCanDrag()", "number"},
        {"pager:GetLoopEnable()", "number"},
        {"label:IsUsingLayout()", "number"},
        {"label:IsRollingText()", "number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypesOf(c.call), c.types) << c.call;
}

TEST_F(YesNoResultBindingTest, BothAnswersAreNumbers)
{
    // The "yes" side as well: a lock, then the flags that it sets.
    ASSERT_TRUE(Run("slot:Lock() pager:SetLoopEnable(1) box:SetCanDrag(1)").ok);
    EXPECT_EQ(Eval("slot:IsLock()"), "1");
    EXPECT_EQ(Eval("pager:GetLoopEnable()"), "1");
    EXPECT_EQ(Eval("box:IsCanDrag()"), "1");
    EXPECT_EQ(TypesOf("slot:IsLock(), pager:GetLoopEnable(), box:IsCanDrag()"),
              "number,number,number");
}
} // namespace
