/*
 * Drives a blend window through property strings, direct calls and the quads it emits. The fixture
 * registers the renderer, defines images and builds one 100 x 100 window on a sheet. Tests then
 * change layers or settings and either read the state back or call Draw, which runs the window
 * renderer and returns what that run added. The slot table is reached through a process-wide
 * Instance(), so the tests that count slots in use depend on windows of earlier tests having given
 * theirs back.
 */
#include "ui/gameui/widgets/media/SBlendWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/media/SBlendSlotTable.h"
#include "ui/gameui/widgets/media/SFalBlendWindow.h"

// The blend window's layers in the process's shared slots (taken, wrapped around, given back
// when the window goes), its drawing order with offset culling, and the elliptic hit area.
namespace
{
using namespace CEGUI;

class SBlendWindowTest : public TCommonWindowTest
{
protected:
    SBlendWindowTest()
    {
        // The factory has to be registered before MakeBlend, because setWindowRenderer looks the
        // renderer up by its type name.
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalBlendWindow>>();
        // The image sizes differ from the areas used in the tests, so the expected rectangles show
        // that a layer is stretched to its area instead of keeping the image's size.
        DefineImage("Back", 4.0f, 4.0f);
        DefineImage("A", 10.0f, 10.0f);
        DefineImage("B", 20.0f, 20.0f);
        DefineImage("Mask", 8.0f, 8.0f);
        blend = MakeBlend("blend", 100.0f, 100.0f);
    }

    SBlendWindow* MakeBlend(const char* name, float width, float height)
    {
        // The cast holds because the type name passed to Make is the one SBlendWindow registers.
        auto* window = static_cast<SBlendWindow*>(
            Make(SBlendWindow::WidgetTypeName, name, sheet, 0, 0, width, height));
        window->setWindowRenderer(SFalBlendWindow::TypeName);
        return window;
    }
    /// The rectangles one draw of the blend window adds, in drawing order.
    std::vector<Rect> Draw()
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*blend->getGeometryBuffer());
        // The buffer is not emptied between draws, so the count taken here marks where the quads
        // of this draw begin. Without it a second Draw in the same test would return the first
        // one's rectangles too.
        const size_t before = drawn.Quads().size();
        blend->getWindowRenderer()->render();
        std::vector<Rect> rects;
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        for (size_t i = before; i < quads.size(); ++i)
            rects.push_back(quads[i].rect);
        return rects;
    }
    static URect Area(float left, float top, float right, float bottom)
    {
        // The relative parts are 0, so these areas are plain pixels and do not change when the
        // window is resized.
        return URect(UDim(0, left), UDim(0, top), UDim(0, right), UDim(0, bottom));
    }
    static void ExpectRect(const Rect& rect, float left, float top, float right, float bottom)
    {
        EXPECT_FLOAT_EQ(rect.d_left, left);
        EXPECT_FLOAT_EQ(rect.d_top, top);
        EXPECT_FLOAT_EQ(rect.d_right, right);
        EXPECT_FLOAT_EQ(rect.d_bottom, bottom);
    }
    static void Destroy(Window* window)
    {
        // destroyWindow only moves the window to the dead pool. Cleaning the pool runs its
        // destructor, so the slots are back before Destroy returns.
        WindowManager::getSingleton().destroyWindow(window);
        WindowManager::getSingleton().cleanDeadPool();
    }

    SBlendWindow* blend = nullptr;
};

