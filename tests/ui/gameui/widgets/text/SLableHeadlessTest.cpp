/*
 * Draws labels from a layout file through the real renderer and judges them by the pixels that
 * come back. For each test the fixture starts the UI, loads skin, scheme and looks, registers the
 * window factories and only then loads the layout, because loading creates windows by type name. A
 * test then fetches a label by name, asks its layout where the elements stand, renders a frame and
 * counts the pixels of one colour inside those rectangles. Colours are told apart by loose
 * thresholds, and plain backgrounds by a near match.
 */
#include "ui/gameui/widgets/text/SLable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/layout/ILayout.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SFalLable.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The labels of the test data's "Lable.layout" drawn through the engine renderer on the headless
// device and read back: the rich label's red run, picture and game-object element where the
// layout placed them, an auto-resized label's rectangle around its text, a rolling label
// revealing one glyph per update, and a label whose look lacks its "main" state.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 320;
constexpr uint32_t HEIGHT = 240;
const TRGBA BACK{0x20, 0x20, 0x20, 255};
const TRGBA BLACK{0, 0, 0, 255};

/// The skin's texture: "Picture" green, everything else white.
std::vector<TRGBA> SkinTexels()
{
    // The texture is 32 x 32, so the green block covers columns 16 to 31 of rows 0 to 15. The rest
    // stays white.
    std::vector<TRGBA> texels(32 * 32, TRGBA{255, 255, 255, 255});
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 16; x < 32; ++x)
            texels[y * 32 + x] = TRGBA{0, 255, 0, 255};
    return texels;
}

// The gap between 150 and 80 keeps blended edge pixels out of the count: pure red at half strength
// over BACK gives about (255 + 32) / 2 = 143 and is refused. Green and Blue follow the same
// scheme, so no pixel can pass two of the three.
bool Red(TRGBA p)
{
    return p.r > 150 && p.g < 80 && p.b < 80;
}
bool Green(TRGBA p)
{
    return p.g > 150 && p.r < 80 && p.b < 80;
}
bool Blue(TRGBA p)
{
    return p.b > 150 && p.r < 80 && p.g < 80;
}
// White text passes where it covers clearly more than half of a pixel. Pure red, green and blue
// fail because all three channels have to be high.
bool Bright(TRGBA p)
{
    return p.r > 128 && p.g > 128 && p.b > 128;
}

class SLableHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves that helper. The wrapper makes SetUp stop as
        // well, instead of going on with a UI that is half started.
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(
            UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path(), true));
        setCodePageName("UTF-8");
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        WidgetLookManager::getSingleton().parseLookNFeelSpecification("Lable.looknfeel",
                                                                      "looknfeels");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalLable>>();
        System::getSingleton().setDefaultFont(&FontManager::getSingleton().get("Sans"));
        root = WindowManager::getSingleton().loadWindowLayout("Lable.layout", "", "layouts");
        ASSERT_NE(root, nullptr);
        // The sheet must not destroy this window along with itself, since DestroyWindows does that
        // by hand and a second destruction would hit a dead pointer.
        root->setDestroyedByParent(false);
        sheet->addChildWindow(root);
    }

    // root is still null when SetUp stopped before the layout was loaded, hence the check. The
    // code page is put back here because it is global and would otherwise leak into later tests.
    void DestroyWindows() override
    {
        if (root != nullptr)
            WindowManager::getSingleton().destroyWindow(root);
        root = nullptr;
        setCodePageName(codePage);
    }

    // Gives null when the window is of another type, so each test asserts on the result before
    // using it.
    static SLable* Lable(const char* name)
    {
        return dynamic_cast<SLable*>(WindowManager::getSingleton().getWindow(name));
    }
    std::vector<uint8_t> Frame()
    {
        System::getSingleton().renderGUI();
        return screen->DrawFrame();
    }
    /// The screen rectangle (left, top, right, bottom) of `lable`.
    static Rect Area(const SLable* lable) { return lable->getUnclippedOuterRect(); }
    /// Pixels inside `area` that `test` accepts; the rightmost column holding one.
    template <typename Test>
    size_t Count(const std::vector<uint8_t>& frame, const Rect& area, Test test,
                 uint32_t* rightmost = nullptr) const
    {
        // Bounds are cut to whole pixels and the right and bottom edges are excluded, so a 16 x 16
        // rectangle on whole pixels tests exactly 256 of them. rightmost is only ever raised, so
        // the caller has to start it at 0.
        size_t count = 0;
        for (auto y = static_cast<uint32_t>(area.d_top); y < static_cast<uint32_t>(area.d_bottom);
             ++y)
        {
            for (auto x = static_cast<uint32_t>(area.d_left);
                 x < static_cast<uint32_t>(area.d_right); ++x)
            {
                if (!test(screen->Pixel(frame, x, y)))
                    continue;
                ++count;
                if (rightmost != nullptr && x > *rightmost)
                    *rightmost = x;
            }
        }
        return count;
    }
    /// Element `index` of `lable`'s layout, its rectangle moved to the screen.
    static Rect ElementOnScreen(SLable* lable, size_t index)
    {
        // Layout rectangles count from the label's corner: an element at (30, 0) in a label at
        // (10, 20) lands at (40, 20). An index past the end gives an empty rectangle, which the
        // width checks of the callers catch.
        std::vector<SLOElemInfo> infos;
        lable->GetLayout()->GetElemInfos(infos);
        if (index >= infos.size())
            return Rect(0.0f, 0.0f, 0.0f, 0.0f);
        const SLORect& r = infos[index].m_Rect;
        const Rect area = Area(lable);
        return Rect(area.d_left + static_cast<float>(r.x), area.d_top + static_cast<float>(r.y),
                    area.d_left + static_cast<float>(r.x + r.w),
                    area.d_top + static_cast<float>(r.y + r.h));
    }

    TTempDir dir;
    // Read while the fixture is constructed, which is before SetUp switches to UTF-8.
    String codePage = getCodePageName();
    Window* root = nullptr;
};

TEST_F(SLableHeadlessTest, TheRichLabelShowsItsRedRunPictureAndGameObjectWhereTheyWerePlaced)
{
    SLable* rich = Lable("Lables/Rich");
    ASSERT_NE(rich, nullptr);
    const Rect text = ElementOnScreen(rich, 0);
    const Rect picture = ElementOnScreen(rich, 1);
    const Rect object = ElementOnScreen(rich, 2);
    // Sizes are settled first, as an empty rectangle would make the pixel counts below
    // meaningless.
    ASSERT_GT(text.getWidth(), 20.0f);
    ASSERT_EQ(picture.getWidth(), 16.0f);
    ASSERT_EQ(object.getWidth(), 8.0f);
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());

    // The red run lights only its own line; nothing red anywhere else on the label.
    EXPECT_GT(Count(frame, text, Red), 40u);
    EXPECT_EQ(Count(frame, Area(rich), Red), Count(frame, text, Red));
    // The picture's texels and the game object's block fill their places.
    EXPECT_EQ(Count(frame, picture, Green), 16u * 16u);
    EXPECT_EQ(Count(frame, object, Blue), 8u * 8u);
    // The look's "main" back fills the rest of the window.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(
        BACK, screen->Pixel(frame, static_cast<uint32_t>(Area(rich).d_right) - 2,
                            static_cast<uint32_t>(Area(rich).d_bottom) - 2)));
}

TEST_F(SLableHeadlessTest, PickingOverTheGameObjectGivesItsTypeAndIds)
{
    SLable* rich = Lable("Lables/Rich");
    ASSERT_NE(rich, nullptr);
    const Rect object = ElementOnScreen(rich, 2);
    // Four pixels in from the corner is the middle of the 8 pixel wide object. The checks on
    // picked are finished before the second pick below, so the reference need not outlive it.
    const SLOElemInfo& picked = rich->PickupElem(object.d_left + 4.0f, object.d_top + 4.0f);
    EXPECT_EQ(picked.GetElemType(), SLOET_IMAGE);
    EXPECT_EQ(picked.GetGameObjType(), 1);
    EXPECT_EQ(picked.GetGameObjIdByIdx(0), 77u);
    EXPECT_EQ(picked.GetGameObjIdByIdx(1), 5u);

    const Rect picture = ElementOnScreen(rich, 1);
    EXPECT_EQ(rich->PickupElem(picture.d_left + 4.0f, picture.d_top + 4.0f).GetGameObjType(), 0);
}

