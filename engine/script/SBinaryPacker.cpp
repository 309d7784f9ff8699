#include "engine/script/SBinaryPacker.h"

#include <cstdlib>
#include <cstring>

#include <lua.hpp>
#include <tolua++.h>

#include "engine/script/SScriptBlocks.h"
#include "engine/script/SScriptValPacker.h"

namespace
{
// The length word in front of every record of WriteScriptVal.
constexpr int32_t RECORD_HEAD = 4;
} // namespace

SBinaryPacker::SBinaryPacker()
    : m_isRefMem(1), m_buffer(nullptr), m_capacity(0), m_position(0), m_lentExtent(0), m_charged(0)
{
}

SBinaryPacker::~SBinaryPacker()
{
    FreeRefMemory();
    ReleaseLent();
    m_buffer = nullptr;
    m_capacity = 0;
    m_position = 0;
}

void SBinaryPacker::LetGo(void* packer)
{
    SBinaryPacker* self = static_cast<SBinaryPacker*>(packer);
    self->m_buffer = nullptr;
    self->m_capacity = 0;
    self->m_position = 0;
    self->m_lentExtent = 0;
}

void SBinaryPacker::ReleaseLent()
{
    if (m_lentExtent)
    {
        SScriptBlocks::Release(this);
        m_lentExtent = 0;
    }
}

void SBinaryPacker::FreeRefMemory()
{
    if (m_isRefMem == 0 && m_buffer != nullptr && m_capacity != 0)
    {
        // What reads or writes inside the buffer lets go of it first.
        SScriptBlocks::ClearBuffer(this);
        std::free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
        SScriptMemory::Refund(m_account, m_charged);
        m_account.reset();
        m_charged = 0;
    }
}

void SBinaryPacker::Reinit(void* buffer, int32_t size)
{
    // A part of the packer's own buffer is freed with it just below: the
    // packer is then left without a buffer rather than over freed memory.
    const uintptr_t own = reinterpret_cast<uintptr_t>(m_buffer);
    const uintptr_t at = reinterpret_cast<uintptr_t>(buffer);
    if (m_isRefMem == 0 && own != 0 && at >= own && at - own < static_cast<uintptr_t>(m_capacity))
    {
        buffer = nullptr;
        size = 0;
    }
    FreeRefMemory();
    m_buffer = static_cast<uint8_t*>(buffer);
    m_capacity = size < 0 ? 0 : size;
    m_position = 0;
    m_isRefMem = 1;
    // Lent memory that scripts may name is let go of when it goes.
    m_lentExtent = buffer != nullptr && SScriptBlocks::Attach(this, &SBinaryPacker::LetGo, buffer,
                                                              static_cast<uint64_t>(m_capacity))
                       ? 1
                       : 0;
}

uint64_t SBinaryPacker::NeededCapacity(uint32_t size, uint32_t unit)
{
    if (unit == 0)
    {
        return size;
    }
    uint64_t step = static_cast<uint64_t>(unit) * 1024u;
    return (static_cast<uint64_t>(size) + step - 1) & ~(step - 1);
}

void SBinaryPacker::ChkReinit(uint32_t size, uint32_t unit)
{
    ScriptChkReinit(nullptr, size, unit);
}

void SBinaryPacker::Reallocinit(uint32_t size, uint32_t unit)
{
    Allocate(nullptr, size, unit);
}

void SBinaryPacker::ScriptChkReinit(lua_State* L, uint32_t size, uint32_t unit)
{
    uint64_t needed = NeededCapacity(size, unit);
    if (m_isRefMem == 0 && m_buffer != nullptr && static_cast<uint64_t>(m_capacity) >= needed)
    {
        m_position = 0;
        return;
    }
    Allocate(L, size, unit);
}

void SBinaryPacker::ScriptReallocinit(lua_State* L, uint32_t size, uint32_t unit)
{
    Allocate(L, size, unit);
}

void SBinaryPacker::Allocate(lua_State* L, uint32_t size, uint32_t unit)
{
    // The old buffer goes first: its bytes no longer count when the new ones are.
    FreeRefMemory();
    ReleaseLent();
    m_buffer = nullptr;
    m_capacity = 0;
    m_position = 0;
    m_isRefMem = 0;
    uint64_t needed = NeededCapacity(size, unit);
    // A capacity the 32-bit fields cannot hold leaves the packer without a
    // buffer instead of wrapping to a small one.
    if (needed == 0 || needed > 0x7FFFFFFFu)
    {
        return;
    }
    // A failed allocation, or one the state's limit refuses, keeps the
    // capacity without a buffer; every write checks the buffer first.
    m_capacity = static_cast<int32_t>(needed);
    SScriptMemory::Account account;
    if (L != nullptr && !SScriptMemory::Charge(L, needed, &account))
    {
        return;
    }
    m_buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(needed)));
    if (m_buffer == nullptr)
    {
        SScriptMemory::Refund(account, needed);
        return;
    }
    m_account = account;
    m_charged = account != nullptr ? needed : 0;
    SScriptBlocks::SetBuffer(this, m_buffer, static_cast<size_t>(needed));
}

