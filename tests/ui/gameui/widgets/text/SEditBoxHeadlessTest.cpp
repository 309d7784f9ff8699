/*
 * Builds one edit box in code, types into it through the System and compares both its text and the
 * pixels of the frame read back. Frames are taken with the box unfocused, so the caret cannot add
 * to the counts or spoil a pixel comparison. Glyphs are recognised by their red text colour, which
 * neither the grey back nor the black screen can be mistaken for.
 */
#include "ui/gameui/widgets/text/SEditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/gameui/render/THeadlessUiTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/text/SFalEditBox.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// A layout edit box in the test skin's edit-box look, drawn through the engine renderer on the
// headless device and read back: typed text in the box's text colour on the look's back, a
// character taken away by Backspace, and a password box drawing mask characters only.
namespace
{
using namespace CEGUI;

constexpr uint32_t WIDTH = 256;
constexpr uint32_t HEIGHT = 80;
// The back colour expected from the look, 64 in each colour channel, which is too dark to count as
// red.
const TRGBA GREY{0x40, 0x40, 0x40, 255};
// The box at (20, 20), 200 x 30, its text area 4 in from the sides and 2 from top and bottom.
constexpr uint32_t BOX_X = 20, BOX_Y = 20, BOX_W = 200, BOX_H = 30;

// Multiplying by white changes nothing, so images cut from this texture show the colours they are
// drawn with.
std::vector<TRGBA> SkinTexels()
{
    return std::vector<TRGBA>(32 * 32, TRGBA{255, 255, 255, 255});
}

// Glyph edges blend into the grey back. An even linear mix of full red and GREY is about (160, 32,
// 32) and counts; one quarter red gives about (112, 48, 48) and does not.
bool Red(TRGBA pixel)
{
    return pixel.r > 150 && pixel.g < 80 && pixel.b < 80;
}

// The comparison is exact, alpha included, which suits two frames drawn by the same renderer.
bool Same(TRGBA a, TRGBA b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class SEditBoxHeadlessTest : public THeadlessUiTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartUi(WIDTH, HEIGHT, true));
        ASSERT_NO_FATAL_FAILURE(UseTestSkin(TOLVEK_UI_TEST_DATA "/ui/", SkinTexels(), dir.Path()));
        setCodePageName("UTF-8");
        SchemeManager::getSingleton().create("Look.scheme", "schemes");
        RegisterWindowFactories();
        WindowRendererManager::getSingleton().addFactory<TplWindowRendererFactory<SFalEditBox>>();
        System::getSingleton().setDefaultFont(&FontManager::getSingleton().get("Sans"));
        box = static_cast<SEditBox*>(
            WindowManager::getSingleton().createWindow(SEditBox::WidgetTypeName, "box"));
        ASSERT_NE(box, nullptr);
        sheet->addChildWindow(box);
        // CEGUI applies a look through the window's renderer, so the renderer is attached before
        // the look is set.
        box->setWindowRenderer(SFalEditBox::TypeName);
        box->setLookNFeel("Look/Editbox");
        box->setArea(UDim(0, BOX_X), UDim(0, BOX_Y), UDim(0, BOX_W), UDim(0, BOX_H));
        box->setFontSize(16);
        // Each pair is a scale and a pixel offset: in the 200 x 30 box the text area is 192 x 26.
        // The layout width below, the full width less 8, comes to the same 192.
        box->setProperty("EditTextArea", "{{0,4},{0,2},{1,-4},{1,-2}}");
        box->setProperty("LayoutWidth", "{1,-8}");
        box->setProperty("EditUseLayout", "True");
        box->setProperty("TextColors", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");
    }

    void DestroyWindows() override
    {
        if (box != nullptr)
            WindowManager::getSingleton().destroyWindow(box);
        box = nullptr;
        setCodePageName(codePage);
    }

