// The skinned section draws of a skeletal instance: the frame's skinning matrices, the material
// chosen per section and its readiness, the retry with the section's own material, the lights,
// the edge, shadow-map and silhouette passes, through the scene's recording render interface;
// and one draw on the headless device read back against a skin computed on the CPU.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SColorI.h"
#include "engine/graphic/device/IEdgeMaterialSource.h"
#include "engine/graphic/device/IShadowMaterialSource.h"
#include "engine/graphic/device/SRenderLight.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TLoadingMaterial.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// Set in SSkeletalInstance::flags once the skinning matrices are built. A test that changes the
// pose after a draw must clear this bit, as the frame update does, or the next draw uses the old
// matrices.
constexpr uint64_t PALETTE_CURRENT = 1ull << 7;
// Bit 34 lies above the low 32 bits, so the constant needs the 64-bit literal, and a mask made
// from it must stay 64 bits wide.
constexpr uint64_t NORMAL_MAP_VERTICES = 1ull << 34;

// The offset goes into elements 12 to 14, the fourth row, because points are row vectors
// multiplied from the left. In a product of matrices the leftmost one therefore acts first.
SMatrix4 Translation(float x, float y, float z)
{
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A quarter turn about z (row vectors: x goes to y).
SMatrix4 QuarterTurn()
{
    // Row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0): (1, 0, 0) goes to (0, 1, 0), (0, 2, 0)
    // goes to (-2, 0, 0), and z stays as it is.
    SMatrix4 m = SMatrix4::IDENTITY;
    m.m[0] = 0.0f;
    m.m[1] = 1.0f;
    m.m[4] = -1.0f;
    m.m[5] = 0.0f;
    return m;
}

// Multiplies the row vector (x, y, z, 1) by the matrix and leaves out the fourth column, with no
// divide by w. It suits bone and placement matrices, not a perspective projection.
SVector3 Apply(const SVector3& p, const SMatrix4& m)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Compares element by element with an absolute tolerance of 1e-5. It uses EXPECT, so one bad
// element does not hide the others and the test goes on.
void ExpectMatrix(const SMatrix4& expected, const SMatrix4& actual, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected.m[i], actual.m[i], 1e-5f) << what << " element " << i;
}

// One vertex of a chunk: position, palette slots and their weights.
struct TSkinVertex
{
    SVector3 position;
    // Slots into the chunk's own bone list, not mesh bone numbers: with the list {1, 0}, slot 0
    // means mesh bone 1.
    uint8_t bones[4];
    // Used as they stand: neither FillChunk nor CpuSkin normalises them, so the four must add up
    // to 1 for the vertex to keep its size and place.
    float weights[4];
};

// Copies the vertices into a chunk and indexes them in order, so every three make a triangle.
// Vertex must be the type that the chunk's stream stores, which differs between plain and
// normal-mapped chunks. Fill a chunk once only: the indices start at 0 on each call and would
// point at the first call's vertices again.
template <class Vertex, class Chunk>
void FillChunk(Chunk& chunk, const std::vector<TSkinVertex>& vertices)
{
    for (const TSkinVertex& in : vertices)
    {
        // The braces initialise the members that the loop leaves alone, so no vertex carries
        // indeterminate bytes into the stream.
        Vertex vertex{};
        vertex.position[0] = in.position.x;
        vertex.position[1] = in.position.y;
        vertex.position[2] = in.position.z;
        vertex.normal[2] = -1.0f;
        for (int i = 0; i < 4; ++i)
        {
            vertex.boneIndices[i] = in.bones[i];
            vertex.weights[i] = in.weights[i];
        }
        chunk.GetVertices().AppendVertices(&vertex, 1);
    }
    // The counter is 16 bits wide like the index it pushes, so the list must stay below 65536
    // vertices for the loop to end.
    for (uint16_t i = 0; i < vertices.size(); ++i)
        chunk.GetIndexStream().GetIndices().push_back(i);
}

// A clockwise triangle around the frame's centre on bone slot 0.
std::vector<TSkinVertex> Triangle()
{
    return {{{-0.5f, -0.5f, 0.5f}, {0, 0, 0, 0}, {1, 0, 0, 0}},
            {{0.0f, 0.5f, 0.5f}, {0, 0, 0, 0}, {1, 0, 0, 0}},
            {{0.5f, -0.5f, 0.5f}, {0, 0, 0, 0}, {1, 0, 0, 0}}};
}

// The character of the tests: two bones, one level of detail whose sections the tests add, and
// the instance bound to it with its sections shown.
class TSectionsCharacter
{
public:
    // Character is built in the initialiser list because the body needs its mesh and its
    // MakeInstance. Tests that put several characters on one host give each a name of its own.
    explicit TSectionsCharacter(TSceneHost& host, const char* name = "sections")
        : Character(host, name, {-1, 0})
    {
        // The smart pointer gives the model up here and the mesh's list takes it. Model is a plain
        // pointer for reaching it later and holds no reference.
        Model = TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel").release();
        Character.Mesh->lodModels.push_back(Model);
        Instance = Character.MakeInstance();
    }

