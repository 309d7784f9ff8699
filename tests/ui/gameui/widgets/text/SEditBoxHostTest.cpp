#include "ui/gameui/widgets/text/SEditBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/gameios/view/SGameView.h"
#include "engine/graphic/facade/SGraphic.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformView.h"
#include "platform/driver/SPlatformEventScript.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/gameui/widgets/text/SFalEditBox.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// The edit box end to end: the host started with the real UI manager on the UI test data and the
// real graphics facade (headless), the platform events of an event script delivered by the
// driver to the game view, which hands the typed characters and Backspace to the host and the
// UI manager. A box focused by a touch shows the typed text in its text colour, Backspace takes
// the last character away, and a password box draws mask characters.
namespace
{
// The screen is 64 x 48 pixels at UI scale 1.02 (1.0 would ask for a computed one); the box lies at
// (2, 12), 60 x 24.
constexpr float BOX_X = 2.0f;
constexpr float BOX_Y = 12.0f;
constexpr float BOX_W = 60.0f;
constexpr float BOX_H = 24.0f;

// A look without images: the box draws its text only, on the cleared black screen.
const char* const LOOK = R"(<?xml version="1.0" ?>
<Falagard>
    <WidgetLook name="Test/LayoutEditBox">
        <StateImagery name="Enabled" />
        <StateImagery name="ReadOnly" />
        <StateImagery name="Disabled" />
    </WidgetLook>
</Falagard>
)";

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Replace(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = ReadText(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary) << text;
}

bool Red(const TRGBA& pixel)
{
    return pixel.r > 150 && pixel.g < 80 && pixel.b < 80;
}

class SEditBoxHostTest : public THostTest
{
public:
    void SetUp() override
    {
        THostTest::SetUp();
        UseView();
        m_view->GetLayer()->SetCopyFrames(1);
        SIOSApp::SetGraphicCreator(&TRealGraphic::Create);
        SSetUiManagerCreator(&SUIManager::Create);
        WriteFile("gamesettings.ini", "[Game]\r\nResLang=\r\n");
        std::filesystem::copy(TOLVEK_UI_TEST_DATA "/ui", m_data + "/ui",
                              std::filesystem::copy_options::recursive);
        ASSERT_NO_FATAL_FAILURE(Replace(m_data + "/ui/configs/uiconfigs.cfg", "<Resolution>",
                                        "<Resolution><Item Width=\"64\" Height=\"48\" "
                                        "Value=\"1.02\" />"));
        std::ofstream(m_data + "/ui/looknfeel/EditBox.looknfeel", std::ios::binary) << LOOK;
    }

    void TearDown() override
    {
        m_gameView.reset();
        if (m_container != nullptr)
            m_container->Release();
        THostTest::TearDown();
    }

    /// Delivers every line of the event script `text` through the driver.
    void Play(const std::string& text)
    {
        SPlatformEventScript script;
        std::string error;
        ASSERT_EQ(script.Parse(text, "edit.events", &error), 1u) << error;
        for (const SPlatformEventScript::Line& line : script.GetLines())
            m_driver.Deliver(line.Event);
    }

    /// The screen after one UI step and one engine frame.
    std::vector<uint8_t> Frame(TRealGraphic* graphic)
    {
        g_UIMgr->Update(0.016f);
        g_UIMgr->Render();
        graphic->Real()->Frame();
        std::vector<uint8_t> frame;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_EQ(m_view->GetLayer()->GetFrameCopy(&frame, &width, &height), 1u);
        EXPECT_EQ(width, 64u);
        EXPECT_EQ(height, 48u);
        return frame;
    }

    /// The red pixels inside the box and the rightmost column holding one (0 for none).
    static size_t RedPixels(const std::vector<uint8_t>& frame, uint32_t* rightmost)
    {
        size_t count = 0;
        *rightmost = 0;
        for (uint32_t y = static_cast<uint32_t>(BOX_Y); y < BOX_Y + BOX_H; ++y)
        {
            for (uint32_t x = static_cast<uint32_t>(BOX_X); x < BOX_X + BOX_W; ++x)
            {
                if (!Red(TGLCopyPixel(frame, 64, x, y)))
                    continue;
                ++count;
                *rightmost = std::max(*rightmost, x);
            }
        }
        return count;
    }

    SPlatformView* m_container = nullptr;
    std::unique_ptr<SGameView> m_gameView;
};

