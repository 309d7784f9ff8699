#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;

/// Checks in front of the stock Lua 5.1 functions that a script can turn against the process,
/// installed in every script state. Each check refuses only what would crash the stock
/// function and lets every other call through to it unchanged:
///   * unpack: a range of more values than the stack can take (the stock count overflows and
///     it writes past the stack) raises "too many results to unpack";
///   * string.find, string.match, string.gmatch (and its old name gfind), string.gsub: a pattern
///     whose items would nest the stock matcher deeper than MAX_PATTERN_DEPTH calls (it
///     recurses once per quantified item or capture and has no bound of its own) raises
///     "pattern too complex";
///   * load, loadstring: only text chunks load; a precompiled chunk (forged bytecode reads and
///     writes where it says) is refused like a chunk that does not compile: nil and the
///     message "<function>: " followed by CHUNK_REFUSED. The environment's own loaders (dofile,
///     loadfile and require of its start-up chunk) refuse one the same way;
///   * collectgarbage: unchanged; the state's SScriptMemory notes whether the script keeps the
///     collector stopped.
class SLuaLibraryGuard
{
public:
    /// The deepest nesting of matcher calls a pattern may ask for.
    static constexpr int32_t MAX_PATTERN_DEPTH = 200;
    /// Why a precompiled chunk does not load.
    static const char* const CHUNK_REFUSED;

    /// Puts the checks in front of the functions the state has (a library it lacks is
    /// skipped). Run once, right after the libraries are opened; raises on out of memory.
    static void Install(lua_State* L);
    /// 1 when the chunk bytes are a precompiled chunk: Lua reads its first byte to decide.
    static int32_t IsPrecompiled(const char* data, size_t size);
    /// The nesting of matcher calls the pattern needs at most: one level per quantified item
    /// ('*', '+', '-', '?' after a single item) and per capture bracket; counting stops just
    /// past MAX_PATTERN_DEPTH.
    static int32_t PatternDepth(const char* pattern, size_t length);
};
