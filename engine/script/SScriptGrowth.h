#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <type_traits>

class SScriptMemory;
struct lua_State;

/// A script grows memory the engine holds for it: the containers it fills, their texts, the
/// objects and packers they own (SScriptAllocator, SScriptCounted). While a growth lives on a
/// thread, each block Allocate gives there counts against the memory record of the growing
/// script's state (SScriptMemory) until it is freed, and a block that would take the state past
/// its limit is refused with std::bad_alloc. Outside every growth Allocate counts nothing: the
/// engine's own work is never refused. A growth belongs to the thread that made it; blocks may
/// be freed anywhere.
class SScriptGrowth
{
public:
    /// The script of `L` grows memory on this thread until the growth goes (growths nest); in a
    /// state made without SScriptMemory::Alloc nothing is counted.
    explicit SScriptGrowth(lua_State* L);
    ~SScriptGrowth();

    SScriptGrowth(const SScriptGrowth&) = delete;
    SScriptGrowth& operator=(const SScriptGrowth&) = delete;

    /// Ends the growth before it goes (once; the destructor then does nothing): a binding ends
    /// it before it hands results to Lua, which may raise an error with longjmp.
    void End();

    /// Runs body() inside a growth of `L` and returns its result. When an allocation in it fails
    /// (past the limit, or memory the system refuses), the Lua error Lua raises for memory it
    /// cannot have ("not enough memory") is raised once the growth and body's frames have ended;
    /// the operation that failed leaves what it worked on as it was. Lua raises with longjmp:
    /// the caller keeps no object with a destructor across the call.
    template <class Body> static auto Run(lua_State* L, Body&& body);

    /// Whether a growth that counts against a state lives on this thread: code that takes
    /// Allocate's blocks only then, and plain ones otherwise (the UI's texts), asks first.
    static bool IsGrowing();
    /// `bytes` of memory aligned for any type, counted as above; std::bad_alloc when they cannot
    /// be had or would pass the limit.
    static void* Allocate(size_t bytes);
    /// Frees the block Allocate gave for `bytes` (nothing for null); its bytes no longer count
    /// where they counted (nowhere once that state's record has gone).
    static void Free(void* block, size_t bytes) noexcept;

    /// Makes the growths meter the memory of the engine's parsers too (SMeteredMemory), which
    /// lie below the script layer: what they take inside a growth counts as Allocate's blocks
    /// do. Every state's memory record installs it; installing it again changes nothing.
    static void InstallMeter();

private:
    // Raises the Lua error of Run.
    static void RaiseOutOfMemory(lua_State* L);
    // Runs call() inside a growth of `L`; false when an allocation in it failed. The growth has
    // ended when it returns, before Run may raise.
    template <class Call> static bool Guarded(lua_State* L, Call&& call);

    SScriptMemory* m_previous; // the growth this one is inside, or null
    bool m_ended = false;      // End ran
};

template <class Body> auto SScriptGrowth::Run(lua_State* L, Body&& body)
{
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>)
    {
        if (!Guarded(L, body))
            RaiseOutOfMemory(L);
    }
    else
    {
        Result result{};
        if (!Guarded(L, [&] { result = body(); }))
            RaiseOutOfMemory(L);
        return result;
    }
}

template <class Call> bool SScriptGrowth::Guarded(lua_State* L, Call&& call)
{
    SScriptGrowth growth(L);
    try
    {
        call();
        return true;
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::length_error&)
    {
    }
    return false;
}
