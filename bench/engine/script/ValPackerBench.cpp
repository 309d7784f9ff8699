// Encoding 1,000 tagged values from C++ with SScriptValPacker beside a
// hand-written encoder of the same bytes and beside msgpack-c packing the
// same values into a fixed buffer; decoding them onto a Lua stack beside
// msgpack-c unpacking its own bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <lua.hpp>
#include <msgpack.h>

#include "engine/script/SScriptValPacker.h"

namespace
{
constexpr int VALUE_COUNT = 1000;
// Holds the largest possible output with room to spare: by BHandEncoder's layout, 750 numbers take
// at most 5 bytes each and 250 texts at most 47 each, 15,500 bytes in all.
constexpr int32_t CAPACITY = 64 * 1024;

enum BValKind
{
    BVAL_INT,
    BVAL_UINT,
    BVAL_TEXT,
};

struct BValue
{
    BValKind kind;
    // Holds unsigned values too; the encoders cast it back to uint32_t, which loses nothing since
    // MakeValues keeps those below 70,000. It is 0 for a text.
    int32_t number;
    std::string text;
};

// Ids, counts, coordinates and names, in all the widths of the encoding.
std::vector<BValue> MakeValues()
{
    static const char* const words[] = {"",
                                        "a",
                                        "ok",
                                        "Sword of Dawn",
                                        "player_4711",
                                        "The quick brown fox jumps over the lazy dog"};
    std::vector<BValue> values;
    // A fixed start gives the same values in each run, so timings compare like with like.
    uint32_t seed = 99;
    for (int i = 0; i < VALUE_COUNT; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32. Multiplier and increment are both odd, so the
        // seed's parity alternates: even for even i, odd for odd i.
        seed = seed * 1664525u + 1013904223u;
        // Dropping one bit leaves 0 to 2^31 - 1, so the cast cannot turn negative.
        int32_t wide = int32_t(seed >> 1);
        switch (i % 8)
        {
        case 0:
        case 1:
            values.push_back({BVAL_INT, int32_t(seed % 200) - 100, {}});
            break;
        case 2:
            values.push_back({BVAL_INT, int32_t(seed % 60000) - 30000, {}});
            break;
        case 3:
            values.push_back({BVAL_INT, wide, {}});
            break;
        case 4:
            values.push_back({BVAL_UINT, int32_t(seed % 128), {}});
            break;
        case 5:
            // The range 0 to 69,999 straddles 65,535, so a few of these need the four-byte form.
            values.push_back({BVAL_UINT, int32_t(seed % 70000), {}});
            break;
        default:
            // Reached for i % 8 of 6 and 7. As the seed's parity follows i, the first draws from
            // words 0, 2 and 4 and the second from 1, 3 and 5; both cases are needed to reach the
            // whole table.
            values.push_back({BVAL_TEXT, 0, words[seed % 6]});
            break;
        }
    }
    return values;
}

const std::vector<BValue>& Values()
{
    // Built once, on the first call. The benchmarks call this before their timed loops, so
    // generating the values is not measured.
    static const std::vector<BValue> values = MakeValues();
    return values;
}

// The same bytes as SScriptValPacker, written as directly as C++ allows.
class BHandEncoder
{
public:
    BHandEncoder(char* buffer, size_t capacity) : m_out(buffer), m_end(buffer + capacity) {}

    // Picks the narrowest width whose symmetric range holds the value: -127 takes one byte after
    // the tag, but -128 takes two and -32768 takes four. The cast to unsigned keeps the two's
    // complement bits, so -5 becomes 0xFFFFFFFB and is written as 'r', 0xFB.
    bool Int(int32_t value)
    {
        uint32_t bits = uint32_t(value);
        if (value >= -127 && value <= 127)
            return Put('r', bits, 1);
        if (value >= -32767 && value <= 32767)
            return Put('h', bits, 2);
        return Put('i', bits, 4);
    }
    bool UInt(uint32_t value)
    {
        if (value <= 127)
            return Put('R', value, 1);
        if (value <= 65535)
            return Put('H', value, 2);
        return Put('u', value, 4);
    }
    // An empty text is a tag and two zero bytes, and a single character is a tag and that
    // character; neither has a terminator. Longer texts carry a two-byte length, the characters
    // and a zero: "ok" becomes 's', 2, 0, 'o', 'k', 0.
    bool Text(const char* text)
    {
        size_t length = std::strlen(text);
        if (length == 0)
            return Put('S', 0, 2);
        if (length == 1)
            return Put('o', uint8_t(text[0]), 1);
        // The 4 counts the tag, two length bytes and the terminator. Checking the whole size first
        // means the Put below cannot fail and no partial text is left behind.
        if (length > 0xFFFF || size_t(m_end - m_out) < length + 4)
            return false;
        Put('s', uint32_t(length), 2);
        std::memcpy(m_out, text, length);
        m_out += length;
        *m_out++ = '\0';
        return true;
    }
    size_t Length(const char* buffer) const { return size_t(m_out - buffer); }

private:
    // Writes the tag and the low `width` bytes of `bits`, lowest first whatever the host's byte
    // order: 300 with tag 'H' gives 'H', 0x2C, 0x01. Without room for all of it, nothing is
    // written.
    bool Put(char tag, uint32_t bits, size_t width)
    {
        if (size_t(m_end - m_out) < width + 1)
            return false;
        *m_out++ = tag;
        for (size_t i = 0; i < width; ++i)
            *m_out++ = char(bits >> (8 * i));
        return true;
    }

