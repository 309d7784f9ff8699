#include "ui/gameui/manager/SUIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/facade/SGraphic.h"
#include "platform/SPlatformLayer.h"
#include "tests/client/gameios/host/THostFixture.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TTextureStandIns.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

// The host started with the real UI manager on the UI test data, on the real graphics facade
// (Mesa's llvmpipe, headless) of a single-core device: the whole UI start-up succeeds, the
// sheet exists, and the start-up logo drawn by the engine reads back at its area.
namespace
{
const char* const LOGO_TEXTURE = "ui/a";
// The texture's creation reference, dropped before the facade goes.
SGraphicObject* g_logoTexture = nullptr;

// The engine's texture the test imageset names: 8 x 8, the left half yellow, the right half
// cyan, as a.png has it.
void AddLogoTexture(SGraphic* graphic)
{
    SGraphicObject* object =
        SResourceFindOrCreate(graphic->GetResourceRegistry(), "STexture", LOGO_TEXTURE, 1);
    g_logoTexture = object;
    auto* texture = dynamic_cast<TStandInTexture*>(object);
    if (texture == nullptr)
        return;
    texture->Format = 1; // RGBA8
    texture->Width = 8;
    texture->Height = 8;
    TMipLevel level;
    level.Width = 8;
    level.Height = 8;
    for (uint32_t i = 0; i < 64; ++i)
    {
        const bool left = i % 8 < 4;
        level.Bytes.insert(level.Bytes.end(), {static_cast<uint8_t>(left ? 255 : 0), 255,
                                               static_cast<uint8_t>(left ? 0 : 255), 255});
    }
    texture->Mips.push_back(level);
    texture->KeepImageData = 1;
    texture->TextureHandle = SNewResourceKey(17);
}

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

class SUIManagerHostTest : public THostTest
{
public:
    void SetUp() override
    {
        THostTest::SetUp();
        UseView();
        m_view->GetLayer()->SetCopyFrames(1);
        SIOSApp::SetGraphicCreator(&TRealGraphic::Create);
        TRealGraphic::s_afterInit = &AddLogoTexture;
        SSetUiManagerCreator(&SUIManager::Create);
        // No resource language: the UI's code page stays "gbk".
        WriteFile("gamesettings.ini", "[Game]\r\nResLang=\r\n");
        std::filesystem::copy(TOLVEK_UI_TEST_DATA "/ui", m_data + "/ui",
                              std::filesystem::copy_options::recursive);
        // The engine finds textures by resource name; the 64 x 48 screen takes UI scale 0.5.
        ASSERT_NO_FATAL_FAILURE(Replace(m_data + "/ui/imagesets/a.imageset",
                                        "Imagefile=\"a.png\" ResourceGroup=\"images\"",
                                        "Imagefile=\"ui/a.STexture\""));
        ASSERT_NO_FATAL_FAILURE(Replace(m_data + "/ui/configs/uiconfigs.cfg", "<Resolution>",
                                        "<Resolution><Item Width=\"64\" Height=\"48\" "
                                        "Value=\"0.5\" />"));
    }

    void TearDown() override
    {
        TRealGraphic::s_afterInit = nullptr;
        THostTest::TearDown();
    }
};

TEST_F(SUIManagerHostTest, TheHostStartsTheUiAndTheLogoReadsBack)
{
    SIOSApp* app = MakeHost();
    app->Init();
    ASSERT_EQ(1u, app->m_bReady.load()) << ::testing::PrintToString(LogEntries());
    ASSERT_NE(g_UIMgr, nullptr);
    EXPECT_EQ(static_cast<IUiManager*>(g_UIMgr), app->m_pUIManager);
    EXPECT_EQ(g_UIMgr->IsSystemCreated(), 1);
    EXPECT_EQ(g_UIMgr->IsSheetCreated(), 1);
    EXPECT_FLOAT_EQ(CEGUI::System::getSingleton().getSystemScale(), 0.5f);
    EXPECT_EQ(CEGUI::System::getSingleton().getCodePage(), CEGUI::String("gbk"));

    // The logo on the sheet, drawn by the engine at (8, 8)-(24, 24).
    g_UIMgr->LoadLogoLayout();
    ASSERT_NE(g_UIMgr->GetLogoWindow(), nullptr);
    EXPECT_EQ(g_UIMgr->GetLogoWindow()->getParent()->getParent(),
              CEGUI::System::getSingleton().getGUISheet());
    g_UIMgr->Update(0.016f);
    g_UIMgr->Render();
    TRealGraphic* graphic = TRealGraphic::s_instance.load();
    ASSERT_NE(graphic, nullptr);
    graphic->Real()->Frame();
    std::vector<uint8_t> frame;
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_EQ(m_view->GetLayer()->GetFrameCopy(&frame, &width, &height), 1u);
    ASSERT_EQ(width, 64u);
    ASSERT_EQ(height, 48u);
    const TRGBA logo = TGLCopyPixel(frame, width, 12, 12);
    EXPECT_GT(logo.r, 240);
    EXPECT_GT(logo.g, 240);
    EXPECT_LT(logo.b, 16);
    const TRGBA beside = TGLCopyPixel(frame, width, 4, 30);
    EXPECT_LT(beside.r + beside.g + beside.b, 16);

    // The UI goes before the facade it draws on.
    g_UIMgr->Release();
    app->m_pUIManager = nullptr;
    if (g_logoTexture != nullptr)
        g_logoTexture->Release();
    graphic->AskRelease();
    EXPECT_EQ(1u, graphic->IsReleased());
}
} // namespace
