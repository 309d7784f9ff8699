/*
 * Checks the placeholder list from adding a point to the emptied list after a frame. The fixture
 * builds a viewport with a real camera at the origin, puts a navigation into the map slot, and
 * keeps the nodes and materials alive while the list refers to them. AddAt feeds points through
 * the same function the instances use, and Frame runs the submission and then the draw, in that
 * order. Results are read from the recorder, either as call strings or as the vertex bytes kept at
 * submission, so sorting, billboard corners and the joining of runs can be checked separately.
 */
#include "engine/scene/overlay/SCasualDrawList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/scene/TLoadingMaterial.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Placeholder billboards: the points the instances add, their order, their camera-facing
// vertices sized by the first point's material, the runs of one material drawn from their own
// vertices, the loads asked for, and the list emptied after the draw.
namespace
{
// A navigation that moves logic positions by a fixed offset into the world and answers nothing
// else.
class TOffsetNavigation final : public TNavigationDefaults
{
public:
    // The navigation is a plain member of the fixture, so its count stays at 1 and Release frees
    // nothing.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    // This query and the ones after it return 0 and leave their output arguments unwritten.
    int32_t GetLogicHeight(int32_t, int32_t, SNavQuery*, SNavHit*, int32_t*, int32_t, int32_t,
                           int32_t) override
    {
        return 0;
    }
    int32_t FindPath(const SLogicVectorBase&, const SLogicVectorBase&, SLogicVectorBase*, int32_t,
                     int32_t*, int32_t, SNavQuery*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundHeights(float*, float*, float*, float, float, float, float, float, float,
                             float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundPoint(float*, float*, float*, float, float, float, float, float, float, float,
                           float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckMove(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, int32_t,
                      SNavHit*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLogicLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                           int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                      int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckPoint(const SLogicVectorBase&, SNavQuery*, SNavHit*, int32_t, int32_t) override
    {
        return 0;
    }
    // The integer form gives the origin, unlike the float form below, so a point converted through
    // the wrong one would stand out.
    SVector3 LogicToWorld(const int32_t*) override { return SVector3::ZERO; }
    // Different offsets on x and z, and none on y, make swapped or dropped axes visible: (1, 2, 3)
    // becomes (1001, 2, 2003).
    SVector3 LogicToWorldF(const float* l) override
    {
        return SVector3{l[0] + 1000.0f, l[1], l[2] + 2000.0f};
    }
    void WorldToLogic(const SVector3&, int32_t*) override {}
    void WorldToLogicF(const SVector3&, float*) override {}
    SVector3 GetLogicOrigin() override { return SVector3::ZERO; }
    void PrepareLoad() override {}
    int32_t CheckNodeMove(const float*, const float*, float*, SVector3*, int32_t*) override
    {
        return 0;
    }
    int32_t CheckNodeMoveGround(const float*, const float*, float*, SVector3*, int32_t*) override
    {
        return 0;
    }
};

// Releases the list the test made.
struct TReleaseCasualList
{
    // The count decides when the list dies, so the reference is given back instead of deleting.
    void operator()(SCasualDrawList* list) const { list->Release(); }
};

using TMaterialPtr = TObjectPtr<TLoadingMaterial>;

class SCasualDrawListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SSceneCreators creators;
        // The viewport gets its camera through this creator, so the creators have to be installed
        // before the viewport is built.
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>(nullptr, 800, 600, SViewport::SCENE_FLAGS, 1.0f);
        // Cleared before the local creators go out of scope, so that no pointer to them is left
        // behind.
        SSetSceneCreators(nullptr);
        ICamera* camera = m_view->GetCamera();
        // Stops the setup here, since the following lines use the camera.
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        // Comes last, so the matrices are made from the position and rotation just set.
        camera->UpdateMatrices();
        // Without a navigation in the slot no point would be added, and the tests would run on an
        // empty list.
        m_host.SlotNavigations[0] = &m_navigation;
    }

    // Unready until the test calls Ready. Each material is its own allocation, so the pointers
    // handed out stay valid while the vector grows.
    TLoadingMaterial* Material(float width = 64.0f, float height = 128.0f)
    {
        m_materials.emplace_back(new TLoadingMaterial(width, height));
        return m_materials.back().get();
    }

    // A node standing at `position` (world).
    SSceneNode* Node(const SVector3& position)
    {
        m_nodes.push_back(TCreate<SSceneNode>("SSceneNode"));
        // The 0 marks a world position; the logic position test passes 1.
        m_nodes.back()->SetPosition(position, 0);
        return m_nodes.back().get();
    }

    // A point at (0, 0, distance), whose squared distance from the camera is distance².
    void AddAt(float distance, SMaterial* material)
    {
        SCasualDrawAddInstancePoints(m_list.get(), m_view.get(),
                                     Node(SVector3{0.0f, 0.0f, distance}), material);
    }

    void Frame()
    {
        // The submission hands over the vertices that the draw then reads, so the two cannot
        // change places.
        SCasualDrawSubmit(m_list.get(), &m_ri, m_view.get(), 0);
        SCasualDrawRender(m_list.get(), &m_ri, m_view.get(), 0);
    }

    // The vertices handed over at the submission.
    std::vector<SCasualDrawVertex> Vertices() const
    {
        // The recorder keeps the bytes by stream, and has none if this stream was not handed over;
        // the result is then empty.
        const TSceneRenderInterface::TStreamBytes* kept = m_ri.BytesOf(&m_list->GetStream());
        std::vector<SCasualDrawVertex> vertices;
        if (kept == nullptr)
            return vertices;
        vertices.resize(kept->bytes.size() / sizeof(SCasualDrawVertex));
        // Copied because the recorder holds raw bytes, which are not vertex objects that could be
        // read in place.
        std::memcpy(vertices.data(), kept->bytes.data(),
                    vertices.size() * sizeof(SCasualDrawVertex));
        return vertices;
    }

    TSceneHost m_host;
    TMaterialServices m_services;
    TOffsetNavigation m_navigation;
    std::unique_ptr<SViewport> m_view;
    TSceneRenderInterface m_ri;
    // Declared before the nodes and materials, so it is destroyed after them.
    std::unique_ptr<SCasualDrawList, TReleaseCasualList> m_list{new SCasualDrawList()};
    std::vector<TMaterialPtr> m_materials;
    std::vector<TObjectPtr<SSceneNode>> m_nodes;
};
} // namespace

TEST_F(SCasualDrawListTest, TheStreamDescribesSixVerticesOfTwentyBytesAPoint)
{
    SCasualDrawVertexStream& stream = m_list->GetStream();
    // Three floats of position and two of texture coordinates, 5 times 4 bytes.
    EXPECT_EQ(20u, stream.GetStride());
    EXPECT_EQ(1u, stream.GetRevision());
    EXPECT_EQ(0, stream.GetVertexCount());
    // Larger than needed; the return value tells that two entries were filled.
    SVertexElement elements[4];
    ASSERT_EQ(2, stream.GetVertexDecl(elements));
    EXPECT_EQ(SVertexElement::TYPE_FLOAT3, elements[0].Type);
    EXPECT_EQ(0, elements[0].Usage);
    EXPECT_EQ(SVertexElement::TYPE_FLOAT2, elements[1].Type);
    EXPECT_EQ(5, elements[1].Usage);

    AddAt(10.0f, Material()->Ready());
    AddAt(20.0f, Material()->Ready());
    // The counts follow the points at once, without a submission: 2 points of 6 vertices make 12,
    // and 12 times 20 bytes make 240.
    EXPECT_EQ(12, stream.GetVertexCount());
    EXPECT_EQ(240, stream.GetDataSize());
    // Without the view of a submission there is nothing to face.
    std::vector<uint8_t> bytes(240);
    // GetData reports 0 bytes here although GetDataSize already says 240, because corners cannot
    // be placed without a camera to turn them to.
    EXPECT_EQ(0, stream.GetData(bytes.data()));
}

TEST_F(SCasualDrawListTest, PointsAreDrawnFarthestFirst)
{
    TLoadingMaterial* near = Material()->Ready();
    TLoadingMaterial* far = Material()->Ready();
    TLoadingMaterial* middle = Material()->Ready();
    // Added as near, far, middle, so neither the order of adding nor its reverse would pass as
    // sorted.
    AddAt(10.0f, near);
    AddAt(30.0f, far);
    AddAt(20.0f, middle);
    ASSERT_EQ(3u, m_list->GetPoints().size());
    // Until the frame the list keeps the order of adding: 10 squared, then 30 squared.
    EXPECT_FLOAT_EQ(100.0f, m_list->GetPoints()[0].distanceSquared);
    EXPECT_FLOAT_EQ(900.0f, m_list->GetPoints()[1].distanceSquared);

    Frame();
    EXPECT_EQ((std::vector<IMaterialSource*>{far, middle, near}), m_ri.Materials);
    // Each point owns six vertices in sorted order, so the draws start at 0, 6 and 12. Three
    // materials mean three runs of two triangles each.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 2 0 6 0", "DrawPrimitive 3 6 2 0 6 0",
                                        "DrawPrimitive 3 12 2 0 6 0"}),
              m_ri.Of("DrawPrimitive"));
    EXPECT_TRUE(m_list->GetPoints().empty()) << "the list is emptied after the draw";
}

