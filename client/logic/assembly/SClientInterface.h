#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/core/IClientInterface.h"

/// The one implementation of the client interface: the host's door to the
/// logic core. It makes the remote script debugger and the core (Init), runs
/// the start stages, forwards the frame, the keep-alive and the time refresh
/// to the core and tears the logic's process-wide objects down (Shutdown).
/// Counted with atomic references. Threads as IClientInterface says.
class SClientInterface : public IClientInterface
{
public:
    /// The longest server-ad text kept.
    static constexpr int32_t SVRAD_SIZE = 256;

    /// Reference count 1, not initialised.
    SClientInterface();
    SClientInterface(const SClientInterface&) = delete;
    SClientInterface& operator=(const SClientInterface&) = delete;

    /// Sets the log, the device identifier and the jailbreak flag; with a start-up record also the
    /// application type and the server-ad text of ./ad.ini; a package manager that downloads
    /// makes the type TVK_APP_WEB. 1.
    static int32_t Create(SOutput* log, const SClientStartupInfo* info, int32_t appType,
                          const char* udid, int32_t isJb);
    /// A new interface object (reference count 1).
    static IClientInterface* NewInterface();
    /// The creators the program installs for the host.
    static SClientInterfaceCreators GetCreators();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    int32_t Init(IGraphic* graphic, SLogicMath* math) override;
    int32_t InitCore(IAudioSystem* audio, void* editor, SHostWaitCallback wait, void* waitData,
                     SHostFlashCallback flash, int32_t stage, const char* deviceText) override;
    lua_State* GetScriptState() override;
    void Update() override;
    void KeepAlive() override;
    void RefreshTime() override;
    void Shutdown() override;
    void SetGraphicFlag(int32_t flag) override;

    /// 1 once start stage 1 succeeded, until Shutdown.
    int32_t IsInitialised() const { return m_initialised; }

protected:
    ~SClientInterface() override;

private:
    /// Stage 0: the configuration, the network and the pools; 1, or 0 with its log line.
    int32_t InitStage0(IAudioSystem* audio, void* editor, SHostWaitCallback wait, void* waitData,
                       SHostFlashCallback flash, const char* deviceText);
    /// Stage 1 on the core; 1, or 0 with "InitCore Failed".
    int32_t InitStage1();

    std::atomic<uint32_t> m_refCount{1};
    int32_t m_initialised = 0;
};