void SBinaryPacker::Clear()
{
    m_position = 0;
}

int32_t SBinaryPacker::Fits(int32_t count) const
{
    return m_buffer != nullptr && m_capacity != 0 && count >= 0 && m_position >= 0 &&
                   m_capacity - m_position >= count
               ? 1
               : 0;
}

int32_t SBinaryPacker::WriteLE(uint32_t value, int32_t count)
{
    if (!Fits(count))
    {
        return 0;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        m_buffer[m_position + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    m_position += count;
    return 1;
}

int32_t SBinaryPacker::WriteInt(int32_t value)
{
    return WriteLE(static_cast<uint32_t>(value), 4);
}

int32_t SBinaryPacker::WriteUInt(uint32_t value)
{
    return WriteLE(value, 4);
}

int32_t SBinaryPacker::WriteShort(int16_t value)
{
    return WriteLE(static_cast<uint16_t>(value), 2);
}

int32_t SBinaryPacker::WriteUShort(uint16_t value)
{
    return WriteLE(value, 2);
}

int32_t SBinaryPacker::WriteChar(int8_t value)
{
    return WriteLE(static_cast<uint8_t>(value), 1);
}

int32_t SBinaryPacker::WriteByte(uint8_t value)
{
    return WriteLE(value, 1);
}

int32_t SBinaryPacker::WritePBuff(const void* data, int32_t length)
{
    if (data == nullptr || !Fits(length))
    {
        return 0;
    }
    // The source may be this packer's own written bytes.
    std::memmove(m_buffer + m_position, data, static_cast<size_t>(length));
    m_position += length;
    return 1;
}

int32_t SBinaryPacker::WriteBinary(const SBinaryPacker* other)
{
    // A packer without a buffer has nothing to copy from: refused as null data.
    return other != nullptr ? WritePBuff(other->m_buffer, other->m_position) : 0;
}

int32_t SBinaryPacker::WriteString(const char* text)
{
    if (text == nullptr)
    {
        return 0;
    }
    size_t length = std::strlen(text);
    if (length >= 0x7FFFFFFFu)
    {
        return 0;
    }
    return WritePBuff(text, static_cast<int32_t>(length) + 1);
}

int32_t SBinaryPacker::MoveToPos(int32_t pos)
{
    if (m_buffer == nullptr || m_capacity == 0 || pos < 0 || pos >= m_capacity)
    {
        return 0;
    }
    m_position = pos;
    return 1;
}

int32_t SBinaryPacker::MoveFront(int32_t n)
{
    if (m_buffer == nullptr || m_capacity == 0)
    {
        return 0;
    }
    int64_t target = static_cast<int64_t>(m_position) + n;
    if (target < 0 || target > m_capacity)
    {
        return 0;
    }
    m_position = static_cast<int32_t>(target);
    return 1;
}

int32_t SBinaryPacker::IsValid() const
{
    return m_buffer != nullptr && m_capacity != 0 ? 1 : 0;
}

void* SBinaryPacker::GetCurPtr() const
{
    return GetCurBytePtr();
}

SPBYTE SBinaryPacker::GetCurBytePtr() const
{
    return m_buffer != nullptr ? m_buffer + m_position : nullptr;
}

int SBinaryPacker::WriteScriptVal(lua_State* L)
{
    int top = lua_gettop(L);
    tolua_Error error;
    SBinaryPacker* packer = nullptr;
    if (top >= 1 && lua_type(L, 1) == LUA_TUSERDATA &&
        tolua_isusertype(L, 1, "SBinaryPacker", 0, &error))
    {
        packer = static_cast<SBinaryPacker*>(tolua_tousertype(L, 1, nullptr));
    }
    int32_t result = 0;
    if (packer != nullptr && packer->Fits(RECORD_HEAD))
    {
        int32_t head = packer->m_position;
        packer->WriteUInt(0);
        SScriptValPacker values;
        values.Attach(reinterpret_cast<char*>(packer->m_buffer + packer->m_position),
                      packer->m_capacity - packer->m_position);
        // Encoding failures leave the zero length: an empty record. The
        // values are on the calling thread's stack, which inside a coroutine
        // is not the environment's own.
        if (values.PushScriptVals(L, 2, top - 1))
        {
            uint32_t length = static_cast<uint32_t>(values.GetLength());
            for (int i = 0; i < RECORD_HEAD; ++i)
            {
                packer->m_buffer[head + i] = static_cast<uint8_t>(length >> (8 * i));
            }
            packer->m_position += values.GetLength();
            result = 1;
        }
    }
    lua_settop(L, top);
    lua_pushnumber(L, result); // ... result
    return 1;
}
