#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "engine/script/IScriptEnv.h"
#include "tests/fuzz/TFuzzClient.h"
#include "tests/fuzz/TFuzzTarget.h"

// The server list ("./serverlist.cfg", XML downloaded from the update server),
// read by the XML file reader of the UI services and turned into the login
// module's servers as the start scene does. Every text stays terminated
// inside its field.
namespace fuzz_server_list
{
// Runs the list's load with the process's working folder in the fuzz folder.
void LoadInTempFolder(SClientLoginMgr& login)
{
    char* previous = getcwd(nullptr, 0);
    TFUZZ_CHECK(previous != nullptr && chdir(TFuzzTempFolder().c_str()) == 0);
    login.ShowStartBackScence();
    TFUZZ_CHECK(previous != nullptr && chdir(previous) == 0);
    std::free(previous);
}

bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, '\0', size) != nullptr;
}
} // namespace fuzz_server_list

TFUZZ_TARGET(server_list)
{
    if (size > 1u << 18)
        return;
    TFuzzClient& client = TFuzzClient::Get();
    client.Reset();
    TFuzzWriteFile("serverlist.cfg", data, size);
    {
        SClientModules modules;
        SSetClientModules(&modules);
        SClientLoginMgr& login = modules.GetLoginMgr();
        fuzz_server_list::LoadInTempFolder(login);
        for (int32_t i = 0; i < login.GetSvrCnt(); ++i)
        {
            const SClientSvrInfo* info = login.GetSvrInfo(i);
            TFUZZ_CHECK(info != nullptr);
            if (info == nullptr)
                break;
            TFUZZ_CHECK(fuzz_server_list::Terminated(info->ServerName, sizeof info->ServerName));
            TFUZZ_CHECK(fuzz_server_list::Terminated(info->ServerIP, sizeof info->ServerIP));
            TFUZZ_CHECK(fuzz_server_list::Terminated(info->StopingTip, sizeof info->StopingTip));
        }
        TFUZZ_CHECK(login.GetSvrInfo(login.GetSvrCnt()) == nullptr);
        login.SetSvrId(login.GetSvrCnt() > 0 ? login.GetSvrCnt() - 1 : 0);
        TFUZZ_CHECK(std::strlen(login.GetSvrName()) < 256);
        SSetClientModules(&client.Modules());
    }
    TFUZZ_CHECK(client.Env()->GetTop() == 0);
}
