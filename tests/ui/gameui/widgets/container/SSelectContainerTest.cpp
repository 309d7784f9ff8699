#include "ui/gameui/widgets/container/SSelectContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/widgets/container/SFalSelectContainer.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/window/GUISheet.h"

// The select container: a drum of 100 x 200 pixels at (100, 100) of the screen (radius
// 200 / sin 120 deg x sin 30 deg = 115.47 pixels), turned by injected touches and time pulses on
// both test clocks, its number rule, enabled range, glide and snap, and its renderer over the
// fake geometry buffer with the pixmap test font (glyphs 10 pixels high at every size).
namespace
{
using namespace CEGUI;

constexpr float SELECT_PI = 3.14159f;
/// One item (24 degrees) in radians, as the container computes it.
constexpr float SELECT_ITEM = 24.0f * SELECT_PI / 180.0f;

class SSelectContainerTest : public TContainerTest
{
protected:
    SSelectContainerTest()
    {
        WindowRendererManager::getSingleton()
            .addFactory<TplWindowRendererFactory<SFalSelectContainer>>();
        MakePixmapTextFont(renderer);
        drum = MakeDrum("drum", 100, 100);
        for (int id : {int(EventDragStarted), int(EventDragEnded), int(SUIE_SelectContainerMoving),
                       int(SUIE_DragMoveFinished)})
            Watch(drum, id);
        // A frame places the windows' geometry, by which touches are unprojected.
        Sys().renderGUI();
    }

    /// A drum `name` at (x, y) of the screen, 100 x 200, with its child, drawn in the common
    /// window's look.
    SSelectContainer* MakeDrum(const char* name, float x, float y)
    {
        auto* made = static_cast<SSelectContainer*>(
            Make(SSelectContainer::WidgetTypeName, name, sheet, x, y, 100, 200));
        made->setWindowRenderer(SFalSelectContainer::TypeName);
        made->setLookNFeel("Common/Window");
        const std::string child = std::string(name) + "__auto_container__";
        Make(GUISheet::WidgetTypeName, child.c_str(), made, 5, 5, 10, 10);
        made->initialiseComponents();
        return made;
    }
    /// `count` frames of `ms` milliseconds each.
    void Frames(int count, uint32_t ms = 20)
    {
        for (int frame = 0; frame < count; ++frame)
            Advance(ms);
    }
    /// The drum's rotation in items.
    float Items() const { return drum->GetRotation() / SELECT_ITEM; }
    /// How often event `id` was fired on the drum.
    size_t Count(int id) const
    {
        const std::string entry = "drum " + std::to_string(id) + " drum";
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
    }
    /// Frames of 10 ms until the drum is free with no motion (at most 5 s); false when never.
    bool RunToRest()
    {
        for (int frame = 0; frame < 500; ++frame)
        {
            Advance(10);
            if (drum->GetSelectState() == SSelectContainer::SEL_FREE && drum->GetMotions().empty())
                return true;
        }
        return false;
    }
    /// Touch 1 down at (150, y0), moved 20 pixels down to start the drag, then `travel` pixels
    /// more 20 ms later.
    void Drag(float y0, float travel)
    {
        Down(1, 150, y0);
        Advance(20);
        MoveTo(1, 150, y0 + 20);
        Advance(20);
        MoveTo(1, 150, y0 + 20 + travel);
        last = y0 + 20 + travel;
    }
    /// The rotation lies on a number (within float rounding of the item angle).
    void ExpectOnANumber() const
    {
        const float items = Items();
        EXPECT_NEAR(items, std::round(items), 1e-4f) << "rotation " << items << " items";
    }

