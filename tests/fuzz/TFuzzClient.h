#pragma once

#include <cstdint>
#include <memory>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/SCommunication.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/core/TMemConnection.h"

class IScriptEnv;

// A module that reads every byte of each message routed to it, so that a
// message reaching a module past the bytes received is caught.
class TFuzzReadingModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override;

    uint32_t Sum = 0;
};

// The logic core as the fuzz targets of server messages need it, made once
// per process and installed for its life: test clocks, the client log, the
// "Client" script environment with S2C functions and do-nothing event tables,
// the LZO compressor, the communication with an in-memory connection and the
// module container (the login module on id 3, the map set on 102, a reading
// module on every other id that reaches modules).
class TFuzzClient
{
public:
    static TFuzzClient& Get();

    SCommunication& Communication() { return m_comm; }
    SClientModules& Modules() { return m_modules; }
    TMemConnection& Connection() { return m_connection; }
    IScriptEnv* Env() const { return m_env; }

    /// Puts the connection back and forgets what was sent, logged and
    /// left on the Lua stack.
    void Reset();

    ~TFuzzClient();
    TFuzzClient(const TFuzzClient&) = delete;
    TFuzzClient& operator=(const TFuzzClient&) = delete;

private:
    TFuzzClient();

    IScriptEnv* m_env = nullptr;
    std::unique_ptr<SStrOutput> m_log;
    SMLZOCompressor m_lzo;
    SCommunication m_comm;
    SClientModules m_modules;
    TFuzzReadingModule m_reader;
    TMemConnection m_connection;
};
