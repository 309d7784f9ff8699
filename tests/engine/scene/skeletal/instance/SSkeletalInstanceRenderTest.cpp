// The skinned draw passes of a skeletal instance: the pass each material draw is given (opaque,
// the see-through pair, the late pass), what hidden, undrawable and just-switched frames hold
// back, the lights gathered for the frame, and the objects hung on the instance: their order and
// limits, the socket colour and skin of one draw, the lights handed down, weapons and riders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/scene/TLoadingMaterial.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr uint64_t RENDER_TEST_LIGHTING = 1ull << 12;
constexpr uint64_t RENDER_TEST_SHOWN = 1ull << 16;
constexpr uint64_t RENDER_TEST_SINGLE_PASS = 1ull << 32;
constexpr uint8_t RENDER_TEST_FADE_OUT = SNodeFade::FADING | SNodeFade::FADING_OUT;

// What a material draw kept for the outline pass.
struct TKeptRequest
{
    int32_t lighting;
    uint8_t flags;
    uint8_t alpha;
};

bool operator==(const TKeptRequest& a, const TKeptRequest& b)
{
    return a.lighting == b.lighting && a.flags == b.flags && a.alpha == b.alpha;
}

std::ostream& operator<<(std::ostream& out, const TKeptRequest& request)
{
    return out << "{lighting " << request.lighting << ", flags 0x" << std::hex
               << static_cast<int>(request.flags) << ", alpha " << std::dec
               << static_cast<int>(request.alpha) << "}";
}

// A skeletal instance whose level of detail is drawable when the test says so and which asks
// for the outline pass: each of its material draws then keeps its request (lighting and pass)
// for that pass instead of drawing its sections, so the request shows the pass the draw was
// given. A draw asks HasOutline before it keeps its own request, so each ask notes the request
// of the draw before, and the skin of the watched section at that moment. Preparations,
// material draws and linked-node draws go into the shared log under the instance's name.
class TRenderInstance final : public SSkeletalInstance
{
public:
    TRenderInstance(std::vector<std::string>* log, const char* name) : m_log(log) { SetName(name); }

    int32_t IsLODRenderable() override { return Renderable; }
    int32_t IsHidden() override { return Hidden; }
    int32_t HasOutline() override
    {
        Asked.push_back({outlineLighting, outlinePass.flags, outlinePass.alpha});
        AskedPasses.push_back(outlinePass);
        SeenSkins.push_back(WatchedSection < skins.size() ? skins[WatchedSection].material
                                                          : nullptr);
        m_log->push_back(std::string(GetName()) + " material");
        return Outline;
    }
    void PrepareAttachments(IRenderInterface* renderInterface, SViewport* view) override
    {
        m_log->push_back(std::string(GetName()) + " prepare");
        SSkeletalInstance::PrepareAttachments(renderInterface, view);
    }
    void RenderLinkedNodes(IRenderInterface* renderInterface, SViewport* view) override
    {
        m_log->push_back(std::string(GetName()) + " linked");
        SSkeletalInstance::RenderLinkedNodes(renderInterface, view);
    }

    // The requests the material draws kept, in order (the last is still in place).
    std::vector<TKeptRequest> Kept() const
    {
        std::vector<TKeptRequest> kept;
        if (!Asked.empty())
            kept.assign(Asked.begin() + 1, Asked.end());
        kept.push_back({outlineLighting, outlinePass.flags, outlinePass.alpha});
        return kept;
    }

    int32_t Renderable = 1;
    int32_t Hidden = 0;
    int32_t Outline = 1;
    uint32_t WatchedSection = 0;
    std::vector<TKeptRequest> Asked;
    std::vector<SHWPassDesc> AskedPasses;
    std::vector<SMaterial*> SeenSkins;

private:
    ~TRenderInstance() override = default;
    std::vector<std::string>* m_log;
};