    SSelectContainer* drum = nullptr;
    float last = 0.0f;
};

TEST_F(SSelectContainerTest, NewDrumHasItsChildAndConstructorValues)
{
    EXPECT_EQ(SSelectWindowFactory::Instance.getTypeName(), String("CEGUI/SelectContainer"));
    EXPECT_EQ(drum->GetDragType(), SContainerWindow::DT_VERTICAL);
    EXPECT_EQ(drum->GetSelectState(), SSelectContainer::SEL_FREE);
    EXPECT_EQ(drum->GetInertiaAcceleration(), 1000.0f);
    EXPECT_EQ(drum->GetShowCount(), 5);
    EXPECT_EQ(drum->GetCylinderShowAngle(), 120.0f);
    EXPECT_EQ(drum->GetItemAngle(), 24.0f);
    EXPECT_EQ(drum->GetRotation(), 0.0f);
    EXPECT_EQ(drum->GetMinFontSize(), 11);
    EXPECT_EQ(drum->GetMaxFontSize(), 25);
    EXPECT_EQ(drum->GetNormalFontColor().getARGB(), 0xFF000000u);
    EXPECT_EQ(drum->GetSelectedFontColor().getARGB(), 0xFFFB4B41u);
    EXPECT_EQ(drum->GetEnableFirst(), -1);
    EXPECT_EQ(drum->GetEnableLast(), -1);
    EXPECT_TRUE(drum->GetNumbers().empty());
    EXPECT_FALSE(drum->IsMoved());
    // The child is laid over the whole drum.
    Window* child = drum->GetContainer();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getName(), String("drum__auto_container__"));
    EXPECT_EQ(child->getAutoMovingTime(), 0.3f);
    EXPECT_EQ(child->getAbsoluteXPosition(), 0.0f);
    EXPECT_EQ(child->getAbsoluteYPosition(), 0.0f);
    EXPECT_EQ(child->getAbsoluteWidth(), 100.0f);
    EXPECT_EQ(child->getAbsoluteHeight(), 200.0f);
    EXPECT_NEAR(drum->GetRadius(), 115.47f, 0.01f);
    EXPECT_EQ(drum->GetUsedBytes(), drum->SContainerWindow::GetUsedBytes());
}

TEST_F(SSelectContainerTest, PropertiesKeepTheirNamesDefaultsAndHelpTexts)
{
    struct TCase
    {
        const char* name;
        const char* type;
        const char* help;
        const char* defaultText;
        const char* value;
    };
    // The inertia and the two colours start away from their declared defaults.
    const TCase cases[] = {
        {"InertiaAcceleration", "float", "Set friction force for Inertia:", "2000", "1000"},
        {"CylinderShowAngle", "float", "Set Angle for Cylinder:", "120", "120"},
        {"MinFontSize", "int", "Font size for min state", "11", "11"},
        {"MaxFontSize", "int", "Font size for max state", "25", "25"},
        {"NormalFontColor", "color", "Set color for normal text:", "0xFF44311D", "FF000000"},
        {"SelectedFontColor", "color", "Set color for selected text:", "0xFFFF0000", "FFFB4B41"},
    };
    EXPECT_EQ(SSelectContainer::d_propertyInitializer.getTable().size(), 6u);
    for (const TCase& c : cases)
    {
        const Property* property = drum->findProperty(c.name);
        ASSERT_NE(property, nullptr) << c.name;
        EXPECT_EQ(property->getDataType(), String(c.type)) << c.name;
        EXPECT_EQ(property->getHelp(), String(c.help)) << c.name;
        EXPECT_EQ(property->getDefault(drum), String(c.defaultText)) << c.name;
        EXPECT_EQ(drum->getProperty(c.name), String(c.value)) << c.name;
    }
    drum->setProperty("InertiaAcceleration", "500");
    drum->setProperty("MinFontSize", "9");
    drum->setProperty("MaxFontSize", "30");
    drum->setProperty("NormalFontColor", "FF102030");
    drum->setProperty("SelectedFontColor", "FF00FF00");
    EXPECT_EQ(drum->GetInertiaAcceleration(), 500.0f);
    EXPECT_EQ(drum->GetMinFontSize(), 9);
    EXPECT_EQ(drum->GetMaxFontSize(), 30);
    EXPECT_EQ(drum->GetNormalFontColor().getARGB(), 0xFF102030u);
    EXPECT_EQ(drum->GetSelectedFontColor().getARGB(), 0xFF00FF00u);
    // The arc is clamped to 0..180 and sets the item angle.
    drum->setProperty("CylinderShowAngle", "200");
    EXPECT_EQ(drum->getProperty("CylinderShowAngle"), String("180"));
    EXPECT_EQ(drum->GetItemAngle(), 36.0f);
    drum->setProperty("CylinderShowAngle", "-5");
    EXPECT_EQ(drum->GetCylinderShowAngle(), 0.0f);
    EXPECT_EQ(drum->GetItemAngle(), 0.0f);
    // The container's own properties stay available.
    EXPECT_EQ(drum->getProperty("DragType"), String("VertDrag"));
}

