/*
 * Keeps a registry of memory extents, keyed by start address, and tells each user of an extent
 * when it goes. Two side maps lead from an owner or a user back to the start address of its
 * extent, so the three maps must change together under the one mutex. The public methods take the
 * lock, and the helpers above them expect it to be held. Extents leave through Erase, which
 * detaches the users first, and new ones are recorded only after whatever they overlap has been
 * erased, so recorded extents stay disjoint.
 */
#include "engine/script/SScriptBlocks.h"

#include "engine/base/core/SMemory.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// One entry in an extent's list; `object` is also the key in g_users that leads back to the
// extent.
struct User
{
    void* object;
    SScriptBlocks::Detach detach;
};

// Either a script block, matched by `state`, or a buffer, found through `owner`; the other pointer
// is null.
struct Extent
{
    size_t size;
    const void* owner; // null for a script block
    bool scriptBlock;
    std::vector<User> users;
    const void* state; // the memory record of a script block's state (may be null)
};

using Extents = std::map<uintptr_t, Extent>;

// The extents by start, who owns which, and which extent each user uses,
// guarded by their mutex.
std::mutex g_blocksMutex;
Extents g_extents;
std::unordered_map<const void*, uintptr_t> g_owned;
std::unordered_map<void*, uintptr_t> g_users;

uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// The extent that holds [address, address + length), or the end.
Extents::iterator Holding(uintptr_t address, uint64_t length)
{
    // Extents are disjoint, so only the last one starting at or before the address can hold it.
    Extents::iterator it = g_extents.upper_bound(address);
    if (it == g_extents.begin())
    {
        return g_extents.end();
    }
    --it;
    uint64_t offset = address - it->first;
    // Comparing with what is left after the offset avoids a sum that could wrap. In a 16-byte
    // extent, offset 8 with length 8 fits and length 9 does not; offset 16 passes only with length
    // 0.
    if (offset > it->second.size || length > it->second.size - offset)
    {
        return g_extents.end();
    }
    return it;
}

// Removes the extent after its users have let go of it.
void Erase(Extents::iterator it)
{
    for (const User& user : it->second.users)
    {
        g_users.erase(user.object);
        user.detach(user.object);
    }
    if (it->second.owner != nullptr)
    {
        g_owned.erase(it->second.owner);
    }
    g_extents.erase(it);
}

// Memory at [start, start + size) is new: an extent recorded over it is of
// memory freed without being forgotten, and goes.
void EraseOverlapping(uintptr_t start, size_t size)
{
    Extents::iterator it = g_extents.upper_bound(start);
    if (it != g_extents.begin())
    {
        Extents::iterator before = std::prev(it);
        // At most one earlier extent can reach into the new range; an equal start counts even when
        // a size is 0.
        if (before->first + before->second.size > start || before->first == start)
        {
            it = before;
        }
    }
    while (it != g_extents.end() && (it->first < start + size || it->first == start))
    {
        // The iterator steps on before its element is erased, which leaves the other map iterators
        // valid.
        Erase(it++);
    }
}

// Drops the user from both its extent's list and g_users without calling detach, since the user
// itself is letting go.
void ReleaseLocked(void* user)
{
    auto used = g_users.find(user);
    if (used == g_users.end())
    {
        return;
    }
    Extents::iterator extent = g_extents.find(used->second);
    if (extent != g_extents.end())
    {
        std::vector<User>& users = extent->second.users;
        users.erase(std::remove_if(users.begin(), users.end(),
                                   [user](const User& entry) { return entry.object == user; }),
                    users.end());
    }
    g_users.erase(used);
}

// Expects the lock to be held, so that SetBuffer can clear and record in one step.
void ClearLocked(const void* owner)
{
    auto owned = g_owned.find(owner);
    if (owned == g_owned.end())
    {
        return;
    }
    Extents::iterator extent = g_extents.find(owned->second);
    if (extent == g_extents.end())
    {
        g_owned.erase(owned);
        return;
    }
    Erase(extent);
}
} // namespace

void SScriptBlocks::AddScriptBlock(void* block, size_t size, const void* state)
{
    if (block == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    // Must come before the assignment, which would overwrite an extent with the same start and
    // lose its users undetached.
    EraseOverlapping(Address(block), size);
    g_extents[Address(block)] = Extent{size, nullptr, true, {}, state};
}

int32_t SScriptBlocks::TakeScriptBlock(void* block, const void* state, size_t* size)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    Extents::iterator it = g_extents.find(Address(block));
    // The address must be the exact start of the block, and a block recorded for another state is
    // not matched.
    if (block == nullptr || it == g_extents.end() || !it->second.scriptBlock ||
        it->second.state != state)
    {
        return 0;
    }
    // The size is read before Erase, which invalidates the iterator.
    if (size != nullptr)
    {
        *size = it->second.size;
    }
    Erase(it);
    return 1;
}

int32_t SScriptBlocks::FindScriptBlock(const void* block, const void* state, size_t* size)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    Extents::iterator it = g_extents.find(Address(block));
    if (block == nullptr || it == g_extents.end() || !it->second.scriptBlock ||
        it->second.state != state)
    {
        return 0;
    }
    if (size != nullptr)
    {
        *size = it->second.size;
    }
    return 1;
}

void SScriptBlocks::FreeScriptBlocks(const void* state)
{
    if (state == nullptr)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    // Extents are ordered by address, not by state, so the whole map is walked.
    for (Extents::iterator it = g_extents.begin(); it != g_extents.end();)
    {
        if (!it->second.scriptBlock || it->second.state != state)
        {
            ++it;
            continue;
        }
        // Whatever reads or writes the block (a packer the engine keeps) lets go of it first.
        void* block = reinterpret_cast<void*>(it->first);
        Erase(it++);
        SCFree(block);
    }
}

void SScriptBlocks::SetBuffer(const void* owner, const void* buffer, size_t size)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    // The old extent goes even when the new buffer is null, which makes that call equal to
    // ClearBuffer.
    ClearLocked(owner);
    if (buffer == nullptr)
    {
        return;
    }
    EraseOverlapping(Address(buffer), size);
    g_extents[Address(buffer)] = Extent{size, owner, false, {}, nullptr};
    g_owned[owner] = Address(buffer);
}

void SScriptBlocks::ClearBuffer(const void* owner)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    ClearLocked(owner);
}

int32_t SScriptBlocks::Contains(const void* address, uint64_t length)
{
    if (address == nullptr)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    return Holding(Address(address), length) != g_extents.end() ? 1 : 0;
}

uint64_t SScriptBlocks::Room(const void* address)
{
    if (address == nullptr)
    {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    Extents::iterator extent = Holding(Address(address), 0);
    // Address 10 bytes into a 16-byte extent gives 6.
    return extent != g_extents.end() ? extent->second.size - (Address(address) - extent->first) : 0;
}

int32_t SScriptBlocks::Attach(void* user, Detach detach, const void* address, uint64_t length)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    // Released before the checks, so a failed attach leaves the user with no extent, and a user is
    // never listed in two.
    ReleaseLocked(user);
    if (address == nullptr || detach == nullptr)
    {
        return 0;
    }
    Extents::iterator extent = Holding(Address(address), length);
    if (extent == g_extents.end())
    {
        return 0;
    }
    extent->second.users.push_back(User{user, detach});
    // Stores the start address, the key by which ReleaseLocked finds the extent again.
    g_users[user] = extent->first;
    return 1;
}

void SScriptBlocks::Release(void* user)
{
    std::lock_guard<std::mutex> lock(g_blocksMutex);
    ReleaseLocked(user);
}
