/*
 * Builds small maps of static mesh instances, runs the map's batching over them and checks the
 * outcome from both sides: the batch list held by the map and the slot pairs noted on each
 * instance. The fixture's helpers make loaded meshes and place light-mapped instances; a test then
 * changes flags or materials before it starts the batching, because the batching reads the state
 * it finds at that moment. BatchRegistered carries the decision between calls: 1 means the
 * instance is settled, whether batched or left to draw itself, and 0 means a later call may still
 * take it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/pipeline/SStaticMeshBatch.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/mesh/TMeshBench.h"

// The light-mapped batches of a map's static meshes: which instances join, which batch each
// section joins, and what becomes of the batches when the map empties.
namespace
{
using TBatchInstancePtr = TObjectPtr<SStaticMeshInstance>;

class SMapBatchTest : public ::testing::Test
{
protected:
    SMapBatchTest()
    {
        m_map->SetName("harbour");
        m_material = TLoadedMaterial();
    }

    // A loaded mesh of one section per vertex count, each drawn with `material`.
    TObjectPtr<SStaticMesh> Mesh(const std::vector<uint16_t>& vertexCounts, SMaterial* material)
    {
        // An empty count list is allowed and gives a loaded mesh without sections; a null material
        // is allowed too and leaves each section without one.
        std::vector<SMeshSection> sections;
        for (uint16_t count : vertexCounts)
            sections.push_back(SMeshSection{0, 0, count, 1});
        std::vector<SMaterial*> materials(vertexCounts.size(), material);
        TObjectPtr<SStaticMesh> mesh = TMakeMesh(sections, materials);
        mesh->Batchable = 1;
        return mesh;
    }

    // A light-mapped instance of `mesh` placed in the map (the map holds it).
    SStaticMeshInstance* Place(SStaticMesh* mesh, uint32_t lightMapIndex = 0)
    {
        // The returned pointer is borrowed from the map, so it must not be used once the map has
        // let the node go. The mesh may be null.
        SStaticMeshInstance* instance =
            static_cast<SStaticMeshInstance*>(SCRuntime::CreateObjectByName("SStaticMeshInstance"));
        instance->SetMesh(mesh);
        instance->SetLightMap(1, lightMapIndex);
        m_map->AddSceneNode(instance);
        return instance;
    }

    // Asks m_map afresh at each call, so it follows a test that swaps in another map; the
    // reference belongs to that map's list.
    const SStaticMeshBatchList& Batches() { return *m_map->GetStaticMeshBatchList(); }

    // Gives one (batch, element) pair per batched section, in section order. An empty result means
    // the instance has no part in a batch.
    static std::vector<std::pair<uint32_t, uint32_t>> Slots(const SStaticMeshInstance* instance)
    {
        std::vector<std::pair<uint32_t, uint32_t>> slots;
        for (const SStaticMeshBatchSlot& slot : instance->BatchSlots)
            slots.emplace_back(slot.batchIndex, slot.elementIndex);
        return slots;
    }

    // Members are built in this order and destroyed in reverse, so the host and the services exist
    // before the material and the map are created and outlast both.
    TSceneHost m_host;
    TMaterialServices m_services;
    TObjectPtr<SMaterial> m_material;
    TObjectPtr<SMap> m_map = TCreate<SMap>("SMap");
};

using TSlots = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(SMapBatchTest, SectionsJoinTheBatchOfTheirMaterialAndLightMap)
{
    TObjectPtr<SStaticMesh> mesh = Mesh({4, 4}, m_material.get());
    TObjectPtr<SMaterial> other = TLoadedMaterial();
    SStaticMeshInstance* first = Place(mesh.get());
    SStaticMeshInstance* second = Place(mesh.get());
    SStaticMeshInstance* otherLightMap = Place(mesh.get(), 1);
    // The node's own material of a section replaces the mesh's.
    SStaticMeshInstance* overridden = Place(mesh.get());
    // Set after placing but before the build, which is when the section's material is looked up.
    // Only section 1 changes, so section 0 still joins the shared batch.
    overridden->SetMaterial(1, other.get());
    m_map->BuildStaticMeshBatches();

    const SStaticMeshBatchList& list = Batches();
    ASSERT_EQ(3u, list.batches.size());
    EXPECT_EQ(m_material.get(), list.batches[0]->GetMaterial());
    EXPECT_EQ(0, list.batches[0]->GetLightMapIndex());
    // Two sections each from the first and second instances plus section 0 of the overridden one:
    // 2 + 2 + 1.
    EXPECT_EQ(5u, list.batches[0]->GetElements().size());
    EXPECT_EQ(1, list.batches[1]->GetLightMapIndex());
    EXPECT_EQ(other.get(), list.batches[2]->GetMaterial());
    EXPECT_EQ((TSlots{{0, 0}, {0, 1}}), Slots(first));
    EXPECT_EQ((TSlots{{0, 2}, {0, 3}}), Slots(second));
    EXPECT_EQ((TSlots{{1, 0}, {1, 1}}), Slots(otherLightMap));
    // Section 0 follows elements 0 to 3 in batch 0 as element 4; section 1 has a material no batch
    // uses yet and opens batch 2.
    EXPECT_EQ((TSlots{{0, 4}, {2, 0}}), Slots(overridden));
    for (SStaticMeshInstance* instance : {first, second, otherLightMap, overridden})
        EXPECT_EQ(1u, instance->BatchRegistered);
    // The visible and descs arrays run parallel to the batches, one entry for each.
    EXPECT_EQ(list.batches.size(), list.visible.size());
    EXPECT_EQ(list.batches.size(), list.descs.size());
    EXPECT_EQ(m_map.get(), list.map);
}

TEST_F(SMapBatchTest, ABatchTakesNoMoreOnceItsVerticesReachOneMebibyte)
{
    // 26,214 vertices of 40 bytes stay below 1,048,576 bytes; 26,215 reach it.
    struct Case
    {
        uint16_t vertices;
        size_t batches;
    };
    // Two instances hold at most 52,430 vertices, below the 65,535 vertex limit, so the byte size
    // alone decides here.
    for (const Case& c : {Case{26214, 1}, Case{26215, 2}})
    {
        SCOPED_TRACE(c.vertices);
        TObjectPtr<SMap> map = TCreate<SMap>("SMap");
        // Gives each case an empty map, so batch indices start at 0 again. The previous map goes
        // at the end of the pass, with the local pointer.
        m_map.swap(map);
        TObjectPtr<SStaticMesh> mesh = Mesh({c.vertices}, m_material.get());
        Place(mesh.get());
        SStaticMeshInstance* next = Place(mesh.get());
        m_map->BuildStaticMeshBatches();
        EXPECT_EQ(c.batches, Batches().batches.size());
        // With one batch the second instance is its element 1, slot (0, 1); with two it is the
        // first element of the new one, slot (1, 0).
        EXPECT_EQ((TSlots{{uint32_t(c.batches - 1), uint32_t(2 - c.batches)}}), Slots(next));
    }
}

TEST_F(SMapBatchTest, ASectionABatchRefusesOpensANewBatch)
{
    // 26,000 vertices leave the batch open, but 40,000 more would pass vertex 65,535.
    TObjectPtr<SStaticMesh> small = Mesh({26000}, m_material.get());
    // 26,000 vertices are 1,040,000 bytes, under the byte limit, so only the vertex sum of 66,000
    // keeps the large section out. The 4 vertices after it bring batch 0 to just 26,004.
    TObjectPtr<SStaticMesh> large = Mesh({40000, 4}, m_material.get());
    Place(small.get());
    SStaticMeshInstance* instance = Place(large.get());
    m_map->BuildStaticMeshBatches();
    ASSERT_EQ(2u, Batches().batches.size());
    // The second section fits the first batch again.
    EXPECT_EQ((TSlots{{1, 0}, {0, 1}}), Slots(instance));
    // These 1,600,000 bytes exceed one mebibyte: the size is judged before a section is added, so
    // a new batch accepts one that is larger than the limit by itself.
    EXPECT_EQ(40000u * 40u, Batches().batches[1]->GetVertexBytes());
}

TEST_F(SMapBatchTest, ASectionNoBatchCanTakeLeavesTheInstanceToDrawItself)
{
    TObjectPtr<SStaticMesh> mesh = Mesh({4, 4}, m_material.get());
    // Section 0 stays valid, which shows that batching an instance is all or nothing: one unusable
    // section keeps the good one out as well.
    mesh->Sections[1].triangleCount = 0;
    SStaticMeshInstance* instance = Place(mesh.get());
    m_map->BuildStaticMeshBatches();
    EXPECT_EQ(1u, instance->BatchRegistered);
    EXPECT_TRUE(instance->BatchSlots.empty());
    // None of its sections went into a batch.
    EXPECT_TRUE(Batches().batches.empty());
}

TEST_F(SMapBatchTest, InstancesThatCannotJoinAreMarkedAndTheUnreadyOnesAreNot)
{
    TObjectPtr<SMaterial> blended = TLoadedMaterial();
    blended->BlendMode = 2;
    TObjectPtr<SMaterial> failed = TCreate<SMaterial>("STexture");
    // Loading has finished with a failure, so waiting is pointless and the instance is marked,
    // unlike one whose mesh is still loading.
    failed->FileOverlapAsynComplete(nullptr, 0);
    TObjectPtr<SStaticMesh> mesh = Mesh({4}, m_material.get());
    TObjectPtr<SStaticMesh> unbatchable = Mesh({4}, m_material.get());
    unbatchable->Batchable = 0;
    TObjectPtr<SStaticMesh> blendedMesh = Mesh({4}, blended.get());
    TObjectPtr<SStaticMesh> failedMesh = Mesh({4}, failed.get());
    TObjectPtr<SStaticMesh> noMaterial = Mesh({4}, nullptr);
    TObjectPtr<SStaticMesh> loading = TCreate<SStaticMesh>("SStaticMesh");
    TObjectPtr<SStaticMesh> empty = Mesh({}, m_material.get());
    // Result and registered together tell three outcomes apart: 0 and 1 is refused for good, 0 and
    // 0 is left for a later try, 1 and 1 is accepted.
    struct Case
    {
        const char* what;
        SStaticMesh* mesh;
        void (*prepare)(SStaticMeshInstance*);
        int32_t result;
        uint32_t registered;
    };
    const Case cases[] = {
        {"no-batch flag", mesh.get(), [](SStaticMeshInstance* i) { i->NoBatch = 1; }, 0, 1},
        {"bucket 5", mesh.get(), [](SStaticMeshInstance* i) { i->Bucket5 = 1; }, 0, 1},
        {"no mesh", nullptr, [](SStaticMeshInstance*) {}, 0, 1},
        {"mesh loading", loading.get(), [](SStaticMeshInstance*) {}, 0, 0},
        {"auto-rotating", mesh.get(),
         [](SStaticMeshInstance* i) {
             i->SetAutoRotation(1, SVector3{0.0f, 1.0f, 0.0f});
         },
         0, 1},
        {"mesh not batchable", unbatchable.get(), [](SStaticMeshInstance*) {}, 0, 1},
        {"no light map", mesh.get(), [](SStaticMeshInstance* i) { i->SetLightMap(0, 0); }, 0, 1},
        {"no material", noMaterial.get(), [](SStaticMeshInstance*) {}, 0, 0},
        {"blended material", blendedMesh.get(), [](SStaticMeshInstance*) {}, 0, 1},
        {"failed material", failedMesh.get(), [](SStaticMeshInstance*) {}, 0, 1},
        {"no sections", empty.get(), [](SStaticMeshInstance*) {}, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one map. The only accepted one has no sections and adds no element, so
        // the batch list must still be empty after the loop.
        SStaticMeshInstance* instance = Place(c.mesh);
        c.prepare(instance);
        EXPECT_EQ(c.result, m_map->AddInstanceToBatches(instance));
        EXPECT_EQ(c.registered, instance->BatchRegistered);
        EXPECT_TRUE(instance->BatchSlots.empty());
    }
    EXPECT_TRUE(Batches().batches.empty());
    EXPECT_EQ(0, m_map->AddInstanceToBatches(nullptr));
}

TEST_F(SMapBatchTest, AnUnreadyMaterialIsAskedToLoadAndTheInstanceWaits)
{
    TRecordingLoader loader;
    m_host.Resources.m_loader = &loader;
    TObjectPtr<SMaterial> loading = TCreate<SMaterial>("STexture");
    loading->SetName("stone");
    TObjectPtr<SStaticMesh> mesh = Mesh({4}, loading.get());
    SStaticMeshInstance* instance = Place(mesh.get());
    m_map->BuildStaticMeshBatches();
    EXPECT_EQ(0u, instance->BatchRegistered);
    ASSERT_EQ(1u, loader.m_requests.size());
    EXPECT_EQ(2, loader.m_requests[0].priority);

    // Asked again through the map while the instance draws: batched once the material is in.
    IMap* map = m_map.get();
    // Completes the load by hand, since the recording loader only notes the request. The instance
    // was left unregistered, so it can still be taken.
    loading->FileOverlapAsynComplete(nullptr, 1);
    map->BatchStaticMeshInstance(instance);
    EXPECT_EQ(1u, instance->BatchRegistered);
    EXPECT_EQ((TSlots{{0, 0}}), Slots(instance));
    // A registered instance is not added twice.
    map->BatchStaticMeshInstance(instance);
    // The mesh has one section, so a second registration would show up as two elements.
    EXPECT_EQ(1u, Batches().batches[0]->GetElements().size());
    // The loader is a local of this test while the host lives on into the fixture's teardown, so
    // the pointer is cleared first.
    m_host.Resources.m_loader = nullptr;
}

TEST_F(SMapBatchTest, AnInstanceWhoseMeshLoadsLaterJoinsAtTheNextBuild)
{
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    mesh->Sections = {SMeshSection{0, 0, 4, 1}};
    // Counts a reference for the entry written into Materials by hand, apart from the one the
    // fixture holds.
    m_material->AddRef();
    mesh->Materials = {m_material.get()};
    mesh->Batchable = 1;
    SStaticMeshInstance* instance = Place(mesh.get());
    m_map->BuildStaticMeshBatches();
    EXPECT_EQ(0u, instance->BatchRegistered);
    mesh->FileOverlapAsynComplete(nullptr, 1);
    // The first build left the instance at 0, so this one considers it again and finds the mesh
    // ready.
    m_map->BuildStaticMeshBatches();
    EXPECT_EQ(1u, instance->BatchRegistered);
    EXPECT_EQ((TSlots{{0, 0}}), Slots(instance));
}

TEST_F(SMapBatchTest, LoadCompletionBuildsTheBatchesAndUnloadDestroysThem)
{
    m_host.SlotMaps[1] = m_map.get();
    TObjectPtr<SStaticMesh> mesh = Mesh({4}, m_material.get());
    SStaticMeshInstance* instance = Place(mesh.get());
    // Built whatever the result.
    m_map->FileOverlapAsynComplete(nullptr, 0);
    ASSERT_EQ(1u, Batches().batches.size());
    EXPECT_EQ(1u, instance->BatchRegistered);
    // The keys are copied now because the unload destroys the batches they are read from.
    const uint64_t keys[3] = {Batches().batches[0]->GetVertexStream().GetResourceKey(),
                              Batches().batches[0]->GetIndexData().GetResourceKey(),
                              Batches().batches[0]->GetSubset().GetResourceKey()};

    m_map->Unload();
    EXPECT_TRUE(Batches().batches.empty());
    EXPECT_TRUE(Batches().descs.empty());
    // The device copies of the batch's streams go with it, before the nodes'.
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    // Guards the range below, which reads the first three entries. They must be the vertex, index
    // and subset keys in that order.
    ASSERT_LE(3u, released.size());
    EXPECT_EQ((std::vector<uint64_t>{keys[0], keys[1], keys[2]}),
              std::vector<uint64_t>(released.begin(), released.begin() + 3));
}
} // namespace