TEST_F(SSelectContainerTest, NumbersRepeatRoundTheDrum)
{
    drum->AddContainerNum(1, 3);
    EXPECT_EQ(drum->GetNumbers(), (std::vector<int32_t>{1, 2, 3}));
    // ... 3, 1, 2, 3, 1 ... both ways round.
    const std::map<int, int32_t> middle = {{-4, 3}, {-3, 1}, {-2, 2}, {-1, 3}, {0, 1},
                                           {1, 2},  {2, 3},  {3, 1},  {4, 2},  {7, 2}};
    for (const auto& [index, number] : middle)
    {
        drum->SetCurSelectedIdx(index);
        EXPECT_EQ(drum->GetCurSelectedNum(), number) << "index " << index;
    }
    // Slots off the middle: item offsets round to the nearest item, an exact half towards 0.
    drum->SetCurSelectedIdx(0);
    EXPECT_EQ(drum->GetCurSelectedNum(SELECT_ITEM), 2);
    EXPECT_EQ(drum->GetCurSelectedNum(-SELECT_ITEM), 3);
    EXPECT_EQ(drum->GetCurSelectedNum(0.4f * SELECT_ITEM), 1);
    EXPECT_EQ(drum->GetCurSelectedNum(0.6f * SELECT_ITEM), 2);
    EXPECT_EQ(drum->GetCurSelectedNum(1.5f * SELECT_ITEM), 2) << "1.5 items round to 1";
    EXPECT_EQ(drum->GetCurSelectedNum(-1.5f * SELECT_ITEM), 3) << "-1.5 items round to -1";
    EXPECT_EQ(drum->GetCurSelectedNum(2.5f * SELECT_ITEM), 3) << "2.5 items round to 2";
}

TEST_F(SSelectContainerTest, NumberListsAreBuiltInIncreasingOrderAndCleared)
{
    EXPECT_EQ(drum->GetCurSelectedNum(), -1) << "no numbers";
    drum->AddContainerNum(5, 3);
    drum->AddContainerNum(7);
    drum->AddContainerNum(-2, -2);
    EXPECT_EQ(drum->GetNumbers(), (std::vector<int32_t>{3, 4, 5, 7, -2}));
    drum->SetCurSelectedIdx(3);
    drum->SetEnableArea(1, 2);
    drum->ClearContainerNum();
    EXPECT_TRUE(drum->GetNumbers().empty());
    EXPECT_EQ(drum->GetRotation(), 0.0f);
    EXPECT_EQ(drum->GetEnableFirst(), -1);
    EXPECT_EQ(drum->GetEnableLast(), -1);
    EXPECT_EQ(drum->GetCurSelectedNum(), -1);
    EXPECT_EQ(drum->IsItemEnabled(0.0f), 0);
    // A single number is every slot's; a range up to the largest number ends there.
    drum->AddContainerNum(9);
    drum->SetCurSelectedIdx(2);
    EXPECT_EQ(drum->GetCurSelectedNum(SELECT_ITEM), 9);
    drum->ClearContainerNum();
    drum->AddContainerNum(2147483646, 2147483647);
    EXPECT_EQ(drum->GetNumbers(), (std::vector<int32_t>{2147483646, 2147483647}));
}

TEST_F(SSelectContainerTest, NumbersBeyondTheLimitAreRefusedWholeAndLogged)
{
    const int32_t most = static_cast<int32_t>(SSelectContainer::MaxNumbers);
    const struct
    {
        int32_t first;
        int32_t last;
        size_t before; // numbers already held
        int32_t result;
        const char* line; // null: nothing logged
    } cases[] = {
        {0, most - 1, 0, 1, nullptr},
        {1, most - 1, 1, 1, nullptr},
        {1, most, 1, 0,
         "SSelectContainer::AddContainerNum: 100001 numbers pass the limit of "
         "100000. "},
        {INT32_MIN, INT32_MAX, 0, 0,
         "SSelectContainer::AddContainerNum: 4294967296 numbers pass the limit of 100000. "},
        {INT32_MAX, INT32_MIN, 0, 0,
         "SSelectContainer::AddContainerNum: 4294967296 numbers pass the limit of 100000. "},
        {7, -1, static_cast<size_t>(most), 0,
         "SSelectContainer::AddContainerNum: 100001 numbers pass the limit of 100000. "},
    };
    for (const auto& c : cases)
    {
        drum->ClearContainerNum();
        if (c.before > 0)
            drum->AddContainerNum(0, static_cast<int32_t>(c.before) - 1);
        log.lines.clear();
        EXPECT_EQ(c.result, drum->AddContainerNum(c.first, c.last)) << c.first << ".." << c.last;
        const size_t added = c.result == 1 ? static_cast<size_t>(c.last - c.first + 1) : 0;
        EXPECT_EQ(c.before + added, drum->GetNumbers().size()) << c.first << ".." << c.last;
        EXPECT_EQ(c.line != nullptr ? 1u : 0u, log.lines.size()) << c.first << ".." << c.last;
        if (c.line != nullptr)
        {
            EXPECT_EQ(1u, log.Count(c.line)) << c.first << ".." << c.last;
        }
    }
}

