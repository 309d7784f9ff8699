/*
 * Records the frame's drawing as a list of calls and checks which nodes get drawn and in what
 * order. CullOctree sorts the visible nodes into one bucket per layer; Render then draws and
 * empties the buckets, runs the vegetation batches and finishes with the late list. Nodes, batches
 * and state changes all write to the same TSceneRenderInterface log, so their relative order can
 * be compared. Most tests run the walk by hand through Cull before Render, while the test with a
 * real camera leaves the walk to Render. The last test covers the picking queries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The frame's drawing: the octree walk against the camera, the render buckets and their order
// with the batch passes and the late list, the owner rule, and the picks built on the octree.
namespace
{
// Vegetation batches that note their two passes into the render interface's calls.
class TTerrainBatch : public STerrainRoseBatch
{
public:
    explicit TTerrainBatch(std::string name) : m_name(std::move(name)) {}
    // The data getters report an empty stream, as nothing here reads vertices; what counts is when
    // Render and Submit are called.
    uint64_t GetResourceKey() override { return 0; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return 0; }
    int32_t GetDataSize() override { return 0; }
    int32_t GetVertexCount() override { return 0; }
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void*) override { return 0; }
    int32_t GetVertexDecl(SVertexElement*) override { return 0; }
    SVertexStream* GetSecondStream() override { return nullptr; }
    void BeginGroup(SGraphicObject*, uint32_t) override {}
    void AddBlades(STerrainBlade*, uint32_t, uint32_t) override {}
    void ClearAll() override {}
    void Render(IRenderInterface* ri, SViewport*, uint32_t slot) override
    {
        Note(ri, "render", slot);
    }
    void Submit(IRenderInterface* ri, SViewport*, uint32_t slot) override
    {
        Note(ri, "submit", slot);
    }

private:
    // The cast is unchecked, so these batches work with a TSceneRenderInterface and no other
    // render interface.
    void Note(IRenderInterface* ri, const char* pass, uint32_t slot)
    {
        static_cast<TSceneRenderInterface*>(ri)->Calls.push_back(m_name + " " + pass + " " +
                                                                 std::to_string(slot));
    }
    std::string m_name;
};

class TMeshBatch : public SStaticMeshRoseVertexStreamBatch
{
public:
    explicit TMeshBatch(std::string name) : m_name(std::move(name)) {}
    uint64_t GetResourceKey() override { return 0; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return 0; }
    int32_t GetDataSize() override { return 0; }
    int32_t GetVertexCount() override { return 0; }
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void*) override { return 0; }
    int32_t GetVertexDecl(SVertexElement*) override { return 0; }
    SVertexStream* GetSecondStream() override { return nullptr; }
    void AddRoseBush(const SRosebush&) override {}
    void Clear() override {}
    // Writes the same form of line as the terrain batch, "name pass slot", so that both kinds can
    // stand in one expected list.
    void Render(IRenderInterface* ri, SViewport*, uint32_t slot) override
    {
        static_cast<TSceneRenderInterface*>(ri)->Calls.push_back(m_name + " render " +
                                                                 std::to_string(slot));
    }
    void Submit(IRenderInterface* ri, SViewport*, uint32_t slot) override
    {
        static_cast<TSceneRenderInterface*>(ri)->Calls.push_back(m_name + " submit " +
                                                                 std::to_string(slot));
    }

private:
    std::string m_name;
};

class SOctreeSceneRenderTest : public ::testing::Test
{
protected:
    // Both batch slots are filled, so the passes have to go through the two sets. The emitter
    // batches are real ones, which lets a test ask whether they are still collecting.
    void SetUp() override
    {
        m_host.Camera = &m_camera;
        m_host.TerrainBatches[0] = &m_terrain0;
        m_host.TerrainBatches[1] = &m_terrain1;
        m_host.MeshBatches[0] = &m_mesh0;
        m_host.MeshBatches[1] = &m_mesh1;
        m_host.EmitterBatches[0] = &m_emitters0;
        m_host.EmitterBatches[1] = &m_emitters1;
    }

    // Takes over the reference of a freshly created node before adding it, so the node is not
    // leaked if the check fails. m_nodes keeps it alive after it has been removed from the scene.
    TOctreeNode* Add(TOctreeNode* node)
    {
        m_nodes.emplace_back(node);
        EXPECT_EQ(1, m_scene->AddSceneNode(node));
        return node;
    }

    // Fills the buckets without drawing. Render with m_view then draws what is in them and empties
    // them; a second Cull without a Render in between would enter the nodes twice.
    void Cull()
    {
        m_scene->CullOctree(m_scene->GetRoot(), SOctreeCell::RootCentre(),
                            SOctreeCell::ROOT_HALF_SIZE, &m_camera, 0);
    }

    // The names in bucket `index`.
    std::vector<std::string> Bucket(uint32_t index)
    {
        std::vector<std::string> names;
        for (SSceneNode* node : m_scene->GetBucket(index))
            names.push_back(node->GetName());
        return names;
    }

    // The node draws of the calls.
    std::vector<std::string> NodeDraws() const
    {
        std::vector<std::string> draws;
        // rfind with position 0 compares just the start of the string. Prepass and late calls of
        // nodes match too, while fog, stream and batch calls do not.
        for (const std::string& call : m_ri.Calls)
            if (call.rfind("node ", 0) == 0)
                draws.push_back(call);
        return draws;
    }

    TSceneHost m_host;
    TOctreeCamera m_camera;
    TTerrainBatch m_terrain0{"terrain0"};
    TTerrainBatch m_terrain1{"terrain1"};
    TMeshBatch m_mesh0{"mesh0"};
    TMeshBatch m_mesh1{"mesh1"};
    SEmitterBatch m_emitters0;
    SEmitterBatch m_emitters1;
    TSceneRenderInterface m_ri;
    SViewport m_view;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<TOctreeNodePtr> m_nodes;
};

TEST_F(SOctreeSceneRenderTest, BucketsBatchesAndTheLateListAreDrawnInTheirOrder)
{
    // One node per layer, added from the last layer to the first.
    for (uint32_t layer = 11; layer-- > 0;)
    {
        const std::string name = "L" + std::to_string(layer);
        // Centres 30 apart with a half size of 10 keep the boxes from touching. As layer 10 is
        // added first, the drawing order has to come from the layers and not from insertion.
        Add(new TOctreeNode(name.c_str(), layer,
                            SVector3{static_cast<float>(layer) * 30.0f, 0.0f, 0.0f}, 10.0f));
    }
    Cull();
    for (uint32_t layer = 0; layer < 11; ++layer)
        EXPECT_EQ((std::vector<std::string>{"L" + std::to_string(layer)}), Bucket(layer));

    m_scene->Render(&m_ri, &m_view);
    // No volume gives fog: the frame starts with the fog off.
    const std::vector<std::string> expected = {
        "SetFog 0 00000000 0 0",   "node render L0",    "node render L1",
        "node render L2",          "node render L3",    "node render L4",
        "node render L5",          "node render L6",    "node prepass L7",
        "node render L8",          "node render L10",   "SetVertexStreamUsage 1 0",
        "SetIndexStreamUsage 1 0", "terrain0 submit 0", "mesh0 submit 0",
        "terrain1 submit 0",       "mesh1 submit 0",    "SetVertexStreamUsage 2 0",
        "SetIndexStreamUsage 2 0", "terrain0 render 0", "mesh0 render 0",
        "terrain1 render 0",       "mesh1 render 0",    "SetVertexStreamUsage 0 0",
        "SetIndexStreamUsage 0 0", "node late L7",      "SetFog 0 00000000 0 0",
        "SetDepthOfField 0 0 0 0",
    };
    // L7 appears twice: a prepass in its bucket's turn and the late draw after the batches. L9 is
    // put in its bucket but has no draw call. The batches go through all their submits under
    // stream usage 1, then all their renders under usage 2, and usage 0 is restored before the
    // late draw, which would otherwise run with the batches' setting.
    EXPECT_EQ(expected, m_ri.Calls);
    // Includes bucket 9, which is emptied although nothing was drawn from it. The buckets hold
    // plain pointers, so leftovers could outlive their nodes.
    for (uint32_t layer = 0; layer < 11; ++layer)
        EXPECT_TRUE(m_scene->GetBucket(layer).empty()) << layer;
    // The emitter batches collected during the frame and stop collecting after it.
    EXPECT_EQ(0, m_emitters0.IsBatching());
    EXPECT_EQ(0, m_emitters1.IsBatching());
    // Every classified node was seen: the next update reaches it wherever the camera is.
    EXPECT_EQ(1u, m_nodes[0]->IsAlwaysUpdate());

    // A second frame draws again from a fresh walk and the late list does not grow.
    m_ri.Calls.clear();
    // Comparing with the same full list also shows that no state from the first frame, such as
    // stream usage or fog, changes the second.
    Cull();
    m_scene->Render(&m_ri, &m_view);
    EXPECT_EQ(expected, m_ri.Calls);
}

TEST_F(SOctreeSceneRenderTest, TheWalkClassifiesVisibleCulledAndFadingNodes)
{
    // The camera sees 1000 units to each side, so apart from "outside" at x 5000 the nodes are all
    // in view, and their flags decide.
    m_camera.Sees = SBox{SVector3{-1000.0f, -1000.0f, -1000.0f},
                         SVector3{1000.0f, 1000.0f, 1000.0f}, SBox::FINITE};
    TOctreeNode* seen = Add(new TOctreeNode("seen", 3, SVector3::ZERO, 10.0f));
    Add(new TOctreeNode("outside", 3, SVector3{5000.0f, 0.0f, 0.0f}, 10.0f));
    TOctreeNode* unculled = Add(new TOctreeNode("unculled", 3, SVector3{20.0f, 0.0f, 0.0f}, 10.0f));
    TOctreeNode* hidden = Add(new TOctreeNode("hidden", 3, SVector3{40.0f, 0.0f, 0.0f}, 10.0f));
    TOctreeNode* fading = Add(new TOctreeNode("fading", 3, SVector3{60.0f, 0.0f, 0.0f}, 10.0f));
    TOctreeNode* shown = Add(new TOctreeNode("shown", 3, SVector3{80.0f, 0.0f, 0.0f}, 10.0f));
    // The node is in view and still missing from the expected names: turning culling off keeps a
    // node out of the buckets here, it does not force it in.
    unculled->SetCullEnabled(0);
    // SetRenderFlags replaces the flags a new node starts with, so this node loses its visible
    // flag and is skipped.
    hidden->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    fading->SetRenderFlags(SSceneNode::RENDER_DYNAMIC);
    // This node has no visible flag either, but is kept while it fades out, so that it can vanish
    // gradually.
    fading->GetFade()->flags = SNodeFade::FADING | SNodeFade::FADING_OUT;
    shown->SetRenderFlags(SSceneNode::RENDER_DYNAMIC | SSceneNode::RENDER_VISIBLE);
    Cull();
    std::vector<std::string> names = Bucket(3);
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"fading", "seen", "shown"}), names);
    EXPECT_NE(0, seen->GetRenderFlags() & SSceneNode::RENDER_SEEN_LAST_FRAME);
    // The walk marks as seen just what it takes in, so a hidden node gains no update from being in
    // view.
    EXPECT_EQ(0, hidden->GetRenderFlags() & SSceneNode::RENDER_SEEN_LAST_FRAME);
}

TEST_F(SOctreeSceneRenderTest, OnlyDynamicModeKeepsEffectsLightsAndDynamicNodes)
{
    m_host.OnlyDynamic = 1;
    TOctreeEffect* mapEffect = new TOctreeEffect("mapEffect", SVector3::ZERO, 10.0f);
    // Both effects go to layer 6, and this mark alone separates them: in only-dynamic mode the
    // map's effect is dropped and the other kept.
    mapEffect->MapEffect = 1;
    Add(mapEffect);
    Add(new TOctreeEffect("effect", SVector3{30.0f, 0.0f, 0.0f}, 10.0f));
    Add(new TOctreeNode("light", 10, SVector3{60.0f, 0.0f, 0.0f}, 10.0f));
    TOctreeNode* dynamic = Add(new TOctreeNode("dynamic", 3, SVector3{90.0f, 0.0f, 0.0f}, 10.0f));
    dynamic->SetRenderFlags(SSceneNode::RENDER_DYNAMIC | SSceneNode::RENDER_VISIBLE);
    TOctreeNode* fixed = Add(new TOctreeNode("static", 0, SVector3{120.0f, 0.0f, 0.0f}, 10.0f));
    // Visible but not dynamic, so the mode drops it. The seen mark checked below stays unset as
    // well, which means it is skipped before being marked.
    fixed->SetRenderFlags(SSceneNode::RENDER_VISIBLE);
    Cull();
    EXPECT_EQ((std::vector<std::string>{"effect"}), Bucket(6));
    EXPECT_EQ((std::vector<std::string>{"light"}), Bucket(10));
    EXPECT_EQ((std::vector<std::string>{"dynamic"}), Bucket(3));
    EXPECT_TRUE(Bucket(0).empty());
    EXPECT_EQ(0, fixed->GetRenderFlags() & SSceneNode::RENDER_SEEN_LAST_FRAME);

    // With the mode off the map's effect and the static node are drawn again; a hidden
    // skeletal instance never is.
    m_scene->Render(&m_ri, &m_view);
    m_host.OnlyDynamic = 0;
    TOctreeSkeletal* skeletal =
        new TOctreeSkeletal("skeletal", SVector3{150.0f, 0.0f, 0.0f}, 10.0f);
    skeletal->Hidden = 1;
    Add(skeletal);
    Cull();
    EXPECT_EQ((std::vector<std::string>{"static"}), Bucket(0));
    // The map's effect and the ordinary one, now both drawn.
    EXPECT_EQ(2u, m_scene->GetBucket(6).size());
    EXPECT_TRUE(Bucket(2).empty());
}

TEST_F(SOctreeSceneRenderTest, AnOwnedStoppingEffectIsDrawnOnlyWhileItsOwnerIsHidden)
{
    // The first case is the one that draws: owner not visible, its attachments not hidden, effect
    // stopping. The other three each change one of these values, so each condition is shown to be
    // needed.
    const struct
    {
        uint8_t ownerStatus;
        int32_t attachmentHidden;
        int32_t stopping;
        bool drawn;
    } cases[] = {
        {0, 0, 1, true},
        {SSceneNode::RENDER_VISIBLE, 0, 1, false},
        {0, 1, 1, false},
        {0, 0, 0, false},
    };
    for (const auto& c : cases)
    {
        TObjectPtr<TOctreeSkeletal> owner(new TOctreeSkeletal("owner", SVector3::ZERO, 10.0f));
        // The owner is not added to the scene. Its state is read through the effect's owner link.
        owner->SetRenderFlags(c.ownerStatus);
        owner->AttachmentHidden = c.attachmentHidden;
        TOctreeEffect* effect = new TOctreeEffect("owned", SVector3{30.0f, 0.0f, 0.0f}, 10.0f);
        effect->Stopping = c.stopping;
        effect->SetOwner(owner.get());
        Add(effect);
        m_ri.Calls.clear();
        Cull();
        m_scene->Render(&m_ri, &m_view);
        EXPECT_EQ(c.drawn ? std::vector<std::string>{"node render owned"}
                          : std::vector<std::string>{},
                  NodeDraws())
            << int(c.ownerStatus) << c.attachmentHidden << c.stopping;
        // The owner ends with this round while m_nodes keeps the effect, so the link is cut first.
        effect->SetOwner(nullptr);
        // Leaves the scene empty for the next case, where an effect from this round would
        // otherwise be walked again.
        m_scene->RemoveSceneNode(effect);
    }
}

TEST_F(SOctreeSceneRenderTest, TheFrustumOfARealCameraCullsTheWalk)
{
    SSceneCreators creators;
    // The viewport gets its camera from this creator, so it is registered before the viewport is
    // built and withdrawn after the inner block has ended it.
    creators.CreateCamera = &SCamera::Create;
    SSetSceneCreators(&creators);
    {
        SViewport view(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        ICamera* camera = view.GetCamera();
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetClipPlanes(1.0f, 10000.0f);
        camera->UpdateMatrices();
        Add(new TOctreeNode("ahead", 3, SVector3{0.0f, 0.0f, 500.0f}, 10.0f));
        Add(new TOctreeNode("behind", 3, SVector3{0.0f, 0.0f, -500.0f}, 10.0f));
        // Enough nodes for the root to split, so cells are tested against the frustum too.
        for (int i = 0; i < 6; ++i)
            Add(new TOctreeNode("far", 3, SVector3{0.0f, -20000.0f, -3000.0f - i * 100.0f}, 10.0f));
        // Cull is not called: given a view with its own camera, Render does the walk itself. Of
        // the eight nodes just the one at z 500 lies in front of the camera, which looks along +z.
        m_scene->Render(&m_ri, &view);
        EXPECT_EQ((std::vector<std::string>{"node render ahead"}), NodeDraws());
    }
    SSetSceneCreators(nullptr);
}

TEST_F(SOctreeSceneRenderTest, PicksAnswerNearestCoverAndGroundQueries)
{
    // Asked before anything has been added, so an empty scene must answer null too.
    EXPECT_EQ(nullptr, m_scene->Pick(SVector3::ZERO, SVector3{0.0f, 0.0f, 100.0f}, 0x200, nullptr));
    Add(new TOctreeNode("roof", 3, SVector3{0.0f, 500.0f, 0.0f}, 50.0f));
    Add(new TOctreeNode("floor", 3, SVector3{0.0f, -300.0f, 0.0f}, 50.0f));

    // The line runs at x 1000, while both boxes end at x 50.
    EXPECT_EQ(nullptr, m_scene->Pick(SVector3{1000.0f, 0.0f, 0.0f}, SVector3{1000.0f, 0.0f, 100.0f},
                                     0x200, nullptr));
    // The line goes down through both nodes and meets the roof's top at y 550 long before the
    // floor's at -250. One result is wanted, so it comes back without neighbours in its list.
    SCheckResult* one = m_scene->Pick(SVector3{0.0f, 1000.0f, 0.0f}, SVector3{0.0f, -1000.0f, 0.0f},
                                      0x200, nullptr);
    ASSERT_NE(nullptr, one);
    EXPECT_STREQ("roof", one->node->GetName());
    EXPECT_EQ(nullptr, one->next);
    EXPECT_EQ(nullptr, one->prev);
    // The result belongs to the caller.
    delete one;

    // The roof spans y 450 to 550, so it covers the origin but not a point at 600. The floor lies
    // below both points and does not count.
    EXPECT_EQ(1, m_scene->IsCoveredFromAbove(SVector3::ZERO));
    EXPECT_EQ(0, m_scene->IsCoveredFromAbove(SVector3{0.0f, 600.0f, 0.0f}));
    // The node below is no terrain: the hit stays as it was.
    SVector3 hit{7.0f, 8.0f, 9.0f};
    // The caller must look at the return value: on 0 the old contents of hit remain and could be
    // taken for a ground position.
    EXPECT_EQ(0, m_scene->GetSceneGroundHeight(SVector3::ZERO, &hit));
    EXPECT_EQ(7.0f, hit.x);
    EXPECT_EQ(8.0f, hit.y);
    EXPECT_EQ(nullptr, m_scene->GetGroundTypeName(SVector3::ZERO));
}
} // namespace
