#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/gameui/render/SResourceProvider.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <lua.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

// Layout files loaded through the window manager of the UI the UI manager started on the UI
// test data: the input is the layout "fuzz.layout" of a group of its own. What a load made is
// destroyed again; a load that answers null leaves no window registered, and no load scale
// stays set. Then the UI is released.
namespace fuzz_ui_layout_load
{
std::set<std::string> RegisteredNames()
{
    std::set<std::string> names;
    for (const auto& entry : CEGUI::WindowManager::getSingleton().getRegistry())
        names.insert(entry.first.c_str());
    return names;
}

void Load(const char* prefix)
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    const std::set<std::string> before = RegisteredNames();
    CEGUI::Window* root = windows.loadWindowLayout("fuzz.layout", prefix, "fuzz");
    TFUZZ_CHECK(CEGUI::PropertyHelper::getActiveLoadScale() == nullptr);
    if (root != nullptr)
    {
        windows.destroyWindow(root);
        windows.cleanDeadPool();
    }
    TFUZZ_CHECK(RegisteredNames() == before);
}

// Runs in the UI test data's folder while it lives: the UI reads its files from there.
class TDataFolder
{
public:
    TDataFolder() : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(TOLVEK_UI_TEST_DATA);
    }
    ~TDataFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }
    TDataFolder(const TDataFolder&) = delete;
    TDataFolder& operator=(const TDataFolder&) = delete;

private:
    std::filesystem::path m_previous;
};
} // namespace fuzz_ui_layout_load

TFUZZ_TARGET(ui_layout_load)
{
    if (size > 1u << 20)
        return;
    TFuzzWriteFile("fuzz.layout", data, size);
    fuzz_ui_layout_load::TDataFolder folder;
    SUIConfigMgr::Instance().Unload();
    RecordingUiRenderer renderer;
    lua_State* state = luaL_newstate();
    SUIManager* ui = new SUIManager();
    TFUZZ_CHECK(ui->Init(nullptr, &renderer, state, 0, nullptr, nullptr, 800, 480, "", nullptr,
                         nullptr, 0, 0, 1) == 1);
    ui->GetResourceProvider()->setResourceGroupDirectory("fuzz", TFuzzTempFolder().c_str());
    ui->CreateDefaultSheet(1);
    ui->LoadLogoLayout();
    // Twice: the second load meets the names of the first.
    fuzz_ui_layout_load::Load("");
    fuzz_ui_layout_load::Load("");
    fuzz_ui_layout_load::Load("F/");
    ui->Update(0.016f);
    ui->Render();
    ui->Release();
    SUIConfigMgr::Instance().Unload();
    lua_close(state);
}