    // A plain section of material `index` with one chunk of `vertices` on the bone list.
    SHWSkinningVertexStream& AddSection(uint32_t index, std::vector<uint32_t> bones,
                                        const std::vector<TSkinVertex>& vertices = Triangle())
    {
        Model->GetSections().emplace_back();
        // This reference is good only until another section is added, since the list may move its
        // elements. The returned chunk sits on the heap behind a unique_ptr, so a caller may keep
        // it while more sections follow.
        SHWMatSection& section = Model->GetSections().back();
        section.materialIndex = index;
        section.chunks.push_back(std::make_unique<SHWSkinningVertexStream>());
        SHWSkinningVertexStream& chunk = *section.chunks.back();
        FillChunk<SHWSkeletalVertex>(chunk, vertices);
        chunk.GetBones() = std::move(bones);
        return chunk;
    }
    // Normal-mapped sections live in a second list of the model, with their own chunk and vertex
    // types, but their material index points into the same mesh materials as that of a plain
    // section. The chunk is the fixed triangle on mesh bone 0.
    SHWNormalMapSkinningVertexStream& AddNormalMapSection(uint32_t index)
    {
        Model->GetNormalMapSections().emplace_back();
        SHWNormalMapMatSection& section = Model->GetNormalMapSections().back();
        section.materialIndex = index;
        section.chunks.push_back(std::make_unique<SHWNormalMapSkinningVertexStream>());
        FillChunk<SHWNormalMapSkeletalVertex>(*section.chunks.back(), Triangle());
        section.chunks.back()->GetBones() = {0};
        return *section.chunks.back();
    }
    // The mesh's material of `index` (the mesh takes one reference).
    void SetMeshMaterial(uint32_t index, SMaterial* material)
    {
        auto& materials = Character.Mesh->materials;
        // The list only grows: setting index 2 first leaves entries 0 and 1 at their defaults, and
        // a later call with a lower index keeps the entries above it.
        if (materials.size() <= index)
            materials.resize(index + 1);
        // The entry stores a plain pointer, so the reference is counted by hand. This lets two
        // characters share one material while the test keeps its own pointer to it.
        material->AddRef();
        materials[index].material = material;
    }

    // Members go in reverse order, so the reference to the instance is dropped before the
    // character it was made from.
    TPoseCharacter Character;
    SSkeletalMeshLODModel* Model = nullptr;
    TObjectPtr<SSkeletalInstance> Instance;
};

// The scene's recording interface, with a first DrawPrimitive that fails on request, the lights
// it was given, and the edge and shadow materials' fields as they were when each was set.
class TSectionsRenderInterface : public TSceneRenderInterface
{
public:
    // Records the call before deciding its result, so a failed draw is counted in Calls like a
    // successful one. The retry test relies on this when it expects two draws.
    int32_t DrawPrimitive(uint32_t type, uint32_t first, uint32_t count, uint32_t firstIndex,
                          uint32_t vertexCount, uint32_t lowest) override
    {
        TSceneRenderInterface::DrawPrimitive(type, first, count, firstIndex, vertexCount, lowest);
        // The counter goes down on every draw, also below 0. With FailDraws at 1 the first draw
        // returns 0 and the later ones 1, and a test that wants another failure must set it again.
        return FailDraws-- > 0 ? 0 : 1;
    }
    // Copies what the tests need while the material is still alive: its kind, and the fields of an
    // edge or shadow material. Kinds gets one entry per call, also for null, which is noted as
    // "none".
    int32_t SetMaterial(IMaterialSource* material) override
    {
        Kinds.push_back(KindOf(material));
        if (material != nullptr && material->AsEdgeMaterial() != nullptr)
        {
            Edges.emplace_back();
            material->AsEdgeMaterial()->GetFields(&Edges.back());
        }
        if (material != nullptr && material->AsShadowMaterial() != nullptr)
        {
            Shadows.emplace_back();
            material->AsShadowMaterial()->GetFields(&Shadows.back());
        }
        return TSceneRenderInterface::SetMaterial(material);
    }
    void SetLight(uint32_t index, const SRenderLight* light) override
    {
        // A null light empties the slot. It adds no colour here but still reaches the base, which
        // records it as "SetLight 0 none".
        if (light != nullptr)
            LightColors.push_back(light->Color);
        TSceneRenderInterface::SetLight(index, light);
    }

    // The pass materials live for one draw only: their kind is noted when they are set.
    static std::string KindOf(IMaterialSource* set)
    {
        if (set == nullptr)
            return "none";
        // Asks the material for each wrapper interface in turn. A material that answers to none of
        // them is taken to be the section's own, so a new kind of wrapper would be reported as
        // "section" until it is added here.
        return set->AsZPassMaterial() != nullptr       ? "zpass"
               : set->AsFadeMaterial() != nullptr      ? "fade"
               : set->AsCorrosionMaterial() != nullptr ? "corrosion"
               : set->AsEdgeMaterial() != nullptr      ? "edge"
               : set->AsShadowMaterial() != nullptr    ? "shadow"
                                                       : "section";
    }

    // The number of coming draws that report failure. The lists below are not cleared by this
    // class, so a test that draws several times either clears them or counts on from the earlier
    // draws.
    int32_t FailDraws = 0;
    std::vector<std::string> Kinds;
    std::vector<SEdgeMaterialFields> Edges;
    std::vector<SShadowMaterialFields> Shadows;
    std::vector<uint32_t> LightColors;
};

// A view's camera the test places and turns.
class TSectionsCamera : public SGraphicObject, public TOctreeCamera
{
public:
    // Has the signature of the CreateCamera hook, so a viewport built while the hook is set gets
    // this camera instead of the engine's own.
    static SGraphicObject* Create() { return new TSectionsCamera(); }
    const SMatrix4& GetViewMatrix() override { return View; }

    // Starts as the identity; a test writes it directly, and the next draw reads it through
    // GetViewMatrix.
    SMatrix4 View = SMatrix4::IDENTITY;
};

// Gives each test a host, the recording interface and a viewport whose camera the test can move.
// Draws go through m_ri, so these tests check the calls made and not pixels.
class SSkeletalInstanceSectionsTest : public ::testing::Test
{
protected:
    // The creators are global, so they are set only around the construction of the viewport and
    // taken out again at once. Viewports built later, in this test or another, do not get the test
    // camera.
    SSkeletalInstanceSectionsTest()
    {
        SSceneCreators creators;
        creators.CreateCamera = &TSectionsCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>();
        SSetSceneCreators(nullptr);
        // Null if the viewport holds some other camera, which is why the tests that move it assert
        // the pointer first.
        m_camera = dynamic_cast<TSectionsCamera*>(m_view->GetCamera());
    }

    // Sets the flags alone and leaves the other fields at their defaults; a test that needs more,
    // such as the fade alpha, changes the returned copy.
    SHWPassDesc Pass(uint8_t flags)
    {
        SHWPassDesc pass;
        pass.flags = flags;
        return pass;
    }

