#include "engine/script/SScriptValPacker.h"

#include <cmath>
#include <cstring>
#include <new>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SToluaObjectCache.h"
#include "engine/script/SToluaSupport.h"

namespace
{
const char* const VALPACKER_PACKER_TYPE = "SBinaryPacker";
// Blocks and strings carry a 16-bit length.
constexpr size_t MAX_BLOCK = 0xFFFF;
// A positive number this close to its unsigned conversion counts as whole.
// The constant is the single-precision 0.0001 that the peers use.
constexpr double WHOLE_TOLERANCE = static_cast<double>(0.0001f);

// The little-endian field that follows the tag of the value in the `n` (1 or more) bytes at
// `data`; false, `*field` untouched, when the value is cut short.
template <typename T> bool ReadField(const char* data, int32_t n, T* field)
{
    return SByteReader(data, static_cast<size_t>(n)).ReadAt(1, field);
}

// Decodes one value of at most `n` bytes at `data` inside `depth` tables and
// pushes it; its size goes to `used` and its tag to `tag`. 0, pushing
// nothing, when it does not decode. With `roomChecked` the caller has made
// sure of the stack room the value needs.
int32_t DecodeOne(lua_State* L, char* data, int32_t n, int32_t depth, int32_t* used, char* tag,
                  bool roomChecked = false)
{
    if (n < 1 || (!roomChecked && !lua_checkstack(L, 4)))
    {
        return 0;
    }
    *tag = data[0];
    switch (data[0])
    {
    case 'r':
    case 'R':
    case 'o':
        if (n < 2)
        {
            return 0;
        }
        if (data[0] == 'r')
        {
            lua_pushnumber(L, static_cast<int8_t>(data[1])); // value
        }
        else if (data[0] == 'R')
        {
            lua_pushnumber(L, static_cast<uint8_t>(data[1])); // value
        }
        else
        {
            // Pushed as a zero-terminated text like the other strings.
            char text[2] = {data[1], '\0'};
            lua_pushstring(L, text); // value
        }
        *used = 2;
        return 1;
    case 'h':
    case 'H':
    {
        uint16_t bits = 0;
        if (!ReadField(data, n, &bits))
        {
            return 0;
        }
        if (data[0] == 'h')
        {
            lua_pushnumber(L, static_cast<int16_t>(bits)); // value
        }
        else
        {
            lua_pushnumber(L, bits); // value
        }
        *used = 3;
        return 1;
    }
    case 'i':
    case 'u':
    case 'f':
    {
        uint32_t bits = 0;
        if (!ReadField(data, n, &bits))
        {
            return 0;
        }
        if (data[0] == 'i')
        {
            lua_pushnumber(L, static_cast<int32_t>(bits)); // value
        }
        else if (data[0] == 'u')
        {
            lua_pushnumber(L, bits); // value
        }
        else
        {
            float value;
            std::memcpy(&value, &bits, sizeof(value));
            lua_pushnumber(L, static_cast<lua_Number>(value)); // value
        }
        *used = 5;
        return 1;
    }
    case 'S':
    {
        if (n < 2)
        {
            return 0;
        }
        int32_t length = static_cast<uint8_t>(data[1]);
        if (n < length + 3)
        {
            return 0;
        }
        // The terminator's place: a buffer from the writer holds 0 there.
        data[length + 2] = '\0';
        lua_pushstring(L, data + 2); // value
        *used = length + 3;
        return 1;
    }
    case 's':
    {
        uint16_t field = 0;
        if (!ReadField(data, n, &field))
        {
            return 0;
        }
        int32_t length = field;
        if (n < length + 4)
        {
            return 0;
        }
        data[length + 3] = '\0';
        lua_pushstring(L, data + 3); // value
        *used = length + 4;
        return 1;
    }
    case 'B':
    {
        uint16_t field = 0;
        if (!ReadField(data, n, &field))
        {
            return 0;
        }
        int32_t length = field;
        if (n < length + 3 || !SToluaHasCollector(L, VALPACKER_PACKER_TYPE))
        {
            return 0;
        }
        SBinaryPacker* packer = new (std::nothrow) SBinaryPacker();
        if (packer == nullptr)
        {
            return 0;
        }
        // Its buffer counts against the state's memory limit; past it the
        // write below fails.
        packer->ScriptChkReinit(L, static_cast<uint32_t>(length), 1);
        if (length > 0 && !packer->WritePBuff(data + 3, length))
        {
            delete packer;
            return 0;
        }
        SToluaPushUserTypeOwned(L, packer, VALPACKER_PACKER_TYPE); // value
        *used = length + 3;
        return 1;
    }
    case 'b':
        lua_pushstring(L, ""); // value
        *used = 1;
        return 1;
    case 'n':
        lua_pushnil(L); // nil
        *used = 1;
        return 1;
    case 't':
    {
        if (depth >= SScriptValPacker::MAX_TABLE_DEPTH)
        {
            return 0;
        }
        int top = lua_gettop(L);
        lua_newtable(L); // table
        int32_t pos = 1;
        for (;;)
        {
            int32_t size = 0;
            char keyTag = 0;
            if (!DecodeOne(L, data + pos, n - pos, depth + 1, &size, &keyTag)) // table key
            {
                lua_settop(L, top); //
                return 0;
            }
            pos += size;
            if (keyTag == 'n')
            {
                lua_pop(L, 1); // table
                break;
            }
            char valueTag = 0;
            if (!DecodeOne(L, data + pos, n - pos, depth + 1, &size, &valueTag)) // table key value
            {
                lua_settop(L, top); //
                return 0;
            }
            pos += size;
            // Lua refuses a NaN key with an error, which must not escape.
            if (lua_type(L, -2) == LUA_TNUMBER && std::isnan(lua_tonumber(L, -2)))
            {
                lua_settop(L, top); //
                return 0;
            }
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 2); // table
            }
            else
            {
                lua_rawset(L, -3); // table
            }
        }
        *used = pos;
        return 1;
    }
    default:
        return 0;
    }
}
} // namespace