TEST_F(SCasualDrawListTest, EveryBillboardTakesTheFirstPointsSizeAndFacesTheCamera)
{
    AddAt(100.0f, Material(64.0f, 128.0f)->Ready()); // the farthest: first after sorting
    // Its own 32 by 32 must not show up: this billboard is also expected to be 64 by 128.
    AddAt(50.0f, Material(32.0f, 32.0f)->Ready());
    Frame();
    const std::vector<SCasualDrawVertex> v = Vertices();
    ASSERT_EQ(12u, v.size());
    // The camera looks along +z with +x to its right and +y up: each billboard stands on its
    // point, 64 wide and 128 high.
    const struct
    {
        // Two triangles that share the diagonal from lower left to upper right. Half the width
        // lies on either side of the point, so x runs from -32 to 32, while y starts at the point
        // and rises to 128. The texture's v runs downwards, 0 at the top.
        float x, y, u, v;
    } corners[6] = {{-32, 128, 0, 0}, {32, 128, 1, 0}, {-32, 0, 0, 1},
                    {-32, 0, 0, 1},   {32, 128, 1, 0}, {32, 0, 1, 1}};
    const float depths[2] = {100.0f, 50.0f};
    for (size_t i = 0; i < v.size(); ++i)
    {
        // The remainder picks the corner and the quotient the billboard: vertex 7 is corner 1 of
        // the second one, at depth 50.
        const auto& c = corners[i % 6];
        EXPECT_FLOAT_EQ(c.x, v[i].x) << i;
        EXPECT_FLOAT_EQ(c.y, v[i].y) << i;
        EXPECT_FLOAT_EQ(depths[i / 6], v[i].z) << i;
        EXPECT_EQ(c.u, v[i].u) << i;
        EXPECT_EQ(c.v, v[i].v) << i;
    }
}