    TSceneHost m_host;
    TSectionsRenderInterface m_ri;
    std::unique_ptr<SViewport> m_view;
    // Borrowed from m_view, which must outlive its use.
    TSectionsCamera* m_camera = nullptr;
};
} // namespace

// Checks the order of the three factors with a turn, an offset and a scale that do not commute, so
// a swapped product gives other numbers. Bone 0 has neither a bind offset nor a pose of its own
// and must come out as the render matrix.
TEST_F(SSkeletalInstanceSectionsTest, SkinningMatricesAreInverseBindTimesPoseTimesWorld)
{
    TSectionsCharacter character(m_host);
    SSkeletalMesh& mesh = *character.Character.Mesh;
    // The inverse of a bind position of (0, 2, 0): it takes a vertex at the bone to the origin,
    // where the pose can turn it about the bone.
    mesh.inverseBindMatrices[1] = Translation(0.0f, -2.0f, 0.0f);
    SSkeletalInstance& instance = *character.Instance;
    instance.frameData[0].boneMatrices[1] = QuarterTurn() * Translation(1.0f, 2.0f, 0.0f);
    instance.SetScale(2.0f);

    const SMatrix4* skinning = instance.UpdateSkinningMatrices();
    ASSERT_NE(nullptr, skinning);
    ASSERT_EQ(2u, instance.skinningMatrices.size());
    SMatrix4 world;
    instance.GetRenderMatrix(&world);
    ExpectMatrix(world, skinning[0], "bone 0 stands on the render matrix alone");
    // The bind position of bone 1 (0, 2, 0) lands where its pose puts it, scaled by 2.
    const SVector3 bound = Apply({0.0f, 2.0f, 0.0f}, skinning[1]);
    // (0, 2, 0) goes to the origin by the inverse bind, stays there in the turn, moves to (1, 2,
    // 0) by the pose and to (2, 4, 0) by the scale. The turn has no effect on this point, so the
    // whole matrix is compared next.
    EXPECT_NEAR(2.0f, bound.x, 1e-5f);
    EXPECT_NEAR(4.0f, bound.y, 1e-5f);
    ExpectMatrix(mesh.inverseBindMatrices[1] * instance.frameData[0].boneMatrices[1] * world,
                 skinning[1], "untransposed, row vectors");
}

// Built once a frame: the frame update clears the mark, nothing else rebuilds the matrices.
TEST_F(SSkeletalInstanceSectionsTest, TheMatricesAreBuiltOncePerFrame)
{
    TSectionsCharacter character(m_host);
    SSkeletalInstance& instance = *character.Instance;
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    character.SetMeshMaterial(0, material->Ready());
    const SMatrix4* first = instance.UpdateSkinningMatrices();
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, instance.flags & PALETTE_CURRENT);

    // Changed after the matrices were built, so the first draw must still show the old identity
    // and only the second, with the mark cleared, the new offset.
    instance.frameData[0].boneMatrices[1] = Translation(3.0f, 0.0f, 0.0f);
    // The bone list holds only mesh bone 1, so the one matrix handed to the interface is that
    // bone's, at index 0.
    character.AddSection(0, {1});
    instance.DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    ASSERT_EQ(1u, m_ri.Bones.size());
    ExpectMatrix(SMatrix4::IDENTITY, m_ri.Bones[0], "this frame's palette is kept");

    // Stands for the frame update. Without it the second draw would hand over the identity again.
    instance.flags &= ~PALETTE_CURRENT;
    instance.DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    ASSERT_EQ(1u, m_ri.Bones.size());
    ExpectMatrix(Translation(3.0f, 0.0f, 0.0f), m_ri.Bones[0], "the next frame's pose");
}

// With no bone matrices the palette is still built, with one entry per mesh bone, so a section can
// be drawn before the first pose arrives. The scale of 3 keeps the render matrix apart from the
// identity, so a palette left at identity would fail.
TEST_F(SSkeletalInstanceSectionsTest, WithoutAPoseEveryBoneStandsOnTheRenderMatrix)
{
    TSectionsCharacter character(m_host);
    SSkeletalInstance& instance = *character.Instance;
    instance.frameData[0].boneMatrices.clear();
    instance.SetScale(3.0f);
    SMatrix4 world;
    instance.GetRenderMatrix(&world);
    const SMatrix4* skinning = instance.UpdateSkinningMatrices();
    ASSERT_NE(nullptr, skinning);
    ExpectMatrix(world, skinning[0], "bone 0");
    ExpectMatrix(world, skinning[1], "bone 1");
}

// A chunk with no bones is still drawn: the matrices are set with a count of 0 instead of the
// chunk being skipped, and its one triangle of three vertices follows.
TEST_F(SSkeletalInstanceSectionsTest, AnEmptyBoneListDrawsWithABoneCountOfZero)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {});
    character.Instance->DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    EXPECT_EQ((std::vector<std::string>{"SetBoneMatrices 0"}), m_ri.Of("SetBoneMatrices"));
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 1 0 3 0"}), m_ri.Of("DrawPrimitive"));
    // The render matrix is already a factor of every skinning matrix, so the world transform must
    // be the identity; otherwise the placement would be applied twice.
    EXPECT_EQ((std::vector<std::string>{"SetTransform 0"}), m_ri.Of("SetTransform"));
    ExpectMatrix(SMatrix4::IDENTITY, m_ri.Transforms[0], "the skin holds the placement");
}