// An attached object other than an instance: its draws go into the log.
class TRecordingAttached final : public SSkelAttached
{
public:
    TRecordingAttached(std::vector<std::string>* log, const char* name) : m_log(log)
    {
        SetName(name);
    }
    void Render(IRenderInterface*, SViewport*) override
    {
        m_log->push_back(std::string(GetName()) + " render");
    }

private:
    ~TRecordingAttached() override = default;
    std::vector<std::string>* m_log;
};

using TRenderInstancePtr = TObjectPtr<TRenderInstance>;

class SSkeletalInstanceRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.FrameCounter = 7;
        m_host.CurrentRow().UseDynamicLighting = 1;
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>(nullptr, 800, 600, SViewport::SCENE_FLAGS, 1.0f);
        SSetSceneCreators(nullptr);
        ICamera* camera = m_view->GetCamera();
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();
        Body = MakeInstance("body", m_body.Mesh);
    }

    TRenderInstancePtr MakeInstance(const char* name, SSkeletalMesh* mesh)
    {
        TRenderInstancePtr instance(new TRenderInstance(&Log, name));
        instance->SetSceneHost(m_host.Parts());
        instance->SetAnimationRes(mesh);
        return instance;
    }

    // Hangs `attached` (its node's reference handed over) in the carrier's group and point.
    static void Hang(SSkeletalInstance& carrier, uint32_t group, uint32_t point,
                     SSkelAttached* attached, SGraphicObject* node)
    {
        attached->node = node;
        attached->owner = &carrier;
        attached->renderable = 1;
        if (SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(node))
        {
            instance->isAttachment = 1;
            instance->attachOwner = &carrier;
        }
        carrier.attachGroups[group][point] = attached;
    }

    // A new instance of `mesh` hung on the carrier (the carrier holds it).
    TRenderInstance* HangInstance(SSkeletalInstance& carrier, uint32_t group, uint32_t point,
                                  const char* name, SSkeletalMesh* mesh)
    {
        TRenderInstance* instance = MakeInstance(name, mesh).release();
        SSkelAttached* attached = TCreate<SSkelAttached>("SSkelAttached").release();
        attached->SetName(name);
        Hang(carrier, group, point, attached, instance);
        return instance;
    }

    // A plain object hung on the carrier that logs its draws.
    void HangObject(SSkeletalInstance& carrier, uint32_t group, uint32_t point, const char* name,
                    SGraphicObject* node)
    {
        Hang(carrier, group, point, new TRecordingAttached(&Log, name), node);
    }

    void Draw(SHWPassDesc pass, int32_t lighting = 1)
    {
        Body->DrawHWMaterialPass(&m_render, m_view.get(), lighting, pass);
    }

    static SHWPassDesc Pass(uint8_t flags)
    {
        SHWPassDesc pass;
        pass.flags = flags;
        return pass;
    }

    // How many entries of the log are `entry`.
    size_t Count(const std::string& entry) const
    {
        size_t count = 0;
        for (const std::string& line : Log)
            count += line == entry ? 1 : 0;
        return count;
    }

    std::vector<std::string> Log;
    TSceneHost m_host;
    TPoseCharacter m_body{m_host, "body", {-1, 0}};
    TPoseCharacter m_sword{m_host, "sword", {-1}};
    TPoseCharacter m_shield{m_host, "shield", {-1}};
    TSceneRenderInterface m_render;
    std::unique_ptr<SViewport> m_view;
    TRenderInstancePtr Body;
};
} // namespace

// ---- The passes ----

TEST(SSkeletalInstanceFadingTest, FadingIsARunningFadeWithAModeOrAnAlphaBelowOne)
{
    struct Case
    {
        uint8_t fadeFlags;
        float alpha;
        int32_t fading;
    };
    const Case cases[] = {
        {RENDER_TEST_FADE_OUT, 1.0f, 1},
        {SNodeFade::FADING | SNodeFade::FADING_IN, 1.0f, 1},
        {SNodeFade::FADING, 0.7f, 1},
        {SNodeFade::FADING, 1.0f, 0},
        {0, 0.3f, 0},
        {SNodeFade::FADING_OUT, 0.3f, 0},
    };
    std::vector<std::string> log;
    TRenderInstancePtr instance(new TRenderInstance(&log, "faded"));
    for (const Case& c : cases)
    {
        instance->GetFade()->flags = c.fadeFlags;
        instance->GetFade()->value = c.alpha;
        EXPECT_EQ(c.fading, instance->IsFading())
            << "flags " << static_cast<int>(c.fadeFlags) << " alpha " << c.alpha;
    }
}

