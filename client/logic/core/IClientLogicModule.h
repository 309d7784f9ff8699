#pragma once

#include <cstdint>

class SOutput;

/// The root of the game logic's modules; it adds nothing but the virtual
/// destructor, so a module is deleted through either interface.
class ILogicModule
{
public:
    virtual ~ILogicModule() = default;
};

/// A module of the game logic (login, players, NPCs, skills, ...), a member
/// of the module container that initialises it, routes server messages to it
/// by their id byte and tells it when the game world is left. Logic thread
/// only.
class IClientLogicModule : public ILogicModule
{
public:
    /// Publishes the module's Lua global, loads its scripts and registers its tick triggers; 1, or
    /// 0 when any of it failed.
    virtual int32_t Init() = 0;
    /// Undoes Init at the end of the game.
    virtual void UnInit() = 0;
    /// Writes the module's name and size to `stream`; returns the bytes the module uses.
    virtual uint32_t DumpMemory(SOutput* stream) = 0;
    /// Handles a server message routed to the module (id byte first, length checked against the
    /// fixed-length table); does nothing by default.
    virtual void OnMsg(const uint8_t* message, uint32_t length)
    {
        (void)message;
        (void)length;
    }
    /// The player leaves the game world (exit to login or role list); does nothing by default.
    virtual void OnExit() {}
    /// Does nothing in every module.
    virtual void OnHook() {}
};