// A section whose material is still loading is not drawn; its load is started with priority
// 2, or its download advanced while the load is pending; a failed one stays undrawn, a loaded
// one draws.
TEST_F(SSkeletalInstanceSectionsTest, AnUnloadedSectionMaterialIsSkippedAndItsLoadStarted)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> loading(new TLoadingMaterial());
    TObjectPtr<TLoadingMaterial> failed(new TLoadingMaterial());
    TObjectPtr<TLoadingMaterial> ready(new TLoadingMaterial());
    failed->Fail();
    ready->Ready();
    character.SetMeshMaterial(0, loading.get());
    character.SetMeshMaterial(1, failed.get());
    character.SetMeshMaterial(2, ready.get());
    character.AddSection(0, {0});
    character.AddSection(1, {0});
    character.AddSection(2, {0});

    character.Instance->DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    // One entry: a single load was asked for, with priority 2. The failed material below gets no
    // new attempt.
    EXPECT_EQ((std::vector<int32_t>{2}), loading->Loads);
    EXPECT_TRUE(failed->Loads.empty());
    // One material for three sections: a skipped section does not even set its material, so no
    // state of it is left behind.
    ASSERT_EQ(1u, m_ri.Materials.size());
    EXPECT_EQ(static_cast<IMaterialSource*>(ready.get()), m_ri.Materials[0]);
    EXPECT_EQ(1u, m_ri.Of("DrawPrimitive").size());
}

// The pass material cannot draw the chunk: the section's own material draws it once more.
TEST_F(SSkeletalInstanceSectionsTest, AFailedPassMaterialDrawIsRetriedWithTheSectionMaterial)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    // Only the draw with the fade material fails; the second draw, with the section's own
    // material, succeeds.
    m_ri.FailDraws = 1;
    SHWPassDesc fade = Pass(SHWPassDesc::FADE);
    fade.alpha = 0x80;
    character.Instance->DrawHWSections(&m_ri, m_view.get(), 0, fade, 0);

    ASSERT_GE(m_ri.Materials.size(), 2u);
    // The kind is compared, not the pointer, because the fade material no longer exists after its
    // draw.
    EXPECT_EQ("fade", m_ri.Kinds[0]) << "the fade material first";
    EXPECT_EQ(static_cast<IMaterialSource*>(material.get()), m_ri.Materials[1]);
    EXPECT_EQ(2u, m_ri.Of("DrawPrimitive").size());

    // A failing draw with the section's own material is not repeated.
    m_ri.Calls.clear();
    // Two draws have taken the counter below 0, so it is set anew. The pass has no wrapper this
    // time, so there is no other material to fall back on and the one failed draw stands.
    m_ri.FailDraws = 1;
    character.Instance->DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    EXPECT_EQ(1u, m_ri.Of("DrawPrimitive").size());
}

// Depth only, fade, corrosion, highlight and plain passes choose their wrapping material in
// this order.
TEST_F(SSkeletalInstanceSectionsTest, ThePassChoosesTheWrappingMaterial)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    SSkeletalInstance& instance = *character.Instance;
    struct Case
    {
        uint8_t pass;
        int32_t corrosion;
        const char* expected;
    };
    // The first three cases also ask for wrappers further down the order: the first sets depth
    // only, fade and corrosion together and must give "zpass". The plain case stays last because
    // the check after the loop reads the material it left in the list.
    const Case cases[] = {
        {SHWPassDesc::DEPTH_ONLY | SHWPassDesc::FADE, 1, "zpass"},
        {SHWPassDesc::FADE | SHWPassDesc::FIRST_HIGHLIGHT, 1, "fade"},
        {SHWPassDesc::FIRST_HIGHLIGHT, 1, "corrosion"},
        {SHWPassDesc::SECOND_HIGHLIGHT, 0, "edge"},
        {SHWPassDesc::LIGHT_SCALE, 0, "section"},
    };
    for (const Case& c : cases)
    {
        m_ri.Materials.clear();
        m_ri.Kinds.clear();
        SCorrosionRecord record;
        // Called for every case, with 0 as well, so corrosion switched on by one case does not
        // reach the next.
        instance.SetCorrosionMaterial(static_cast<uint32_t>(c.corrosion), record, nullptr);
        instance.DrawHWSections(&m_ri, m_view.get(), 0, Pass(c.pass), 0);
        ASSERT_EQ(1u, m_ri.Kinds.size()) << c.expected;
        EXPECT_EQ(c.expected, m_ri.Kinds[0]);
    }
    EXPECT_EQ(static_cast<IMaterialSource*>(material.get()), m_ri.Materials[0]);
}

// The highlight colour is the tint plus (0, 0, 0, 1), plus the cover colour, clamped; the eye
// direction is bone 0 minus the camera, in view space.
TEST_F(SSkeletalInstanceSectionsTest, TheEdgeMaterialTakesTheHighlightColourAndEyeDirection)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    SSkeletalInstance& instance = *character.Instance;
    // Alpha 0x00 gains the added 1 and becomes 0xFF. Red 0x40 + 0xF0 passes 0xFF and is clamped,
    // green 0x20 + 0x20 gives 0x40 and blue 0x00 + 0x10 gives 0x10: together 0xFFFF4010.
    instance.tintColor = 0x00402000u;
    instance.drawnCoverColor = 0x00F02010u;
    ASSERT_NE(nullptr, m_camera);
    m_camera->Position = {10.0f, 0.0f, -50.0f};
    m_camera->View = QuarterTurn();

    instance.DrawHWSections(&m_ri, m_view.get(), 0,
                            Pass(SHWPassDesc::FIRST_HIGHLIGHT | SHWPassDesc::SECOND_HIGHLIGHT), 0);
    // Both highlight bits are set, yet the section is drawn with one edge material, not one for
    // each bit.
    ASSERT_EQ(1u, m_ri.Edges.size());
    EXPECT_EQ(0xFFFF4010u, m_ri.Edges[0].EdgeColor);
    EXPECT_EQ(0u, m_ri.Edges[0].Blend);
    EXPECT_EQ(static_cast<IMaterialSource*>(material.get()), m_ri.Edges[0].Source);
    // Bone 0 stands at the origin: (-10, 0, 50) from the camera, turned by the view.
    EXPECT_NEAR(0.0f, m_ri.Edges[0].EyeDir[0], 1e-4f);
    // The quarter turn takes x to y, so the -10 along x arrives as -10 along y. The direction
    // keeps its length; it is not normalised.
    EXPECT_NEAR(-10.0f, m_ri.Edges[0].EyeDir[1], 1e-4f);
    EXPECT_NEAR(50.0f, m_ri.Edges[0].EyeDir[2], 1e-4f);
}

