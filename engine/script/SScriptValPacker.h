#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/io/SByteWriter.h"

class IScriptEnv;
struct lua_State;

/// Writer of the packed script value encoding, the wire format of remote
/// calls to and from the game server: each value is a tag byte and a payload
/// whose width depends on the value, little-endian, unaligned, with no count.
///
///   'r' i8, 'h' i16, 'i' i32          signed integers (narrowest form)
///   'R' u8 (0..127), 'H' u16, 'u' u32 unsigned integers
///   'o' c                              a one-byte string
///   'S' 00 00                          the empty string
///   's' u16 length, bytes, 00          strings of two or more bytes
///   't' key value ... 'n'              a table
///   'n'                                nil (and the end of a table)
///   'B' u16 length, bytes              a binary block (an SBinaryPacker)
///   'b', 'f' f32                       read only: the empty string, a float
///
/// The writer fills a buffer its caller owns; every push writes its whole
/// value and returns 1, or writes nothing and returns 0 when it does not fit.
/// The server reads the same bytes, so the forms (-128 as 'h', 'R' only up
/// to 127) are kept exactly. Runs on the thread that owns the environment.
class SScriptValPacker
{
public:
    /// Tables nested deeper than this fail both the encoding and the decoding.
    static constexpr int32_t MAX_TABLE_DEPTH = 32;
    /// The longest string in bytes: its length is a 16-bit field.
    static constexpr size_t MAX_STRING = 0xFFFF;

    SScriptValPacker() : m_buffer(nullptr), m_capacity(0), m_length(0) {}

    /// Attaches `buffer` of `capacity` bytes (not owned; the length is kept);
    /// 0 when a buffer is attached already or `buffer` is null.
    int32_t Attach(char* buffer, int32_t capacity)
    {
        if (m_buffer != nullptr || buffer == nullptr)
            return 0;
        m_buffer = buffer;
        m_capacity = capacity;
        return 1;
    }
    /// Bytes written so far.
    int32_t GetLength() const { return m_length; }

    // The pushes of numbers and short strings are written here, inline: the
    // request builders call them for every argument.

    /// 'r', 'h' or 'i'; 0 when it does not fit.
    int32_t PushInt(int32_t value)
    {
        uint32_t bits = static_cast<uint32_t>(value);
        if (value >= -127 && value <= 127)
            return PutTagged('r', bits, 1);
        if (value >= -32767 && value <= 32767)
            return PutTagged('h', bits, 2);
        return PutTagged('i', bits, 4);
    }
    /// 'R', 'H' or 'u'; 0 when it does not fit.
    int32_t PushUInt(uint32_t value)
    {
        if (value <= 127)
            return PutTagged('R', value, 1);
        if (value <= 65535)
            return PutTagged('H', value, 2);
        return PutTagged('u', value, 4);
    }
    /// 'S', 'o' or 's' by length; 0 for null text, a text of 65536 bytes or
    /// more, or when it does not fit.
    int32_t PushString(const char* text)
    {
        if (text == nullptr)
            return 0;
        size_t length = std::strlen(text);
        if (length == 0)
            return PutTagged('S', 0, 2);
        if (length == 1)
            return PutTagged('o', static_cast<unsigned char>(text[0]), 1);
        return PushLongString(text, length);
    }
    /// 't'; 0 when it does not fit.
    int32_t PushTableBegin();
    /// 'n' (nil, or the end of a table); 0 when it does not fit.
    int32_t PushNil();
    /// PushInt of the key, then PushUInt of the value; 0 at the first that
    /// does not fit (the key stays written).
    int32_t PushTableKeyVal(int32_t key, uint32_t value);

    /// Pushes up to eight values by type (int and shorter integers with
    /// PushInt, unsigned int with PushUInt, texts with PushString); 0 at the
    /// first that does not fit, the values before it staying written.
    template <class... Values> int32_t PushVal(Values... values)
    {
        static_assert(sizeof...(Values) <= 8, "PushVal takes at most eight values");
        return (PushOne(values) && ...) ? 1 : 0;
    }

