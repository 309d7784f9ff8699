#include <cstdint>
#include <string>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/base/io/SStrOutput.h"
#include "engine/script/SToluaObjectCache.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "ui/gameui/config/SUIGameConfigs.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"

// Script texts through the UI service bindings: the input as a log text and as the name and
// folder of a settings file, on a Lua state with the game UI's package. Nothing may be read as
// a format, no call may raise, the logged text stays within the logger's bound, and every file
// a load names starts with the users folder (name and folder may not climb out of it).
namespace fuzz_ui_services
{
const char* const CHUNK = "GameUI.GetUiLogger():WriteLog(t)\n"
                          "store:Load(t)\n"
                          "store:Load(t, t, 1)\n"
                          "store:Load('s', t, 1)\n"
                          "store:GetString(t, t, t)\n";

// The text of the one logged line after its stamp; the whole output when it has no stamp.
std::string LoggedText(const std::string& output)
{
    const size_t mark = output.find("| > ");
    return mark == std::string::npos ? output : output.substr(mark + 4);
}
} // namespace fuzz_ui_services

TFUZZ_TARGET(ui_services)
{
    if (size > 1u << 14)
        return;
    lua_State* L = luaL_newstate();
    tolua_GameUI_open(L);
    SStrOutput log;
    GetUiLogger()->SetOutput(&log);
    const std::string users = TFuzzTempFolder() + "/users";
    SUIGameConfigs::SetUsersRoot(users.c_str());
    {
        SUIGameConfigs store;
        SToluaPushUserType(L, &store, "SUIGameConfigs");
        lua_setglobal(L, "store");
        lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
        lua_setglobal(L, "t");
        const char* chunk = fuzz_ui_services::CHUNK;
        const int status = luaL_loadstring(L, chunk) || lua_pcall(L, 0, 0, 0);
        TFUZZ_CHECK(status == 0);
        TFUZZ_CHECK(store.GetPath().empty() || store.GetPath().rfind(users, 0) == 0);
    }
    GetUiLogger()->SetOutput(nullptr);
    SUIGameConfigs::SetUsersRoot(nullptr);
    lua_close(L);
    TFUZZ_CHECK(fuzz_ui_services::LoggedText(log.GetString()).size() <= 2046 + 1);
}