// Each gathered light is lit at the map's light scale (pass bit 6) and scaled by its intensity
// and the common factor; the ambient colour follows; without lights the set is emptied.
TEST_F(SSkeletalInstanceSectionsTest, LightsAreScaledByIntensityCommonFactorAndMapScale)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    TObjectPtr<SLight> light = TCreate<SLight>("SLight");
    light->Kind = SLight::KIND_DIRECTIONAL;
    light->Color = SColorI::FromWord(0xFFC8C8C8u);
    TObjectPtr<SMap> map = TCreate<SMap>("SMap");
    map->LightingScales[1] = 0.5f;
    // A plain pointer to a map that this test owns.
    m_host.Map = map.get();
    SSkeletalInstance& instance = *character.Instance;
    // The intensity of 0.5 and the common factor of 0.5 multiply to 0.25, which becomes 63 of 255
    // with the fraction cut off.
    instance.drawLights.SetOnly(light.get(), 0.5f);
    instance.lightFactor = 0.5f;
    instance.drawLights.SetAmbientColor(0xFF102030u);

    // Alpha is scaled like the colours: 255 goes to 127 at the map's scale and then to 31 (0x1F).
    // The second draw, without the map's scale, gives 63 (0x3F).
    instance.DrawHWSections(&m_ri, m_view.get(), 1, Pass(SHWPassDesc::LIGHT_SCALE), 0);
    instance.DrawHWSections(&m_ri, m_view.get(), 1, Pass(0), 0);
    // 200 x 127 / 255 = 99 at the map's scale 0.5, then x 63 / 255 (0.25); without bit 6,
    // 200 x 63 / 255.
    EXPECT_EQ((std::vector<uint32_t>{0x1F181818u, 0x3F313131u}), m_ri.LightColors);
    EXPECT_EQ((std::vector<std::string>{"SetAmbientColor FF102030", "SetAmbientColor FF102030"}),
              m_ri.Of("SetAmbientColor"));

    m_ri.Calls.clear();
    // Empties the gathered lights. Slot 0 must then be cleared by name, or the light of the
    // earlier draw would still shine on this one.
    instance.drawLights.Begin(0);
    instance.DrawHWSections(&m_ri, m_view.get(), 1, Pass(0), 0);
    EXPECT_EQ((std::vector<std::string>{"SetLight 0 none"}), m_ri.Of("SetLight"));
    EXPECT_EQ((std::vector<std::string>{"SetLighting 1 0 0 0 none 0"}), m_ri.Of("SetLighting"));
    m_ri.Calls.clear();
    // The third argument of DrawHWSections comes back as the first number of SetLighting: 1 in the
    // draw above, 0 here.
    instance.DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    EXPECT_EQ((std::vector<std::string>{"SetLighting 0 0 0 0 none 0"}), m_ri.Of("SetLighting"));
    // The host belongs to the fixture and outlives the local map, so the pointer is taken back
    // before the map goes.
    m_host.Map = nullptr;
}

// A mesh drawn on top compares depth always; a mirrored instance flips the culling; both are
// switched back after the sections.
TEST_F(SSkeletalInstanceSectionsTest, DrawOnTopAndMirrorAreSetAroundTheSections)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    character.Character.Mesh->extraPassEnabled = 1;
    // Or-ed in, so the other flags in this byte keep their values.
    character.Instance->flagBytes[1] |= SSkeletalInstance::FLAG_BYTE_MIRRORED;
    character.Instance->DrawHWSections(&m_ri, m_view.get(), 0, Pass(0), 0);
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 1 7", "SetDepthFuncOverride 0 0"}),
              m_ri.Of("SetDepthFuncOverride"));
    EXPECT_EQ((std::vector<std::string>{"SetMirror 1", "SetMirror 0"}), m_ri.Of("SetMirror"));
    // Looks at the last of all recorded calls: the mirror is reset after the sections are done, so
    // the next object drawn does not inherit flipped culling.
    EXPECT_EQ("SetMirror 0", m_ri.Calls.back());
}

// The pass replaces each section's material by a shadow material that keeps it as its source, and
// takes the view from the viewport's camera but the projection from the caller. Both matrices
// differ from the identity here, so a mix-up of the transform slots shows.
TEST_F(SSkeletalInstanceSectionsTest, TheShadowPassDrawsBlackWithTheGivenProjection)
{
    TSectionsCharacter character(m_host);
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    character.SetMeshMaterial(0, material.get());
    character.AddSection(0, {0});
    SMatrix4 projection = SMatrix4::IDENTITY;
    projection.m[0] = 0.25f;
    projection.m[14] = 3.0f;
    ASSERT_NE(nullptr, m_camera);
    m_camera->View = Translation(0.0f, -5.0f, 0.0f);

    character.Instance->DrawHWShadowMapPass(&m_ri, m_view.get(), projection);
    ASSERT_EQ(1u, m_ri.Shadows.size());
    EXPECT_EQ(0xFF000000u, m_ri.Shadows[0].ShadowColor);
    EXPECT_EQ(static_cast<IMaterialSource*>(material.get()), m_ri.Shadows[0].Source);
    ExpectMatrix(projection, m_ri.Transforms[2], "the given projection");
    ExpectMatrix(m_camera->View, m_ri.Transforms[1], "the view's camera");
    ExpectMatrix(SMatrix4::IDENTITY, m_ri.Transforms[0], "world");
    // The shadow-map pass leaves the depth comparison as it is.
    EXPECT_TRUE(m_ri.Of("SetDepthFuncOverride").empty());
}