// An opaque draw is one material pass scaled by the map's light scale, with a highlight bit for
// each highlight colour the instance shows, lit as the quality row says.
TEST_F(SSkeletalInstanceRenderTest, AnOpaqueDrawTakesTheLightScaleAndTheHighlightBits)
{
    struct Case
    {
        uint64_t flags;
        uint8_t pass;
    };
    const Case cases[] = {
        {0, 0x40},
        {SSkeletalInstance::FLAG_ATTACHED_PROPERTY, 0x48},
        {SSkeletalInstance::FLAG_COVERED, 0x50},
        {SSkeletalInstance::FLAG_ATTACHED_PROPERTY | SSkeletalInstance::FLAG_COVERED, 0x58},
    };
    for (const Case& c : cases)
    {
        TRenderInstancePtr instance = MakeInstance("plain", m_body.Mesh);
        instance->flags |= c.flags;
        instance->Render(&m_render, m_view.get());
        EXPECT_EQ((std::vector<TKeptRequest>{{1, c.pass, 0}}), instance->Kept())
            << "flags " << c.flags;
    }
    EXPECT_TRUE(m_render.Of("SetDepthFuncOverride").empty());
}

// A see-through instance is drawn twice: depth only and unlit, then in colour with its alpha
// where the depth is equal, the override switched off after. The alpha is the fade's, times the
// visibility alpha where that applies; a corroding instance stays a single opaque draw.
TEST_F(SSkeletalInstanceRenderTest, ASeeThroughDrawIsDepthOnlyThenColourAtEqualDepth)
{
    struct Case
    {
        const char* what;
        uint8_t fadeFlags;
        float fade;
        int32_t visibleAlpha;
        float fixedAlpha;
        uint64_t extraFlags;
        std::vector<TKeptRequest> kept;
    };
    const Case cases[] = {
        {"fading out", RENDER_TEST_FADE_OUT, 0.5f, 0, 1.0f, 0, {{0, 0x44, 0}, {1, 0x01, 127}}},
        {"highlighted",
         RENDER_TEST_FADE_OUT,
         0.5f,
         0,
         1.0f,
         SSkeletalInstance::FLAG_ATTACHED_PROPERTY,
         {{0, 0x44, 0}, {1, 0x09, 127}}},
        {"visibility alpha", 0, 1.0f, 1, 0.4f, 0, {{0, 0x44, 0}, {1, 0x01, 102}}},
        {"both", RENDER_TEST_FADE_OUT, 0.5f, 1, 0.4f, 0, {{0, 0x44, 0}, {1, 0x01, 51}}},
        {"corroding", RENDER_TEST_FADE_OUT, 0.5f, 0, 1.0f, RENDER_TEST_SINGLE_PASS, {{1, 0x40, 0}}},
    };
    for (const Case& c : cases)
    {
        TSceneRenderInterface render;
        TRenderInstancePtr instance = MakeInstance("faded", m_body.Mesh);
        instance->GetFade()->flags = c.fadeFlags;
        instance->GetFade()->value = c.fade;
        if (c.visibleAlpha != 0)
            instance->flags |= SSkeletalInstance::FLAG_VISIBLE_ALPHA;
        instance->fixedAlpha = c.fixedAlpha;
        instance->flags |= c.extraFlags;
        instance->Render(&render, m_view.get());
        EXPECT_EQ(c.kept, instance->Kept()) << c.what;
        const std::vector<std::string> overrides =
            c.kept.size() == 2
                ? std::vector<std::string>{"SetDepthFuncOverride 1 2", "SetDepthFuncOverride 0 3"}
                : std::vector<std::string>{};
        EXPECT_EQ(overrides, render.Of("SetDepthFuncOverride")) << c.what;
    }
}

