/*
 * Drives an animation window and a blend window through Lua and compares the results with the C++
 * state behind them. Animation tests step the window with explicit updates and read the frame
 * index and playing state after each one. Blend tests look past the window into the slot table, a
 * singleton that windows take their image records from. Its counts and slot numbers are checked as
 * absolute values, so a test relies on the table being empty when it starts, and leftover records
 * from one test would break another.
 */
#include "tests/ui/gameui/scriptapi/TWidgetScriptFixture.h"
#include "ui/gameui/widgets/media/SAnimate.h"
#include "ui/gameui/widgets/media/SBlendSlotTable.h"
#include "ui/gameui/widgets/media/SBlendWindow.h"
#include "ui/third/cegui/image/Animate.h"

#include <string>
#include <vector>

// The frame-animation window and the blend window driven from Lua: passes counted by the
// update, the frame index clamped, the blend images' names and the shared record pool, the
// track ellipse and the vectors handed out by reference.
namespace
{
using namespace CEGUI;

class MediaWidgetBindingTest : public TWidgetScriptFixture
{
protected:
    MediaWidgetBindingTest()
    {
        // Ten frames give the indices 0 to 9, so the tenth update after Play comes back to frame
        // 0.
        for (uint i = 0; i < 10; ++i)
            ten.defineFrame(i, "F");
        Push("Ten", &ten, "const CEGUI::Animate");
        Push("Empty", &empty, "const CEGUI::Animate");
    }

    SAnimate* MakeAnimate()
    {
        return Make<SAnimate>(SAnimate::WidgetTypeName, "A", "CEGUI::SAnimate");
    }
    // The 100 by 100 size matters to the track area test, which probes points just inside and just
    // outside it.
    SBlendWindow* MakeBlend(const char* name = "B")
    {
        return Make<SBlendWindow>(SBlendWindow::WidgetTypeName, name, "CEGUI::SBlendWindow", 0.0f,
                                  0.0f, 100.0f, 100.0f);
    }
    /// The frame after each update of `count`, joined by ",".
    static std::string Steps(SAnimate* window, int count)
    {
        std::string frames;
        for (int i = 0; i < count; ++i)
        {
            window->update(0.016f);
            // An "s" after the index marks an update that left the window stopped, so "0,0s" means
            // frame 0 while playing, then frame 0 stopped.
            frames += (i ? "," : "") + std::to_string(window->GetCurFrameIdx()) +
                      (window->IsPlaying() ? "" : "s");
        }
        return frames;
    }

    /// True when the two rectangles have equal scale and offset on every edge.
    static bool Same(const URect& a, const URect& b)
    {
        // Compares exactly, without a tolerance; the values used here, such as 0.5 and whole
        // pixels, have exact float forms.
        return a.d_min == b.d_min && a.d_max == b.d_max;
    }