// Vertex type 18 only for a normal-mapped chunk of an instance with normal-map vertices; the
// silhouette draws every chunk as type 12.
TEST_F(SSkeletalInstanceSectionsTest, VertexType18OnlyForNormalMapChunksOfNormalMapInstances)
{
    struct Case
    {
        bool normalMapChunk;
        bool instanceFlag;
        const char* expected;
    };
    // The first two cases each meet one of the two conditions, the third meets both, so either
    // condition alone is shown not to be enough.
    const Case cases[] = {{false, true, "SetVertexFormat 12"},
                          {true, false, "SetVertexFormat 12"},
                          {true, true, "SetVertexFormat 18"}};
    const char* const names[] = {"plain", "normal", "normal-mapped"};
    for (size_t i = 0; i < 3; ++i)
    {
        const Case& c = cases[i];
        TSectionsCharacter character(m_host, names[i]);
        TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
        material->Ready();
        character.SetMeshMaterial(0, material.get());
        if (c.normalMapChunk)
            character.AddNormalMapSection(0);
        else
            character.AddSection(0, {0});
        SSkeletalInstance& instance = *character.Instance;
        // The bit is written both ways, so the case does not depend on how the instance starts
        // out.
        if (c.instanceFlag)
            instance.flags |= NORMAL_MAP_VERTICES;
        else
            instance.flags &= ~NORMAL_MAP_VERTICES;
        m_ri.Calls.clear();
        instance.DrawHWShadowMapPass(&m_ri, m_view.get(), SMatrix4::IDENTITY);
        const std::vector<std::string> formats = m_ri.Of("SetVertexFormat");
        ASSERT_EQ(1u, formats.size());
        // rfind with position 0 finds the text only at the very start, so this is a prefix test;
        // the recorded call carries more values after the type.
        EXPECT_EQ(0u, formats[0].rfind(c.expected, 0)) << formats[0];

        // Switches the silhouette on for this mesh; without it the call below draws nothing.
        character.Character.Mesh->edgePassValue = 1;
        m_ri.Calls.clear();
        instance.DrawHWPassWithAttached(&m_ri, m_view.get(), 0xFF00FF00u);
        const std::vector<std::string> silhouette = m_ri.Of("SetVertexFormat");
        ASSERT_EQ(1u, silhouette.size());
        EXPECT_EQ(0u, silhouette[0].rfind("SetVertexFormat 12", 0)) << silhouette[0];
    }
}

// The silhouette needs a mesh whose settings enable it; it reaches the drawn attachments.
TEST_F(SSkeletalInstanceSectionsTest, TheSilhouetteDrawsTheInstanceAndItsDrawnAttachments)
{
    TSectionsCharacter carrier(m_host, "carrier");
    TSectionsCharacter weapon(m_host, "weapon");
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    for (TSectionsCharacter* c : {&carrier, &weapon})
    {
        c->SetMeshMaterial(0, material.get());
        c->AddSection(0, {0});
    }
    TObjectPtr<SSkelAttached> attachment = TCreate<SSkelAttached>("SSkelAttached");
    // The attachment holds a plain pointer, so the reference it needs is added by hand on the next
    // line.
    attachment->node = weapon.Instance.get();
    weapon.Instance->AddRef();
    // The attachment must be both renderable and visible to be drawn; the end of the test takes
    // the second away.
    attachment->renderable = 1;
    carrier.Instance->attachGroups[1][2] = attachment.get();
    attachment->AddRef();

    carrier.Instance->DrawHWPassWithAttached(&m_ri, m_view.get(), 0xFF00FF00u);
    EXPECT_TRUE(m_ri.Shadows.empty()) << "silhouettes are off for the mesh";

    carrier.Character.Mesh->edgePassValue = 1;
    carrier.Instance->DrawHWPassWithAttached(&m_ri, m_view.get(), 0xFF00FF00u);
    // The entries add up over the draws: 0 so far, 1 for the carrier alone, 3 once both meshes
    // have silhouettes on, and 4 when the hidden weapon drops out again.
    EXPECT_EQ(1u, m_ri.Shadows.size()) << "the weapon's mesh has silhouettes off";
    weapon.Character.Mesh->edgePassValue = 1;
    carrier.Instance->DrawHWPassWithAttached(&m_ri, m_view.get(), 0xFF00FF00u);
    ASSERT_EQ(3u, m_ri.Shadows.size());
    // Entries 1 and 2 come from this draw. The colour given for the carrier is handed on to its
    // attachments unchanged.
    EXPECT_EQ(0xFF00FF00u, m_ri.Shadows[2].ShadowColor);

    attachment->visible = 0;
    carrier.Instance->DrawHWPassWithAttached(&m_ri, m_view.get(), 0xFF00FF00u);
    EXPECT_EQ(4u, m_ri.Shadows.size()) << "a hidden attachment is not drawn";
    // The groups hold plain pointers, so the entry is removed first and the reference added for it
    // is then given back by hand.
    carrier.Instance->attachGroups.clear();
    attachment->Release();
}

