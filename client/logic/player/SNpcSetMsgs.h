#pragma once

#include <cstdint>

#include "client/logic/npc/INpcSetMsgs.h"

class SNpc;

/// The product's handling of the NPC set's server messages 23 to 73: the creation and removal
/// messages, the messages the set handles for one NPC itself and those it hands to the NPC they
/// name. Each handler checks that the message holds the fields it reads; a shorter one is
/// ignored with a line in the client log. Stateless; one instance for the process, installed
/// by SClientServices::InstallNpcParts.
class SNpcSetMsgs final : public INpcSetMsgs
{
public:
    /// A handler of a message for the set.
    using Handler = void (*)(SNpcSet& set, const uint8_t* message, uint32_t length);

    static SNpcSetMsgs& Get();

    int32_t HasHandler(int32_t id) const override;
    void OnMsg(SNpcSet& set, const uint8_t* message, uint32_t length) override;

    /// Message 23: binds (or makes) the own player's NPC and applies the login data.
    static void OnLoginDone(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 24: another player's NPC comes into view (an older one of the serial destroyed).
    static void OnPlayerAdded(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 25: an NPC made at a spawn point of the client map.
    static void OnNpcSpawn(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 26: a player's NPC leaves and is destroyed.
    static void OnPlayerLeft(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 27: life and mana.
    static void OnMsgLifeMana(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 51: placed, then the motion of the running cast.
    static void OnMsgCastMotion(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 55: an unlimited attach ends two action frames later.
    static void OnMsgEndAction9(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 56: as message 55, placed over 136 ms first.
    static void OnMsgEndAction9At(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Messages 66 and 67: the facing the NPC turns to at its next pending turn.
    static void OnMsgTurn(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 68: as message 66 with the direction at bytes 7-8.
    static void OnMsgTurnAt7(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// Message 71: the NPC type.
    static void OnMsgSetType(SNpcSet& set, const uint8_t* message, uint32_t length);
    /// The messages that name one NPC: the NPC of the serial at bytes 1-4 gets the message.
    static void OnNpcMsg(SNpcSet& set, const uint8_t* message, uint32_t length);

private:
    /// The handler of message `id`, null when none (or outside 23 to 73).
    static Handler HandlerOf(int32_t id);
    /// The common start of messages 24 and 25: a message of at least `minLength` bytes destroys
    /// any NPC of its serial (stored in `serial`); the client map's index, -1 when the message is
    /// short or no client map is loaded.
    static int32_t BeginCreationMsg(SNpcSet& set, const uint8_t* message, uint32_t length,
                                    uint32_t minLength, uint32_t* serial);
    /// The NPC of the serial at bytes 1-4 of a message of at least `minLength` bytes; null (with
    /// a log line when the message is short) otherwise.
    static SNpc* FindMsgNpc(const SNpcSet& set, const uint8_t* message, uint32_t length,
                            uint32_t minLength);
};
