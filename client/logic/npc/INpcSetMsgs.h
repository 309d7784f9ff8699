#pragma once

#include <cstdint>

class SNpcSet;

/// The NPC set's (SNpcSet) handling of the server's NPC messages, ids SNpcSet::MSG_FIRST to
/// SNpcSet::MSG_LAST: the handling lives above the NPC layer, since the login message binds the
/// own player's record. The composition root installs it in the logic's environment with the
/// NPC records' parts and removes it with them; while none is installed the set handles no
/// message. Logic thread only.
class INpcSetMsgs
{
public:
    virtual ~INpcSetMsgs() = default;

    /// 1 when message `id` has a handler, else 0.
    virtual int32_t HasHandler(int32_t id) const = 0;
    /// Hands `message` (`length` bytes, at least 1, its id in byte 0) to the handler of its id
    /// for `set`; nothing for an id without one.
    virtual void OnMsg(SNpcSet& set, const uint8_t* message, uint32_t length) = 0;
};

/// The installed handling, null while none is.
INpcSetMsgs* SGetNpcSetMsgs();