// The outline pass draws the kept material pass again through the sections, and finds the
// attached instances group by group.
TEST_F(SSkeletalInstanceSectionsTest, TheOutlinePassReplaysTheKeptPassAndFindsTheAttachments)
{
    TSectionsCharacter carrier(m_host, "carrier");
    TSectionsCharacter weapon(m_host, "weapon");
    TObjectPtr<TLoadingMaterial> material(new TLoadingMaterial());
    material->Ready();
    carrier.SetMeshMaterial(0, material.get());
    carrier.AddSection(0, {0});
    SSkeletalInstance& instance = *carrier.Instance;
    EXPECT_EQ(0, instance.HasOutline());
    // Switches the highlight on and passes its present weight back in, so only the on state
    // changes.
    instance.highlight.Set(1, instance.highlight.GetWeight());
    EXPECT_EQ(1, instance.HasOutline());
    EXPECT_EQ(1, instance.IsGPUSkinned());

    instance.outlineLighting = 0;
    // The kept pass is written by hand here; the outline pass takes no pass argument and must use
    // this one, which the "zpass" material proves.
    instance.outlinePass = Pass(SHWPassDesc::DEPTH_ONLY);
    instance.DrawGPUSkinnedPass(&m_ri, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"zpass"}), m_ri.Kinds);
    EXPECT_EQ(0, instance.DrawsLinkedNodes());

    TObjectPtr<SSkelAttached> attachment = TCreate<SSkelAttached>("SSkelAttached");
    attachment->node = weapon.Instance.get();
    weapon.Instance->AddRef();
    weapon.Instance->attachOwner = &instance;
    // 7 is the key of the group. The queries below take the position among the groups that exist,
    // so this group is number 0, while sectionMaterials is looked up with the same key 7.
    instance.attachGroups[7][3] = attachment.get();
    attachment->AddRef();
    EXPECT_EQ(1u, instance.GetAttachGroupCount());
    SAttachGroupSkin skin;
    EXPECT_EQ(1, instance.GetAttachGroupSkin(0, &skin));
    EXPECT_EQ(nullptr, skin.materialName) << "no override: the instances keep their skins";
    // There is one group, so position 1 is past the end and the call answers 0.
    EXPECT_EQ(0, instance.GetAttachGroupSkin(1, &skin));
    SSectionMaterialOverride& cloak = instance.sectionMaterials[7];
    cloak.skinName = "cloak";
    cloak.skinClass = "STexture";
    cloak.skinIndex = 2;
    ASSERT_EQ(1, instance.GetAttachGroupSkin(0, &skin));
    EXPECT_STREQ("cloak", skin.materialName);
    EXPECT_STREQ("STexture", skin.materialClass);
    EXPECT_EQ(2u, skin.section);
    EXPECT_EQ(1u, instance.GetAttachedInstanceCount(0));
    EXPECT_EQ(weapon.Instance.get(), instance.GetAttachedInstance(0, 0));
    // Past the last instance of the group the answer is null, so a caller may also walk on until
    // it meets null.
    EXPECT_EQ(nullptr, instance.GetAttachedInstance(0, 1));
    EXPECT_EQ(0, weapon.Instance->IsAttachmentDrawn()) << "not found drawable this frame";
    attachment->renderable = 1;
    EXPECT_EQ(1, weapon.Instance->IsAttachmentDrawn());

    // A set with one entry whose light is null still counts as one, which makes it a simple mark
    // for the copy checked below.
    instance.drawLights.SetOnly(nullptr, 0.0f);
    instance.drawLights.SetAmbientColor(0xFF445566u);
    // Hands the owner's lights, ambient colour and kept pass to the weapon, so the attached
    // instance can be drawn in the outline pass under the same conditions.
    weapon.Instance->CopyBonePalette(&instance);
    EXPECT_EQ(1u, weapon.Instance->drawLights.GetCount());
    EXPECT_EQ(0xFF445566u, weapon.Instance->drawLights.GetAmbientColor());
    EXPECT_EQ(SHWPassDesc::DEPTH_ONLY, weapon.Instance->outlinePass.flags);

    // The weapon's link back to its owner is a plain pointer, so it is cut before the objects go.
    weapon.Instance->attachOwner = nullptr;
    instance.attachGroups.clear();
    attachment->Release();
}

// A skin swapped for a draw and put back keeps the skin's textures and counts its references.
TEST_F(SSkeletalInstanceSectionsTest, ASkinSwappedAndPutBackKeepsItsTextures)
{
    // Swapping works on copies of the whole record: read the skin, change only the material in a
    // copy, set it, then set the first copy again. Since the copy carries the textures along, they
    // survive the swap.
    TSectionsCharacter character(m_host);
    SSkeletalInstance& instance = *character.Instance;
    TObjectPtr<TLoadingMaterial> own(new TLoadingMaterial());
    TObjectPtr<TLoadingMaterial> stand(new TLoadingMaterial());
    TObjectPtr<STexture> normalMap = TCreate<STexture>("STexture");
    SSkelMeshMaterial entry;
    entry.material = own.get();
    entry.texture1 = normalMap.get();
    instance.SetSkin(entry, 1);
    EXPECT_EQ(own.get(), instance.GetSectionMaterial(1));

    const SSkinRecord replaced = instance.GetSkin(1);
    SSkinRecord applied = replaced;
    applied.material = stand.get();
    instance.SetSkin(applied, 1);
    EXPECT_EQ(stand.get(), instance.GetSectionMaterial(1));
    EXPECT_EQ(normalMap.get(), instance.skins[1].texture1);
    instance.SetSkin(replaced, 1);
    EXPECT_EQ(own.get(), instance.GetSectionMaterial(1));
    // One reference is the test's and one is the slot's. The records and the entry still in scope
    // hold none, so they do not keep a material alive by themselves.
    EXPECT_EQ(2, own->GetRefCount());
    // The slot gave its reference back when the old skin returned; a count of 2 would mean a leak
    // on each swap.
    EXPECT_EQ(1, stand->GetRefCount());
    // Slot 5 was never set, and reading it gives a record with a null material.
    EXPECT_EQ(nullptr, instance.GetSkin(5).material);
}

// ---- The headless device ----