TEST_F(SBlendWindowTest, PropertiesWithTheirTypesAndDefaults)
{
    struct Row
    {
        const char* name;
        const char* type;
        // Null means the default is not compared, as for BlendBackgroundArea.
        const char* value;
    };
    const Row rows[] = {{"AlphaImage", "image", ""},
                        {"BlendBackground", "image", ""},
                        {"BlendBackgroundArea", "urect", nullptr},
                        {"TrackCenter", "vector2", "x:0 y:0"},
                        {"TrackXSemiaxis", "float", "0"},
                        {"TrackYSemiaxis", "float", "0"}};
    // The count equals the number of rows below, so a property added to the window fails here
    // until it gets a row.
    EXPECT_EQ(SBlendWindow::d_propertyInitializer.getTable().size(), 6u);
    for (const Row& row : rows)
    {
        Property* property = SBlendWindow::d_propertyInitializer.find(row.name);
        // Stops the test before a missing property is dereferenced.
        ASSERT_NE(property, nullptr) << row.name;
        EXPECT_EQ(std::string(property->getDataType().c_str()), row.type) << row.name;
        if (row.value != nullptr)
        {
            EXPECT_EQ(std::string(blend->getProperty(row.name).c_str()), row.value) << row.name;
        }
    }
    blend->setProperty("TrackCenter", "x:3 y:4");
    EXPECT_FLOAT_EQ(blend->GetTrackCenter().d_x, 3.0f);
    EXPECT_FLOAT_EQ(blend->GetTrackCenter().d_y, 4.0f);
}

// One axis is set through its property and read as text, the other through the setter and read as
// a float, so the clamp is seen on both routes.
TEST_F(SBlendWindowTest, NegativeSemiaxesAreStoredAsZero)
{
    blend->setProperty("TrackXSemiaxis", "-5");
    blend->SetTrackYSemiaxis(-1.0f);
    EXPECT_EQ(blend->getProperty("TrackXSemiaxis"), "0");
    EXPECT_FLOAT_EQ(blend->GetTrackYSemiaxis(), 0.0f);
    blend->setProperty("TrackYSemiaxis", "12.5");
    EXPECT_FLOAT_EQ(blend->GetTrackYSemiaxis(), 12.5f);
}

TEST_F(SBlendWindowTest, AlphaImageIsKeptAsTheImageItNames)
{
    blend->setProperty("AlphaImage", "set:Frame image:Mask");
    EXPECT_EQ(blend->getProperty("AlphaImage"), "set:Frame image:Mask");
    // An unknown image replaces the earlier one with null, and the property then reads back empty
    // instead of returning the text that was set.
    blend->setProperty("AlphaImage", "set:Frame image:Missing");
    EXPECT_EQ(blend->getProperty("AlphaImage"), "");
    EXPECT_EQ(blend->GetAlphaImage(), nullptr);
}

// The name is the key of a layer: adding a held name again changes nothing, and removing one
// leaves the order of the rest alone.
TEST_F(SBlendWindowTest, AddedNamesAreHeldOnceInDrawingOrder)
{
    blend->AddBlendImage(Area(0, 0, 10, 10), "set:Frame image:A", "a");
    blend->AddBlendImage(Area(0, 0, 10, 10), "set:Frame image:B", "a"); // held: nothing
    blend->AddBlendImage("set:Frame image:B");                          // empty name
    blend->AddBlendImage("set:Frame image:A");                          // empty name again
    EXPECT_EQ(blend->GetBlendImageNames(), (std::vector<String>{"a", ""}));
    EXPECT_TRUE(blend->IsBlendImagePresent("a"));
    EXPECT_FALSE(blend->IsBlendImagePresent("b"));
    blend->RemoveBlendImageByName("a");
    blend->RemoveBlendImageByName("a"); // gone: nothing
    EXPECT_EQ(blend->GetBlendImageNames(), (std::vector<String>{""}));
    blend->RemoveAllBlendImage();
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 0u);
}

