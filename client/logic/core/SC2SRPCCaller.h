#pragma once

#include <cstdint>

#include "client/logic/core/SCommunication.h"
#include "engine/script/SScriptValPacker.h"

struct lua_State;

/// The head of a named remote call, bytes 0-4.
constexpr int32_t SRPC_HEAD_SIZE = 5;
/// The buffer of the callers of native request methods.
constexpr int32_t SRPC_NATIVE_SIZE = 8192;
/// The buffer of the callers of the script functions SCallSvr and its siblings.
constexpr int32_t SRPC_SCRIPT_SIZE = 24576;

/// Writes the head of a named remote call into `buffer`: 0, then the CRC-32 of the name's bytes;
/// 5, or -1 when the name or the buffer is null or `size` is below 5.
int32_t SPackRPCHead(const char* name, char* buffer, int32_t size);

/// A named remote call to the game server being built: the head, then the
/// arguments as packed values written with the packer's operations, in a
/// buffer of N bytes (8192 for native request methods, 24576 for the script
/// functions) kept in the object. Logic thread only.
template <int32_t N> class SC2SRPCCaller : public SScriptValPacker
{
    static_assert(N == SRPC_NATIVE_SIZE || N == SRPC_SCRIPT_SIZE, "a request buffer size");

public:
    /// Writes the head of `name` and attaches the packer to the N - 5 bytes behind it; with a
    /// null name nothing is attached and the call refuses to send.
    explicit SC2SRPCCaller(const char* name) : m_headLength(SPackRPCHead(name, m_buffer, N))
    {
        if (m_headLength > 0)
        {
            Attach(m_buffer + m_headLength, N - m_headLength);
        }
    }

    /// Sends the call (SSendMsgToServer with the head and the values packed); its result, or 0
    /// when the caller was made without a name.
    int32_t DoCall(int32_t queued, int32_t timeout, int32_t requesting)
    {
        if (m_headLength == -1)
        {
            return 0;
        }
        return SSendMsgToServer(m_buffer, uint32_t(m_headLength + GetLength()), queued, timeout,
                                requesting);
    }

    /// The message so far: the head and the values packed.
    const char* GetBuffer() const { return m_buffer; }
    /// 5 after a head was written, -1 without a name.
    int32_t GetHeadLength() const { return m_headLength; }

private:
    char m_buffer[N];
    int32_t m_headLength;
};

/// Lua: SCallSvr(name, ...) sends a named call unqueued (time-out 30000, requesting); returns 1
/// when it was handed on, else 0 (no name, a value that cannot be packed, no connection). Called
/// from any thread of an environment's Lua state (a coroutine too), it packs that thread's values;
/// called from a state of no environment it logs the refusal and returns nothing. Its siblings
/// below do the same.
int SCallSvr(lua_State* L);
/// Lua: SCallSvrET(name, ...) queues a named call with the time-out 30000, requesting.
int SCallSvrET(lua_State* L);
/// Lua: SCallSvrENT(name, ...) queues a named call that never times out, requesting.
int SCallSvrENT(lua_State* L);
/// Lua: SCallSvrSENT(name, ...) queues a named call that never times out, not requesting.
int SCallSvrSENT(lua_State* L);
