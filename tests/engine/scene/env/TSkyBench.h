#pragma once

// The sky and corona tests' bench: a real camera behind a view (at the origin, looking along
// +z), a scene in the host's current map slot with a loaded map, the test clock of the host and
// scene nodes that can be scaled per axis.
#include <memory>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// A node scaled per axis.
class TSkyNode : public TOctreeNode
{
public:
    TSkyNode(const char* name, const SVector3& position, float half)
        : TOctreeNode(name, 3, position, half)
    {
    }
    void SetScaleVector(const SVector3& scale)
    {
        m_scale = scale;
        m_matrixDirty = 1;
        m_inverseDirty = 1;
        InvalidateWorldBox();
    }

protected:
    ~TSkyNode() override = default;
};

class TSkyBench
{
public:
    TSkyBench()
    {
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        View = std::make_unique<SViewport>(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        SSetSceneCreators(nullptr);
        Camera = View->GetCamera();
        Camera->SetPosition(SVector3::ZERO);
        Camera->SetRotation(SQuaternion::IDENTITY);
        Camera->SetClipPlanes(1.0f, 100000.0f);
        Camera->UpdateMatrices();
        Host.Camera = Camera;
        Host.Map = Map.get();
        Host.SlotScenes[0] = Scene.get();
    }

    // Places a node in the scene (the test keeps a reference).
    template <class T> T* Add(T* node)
    {
        Nodes.emplace_back(node);
        EXPECT_EQ(1, Scene->AddSceneNode(node));
        return node;
    }

    TSceneHost Host;
    TMaterialServices Services;
    TObjectPtr<SGraphicObject> Map{TCreate<SGraphicObject>("SSceneNode")};
    std::unique_ptr<SViewport> View;
    ICamera* Camera = nullptr;
    TSceneRenderInterface Ri;
    TOctreeScenePtr Scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<TObjectPtr<SSceneNode>> Nodes;
};