// Hidden, not drawable or within the settling time after a map switch: no material draw. While
// the map settles the attachments are still prepared.
TEST_F(SSkeletalInstanceRenderTest, HiddenUndrawableOrJustSwitchedInstancesDrawNothing)
{
    Body->Hidden = 1;
    Body->Render(&m_render, m_view.get());
    Body->RenderLate(&m_render, m_view.get());
    Body->RenderPrePass(&m_render, m_view.get());
    EXPECT_TRUE(Log.empty()) << "hidden";

    Body->Hidden = 0;
    Body->Renderable = 0;
    Body->Render(&m_render, m_view.get());
    EXPECT_TRUE(Log.empty()) << "not drawable";

    Body->Renderable = 1;
    m_host.PostSwitchTime = 0.5f;
    Body->Render(&m_render, m_view.get());
    Body->RenderLate(&m_render, m_view.get());
    Body->RenderPrePass(&m_render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"body prepare", "body prepare", "body prepare"}), Log);

    Log.clear();
    m_host.PostSwitchTime = 0.0f;
    Body->Render(&m_render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"body prepare", "body material", "body linked"}), Log);
}

// The late pass keeps the lights Render gathered and stamps the frame; it is lit only when the
// instance takes dynamic lights. Seen through the pass its attached instance is given.
TEST_F(SSkeletalInstanceRenderTest, TheLatePassDrawsOnceOrAsTheSeeThroughPair)
{
    TRenderInstance* sword = HangInstance(*Body, 1, 1, "sword", m_sword.Mesh);
    Body->Outline = 0;
    Body->drawLights.Begin(0);
    for (int32_t i = 0; i < 3; ++i)
        Body->drawLights.Add(nullptr, 1.0f);
    Body->RenderLate(&m_render, m_view.get());
    EXPECT_EQ(3u, Body->drawLights.GetCount());
    EXPECT_EQ(7u, Body->drawLights.GetFrame());
    EXPECT_EQ((std::vector<TKeptRequest>{{1, 0x40, 0}}), sword->Kept());

    sword->Asked.clear();
    Body->flags &= ~RENDER_TEST_LIGHTING;
    Body->flags |= SSkeletalInstance::FLAG_COVERED;
    Body->GetFade()->flags = RENDER_TEST_FADE_OUT;
    Body->GetFade()->value = 0.5f;
    TSceneRenderInterface render;
    Body->RenderLate(&render, m_view.get());
    EXPECT_EQ((std::vector<TKeptRequest>{{0, 0x44, 0}, {0, 0x11, 127}}), sword->Kept());
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 1 2", "SetDepthFuncOverride 0 3"}),
              render.Of("SetDepthFuncOverride"));
}

// The pre-pass gathers the lights and draws the attached effects and the linked nodes only.
TEST_F(SSkeletalInstanceRenderTest, ThePrePassDrawsTheAttachedEffectsAndTheLinkedNodes)
{
    HangObject(*Body, 1, 1, "flame", TCreate<SEffect>("SEffect").release());
    HangObject(*Body, 1, 2, "shield", TCreate<SSceneNode>("SSceneNode").release());
    HangInstance(*Body, 1, 3, "sword", m_sword.Mesh);
    Body->drawLights.SetFrame(0);
    Body->RenderPrePass(&m_render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"body prepare", "flame render", "body linked"}), Log);
    EXPECT_EQ(7u, Body->drawLights.GetFrame());
}

// ---- The lights ----

