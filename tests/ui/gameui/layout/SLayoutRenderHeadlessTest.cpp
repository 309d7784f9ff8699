#include "ui/gameui/layout/SLayoutRender.h"

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/layout/TLayoutText.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Texture.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A layout drawn by a window through the shared layout renderer into the window's engine
// geometry buffer (DejaVu glyphs, a picture and a brush from a fixture imageset), presented by
// the headless device and read back.
namespace
{
using CEGUI::SLayoutRender;
using CEGUI::UDim;

constexpr uint32_t WIDTH = 240;
constexpr uint32_t HEIGHT = 80;
// Where the window draws the layout's origin.
constexpr int32_t ORIGIN_X = 10;
constexpr int32_t ORIGIN_Y = 12;

// Draws its layout as a widget does: the renderer's target is its buffer for the draw only.
class TLayoutWindow : public CEGUI::Window
{
public:
    explicit TLayoutWindow(ILayout* layout)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String("layout")), m_layout(layout)
    {
    }

protected:
    void populateGeometryBuffer() override
    {
        CEGUI::GeometryBuffer* buffer = getGeometryBuffer();
        if (buffer == nullptr)
            return;
        SLayoutRender::Instance().m_Target = buffer;
        m_layout->Draw(ORIGIN_X, ORIGIN_Y, 0.0f, 1.0f, 1.0f);
        SLayoutRender::Instance().m_Target = nullptr;
    }

private:
    ILayout* m_layout;
};

SLOColourRect Solid(float r, float g, float b)
{
    SLOColourRect colours;
    colours.SetAll(SLOColour{r, g, b, 1.0f});
    return colours;
}

class SLayoutRenderHeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_screen.Start());
        m_renderer = std::make_unique<CEGUI::SCEGUIRenderer>(m_screen.GetUiRenderer());
        m_renderer->setDisplaySize(CEGUI::Size(WIDTH, HEIGHT));
        const std::filesystem::path font(PLATFORM_SYSTEM_FONT_PATH);
        m_provider.setResourceGroupDirectory("fonts", font.parent_path().string().c_str());
        m_provider.setDefaultResourceGroup("fonts");
        CEGUI::System::create(m_renderer.get(), &m_provider, nullptr, nullptr, nullptr, "", "",
                              nullptr, nullptr, nullptr, nullptr);
        // Owned by the System.
        new CEGUI::GlyphTextureCache("fonts");
        CEGUI::FontManager::getSingleton().createFreeTypeFont("Sans", true, "DejaVuSans.ttf",
                                                              std::vector<CEGUI::String>());
        DefineImages();
        m_sheet =
            std::make_unique<CEGUI::Window>(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
        m_sheet->setArea(UDim(0, 0), UDim(0, 0), UDim(0, WIDTH), UDim(0, HEIGHT));
        CEGUI::System::getSingleton().setGUISheet(m_sheet.get());
    }

    void TearDown() override
    {
        SLayoutRender::Instance().m_Target = nullptr;
        if (m_window)
            m_window->destroy();
        m_window.reset();
        if (m_sheet)
            m_sheet->destroy();
        m_sheet.reset();
        if (CEGUI::System::getSingletonPtr())
            CEGUI::System::destroy();
        m_renderer.reset();
    }

    // A white 16 x 16 "Block" and a white 4 x 4 "Brush" on a font texture, the one texture
    // whose size the engine reports.
    void DefineImages()
    {
        CEGUI::Texture& texture = m_renderer->createFontTexture();
        const std::vector<unsigned char> white(16 * 16 * 2, 255);
        ASSERT_TRUE(texture.drawGlyph(white.data(), 0, 0, 16, 16,
                                      CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
        ASSERT_TRUE(texture.drawGlyph(white.data(), 32, 0, 4, 4,
                                      CEGUI::Texture::GLYPH_FORMAT_LUMINANCE_ALPHA));
        CEGUI::Imageset& set = CEGUI::ImagesetManager::getSingleton().create("Pic", texture);
        set.defineImage("Block", CEGUI::Rect(0, 0, 16, 16), CEGUI::Point(0, 0));
        set.defineImage("Brush", CEGUI::Rect(33, 1, 35, 3), CEGUI::Point(0, 0));
    }

    void Show()
    {
        m_window = std::make_unique<TLayoutWindow>(m_layout.get());
        m_window->setDestroyedByParent(false);
        m_window->setArea(UDim(0, 0), UDim(0, 0), UDim(0, WIDTH), UDim(0, HEIGHT));
        m_sheet->addChildWindow(m_window.get());
    }

    std::vector<uint8_t> Frame()
    {
        CEGUI::System::getSingleton().renderGUI();
        return m_screen.DrawFrame();
    }

    // The placed rectangles of the elements, in order, moved to screen pixels.
    std::vector<SLORect> Rects()
    {
        std::vector<SLORect> out;
        for (const SLayoutSeg& seg : static_cast<SLayout&>(*m_layout).GetSegList().m_Segs)
        {
            for (const SLayoutElement& e : seg.m_Elems)
                out.push_back(
                    SLORect{e.m_Rect.x + ORIGIN_X, e.m_Rect.y + ORIGIN_Y, e.m_Rect.w, e.m_Rect.h});
        }
        return out;
    }

    static bool Inside(const SLORect& r, int32_t x, int32_t y)
    {
        return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    }

    tlayout::ScopedCodePage m_codePage{"gbk"};
    THeadlessUiScreen m_screen{WIDTH, HEIGHT, false};
    std::unique_ptr<CEGUI::SCEGUIRenderer> m_renderer;
    CEGUI::DefaultResourceProvider m_provider;
    std::unique_ptr<CEGUI::Window> m_sheet;
    std::unique_ptr<TLayoutWindow> m_window;
    std::unique_ptr<ILayout> m_layout{SLayout::Create(&SLayoutRender::Instance())};
};

// The vertex colours show: the white picture, the blue brush and the green caret are found by
// their colours, the red text by where it lights the screen.
TEST_F(SLayoutRenderHeadlessTest, TextPictureSelectionAndCaretLandWhereTheLayoutPlacedThem)
{
    // The caret stands at the end of the selection, at the right edge of "xxx".
    m_layout->SetTextColours(Solid(0, 1, 0));
    m_layout->SetMarkup("<Layout w=220 ml=20><Seg a=b><a c=255,0,0 fs=16>HHH</a>"
                        "<b t=pic tva=top>set:Pic image:Block</b><a c=255,0,0 fs=16>xxx</a>"
                        "</Seg></Layout>");
    m_layout->Relayout();
    m_layout->SetSelectionBrush(SLOString("set:Pic image:Brush"));
    m_layout->SetSelectionColours(Solid(0, 0, 1));
    // "xxx" selected: units 4 to 7.
    m_layout->SetSelection(4, 7);
    m_layout->ShowCaret(true);
    const std::vector<SLORect> rects = Rects();
    ASSERT_EQ(rects.size(), 3u);
    const SLORect text = rects[0];
    const SLORect picture = rects[1];
    const SLORect selected = rects[2];
    ASSERT_GT(text.w, 20);
    EXPECT_EQ(picture.w, 16);
    EXPECT_EQ(picture.h, 16);
    int32_t caretX = 0;
    int32_t caretY = 0;
    m_layout->GetCaretPos(caretX, caretY);
    caretX += ORIGIN_X;
    caretY += ORIGIN_Y;
    // The caret takes the font of the element it stands in.
    EXPECT_EQ(m_layout->GetCaretFontSize(), 16);
    const int32_t caretHeight =
        static_cast<int32_t>(CEGUI::FontManager::getSingleton().get("Sans").getFontHeight(
            m_layout->GetCaretFontSize(), 0));
    ASSERT_GT(caretHeight, 6);
    const SLORect caret{caretX - 1, caretY, 3, caretHeight + 1};

    Show();
    const std::vector<uint8_t> frame = Frame();
    ASSERT_FALSE(frame.empty());
    const TRGBA white = THeadlessUiScreen::Displayed(TRGBA{255, 255, 255, 255});
    const TRGBA blue = THeadlessUiScreen::Displayed(TRGBA{0, 0, 255, 255});
    const TRGBA green = THeadlessUiScreen::Displayed(TRGBA{0, 255, 0, 255});
    const TRGBA black = THeadlessUiScreen::Displayed(TRGBA{0, 0, 0, 255});

    // Lit pixels only inside the elements' rectangles and the caret's columns; the text lights
    // its own rectangle.
    int32_t litInText = 0;
    for (int32_t y = 0; y < static_cast<int32_t>(HEIGHT); ++y)
    {
        for (int32_t x = 0; x < static_cast<int32_t>(WIDTH); ++x)
        {
            if (m_screen.Pixel(frame, x, y) == black)
                continue;
            EXPECT_TRUE(Inside(text, x, y) || Inside(picture, x, y) || Inside(selected, x, y) ||
                        Inside(caret, x, y))
                << "lit at " << x << "," << y;
            litInText += Inside(text, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(litInText, 20);

    // The picture's texels fill its rectangle; nothing below it.
    EXPECT_EQ(m_screen.Pixel(frame, picture.x + 1, picture.y + 1), white);
    EXPECT_EQ(m_screen.Pixel(frame, picture.x + 14, picture.y + 14), white);
    EXPECT_EQ(m_screen.Pixel(frame, picture.x + 8, picture.y + picture.h + 1), black);

    // The brush lies behind the selected units, above the lowercase glyphs too.
    const int32_t brushX = selected.x + selected.w / 2;
    EXPECT_EQ(m_screen.Pixel(frame, brushX, selected.y + 1), blue);
    EXPECT_EQ(m_screen.Pixel(frame, selected.x + 1, selected.y + selected.h - 2), blue);

    // The caret's column at the caret position, from its top to its bottom.
    for (int32_t y = caretY + 1; y < caretY + caretHeight - 1; ++y)
        EXPECT_EQ(m_screen.Pixel(frame, caretX, y), green) << caretX << "," << y;
    EXPECT_EQ(m_screen.Pixel(frame, caretX, caretY + caretHeight + 2), black);

    // Nothing changed: the same frame again.
    EXPECT_TRUE(Frame() == frame);
    EXPECT_EQ(SLayoutRender::Instance().m_Target, nullptr);

    // Without the selection and the caret, the brush and the caret are gone and the text stays.
    m_layout->SetSelection(0, 0);
    m_layout->ShowCaret(false);
    m_window->invalidate();
    const std::vector<uint8_t> plain = Frame();
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(m_screen.Pixel(plain, brushX, selected.y + 1), black);
    for (int32_t y = caretY + 1; y < caretY + caretHeight - 1; ++y)
        EXPECT_EQ(m_screen.Pixel(plain, caretX, y), black) << caretX << "," << y;
    int32_t litAfter = 0;
    for (int32_t y = text.y; y < text.y + text.h; ++y)
    {
        for (int32_t x = text.x; x < text.x + text.w; ++x)
            litAfter += m_screen.Pixel(plain, x, y) == black ? 0 : 1;
    }
    EXPECT_EQ(litAfter, litInText);
}
} // namespace