TEST_F(SSelectContainerTest, EnabledRangeHoldsTheDrumAtItsEnds)
{
    drum->AddContainerNum(0, 9);
    drum->SetEnableArea(2, 5);
    drum->SetCurSelectedIdx(3);
    EXPECT_EQ(drum->IsItemEnabled(0.0f), 1);
    EXPECT_EQ(drum->IsItemEnabled(-SELECT_ITEM), 1);
    EXPECT_EQ(drum->IsItemEnabled(-2.0f * SELECT_ITEM), 0);
    EXPECT_EQ(drum->IsItemEnabled(2.0f * SELECT_ITEM), 1);
    EXPECT_EQ(drum->IsItemEnabled(3.0f * SELECT_ITEM), 0);
    // A finger moving up turns the drum towards the higher items: held at item 5, the motions
    // gone.
    drum->StartFollowMotion(-1000.0f);
    ASSERT_EQ(drum->GetMotions().size(), 1u);
    drum->Rotate(-1000.0f);
    EXPECT_FLOAT_EQ(drum->GetRotation(), 5.0f * SELECT_ITEM);
    EXPECT_TRUE(drum->GetMotions().empty());
    EXPECT_EQ(drum->GetCurSelectedNum(), 5);
    drum->Rotate(1000.0f);
    EXPECT_FLOAT_EQ(drum->GetRotation(), 2.0f * SELECT_ITEM);
    EXPECT_EQ(drum->GetCurSelectedNum(), 2);
    // Within the range the drum turns by -d / r.
    drum->Rotate(-drum->GetRadius() * SELECT_ITEM);
    EXPECT_FLOAT_EQ(drum->GetRotation(), 3.0f * SELECT_ITEM);
    EXPECT_EQ(Count(SUIE_SelectContainerMoving), 3u);
    // An open side does not hold it.
    drum->SetEnableArea(-1, 5);
    drum->Rotate(drum->GetRadius() * 10.0f * SELECT_ITEM);
    EXPECT_FLOAT_EQ(drum->GetRotation(), -7.0f * SELECT_ITEM);
}

TEST_F(SSelectContainerTest, FlickGlidesToRestExactlyOnANumberThenReportsOnce)
{
    drum->AddContainerNum(0, 59);
    Drag(150, 60);
    EXPECT_TRUE(drum->IsDraging());
    EXPECT_EQ(drum->GetSelectState(), SSelectContainer::SEL_TOUCHED);
    Up(1, 150, last);
    EXPECT_EQ(drum->GetSelectState(), SSelectContainer::SEL_RELEASED);
    EXPECT_FALSE(drum->IsDraging());
    EXPECT_FALSE(drum->IsTouchActive());
    EXPECT_EQ(Count(EventDragEnded), 1u);
    Advance(10);
    // The release speed glides on: the drum turns down (a finger moving down lowers the
    // rotation) well past where the finger left it.
    ASSERT_EQ(drum->GetMotions().size(), 1u);
    EXPECT_EQ(drum->GetSelectState(), SSelectContainer::SEL_FREE);
    const float released = Items();
    ASSERT_TRUE(RunToRest());
    EXPECT_LT(Items(), released - 1.0f);
    ExpectOnANumber();
    Frames(5);
    // One 196, after the last 195.
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), "drum 196 drum");
    EXPECT_EQ(journal[journal.size() - 2], "drum 195 drum");
    EXPECT_FALSE(drum->IsMoved());
    const int32_t index = static_cast<int32_t>(std::round(Items()));
    EXPECT_EQ(drum->GetCurSelectedNum(), ((index % 60) + 60) % 60);
}

