// The octree scene's frame work on a map-sized scene: the update of 20,000 nodes near the
// camera, the octree walk that culls and classifies 20,000 static nodes (and draws the empty
// buckets), and the re-placement of 1,000 moving nodes among them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

namespace
{
// Measures the scene manager's own cost per node, using nodes that have a box and a position but
// no work of their own. Each benchmark builds a fresh BenchScene, whose constructor places the
// nodes on a fixed grid and adds them to the scene. The update and the walk leave the nodes where
// they are, while the last benchmark moves every twentieth node and tells the scene about each
// move.
constexpr int32_t NODE_COUNT = 20000;
constexpr int32_t MOVING_COUNT = 1000;

// A node with a box of 50 units around its position whose update does nothing of its own.
class BenchNode : public SSceneNode
{
public:
    // Only changes the node itself and marks both matrices as out of date. For a node already in a
    // scene, ReplaceNode has to follow, as in the moving benchmark.
    void PlaceAt(const SVector3& position)
    {
        m_position = position;
        m_matrixDirty = 1;
        m_inverseDirty = 1;
        SetLocalBox(
            SBox{SVector3{-50.0f, -50.0f, -50.0f}, SVector3{50.0f, 50.0f, 50.0f}, SBox::FINITE});
    }
    void Update(float) override {}
};

// A scene with NODE_COUNT nodes on a grid of 150 units, 9,000 units across, around the origin.
class BenchScene
{
public:
    BenchScene() : m_scene(new SOctreeSceneManager())
    {
        m_nodes.reserve(NODE_COUNT);
        for (int32_t i = 0; i < NODE_COUNT; ++i)
        {
            BenchNode* node = new BenchNode();
            // The node gets its position and box before it is added, so the scene first meets it
            // at its grid place.
            node->PlaceAt(PositionOf(i, 0.0f));
            node->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
            m_scene->AddSceneNode(node);
            m_nodes.push_back(node);
        }
    }
    ~BenchScene()
    {
        for (BenchNode* node : m_nodes)
            node->Release();
        m_scene->Destroy();
    }
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    // Fills 60 columns along x, then 6 layers along y, then rows along z. Node 400 is column 40,
    // layer 0, row 1, which gives (1500, 0, -4350) without shift. The last row is 55, at z 3750.
    // The shift moves a node along x only.
    static SVector3 PositionOf(int32_t i, float shift)
    {
        return SVector3{static_cast<float>(i % 60) * 150.0f - 4500.0f + shift,
                        static_cast<float>((i / 60) % 6) * 150.0f,
                        static_cast<float>(i / 360) * 150.0f - 4500.0f};
    }

    SOctreeSceneManager* m_scene;
    std::vector<BenchNode*> m_nodes;
};

void BM_Update20000Nodes(benchmark::State& state)
{
    BenchScene bench;
    for (auto _ : state)
        bench.m_scene->Update(0.016f);
    state.SetItemsProcessed(state.iterations() * NODE_COUNT);
}
BENCHMARK(BM_Update20000Nodes)->Unit(benchmark::kMicrosecond);

void BM_CullAndClassify20000StaticNodes(benchmark::State& state)
{
    SSceneCreators creators;
    creators.CreateCamera = &SCamera::Create;
    // Registered before the viewport is built, so that it can get its camera. The inner block
    // destroys the view and scene first, and the registration is then cleared before the local it
    // points to goes away.
    SSetSceneCreators(&creators);
    {
        BenchScene bench;
        SViewport view(nullptr, 1024, 768, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        ICamera* camera = view.GetCamera();
        // The grid lies between 1,500 and 9,750 units from the camera along z, well inside the far
        // plane.
        camera->SetPosition(SVector3{0.0f, 500.0f, -6000.0f});
        camera->SetClipPlanes(1.0f, 20000.0f);
        camera->UpdateMatrices();
        TSceneRenderInterface renderInterface;
        for (auto _ : state)
        {
            // Emptied for each frame so that the recorded calls do not pile up over the
            // iterations.
            renderInterface.Calls.clear();
            bench.m_scene->Render(&renderInterface, &view);
        }
        state.SetItemsProcessed(state.iterations() * NODE_COUNT);
    }
    SSetSceneCreators(nullptr);
}
BENCHMARK(BM_CullAndClassify20000StaticNodes)->Unit(benchmark::kMicrosecond);

void BM_Replace1000MovingNodes(benchmark::State& state)
{
    BenchScene bench;
    float shift = 0.0f;
    for (auto _ : state)
    {
        // The shift climbs by 37 to 1036, the first value above 1000, and then returns to 0, so a
        // cycle takes 29 iterations and the nodes never drift away.
        shift = shift > 1000.0f ? 0.0f : shift + 37.0f;
        for (int32_t i = 0; i < MOVING_COUNT; ++i)
        {
            BenchNode* node = bench.m_nodes[static_cast<size_t>(i * (NODE_COUNT / MOVING_COUNT))];
            node->PlaceAt(BenchScene::PositionOf(i * (NODE_COUNT / MOVING_COUNT), shift));
            bench.m_scene->ReplaceNode(node);
        }
    }
    state.SetItemsProcessed(state.iterations() * MOVING_COUNT);
}
BENCHMARK(BM_Replace1000MovingNodes)->Unit(benchmark::kMicrosecond);
} // namespace
