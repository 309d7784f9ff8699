#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/base/core/ITolvek.h"

struct lua_State;
struct luaL_Reg;
class IScriptDbgSessionHost;
class IScriptDoFileHook;
class IScriptLoader;
class IScriptPrinter;

/// An object pointer with its tolua++ type name. Pushed with a type name it
/// becomes a typed user object that Lua does not own; without one, light
/// userdata.
struct SSCRIPTOBJARG
{
    SSCRIPTOBJARG(void* object, const char* typeName) : object(object), typeName(typeName) {}

    void* object;
    const char* typeName;
};

/// A buffer of values in the packed script value encoding. The decoder writes
/// into it, so it must be writable.
struct SSCRIPTPACKEDBUF
{
    char* data;
    int32_t length;
};

/// A Lua 5.1 script environment: one Lua state, its error handler, the root
/// table `Tolvek` and a thin typed stack interface. Not safe for concurrent
/// use: one thread at a time runs it (at start-up the thread that creates the
/// game objects, afterwards the main thread); only the reference count is
/// changed atomically. Operations other than the reference count,
/// SetDoFileHook, SetScriptLoader, GetCallCount and ClearLoaded do nothing and
/// return 0, null or "" until the environment is initialised. Stack indices
/// are Lua stack indices (negative ones count from the top).
class IScriptEnv : public ITolvek
{
public:
    /// The environment's name; "" before initialisation.
    virtual const char* GetEnvName() = 0;
    /// Replaces the name; 0 for a null name.
    virtual int32_t SetEnvName(const char* name) = 0;
    /// The Lua state; null before initialisation.
    virtual lua_State* GetLuaState() = 0;
    /// Limits the package lookup of chunks to the package `name`; 0 for null.
    virtual int32_t SetScriptPak(const char* name) = 0;
    /// Sets the hook asked before every DoFile (also before initialisation); 1.
    virtual int32_t SetDoFileHook(IScriptDoFileHook* hook) = 0;
    /// Loads and runs the chunk file `name`; 1 when it ran without error.
    virtual int32_t DoFile(const char* name) = 0;
    /// 1 when the chunk `name`, spelled exactly so, has run without error.
    virtual int32_t IsLoaded(const char* name) = 0;
    /// Forgets every chunk that has run; 1.
    virtual int32_t ClearLoaded() = 0;
    /// Compiles and runs `text`; 1 when it ran without error.
    virtual int32_t DoString(const char* text) = 0;
    /// Sets the printer; the previous one (null, storing nothing, before
    /// initialisation).
    virtual IScriptPrinter* SetPrinter(IScriptPrinter* printer) = 0;
    /// Passes `text` to the printer, or to standard output without a printer;
    /// 0 for null text.
    virtual int32_t Print(const char* text) = 0;
    /// Forbids (0) or allows (nonzero) creating globals; the script call's result.
    virtual int32_t SetGlobalModiMode(int32_t enable) = 0;
    /// Bytes the memory profiler counts in use; 0 without a profiler.
    virtual uint32_t GetCurMemUsed() = 0;
    /// The number of protected calls made through PCall.
    virtual uint32_t GetCallCount() = 0;
    /// Stores closures of `list` (ended by a null function) in the global
    /// table `tableName` ("_G" when null or empty), creating it when nil; 0
    /// when that global is not a table.
    virtual int32_t RegisterFunctions(const char* tableName, const luaL_Reg* list) = 0;
    /// Attaches to `server` (null detaches); 0 when the server refuses.
    virtual int32_t AttachDebugger(IScriptDbgSessionHost* server) = 0;
    /// 1 while attached to a debugger server.
    virtual int32_t IsDebuggerAttached() = 0;
    /// lua_settop; 0 for an index outside the stack or without stack space.
    virtual int32_t SetTop(int32_t index) = 0;
    /// lua_gettop; 0 before initialisation.
    virtual int32_t GetTop() = 0;
    /// Removes `n` values; 0 when fewer are on the stack.
    virtual int32_t Pop(int32_t n) = 0;
    /// lua_checkstack; 0 before initialisation or when the stack cannot grow.
    virtual int32_t CheckStack(int32_t n) = 0;
    /// Pushes a number; 0 without stack space.
    virtual int32_t PushInt(int32_t value) = 0;
    /// Pushes a number (0 to 4294967295); 0 without stack space.
    virtual int32_t PushUInt(uint32_t value) = 0;
    /// Pushes the value widened to a Lua number; 0 without stack space.
    virtual int32_t PushFloat(float value) = 0;
    /// Pushes a copy of the text; 0 for null text or without stack space.
    virtual int32_t PushString(const char* text) = 0;
    /// Pushes nil; 0 without stack space.
    virtual int32_t PushNil() = 0;
    /// Pushes a typed user object not owned by Lua, or light userdata without
    /// a type name (nil for a null object); 0, pushing nothing, for a type
    /// name unknown to the state.
    virtual int32_t PushObject(SSCRIPTOBJARG object) = 0;
    /// Decodes packed values and pushes each; 0 at the first value that does
    /// not decode (values before it stay pushed), 1 for an empty buffer.
    virtual int32_t PushPackedValues(SSCRIPTPACKEDBUF buffer) = 0;
    /// Pushes a new empty table; 0 without stack space.
    virtual int32_t NewTable() = 0;
    /// Pushes a copy of the value at `index`; 0 for an invalid index.
    virtual int32_t PushValue(int32_t index) = 0;
    /// lua_gettable on the table at `index`; 0 when it is not a table.
    virtual int32_t GetTable(int32_t index) = 0;
    /// lua_settable on the table at `index`; 0 when it is not a table.
    virtual int32_t SetTable(int32_t index) = 0;
    /// lua_next on the table at `index`; 0 at the end or for a non-table.
    virtual int32_t Next(int32_t index) = 0;
    /// A boolean as 0/1, a number or numeric string truncated and clamped to
    /// the signed 32-bit range (NaN 0); 0 for other values.
    virtual int32_t ToInt(int32_t index, int32_t* value) = 0;
    /// As ToInt, clamped to 0..4294967295.
    virtual int32_t ToUInt(int32_t index, uint32_t* value) = 0;
    /// A number or numeric string narrowed to a float; 0 for other values.
    virtual int32_t ToFloat(int32_t index, float* value) = 0;
    /// The text of a string or number (owned by Lua, valid while the value
    /// stays on the stack); nil gives "" and 0; 0 for other values.
    virtual int32_t ToCString(int32_t index, const char** text) = 0;
    /// A copy of the text of a string or number; nil gives "" and 1; 0 for
    /// other values.
    virtual int32_t ToStdString(int32_t index, std::string& text) = 0;
    /// The pointer of light userdata or of a tolua++ user object, else null; 1.
    virtual int32_t ToUserType(int32_t index, void** object) = 0;
    /// Pushes every step of the dotted path ("A.B:c"); 1 when the last value
    /// is not nil. `isMethod` tells whether the last separator was ':'.
    virtual int32_t GetFunction(const char* path, int32_t methodFlag, int32_t* isMethod) = 0;
    /// Stores the value on top at a dotted path and pops it; 0 when the path's
    /// table is missing (the value is consumed as well).
    virtual int32_t SetGlobalByPath(const char* path) = 0;
    /// Pushes every step of a path of up to four names (ended by null); 0 at
    /// the first nil step.
    virtual int32_t PushFieldPath(const char* const* names) = 0;
    /// Stores the value on top at a path of two to four names and pops it; 0,
    /// leaving the stack as it was, when a step is nil or only one name is given.
    virtual int32_t SetFieldPath(const char* const* names) = 0;
    /// Pushes the error handler; 0 without stack space.
    virtual int32_t PushErrorHandler() = 0;
    /// Counts the call and runs lua_pcall; on error prints the message (left
    /// on the stack) and returns 0.
    virtual int32_t PCall(int32_t argCount, int32_t resultCount, int32_t handlerIndex) = 0;
    /// Sets the loader that supplies chunk bytes (also before initialisation); 1.
    virtual int32_t SetScriptLoader(IScriptLoader* loader) = 0;
    /// A full collection for -1, else an incremental step of size n; 1.
    virtual int32_t CollectGarbage(int32_t n) = 0;
    /// Prints a stack trace at the next function call (nothing while a
    /// debugger is attached); 1.
    virtual int32_t DumpStackOnNextCall() = 0;

