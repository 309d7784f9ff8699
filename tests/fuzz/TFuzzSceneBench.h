#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/resource/IResourceLoader.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/IRoseBatchHost.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

class IMaterialSource;
class IResourceHost;
class ITextureSource;
class SOctreeSceneManager;
class SSceneNode;

/// The scene of the fuzz targets of scene files, one per input, as the
/// program runs it: the facade's stand-in (its registry, quality table and
/// switches; TSceneHost) with this bench as its resource loader, the scene
/// module's creators and embedded-object readers installed, one map slot with
/// a scene of its own, the facade's batches, a view whose camera the bench
/// aims, and a render interface that reads every stream it is handed (so a
/// stream that claims more bytes than it holds is read past its end) and every
/// level of the textures of each material set, as the device uploads them.
///
/// The input holds the files the loads are served from, cut at each SEPARATOR
/// (at most MAX_FILES). A target says which file serves the loads of which
/// class (Serve); a load of a class without a file fails, as a missing file
/// does. Loads run as the resource loader completes them: the file's bytes
/// copied into a buffer of their size, read by SGraphicObject::LoadFromBuffer,
/// the object completed with the result. What a load asks for next (the
/// resources its file names) is loaded in turn, up to MAX_LOADS an input.
///
/// Everything the bench installs is put back when it ends (the hosts and
/// creators of the process, the readers uninstalled), so the replay program's
/// other targets see the process as they left it. The C library's random
/// source starts from one seed per input.
class TFuzzSceneBench : public IResourceLoader, public IRoseBatchHost
{
public:
    static constexpr const char* SEPARATOR = "##FILE##";
    static constexpr size_t MAX_FILES = 8;
    static constexpr uint32_t MAX_LOADS = 64;
    /// The seed of the C library's random source at the start of an input.
    static constexpr unsigned RANDOM_SEED = 7;

    TFuzzSceneBench(const uint8_t* data, size_t size);
    ~TFuzzSceneBench();
    TFuzzSceneBench(const TFuzzSceneBench&) = delete;
    TFuzzSceneBench& operator=(const TFuzzSceneBench&) = delete;

    /// The files of the input.
    size_t GetFileCount() const { return m_files.size(); }
    /// File `index` (when the input has it) serves every load of class `className`.
    void Serve(const char* className, size_t index);

    /// The resource of that class and name as the scene takes one: from the registry (made
    /// when missing) with its load asked for and run to its end; one reference for the caller,
    /// or null when the class makes no resource.
    SGraphicObject* TakeResource(const char* className, const char* name);
    /// Runs the loads asked for until none is left or MAX_LOADS ran.
    void FinishLoads();

    /// Places the camera a little away from the box's centre, looking at it (a box without
    /// a size: the origin), so that what is in the box is drawn.
    void AimAt(const SBox& box);
    /// `count` frames of `seconds` each as the facade runs them: the host's clocks, the camera,
    /// the loads asked for, the scene's update and its drawing through the view, in which the
    /// device uploads the textures of each material set (every level's bytes read, the pixels then
    /// let go as the device lets them go).
    void Frames(int32_t count, float seconds);
    /// `count` frames of `seconds` each in which the device draws with `material` (borrowed),
    /// as Frames has it draw with the materials the scene sets.
    void DrawMaterial(IMaterialSource* material, int32_t count, float seconds);
    /// The facade's queries around the box's centre: picks along each axis and a diagonal
    /// through it, the ground under it, whether it is covered, the volume it is in.
    void Probe(const SBox& box);
    /// Makes `map` (borrowed) the map of the bench's slot, the one loaded and current.
    void PlaceMap(SGraphicObject* map);
    /// The map of that name as the facade opens one in its slot: from the registry (made when
    /// missing), placed, its load asked for and run to its end (its nodes then placed in the
    /// scene); one reference for the caller, or null.
    SGraphicObject* OpenMap(const char* name);

    /// What the device was handed so far: its draw calls and the texture levels uploaded.
    uint32_t GetDeviceWork() const { return m_deviceWork; }

    SOctreeSceneManager& Scene() { return *m_scene; }
    TSceneHost& Host() { return m_host; }
    SViewport& View() { return m_view; }

    // IResourceLoader: requests are kept in order and completed by ProcessTasks.
    int32_t Overlapped(SGraphicObject* object, const char* fileName, int32_t priority) override;
    void ProcessTasks(int32_t timeBudget) override;
    void UpdateDownLoadRevision(const char* /*fileName*/) override {}

    // IRoseBatchHost.
    int32_t IsVegetationOn() override { return 1; }
    int32_t IsCurrentMapLoaded() override { return 1; }
    float GetSceneTotalTime() override { return m_host.TotalTime; }
    IOctreeSceneManager* GetCurrentSceneManager() override;

private:
    struct TRequest
    {
        uint32_t key;
        uint32_t request;
    };

    // The render interface the scene draws through: it takes a material's textures the moment
    // the material is set, as the device does (a pass may set a material it made for the draw
    // and let it go right after).
    class TRenderInterface : public TSceneRenderInterface
    {
    public:
        explicit TRenderInterface(TFuzzSceneBench* bench) : m_bench(bench) {}
        int32_t SetMaterial(IMaterialSource* material) override
        {
            m_bench->UploadMaterial(material, 0);
            return TSceneRenderInterface::SetMaterial(material);
        }

    private:
        TFuzzSceneBench* m_bench;
    };

    // The process's seams: its hosts and creators taken before the bench installs its own and
    // put back after everything else of the bench has gone; the scene module's creators and
    // embedded-object readers installed meanwhile, as the program installs them at start-up.
    struct TProcessSeams
    {
        TProcessSeams();
        ~TProcessSeams();
        TProcessSeams(const TProcessSeams&) = delete;
        TProcessSeams& operator=(const TProcessSeams&) = delete;
        IResourceHost* resourceHost;
        SSceneCreators creators;
    };

    void Complete(const TRequest& request);
    void AdvanceClocks(float seconds);
    void UploadMaterial(IMaterialSource* material, int32_t depth);
    void UploadTexture(ITextureSource* texture);

    TProcessSeams m_seams;
    std::vector<std::string> m_files;
    std::map<std::string, size_t> m_served; // class name -> file index
    std::deque<TRequest> m_requests;
    uint32_t m_loads = 0;
    TSceneHost m_host;
    TMaterialServices m_materialServices;
    SEmitterBatch m_emitterBatches[2];
    std::unique_ptr<SHWTerrainRoseBatch> m_terrainBatches[2];
    std::unique_ptr<SHWStaticMeshRoseVertexStreamBatch> m_meshBatches[2];
    SViewport m_view;
    ITolvek* m_meshTree = nullptr;       // one reference
    ITolvek* m_casualDrawList = nullptr; // one reference
    SOctreeSceneManager* m_scene = nullptr;
    TRenderInterface m_renderInterface{this};
    // The textures the device has taken, with the revision it took.
    std::map<ITextureSource*, uint32_t> m_uploaded;
    uint64_t m_readSum = 0;
    uint32_t m_deviceWork = 0;
};