// Of the eight lights asked of the scene spot lights are left out; the dynamic-light scale goes
// into every light but those of a fixed colour, and into the ambient colour of the place.
TEST_F(SSkeletalInstanceRenderTest, LightsGatheredSkipSpotLightsAndTakeTheDynamicScale)
{
    TOctreeCamera camera;
    m_host.Camera = &camera;
    m_host.DynamicLightScale = 2.0f;
    TOctreeScenePtr scene(new SOctreeSceneManager(TCurrentSceneParts()));
    std::vector<TObjectPtr<SLight>> lights;
    auto add = [&](const char* name, uint32_t kind, float x, float range)
    {
        TObjectPtr<SLight> light = TCreate<SLight>("SLight");
        light->SetName(name);
        light->Kind = kind;
        light->Range = range;
        light->SetPosition(SVector3{x, 0.0f, 0.0f}, 0);
        light->PostLoad();
        EXPECT_EQ(1, scene->AddSceneNode(light.get()));
        lights.push_back(std::move(light));
        return lights.back().get();
    };
    add("sun", SLight::KIND_DIRECTIONAL, 0.0f, 1.0f);
    add("spot", SLight::KIND_SPOT, 100.0f, 50.0f);
    for (int32_t i = 0; i < 9; ++i)
        add(("p" + std::to_string(i)).c_str(), SLight::KIND_POINT,
            200.0f + 100.0f * static_cast<float>(i), 50.0f)
            ->FixedColor = i == 1 ? 1u : 0u;
    scene->CullOctree(scene->GetRoot(), SOctreeCell::RootCentre(), SOctreeCell::ROOT_HALF_SIZE,
                      &camera, 0);
    scene->SelectLights(&camera);
    Body->SetPlacement(scene.get(), nullptr);

    EXPECT_EQ(1, Body->GatherDrawLights());
    const std::vector<std::string> names = {"sun", "p0", "p1", "p2", "p3", "p4", "p5"};
    ASSERT_EQ(names.size(), Body->drawLights.GetCount());
    for (uint32_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(names[i], Body->drawLights.GetLight(i)->GetName());
        EXPECT_EQ(names[i] == "p1" ? 1.0f : 2.0f, Body->drawLights.GetIntensity(i)) << names[i];
    }
    // No volume gives the place a colour: the scene's 0xFF4D4D4D, doubled.
    EXPECT_EQ(0xFF9A9A9Au, Body->drawLights.GetAmbientColor());
    EXPECT_EQ(7u, Body->drawLights.GetFrame());

    // An instance that takes no dynamic lights, or a quality row without them: none.
    Body->flags &= ~RENDER_TEST_LIGHTING;
    EXPECT_EQ(1, Body->GatherDrawLights());
    EXPECT_EQ(0u, Body->drawLights.GetCount());
    Body->flags |= RENDER_TEST_LIGHTING;
    m_host.CurrentRow().UseDynamicLighting = 0;
    EXPECT_EQ(0, Body->GatherDrawLights());
    EXPECT_EQ(0u, Body->drawLights.GetCount());
    Body->SetPlacement(nullptr, nullptr);
}

// Without a scene to ask the instance is lit by a white ambient light alone, scaled by its
// ambient factor.
TEST_F(SSkeletalInstanceRenderTest, WithoutAMapTheAmbientIsWhite)
{
    for (int32_t i = 0; i < 5; ++i)
        Body->drawLights.Add(nullptr, 1.0f);
    EXPECT_EQ(1, Body->GatherDrawLights());
    EXPECT_EQ(0u, Body->drawLights.GetCount());
    EXPECT_EQ(0xFFFFFFFFu, Body->drawLights.GetAmbientColor());
    Body->ambientFactor = 0.5f;
    Body->GatherDrawLights();
    EXPECT_EQ(0xFF808080u, Body->drawLights.GetAmbientColor());
}

// ---- The attachments ----

