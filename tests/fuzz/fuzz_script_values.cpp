#include <cstring>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptValPacker.h"
#include "tests/fuzz/TFuzzTarget.h"

// Generated from tests/engine/script/pkg/TestPacker.pkg: registers the binary
// packer with a collector, as the game's package does.
int tolua_TestPacker_open(lua_State* tolua_S);

// Packed script values from the game server, decoded onto a Lua stack as the
// arguments of a script call are. Whatever decodes must encode again, and
// the encodings must settle after one round.
namespace fuzz_script_values
{
class Environment
{
public:
    Environment() : m_env(SCreateScriptEnv("Client"))
    {
        if (m_env != nullptr)
            tolua_TestPacker_open(m_env->GetLuaState());
    }
    ~Environment()
    {
        if (m_env != nullptr)
            m_env->Release();
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    lua_State* State() const { return m_env != nullptr ? m_env->GetLuaState() : nullptr; }

private:
    IScriptEnv* m_env;
};

// Encodes the whole stack; the bytes, or empty when the encoding failed.
std::vector<char> EncodeStack(lua_State* L, int32_t capacity)
{
    std::unique_ptr<char[]> buffer(new char[capacity]);
    SScriptValPacker packer;
    TFUZZ_CHECK(packer.Attach(buffer.get(), capacity) == 1);
    if (packer.PushScriptVals(L, 1, lua_gettop(L)) != 1)
        return {};
    TFUZZ_CHECK(packer.GetLength() <= capacity);
    return std::vector<char>(buffer.get(), buffer.get() + packer.GetLength());
}
} // namespace fuzz_script_values

TFUZZ_TARGET(script_values)
{
    if (size > 1u << 16)
        return;
    static fuzz_script_values::Environment environment;
    lua_State* L = environment.State();
    TFUZZ_CHECK(L != nullptr);
    if (L == nullptr)
        return;
    lua_settop(L, 0);
    // The decoder writes string terminators into its input: an exact copy.
    std::unique_ptr<char[]> input(new char[size + (size == 0 ? 1 : 0)]);
    std::memcpy(input.get(), data, size);
    const int32_t decoded =
        SScriptValPacker::PushPacked(L, input.get(), static_cast<int32_t>(size));
    if (decoded != 1 || lua_gettop(L) == 0)
    {
        lua_settop(L, 0);
        return;
    }
    // Every value that decodes has a packed form, in at most three times its
    // bytes (the one-byte empty string 'b' becomes 'S' and two zero bytes).
    // Encoding loses what the format cannot hold (numbers become integers,
    // so keys may merge, and strings end at a zero byte); from the second
    // round on nothing may change but the order of table keys: the same
    // number of values and bytes.
    const int32_t capacity = static_cast<int32_t>(size) * 3 + 16;
    std::vector<char> first = fuzz_script_values::EncodeStack(L, capacity);
    lua_settop(L, 0);
    TFUZZ_CHECK(!first.empty());
    if (first.empty())
        return;
    std::vector<char> copy(first);
    TFUZZ_CHECK(SScriptValPacker::PushPacked(L, copy.data(), static_cast<int32_t>(copy.size())) ==
                1);
    const int32_t count = lua_gettop(L);
    std::vector<char> second = fuzz_script_values::EncodeStack(L, capacity);
    lua_settop(L, 0);
    TFUZZ_CHECK(!second.empty());
    copy = second;
    TFUZZ_CHECK(SScriptValPacker::PushPacked(L, copy.data(), static_cast<int32_t>(copy.size())) ==
                1);
    TFUZZ_CHECK(lua_gettop(L) == count);
    std::vector<char> third = fuzz_script_values::EncodeStack(L, capacity);
    TFUZZ_CHECK(third.size() == second.size());
    lua_settop(L, 0);
}
