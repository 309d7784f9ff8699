#pragma once

#include "engine/script/SToluaHandles.h"

#include <cmath>
#include <cstdint>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

// Conversions of Lua numbers (doubles) to engine integer and float types, used
// by every generated binding and by the script environment's typed reads. A C
// cast of an out-of-range double is undefined; these truncate toward zero,
// clamp to the type's bounds and turn NaN into 0. 8- and 16-bit types are
// converted as a 32-bit integer of the same signedness, and the low bits are
// kept (300 given for an unsigned 8-bit value gives 44).

/// x truncated toward zero, clamped to the signed 32-bit range; NaN gives 0.
inline int32_t SToluaToInt32(double x)
{
    if (std::isnan(x))
    {
        return 0;
    }
    if (x <= -2147483648.0)
    {
        return INT32_MIN;
    }
    if (x >= 2147483647.0)
    {
        return INT32_MAX;
    }
    return static_cast<int32_t>(x);
}

/// x truncated toward zero, clamped to 0..4294967295; NaN gives 0.
inline uint32_t SToluaToUInt32(double x)
{
    if (std::isnan(x) || x <= 0.0)
    {
        return 0;
    }
    if (x >= 4294967295.0)
    {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(x);
}

/// x truncated toward zero, clamped to the signed 64-bit range; NaN gives 0.
inline int64_t SToluaToInt64(double x)
{
    if (std::isnan(x))
    {
        return 0;
    }
    // 2^63 is the first double above the range; -2^63 is exact.
    if (x <= -9223372036854775808.0)
    {
        return INT64_MIN;
    }
    if (x >= 9223372036854775808.0)
    {
        return INT64_MAX;
    }
    return static_cast<int64_t>(x);
}

/// x truncated toward zero, clamped to the unsigned 64-bit range; NaN gives 0.
inline uint64_t SToluaToUInt64(double x)
{
    if (std::isnan(x) || x <= 0.0)
    {
        return 0;
    }
    if (x >= 18446744073709551616.0)
    {
        return UINT64_MAX;
    }
    return static_cast<uint64_t>(x);
}

/// The low 16 bits of the signed 32-bit conversion.
inline int16_t SToluaToInt16(double x)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(SToluaToInt32(x))));
}

/// The low 16 bits of the unsigned 32-bit conversion.
inline uint16_t SToluaToUInt16(double x)
{
    return static_cast<uint16_t>(SToluaToUInt32(x));
}

/// The low 8 bits of the signed 32-bit conversion.
inline int8_t SToluaToInt8(double x)
{
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(SToluaToInt32(x))));
}

/// The low 8 bits of the unsigned 32-bit conversion.
inline uint8_t SToluaToUInt8(double x)
{
    return static_cast<uint8_t>(SToluaToUInt32(x));
}

/// x rounded to the nearest float; beyond the float range it becomes an
/// infinity, as IEEE rounding gives, without the undefined C conversion.
inline float SToluaToFloat(double x)
{
    // FLT_MAX plus half of its last unit: from there on the nearest float is
    // the infinity.
    const double overflow = 3.4028235677973366e38;
    const double largest = 3.4028234663852886e38;
    if (x > largest)
    {
        return x >= overflow ? HUGE_VALF : static_cast<float>(largest);
    }
    if (x < -largest)
    {
        return x <= -overflow ? -HUGE_VALF : -static_cast<float>(largest);
    }
    return static_cast<float>(x);
}

/// x itself: doubles pass unchanged.
inline double SToluaToDouble(double x)
{
    return x;
}

/// Makes `collector` the collector of the user type `typeName` and of its
/// constant form, for Lua-owned values of a type that the package declares
/// without a class. 1 when both types are known to the state, else 0.
int SToluaSetCollector(lua_State* L, const char* typeName, lua_CFunction collector);

/// 1 when the user type `typeName` is known to the state and has a collector
/// (tolua++ would otherwise release its Lua-owned objects with free()).
int SToluaHasCollector(lua_State* L, const char* typeName);

/// 1 when `typeName` names a class that a package registered into the state:
/// the registry holds its metatable under the name and that metatable maps
/// back to the name. Other registry entries ("FILE*", "tolua_ubox") are not.
int SToluaIsBoundType(lua_State* L, const char* typeName);

/// Makes assignments to bound variables that have a getter and no setter
/// raise the Lua error "attempt to set read-only variable '<name>'" (tolua++
/// would keep the value beside the object or in the module, where reads find
/// it, while the engine's value stays as it was). Guards the newindex events
/// of every class the state knows and of every module with variables
/// reachable from the globals; other assignments pass on as before. Where the
/// guarded event is tolua++'s event of classes, an assignment to an object
/// with a string key is answered in one walk up the object's metatables: the
/// guard finds and runs the variable's setter as tolua++ would. Every
/// generated package calls it at the end of its open function; a second call
/// guards only what is new. Pushes and pops nothing.
void SToluaGuardReadOnly(lua_State* L);

/// tolua++'s event `event` ("__index" or "__newindex") of modules, found in the metatable the
/// runtime gives a module it makes in a scratch table; null when the runtime is not open.
lua_CFunction SToluaModuleEvent(lua_State* L, const char* event);

// Guarded wrappers (cmake/ToluaHooks.lua). Lua raises errors with longjmp,
// which must not leave a catch handler nor skip a destructor: a handler only
// composes the message into the wrapper's buffer (empty until then), and the wrapper
// raises it once the handler and the converted arguments are gone.

/// Size of a guarded wrapper's message buffer; a message keeps at most one
/// byte less.
const int SToluaGuardSize = 1024;

/// Writes "Exception of type '<typeName>' was thrown by function
/// '<function>'\nMessage: <message>" into `buffer`, cut to fit.
void SToluaGuardMessage(char (&buffer)[SToluaGuardSize], const char* typeName, const char* function,
                        const char* message);

/// Writes "Unknown exception thrown by function '<function>'" into `buffer`.
void SToluaGuardUnknown(char (&buffer)[SToluaGuardSize], const char* function);

/// Writes Lua's own memory error, "not enough memory", into `buffer`: what a growing wrapper
/// raises for memory its state may not have (SScriptGrowth).
void SToluaGuardOutOfMemory(char (&buffer)[SToluaGuardSize]);

/// Raises the text of `buffer` unchanged as the Lua error (never returns).
int SToluaGuardRaise(lua_State* L, const char* buffer);