// A weapon hung on the instance is drawn in its pass with the carrier's lights and the frame
// stamped, its linked nodes after it; a plain attached object through its attachment. A
// depth-only pass draws neither linked nodes nor plain objects.
TEST_F(SSkeletalInstanceRenderTest, AttachedWeaponsDrawWithTheCarriersLights)
{
    TObjectPtr<SLight> lamp = TCreate<SLight>("SLight");
    TRenderInstance* sword = HangInstance(*Body, 1, 1, "sword", m_sword.Mesh);
    HangObject(*Body, 2, 1, "quiver", TCreate<SSceneNode>("SSceneNode").release());
    Body->Outline = 0;
    Body->drawLights.SetOnly(lamp.get(), 0.25f);
    Body->drawLights.SetAmbientColor(0xFF102030u);

    Draw(Pass(0x40));
    EXPECT_EQ((std::vector<std::string>{"body material", "sword prepare", "sword material",
                                        "sword linked", "quiver render"}),
              Log);
    EXPECT_EQ(1u, sword->drawLights.GetCount());
    EXPECT_EQ(lamp.get(), sword->drawLights.GetLight(0));
    EXPECT_EQ(0.25f, sword->drawLights.GetIntensity(0));
    EXPECT_EQ(0xFF102030u, sword->drawLights.GetAmbientColor());
    EXPECT_EQ(7u, sword->drawLights.GetFrame());
    EXPECT_EQ((std::vector<TKeptRequest>{{1, 0x40, 0}}), sword->Kept());

    Log.clear();
    Draw(Pass(0x44), 0);
    EXPECT_EQ((std::vector<std::string>{"body material", "sword prepare", "sword material"}), Log);
}

// A carrier that keeps its sections for the outline pass, or whose sections are hidden, leaves
// its attached instances to that pass; hidden or undrawable attachments are not drawn.
TEST_F(SSkeletalInstanceRenderTest, AttachedInstancesWaitForTheOutlineOrAreSkippedWhenHidden)
{
    TRenderInstance* sword = HangInstance(*Body, 1, 1, "sword", m_sword.Mesh);
    Draw(Pass(0x40));
    EXPECT_EQ(0u, Count("sword material")) << "outlined carrier";

    Body->Outline = 0;
    Body->flags &= ~RENDER_TEST_SHOWN;
    Draw(Pass(0x40));
    EXPECT_EQ(0u, Count("sword material")) << "hidden sections";

    Body->flags |= RENDER_TEST_SHOWN;
    SSkelAttached* attached = static_cast<SSkelAttached*>(Body->attachGroups[1][1]);
    attached->visible = 0;
    Draw(Pass(0x40));
    EXPECT_EQ(0u, Count("sword material")) << "hidden attachment";
    attached->visible = 1;
    attached->renderable = 0;
    Draw(Pass(0x40));
    EXPECT_EQ(0u, Count("sword material")) << "undrawable attachment";
    attached->renderable = 1;
    Draw(Pass(0x40));
    EXPECT_EQ(1u, Count("sword material"));
    EXPECT_EQ(1u, sword->Asked.size());
}

// A draw-on-top mesh draws its attached instances by the draw order of their meshes, then its
// other attached objects; of more than 128 attached instances the first 128 found.
TEST_F(SSkeletalInstanceRenderTest, DrawOnTopTakesTheDrawOrderAndTheFirst128)
{
    m_body.Mesh->extraPassEnabled = 1;
    m_sword.Mesh->extraPassValue = 2.0f;
    m_shield.Mesh->extraPassValue = 1.0f;
    Body->Outline = 0;
    HangObject(*Body, 1, 1, "quiver", TCreate<SSceneNode>("SSceneNode").release());
    HangInstance(*Body, 1, 2, "sword", m_sword.Mesh);
    HangInstance(*Body, 1, 3, "shield", m_shield.Mesh);
    Draw(Pass(0x40));
    EXPECT_EQ((std::vector<std::string>{"body material", "shield prepare", "shield material",
                                        "shield linked", "sword prepare", "sword material",
                                        "sword linked", "quiver render"}),
              Log);

    for (uint32_t i = 0; i < 130; ++i)
        HangInstance(*Body, 2, i, ("c" + std::to_string(i)).c_str(), m_sword.Mesh);
    Log.clear();
    Draw(Pass(0x40));
    EXPECT_EQ(1u, Count("shield material"));
    EXPECT_EQ(1u, Count("sword material"));
    EXPECT_EQ(1u, Count("c125 material"));
    EXPECT_EQ(0u, Count("c126 material")) << "the 129th instance found";
    EXPECT_EQ(0u, Count("c129 material"));
}

