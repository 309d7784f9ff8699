#pragma once

#include <string>

#include <gtest/gtest.h>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/assembly/SClientModules.h"
#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/STime.h"
#include "tests/client/logic/common/TCoreCfgFixture.h"
#include "tests/client/logic/login/TLoginServices.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TScriptLoader.h"
#include "tests/client/logic/support/TToluaTypes.h"

// What every login test sets up: a fresh working folder with the texts
// ("StringRes": "t<id>", login code 20 "deleted in %s!%s" and 50 dots,
// time units "d" and "h") and the text filter (the word "bad"), test clocks, the client
// log, the logic's script environment with recorders of the login's script
// events, the scheduler, the communication and the module container whose
// login module is initialised, and the recording services.
class TLoginFixture : public TCoreCfgFixture
{
protected:
    static constexpr uint32_t START_MS = 300000;
    static constexpr int64_t START_TIME = 1600000000;

    void SetUp() override
    {
        TCoreCfgFixture::SetUp();
        std::vector<std::string> rows{"STRING", ""};
        for (int32_t id = 1; id <= 900; ++id)
            rows.push_back(id == 123   ? "deleted in %s!%s" + std::string(50, '.')
                           : id == 329 ? "d"
                           : id == 330 ? "h"
                                       : "t" + std::to_string(id));
        WriteGameFile("settings/stringres.txt", Rows(rows));
        WriteGameFile("settings/chat/textfilter.txt",
                      Rows({"flag\ttext\tlist", "\t\t", "0\tbad\t0"}));
        ASSERT_EQ(m_registry->Register("StringRes", SStringResCreator::GetInstance(), 0), 1);
        ASSERT_EQ(m_registry->Register("TextFilter", STextFilterCreator::GetInstance(), 0), 1);
        WriteGameFile("settings/player/names/gen1.txt",
                      Rows({"namgen_keyword", "", "w0", "w1", "w2", "w3", "w4"}));
        ASSERT_EQ(SGlobalRegNameGenCfg(), 1);
        ASSERT_EQ(m_registry->LoadAll(), 1);
        SFetchNameGenCfgs();
        ASSERT_EQ(STakeClientCfgReader("StringRes", &SGetClientCfgReaders()->stringRes), 1);
        ASSERT_EQ(STakeClientCfgReader("TextFilter", &SGetClientCfgReaders()->textFilter), 1);
        STimeSetTestMilliSecondes(START_MS);
        STimeSetTestTime(START_TIME);
        SRefreshUnixTimeStamp();
        SSetTimeTaskScheduler(&m_scheduler);
        SSetCommunication(&m_comm);
        SSetClientModules(&m_modules);
        SLogicEnv::Get().loginServices = &m_services;
        m_comm.OpenHighIds();
        m_loader.Chunks["./scripts/s2crpc.lua"] = "S2C = {}";
        m_script.Env()->SetScriptLoader(&m_loader);
        ASSERT_EQ(m_comm.LoadS2CScript(), 1);
        TDeclareToluaTypes(m_script.Env()->GetLuaState(), {"SClientLoginMgr"});
        // Every event of OnLoginEvent and OnCoreEvent, and the methods the login calls, is kept
        // as one text in Events; ReqReconnect answers ReconnectAnswer.
        m_script.Run(R"(
            Events = {}
            local function Text(name, ...)
                local text = name
                for i = 1, select('#', ...) do
                    text = text .. ' ' .. tostring(select(i, ...))
                end
                return text
            end
            local function Recorders(prefix)
                return setmetatable({}, {__index = function(_, name)
                    return function(...) Events[#Events + 1] = Text(prefix .. name, ...) end
                end})
            end
            OnLoginEvent = Recorders('')
            OnCoreEvent = Recorders('Core.')
            ReconnectAnswer = nil
            rawset(OnLoginEvent, 'ReqReconnect', function(...)
                Events[#Events + 1] = Text('ReqReconnect', ...)
                return ReconnectAnswer
            end)
            G_ChatMgr = {ShowErrorMsg = function(self, ...)
                Events[#Events + 1] = Text('ShowErrorMsg', ...)
            end}
            MainUI = {Show = function(self, ...) Events[#Events + 1] = Text('MainUI.Show', ...) end}
        )");
        ASSERT_EQ(Login().Init(), 1);
        m_services.Take();
        Events();
    }
    void TearDown() override
    {
        Login().ClearConnections();
        m_comm.Reset();
        SLogicEnv::Get().loginServices = nullptr;
        SSetClientModules(nullptr);
        SSetCommunication(nullptr);
        SSetTimeTaskScheduler(nullptr);
        m_script.Env()->SetScriptLoader(nullptr);
        SSetAppType(TVK_APP_NORMAL);
        SSetDeviceIdText("");
        SSetJailbreakFlag(0);
        SSetSvrAdText("");
        SSetCurVersionInfo(0, 0, 0, 0);
        TCoreCfgFixture::TearDown();
    }

    SClientLoginMgr& Login() { return m_modules.GetLoginMgr(); }

    // The recorded script events since the last call, joined by ", " (the communication's
    // ConRefresh left out), and forgets them.
    std::string Events()
    {
        m_script.Run(R"(
            local kept = {}
            for _, text in ipairs(Events) do
                if not string.find(text, '^Core%.ConRefresh') then kept[#kept + 1] = text end
            end
            EventText = table.concat(kept, ', ')
            Events = {}
        )");
        return m_script.Text("EventText");
    }
    // The client log written since the last call, and forgets it.
    std::string TakeLog()
    {
        std::string text = m_log.GetString().substr(m_logTaken);
        m_logTaken = m_log.GetString().size();
        return text;
    }

    size_t m_logTaken = 0;
    TClientScriptEnv m_script;
    TScriptLoader m_loader;
    STimeTaskScheduler m_scheduler;
    SCommunication m_comm;
    SClientModules m_modules;
    TLoginServices m_services;
};
