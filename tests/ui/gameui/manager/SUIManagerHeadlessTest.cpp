#include "ui/gameui/manager/SUIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"

// The UI manager started on the UI test data over the engine renderer of the headless device:
// the start-up logo read back, then the company logo after the switch.
namespace
{
// 400 / 240 is wide (at least 1.6666667): the UI scale is 240 / 480 = 0.5, so the layout's
// pixel values are halved.
constexpr uint32_t WIDTH = 400;
constexpr uint32_t HEIGHT = 240;
const TRGBA YELLOW{255, 255, 0, 255};
const TRGBA CYAN{0, 255, 255, 255};
const TRGBA BLACK{0, 0, 0, 255};

// The 8 x 8 texture a.imageset describes: the left half yellow, the right half cyan.
std::vector<TRGBA> LogoTexels()
{
    std::vector<TRGBA> texels;
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 8; ++x)
            texels.push_back(x < 4 ? YELLOW : CYAN);
    }
    return texels;
}

class SUIManagerHeadlessTest : public TUIManagerFixture
{
protected:
    void SetUp() override
    {
        TUIManagerFixture::SetUp();
        // The screen works in a folder of its own: the UI files go there too.
        m_screen = std::make_unique<THeadlessUiScreen>(WIDTH, HEIGHT, true);
        ASSERT_TRUE(m_screen->Start());
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::copy(m_dir / "ui", here / "ui", std::filesystem::copy_options::recursive);
        // The engine finds textures by resource name: the imageset names the screen's texture.
        const std::string texture = m_screen->AddTexture("ui/a", 8, 8, LogoTexels());
        ASSERT_FALSE(texture.empty());
        const std::filesystem::path imageset = here / "ui/imagesets/a.imageset";
        std::ifstream in(imageset, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string file = "Imagefile=\"a.png\" ResourceGroup=\"images\"";
        ASSERT_NE(text.find(file), std::string::npos);
        text.replace(text.find(file), file.size(), "Imagefile=\"" + texture + "\"");
        std::ofstream(imageset, std::ios::binary) << text;
    }

    void TearDown() override
    {
        // The manager goes while the engine renderer it draws on lives.
        if (m_ui != nullptr)
            m_ui->Release();
        m_ui = nullptr;
        m_screen.reset();
        TUIManagerFixture::TearDown();
    }

    std::vector<uint8_t> Frame()
    {
        m_ui->Update(0.016f);
        m_ui->Render();
        return m_screen->DrawFrame();
    }

    ::testing::AssertionResult Shows(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y,
                                     TRGBA colour) const
    {
        return THeadlessUiScreen::NearDisplayed(colour, m_screen->Pixel(frame, x, y));
    }

    std::unique_ptr<THeadlessUiScreen> m_screen;
};

TEST_F(SUIManagerHeadlessTest, TheLogoReadsBackAtItsAreaAndSwitchesToTheCompanyLogo)
{
    ASSERT_EQ(StartUi(m_screen->GetUiRenderer(), WIDTH, HEIGHT), 1)
        << ::testing::PrintToString(TakeLog());
    ASSERT_TRUE(m_ui->SetDisplaySize(WIDTH, HEIGHT, 0));
    m_ui->CreateDefaultSheet(1);
    m_ui->LoadLogoLayout();

    const std::vector<uint8_t> logo = Frame();
    ASSERT_FALSE(logo.empty());
    // The logo picture fills (8, 8)-(24, 24) (filtered towards the neighbouring texels at its
    // inner edge); the company picture beside it is hidden.
    EXPECT_TRUE(Shows(logo, 9, 9, YELLOW));
    EXPECT_TRUE(Shows(logo, 18, 20, YELLOW));
    EXPECT_TRUE(Shows(logo, 6, 16, BLACK)) << "left of the logo";
    EXPECT_TRUE(Shows(logo, 16, 26, BLACK)) << "below the logo";
    EXPECT_TRUE(Shows(logo, 40, 16, BLACK)) << "the hidden company logo";

    m_ui->SwitchLogoWindows();
    const std::vector<uint8_t> company = m_screen->DrawFrame();
    ASSERT_FALSE(company.empty());
    // The company picture fills (32, 8)-(48, 24).
    EXPECT_TRUE(Shows(company, 16, 16, BLACK)) << "the hidden logo";
    EXPECT_TRUE(Shows(company, 38, 12, CYAN));
    EXPECT_TRUE(Shows(company, 46, 22, CYAN));
    EXPECT_TRUE(Shows(company, 50, 16, BLACK)) << "right of the company logo";
    EXPECT_TRUE(TakeLog().empty());
}
} // namespace
