#pragma once

#include <cstddef>
#include <cstdint>

/// The memory that scripts may name to the raw-memory bindings, as extents: the blocks SCMalloc
/// made for scripts, the buffers packers own, and the payloads the connection bindings hand out.
/// Each binding that takes an address from a script checks it here: an address outside every
/// extent, or a range that runs past the end of its extent, is refused. A packer or parser
/// that reads or writes inside an extent is one of its users: when the extent goes (the block
/// freed, the buffer freed or made anew, the next payload), each user lets go of it, so that
/// none reads or writes memory that has been freed. Any thread: one lock guards them all.
class SScriptBlocks
{
public:
    /// How a user lets go of the extent it uses; called under the lock, it must not call back.
    using Detach = void (*)(void* user);

    /// Records [block, block + size) as a block SCMalloc made for a script of the state whose
    /// memory record is `state` (null for a state without one), which SCFree may free there.
    static void AddScriptBlock(void* block, size_t size, const void* state);
    /// Forgets the script block of `state` that starts at `block` and detaches its users: 1 with
    /// its size, 0 (nothing changes) when no live script block of `state` starts there.
    static int32_t TakeScriptBlock(void* block, const void* state, size_t* size);
    /// 1 with its size when a live script block of `state` starts at `block`.
    static int32_t FindScriptBlock(const void* block, const void* state, size_t* size);
    /// The state whose record is `state` has closed: each of its script blocks is forgotten, its
    /// users detached, and freed (SCFree). Null names no state, whose blocks stay.
    static void FreeScriptBlocks(const void* state);
    /// Records [buffer, buffer + size) as the extent of `owner`, in place of the one it had
    /// (whose users are detached).
    static void SetBuffer(const void* owner, const void* buffer, size_t size);
    /// Forgets the extent of `owner` and detaches its users; nothing when it has none.
    static void ClearBuffer(const void* owner);
    /// 1 when [address, address + length) lies inside one extent (an address just past its
    /// end holds no bytes).
    static int32_t Contains(const void* address, uint64_t length);
    /// The bytes from `address` to the end of the extent that holds it: what may be read there
    /// (0 when no extent holds it, or it is just past an extent's end).
    static uint64_t Room(const void* address);
    /// `user` reads or writes [address, address + length) from now on, in place of what it
    /// used before; `detach` runs when the extent holding the range goes. 0, and no
    /// attachment, when no extent holds the range.
    static int32_t Attach(void* user, Detach detach, const void* address, uint64_t length);
    /// `user` uses no extent any more; nothing when it used none.
    static void Release(void* user);
};
