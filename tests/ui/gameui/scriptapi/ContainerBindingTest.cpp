/*
 * Drives the container widgets through their Lua bindings and compares the results, turned into
 * text, with expected strings. A test makes a widget under a name that scripts can use, acts on it
 * with Run and reads it with Eval or, for several values joined by commas, All. Many checks also
 * ask the C++ object, so that a binding and the widget behind it are seen to agree. TakeLog is
 * called before a refused call so that only that call's line is compared.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"
#include "ui/gameui/widgets/container/SMoveContainer.h"
#include "ui/gameui/widgets/container/SPageContainer.h"
#include "ui/gameui/widgets/container/SSelectContainer.h"
#include "ui/gameui/widgets/container/SSlideContainer.h"
#include "ui/gameui/widgets/window/SPathWindow.h"

#include <string>
#include <vector>

// The drag container and its four kinds, the looping scroller and the path window driven from
// Lua: each class's entries and base, the page container's count, turns and their events
// reaching Lua subscribers, the number wheel, the scroller's arithmetic as scripts read it and
// the path window's points.
namespace
{
using namespace CEGUI;

class ContainerBindingTest : public TWidgetScriptFixture
{
protected:
    /// A 400 x 300 page container `name` with its two page windows, three pages and a Lua
    /// journal `seen` of its page, end and drag events.
    SPageContainer* MakePager(const char* name)
    {
        auto* pager = Make<SPageContainer>(SPageContainer::WidgetTypeName, name,
                                           "CEGUI::SPageContainer", 0.0f, 0.0f, 400.0f, 300.0f);
        // The two pages carry the container's name plus a suffix, as in
        // pager__auto_leftcontainer__, and are attached before initialiseComponents runs.
        for (const char* suffix : {"__auto_leftcontainer__", "__auto_rightcontainer__"})
        {
            Window* page = WindowManager::getSingleton().createWindow(
                "DefaultWindow", String(name) + String(suffix));
            pager->addChildWindow(page);
        }
        pager->initialiseComponents();
        pager->SetPageSize(300.0f, 200.0f);
        pager->SetPageNum(3);
        // Subscribing after the page count is set keeps the events of this set-up out of the
        // journal. Each handler closes over its own `id`, so an entry tells which event fired.
        Run(std::string("seen = {} for _, id in ipairs({CEGUI.EventContainerPageChanged, "
                        "CEGUI.SUIE_DragToEnding, CEGUI.SUIE_DragToBeginning}) do ") +
            name + ":subscribeEvent(id, function(e) seen[#seen + 1] = id end) end");
        return pager;
    }
};

TEST_F(ContainerBindingTest, ClassesAreRegisteredWithTheirBases)
{
    EXPECT_EQ(Functions("CEGUI.SContainerWindow"),
              "GetCurVelocity IsCanDrag IsDraging SetCanDrag StopSlide");
    EXPECT_EQ(Functions("CEGUI.SLoopScrollWindow"),
              "GetCurNum GetSingleWidth GetTextLeft GetTextWidth SetCount SetSelFirst "
              "SetSingleWidth SetTextLeft SetTextWidth");
    EXPECT_EQ(Functions("CEGUI.SPathWindow"),
              "AddPoint GetPoint GetPointCount RemoveAllPoint SetPointImg");
    // IsDraging is not in this list, yet a later test calls it on a slide container: the list
    // shows a class's own entries, and the rest are reached through its base.
    EXPECT_EQ(Functions("CEGUI.SSlideContainer"), "GetContainer StopSlide");
    EXPECT_EQ(Functions("CEGUI.SPageContainer"),
              "AdjustPos GetCurContainer GetCurPageIdx GetLoopEnable GetNextContainer "
              "GetNextPageIdx GetPageNum NextPage SetCurPageIdx SetLoopEnable SetPageNum "
              "SetPageSize");
    EXPECT_EQ(Functions("CEGUI.SMoveContainer"),
              "GetInertiaAccel GetNextPageScale SetInertiaAccel SetNextPageScale");
    EXPECT_EQ(Functions("CEGUI.SSelectContainer"),
              "AddContainerNum ClearContainerNum GetContainer GetCurSelectedNum "
              "SetCurSelectedIdx SetEnableArea StopSlide");
    // NextPage takes these values as its direction.
    EXPECT_EQ(All("return CEGUI.PMS_NONE, CEGUI.PMS_TOPLEFT, CEGUI.PMS_BOTTOMRIGHT"), "0,1,2");
}

TEST_F(ContainerBindingTest, PlainContainerFlagsVelocityAndAStopSlideThatDoesNothing)
{
    auto* box =
        Make<SContainerWindow>(SContainerWindow::WidgetTypeName, "box", "CEGUI::SContainerWindow");
    // The flags reach Lua as the numbers 0 and 1, not as booleans.
    EXPECT_EQ(All("return box:IsDraging(), box:IsCanDrag()"), "0,1");
    Run("box:SetCanDrag(0) box:StopSlide()");
    EXPECT_EQ(Eval("box:IsCanDrag()"), "0");
    EXPECT_FALSE(box->IsCanDrag());
    EXPECT_EQ(All("local v = box:GetCurVelocity() return tolua.type(v), v.x, v.y"),
              "CEGUI::Vector2,0,0");
    // Collects the vector returned above, which nothing refers to any more, so that its release
    // happens within this test.
    Run("collectgarbage('collect')");

    // A slide container without its content window: no container, and StopSlide is harmless.
    Make<SSlideContainer>(SSlideContainer::WidgetTypeName, "slide", "CEGUI::SSlideContainer");
    EXPECT_EQ(All("slide:StopSlide() return slide:GetContainer(), slide:IsDraging()"), "nil,0");

    auto* mover =
        Make<SMoveContainer>(SMoveContainer::WidgetTypeName, "mover", "CEGUI::SMoveContainer");
    // The scale is a float, and 0.3 read back as a Lua number is about 0.30000001, so an exact
    // comparison would fail.
    EXPECT_EQ(All("return math.abs(mover:GetNextPageScale() - 0.3) < 1e-6, "
                  "mover:GetInertiaAccel()"),
              "true,200");
    Run("mover:SetNextPageScale(0.5) mover:SetInertiaAccel(50)");
    EXPECT_FLOAT_EQ(0.5f, mover->GetNextPageScale());
    EXPECT_FLOAT_EQ(50.0f, mover->GetInertiaAccel());
}

TEST_F(ContainerBindingTest, PageCountTurnsAndEndsReachLuaSubscribers)
{
    SPageContainer* pager = MakePager("pager");
    Run("seen = {}");
    // The count is already 3, so the call answers 0 and raises nothing. Lua evaluates the list
    // from left to right, so #seen is read after the call and includes its events.
    EXPECT_EQ(All("return pager:SetPageNum(3), #seen"), "0,0");
    EXPECT_EQ(All("return pager:SetPageNum(4), #seen, seen[1] == CEGUI.EventContainerPageChanged"),
              "1,1,true");
    // Changing the count leaves the pager on page 0, and looping is on without having been asked
    // for.
    EXPECT_EQ(All("return pager:GetPageNum(), pager:GetCurPageIdx(), pager:GetLoopEnable()"),
              "4,0,1");
    EXPECT_EQ(Eval("pager:GetCurContainer():getName()"), "pager__auto_leftcontainer__");
    EXPECT_EQ(Eval("pager:GetNextContainer():getName()"), "pager__auto_rightcontainer__");

    // Without looping, a turn past the last page reports the end and keeps the index.
    Run("pager:SetPageNum(3) seen = {} pager:SetLoopEnable(0) pager:SetCurPageIdx(2) "
        "pager:NextPage(CEGUI.PMS_BOTTOMRIGHT)");
    // The journal holds event ids: 186 comes from the forward turn at the last page, and 187 below
    // from the backward turn at the first. A length of 1 also shows that SetCurPageIdx adds no
    // entry of its own.
    EXPECT_EQ(All("return #seen, seen[1], pager:GetCurPageIdx()"), "1,186,2");
    Run("seen = {} pager:SetCurPageIdx(0) pager:NextPage(CEGUI.PMS_TOPLEFT)");
    EXPECT_EQ(All("return #seen, seen[1], pager:GetCurPageIdx()"), "1,187,0");

    // Looping, the page after the last of three is the first.
    Run("pager:SetLoopEnable(1) pager:SetCurPageIdx(2)");
    // Page 2 is the last of three, so the next index is (2 + 1) % 3 = 0.
    EXPECT_EQ(Eval("pager:GetNextPageIdx()"), "0");
    Run("pager:NextPage(CEGUI.PMS_BOTTOMRIGHT)");
    EXPECT_EQ(Eval("pager:GetCurPageIdx()"), "0");
    // Two windows serve all the pages by trading roles: the left one was current at the start, and
    // the right one is after this turn.
    EXPECT_EQ(pager->GetCurContainer()->getName(), String("pager__auto_rightcontainer__"));
}

TEST_F(ContainerBindingTest, TheWheelAppendsRangesAndSelectsByRotation)
{
    auto* wheel = Make<SSelectContainer>(SSelectContainer::WidgetTypeName, "wheel",
                                         "CEGUI::SSelectContainer", 0.0f, 0.0f, 100.0f, 200.0f);
    // An empty wheel has no selection and answers -1.
    EXPECT_EQ(Eval("wheel:GetCurSelectedNum()"), "-1");
    // The bounds may come in either order, so (5, 3) appends 3, 4, 5, and a single argument
    // appends just that number.
    Run("wheel:AddContainerNum(5, 3) wheel:AddContainerNum(7)");
    EXPECT_EQ(wheel->GetNumbers(), (std::vector<int32_t>{3, 4, 5, 7}));
    EXPECT_EQ(Eval("wheel:GetCurSelectedNum()"), "3");
    Run("wheel:SetCurSelectedIdx(2)");
    // Selecting an index is stored as a rotation: index 2 stands at 48 degrees, which is 24
    // degrees an entry, and the expected value is converted to radians.
    EXPECT_NEAR(48.0f * 3.14159f / 180.0f, wheel->GetRotation(), 1e-5f);
    // The selection is read back as the number at index 2 of 3, 4, 5, 7.
    EXPECT_EQ(Eval("wheel:GetCurSelectedNum()"), "5");
    Run("wheel:SetEnableArea(1, 2)");
    EXPECT_EQ(1, wheel->GetEnableFirst());
    Run("wheel:StopSlide() wheel:ClearContainerNum()");
    // Clearing resets more than the numbers: the enabled range returns to -1 at both ends and the
    // rotation to zero, so nothing carries over to the next set.
    EXPECT_EQ(-1, wheel->GetEnableFirst());
    EXPECT_EQ(-1, wheel->GetEnableLast());
    EXPECT_EQ(0.0f, wheel->GetRotation());
    EXPECT_EQ(Eval("wheel:GetCurSelectedNum()"), "-1");
}

TEST_F(ContainerBindingTest, AWheelRefusesARangeBeyondItsLimitWithAResultAndALine)
{
    auto* wheel = Make<SSelectContainer>(SSelectContainer::WidgetTypeName, "wheel",
                                         "CEGUI::SSelectContainer", 0.0f, 0.0f, 100.0f, 200.0f);
    EXPECT_EQ(Eval("wheel:AddContainerNum(1, 3)"), "1");
    TakeLog();
    // The range alone holds 4294967296 numbers, and the three already there make the 4294967299 of
    // the message. The total does not fit in 32 bits, so a narrower sum would wrap to 3 and pass
    // the limit check.
    EXPECT_EQ(Eval("wheel:AddContainerNum(-2147483648, 2147483647)"), "0");
    EXPECT_EQ(TakeLog(), std::vector<std::string>{
                             "SSelectContainer::AddContainerNum: 4294967299 numbers pass the "
                             "limit of 100000. "});
    EXPECT_EQ(wheel->GetNumbers(), (std::vector<int32_t>{1, 2, 3})) << "nothing appended";
}

TEST_F(ContainerBindingTest, TheScrollerIgnoresBadWidthsAndCountsAndReadsTheCentreEntry)
{
    auto* strip = Make<SLoopScrollWindow>(SLoopScrollWindow::WidgetTypeName, "strip",
                                          "CEGUI::SLoopScrollWindow", 0.0f, 0.0f, 200.0f, 30.0f);
    // The text width starts out as the window's own width.
    EXPECT_EQ(Eval("strip:GetTextWidth()"), "200");
    // The default count is remembered instead of spelled out, to show below that SetCount(0)
    // leaves it alone.
    const int32_t count = strip->GetCount();
    // The single width is set as a fraction of the window and read in pixels: 0.25 * 200 = 50.
    Run("strip:SetSingleWidth(0.25)");
    EXPECT_EQ(Eval("strip:GetSingleWidth()"), "50");
    // Fractions above 1 or below 0 are ignored, not clamped; clamping would have given 200 or 0.
    Run("strip:SetSingleWidth(1.5) strip:SetSingleWidth(-0.1) strip:SetCount(0)");
    EXPECT_EQ(Eval("strip:GetSingleWidth()"), "50");
    EXPECT_EQ(count, strip->GetCount());
    // Unlike the single width, the text width is given in pixels.
    Run("strip:SetTextWidth(120)");
    EXPECT_EQ(Eval("strip:GetTextWidth()"), "120");

    // GetCurNum: the whole entries left of the view plus half a page, modulo the count, from 1.
    struct TCase
    {
        // Text, because it goes in through setProperty.
        const char* perPage;
        int count;
        float single;
        float left;
        const char* number;
    };
    // The first case has entries of 0.2 * 200 = 40 pixels: 85 / 40 gives 2 whole entries, half of
    // 3 adds 1, and 3 % 5 + 1 = 4. The second has 50 pixels: 5 + 2 = 7, and 7 % 3 + 1 = 2. In the
    // third, half a page of 1 rounds down to 0, so the answer is 1.
    const TCase cases[] = {
        {"3", 5, 0.2f, -85.0f, "4"}, {"4", 3, 0.25f, -260.0f, "2"}, {"1", 2, 0.5f, 0.0f, "1"}};
    for (const TCase& c : cases)
    {
        auto* window =
            Make<SLoopScrollWindow>(SLoopScrollWindow::WidgetTypeName, "w",
                                    "CEGUI::SLoopScrollWindow", 0.0f, 0.0f, 200.0f, 30.0f);
        window->setProperty("OnePageCnt", c.perPage);
        Run("w:SetCount(" + std::to_string(c.count) + ") w:SetSingleWidth(" +
            std::to_string(c.single) + ") w:SetTextLeft(" + std::to_string(c.left) + ")");
        EXPECT_EQ(Eval("w:GetCurNum()"), c.number) << c.perPage << " " << c.count;
        // Each round makes its window under the same name "w", so the old one has to go first.
        WindowManager::getSingleton().destroyWindow(window);
    }
}

TEST_F(ContainerBindingTest, PathPointsArePixelsAndAnIndexPastTheEndIsNil)
{
    auto* path = Make<SPathWindow>(SPathWindow::WidgetTypeName, "path", "CEGUI::SPathWindow", 0.0f,
                                   0.0f, 200.0f, 30.0f);
    // A point is given as scale and offset and kept in pixels of the 200 x 30 window: x is 0.5 *
    // 200 + 2 = 102 and y is 0 * 30 + 10 = 10.
    Run("path:AddPoint(CEGUI.UVector2:new_local(CEGUI.UDim:new_local(0.5, 2), "
        "CEGUI.UDim:new_local(0, 10)))");
    EXPECT_EQ(All("local p = path:GetPoint(0) return path:GetPointCount(), p.x, p.y"), "1,102,10");
    TakeLog();
    // A nil point is refused with a log line and not a Lua error, and the count below is still 1.
    Run("path:AddPoint(nil)");
    EXPECT_EQ(TakeLog(),
              std::vector<std::string>{"error param at calling SPathWindow::AddPoint. "});
    // With one point, index 1 is just past the end; it and -1 both give nil.
    EXPECT_EQ(All("return path:GetPointCount(), path:GetPoint(path:GetPointCount()), "
                  "path:GetPoint(-1)"),
              "1,nil,nil");
    // A wrong type, unlike a wrong index, raises a Lua error. The index is argument 2 because the
    // colon call passes the window as the first.
    EXPECT_EQ(Eval("path:GetPoint('x')"), "error: run:1: error in function 'GetPoint'.\n"
                                          "     argument #2 is 'string'; 'number' expected.\n");
    // The points handed to scripts are collected while the path still holds its list, and only
    // then is the list emptied.
    Run("collectgarbage('collect') path:RemoveAllPoint()");
    EXPECT_EQ(0u, path->GetPointCount());
    // Eval shows "(none)" for a call that returns no value, so the result is checked through the
    // property instead.
    EXPECT_EQ(Eval("path:SetPointImg('set:S image:Dot')"), "(none)");
    EXPECT_EQ(std::string(path->getProperty("PointImg").c_str()), "set:S image:Dot");
}
} // namespace
