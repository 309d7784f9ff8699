// The sample's UI as the client shows it: the UI files and the panel's texture file that the
// sample tool writes into the data folder, started by the UI manager over the engine's UI renderer
// on the headless device (the scene module's real texture class loads the texture file), and the
// sample's text window made as its script makes it, read back.
#include "tools/TSampleGameData.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/SPlatformFont.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/ui/gameui/render/THeadlessUiScreen.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace
{
// The sample's device profile.
constexpr uint32_t WIDTH = 1024;
constexpr uint32_t HEIGHT = 768;
// The text window as the sample's script places it: {{0,32},{0,32},{1,-32},{0,96}}; its text
// area inside 8 pixels of frame.
constexpr uint32_t WINDOW_LEFT = 32, WINDOW_TOP = 32, WINDOW_RIGHT = WIDTH - 32, WINDOW_BOTTOM = 96;
const TRGBA BLACK{0, 0, 0, 255};
// Long enough for a loaded machine running the software GL under a sanitizer; only a panel that
// never shows reaches it.
constexpr auto SHOW_WAIT = std::chrono::seconds(120);

TRGBA FromRgb(uint32_t rgb)
{
    return TRGBA{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                 static_cast<uint8_t>(rgb), 255};
}

// Within `tolerance` on every channel.
bool Near(TRGBA expected, TRGBA actual, int tolerance)
{
    const int e[3] = {expected.r, expected.g, expected.b};
    const int a[3] = {actual.r, actual.g, actual.b};
    for (int i = 0; i < 3; ++i)
        if (a[i] < e[i] - tolerance || a[i] > e[i] + tolerance)
            return false;
    return true;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TSampleUiHeadlessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen works in a fresh folder of its own: the data folder of this test.
        m_screen = std::make_unique<THeadlessUiScreen>(WIDTH, HEIGHT, true);
        ASSERT_TRUE(m_screen->Start());
        const std::string font = ReadFile(PLATFORM_SYSTEM_FONT_PATH);
        ASSERT_FALSE(font.empty());
        for (const auto& entry : TSampleGameData::Entries(font))
        {
            const std::filesystem::path path(entry.first);
            if (path.has_parent_path())
                std::filesystem::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << entry.second;
        }
        SUIConfigMgr::Instance().Unload();
        GetUiLogger()->SetOutput(&m_log);
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
        m_ui = new SUIManager();
    }

    void TearDown() override
    {
        // The manager goes while the engine renderer it draws on lives.
        if (m_ui != nullptr)
            m_ui->Release();
        m_ui = nullptr;
        GetUiLogger()->SetOutput(nullptr);
        SUIConfigMgr::Instance().Unload();
        if (m_state != nullptr)
            lua_close(m_state);
        m_screen.reset();
    }

    // Frames of the UI until `shown` holds for one (the panel's texture loads on the engine's
    // loader); the last frame, empty when none came.
    std::vector<uint8_t> FrameShowing(const std::function<bool(const std::vector<uint8_t>&)>& shown)
    {
        const auto deadline = std::chrono::steady_clock::now() + SHOW_WAIT;
        std::vector<uint8_t> frame;
        do
        {
            m_ui->Update(0.016f);
            m_ui->Render();
            frame = m_screen->DrawFrame();
        } while (!frame.empty() && !shown(frame) && std::chrono::steady_clock::now() < deadline);
        return frame;
    }

    // The pixels of the window's text area, row by row.
    std::vector<TRGBA> TextArea(const std::vector<uint8_t>& frame) const
    {
        std::vector<TRGBA> pixels;
        for (uint32_t y = WINDOW_TOP + 8; y < WINDOW_BOTTOM - 8; ++y)
            for (uint32_t x = WINDOW_LEFT + 8; x < WINDOW_RIGHT - 8; ++x)
                pixels.push_back(m_screen->Pixel(frame, x, y));
        return pixels;
    }

    std::unique_ptr<THeadlessUiScreen> m_screen;
    TLineOutput m_log;
    lua_State* m_state = nullptr;
    SUIManager* m_ui = nullptr;
};
} // namespace