TEST_F(SSelectContainerTest, GlideDeceleratesUniformlyOntoTheItemNearestItsEnd)
{
    drum->AddContainerNum(0, 9);
    // At 500 px/s upwards: free travel 500^2 / 2 / 1000 = 125 px, 1.0825 rad = 2.58 items,
    // rounded to 3: 3 items away.
    drum->StartInertia(-500.0f);
    ASSERT_EQ(drum->GetMotions().size(), 1u);
    const SQuadraticInterpolation<float>& glide = drum->GetMotions()[0];
    const float distance = drum->GetRadius() * 3.0f * SELECT_ITEM;
    EXPECT_EQ(glide.m_Mode, SQuadraticInterpolation<float>::MODE_PHYSICS);
    EXPECT_EQ(glide.m_Speed, -500.0f);
    EXPECT_NEAR(glide.m_Target, distance, 1e-3f);
    EXPECT_NEAR(glide.m_Acceleration, 500.0f * 500.0f * 0.5f / distance, 1e-2f);
    EXPECT_NEAR(glide.m_Duration, 2.0 * distance / 500.0, 1e-5);
    EXPECT_EQ(glide.m_TurnAtHalf, 0);
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(Items(), 3.0f, 1e-4f);
    EXPECT_EQ(drum->GetCurSelectedNum(), 3);
    // Not turned by the player: no 196.
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 0u);
}

TEST_F(SSelectContainerTest, ReleaseWithTheFingerAtRestSnapsToTheNearestNumber)
{
    drum->AddContainerNum(0, 9);
    // 30 pixels up: 0.26 rad = 0.62 items.
    Down(1, 150, 200);
    Advance(20);
    MoveTo(1, 150, 180);
    Advance(20);
    MoveTo(1, 150, 150);
    Frames(10);
    EXPECT_NEAR(Items(), 30.0f / drum->GetRadius() / SELECT_ITEM, 1e-3f);
    Up(1, 150, 150);
    ASSERT_TRUE(RunToRest());
    EXPECT_NEAR(Items(), 1.0f, 1e-4f);
    EXPECT_EQ(drum->GetCurSelectedNum(), 1);
    Frames(3);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 1u);
    // A tap turns nothing: no 196, but the drag's end is reported.
    journal.clear();
    Down(1, 150, 200);
    Advance(20);
    Up(1, 150, 200);
    Frames(10);
    EXPECT_EQ(Count(EventDragEnded), 1u);
    EXPECT_EQ(Count(SUIE_DragMoveFinished), 0u);
    EXPECT_NEAR(Items(), 1.0f, 1e-4f);
}

TEST_F(SSelectContainerTest, SnapRoundsHalfAnItemAndMoreUp)
{
    drum->AddContainerNum(0, 9);
    struct TCase
    {
        float items;
        float expected;
    };
    const TCase cases[] = {
        {0.4f, 0.0f}, {0.6f, 1.0f}, {2.3f, 2.0f}, {-0.6f, -1.0f}, {-1.2f, -1.0f}};
    for (const TCase& c : cases)
    {
        drum->StopSlide();
        drum->SetCurSelectedIdx(0);
        drum->Rotate(-drum->GetRadius() * c.items * SELECT_ITEM);
        drum->SnapToItem();
        ASSERT_TRUE(RunToRest()) << c.items;
        EXPECT_NEAR(Items(), c.expected, 1e-4f) << c.items;
    }
}

TEST_F(SSelectContainerTest, StopSlideEndsTheGlide)
{
    drum->AddContainerNum(0, 9);
    drum->StartInertia(-800.0f);
    Frames(3);
    ASSERT_FALSE(drum->GetMotions().empty());
    drum->StopSlide();
    EXPECT_TRUE(drum->GetMotions().empty());
    EXPECT_EQ(drum->GetSelectState(), SSelectContainer::SEL_FREE);
    // Free again, the drum snaps to its nearest number.
    ASSERT_TRUE(RunToRest());
    ExpectOnANumber();
}

