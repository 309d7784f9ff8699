#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/manager/SUIChatMsgCenter.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

// Chat texts and tags, search entries and search texts for the chat centre of the UI the UI
// manager started on the UI test data, with the test prelude recording `OnChatEvent`. The input
// is a list of texts split at NUL bytes: pairs of (text, tag) queued for a label (every third
// pair as a bubble), every text also a search entry, the first one the search text. Whatever
// the texts, no script may run but the recorder's calls: the Lua globals stay as they were,
// but for the recorder's list of calls.
namespace fuzz_chat_centre
{
using Globals = std::map<std::string, std::string>;

/// Every global but the recorded calls, by name: its type, and its value or identity.
Globals Snapshot(lua_State* state)
{
    Globals globals;
    lua_pushnil(state);
    while (lua_next(state, LUA_GLOBALSINDEX) != 0)
    {
        if (lua_type(state, -2) == LUA_TSTRING)
        {
            const std::string name = lua_tostring(state, -2);
            std::string value = lua_typename(state, lua_type(state, -1));
            if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER)
            {
                size_t length = 0;
                // A copy: lua_tolstring would turn a number key into a text in place.
                lua_pushvalue(state, -1);
                const char* text = lua_tolstring(state, -1, &length);
                value.append(":").append(text, length);
                lua_pop(state, 1);
            }
            else
                value.append(":").append(
                    std::to_string(reinterpret_cast<uintptr_t>(lua_topointer(state, -1))));
            if (name != "Calls")
                globals[name] = value;
        }
        lua_pop(state, 1);
    }
    return globals;
}

std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size)
{
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
            texts.emplace_back();
        else
            texts.back().push_back(static_cast<char>(data[i]));
    }
    return texts;
}

void Feed(SUIManager* ui, lua_State* state, const std::vector<std::string>& texts)
{
    tlayout::TFixedMetricsRender metrics;
    auto* lable = static_cast<CEGUI::SLable*>(
        CEGUI::WindowManager::getSingleton().createWindow(CEGUI::SLable::WidgetTypeName, "Chat"));
    CEGUI::System::getSingleton().getGUISheet()->addChildWindow(lable);
    lable->SetLayout(SLayout::Create(&metrics));

    const Globals before = Snapshot(state);
    SUIChatMsgCenter& center = SUIChatMsgCenter::Instance();
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
    {
        if (i % 6 == 4)
            center.AddBubbleMsg(lable, texts[i].c_str(),
                                static_cast<uint32_t>(texts[i + 1].size()));
        else
            center.AddChatMsg(lable, texts[i].c_str(), texts[i + 1].c_str());
    }
    for (size_t i = 0; i < texts.size(); ++i)
        center.AddSearchMsg(texts[i].c_str(), static_cast<int32_t>(i));
    center.BeginSearch(texts[0].c_str());
    for (size_t frame = 0; frame <= texts.size() / SUIChatMsgCenter::PER_UPDATE + 1; ++frame)
        ui->Update(0.016f);
    TFUZZ_CHECK(center.GetQueuedCount() == 0);
    TFUZZ_CHECK(center.IsSearching() == 0);
    TFUZZ_CHECK(Snapshot(state) == before);

    CEGUI::WindowManager::getSingleton().destroyWindow(lable);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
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
} // namespace fuzz_chat_centre

TFUZZ_TARGET(chat_centre)
{
    if (size > 1u << 16)
        return;
    const std::vector<std::string> texts = fuzz_chat_centre::SplitAtNul(data, size);
    fuzz_chat_centre::TDataFolder folder;
    SUIConfigMgr::Instance().Unload();
    RecordingUiRenderer renderer;
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    SUIManager* ui = new SUIManager();
    TFUZZ_CHECK(ui->Init(nullptr, &renderer, state, 0, nullptr, nullptr, 800, 480, "", nullptr,
                         nullptr, 0, 0, 1) == 1);
    ui->CreateDefaultSheet(1);
    ui->ExecuteScriptFile("prelude.lua");
    fuzz_chat_centre::Feed(ui, state, texts);
    SUIChatMsgCenter::Instance().ClearSearchMsg();
    ui->Release();
    SUIConfigMgr::Instance().Unload();
    lua_close(state);
}
