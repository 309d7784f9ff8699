#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct lua_State;

/// The memory of one script state: the allocator its environment makes the state with. It
/// counts the bytes the state holds (and the raw blocks and packer buffers its scripts take,
/// Reserve and Charge, and the engine memory they grow, SScriptGrowth) and, while a script runs,
/// refuses to grow them past the limit: the allocation fails and Lua raises its own "not enough
/// memory" error in the running script, which its protected call reports like any other. The
/// engine's own protected work (EnterEngineWork) may go ENGINE_RESERVE past the limit, so that it
/// can still call a state whose scripts hold all of theirs; between calls, when no protected call
/// could take an error, nothing is refused. Used on the thread that owns the state; the default
/// limit may be set from any thread.
class SScriptMemory
{
public:
    /// The limit of a new state unless SetDefaultLimit says otherwise: 1 GiB.
    static constexpr uint64_t DEFAULT_LIMIT = uint64_t(1) << 30;
    /// What the engine's protected work may take past the limit.
    static constexpr uint64_t ENGINE_RESERVE = uint64_t(4) << 20;

    /// Makes `bytes` the limit of every state made from now on; 0 sets no limit.
    static void SetDefaultLimit(uint64_t bytes);
    /// The limit a new state gets.
    static uint64_t GetDefaultLimit();

    /// What a holder of memory counted here keeps to give the bytes back (Refund), which may
    /// happen after the state and its record have gone: it then names no record.
    using Account = std::shared_ptr<SScriptMemory*>;

    /// A record with the default limit and nothing counted.
    SScriptMemory();
    /// Its accounts name it no more, and the blocks SCMalloc made for the state's scripts that
    /// they never freed are freed (SScriptBlocks::FreeScriptBlocks).
    ~SScriptMemory();

    SScriptMemory(const SScriptMemory&) = delete;
    SScriptMemory& operator=(const SScriptMemory&) = delete;

    /// The allocator of lua_newstate, with the record as its user data.
    static void* Alloc(void* ud, void* block, size_t oldSize, size_t newSize);
    /// The record of `L` when its state was made with Alloc, else null.
    static SScriptMemory* Of(lua_State* L);

    /// The state's main thread, once lua_newstate made it: the allocator asks it whether a
    /// script runs.
    void SetState(lua_State* L) { m_state = L; }
    /// Makes `bytes` this state's limit (0: none); what it holds already stays.
    void SetLimit(uint64_t bytes) { m_limit = bytes; }
    /// The limit (0: none).
    uint64_t GetLimit() const { return m_limit; }
    /// The bytes the state and its scripts' blocks hold.
    uint64_t GetUsed() const { return m_used; }
    /// What a block counted here keeps to give its bytes back (Refund).
    const Account& GetAccount() const { return m_account; }

    /// The engine's protected work on the state begins (they nest): the reserve is open to it.
    void EnterEngineWork() { ++m_engineWork; }
    /// It ends.
    void LeaveEngineWork() { --m_engineWork; }
    /// A script runs inside the engine's work: the plain limit holds for it. Returns what
    /// ResumeEngineWork takes back when the script's call has returned.
    int32_t SuspendEngineWork()
    {
        int32_t work = m_engineWork;
        m_engineWork = 0;
        return work;
    }
    void ResumeEngineWork(int32_t work) { m_engineWork = work; }

    /// Notes whether a script stopped the collector (collectgarbage "stop") or set it going
    /// again: the engine, which holds it back for moments, leaves it as the script wants.
    void SetCollectorStopped(int32_t stopped) { m_collectorStopped = stopped; }
    /// 1 while a script keeps the collector stopped.
    int32_t IsCollectorStopped() const { return m_collectorStopped; }

    /// Counts `bytes` more for a block a script takes outside the state; 0 (nothing counted)
    /// when they would pass the limit.
    int32_t Reserve(uint64_t bytes);
    /// Counts `bytes` of such a block less.
    void Unreserve(uint64_t bytes);

    /// Counts `bytes` more against the limit of `L`'s state for memory its scripts take outside
    /// it that may outlive the state (a packer's buffer): 1 with the record's account in
    /// `account`, or 1 with none when the state was not made with Alloc (nothing is counted
    /// there); 0 (nothing counted) when the bytes would pass the limit.
    static int32_t Charge(lua_State* L, uint64_t bytes, Account* account);
    /// Counts `bytes` less on the record `account` names; nothing once it has gone, or for none.
    static void Refund(const Account& account, uint64_t bytes);

private:
    // 1 when `bytes` more would pass `limit` (0: none).
    int32_t Exceeds(uint64_t bytes, uint64_t limit) const;

    lua_State* m_state;
    uint64_t m_limit;
    uint64_t m_used;
    int32_t m_collectorStopped;
    int32_t m_engineWork;
    Account m_account; // names this record until it goes
};