TEST_F(SSelectContainerTest, WithoutItsChildTheDrumLogsAndNeverTurns)
{
    auto* bare = static_cast<SSelectContainer*>(
        Make(SSelectContainer::WidgetTypeName, "bare", sheet, 300, 100, 100, 200));
    log.lines.clear();
    bare->initialiseComponents();
    EXPECT_EQ(log.Count("SSlideContainer::initialiseComponents: m_Container is null. "), 1u);
    EXPECT_EQ(bare->GetContainer(), nullptr);
    bare->AddContainerNum(1, 5);
    Watch(bare, SUIE_SelectContainerMoving);
    Down(1, 350, 200);
    Advance(20);
    MoveTo(1, 350, 150);
    Advance(20);
    MoveTo(1, 350, 100);
    Up(1, 350, 100);
    Frames(5);
    bare->Rotate(50.0f);
    bare->StartInertia(-900.0f);
    bare->SnapToItem();
    Frames(5);
    EXPECT_EQ(bare->GetRotation(), 0.0f);
    EXPECT_TRUE(bare->GetMotions().empty());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "bare 195 bare"), 0);
    EXPECT_EQ(bare->GetCurSelectedNum(), 1);
    // A child removed later is forgotten.
    drum->AddContainerNum(0, 9);
    drum->removeChildWindow(drum->GetContainer());
    EXPECT_EQ(drum->GetContainer(), nullptr);
    drum->Rotate(50.0f);
    EXPECT_EQ(drum->GetRotation(), 0.0f);
}

TEST_F(SSelectContainerTest, AnArcOfNothingTurnsNothing)
{
    drum->AddContainerNum(0, 9);
    drum->SetCurSelectedIdx(2);
    drum->SetCylinderShowAngle(0.0f);
    EXPECT_EQ(drum->GetItemAngle(), 0.0f);
    drum->Rotate(50.0f);
    drum->StartInertia(-900.0f);
    drum->SnapToItem();
    Drag(150, 60);
    Up(1, 150, last);
    Frames(20);
    EXPECT_TRUE(std::isfinite(drum->GetRotation()));
    EXPECT_FLOAT_EQ(drum->GetRotation(), 2.0f * SELECT_ITEM);
    EXPECT_TRUE(drum->GetMotions().empty());
    EXPECT_EQ(Count(SUIE_SelectContainerMoving), 0u);
    EXPECT_EQ(drum->GetCurSelectedNum(), -1);
    EXPECT_EQ(drum->IsItemEnabled(0.0f), 0);
    // Without deceleration the glide would never end: the drum snaps instead.
    drum->SetCylinderShowAngle(120.0f);
    drum->SetInertiaAcceleration(0.0f);
    drum->StartInertia(-900.0f);
    ASSERT_TRUE(RunToRest());
    EXPECT_TRUE(std::isfinite(drum->GetRotation()));
    ExpectOnANumber();
}

// ---- Drawing ---------------------------------------------------------------------------------

class SFalSelectContainerTest : public SSelectContainerTest
{
protected:
    /// One drawn slot: the glyph quads of one line of text.
    struct TSlot
    {
        float top;
        float height;
        float left;
        float right;
        argb_t tint;
        size_t glyphs;
    };
    /// The quads one draw adds after the look's, grouped into slots by their top edge.
    std::vector<TSlot> Draw()
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*drum->getGeometryBuffer());
        const size_t before = drawn.Quads().size();
        drum->getWindowRenderer()->render();
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        frameQuads = 0;
        std::vector<TSlot> slots;
        for (size_t i = before; i < quads.size(); ++i)
        {
            const Rect& r = quads[i].rect;
            if (r.getHeight() > 50.0f)
            {
                ++frameQuads;
                continue;
            }
            const argb_t tint = quads[i].colours[0].getARGB();
            if (!slots.empty() && std::fabs(slots.back().top - r.d_top) < 0.01f)
            {
                slots.back().right = r.d_right;
                ++slots.back().glyphs;
                continue;
            }
            slots.push_back({r.d_top, r.getHeight(), r.d_left, r.d_right, tint, 1});
        }
        return slots;
    }

    size_t frameQuads = 0;
};