TEST_F(SLableHeadlessTest, AnAutoResizedLabelFitsItsWidestLine)
{
    SLable* autoSized = Lable("Lables/Auto");
    ASSERT_NE(autoSized, nullptr);
    const SLORect extent = autoSized->GetLayout()->GetExtent(true);
    const Rect area = Area(autoSized);
    EXPECT_EQ(area.getWidth(), static_cast<float>(extent.w));
    EXPECT_EQ(area.getHeight(), static_cast<float>(extent.h));
    EXPECT_LT(area.getWidth(), 150.0f) << "narrower than declared";

    const std::vector<uint8_t> frame = Frame();
    uint32_t rightmost = 0;
    // The label holds two lines of text, so half its height separates them.
    const Rect upper(area.d_left, area.d_top, area.d_right, area.d_top + area.getHeight() * 0.5f);
    const Rect lower(area.d_left, upper.d_bottom, area.d_right, area.d_bottom);
    EXPECT_GT(Count(frame, upper, Bright), 20u) << "\"Auto\"";
    EXPECT_GT(Count(frame, lower, Bright, &rightmost), 20u) << "\"resized\"";
    // The window ends where the longer line ends.
    EXPECT_GE(rightmost + 4, static_cast<uint32_t>(area.d_right));
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(
        BLACK, screen->Pixel(frame, static_cast<uint32_t>(area.d_right) + 1,
                             static_cast<uint32_t>(area.d_top) + 2)));
}

TEST_F(SLableHeadlessTest, ARollingLabelRevealsOneGlyphPerUpdate)
{
    SLable* roll = Lable("Lables/Roll");
    ASSERT_NE(roll, nullptr);
    int finished = 0;
    // The handler refers to the local counter, so the event must not fire once the test body has
    // ended.
    roll->subscribeEvent(SUIE_RollTextFinished, Event::Subscriber(
                                                    [&finished](const EventArgs&)
                                                    {
                                                        ++finished;
                                                        return false;
                                                    }));
    roll->RollText();
    std::vector<size_t> lit{Count(Frame(), Area(roll), Bright)};
    for (int step = 0; step < 4; ++step)
    {
        // The test data has to give this label an interval that a 0.05 s pulse reaches, since a
        // new label starts with a much longer one.
        System::getSingleton().injectTimePulse(0.05f);
        lit.push_back(Count(Frame(), Area(roll), Bright));
        EXPECT_EQ(finished, step == 3 ? 1 : 0) << "step " << step;
    }
    EXPECT_EQ(lit[0], 0u) << "nothing before the first step";
    const size_t glyph = lit[1];
    // Stops here if the first glyph left hardly a trace; with a count of 0 the bounds below would
    // accept a roll that shows nothing.
    ASSERT_GT(glyph, 10u);
    for (size_t step = 2; step < lit.size(); ++step)
    {
        // Growth within a tenth of the first glyph, in whole numbers: for a glyph of 50 pixels, 45
        // to 55 pass. This needs a text whose glyphs light about the same number of pixels.
        const size_t grown = lit[step] - lit[step - 1];
        EXPECT_GE(grown * 10, glyph * 9) << "step " << step;
        EXPECT_LE(grown * 10, glyph * 11) << "step " << step;
    }
    EXPECT_EQ(roll->IsRollingText(), 0u);
}

TEST_F(SLableHeadlessTest, ALookWithoutMainStillShowsTheText)
{
    SLable* bare = Lable("Lables/Bare");
    ASSERT_NE(bare, nullptr);
    const std::vector<uint8_t> frame = Frame();
    const Rect area = Area(bare);
    EXPECT_GT(Count(frame, area, Bright), 20u);
    // With no "main" state nothing paints a back, so the corner stays black where the rich label
    // shows BACK.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(
        BLACK, screen->Pixel(frame, static_cast<uint32_t>(area.d_right) - 2,
                             static_cast<uint32_t>(area.d_bottom) - 2)));
}
} // namespace