int32_t SScriptValPacker::Free() const
{
    return m_buffer != nullptr ? m_capacity - m_length : 0;
}

int32_t SScriptValPacker::Write(const void* bytes, int32_t count)
{
    if (count < 0 || Free() < count)
    {
        return 0;
    }
    if (count > 0)
    {
        std::memcpy(m_buffer + m_length, bytes, static_cast<size_t>(count));
        m_length += count;
    }
    return 1;
}

int32_t SScriptValPacker::PushTableBegin()
{
    const char tag = 't';
    return Write(&tag, 1);
}

int32_t SScriptValPacker::PushNil()
{
    const char tag = 'n';
    return Write(&tag, 1);
}

int32_t SScriptValPacker::PushTableKeyVal(int32_t key, uint32_t value)
{
    return PushInt(key) && PushUInt(value) ? 1 : 0;
}

int32_t SScriptValPacker::PushScriptVals(IScriptEnv& env, int32_t first, int32_t count)
{
    return PushScriptVals(env.GetLuaState(), first, count);
}

int32_t SScriptValPacker::PushScriptVals(lua_State* L, int32_t first, int32_t count)
{
    if (L == nullptr || first < 1)
    {
        return 0;
    }
    if (count <= 0)
    {
        return 1;
    }
    if (static_cast<int64_t>(lua_gettop(L)) < static_cast<int64_t>(first) + count - 1)
    {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        if (!PushLuaValue(L, first + i, 0))
        {
            return 0;
        }
    }
    return 1;
}

int32_t SScriptValPacker::PushEnvValues(IScriptEnv* env, int32_t first, int32_t count)
{
    return env != nullptr ? PushScriptVals(*env, first, count) : 0;
}

int32_t SScriptValPacker::PushPacked(lua_State* L, char* data, int32_t length)
{
    if (L == nullptr || data == nullptr)
    {
        return 0;
    }
    // Stack room is asked for in batches: each top-level value leaves one
    // slot used and needs at most 4 while it is decoded (nested tables ask
    // for their own).
    constexpr int32_t ROOM_BATCH = 64;
    int32_t room = 0;
    int32_t pos = 0;
    while (pos < length)
    {
        if (room < 4)
        {
            if (!lua_checkstack(L, ROOM_BATCH))
            {
                return 0;
            }
            room = ROOM_BATCH;
        }
        int32_t used = 0;
        char tag = 0;
        if (!DecodeOne(L, data + pos, length - pos, 0, &used, &tag, true)) // ... value
        {
            return 0;
        }
        --room;
        pos += used;
    }
    return 1;
}

int32_t SScriptValPacker::PushLuaValue(lua_State* L, int index, int32_t depth)
{
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        return PushNil();
    case LUA_TNUMBER:
    {
        double x = lua_tonumber(L, index);
        uint32_t u = SToluaToUInt32(x);
        if (x > 0 && std::fabs(static_cast<double>(u) - x) < WHOLE_TOLERANCE)
        {
            return PushUInt(u);
        }
        return PushInt(SToluaToInt32(x));
    }
    case LUA_TSTRING:
        return PushString(lua_tostring(L, index));
    case LUA_TTABLE:
    {
        // Also ends a table that holds itself.
        if (depth >= MAX_TABLE_DEPTH || !lua_checkstack(L, 4) || !PushTableBegin())
        {
            return 0;
        }
        int top = lua_gettop(L);
        lua_pushnil(L);                 // nil
        while (lua_next(L, index) != 0) // key value
        {
            int key = lua_gettop(L) - 1;
            if (!PushLuaValue(L, key, depth + 1) || !PushLuaValue(L, key + 1, depth + 1))
            {
                lua_settop(L, top); //
                return 0;
            }
            lua_pop(L, 1); // key
        }
        return PushNil();
    }
    case LUA_TUSERDATA:
    {
        tolua_Error error;
        if (!lua_checkstack(L, 4) || !tolua_isusertype(L, index, VALPACKER_PACKER_TYPE, 0, &error))
        {
            return 0;
        }
        const SBinaryPacker* packer =
            static_cast<const SBinaryPacker*>(tolua_tousertype(L, index, nullptr));
        if (packer == nullptr)
        {
            return 0;
        }
        int32_t length = packer->GetPackedSize();
        const void* bytes = packer->GetPtr();
        if (length < 0 || static_cast<size_t>(length) > MAX_BLOCK ||
            (bytes == nullptr && length > 0) || Free() < length + 3)
        {
            return 0;
        }
        char head[3] = {'B'};
        SByteWriter(head, sizeof(head)).WriteAt(1, static_cast<uint16_t>(length));
        Write(head, 3);
        if (length > 0)
        {
            Write(bytes, length);
        }
        return 1;
    }
    default:
        // Booleans, functions, threads and light userdata have no packed form.
        return 0;
    }
}