TEST_F(SBlendWindowTest, FullTableRefusesAndAnyFreedSlotIsFoundAtOnce)
{
    SBlendWindow* other = MakeBlend("other", 50.0f, 50.0f);
    for (uint32_t i = 0; i < SBlendSlotTable::SLOT_COUNT; ++i)
    {
        // Even numbers go to `blend` and odd ones to `other`. The removals below rely on this:
        // "301" belongs to `other` and "100" to `blend`.
        SBlendWindow* owner = i % 2 == 0 ? blend : other;
        owner->AddBlendImage("set:Frame image:A", std::to_string(i).c_str());
    }
    // The refusal below means something only if the table is really full, so a wrong count ends
    // the test here.
    ASSERT_EQ(SBlendSlotTable::Instance().CountInUse(), SBlendSlotTable::SLOT_COUNT);
    blend->AddBlendImage("set:Frame image:A", "extra");
    EXPECT_FALSE(blend->IsBlendImagePresent("extra"));
    EXPECT_EQ(SBlendSlotTable::Instance().GetCursor(), 0u);

    // A slot freed anywhere, the cursor past it, is found by the next add.
    other->RemoveBlendImageByName("301");
    blend->AddBlendImage("set:Frame image:A", "extra");
    EXPECT_TRUE(blend->IsBlendImagePresent("extra"));
    blend->RemoveBlendImageByName("100");
    blend->AddBlendImage("set:Frame image:A", "extra2");
    EXPECT_TRUE(blend->IsBlendImagePresent("extra2"));

    Destroy(other);
    // With N slots each window starts with N/2. `blend` gains "extra", then swaps "100" for
    // "extra2", which leaves it N/2 + 1; the slots of `other` went with it.
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), SBlendSlotTable::SLOT_COUNT / 2 + 1);
    blend->RemoveAllBlendImage();
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 0u);
}

TEST_F(SBlendWindowTest, DestroyedWindowsGiveTheirSlotsBack)
{
    for (int i = 0; i < 600; ++i)
    {
        SBlendWindow* window = MakeBlend("passing", 10.0f, 10.0f);
        window->AddBlendImage("set:Frame image:A", "a");
        // Asserted inside the loop so that a failure names the first window that found no slot.
        ASSERT_TRUE(window->IsBlendImagePresent("a")) << "window " << i;
        Destroy(window);
    }
    EXPECT_EQ(SBlendSlotTable::Instance().CountInUse(), 0u);
}

TEST_F(SBlendWindowTest, LayersDrawInOrderMovedByTheOffset)
{
    blend->setProperty("BlendBackground", "set:Frame image:Back");
    blend->setProperty("BlendBackgroundArea", "{{0,5},{0,5},{0.5,0},{0.5,0}}");
    blend->AddBlendImage(Area(10, 10, 30, 30), "set:Frame image:B", "b");
    blend->AddBlendImage(URect(UDim(0.5f, 0), UDim(0, 0), UDim(0.5f, 10), UDim(0, 10)),
                         "set:Frame image:A", "a");
    blend->AddBlendImage(Area(0, 0, 10, 10), "set:Frame image:Missing", "none"); // not drawn
    blend->SetOffset(5.0f, 1.0f);
    blend->setProperty("AlphaImage", "set:Frame image:Mask");
    // The background takes half of 100 pixels as its right and bottom edges and ignores the
    // offset. Layer "b" moves from (10, 10) to (15, 11). Layer "a" starts at 0.5 * 100 = 50 and
    // moves to 55. The alpha image comes last and covers the whole window, also without the
    // offset.
    const std::vector<Rect> rects = Draw();
    ASSERT_EQ(rects.size(), 4u);
    ExpectRect(rects[0], 5, 5, 50, 50);
    ExpectRect(rects[1], 15, 11, 35, 31);
    ExpectRect(rects[2], 55, 1, 65, 11);
    ExpectRect(rects[3], 0, 0, 100, 100);

    // Resized: the areas follow the new pixel size.
    blend->setArea(UDim(0, 0), UDim(0, 0), UDim(0, 200), UDim(0, 100));
    blend->setProperty("AlphaImage", "");
    const std::vector<Rect> wide = Draw();
    ASSERT_EQ(wide.size(), 3u);
    // At 200 pixels wide the background ends at 0.5 * 200 = 100 and layer "a" starts at 100 + 5 =
    // 105. Clearing the alpha image took away the fourth rectangle.
    ExpectRect(wide[0], 5, 5, 100, 50);
    ExpectRect(wide[2], 105, 1, 115, 11);
}