// A socket colour and skin apply to the attached instance for its draw: the colour word takes
// the socket's blue, green and red with the socket-colour bit, the skin stands in for its
// section and the instance's own skin list is back as it was after the draw, also when the
// socket's material cannot be found.
TEST_F(SSkeletalInstanceRenderTest, ASocketSkinStandsInForOneDrawAndIsPutBack)
{
    struct Case
    {
        const char* skinClass;
        const char* skinName;
        uint32_t section;
        int32_t replaced;
    };
    const Case cases[] = {
        {"STexture", "plate", 1, 1},     {"STexture", "plate", 3, 1},
        {"SNoSuchClass", "plate", 1, 0}, {"SSkeletalMesh", "sword", 1, 0},
        {"STexture", "", 1, 0},
    };
    Body->Outline = 0;
    for (const Case& c : cases)
    {
        TRenderInstance* sword = HangInstance(*Body, 1, 1, "sword", m_sword.Mesh);
        SMaterial* own = TCreate<STexture>("STexture").release(); // the skin list's reference
        sword->skins.resize(2);
        sword->skins[1].material = own;
        sword->WatchedSection = c.section;
        SSectionMaterialOverride& socket = Body->sectionMaterials[1];
        socket.colorFlag = 1;
        socket.color = 0x80112233u;
        socket.skinIndex = c.section;
        socket.skinClass = c.skinClass;
        socket.skinName = c.skinName;

        Draw(Pass(0x40));
        ASSERT_EQ(1u, sword->SeenSkins.size()) << c.skinClass;
        SMaterial* plate = dynamic_cast<SMaterial*>(m_host.FindRegistered("STexture", c.skinName));
        EXPECT_EQ(c.replaced != 0 ? plate : (c.section == 1 ? own : nullptr), sword->SeenSkins[0])
            << c.skinClass << " " << c.skinName << " " << c.section;
        ASSERT_EQ(2u, sword->skins.size()) << c.skinClass;
        EXPECT_EQ(own, sword->skins[1].material) << c.skinClass;
        const SHWPassDesc kept = sword->outlinePass;
        EXPECT_EQ(0x42, kept.flags);
        EXPECT_EQ(0x33, kept.blue);
        EXPECT_EQ(0x22, kept.green);
        EXPECT_EQ(0x11, kept.red);
        EXPECT_EQ(0, kept.alpha);
        for (auto& point : Body->attachGroups[1])
            point.second->Release();
        Body->attachGroups.clear();
    }
}

// A rider linked to the instance is drawn after it, through the linked-node draw.
TEST_F(SSkeletalInstanceRenderTest, ARiderIsDrawnAfterItsCarrier)
{
    TRenderInstancePtr rider = MakeInstance("rider", m_sword.Mesh);
    Body->LinkNode(rider.get(), nullptr, SQuaternion::IDENTITY, SVector3::ZERO,
                   SVector3{1.0f, 1.0f, 1.0f}, nullptr, 1, 1, nullptr, 1);
    rider->SetPosition(SVector3{0.0f, 0.0f, 300.0f}, 0);
    rider->SetLocalBox(
        SBox{SVector3{-50.0f, -50.0f, -50.0f}, SVector3{50.0f, 50.0f, 50.0f}, SBox::FINITE});
    Body->Outline = 0;
    Body->Render(&m_render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"body prepare", "body material", "body linked",
                                        "rider prepare", "rider material", "rider linked"}),
              Log);
    Body->DetachSceneNode(rider.get());
}

// ---- Through the section draws ----

