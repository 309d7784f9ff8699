/*
 * Drives the outline pass against a fake host and a recording render interface, then compares what
 * they noted. The usual path is SetViewport, which enables the pass and sizes its targets, then
 * AddNode for some ids, then RenderEdgePass. Within that last call, binding the pass makes the
 * recorder call RenderContent, so silhouettes and blur draws happen in the middle of the outer
 * quad's state. Node calls end up in m_log in the order they were made, device calls in the
 * recorder, and released texture keys in one static list that SetUp empties.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SEdgeScreenVertexStream.h"
#include "engine/scene/material/SExchangeFilter.h"
#include "engine/scene/material/SGaussBlurMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/material/SMeshEdgeMateiral.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/material/TEdgeSkeletal.h"

// The outline pass: its collected ids, its targets at a viewport change and at destruction,
// the state of its full-screen draw, the glow it renders into its two targets in turn when the
// device binds it, and the collected nodes drawn again with their attachments.
namespace
{
// What a blur material was when it was set.
struct TBlurPass
{
    // Kept for comparing addresses; no reference is taken.
    SMaterial* source = nullptr;
    float offsets[5] = {};
    float weights[5] = {};
    uint32_t vertical = 0;
};

// The recording render interface with the device's bind of a material that renders on demand:
// the material draws its content first, then its render target is sampled. It keeps every
// transform, the targets bound and the blur passes.
class TEdgeRecorder : public TSceneRenderInterface
{
public:
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // A null material gives a null cast here and below, so unbinding records neither a blur
        // nor a state.
        if (auto* blur = dynamic_cast<SGaussBlurMaterial*>(material))
        {
            // The values are copied at once, because one blur material can be set again with other
            // offsets for the next direction. A kept pointer would then show the last setting
            // twice.
            TBlurPass pass;
            pass.source = blur->Source;
            std::memcpy(pass.offsets, blur->Offsets, sizeof(pass.offsets));
            std::memcpy(pass.weights, blur->Weights, sizeof(pass.weights));
            pass.vertical = blur->Vertical;
            Blurs.push_back(pass);
        }
        if (auto* edge = dynamic_cast<SMeshEdgeMateiral*>(material))
            EdgeState = {edge->DepthWrite, edge->DepthFunc, edge->BlendMode};
        // The base records the bind and may report a failure. Content is drawn only after success,
        // so the outer bind stands before the nested ones in the record.
        const int32_t result = TSceneRenderInterface::SetMaterial(material);
        IBitmapMaterialSource* bitmap =
            material != nullptr ? material->AsBitmapMaterial() : nullptr;
        if (result != 0 && bitmap != nullptr && bitmap->GetRenderSource() != nullptr)
        {
            // RenderContent calls back into this recorder, so SetMaterial and SetRenderTarget are
            // entered again before it returns.
            bitmap->RenderContent(this);
            // The source is asked for again after drawing, since rendering can change which target
            // holds the final picture.
            Sampled.push_back(bitmap->GetRenderSource());
        }
        return result;
    }
    int32_t SetRenderTarget(IMaterialSource* target) override
    {
        // Noted before the base is asked, so an attempt that fails is listed too.
        Bound.push_back(target);
        return TSceneRenderInterface::SetRenderTarget(target);
    }
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        // A null matrix has nothing to copy; it is still passed on to the base.
        if (matrix != nullptr)
            AllTransforms.emplace_back(kind, *matrix);
        TSceneRenderInterface::SetTransform(kind, matrix);
    }

    std::vector<TBlurPass> Blurs;
    std::vector<uint32_t> EdgeState;
    std::vector<IMaterialSource*> Bound;
    std::vector<IMaterialSource*> Sampled;
    std::vector<std::pair<uint32_t, SMatrix4>> AllTransforms;
};

std::vector<uint64_t>& ReleasedKeys()
{
    // The release service is a plain function pointer with no room for a fixture, so the keys have
    // to be reachable without one.
    static std::vector<uint64_t> keys;
    return keys;
}

void RecordRelease(uint64_t key)
{
    ReleasedKeys().push_back(key);
}

// Row-vector transform of (x, y, 0, 1): x' and y' after the divide.
void Apply(const SMatrix4& m, float x, float y, float* outX, float* outY)
{
    // The input has z = 0, so the third row, elements 8 to 11, drops out of the sums.
    const float w = x * m.m[3] + y * m.m[7] + m.m[15];
    *outX = (x * m.m[0] + y * m.m[4] + m.m[12]) / w;
    *outY = (x * m.m[1] + y * m.m[5] + m.m[13]) / w;
}

class SMeshEdgeMateiralTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleasedKeys().clear();
        SMaterialServices services;
        services.ReleaseResource = &RecordRelease;
        SSetMaterialServices(&services);
        m_pass = dynamic_cast<SMeshEdgeMateiral*>(SMeshEdgeMateiral::CreatePass(m_host.Parts()));
        ASSERT_NE(nullptr, m_pass);
        // This frame time comes back in the attachment test as "SetFrameTime 0.250000".
        m_host.SceneDelta = 0.25f;
    }

    void TearDown() override
    {
        for (TEdgeSkeletal* node : m_owned)
        {
            // The skins are dropped before the node's own reference, so materials set by a test do
            // not stay held through the node.
            node->DropSkins();
            node->Release();
        }
        // The destruction test releases the pass itself and leaves null here, which avoids a
        // second release.
        if (m_pass != nullptr)
            m_pass->Release();
        // Comes last, because destroying the pass still reports its targets' keys through the
        // service.
        SSetMaterialServices(nullptr);
    }

    // A skeletal node the host knows under `id`, logging into the test's log.
    TEdgeSkeletal* Skeletal(const char* name, int32_t id)
    {
        auto* node = new TEdgeSkeletal(name, &m_log);
        m_owned.push_back(node);
        // With id 0 the node stays unknown to the host and can be reached only as an attachment of
        // another node.
        if (id != 0)
            m_host.Nodes[id] = node;
        return node;
    }

    // A material registered under `name` (borrowed; the registry holds it).
    SGraphicObject* Registered(const char* name)
    {
        SGraphicObject* object =
            SResourceFindOrCreate(m_host.Resources.GetResourceRegistry(), "STexture", name, 1);
        // Gives back the reference that came with the lookup. The registry's own reference keeps
        // the object, and the counts compared in the tests stay free of the test's share.
        object->Release();
        return object;
    }

    TSceneHost m_host;
    SMeshEdgeMateiral* m_pass = nullptr;
    // Width and height differ, so a mix-up of the two shows in the target sizes, the mapping and
    // the blur spacing.
    SViewport m_view{nullptr, 64, 48, SViewport::SCENE_FLAGS, 64.0f / 48.0f};
    std::vector<TEdgeSkeletal*> m_owned;
    std::vector<std::string> m_log;
};

TEST_F(SMeshEdgeMateiralTest, IdsAreCollectedOnlyOnceEnabledAndTheArrayGrowsByTen)
{
    // The pass starts disabled and drops the id without allocating.
    m_pass->AddNode(5);
    EXPECT_EQ(0u, m_pass->EdgeNodeCount);
    EXPECT_TRUE(m_pass->EdgeNodes.empty());

    m_pass->SetViewport(&m_view);
    std::vector<uint32_t> ids;
    for (uint32_t id = 100; id < 112; ++id)
    {
        m_pass->AddNode(id);
        ids.push_back(id);
        // The vector's size is the room, not the number of ids: 100 to 109 fill the first ten
        // places, and 110 brings it to 20 with 11 in use.
        EXPECT_EQ(id < 110 ? 10u : 20u, m_pass->EdgeNodes.size()) << id;
    }
    EXPECT_EQ(12u, m_pass->GetEdgeNodeCount());
    // Only the first EdgeNodeCount entries are valid, so the comparison stops there and ignores
    // the spare places.
    EXPECT_EQ(ids, std::vector<uint32_t>(m_pass->EdgeNodes.begin(),
                                         m_pass->EdgeNodes.begin() + m_pass->EdgeNodeCount));
}

TEST_F(SMeshEdgeMateiralTest, AViewportChangeDropsTheTargetsAndDestructionReleasesThem)
{
    // The keys are read while the targets are untouched, to be recognised later in the release
    // list.
    const uint64_t first = m_pass->Targets[0].GetTextureHandle();
    const uint64_t second = m_pass->Targets[1].GetTextureHandle();
    EXPECT_EQ(0u, m_pass->EdgeEnabled);
    m_pass->SetViewport(&m_view);
    m_pass->AddNode(3);
    EXPECT_EQ((std::vector<uint64_t>{first, second}), ReleasedKeys());
    EXPECT_EQ(1u, m_pass->EdgeEnabled);
    EXPECT_EQ(64u, m_pass->ViewportWidth);
    EXPECT_EQ(48u, m_pass->ViewportHeight);
    for (const SRenderTargetTexture& target : m_pass->Targets)
    {
        EXPECT_EQ(64u, target.Width);
        EXPECT_EQ(48u, target.Height);
        EXPECT_EQ(0u, target.HasDepth);
    }

    // A new size drops the collected ids with the targets' GPU objects.
    SViewport smaller{nullptr, 32, 16, SViewport::SCENE_FLAGS, 2.0f};
    // Emptied so that the list below holds just the releases of the second viewport change.
    ReleasedKeys().clear();
    m_pass->SetViewport(&smaller);
    EXPECT_EQ(0u, m_pass->GetEdgeNodeCount());
    EXPECT_EQ((std::vector<uint64_t>{first, second}), ReleasedKeys());
    EXPECT_EQ(32u, m_pass->Targets[1].Width);

    ReleasedKeys().clear();
    m_pass->Release();
    // TearDown tests this pointer, so it must not keep the address of the released pass.
    m_pass = nullptr;
    // Both targets' GPU objects go (the pass asks, then each texture asks again as it goes).
    const std::vector<uint64_t>& released = ReleasedKeys();
    ASSERT_GE(released.size(), 2u);
    EXPECT_EQ(first, released[0]);
    EXPECT_EQ(second, released[1]);
}

TEST_F(SMeshEdgeMateiralTest, AFrameWithoutIdsOrWithoutLeaveDrawsNothing)
{
    TEdgeRecorder recorder;
    // Disabled: the ids are dropped and nothing is drawn.
    m_pass->RenderEdgePass(&recorder, &m_view);
    m_pass->SetViewport(&m_view);
    m_pass->RenderEdgePass(&recorder, &m_view);
    EXPECT_TRUE(recorder.Calls.empty());

    Skeletal("hero", 7);
    m_pass->AddNode(7);
    // The id is known and the pass enabled, so this flag alone stops the frame. The ids are still
    // dropped, or they would pile up over the frames for which drawing is not allowed.
    m_pass->EdgeAllowed = 0;
    m_pass->RenderEdgePass(&recorder, &m_view);
    EXPECT_TRUE(recorder.Calls.empty());
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(0u, m_pass->GetEdgeNodeCount());
}

TEST_F(SMeshEdgeMateiralTest, ThePassDrawsTheGlowQuadAdditivelyAndTheNodesAgain)
{
    m_pass->SetViewport(&m_view);
    Skeletal("hero", 7);
    m_pass->AddNode(7);
    TEdgeRecorder recorder;
    m_pass->RenderEdgePass(&recorder, &m_view);

    // The outer state: pushed, identity world and view, the pixel mapping, the quad, the
    // material, two triangles, popped.
    ASSERT_GE(recorder.Calls.size(), 2u);
    EXPECT_EQ("PushState", recorder.Calls.front());
    EXPECT_EQ("PopState", recorder.Calls.back());
    ASSERT_GE(recorder.AllTransforms.size(), 3u);
    EXPECT_EQ(0u, recorder.AllTransforms[0].first);
    EXPECT_EQ(1u, recorder.AllTransforms[1].first);
    EXPECT_EQ(2u, recorder.AllTransforms[2].first);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(SMatrix4::IDENTITY.m[i], recorder.AllTransforms[0].second.m[i]);
        EXPECT_EQ(SMatrix4::IDENTITY.m[i], recorder.AllTransforms[1].second.m[i]);
    }
    const struct
    {
        // For a 64 by 48 view the mapping is x' = 2x / 64 - 1 and y' = 1 - 2y / 48. The point (16,
        // 36) gives 0.5 - 1 = -0.5 and 1 - 1.5 = -0.5.
        float x, y, expectX, expectY;
    } points[] = {{0, 0, -1, 1}, {64, 48, 1, -1}, {16, 36, -0.5f, -0.5f}};
    for (const auto& point : points)
    {
        float x = 0.0f;
        float y = 0.0f;
        Apply(recorder.AllTransforms[2].second, point.x, point.y, &x, &y);
        EXPECT_FLOAT_EQ(point.expectX, x) << point.x;
        EXPECT_FLOAT_EQ(point.expectY, y) << point.y;
    }
    // The stream is shared between users, so the pass has to size it before drawing; these values
    // are what it left behind.
    SEdgeScreenVertexStream& quad = SEdgeScreenVertexStream::Shared();
    EXPECT_EQ(64.0f, quad.Width);
    EXPECT_EQ(48.0f, quad.Height);
    EXPECT_EQ(0.5f, quad.Depth);
    // The first 17 characters are the call's name and its leading 4; the rest of the recorded text
    // is left open.
    EXPECT_EQ("SetVertexFormat 4", recorder.Of("SetVertexFormat").front().substr(0, 17));
    // In the order kept by the recorder: depth writing off, depth comparison 7, blend mode 3.
    EXPECT_EQ((std::vector<uint32_t>{0, 7, 3}), recorder.EdgeState);
    ASSERT_FALSE(recorder.Materials.empty());
    EXPECT_EQ(static_cast<IMaterialSource*>(m_pass), recorder.Materials.front());
    const std::vector<std::string> draws = recorder.Of("DrawPrimitive");
    ASSERT_FALSE(draws.empty());
    // The glow issues quads of its own while the material is bound, so the outer quad is the last
    // draw and not the first.
    EXPECT_EQ("DrawPrimitive 3 0 2 0 6 0", draws.back());
    // The nested glow passes may push states too; equal counts show that none is left on the
    // device.
    EXPECT_EQ(recorder.Of("PushState").size(), recorder.Of("PopState").size());

    // The silhouette while the material was bound, the node drawn again after, the list empty.
    EXPECT_EQ((std::vector<std::string>{"hero DrawOutlineSilhouette", "hero DrawCPUSkinnedPass"}),
              m_log);
    EXPECT_EQ(0u, m_pass->GetEdgeNodeCount());
    // The viewport is borrowed for the length of the call, so the pass must not keep the pointer
    // afterwards.
    EXPECT_EQ(nullptr, m_pass->DrawViewport);
}

TEST_F(SMeshEdgeMateiralTest, TheGlowBlursTheSilhouettesThroughBothTargetsInTurn)
{
    m_pass->SetViewport(&m_view);
    Skeletal("hero", 7);
    m_pass->AddNode(7);
    SRenderTargetTexture* first = &m_pass->Targets[0];
    SRenderTargetTexture* second = &m_pass->Targets[1];
    TEdgeRecorder recorder;
    m_pass->RenderEdgePass(&recorder, &m_view);

    // Silhouettes into the first target, the horizontal glow into the second, the vertical
    // one back into the first, which the quad then samples.
    EXPECT_EQ((std::vector<IMaterialSource*>{first, second, first}), recorder.Bound);
    ASSERT_EQ(2u, recorder.Blurs.size());
    // Neighbouring taps lie two pixels apart in texture coordinates. Across 64 pixels that is
    // 0.03125, so the five offsets run from -0.0625 through 0 to 0.0625.
    const float spacing[2] = {2.0f / 64.0f, 2.0f / 48.0f};
    const SMaterial* sources[2] = {first, second};
    for (uint32_t pass = 0; pass < 2; ++pass)
    {
        EXPECT_EQ(sources[pass], recorder.Blurs[pass].source) << pass;
        // The pass number doubles as the direction: 0 is horizontal, 1 is vertical.
        EXPECT_EQ(pass, recorder.Blurs[pass].vertical);
        for (int tap = 0; tap < 5; ++tap)
        {
            EXPECT_FLOAT_EQ((tap - 2) * spacing[pass], recorder.Blurs[pass].offsets[tap]);
            EXPECT_FLOAT_EQ(SGaussBlurMaterial::EDGE_GLOW_WEIGHTS[tap],
                            recorder.Blurs[pass].weights[tap]);
        }
    }
    EXPECT_EQ(std::vector<IMaterialSource*>{first}, recorder.Sampled);
    EXPECT_EQ(first, m_pass->GetRenderTarget());
    EXPECT_EQ(64.0f, m_pass->QuadStream.GetWidth());
    EXPECT_EQ(48.0f, m_pass->QuadStream.GetHeight());

    // A target that cannot be bound stops the glow: the silhouettes stay undrawn.
    TEdgeRecorder failing;
    failing.FailingSlots = {"SetRenderTarget"};
    // The id has to be added again, because the draw before emptied the list.
    m_pass->AddNode(7);
    m_log.clear();
    m_pass->RenderEdgePass(&failing, &m_view);
    EXPECT_TRUE(failing.Blurs.empty());
    // Redrawing the nodes does not depend on the glow, so it still takes place.
    EXPECT_EQ((std::vector<std::string>{"hero DrawCPUSkinnedPass"}), m_log);
}

TEST_F(SMeshEdgeMateiralTest, TheQuadStreamWritesTwoTrianglesOverTheScreen)
{
    SEdgeScreenVertexStream stream;
    const uint32_t revision = stream.GetRevision();
    stream.SetSize(64.0f, 48.0f, 0.5f);
    // The revision has to move whenever the contents change, since that is how the device learns
    // that its copy is old.
    EXPECT_NE(revision, stream.GetRevision());
    EXPECT_EQ(20u, stream.GetStride());
    EXPECT_EQ(6, stream.GetVertexCount());
    // One vertex is three floats of position and two of texture coordinates, 5 * 4 = 20 bytes, and
    // 6 * 20 = 120.
    EXPECT_EQ(120, stream.GetDataSize());
    EXPECT_EQ(0u, stream.IsDynamic());
    EXPECT_EQ(15u, stream.GetResourceKey() & 0xFFFF);
    // Room for 6 * 5 floats, filled with -1, which does not occur in the expected data, so a place
    // left unwritten is noticed.
    std::vector<float> data(30, -1.0f);
    EXPECT_EQ(1, stream.GetData(data.data()));
    // Each vertex reads x, y, depth, u, v. The v coordinate runs against y: it is 1 at y = 0 and 0
    // at y = 48.
    const std::vector<float> expected = {0, 0,  0.5f, 0, 1, 64, 0, 0.5f, 1, 1, 0,  48, 0.5f, 0, 0,
                                         0, 48, 0.5f, 0, 0, 64, 0, 0.5f, 1, 1, 64, 48, 0.5f, 1, 0};
    EXPECT_EQ(expected, data);
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    EXPECT_EQ(2, stream.GetVertexDecl(elements));
    EXPECT_EQ(SVertexElement::TYPE_FLOAT3, elements[0].Type);
    EXPECT_EQ(0, elements[0].Usage);
    EXPECT_EQ(SVertexElement::TYPE_FLOAT2, elements[1].Type);
    EXPECT_EQ(5, elements[1].Usage);

    // The same size keeps the revision; the device reads the data again only after a change.
    const uint32_t sized = stream.GetRevision();
    stream.SetSize(64.0f, 48.0f, 0.5f);
    EXPECT_EQ(sized, stream.GetRevision());
}

TEST_F(SMeshEdgeMateiralTest, OnlyLoadedSkeletalNodesAreDrawnAgainByTheirSkinningKind)
{
    m_pass->SetViewport(&m_view);
    Skeletal("cpu", 1);
    Skeletal("gpu", 2)->GPUSkinned = 1;
    Skeletal("unloaded", 3)->Loaded = 0;
    Skeletal("lodless", 4)->Renderable = 0;
    // A node of a class that is not skeletal: the pass must check the type before it calls the
    // skeletal draws.
    SGraphicObject* plain =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSceneNode"));
    ASSERT_NE(nullptr, plain);
    m_host.Nodes[5] = plain;
    // The host knows no node 9, and 5 is the plain one, so both are passed over. The log then
    // follows the order of adding: 1, 2, 3, 4.
    for (uint32_t id : {9u, 1u, 5u, 2u, 3u, 4u})
        m_pass->AddNode(id);
    TEdgeRecorder recorder;
    m_pass->RenderEdgePass(&recorder, &m_view);
    // Silhouettes are asked of the unloaded and the unrenderable node as well; the loaded and
    // renderable checks apply to the second draw, where GPUSkinned picks the call.
    const std::vector<std::string> expected = {
        "cpu DrawOutlineSilhouette",      "gpu DrawOutlineSilhouette",
        "unloaded DrawOutlineSilhouette", "lodless DrawOutlineSilhouette",
        "cpu DrawCPUSkinnedPass",         "gpu DrawGPUSkinnedPass"};
    EXPECT_EQ(expected, m_log);
    // m_owned holds skeletal nodes only, so TearDown would not release this one.
    plain->Release();
}

TEST_F(SMeshEdgeMateiralTest, AttachedInstancesTakeTheGroupsSectionMaterialForTheirDraw)
{
    m_pass->SetViewport(&m_view);
    SGraphicObject* glow = Registered("glow");
    SGraphicObject* own = Registered("own");
    TEdgeSkeletal* hero = Skeletal("hero", 7);
    TEdgeSkeletal* sword = Skeletal("sword", 0);
    TEdgeSkeletal* shield = Skeletal("shield", 0);
    TEdgeSkeletal* cape = Skeletal("cape", 0);
    // An instance with Drawn at 0 is skipped entirely, while LinkedDrawn at 0 lets the cape draw
    // and leaves out its RenderLinkedNodes step.
    shield->Drawn = 0;
    cape->LinkedDrawn = 0;
    SSkinRecord skin;
    skin.material = own;
    // A value beside the material, to show that the whole record is put back and not just the
    // pointer.
    skin.word0 = 4;
    sword->SetSkin(skin, 0);
    hero->Groups.push_back({"STexture", "glow", 0, {sword, shield, cape}});
    // The registry has no material of this name and the group has no instances; it must pass
    // without a log line.
    hero->Groups.push_back({"STexture", "missing", 0, {}});
    // Counted after the skin is set, so the reference the sword holds on its own material is
    // already included.
    const uint32_t glowRefs = glow->GetRefCount();
    const uint32_t ownRefs = own->GetRefCount();
    // Setting the skin above was logged too; clearing leaves the pass's calls alone in the log.
    m_log.clear();

    m_pass->AddNode(7);
    TEdgeRecorder recorder;
    m_pass->RenderEdgePass(&recorder, &m_view);
    // Each drawn instance gets the group's material in section 0, is drawn with the hero's bone
    // palette, and then gets its former skin back. The cape had none, so its section ends empty as
    // "none".
    const std::vector<std::string> expected = {
        "hero DrawOutlineSilhouette",    "hero DrawCPUSkinnedPass",
        "sword SetFrameTime 0.250000",   "sword SetSkin 0 glow",
        "sword PrepareAttachments",      "sword CopyBonePalette hero",
        "sword DrawHWMaterialPass glow", "sword RenderLinkedNodes",
        "sword SetSkin 0 own",           "cape SetFrameTime 0.250000",
        "cape SetSkin 0 glow",           "cape PrepareAttachments",
        "cape CopyBonePalette hero",     "cape DrawHWMaterialPass glow",
        "cape SetSkin 0 none",
    };
    EXPECT_EQ(expected, m_log);
    // The own skin is back with its words, and every reference taken was given back.
    ASSERT_FALSE(sword->Skins.empty());
    EXPECT_EQ(own, sword->Skins[0].material);
    EXPECT_EQ(4u, sword->Skins[0].word0);
    EXPECT_EQ(glowRefs, glow->GetRefCount());
    EXPECT_EQ(ownRefs, own->GetRefCount());
}

TEST_F(SMeshEdgeMateiralTest, TheExchangeFilterOffersTheCurrentTargetAndBothAreRegistered)
{
    SObject* object = SCRuntime::CreateObjectByName("SExchangeFilter");
    auto* filter = dynamic_cast<SExchangeFilter*>(object);
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(1u, filter->CurrentTarget);
    EXPECT_EQ(0u, filter->ExchangeWord);
    // The current target is the one to read and the other is the one to write, so a filter does
    // not sample the target it is drawing into.
    EXPECT_EQ(&filter->Targets[1], filter->GetRenderTarget());
    EXPECT_EQ(&filter->Targets[0], filter->WriteTarget());
    filter->ExchangeTargets();
    EXPECT_EQ(&filter->Targets[0], filter->GetRenderTarget());
    EXPECT_EQ(&filter->Targets[1], filter->WriteTarget());
    // The getters follow the index directly, so setting it has the same effect as an exchange.
    filter->CurrentTarget = 1;
    EXPECT_EQ(&filter->Targets[1], filter->GetRenderTarget());
    // The base draws nothing.
    TEdgeRecorder recorder;
    filter->RenderToTarget(&recorder);
    EXPECT_TRUE(recorder.Calls.empty());
    object->Release();

    // Creation by name takes no host parts, unlike CreatePass in SetUp, so the object is only
    // identified here and not drawn with.
    SObject* edge = SCRuntime::CreateObjectByName("SMeshEdgeMateiral");
    EXPECT_NE(nullptr, dynamic_cast<SMeshEdgeMateiral*>(edge));
    ASSERT_NE(nullptr, edge);
    edge->Release();
}
} // namespace