    // The fixture owns both animations and Lua gets only pointers to them. `empty` has no frames,
    // for the cases where an index has nothing to refer to.
    Animate ten{"Ten", "Frame"};
    Animate empty{"Empty", "Frame"};
};

TEST_F(MediaWidgetBindingTest, AnimateEntriesAndLoops)
{
    SAnimate* window = MakeAnimate();
    EXPECT_EQ(All("return tolua.type(A), A:GetAnimate(), A:GetLoopCount(), A:GetFrameCount(), "
                  "A:IsPlaying(), A:getName()"),
              "CEGUI::SAnimate,nil,-1,0,0,A");
    EXPECT_EQ(All("A:SetAnimate(Ten) return A:GetAnimate() == Ten, A:GetFrameCount()"), "true,10");

    // -1 plays until Stop.
    Run("A:Play()");
    // The first 20 characters are ten one-digit frames with their commas, which is one full pass
    // and the return to 0.
    EXPECT_EQ(Steps(window, 25).substr(0, 20), "1,2,3,4,5,6,7,8,9,0,");
    EXPECT_EQ(All("return A:IsPlaying()"), "1");
    EXPECT_EQ(All("A:Stop() return A:IsPlaying()"), "0");

    // Two passes: the update after the second return to frame 0 stops it.
    Run("A:SetLoopCount(2) A:Play()");
    // The first run stopped at frame 5 after 25 updates, yet Play starts again from 0. Updates 10
    // and 20 therefore return to frame 0 and complete the two passes, and update 21 stops the
    // window without moving the frame.
    const std::string two = Steps(window, 21);
    EXPECT_EQ(two.substr(two.size() - 8), "8,9,0,0s") << two;
    EXPECT_EQ(window->GetLoopsDone(), 2u);

    // 0 never matches a pass count of at least one... the first update after Play stops it.
    Run("A:SetLoopCount(0) A:Play()");
    EXPECT_EQ(Steps(window, 2), "0s,0s");
    EXPECT_EQ(All("return A:GetLoopCount()"), "0");
}

TEST_F(MediaWidgetBindingTest, AnimateFrameIndexIsClampedAndKeptWithoutFrames)
{
    SAnimate* window = MakeAnimate();
    Run("A:SetCurFrameIdx(4)");
    EXPECT_EQ(window->GetCurFrameIdx(), 0u) << "no animation: nothing";
    Run("A:SetAnimate(Ten) A:SetCurFrameIdx(4)");
    EXPECT_EQ(window->GetCurFrameIdx(), 4u);
    Run("A:SetCurFrameIdx(99)");
    // An index past the end becomes the last one: 99 with ten frames gives 9.
    EXPECT_EQ(window->GetCurFrameIdx(), 9u);
    Run("A:SetCurFrameIdx(3) A:SetAnimate(Empty)");
    EXPECT_EQ(window->GetCurFrameIdx(), 3u) << "SetAnimate keeps the index";
    Run("A:SetCurFrameIdx(1)");
    EXPECT_EQ(window->GetCurFrameIdx(), 3u) << "no frames: unchanged";
    EXPECT_EQ(All("A:SetAnimate(nil) return A:GetAnimate(), A:GetFrameCount()"), "nil,0");
}

TEST_F(MediaWidgetBindingTest, BlendImagesByNameAndTheirResults)
{
    SBlendWindow* window = MakeBlend();
    // The binding returns the strings it was given, image first and then name, whether or not an
    // image was added.
    EXPECT_EQ(All("return B:AddBlendImage('img1', 'n')"), "img1,n");
    EXPECT_EQ(All("return B:IsBlendImagePresent('n')"), "1,n");
    EXPECT_EQ(All("return B:AddBlendImage('img2', 'n')"), "img2,n");
    EXPECT_EQ(All("return B:IsBlendImagePresent('m')"), "0,m");
    // The second add under 'n' took no new record, although it returned its strings like a
    // successful one.
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 1u) << "the first image kept";

    // Image-only adds share the empty name.
    EXPECT_EQ(All("return B:AddBlendImage('a')"), "a");
    EXPECT_EQ(All("return B:AddBlendImage('b')"), "b");
    EXPECT_EQ(window->GetBlendImageNames(), (std::vector<String>{"n", ""}));

    // An area form, then moves and sizes by the unified numbers.
    EXPECT_EQ(All("local r = CEGUI.URect(CEGUI.UDim(0, 0), CEGUI.UDim(0, 0), CEGUI.UDim(0, 32), "
                  "CEGUI.UDim(0, 32)) return B:AddBlendImage(r, 'img', 'p')"),
              "img,p");
    // Setting the position moves the whole area and keeps its size: 32 by 32 moved to (10, 20)
    // ends at (42, 52).
    EXPECT_EQ(All("return B:SetBlendImagePosByName(CEGUI.UVector2(CEGUI.UDim(0, 10), "
                  "CEGUI.UDim(0, 20)), 'p')"),
              "p");
    // 'n' and the empty name hold records 0 and 1, so 'p' has record 2. Being a reference, `area`
    // shows the effect of each later call.
    const URect& area = SBlendSlotTable::Instance().At(2).area;
    EXPECT_TRUE(Same(area, URect(UDim(0, 10), UDim(0, 20), UDim(0, 42), UDim(0, 52))));
    // The numbers are x scale, x offset, y scale, y offset. The right edge becomes scale 0.5 with
    // offset 1 + 32 = 33, and the bottom edge offset 2 + 32 = 34.
    EXPECT_EQ(All("return B:SetBlendImagePosByName(0.5, 1, 0, 2, 'p')"), "p");
    EXPECT_TRUE(Same(area, URect(UDim(0.5f, 1), UDim(0, 2), UDim(0.5f, 33), UDim(0, 34))));
    // The size is added to the unchanged top left corner: 1 + 5 = 6 across and 2 + 6 = 8 down,
    // with the x scale still 0.5.
    EXPECT_EQ(All("return B:SetBlendImageSizeByName(0, 5, 0, 6, 'p')"), "p");
    EXPECT_TRUE(Same(area, URect(UDim(0.5f, 1), UDim(0, 2), UDim(0.5f, 6), UDim(0, 8))));