TEST_F(SBlendWindowTest, ImagesMovedWhollyOutsideAreNotDrawn)
{
    struct Case
    {
        float x;
        float y;
        bool drawn;
    };
    // The 10 x 10 layer sits at the window's origin, so the offset is its position. At 99 or -9
    // one pixel still overlaps the 100 x 100 window; at 100 or -10 the edges merely touch, which
    // counts as outside.
    const Case cases[] = {{90, 0, true},   {99, 0, true},    {100, 0, false}, {-9, 0, true},
                          {-10, 0, false}, {0, 99, true},    {0, 100, false}, {0, -9, true},
                          {0, -10, false}, {-10, -10, false}};
    blend->AddBlendImage(Area(0, 0, 10, 10), "set:Frame image:A", "a");
    for (const Case& c : cases)
    {
        blend->SetOffset(c.x, c.y);
        EXPECT_EQ(Draw().size(), c.drawn ? 1u : 0u) << c.x << ", " << c.y;
    }
}

TEST_F(SBlendWindowTest, ImagesAreMovedSizedAndSwappedByName)
{
    blend->AddBlendImage(Area(10, 10, 30, 30), "set:Frame image:A", "a");
    // Moving keeps the size: left is 0.5 * 100 = 50, top is 5, and the 20 x 20 extent follows.
    blend->SetBlendImagePosByName(0.5f, 0.0f, 0.0f, 5.0f, "a");
    ExpectRect(Draw()[0], 50, 5, 70, 25);
    // Sizing keeps the position: the width is 4 pixels and the height 0.1 * 100 = 10, giving 54
    // and 15 as the far edges.
    blend->SetBlendImageSizeByName(0.0f, 4.0f, 0.1f, 0.0f, "a");
    ExpectRect(Draw()[0], 50, 5, 54, 15);
    blend->SetBlendImageAreaByName(Area(1, 2, 3, 4), "a");
    ExpectRect(Draw()[0], 1, 2, 3, 4);
    blend->SetBlendImage(5, "set:Frame image:Missing"); // past the last: nothing
    EXPECT_EQ(Draw().size(), 1u);
    // The layer loses its picture but stays held under its name, which is why
    // SetBlendImageParamByName can still find "a" below.
    blend->SetBlendImageByName("a", "set:Frame image:Missing");
    EXPECT_EQ(Draw().size(), 0u);

    // The reference comes from a static function and is shared. Its name is empty again at the
    // next BlendImageParam() call, so a filled param has to be used before that call.
    SBlendImageParam& param = SBlendWindow::BlendImageParam();
    param.m_Name = "a";
    param.m_Image = "set:Frame image:B";
    param.m_Area = Area(20, 20, 40, 40);
    blend->SetBlendImageParamByName(param);
    ExpectRect(Draw()[0], 20, 20, 40, 40);
    EXPECT_EQ(SBlendWindow::BlendImageParam().m_Name, "");
}

TEST_F(SBlendWindowTest, TrackEllipseNarrowsTheHitArea)
{
    blend->setProperty("TrackCenter", "x:50 y:50");
    blend->setProperty("TrackXSemiaxis", "40");
    struct Case
    {
        float x;
        float y;
        bool hit;
    };
    // With the Y semiaxis at 0 just the horizontal distance counts: 50 - 40 = 10 up to 50 + 40 =
    // 90, both ends included, at any height in the window. The point (50, 100) misses because it
    // lies below the window's last row.
    const Case cases[] = {{90, 50, true}, {90, 0, true},  {90, 99, true}, {91, 50, false},
                          {91, 0, false}, {10, 20, true}, {9, 50, false}, {50, 100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(blend->IsPointInTrackArea(c.x, c.y), c.hit) << c.x << ", " << c.y;

    // With both axes set the ellipse sum decides: (50, 60) gives 100/100 = 1 and hits, (50, 61)
    // gives 121/100 and misses, and (90, 51) gives 1 + 1/100 and just misses.
    blend->SetTrackYSemiaxis(10.0f);
    EXPECT_TRUE(blend->IsPointInTrackArea(50, 60));
    EXPECT_FALSE(blend->IsPointInTrackArea(50, 61));
    EXPECT_FALSE(blend->IsPointInTrackArea(90, 51)); // on the x end, off the y axis

    blend->setEnabled(false);
    EXPECT_TRUE(blend->IsPointInTrackArea(50, 50)); // disabled windows allowed
    EXPECT_FALSE(blend->isHit(Vector2(50, 50)));
}
} // namespace
