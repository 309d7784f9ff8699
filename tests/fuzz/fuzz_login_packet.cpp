#include <cstring>
#include <memory>

#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "engine/script/IScriptEnv.h"
#include "tests/fuzz/TFuzzClient.h"
#include "tests/fuzz/TFuzzTarget.h"

// The login-phase answers of the server (message 3), as the login module
// takes them in each state that waits for one. Byte 0 of the input picks
// the state (2 to 9) and, in its high bit, the current option; the rest is
// the message. A fresh module container per input keeps runs independent.
TFUZZ_TARGET(login_packet)
{
    if (size < 1 || size > 24576)
        return;
    TFuzzClient& client = TFuzzClient::Get();
    client.Reset();
    const uint32_t length = static_cast<uint32_t>(size - 1);
    std::unique_ptr<uint8_t[]> message(new uint8_t[length + (length == 0 ? 1 : 0)]);
    if (length != 0)
        std::memcpy(message.get(), data + 1, length);
    {
        SClientModules modules;
        SSetClientModules(&modules);
        SClientLoginMgr& login = modules.GetLoginMgr();
        login.SetLoginState(2 + (data[0] & 7));
        login.SetCurOption((data[0] & 0x80) != 0 ? 1 : 0);
        login.OnMsg(message.get(), length);
        // The role list has a slot for each role the server counts (at most
        // 255, in whole pages); every text stays terminated in its field.
        TFUZZ_CHECK(login.GetRoleListSize() <= 512u);
        for (uint32_t i = 0; i < login.GetRoleListSize(); ++i)
        {
            const SClientRoleInfo* role = login.GetRoleListById(static_cast<int32_t>(i));
            TFUZZ_CHECK(role != nullptr);
            if (role == nullptr)
                break;
            TFUZZ_CHECK(std::memchr(role->RoleName, '\0', sizeof role->RoleName) != nullptr);
            TFUZZ_CHECK(std::memchr(role->DestroyTime, '\0', sizeof role->DestroyTime) != nullptr);
        }
        login.UnInit();
        SSetClientModules(&client.Modules());
    }
    TFUZZ_CHECK(client.Env()->GetTop() == 0);
}