    /// Encodes the `count` Lua values from stack index `first` (1 or more) of
    /// `L`, a Lua thread of an environment: nil, numbers (positive whole
    /// numbers unsigned, others truncated to signed), strings (cut at a zero
    /// byte), tables and SBinaryPacker objects. 0 for a null state, an index
    /// outside the stack, another type, a table nested deeper than
    /// MAX_TABLE_DEPTH or a value that does not fit; what was written before
    /// the failure stays. 1 for a count of 0 or less.
    /// Lua C functions pass their own `L`, since inside a coroutine the
    /// values are on the coroutine's stack, not the environment's.
    int32_t PushScriptVals(lua_State* L, int32_t first, int32_t count);
    /// PushScriptVals on the stack of the environment's main state.
    int32_t PushScriptVals(IScriptEnv& env, int32_t first, int32_t count);
    /// PushScriptVals; 0 for a null environment.
    int32_t PushEnvValues(IScriptEnv* env, int32_t first, int32_t count);

    /// Decodes `length` bytes at `data` and pushes each value onto the stack
    /// of `L`; 1 when all decoded (also for a length of 0 or less), 0 at the
    /// first value that does not (a truncated value, an unknown tag, a table
    /// without its end or nested too deep, a NaN key, a binary block where
    /// SBinaryPacker is not registered with a collector, or no stack room);
    /// the values before it stay pushed. 0 for null data. Writes the zero
    /// terminators of strings into `data`. Never raises a Lua error but for
    /// out-of-memory. A binary block becomes a Lua-owned SBinaryPacker.
    static int32_t PushPacked(lua_State* L, char* data, int32_t length);

private:
    template <class T> int32_t PushOne(T value)
    {
        if constexpr (std::is_same_v<T, unsigned int>)
        {
            return PushUInt(value);
        }
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        {
            return PushString(value);
        }
        else if constexpr (std::is_integral_v<T> && sizeof(T) <= sizeof(int32_t))
        {
            return PushInt(static_cast<int32_t>(value));
        }
        else
        {
            static_assert(std::is_same_v<T, void>, "no packed form for this type");
            return 0;
        }
    }

    // Writes the tag and the low `width` bytes of `bits`, least significant
    // first, when they fit.
    int32_t PutTagged(char tag, uint32_t bits, int32_t width)
    {
        // The members are read once, into locals: a store through char*
        // could otherwise make the compiler read them again after every
        // byte. The writer stores the bytes one by one: gathered in a small
        // array and copied on, they would be read back wider than they were
        // written, which stalls the processor's store forwarding.
        char* buffer = m_buffer;
        const int32_t length = m_length;
        if (buffer == nullptr || m_capacity - length < width + 1)
            return 0;
        char* out = buffer + length;
        out[0] = tag;
        SByteWriter field(out + 1, static_cast<size_t>(width));
        if (width == 1)
            field.Write(static_cast<uint8_t>(bits));
        else if (width == 2)
            field.Write(static_cast<uint16_t>(bits));
        else
            field.Write(bits);
        m_length = length + width + 1;
        return 1;
    }
    // 's' for a text of `length` (2 or more) bytes.
    int32_t PushLongString(const char* text, size_t length)
    {
        char* buffer = m_buffer;
        const int32_t used = m_length;
        if (length > MAX_STRING || buffer == nullptr ||
            m_capacity - used < static_cast<int32_t>(length) + 4)
            return 0;
        char* out = buffer + used;
        out[0] = 's';
        SByteWriter(out + 1, 2).Write(static_cast<uint16_t>(length));
        std::memcpy(out + 3, text, length);
        out[3 + length] = '\0';
        m_length = used + static_cast<int32_t>(length) + 4;
        return 1;
    }
    // Free bytes: capacity minus length.
    int32_t Free() const;
    // Writes `count` bytes when they fit.
    int32_t Write(const void* bytes, int32_t count);
    // Encodes the Lua value at absolute index `index` inside `depth` tables.
    int32_t PushLuaValue(lua_State* L, int index, int32_t depth);

    char* m_buffer; // not owned; null until attached
    int32_t m_capacity;
    int32_t m_length;
};
