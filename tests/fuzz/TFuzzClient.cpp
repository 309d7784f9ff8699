/*
 * Points the client's global slots at the members of one object, and empties them again when that
 * object is destroyed. The constructor fixes the clocks, creates the script environment, fills the
 * slots and finishes with Reset. Calling Reset between inputs gives each one a fresh log, an open
 * connection and an empty Lua stack.
 */
#include "tests/fuzz/TFuzzClient.h"

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "tests/fuzz/TFuzzTarget.h"

namespace
{
// Script calls of the server land in S2C; each function reads its arguments.
// The event tables answer every name with a function that does nothing.
const char* const SCRIPT = R"(
    local function Touch(...)
        local n = select('#', ...)
        for i = 1, n do
            local v = select(i, ...)
            if type(v) == 'table' then for k, x in pairs(v) do end end
        end
        return n
    end
    S2C = {}
    for i = 0, 16 do S2C[i] = Touch end
    S2C[65535] = Touch
    S2C[4294967295] = Touch
    local function Quiet() return setmetatable({}, {__index = function() return Touch end}) end
    OnCoreEvent = Quiet()
    OnLoginEvent = Quiet()
    G_ChatMgr = {ShowErrorMsg = Touch}
    MainUI = {Show = Touch}
)";
constexpr uint32_t START_MS = 300000;
constexpr int64_t START_TIME = 1600000000;
} // namespace

void TFuzzReadingModule::OnMsg(const uint8_t* message, uint32_t length)
{
    // The bytes go into a member, so the reads have a lasting result; the unsigned sum may wrap.
    for (uint32_t i = 0; i < length; ++i)
        Sum += message[i];
}

TFuzzClient& TFuzzClient::Get()
{
    static TFuzzClient client;
    return client;
}

TFuzzClient::TFuzzClient()
{
    STimeSetTestMilliSecondes(START_MS);
    STimeSetTestTime(START_TIME);
    SRefreshUnixTimeStamp();
    m_env = SCreateScriptEnv("Client");
    TFUZZ_CHECK(m_env != nullptr);
    SSetClientScriptEnv(m_env);
    SSetCommunication(&m_comm);
    SSetClientModules(&m_modules);
    SSetLZOCompressor(&m_lzo);
    SSetCurNetState(1);
    m_comm.OpenHighIds();
    // The two ranges leave out 3 and 102, which belong to the login module and the map set.
    m_modules.Register(&m_reader, 4, 101);
    m_modules.Register(&m_reader, 104, 255);
    if (m_env != nullptr)
        TFUZZ_CHECK(m_env->DoString(SCRIPT) == 1);
    Reset();
}

TFuzzClient::~TFuzzClient()
{
    // m_connection is declared after m_comm and so is destroyed first; m_comm must let go of it
    // here.
    m_comm.SetConnection(nullptr);
    SSetLZOCompressor(nullptr);
    SSetClientModules(nullptr);
    SSetCommunication(nullptr);
    SSetClientLog(nullptr);
    // Emptied before Release, so the slot does not name a released environment.
    SSetClientScriptEnv(nullptr);
    if (m_env != nullptr)
        m_env->Release();
    STimeClearTestClock();
}

void TFuzzClient::Reset()
{
    m_connection.Connected = 1;
    m_connection.Sent.clear();
    m_connection.Incoming.clear();
    if (m_comm.IsConnected() == 0)
        m_comm.SetConnection(&m_connection);
    // The log of one input at a time.
    m_log = std::make_unique<SStrOutput>();
    // The assignment has already freed the previous log, so the slot must be repointed before
    // anything logs.
    SSetClientLog(m_log.get());
    if (m_env != nullptr)
        m_env->SetTop(0);
}