TEST_F(SCasualDrawListTest, RunsJoinOnlyConsecutivePointsOfOneMaterial)
{
    TLoadingMaterial* a = Material()->Ready();
    TLoadingMaterial* b = Material()->Ready();
    // Sorted, the materials read a, b, a, a. Joining the first a with the later ones would draw
    // near points before the b between them, so just the last two share a draw: from vertex 12,
    // with 4 triangles and 12 vertices.
    AddAt(40.0f, a);
    AddAt(30.0f, b);
    AddAt(20.0f, a);
    AddAt(10.0f, a);
    Frame();
    EXPECT_EQ((std::vector<IMaterialSource*>{a, b, a}), m_ri.Materials);
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 2 0 6 0", "DrawPrimitive 3 6 2 0 6 0",
                                        "DrawPrimitive 3 12 4 0 12 0"}),
              m_ri.Of("DrawPrimitive"));
    // Drawn at the world's own coordinates, without indices or lighting.
    EXPECT_EQ((std::vector<std::string>{"SetTransform 0"}), m_ri.Of("SetTransform"));
    EXPECT_EQ(SMatrix4::IDENTITY.m[12], m_ri.Transforms[0].m[12]);
    EXPECT_EQ((std::vector<std::string>{"SetIndexStream none"}), m_ri.Of("SetIndexStream"));
    EXPECT_EQ((std::vector<std::string>{"SetVertexStream 4 0 stream"}), m_ri.Of("SetVertexStream"));
    // Set once for each run, not once for each point.
    EXPECT_EQ(3u, m_ri.Of("SetLighting").size());
    EXPECT_EQ("SetLighting 0 0 0 0 none 0", m_ri.Of("SetLighting")[0]);
}

TEST_F(SCasualDrawListTest, AnUnreadyMaterialIsAskedForAndItsPointsAreSkipped)
{
    TLoadingMaterial* a = Material()->Ready();
    TLoadingMaterial* loading = Material();
    // The loading point in the middle still takes up vertices 6 to 11, so the third point starts
    // at 12. It also parts the two points of a, which become two draws.
    AddAt(30.0f, a);
    AddAt(20.0f, loading);
    AddAt(10.0f, a);
    Frame();
    // The third point is drawn from its own vertices, past the skipped one's.
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 2 0 6 0", "DrawPrimitive 3 12 2 0 6 0"}),
              m_ri.Of("DrawPrimitive"));
    // A single entry: one frame asks for the load once.
    EXPECT_EQ((std::vector<int32_t>{1}), loading->Loads) << "placeholders load at priority 1";
    // The skipped point goes as well, so its instance has to add it again to be seen in a later
    // frame.
    EXPECT_TRUE(m_list->GetPoints().empty());
}