TEST_F(SEditBoxHostTest, AFocusedBoxTakesTypedTextFromTheEventScriptAndMasksAPassword)
{
    SIOSApp* app = MakeHost();
    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load()) << ::testing::PrintToString(LogEntries());
    ASSERT_NE(g_UIMgr, nullptr);
    TRealGraphic* graphic = TRealGraphic::s_instance.load();
    ASSERT_NE(graphic, nullptr);
    CEGUI::System& system = CEGUI::System::getSingleton();
    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    ASSERT_TRUE(fonts.isDefined("fixture")) << "the font list's font";
    system.setDefaultFont(&fonts.get("fixture"));

    // The fixture box, on the sheet in its own look, red text of size 16.
    CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("EditBox.looknfeel",
                                                                         "looknfeels");
    auto* box = dynamic_cast<CEGUI::SEditBox*>(CEGUI::WindowManager::getSingleton().createWindow(
        CEGUI::SEditBox::WidgetTypeName, "EditFixture"));
    ASSERT_NE(box, nullptr) << "the UI manager registers the box's type";
    system.getGUISheet()->addChildWindow(box);
    box->setWindowRenderer(CEGUI::SFalEditBox::TypeName);
    box->setLookNFeel("Test/LayoutEditBox");
    box->setArea(CEGUI::UDim(0, BOX_X), CEGUI::UDim(0, BOX_Y), CEGUI::UDim(0, BOX_W),
                 CEGUI::UDim(0, BOX_H));
    box->setFontSize(16);
    box->setProperty("EditTextArea", "{{0,0},{0,2},{1,0},{1,-2}}");
    box->setProperty("LayoutWidth", "{1,0}");
    box->setProperty("EditUseLayout", "True");
    box->setProperty("TextColors", "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000");

    // The game view on screen, its keyboard shown as the scripts ask on the start of editing.
    m_container = SPlatformView::Alloc();
    m_gameView = std::make_unique<SGameView>(&m_driver, nullptr);
    m_container->AddSubview(m_gameView->view());
    m_gameView->keyboard(true, 0, "", 0);

    ASSERT_NO_FATAL_FAILURE(Play("0 touch-down 1 20 24\n"
                                 "10 touch-up 1 20 24\n"
                                 "20 text Hello\n"));
    EXPECT_TRUE(box->isActive()) << "focused by the touch";
    EXPECT_EQ(std::string(box->GetUtf8Text().c_str()), "Hello");
    // Without the caret: it blinks, and its colour is not the text's.
    box->deactivate();
    uint32_t helloRight = 0;
    const size_t helloRed = RedPixels(Frame(graphic), &helloRight);
    EXPECT_GT(helloRed, 40u) << "Hello in the text colour";
    box->activate();

    ASSERT_NO_FATAL_FAILURE(Play("0 backspace\n"));
    EXPECT_EQ(std::string(box->GetUtf8Text().c_str()), "Hell");
    box->deactivate();
    uint32_t hellRight = 0;
    const size_t hellRed = RedPixels(Frame(graphic), &hellRight);
    EXPECT_LT(hellRed, helloRed);
    EXPECT_LT(hellRight + 3, helloRight) << "the last glyph is gone";
    box->activate();

    // Letters typed into a password box come out as the stars the plain box shows for "****"
    // (four: five stars would not fit the line, where five letters do).
    box->Overwrite("****");
    box->deactivate();
    const std::vector<uint8_t> stars = Frame(graphic);
    box->activate();
    box->setTextMaskType(CEGUI::TMT_AllMark);
    box->ClearText();
    ASSERT_NO_FATAL_FAILURE(Play("0 text Pass\n"));
    EXPECT_EQ(std::string(box->GetUtf8Text().c_str()), "Pass");
    box->deactivate();
    const std::vector<uint8_t> masked = Frame(graphic);
    uint32_t maskedRight = 0;
    EXPECT_GT(RedPixels(masked, &maskedRight), 20u);
    size_t differing = 0;
    for (uint32_t y = static_cast<uint32_t>(BOX_Y); y < BOX_Y + BOX_H; ++y)
    {
        for (uint32_t x = static_cast<uint32_t>(BOX_X); x < BOX_X + BOX_W; ++x)
        {
            const TRGBA a = TGLCopyPixel(stars, 64, x, y);
            const TRGBA b = TGLCopyPixel(masked, 64, x, y);
            differing += a.r == b.r && a.g == b.g && a.b == b.b ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0u) << "only mask characters are drawn";

    // The UI goes before the facade it draws on.
    CEGUI::WindowManager::getSingleton().destroyWindow(box);
    g_UIMgr->Release();
    app->m_pUIManager = nullptr;
    graphic->AskRelease();
    EXPECT_EQ(1u, graphic->IsReleased());
}
} // namespace