namespace
{
// The triangle's bones: slot 0 is mesh bone 1 and slot 1 mesh bone 0.
std::vector<TSkinVertex> BlendedTriangle()
{
    // The lower corners follow mesh bone 1 alone and the top corner takes half from each bone, so
    // both a single bone and a blend are tested in one draw.
    return {{{-0.5f, -0.5f, 0.5f}, {0, 1, 0, 0}, {1, 0, 0, 0}},
            {{0.0f, 0.3f, 0.5f}, {0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}},
            {{0.5f, -0.5f, 0.5f}, {0, 1, 0, 0}, {1, 0, 0, 0}}};
}

// The CPU reference skin of a vertex: its weighted sum of positions through the palette.
SVector3 CpuSkin(const TSkinVertex& v, const std::vector<uint32_t>& bones,
                 const std::vector<SMatrix4>& skinning)
{
    // Each slot goes through the chunk's bone list to a mesh bone and from there to its matrix. A
    // slot without weight is not looked up, so it need not stand for a bone in the list.
    SVector3 sum = SVector3::ZERO;
    for (int i = 0; i < 4; ++i)
        if (v.weights[i] != 0.0f)
            sum = sum + Apply(v.position, skinning[bones[v.bones[i]]]) * v.weights[i];
    return sum;
}

// The pixel of a point of clip space.
void PixelOf(const SVector3& p, int32_t* x, int32_t* y)
{
    *x = static_cast<int32_t>((p.x + 1.0f) * 0.5f * TGL_FRAME_WIDTH);
    *y = static_cast<int32_t>((p.y + 1.0f) * 0.5f * TGL_FRAME_HEIGHT);
}

// Adds nothing to the device fixture but a suite name; its test draws real pixels and reads them
// back, which the recording interface cannot do.
class SSkeletalInstanceSectionsDeviceTest : public TSceneDeviceTest
{
};
} // namespace

// Skinned in its bind pose and in a posed frame, the triangle lands where the CPU skin puts it.
TEST_F(SSkeletalInstanceSectionsDeviceTest, ASkinnedTriangleLandsWhereTheCpuSkinPutsIt)
{
    TSceneHost host;
    TObjectPtr<STexture> white = TCreate<STexture>("STexture");
    // A white texture serves as the section's material, so covered pixels read 255 in red and
    // uncovered ones 0.
    LoadWhiteTexel(*white);
    TSectionsCharacter character(host);
    character.SetMeshMaterial(0, white.get());
    // The two bones are crossed on purpose: a draw that took slots for mesh bone numbers would put
    // the triangle elsewhere.
    const std::vector<uint32_t> bones = {1, 0};
    character.AddSection(0, bones, BlendedTriangle());
    SSkeletalInstance& instance = *character.Instance;
    character.Character.Mesh->inverseBindMatrices[1] = Translation(0.0f, -0.2f, 0.0f);
    SViewport view;

    struct Frame
    {
        SMatrix4 pose[2];
    };
    // In the first frame the pose of bone 1 cancels its inverse bind, so the triangle stays as
    // modelled. In the second the corners land at (1.0, -0.3), (0.15, 0.25) and (1.0, 0.7), all to
    // the right of the middle of the frame.
    const Frame frames[] = {
        {{SMatrix4::IDENTITY, Translation(0.0f, 0.2f, 0.0f)}},
        {{Translation(0.1f, 0.0f, 0.0f), QuarterTurn() * Translation(0.3f, 0.2f, 0.0f)}},
    };
    for (const Frame& frame : frames)
    {
        instance.frameData[0].boneMatrices.assign(frame.pose, frame.pose + 2);
        // The pose was written directly, so the matrices must be marked stale, or the second frame
        // would be drawn with those of the first.
        instance.flags &= ~PALETTE_CURRENT;
        IRenderInterface* ri = BeginFrame();
        ASSERT_NE(nullptr, ri);
        // With view and projection at the identity the skinned positions are clip-space positions
        // already, which is what PixelOf expects.
        ri->SetTransform(1, &SMatrix4::IDENTITY);
        ri->SetTransform(2, &SMatrix4::IDENTITY);
        instance.DrawHWSections(ri, &view, 0, SHWPassDesc(), 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

        // Taken after the draw, so the reference skin uses the very matrices the device was given.
        // What is compared is the skinning itself; the matrices have a test of their own.
        std::vector<SMatrix4> skinning(instance.skinningMatrices.begin(),
                                       instance.skinningMatrices.end());
        SVector3 corners[3];
        SVector3 centre = SVector3::ZERO;
        const std::vector<TSkinVertex> triangle = BlendedTriangle();
        for (int i = 0; i < 3; ++i)
        {
            corners[i] = CpuSkin(triangle[static_cast<size_t>(i)], bones, skinning);
            centre = centre + corners[i] * (1.0f / 3.0f);
        }
        int32_t x = 0;
        int32_t y = 0;
        PixelOf(centre, &x, &y);
        EXPECT_EQ(255, TGLReadPixel(x, y).r) << "the CPU skin's centre " << x << ", " << y;
        // Well outside the skinned triangle: the corner nearest a vertex, pushed away from it.
        const SVector3 outside = corners[0] + (corners[0] - centre) * 0.5f;
        PixelOf(outside, &x, &y);
        // In the posed frame this point lies at x = 1.14, beyond the right edge, so there is no
        // pixel to read and the check is skipped.
        if (x >= 0 && x < TGL_FRAME_WIDTH && y >= 0 && y < TGL_FRAME_HEIGHT)
        {
            EXPECT_EQ(0, TGLReadPixel(x, y).r) << "outside " << x << ", " << y;
        }
        // The pixels are read before the frame is ended.
        Adapter()->EndRender(ri);
    }
    // The posed frame moved the triangle: the bind pose's centre is no longer covered.
    IRenderInterface* ri = BeginFrame();
    ASSERT_NE(nullptr, ri);
    // The instance still holds the second pose, so this draws the posed triangle again.
    instance.flags &= ~PALETTE_CURRENT;
    ri->SetTransform(1, &SMatrix4::IDENTITY);
    ri->SetTransform(2, &SMatrix4::IDENTITY);
    instance.DrawHWSections(ri, &view, 0, SHWPassDesc(), 0);
    int32_t x = 0;
    int32_t y = 0;
    // The centre of the bind pose: y is (-0.5 + 0.3 - 0.5) / 3, about -0.23. The posed triangle
    // starts at x = 0.15, so x = 0 must be empty.
    PixelOf({0.0f, -0.7f / 3.0f, 0.5f}, &x, &y);
    EXPECT_EQ(0, TGLReadPixel(x, y).r);
    Adapter()->EndRender(ri);
    // The sections' device buffers are released while the adapter and the character that holds the
    // model both still exist.
    character.Model->ReleaseHWSections(Adapter());
}
