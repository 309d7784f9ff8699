/*
 * The host answers from its public fields, and its Scene leads on to the pusher grid, where Find
 * hands out the listed spheres. A test fills in the fields first and then connects the scene to
 * the host, since Scene starts as null. Finds shows afterwards how often the grid was asked.
 */
#pragma once

// What the vegetation batches read of the facade and the scene, as tests set
// it: the frame's switches and time, and a scene whose pusher grid hands out
// the spheres a test lists.
#include <cstdint>
#include <vector>

#include "engine/graphic/pipeline/IRoseBatchHost.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/SRoseBill.h"

class TRoseScene final : public IOctreeSceneManager, public SRosePusherGrid
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    void Update(float) override {}
    void Render(IRenderInterface*, SViewport*) override {}
    void Clear() override {}
    void Destroy() override {}
    int32_t AddSceneNode(SGraphicObject*) override { return 0; }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    // The scene is its own grid, so Spheres and Finds can be reached on the one object.
    SRosePusherGrid* GetPusherGrid() override { return this; }

    const SSphere* Find(const SVector3&, uint32_t* count) override
    {
        // Counted even when the list is empty. The position is ignored, so every query gets the
        // whole list.
        ++Finds;
        *count = static_cast<uint32_t>(Spheres.size());
        // The pointer leads into Spheres itself and is good only until that vector grows or is
        // replaced; an empty list gives null with a count of 0.
        return Spheres.empty() ? nullptr : Spheres.data();
    }

    std::vector<SSphere> Spheres;
    uint32_t Finds = 0;
};

class TRoseHost final : public IRoseBatchHost
{
public:
    int32_t IsVegetationOn() override { return VegetationOn; }
    int32_t IsCurrentMapLoaded() override { return MapLoaded; }
    float GetSceneTotalTime() override { return Time; }
    IOctreeSceneManager* GetCurrentSceneManager() override { return Scene; }

    int32_t VegetationOn = 1;
    int32_t MapLoaded = 1;
    float Time = 0.0f;
    IOctreeSceneManager* Scene = nullptr;
};