// The panel shows its own dark blue (the image lies inside the texture's frame, not at its origin)
// and the text its light colour over it, applied once. Half the window's alpha lets half the
// black under it through. The engine finds every texture the sample names.
TEST_F(TSampleUiHeadlessTest, TheTextWindowShowsLightTextOnItsDarkPanel)
{
    ASSERT_EQ(1, m_ui->Init(&m_log, m_screen->GetUiRenderer(), m_state, 0, nullptr, nullptr,
                            static_cast<int32_t>(WIDTH), static_cast<int32_t>(HEIGHT), "", nullptr,
                            nullptr, 0, 0, 1))
        << ::testing::PrintToString(m_log.Take());
    ASSERT_TRUE(m_ui->SetDisplaySize(static_cast<int32_t>(WIDTH), static_cast<int32_t>(HEIGHT), 0));
    m_ui->CreateDefaultSheet(0);
    CEGUI::Window* sheet = CEGUI::System::getSingleton().getGUISheet();
    ASSERT_NE(nullptr, sheet);
    CEGUI::Window* window =
        CEGUI::WindowManager::getSingleton().createWindow("Sample/StaticText", "SampleText");
    ASSERT_NE(nullptr, window);
    window->setProperty("UnifiedAreaRect", "{{0,32},{0,32},{1,-32},{0,96}}");
    window->setProperty("Font", "Sans");
    window->setProperty("Text", "Starting");
    sheet->addChildWindow(window);

    const TRGBA panel = FromRgb(TSampleGameData::PANEL_RGB);
    const TRGBA text = FromRgb(TSampleGameData::TEXT_ARGB & 0xFFFFFFu);
    // Inside the panel, clear of its edges (where the sampler blends in the frame round the
    // panel's image) and of the text.
    const uint32_t probeX = WINDOW_LEFT + 60;
    const uint32_t probeY = WINDOW_TOP + 4;
    const std::vector<uint8_t> frame =
        FrameShowing([&](const std::vector<uint8_t>& f)
                     { return !(m_screen->Pixel(f, probeX, probeY) == BLACK); });
    ASSERT_FALSE(frame.empty());

    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(panel, m_screen->Pixel(frame, probeX, probeY)))
        << "the panel";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(
        panel, m_screen->Pixel(frame, WINDOW_RIGHT - 60, WINDOW_BOTTOM - 4)))
        << "the panel's far end";
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(BLACK, m_screen->Pixel(frame, 16, 16)))
        << "outside the window";
    // The text: the glyphs' covered cores in the text colour, their edges between it and the
    // panel's. Text modulated twice (its colour times itself) would be no lighter than that
    // colour's square.
    const std::vector<TRGBA> area = TextArea(frame);
    uint32_t glyphPixels = 0;
    TRGBA lightest = panel;
    for (const TRGBA& pixel : area)
    {
        const int sum = pixel.r + pixel.g + pixel.b;
        if (sum > panel.r + panel.g + panel.b + 150)
            ++glyphPixels;
        if (sum > lightest.r + lightest.g + lightest.b)
            lightest = pixel;
    }
    EXPECT_GT(glyphPixels, 100u);
    EXPECT_TRUE(THeadlessUiScreen::NearDisplayed(text, lightest)) << "the lightest text pixel";

    window->setAlpha(0.5f);
    const std::vector<uint8_t> faded = FrameShowing(
        [&](const std::vector<uint8_t>& f)
        { return !THeadlessUiScreen::NearDisplayed(panel, m_screen->Pixel(f, probeX, probeY)); });
    ASSERT_FALSE(faded.empty());
    const TRGBA half{static_cast<uint8_t>(panel.r / 2), static_cast<uint8_t>(panel.g / 2),
                     static_cast<uint8_t>(panel.b / 2), 255};
    EXPECT_TRUE(Near(half, m_screen->Pixel(faded, probeX, probeY), 10))
        << "half the panel over black";

    for (const std::string& line : m_screen->TakeLog())
        EXPECT_EQ(std::string::npos, line.find("Failed")) << line;
}
