#pragma once

#include <cstdint>
#include <string>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/core/ITolvek.h"

class IAudioSystem;
class IGraphic;
class SLogicMath;
class SOutput;
struct lua_State;

/// The game logic as the application host reaches it: the host makes it,
/// hands it the graphics facade and the logic math, runs its two start
/// stages, steps it once per frame and keeps it alive during long waits.
/// Creation and the start stages run on the engine-initialisation thread,
/// everything after on the main thread.
class IClientInterface : public ITolvek
{
public:
    /// Takes the graphics facade and the logic math and makes the script environment
    /// "Client"; 1, or 0 on failure.
    virtual int32_t Init(IGraphic* graphic, SLogicMath* math) = 0;
    /// Start stage `stage` (0, then 1; -1 runs both) with the audio system, the editor object
    /// (null on the device), the host's wait callback with its data, the host's flash callback
    /// (null) and the device text; 1, or 0 on failure. Any other stage does nothing and gives 1.
    virtual int32_t InitCore(IAudioSystem* audio, void* editor, SHostWaitCallback wait,
                             void* waitData, SHostFlashCallback flash, int32_t stage,
                             const char* deviceText) = 0;
    /// The Lua state of the "Client" environment, or null before it exists.
    virtual lua_State* GetScriptState() = 0;
    /// One logic frame.
    virtual void Update() = 0;
    /// Refreshes the frame time and the connection, pinging when one is due.
    virtual void KeepAlive() = 0;
    /// Samples the frame's unix time again.
    virtual void RefreshTime() = 0;
    /// Ends the game and releases the logic's process-wide objects; nothing before start stage 1
    /// succeeded.
    virtual void Shutdown() = 0;
    /// Tells the graphics facade whether the application is active (nonzero) or not (0).
    virtual void SetGraphicFlag(int32_t flag) = 0;

protected:
    ~IClientInterface() override = default;
};

/// The host's start-up record of the client: nothing in the logic reads it; the host keeps it
/// for the length of the client's creation.
struct SClientStartupInfo
{
    std::string Reserved;
};

/// How the host makes the client: the logic core installs these at start-up; without them
/// there is no client.
struct SClientInterfaceCreators
{
    /// Sets the process-wide values of the logic (log, application type, device identifier,
    /// jailbreak flag) before the interface object is made; 1.
    int32_t (*Create)(SOutput* log, const SClientStartupInfo* info, int32_t appType,
                      const char* udid, int32_t isJb) = nullptr;
    /// A new interface object holding one reference for the caller, or null.
    IClientInterface* (*NewInterface)() = nullptr;
};

/// Installs the creators (null: none); before the host's initialisation starts.
void SSetClientInterfaceCreators(const SClientInterfaceCreators* creators);
/// A copy of the installed creators.
SClientInterfaceCreators SGetClientInterfaceCreators();