    /// Stores `value` under `key` in the table at `index`; 0 when a push fails
    /// or the value at `index` is not a table (nothing stays pushed then).
    template <class K, class V> int32_t SetTabelField(int32_t index, K key, V value);
};

/// Creates and initialises an environment named `name`; the caller releases
/// it. Null when the Lua start-up fails.
IScriptEnv* SCreateScriptEnv(const char* name);

template <class T> struct SScriptNoPush : std::false_type
{
};

/// Pushes `value` by its type: integers of up to 32 bits (but unsigned int),
/// bool and enumerations as signed integers, unsigned int with PushUInt,
/// float with PushFloat, texts with PushString, SSCRIPTOBJARG as a typed user
/// object and other object pointers as light userdata. The push's result.
template <class T> int32_t SScriptPushTyped(IScriptEnv& env, T value)
{
    if constexpr (std::is_same_v<T, unsigned int>)
    {
        return env.PushUInt(value);
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        return env.PushFloat(value);
    }
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
    {
        return env.PushString(value);
    }
    else if constexpr (std::is_same_v<T, SSCRIPTOBJARG>)
    {
        return env.PushObject(value);
    }
    else if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && sizeof(T) <= sizeof(int32_t)))
    {
        return env.PushInt(static_cast<int32_t>(value));
    }
    else if constexpr (std::is_pointer_v<T>)
    {
        return env.PushObject(
            SSCRIPTOBJARG(const_cast<void*>(static_cast<const void*>(value)), nullptr));
    }
    else
    {
        static_assert(SScriptNoPush<T>::value, "no script push for this type");
        return 0;
    }
}

/// Reads the value at `index` by the target's type: int with ToInt, unsigned
/// int with ToUInt, texts with ToCString, std::string with ToStdString.
inline int32_t SScriptReadTyped(IScriptEnv& env, int32_t index, int32_t& value)
{
    return env.ToInt(index, &value);
}

inline int32_t SScriptReadTyped(IScriptEnv& env, int32_t index, uint32_t& value)
{
    return env.ToUInt(index, &value);
}

inline int32_t SScriptReadTyped(IScriptEnv& env, int32_t index, const char*& value)
{
    return env.ToCString(index, &value);
}

inline int32_t SScriptReadTyped(IScriptEnv& env, int32_t index, std::string& value)
{
    return env.ToStdString(index, value);
}

template <class K, class V> int32_t IScriptEnv::SetTabelField(int32_t index, K key, V value)
{
    int32_t top = GetTop();
    if (index < 0)
    {
        index = index + top + 1;
    }
    if (!SScriptPushTyped(*this, key) || !SScriptPushTyped(*this, value) || !SetTable(index))
    {
        SetTop(top);
        return 0;
    }
    return 1;
}