    char* m_out;
    char* m_end;
};

void BM_SScriptValPackerEncode(benchmark::State& state)
{
    const std::vector<BValue>& values = Values();
    std::vector<char> buffer(CAPACITY);
    for (auto _ : state)
    {
        SScriptValPacker packer;
        packer.Attach(buffer.data(), CAPACITY);
        for (const BValue& value : values)
        {
            int32_t done = value.kind == BVAL_INT    ? packer.PushInt(value.number)
                           : value.kind == BVAL_UINT ? packer.PushUInt(uint32_t(value.number))
                                                     : packer.PushString(value.text.c_str());
            if (!done)
                state.SkipWithError("a value did not fit");
        }
        // These two keep the compiler from discarding the writes to a buffer that nobody reads.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VALUE_COUNT);
}
BENCHMARK(BM_SScriptValPackerEncode);

void BM_HandWrittenEncode(benchmark::State& state)
{
    const std::vector<BValue>& values = Values();
    std::vector<char> buffer(CAPACITY);
    for (auto _ : state)
    {
        BHandEncoder encoder(buffer.data(), CAPACITY);
        for (const BValue& value : values)
        {
            bool done = value.kind == BVAL_INT    ? encoder.Int(value.number)
                        : value.kind == BVAL_UINT ? encoder.UInt(uint32_t(value.number))
                                                  : encoder.Text(value.text.c_str());
            if (!done)
                state.SkipWithError("a value did not fit");
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VALUE_COUNT);
}
BENCHMARK(BM_HandWrittenEncode);

// msgpack-c's writer into a fixed buffer, failing as the others do when full.
struct BFixedBuffer
{
    char* data;
    size_t length;
    size_t capacity;
};

int WriteFixed(void* target, const char* bytes, size_t length)
{
    auto* buffer = static_cast<BFixedBuffer*>(target);
    // `length` never exceeds `capacity`, so the subtraction cannot wrap.
    if (buffer->capacity - buffer->length < length)
        return -1;
    std::memcpy(buffer->data + buffer->length, bytes, length);
    buffer->length += length;
    return 0;
}

// Returns the bytes used, or 0 as soon as a write fails; the buffer may then hold the earlier
// values.
size_t MsgpackEncode(const std::vector<BValue>& values, BFixedBuffer& buffer)
{
    msgpack_packer packer;
    msgpack_packer_init(&packer, &buffer, WriteFixed);
    for (const BValue& value : values)
    {
        int failed;
        if (value.kind == BVAL_INT)
            failed = msgpack_pack_int32(&packer, value.number);
        else if (value.kind == BVAL_UINT)
            failed = msgpack_pack_uint32(&packer, uint32_t(value.number));
        else
        {
            size_t length = std::strlen(value.text.c_str());
            // A string is packed as a header with its length, then its body; a failed header skips
            // the body.
            failed = msgpack_pack_str(&packer, length) ||
                     msgpack_pack_str_body(&packer, value.text.c_str(), length);
        }
        if (failed)
            return 0;
    }
    return buffer.length;
}

void BM_MsgpackEncode(benchmark::State& state)
{
    const std::vector<BValue>& values = Values();
    std::vector<char> bytes(CAPACITY);
    for (auto _ : state)
    {
        // The length restarts at 0 in each iteration, so the same bytes are overwritten and the
        // allocation stays outside the timing.
        BFixedBuffer buffer{bytes.data(), 0, bytes.size()};
        if (!MsgpackEncode(values, buffer))
            state.SkipWithError("a value did not fit");
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VALUE_COUNT);
}
BENCHMARK(BM_MsgpackEncode);

void BM_SScriptValPackerDecode(benchmark::State& state)
{
    std::vector<char> buffer(CAPACITY);
    SScriptValPacker packer;
    packer.Attach(buffer.data(), CAPACITY);
    // Packed once before the loop, so only decoding is timed.
    for (const BValue& value : Values())
    {
        if (value.kind == BVAL_INT)
            packer.PushInt(value.number);
        else if (value.kind == BVAL_UINT)
            packer.PushUInt(uint32_t(value.number));
        else
            packer.PushString(value.text.c_str());
    }
    lua_State* L = luaL_newstate();
    for (auto _ : state)
    {
        if (!SScriptValPacker::PushPacked(L, buffer.data(), packer.GetLength()))
            state.SkipWithError("the values did not decode");
        if (lua_gettop(L) != VALUE_COUNT)
            state.SkipWithError("wrong number of values");
        // Without emptying the stack, the second iteration would find 2,000 values and fail the
        // count check.
        lua_settop(L, 0);
    }
    lua_close(L);
    state.SetItemsProcessed(int64_t(state.iterations()) * VALUE_COUNT);
}
BENCHMARK(BM_SScriptValPackerDecode);

void BM_MsgpackDecode(benchmark::State& state)
{
    std::vector<char> bytes(CAPACITY);
    BFixedBuffer buffer{bytes.data(), 0, bytes.size()};
    MsgpackEncode(Values(), buffer);
    msgpack_unpacked result;
    msgpack_unpacked_init(&result);
    for (auto _ : state)
    {
        size_t offset = 0;
        int count = 0;
        // Each call advances `offset` past one object. The loop ends at the end of the bytes or on
        // malformed data alike, so the count below tells them apart.
        while (msgpack_unpack_next(&result, bytes.data(), buffer.length, &offset) ==
               MSGPACK_UNPACK_SUCCESS)
        {
            benchmark::DoNotOptimize(result.data.type);
            ++count;
        }
        if (count != VALUE_COUNT)
            state.SkipWithError("wrong number of values");
    }
    // Frees the memory still held by the last unpacked object.
    msgpack_unpacked_destroy(&result);
    state.SetItemsProcessed(int64_t(state.iterations()) * VALUE_COUNT);
}
BENCHMARK(BM_MsgpackDecode);
} // namespace