namespace
{
// The recording interface noting the kind of every material set (the pass materials live for
// one draw only).
class TKindRenderInterface : public TSceneRenderInterface
{
public:
    int32_t SetMaterial(IMaterialSource* material) override
    {
        Kinds.push_back(material == nullptr                      ? "none"
                        : material->AsZPassMaterial() != nullptr ? "zpass"
                        : material->AsFadeMaterial() != nullptr  ? "fade"
                        : material->AsEdgeMaterial() != nullptr  ? "edge"
                                                                 : "section");
        return TSceneRenderInterface::SetMaterial(material);
    }
    // The calls of the lighting, the depth override and the draws, by their first two words.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const std::string& call : Calls)
        {
            if (call.rfind("SetLighting", 0) != 0 && call.rfind("SetDepthFuncOverride", 0) != 0 &&
                call.rfind("DrawPrimitive", 0) != 0)
                continue;
            const size_t second = call.find(' ', call.find(' ') + 1);
            steps.push_back(call.rfind("DrawPrimitive", 0) == 0 ? "DrawPrimitive"
                                                                : call.substr(0, second));
        }
        return steps;
    }
    std::vector<std::string> Kinds;
};

// A real instance of a one-bone mesh whose one level of detail holds one triangle with a loaded
// material.
class TDrawnCharacter
{
public:
    explicit TDrawnCharacter(TSceneHost& host) : Character(host, "ghost", {-1})
    {
        SSkeletalMeshLODModel* model =
            TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel").release();
        Character.Mesh->lodModels.push_back(model); // the mesh's
        model->GetSections().emplace_back();
        SHWMatSection& section = model->GetSections().back();
        section.materialIndex = 0;
        section.chunks.push_back(std::make_unique<SHWSkinningVertexStream>());
        SHWSkinningVertexStream& chunk = *section.chunks.back();
        for (uint16_t i = 0; i < 3; ++i)
        {
            SHWSkeletalVertex vertex{};
            vertex.position[0] = static_cast<float>(i);
            vertex.weights[0] = 1.0f;
            chunk.GetVertices().AppendVertices(&vertex, 1);
            chunk.GetIndexStream().GetIndices().push_back(i);
        }
        chunk.GetBones() = {0};
        Material->Ready();
        Material->AddRef(); // the mesh's
        Character.Mesh->materials.resize(1);
        Character.Mesh->materials[0].material = Material.get();
        Instance = Character.MakeInstance();
    }

    TPoseCharacter Character;
    TObjectPtr<TLoadingMaterial> Material{new TLoadingMaterial()};
    TObjectPtr<SSkeletalInstance> Instance;
};
} // namespace

// A fading character is drawn depth only and unlit, then through the fade material, lit, where
// the depth is equal.
TEST_F(SSkeletalInstanceRenderTest, AFadingCharacterDrawsDepthOnlyThenColourAtEqualDepth)
{
    TDrawnCharacter ghost(m_host);
    ghost.Instance->GetFade()->flags = RENDER_TEST_FADE_OUT;
    ghost.Instance->GetFade()->value = 0.5f;
    TKindRenderInterface render;
    ghost.Instance->Render(&render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"zpass", "fade"}), render.Kinds);
    EXPECT_EQ(
        (std::vector<std::string>{"SetLighting 0", "DrawPrimitive", "SetDepthFuncOverride 1",
                                  "SetLighting 1", "DrawPrimitive", "SetDepthFuncOverride 0"}),
        render.Steps());
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 1 2", "SetDepthFuncOverride 0 3"}),
              render.Of("SetDepthFuncOverride"));
}

// An opaque character is one lit draw through its own material; asked for the occluded outline
// (the facade's property 7) it draws the edge pass first.
TEST_F(SSkeletalInstanceRenderTest, AnOpaqueCharacterDrawsOnceWithTheOutlineFirstOnRequest)
{
    TDrawnCharacter character(m_host);
    TKindRenderInterface render;
    character.Instance->Render(&render, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"section"}), render.Kinds);
    EXPECT_EQ((std::vector<std::string>{"SetLighting 1", "DrawPrimitive"}), render.Steps());

    TKindRenderInterface outlined;
    character.Instance->flags |= ISkeletalInstance::FLAG_PROPERTY7;
    character.Instance->Render(&outlined, m_view.get());
    ASSERT_EQ(2u, outlined.Kinds.size());
    EXPECT_EQ("edge", outlined.Kinds[0]);
    EXPECT_EQ("section", outlined.Kinds[1]);
}