TEST_F(SCasualDrawListTest, AMaterialRefusedByTheDeviceDrawsNothingButTheRestGoesOn)
{
    AddAt(20.0f, Material()->Ready());
    AddAt(10.0f, Material()->Ready());
    // Makes the named call fail in the recorder each time it is made.
    m_ri.FailingSlots = {"SetMaterial"};
    Frame();
    // Two attempts show that the first refusal did not end the loop over the runs.
    EXPECT_EQ(2u, m_ri.Of("SetMaterial").size());
    EXPECT_TRUE(m_ri.Of("DrawPrimitive").empty());
}

TEST_F(SCasualDrawListTest, AFailedBindEmptiesTheListWithoutADraw)
{
    AddAt(10.0f, Material()->Ready());
    m_ri.FailingSlots = {"SetVertexStream"};
    Frame();
    // Binding comes before the materials, so a failure there ends the draw before one is set.
    EXPECT_TRUE(m_ri.Of("SetMaterial").empty());
    // The points are dropped even then, so they cannot pile up from frame to frame.
    EXPECT_TRUE(m_list->GetPoints().empty());
}

TEST_F(SCasualDrawListTest, AnEmptyListTouchesNothing)
{
    Frame();
    // Neither the submission nor the draw reaches the render interface when there are no points.
    EXPECT_TRUE(m_ri.Calls.empty());
}

TEST_F(SCasualDrawListTest, PointsAreAddedOnlyWithNavigationAMaterialAndAnInstance)
{
    SMaterial* ready = Material()->Ready();
    // Three refusals with the navigation in place: no instance, no material, and a material whose
    // load has failed.
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), nullptr, ready);
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), Node(SVector3::ZERO), nullptr);
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), Node(SVector3::ZERO),
                                 Material()->Fail());
    EXPECT_TRUE(m_list->GetPoints().empty());
    // The instance and the ready material would do by themselves, so an empty list here comes from
    // the missing navigation.
    m_host.SlotNavigations[0] = nullptr;
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), Node(SVector3::ZERO), ready);
    EXPECT_TRUE(m_list->GetPoints().empty()) << "no navigation in the current map slot";
    m_host.SlotNavigations[0] = &m_navigation;
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), Node(SVector3::ZERO), ready);
    // A material still loading adds its point: it is drawn once ready.
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), Node(SVector3::ZERO), Material());
    // One point for the ready material and one for the loading one; the refused calls above left
    // nothing behind.
    EXPECT_EQ(2u, m_list->GetPoints().size());
}

TEST_F(SCasualDrawListTest, AnInstanceKeepingALogicPositionStandsWhereTheNavigationPutsIt)
{
    SSceneNode* node = Node(SVector3{5.0f, 6.0f, 7.0f});
    // A dynamic node keeps its position in logic coordinates.
    node->SetRenderFlags(static_cast<uint8_t>(node->GetRenderFlags() | SSceneNode::RENDER_DYNAMIC));
    // The 1 hands the position over in logic coordinates, replacing the world position the node
    // was made with.
    node->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 1);
    // Guards the premise: without this status bit the point would not have to go through the
    // navigation, and the checks below would prove nothing.
    ASSERT_NE(0, node->GetStatusFlags() & ISceneNode::STATUS_LOGIC_POSITION);
    SCasualDrawAddInstancePoints(m_list.get(), m_view.get(), node, Material()->Ready());
    ASSERT_EQ(1u, m_list->GetPoints().size());
    const SVector3& p = m_list->GetPoints()[0].position;
    // 1 + 1000 on x and 3 + 2000 on z; y keeps its 2.
    EXPECT_FLOAT_EQ(1001.0f, p.x);
    EXPECT_FLOAT_EQ(2.0f, p.y);
    EXPECT_FLOAT_EQ(2003.0f, p.z);
    // The distance is measured from the converted position, with the camera at the origin. From
    // the raw (1, 2, 3) it would be 14.
    EXPECT_FLOAT_EQ(1001.0f * 1001.0f + 4.0f + 2003.0f * 2003.0f,
                    m_list->GetPoints()[0].distanceSquared);
}

TEST_F(SCasualDrawListTest, TheCreatorHandsOutAListWithOneReference)
{
    ITolvek* made = SCasualDrawList::Create();
    ASSERT_NE(nullptr, dynamic_cast<SCasualDrawList*>(made));
    EXPECT_EQ(1u, made->GetRefCount());
    // Read before the release, since the stream goes away together with the list.
    const uint64_t key = dynamic_cast<SCasualDrawList*>(made)->GetStream().GetResourceKey();
    // Release returns the references left, so 0 means the list is gone.
    EXPECT_EQ(0u, made->Release());
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    // Destroying the list also releases its stream's resource. The key is searched for, as the
    // record may hold others too.
    EXPECT_NE(released.end(), std::find(released.begin(), released.end(), key));
}