TEST_F(SFalSelectContainerTest, MiddleSlotIsLargestInTheSelectedColour)
{
    drum->AddContainerNum(1, 12);
    drum->SetCurSelectedIdx(4);
    const std::vector<TSlot> slots = Draw();
    EXPECT_EQ(frameQuads, 1u) << "the common window's frame";
    ASSERT_EQ(slots.size(), 5u);
    // Slots at -48, -24, 0, 24 and 48 degrees show 3, 4, 5, 6, 7; the middle one unflattened
    // in the selected colour, the others at cos(angle) in the normal colour.
    const struct
    {
        size_t glyphs;
        float angle;
        argb_t tint;
    } expected[] = {{1, -48.0f, 0xFF000000u},
                    {1, -24.0f, 0xFF000000u},
                    {1, 0.0f, 0xFFFB4B41u},
                    {1, 24.0f, 0xFF000000u},
                    {1, 48.0f, 0xFF000000u}};
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const float angle = expected[i].angle * SELECT_PI / 180.0f;
        const float scale = i == 2 ? 1.0f : std::cos(angle);
        EXPECT_EQ(slots[i].glyphs, expected[i].glyphs) << "slot " << i;
        EXPECT_EQ(slots[i].tint, expected[i].tint) << "slot " << i;
        EXPECT_NEAR(slots[i].height, 10.0f * scale, 0.01f) << "slot " << i;
        // Centred on (sin(angle) + 1) x 100 vertically and on the middle horizontally.
        EXPECT_NEAR(slots[i].top + slots[i].height * 0.5f, (std::sin(angle) + 1.0f) * 100.0f, 0.01f)
            << "slot " << i;
        EXPECT_NEAR((slots[i].left + slots[i].right) * 0.5f, 50.0f, 3.0f) << "slot " << i;
    }
}

TEST_F(SFalSelectContainerTest, HalfwayBetweenNumbersTheColoursBlend)
{
    drum->AddContainerNum(1, 12);
    drum->SetCurSelectedIdx(4);
    // 10 degrees on: the nearest number sits 10 degrees above the middle, its neighbour below
    // 14 degrees away; both within one item, in colours between the two.
    drum->Rotate(-drum->GetRadius() * 10.0f * SELECT_PI / 180.0f);
    const std::vector<TSlot> slots = Draw();
    ASSERT_EQ(slots.size(), 5u);
    const auto blend = [](float degrees)
    {
        const float a = std::cos(24.0f * SELECT_PI / 180.0f);
        const float f = (std::cos(degrees * SELECT_PI / 180.0f) - a) / (1.0f - a);
        const colour normal(0xFF000000u);
        return (normal + (colour(0xFFFB4B41u) - normal) * f).getARGB();
    };
    EXPECT_EQ(slots[2].tint, blend(-10.0f));
    EXPECT_EQ(slots[3].tint, blend(14.0f));
    EXPECT_EQ(slots[1].tint, 0xFF000000u) << "34 degrees away";
    EXPECT_NEAR(slots[2].height, 10.0f, 0.01f);
}

TEST_F(SFalSelectContainerTest, NumbersOutsideTheEnabledRangeAreDimmed)
{
    drum->AddContainerNum(0, 9);
    drum->SetEnableArea(2, 5);
    drum->SetCurSelectedIdx(2);
    const std::vector<TSlot> slots = Draw();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[0].tint, SFalSelectContainer::DisabledColour) << "item 0";
    EXPECT_EQ(slots[1].tint, SFalSelectContainer::DisabledColour) << "item 1";
    EXPECT_EQ(slots[2].tint, 0xFFFB4B41u) << "item 2";
    EXPECT_EQ(slots[3].tint, 0xFF000000u) << "item 3";
    EXPECT_EQ(slots[4].tint, 0xFF000000u) << "item 4";
}

TEST_F(SFalSelectContainerTest, EmptyDrumDrawsOnlyItsFrame)
{
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(frameQuads, 1u);
    drum->AddContainerNum(3);
    drum->SetCylinderShowAngle(0.0f);
    EXPECT_TRUE(Draw().empty());
}
TEST_F(SFalSelectContainerTest, ItemAngleUnderADegreeStillDraws)
{
    // An arc of 4 degrees: items 0.8 degrees apart, none a whole degree; the nearest number is
    // then taken as centred.
    drum->AddContainerNum(1, 12);
    drum->SetCylinderShowAngle(4.0f);
    drum->SetCurSelectedIdx(3);
    drum->Rotate(-drum->GetRadius() * 0.3f * 0.8f * SELECT_PI / 180.0f);
    const std::vector<TSlot> slots = Draw();
    ASSERT_EQ(slots.size(), 5u);
    EXPECT_EQ(slots[2].tint, 0xFFFB4B41u);
}
} // namespace
