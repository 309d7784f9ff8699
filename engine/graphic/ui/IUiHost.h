#pragma once

#include <cstdint>

#include "engine/graphic/ui/SGraphicRecord.h"

class IAdapter;
class IOctreeSceneManager;
class SEmitterBatch;
class SEngineCapabilityTable;
class SGraphicObject;
class SRenderPostProcessor;
struct SResourceRegistry;
class SViewport;
struct SSceneHost;

/// What the UI renderer and the UI effects need of the graphics that own them: the command and
/// callback rings they post through, the views, the quality table, the post processor, the
/// emitter batches and the scene nodes the UI draws or follows. The owner hands itself in when it
/// makes them and outlives them.
///
/// Threads: posting and IsThreaded from any thread; the rest on the render thread.
class IUiHost
{
public:
    /// Posts the record {executor, 0, args}: unthreaded runs it at once (1), threaded sends it
    /// to the command ring under `name` (the send's result).
    template <class Args>
    int32_t PostCommand(SGraphicExecutor executor, const Args& args, int32_t blocking,
                        const char* name)
    {
        SGraphicRecord<Args> record{{executor, 0}, args};
        return PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), blocking, name);
    }
    /// The same for a record already built (it begins with its SRecordHeader).
    virtual int32_t PostCommandRecord(const void* record, uint32_t size, int32_t blocking,
                                      const char* name) = 0;
    /// 1 while a render thread runs the command ring.
    virtual int32_t IsThreaded() = 0;
    /// Hands a finished UI effect's callback to the logic: on the callback ring when threaded,
    /// else on the pending list run at the end of the frame.
    virtual void PostUiEffectFinished(uint64_t callback, uint64_t userData) = 0;
    /// One draw of the graphics' random source, 0 to RAND_MAX.
    virtual int NextUiRandom() = 0;
    /// Sets (nonzero) or clears the graphics' stream-update-only flag: while it is set, the
    /// emitters of the effects drawn hand their streams to the shared dynamic buffers instead of
    /// drawing.
    virtual void SetStreamUpdateOnly(int32_t flag) = 0;

    /// The device (borrowed), or null.
    virtual IAdapter* GetDevice() const = 0;
    /// The store of named resources the UI's textures are registered in.
    virtual SResourceRegistry* GetResourceRegistry() = 0;
    /// The render quality table.
    virtual SEngineCapabilityTable& GetQualityTable() = 0;
    /// The main and the off-screen view, or null.
    virtual SViewport* GetMainView() const = 0;
    virtual SViewport* GetOffscreenView() const = 0;
    /// The post processor, or null.
    virtual SRenderPostProcessor* GetPostProcessor() const = 0;
    /// Emitter batch 0 or 1, or null.
    virtual SEmitterBatch* GetEmitterBatch(uint32_t index) const = 0;
    /// A scene node by id, or null.
    virtual SGraphicObject* FindSceneNode(int32_t nodeId) = 0;
    /// The node the camera follows, or null.
    virtual SGraphicObject* GetFocusNode() const = 0;
    /// 1 while a current map exists and is loaded.
    virtual int32_t IsCurrentMapLoaded() = 0;
    /// The current map's scene (borrowed), or null.
    virtual IOctreeSceneManager* GetCurrentSceneManager() = 0;
    /// The facade's parts the UI effects it makes work with (borrowed, lives as long as the
    /// facade).
    virtual const SSceneHost* GetSceneParts() const = 0;
    /// The warning flags the logic set.
    virtual uint32_t GetWarningFlags() const = 0;

protected:
    ~IUiHost() = default;
};