    /// The screen after one more frame, drawn without the caret (the box unfocused meanwhile).
    std::vector<uint8_t> Frame()
    {
        box->deactivate();
        System::getSingleton().renderGUI();
        std::vector<uint8_t> frame = screen->DrawFrame();
        // The focus is given back so that characters injected after the frame still reach the box.
        box->activate();
        return frame;
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c != '\0'; ++c)
            System::getSingleton().injectChar(static_cast<utf32>(*c));
    }
    /// Red pixels inside the box, and the rightmost column holding one.
    size_t RedPixels(const std::vector<uint8_t>& frame, uint32_t* rightmost = nullptr) const
    {
        size_t count = 0;
        for (uint32_t y = BOX_Y; y < BOX_Y + BOX_H; ++y)
        {
            for (uint32_t x = BOX_X; x < BOX_X + BOX_W; ++x)
            {
                if (!Red(screen->Pixel(frame, x, y)))
                    continue;
                ++count;
                if (rightmost != nullptr && x > *rightmost)
                    *rightmost = x;
            }
        }
        return count;
    }
    /// The pixels of the box's text area, row by row.
    std::vector<TRGBA> Area(const std::vector<uint8_t>& frame) const
    {
        std::vector<TRGBA> pixels;
        for (uint32_t y = BOX_Y + 2; y < BOX_Y + BOX_H - 2; ++y)
            for (uint32_t x = BOX_X + 4; x < BOX_X + BOX_W - 4; ++x)
                pixels.push_back(screen->Pixel(frame, x, y));
        return pixels;
    }

    TTempDir dir;
    String codePage = getCodePageName();
    SEditBox* box = nullptr;
};

TEST_F(SEditBoxHeadlessTest, TypedTextShowsInTheTextColourAndBackspaceTakesTheLastCharacter)
{
    box->activate();
    Type("Hello");
    EXPECT_EQ(std::string(box->GetUtf8Text().c_str()), "Hello");
    const std::vector<uint8_t> hello = Frame();
    ASSERT_FALSE(hello.empty());
    uint32_t helloRight = 0;
    const size_t helloRed = RedPixels(hello, &helloRight);
    EXPECT_GT(helloRed, 40u) << "the glyphs are drawn in the text colour";
    // The point (21, 21) is inside the box but outside the text area, which starts at (24, 22), so
    // no glyph can cover it.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, screen->Pixel(hello, BOX_X + 1, BOX_Y + 1)))
        << "on the look's back";
    // Column 200 is still within the text area, which ends at 216, but well past five letters of
    // size 16.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(GREY, screen->Pixel(hello, 200, BOX_Y + 15)))
        << "nothing right of the text";

    System::getSingleton().injectKeyDown(Key::Backspace);
    System::getSingleton().injectKeyUp(Key::Backspace);
    EXPECT_EQ(std::string(box->GetUtf8Text().c_str()), "Hell");
    const std::vector<uint8_t> hell = Frame();
    uint32_t hellRight = 0;
    const size_t hellRed = RedPixels(hell, &hellRight);
    EXPECT_LT(hellRed, helloRed);
    // The right edge has to move by more than 3 pixels, so a slight change at a glyph's edge is
    // not enough: from 60 it has to fall to 56 or less.
    EXPECT_LT(hellRight + 3, helloRight) << "the last glyph is gone";
}

TEST_F(SEditBoxHeadlessTest, APasswordBoxDrawsOnlyMaskCharacters)
{
    box->activate();
    Type("*****");
    // The reference is taken while the mask is still off, so these are real asterisks drawn as
    // ordinary text.
    const std::vector<TRGBA> stars = Area(Frame());

    box->setTextMaskType(TMT_AllMark);
    box->ClearText();
    Type("Hello");
    const std::vector<uint8_t> frame = Frame();
    // Two blank frames would also be equal, so this first makes sure that something was drawn.
    EXPECT_GT(RedPixels(frame), 20u);
    const std::vector<TRGBA> masked = Area(frame);
    ASSERT_EQ(masked.size(), stars.size());
    size_t differing = 0;
    for (size_t i = 0; i < masked.size(); ++i)
        differing += Same(masked[i], stars[i]) ? 0 : 1;
    EXPECT_EQ(differing, 0u) << "five masked letters draw as five stars";
}

TEST_F(SEditBoxHeadlessTest, ABoxWithoutALayoutIsNotDrawnByThisRenderer)
{
    box->setProperty("EditUseLayout", "False");
    box->setText("Hello");
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    // The point (30, 30) shows the black screen and not the grey back, so without a layout not
    // even the look is drawn.
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(TRGBA{0, 0, 0, 255},
                                                 screen->Pixel(frame, BOX_X + 10, BOX_Y + 10)));
}
} // namespace