    // The window has three images, so index 5 names none of them; the call still returns its
    // string and raises no error.
    EXPECT_EQ(All("return B:SetBlendImage(5, 'x'), B:SetBlendImageByName('p', 'y')"), "x,p,y");
    EXPECT_EQ(All("return B:RemoveBlendImageByName('p'), B:IsBlendImagePresent('p')"), "p,0,p");
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 2u);

    // The shared parameter record, reset at each call.
    EXPECT_EQ(All("local p = CEGUI.SBlendWindow:BlendImageParam() p.m_Name = 'n' p.m_Image = 'z' "
                  "p.m_Area = CEGUI.URect(CEGUI.UDim(0, 1), CEGUI.UDim(0, 2), CEGUI.UDim(0, 3), "
                  "CEGUI.UDim(0, 4)) B:SetBlendImageParamByName(p) "
                  "local q = CEGUI.SBlendWindow:BlendImageParam() "
                  "return q == p, q.m_Name, q.m_Area.max.x.offset"),
              "true,,0");
    EXPECT_TRUE(Same(SBlendSlotTable::Instance().At(0).area,
                     URect(UDim(0, 1), UDim(0, 2), UDim(0, 3), UDim(0, 4))));
    // Searching from position 0 only tests the start of the message, leaving the rest of the error
    // text open.
    EXPECT_EQ(All("CEGUI.SBlendWindow:BlendImageParam().m_Area = nil")
                  .rfind("error: invalid type in variable assignment.", 0),
              0u);

    Run("B:RemoveAllBlendImage()");
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 0u);
}

TEST_F(MediaWidgetBindingTest, BlendPoolIsSharedAndGivenBackByDestroyedWindows)
{
    MakeBlend();
    SBlendSlotTable& pool = SBlendSlotTable::Instance();
    // 512 images fill the table exactly. The next add is dropped without an error, and
    // IsBlendImagePresent is how a script finds out.
    Run("for i = 1, 512 do B:AddBlendImage('img', tostring(i)) end");
    EXPECT_EQ(pool.CountInUse(), 512u);
    EXPECT_EQ(All("B:AddBlendImage('img', 'more') return B:IsBlendImagePresent('more')"), "0,more");
    // Giving back a single record makes room for exactly the add that failed before.
    Run("B:RemoveBlendImageByName('7')");
    EXPECT_EQ(All("B:AddBlendImage('img', 'more') return B:IsBlendImagePresent('more')"), "1,more");

    // Windows destroyed while holding images give their records back.
    WindowManager::getSingleton().destroyWindow("B");
    WindowManager::getSingleton().cleanDeadPool();
    EXPECT_EQ(pool.CountInUse(), 0u);
    // Each round needs the whole table again, so the last name, '512', is present only if the
    // window before it returned every record.
    for (int round = 0; round < 3; ++round)
    {
        MakeBlend("C");
        EXPECT_EQ(All("for i = 1, 512 do C:AddBlendImage('img', tostring(i)) end "
                      "return C:IsBlendImagePresent('512')"),
                  "1,512");
        WindowManager::getSingleton().destroyWindow("C");
        WindowManager::getSingleton().cleanDeadPool();
    }
    EXPECT_EQ(pool.CountInUse(), 0u);
}

TEST_F(MediaWidgetBindingTest, BlendTrackAreaOffsetAndAlpha)
{
    SBlendWindow* window = MakeBlend();
    // A negative semiaxis is stored as 0.
    EXPECT_EQ(All("B:SetTrackXSemiaxis(-3) B:SetTrackYSemiaxis(5) "
                  "return B:GetTrackXSemiaxis(), B:GetTrackYSemiaxis()"),
              "0,5");
    window->SetTrackCenter(Vector2(50.0f, 50.0f));
    // With semiaxes 10 and 5 around (50, 50), the point (59, 50) gives 81/100 and is inside, (50,
    // 56) gives 36/25 and is outside, and (50, 54) gives 16/25 and is inside.
    EXPECT_EQ(All("B:SetTrackXSemiaxis(10) "
                  "local c = B:GetTrackCenter() "
                  "return c.x, c.y, B:IsPointInTrackArea(59, 50), B:IsPointInTrackArea(50, 56), "
                  "B:IsPointInTrackArea(50, 54)"),
              "50,50,1,0,1");
    // With both semiaxes 0 there is no ellipse, and the window's own area decides: (1, 99) lies
    // within 100 by 100, while (101, 50) does not.
    EXPECT_EQ(All("B:SetTrackXSemiaxis(0) B:SetTrackYSemiaxis(0) "
                  "return B:IsPointInTrackArea(1, 99), B:IsPointInTrackArea(101, 50)"),
              "1,0");
    EXPECT_EQ(All("local o = B:GetOffset() B:SetOffset(3, 4) local n = B:GetOffset() "
                  "return o.x, o.y, n.x, n.y"),
              "0,0,3,4")
        << "copies of the window's offset";
    EXPECT_EQ(All("return B:GetAlphaImage()"), "nil");
}
} // namespace
