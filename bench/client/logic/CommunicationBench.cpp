// Server messages through the communication: packets per second from the
// receive ring through Poll to a module handler, without Lua; and script
// calls (message 2) per second beside a raw lua_pcall of the same function
// with the same arguments.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <lua.hpp>

#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SCommunication.h"
#include "engine/base/io/SFifo.h"
#include "engine/script/IScriptEnv.h"

namespace
{
// A connection whose receive ring the benchmark fills; nothing is sent.
class BRingConnection : public IConnection
{
public:
    BRingConnection() { m_ring.Create(524288, 24576); }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 0; }
    uint32_t GetRefCount() override { return 1; }
    int32_t SendPak(const void*, uint32_t) override { return 1; }
    const uint8_t* RecvPak(uint32_t* length) override { return m_ring.GetPacket(length); }
    int32_t Send(const void*, uint32_t) override { return 1; }
    const uint8_t* Recv(uint32_t) override { return nullptr; }
    void Shutdown() override {}
    int32_t IsConnected() override { return 1; }
    void GetPeerInfo(const char**, uint16_t*) override {}
    void GetLocalInfo(const char**, uint16_t*) override {}

    SFifo m_ring;
};

// Counts the messages and reads a byte of each, as a handler would.
class BModule : public IClientLogicModule
{
public:
    int32_t Init() override { return 1; }
    void UnInit() override {}
    uint32_t DumpMemory(SOutput*) override { return 0; }
    void OnMsg(const uint8_t* message, uint32_t length) override
    {
        Sum += message[length - 1];
        ++Count;
    }
    uint64_t Sum = 0;
    uint64_t Count = 0;
};

// Packets of the players' module ids with their fixed lengths, and a few of
// any length.
std::vector<std::vector<uint8_t>> Packets()
{
    const uint32_t shapes[][2] = {{4, 78}, {7, 9},  {8, 13}, {10, 2}, {13, 9}, {15, 7},
                                  {16, 3}, {18, 6}, {20, 5}, {6, 40}, {9, 24}, {5, 12}};
    std::vector<std::vector<uint8_t>> packets;
    for (const auto& shape : shapes)
    {
        std::vector<uint8_t> packet(shape[1], uint8_t(shape[1]));
        packet[0] = uint8_t(shape[0]);
        packets.push_back(packet);
    }
    return packets;
}

void BM_PollToModule(benchmark::State& state)
{
    const int32_t batch = int32_t(state.range(0));
    SCommunication communication;
    SClientModules modules;
    BModule module;
    modules.Register(&module, 4, 22);
    SSetClientModules(&modules);
    BRingConnection connection;
    communication.SetConnection(&connection);
    const std::vector<std::vector<uint8_t>> packets = Packets();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int32_t i = 0; i < batch; ++i)
        {
            const std::vector<uint8_t>& packet = packets[size_t(i) % packets.size()];
            connection.m_ring.PutPacket(packet.data(), uint32_t(packet.size()));
        }
        state.ResumeTiming();
        communication.Poll();
    }
    benchmark::DoNotOptimize(module.Sum);
    state.SetItemsProcessed(int64_t(module.Count));
    communication.Reset();
    SSetClientModules(nullptr);
}
BENCHMARK(BM_PollToModule)->Arg(1024)->Arg(4096);

// The function every script-call benchmark calls: S2C[1](1, "a").
const char* const S2C_SCRIPT = "Sum = 0 S2C = {} S2C[1] = function(n, s) Sum = Sum + n end";

void BM_S2CCall(benchmark::State& state)
{
    IScriptEnv* env = SCreateScriptEnv("Client");
    env->DoString(S2C_SCRIPT);
    SSetClientScriptEnv(env);
    SCommunication communication;
    uint8_t message[] = {0x02, 0x01, 0x00, 0x00, 0x00, 0x52, 0x01, 0x6F, 0x61};
    for (auto _ : state)
    {
        communication.Dispatch(message, sizeof(message));
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    // Every iteration called the function once.
    lua_State* L = env->GetLuaState();
    lua_getglobal(L, "Sum"); // sum
    if (lua_tonumber(L, -1) != lua_Number(state.iterations()))
    {
        state.SkipWithError("the script function was not called each time");
    }
    lua_pop(L, 1); //
    SSetClientScriptEnv(nullptr);
    env->Release();
}
BENCHMARK(BM_S2CCall);

// The same call made directly: the function looked up in S2C, the two
// arguments pushed, lua_pcall without an error handler.
void BM_RawPcallFromTable(benchmark::State& state)
{
    IScriptEnv* env = SCreateScriptEnv("Client");
    env->DoString(S2C_SCRIPT);
    lua_State* L = env->GetLuaState();
    for (auto _ : state)
    {
        lua_getglobal(L, "S2C"); // S2C
        lua_rawgeti(L, -1, 1);   // S2C function
        lua_pushnumber(L, 1);    // S2C function 1
        lua_pushstring(L, "a");  // S2C function 1 "a"
        lua_pcall(L, 2, 0, 0);   // S2C
        lua_pop(L, 1);           //
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    env->Release();
}
BENCHMARK(BM_RawPcallFromTable);

// The bare call: the function held in the registry, the arguments pushed,
// lua_pcall.
void BM_RawPcall(benchmark::State& state)
{
    IScriptEnv* env = SCreateScriptEnv("Client");
    env->DoString(S2C_SCRIPT);
    lua_State* L = env->GetLuaState();
    lua_getglobal(L, "S2C");                       // S2C
    lua_rawgeti(L, -1, 1);                         // S2C function
    int function = luaL_ref(L, LUA_REGISTRYINDEX); // S2C
    lua_pop(L, 1);                                 //
    for (auto _ : state)
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, function); // function
        lua_pushnumber(L, 1);                        // function 1
        lua_pushstring(L, "a");                      // function 1 "a"
        lua_pcall(L, 2, 0, 0);                       //
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    luaL_unref(L, LUA_REGISTRYINDEX, function);
    env->Release();
}
BENCHMARK(BM_RawPcall);
} // namespace
