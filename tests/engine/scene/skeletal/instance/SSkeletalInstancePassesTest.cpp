// What the draw passes ask of a skeletal instance besides its sections: the shadow-caster tests,
// the outline colour, the linked-node walks, the UI draw with the shared UI light, the head
// anchor and the memory it reports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"
#include "tests/engine/graphic/pipeline/TRecordingRenderInterface.h"
#include "tests/engine/scene/TSceneEffect.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
constexpr float DEGREES = 0.017453292f;

// A node that counts its draws.
class TDrawnNode final : public SSceneNode
{
public:
    void Render(IRenderInterface*, SViewport*) override { ++Draws; }
    int32_t Draws = 0;
};

class SSkeletalInstancePassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        m_host.FrameCounter = 1;
        m_character.Mesh->lodModels.push_back(
            TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel").release());
        m_instance = m_character.MakeInstance();
    }

    // A node linked to the instance at `position` (a box of +-10 around it).
    TObjectPtr<TDrawnNode> Link(const SVector3& position)
    {
        TObjectPtr<TDrawnNode> node(new TDrawnNode());
        node->SetLocalBox(SBox{{-10.0f, -10.0f, -10.0f}, {10.0f, 10.0f, 10.0f}, SBox::FINITE});
        node->SetPosition(position, 0);
        node->SetOwner(m_instance.get());
        m_instance->linkedNodes[node.get()] = SSceneNodeAttachedInfo();
        return node;
    }

    TSceneHost m_host;
    TPoseCharacter m_character{m_host, "hero", {-1, 0, 1}};
    std::unique_ptr<SViewport> m_view;
    TObjectPtr<SSkeletalInstance> m_instance;
    TRecordingRenderInterface m_render;
};
} // namespace

// The instance's own tests as a caster: not dynamic or casting by flag, drawable this frame, and
// under alpha control above 0.001.
TEST_F(SSkeletalInstancePassesTest, TheShadowCasterTests)
{
    struct Case
    {
        const char* name;
        uint8_t renderFlags;
        uint32_t shadowOverride;
        uint64_t alphaControl;
        float alpha;
        int32_t lodModels;
        int32_t passes;
    };
    const uint64_t alpha = SSkeletalInstance::FLAG_VISIBLE_ALPHA;
    const Case cases[] = {
        {"a static instance", 0, 0, 0, 1.0f, 1, 1},
        {"a dynamic one", SSceneNode::RENDER_DYNAMIC, 0, 0, 1.0f, 1, 0},
        {"a dynamic one casting by flag", SSceneNode::RENDER_DYNAMIC, 1, 0, 1.0f, 1, 1},
        {"alpha 0.001 under alpha control", 0, 0, alpha, 0.001f, 1, 0},
        {"alpha 0.002 under alpha control", 0, 0, alpha, 0.002f, 1, 1},
        {"alpha 0 without alpha control", 0, 0, 0, 0.0f, 1, 1},
        {"nothing drawable", 0, 0, 0, 1.0f, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ++m_host.FrameCounter;
        std::vector<SSkeletalMeshLODModel*> models;
        if (c.lodModels == 0)
            models.swap(m_character.Mesh->lodModels);
        TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
        instance->SetRenderFlags(c.renderFlags);
        instance->shadowOverride = c.shadowOverride;
        instance->flags |= c.alphaControl;
        instance->fixedAlpha = c.alpha;
        EXPECT_EQ(c.passes, instance->PassesShadowCasterTests());
        ISkeletalInstance* seen = instance.get();
        EXPECT_EQ(c.passes, seen->PassesShadowCasterTests()) << "through the projector's seam";
        if (c.lodModels == 0)
            models.swap(m_character.Mesh->lodModels);
    }
}

// The shadow map draws only what is drawable: the instance prepares its attachments and passes
// on to its linked instances.
TEST_F(SSkeletalInstancePassesTest, TheShadowMapReachesLinkedInstances)
{
    TObjectPtr<SSkeletalInstance> rider = m_character.MakeInstance();
    rider->SetOwner(m_instance.get());
    m_instance->linkedNodes[rider.get()] = SSceneNodeAttachedInfo();
    ISkeletalInstance* caster = m_instance.get();
    caster->RenderShadowMap(&m_render, m_view.get(), SMatrix4::IDENTITY);
    EXPECT_NE(0u, m_instance->flags & (1ull << 8));
    EXPECT_NE(0u, rider->flags & (1ull << 8));

    TObjectPtr<SSkeletalInstance> bare = TCreate<SSkeletalInstance>("SSkeletalInstance");
    bare->RenderShadowMap(&m_render, m_view.get(), SMatrix4::IDENTITY);
    EXPECT_EQ(0u, bare->flags & (1ull << 8)) << "nothing for an instance without a mesh";
    m_instance->DetachAllLinkedNodes();
}

// The outline silhouette is drawn only for a drawable instance, which prepares its attachments
// and those of its linked instances.
TEST_F(SSkeletalInstancePassesTest, TheOutlineReachesLinkedInstances)
{
    TObjectPtr<SSkeletalInstance> rider = m_character.MakeInstance();
    rider->SetOwner(m_instance.get());
    m_instance->linkedNodes[rider.get()] = SSceneNodeAttachedInfo();
    ISkeletalInstance* outlined = m_instance.get();
    outlined->DrawOutlineSilhouette(&m_render, m_view.get());
    EXPECT_NE(0u, m_instance->flags & (1ull << 8));
    EXPECT_NE(0u, rider->flags & (1ull << 8));

    TObjectPtr<SSkeletalInstance> bare = TCreate<SSkeletalInstance>("SSkeletalInstance");
    bare->DrawOutlineSilhouette(&m_render, m_view.get());
    EXPECT_EQ(0u, bare->flags & (1ull << 8)) << "nothing for an instance without a mesh";
    m_instance->DetachAllLinkedNodes();
}

// The outline's colour: bytes 106, 56, 18, 255 in memory order, or while a highlight runs the
// highlight colour times its weight.
TEST_F(SSkeletalInstancePassesTest, TheOutlineColour)
{
    const uint32_t fixed = m_instance->highlight.GetOutlineColor(SSkeletalInstance::OUTLINE_COLOR);
    uint8_t bytes[4];
    std::memcpy(bytes, &fixed, sizeof(bytes));
    EXPECT_EQ(106, bytes[0]);
    EXPECT_EQ(56, bytes[1]);
    EXPECT_EQ(18, bytes[2]);
    EXPECT_EQ(255, bytes[3]);

    m_instance->highlight.SetColor(0xFF80FF40u);
    m_instance->highlight.Set(3, 0.5f);
    EXPECT_EQ((SColorI::FromWord(0xFF80FF40u) * 0.5f).ToWord(),
              m_instance->highlight.GetOutlineColor(SSkeletalInstance::OUTLINE_COLOR));
    EXPECT_EQ(0x7F3F7F1Fu, m_instance->highlight.GetOutlineColor(SSkeletalInstance::OUTLINE_COLOR));
    m_instance->highlight.Set(0, 0.5f);
    EXPECT_EQ(SSkeletalInstance::OUTLINE_COLOR,
              m_instance->highlight.GetOutlineColor(SSkeletalInstance::OUTLINE_COLOR));
}

// Every walk over the linked nodes drops the links whose node is gone (it no longer names this
// instance as its carrier) and keeps the others.
TEST_F(SSkeletalInstancePassesTest, LinksWhoseNodeIsGoneAreDropped)
{
    struct Case
    {
        const char* name;
        void (*walk)(SSkeletalInstance&, TRecordingRenderInterface&, SViewport*);
    };
    const Case cases[] = {
        {"the linked nodes' draw", [](SSkeletalInstance& i, TRecordingRenderInterface& r,
                                      SViewport* v) { i.RenderLinkedNodes(&r, v); }},
        {"the shadow pass", [](SSkeletalInstance& i, TRecordingRenderInterface& r, SViewport* v)
         { i.RenderLinkedShadowPass(&r, v, SMatrix4::IDENTITY); }},
        {"the outline", [](SSkeletalInstance& i, TRecordingRenderInterface& r, SViewport* v)
         { i.RenderLinkedOutline(&r, v, SSkeletalInstance::OUTLINE_COLOR); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TObjectPtr<TDrawnNode> kept = Link(SVector3{0.0f, 0.0f, 500.0f});
        TObjectPtr<TDrawnNode> gone = Link(SVector3{0.0f, 0.0f, 600.0f});
        gone->SetOwner(nullptr);
        m_instance->linkedNodes[nullptr] = SSceneNodeAttachedInfo();
        c.walk(*m_instance, m_render, m_view.get());
        EXPECT_EQ(1u, m_instance->linkedNodes.size());
        EXPECT_EQ(1u, m_instance->linkedNodes.count(kept.get()));
        m_instance->DetachAllLinkedNodes();
    }
}

// A linked node is drawn when the view holds its box, or when it is an effect kept in its own
// local frame.
TEST_F(SSkeletalInstancePassesTest, LinkedNodesInViewAreDrawn)
{
    TObjectPtr<TDrawnNode> ahead = Link(SVector3{0.0f, 0.0f, 500.0f});
    TObjectPtr<TDrawnNode> behind = Link(SVector3{0.0f, 0.0f, -500.0f});
    TSceneEffect::s_make = TSceneEffect::TMake::Effect;
    TObjectPtr<TSceneEffect> local(static_cast<TSceneEffect*>(TSceneEffect::Make()));
    local->SetPosition(SVector3{0.0f, 0.0f, -500.0f}, 0);
    local->IsUiEffect = 1;
    local->SetOwner(m_instance.get());
    m_instance->linkedNodes[local.get()] = SSceneNodeAttachedInfo();

    m_instance->RenderLinkedNodes(&m_render, m_view.get());
    EXPECT_EQ(1, ahead->Draws);
    EXPECT_EQ(0, behind->Draws);
    EXPECT_EQ(1, local->Renders);
    m_instance->DetachAllLinkedNodes();
}

// The UI light: the mesh's UI light colour (faded by the fade value), turned from the camera's
// heading by the mesh's angles, the mesh's UI ambient colour, and bit 12 while the quality row
// uses dynamic lighting.
TEST_F(SSkeletalInstancePassesTest, TheUiLight)
{
    m_host.CurrentRow().UseDynamicLighting = 1;
    m_character.Mesh->uiLightColor = 0xFF804020u;
    m_character.Mesh->uiColor = 0xFF102030u;
    m_character.Mesh->uiLightYaw = 30.0f;
    m_character.Mesh->uiLightPitch = 10.0f;
    const SQuaternion heading = SPoseMath::AimRotation(0.5f, 0.0f, 0.0f);
    m_view->GetCamera()->SetRotation(heading);

    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    SLight* light = SSkeletalInstance::GetUiLight();
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(0xFF804020u, light->Color.ToWord());
    EXPECT_EQ(1u, light->Enabled);
    const SQuaternion expected = SPoseMath::AimRotation(0.5f + 30.0f * DEGREES, 10.0f * DEGREES, 0);
    const SQuaternion turned = light->GetOrientation();
    EXPECT_NEAR(expected.x, turned.x, 1e-3f);
    EXPECT_NEAR(expected.y, turned.y, 1e-3f);
    EXPECT_NEAR(expected.z, turned.z, 1e-3f);
    EXPECT_NEAR(expected.w, turned.w, 1e-3f);
    EXPECT_NE(0u, m_instance->flags & (1ull << 12));
    EXPECT_EQ(1u, m_instance->drawLights.GetCount());
    EXPECT_EQ(light, m_instance->drawLights.GetLight(0));
    EXPECT_FLOAT_EQ(1.0f, m_instance->drawLights.GetIntensity(0));
    EXPECT_EQ(0xFF102030u, m_instance->drawLights.GetAmbientColor());

    ++m_host.FrameCounter;
    m_instance->RenderToUI(&m_render, m_view.get(), 1, 0.5f);
    EXPECT_EQ((SColorI::FromWord(0xFF804020u) * 0.5f).ToWord(), light->Color.ToWord());
    EXPECT_EQ((SColorI::FromWord(0xFF102030u) * 0.5f).ToWord(),
              m_instance->drawLights.GetAmbientColor());
    EXPECT_EQ(light, SSkeletalInstance::GetUiLight()) << "one light for every UI draw";

    m_host.CurrentRow().UseDynamicLighting = 0;
    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    EXPECT_EQ(0u, m_instance->flags & (1ull << 12));
}

// With a fixed alpha the model draws twice, the colour where the depth of the first draw is
// equal; the draw state byte takes the tint, cover and marker bits.
TEST_F(SSkeletalInstancePassesTest, TheUiDrawWithAFixedAlpha)
{
    m_instance->flagBytes[0] = 0xFF;
    m_instance->flags |= (1ull << 4) | (1ull << 5) | (1ull << 10);
    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    EXPECT_TRUE(m_render.Of("SetDepthFuncOverride").empty());
    EXPECT_EQ(0xB8, m_instance->flagBytes[0]);

    m_instance->flags &= ~((1ull << 4) | (1ull << 10));
    m_instance->flags |= SSkeletalInstance::FLAG_VISIBLE_ALPHA;
    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"SetDepthFuncOverride 1 2", "SetDepthFuncOverride 0 3"}),
              m_render.Of("SetDepthFuncOverride"));
    EXPECT_EQ(0x88, m_instance->flagBytes[0]);

    TObjectPtr<SSkeletalInstance> bare = TCreate<SSkeletalInstance>("SSkeletalInstance");
    bare->flags |= SSkeletalInstance::FLAG_VISIBLE_ALPHA;
    TRecordingRenderInterface quiet;
    bare->RenderToUI(&quiet, m_view.get(), 0, 0.0f);
    EXPECT_TRUE(quiet.Calls.empty()) << "nothing without a loaded mesh";
}

// From quality level 3 a UI model draws its second level of detail, where the mesh has one.
TEST_F(SSkeletalInstancePassesTest, TheUiDrawAtLowQuality)
{
    m_host.Quality.SetCurrentLevel(3);
    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    EXPECT_EQ(0, m_instance->lodLevel) << "a mesh of one model keeps it";
    m_character.Mesh->lodModels.push_back(
        TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel").release());
    m_instance->RenderToUI(&m_render, m_view.get(), 0, 0.0f);
    EXPECT_EQ(1, m_instance->lodLevel);
}

// The head anchor: the placed mesh box, 20 and no offset, or the configuration's UI box of the
// action's name.
TEST_F(SSkeletalInstancePassesTest, TheHeadInfoAnchor)
{
    m_character.Mesh->bounds = SBox{{-1.0f, 0.0f, -1.0f}, {1.0f, 2.0f, 1.0f}, SBox::FINITE};
    SMatrix4 placement = SMatrix4::IDENTITY;
    placement.m[12] = 5.0f;
    m_character.Mesh->meshMatrix = placement;
    SRenderUiBoxInfo info;
    info.name = "attack";
    info.center = SVector3{0.0f, 50.0f, 0.0f};
    info.halfSize = SVector3{10.0f, 40.0f, 5.0f};
    info.headHeight = 35.0f;
    info.headOffset = SVector3{0.1f, 0.2f, 0.3f};
    m_character.Config->uiBoxes.push_back(info);

    for (const char* name : {"idle", "", static_cast<const char*>(nullptr)})
    {
        SBox box{};
        float height = 0.0f;
        SVector3 offset{9.0f, 9.0f, 9.0f};
        m_instance->GetHeadInfoAnchor(name, &box, &height, &offset);
        EXPECT_FLOAT_EQ(4.0f, box.minimum.x);
        EXPECT_FLOAT_EQ(2.0f, box.maximum.y);
        EXPECT_FLOAT_EQ(20.0f, height);
        EXPECT_EQ(0.0f, offset.x + offset.y + offset.z);
    }
    SBox box{};
    float height = 0.0f;
    SVector3 offset;
    m_instance->GetHeadInfoAnchor("attack", &box, &height, &offset);
    EXPECT_EQ(SBox::FINITE, box.state);
    EXPECT_FLOAT_EQ(10.0f, box.minimum.y);
    EXPECT_FLOAT_EQ(90.0f, box.maximum.y);
    EXPECT_FLOAT_EQ(-10.0f, box.minimum.x);
    EXPECT_FLOAT_EQ(35.0f, height);
    EXPECT_FLOAT_EQ(0.3f, offset.z);
}

// The section overrides and the attach-group visibility are found by their group key.
TEST_F(SSkeletalInstancePassesTest, OverridesAndVisibilityByGroupKey)
{
    EXPECT_EQ(nullptr, m_instance->FindSectionMaterial(7));
    m_instance->sectionMaterials[7].color = 0xFF00FF00u;
    ASSERT_NE(nullptr, m_instance->FindSectionMaterial(7));
    EXPECT_EQ(0xFF00FF00u, m_instance->FindSectionMaterial(7)->color);
    EXPECT_EQ(nullptr, m_instance->FindAttachVisibility(7));
    m_instance->attachVisibility[7].forceHidden = 1;
    ASSERT_NE(nullptr, m_instance->FindAttachVisibility(7));
    EXPECT_EQ(1, m_instance->FindAttachVisibility(7)->forceHidden);
}

// The memory count grows by what each held entry counts.
TEST_F(SSkeletalInstancePassesTest, TheMemorySizeCountsWhatIsHeld)
{
    struct Case
    {
        const char* name;
        void (*add)(SSkeletalInstance&);
        uint32_t grows;
    };
    const Case cases[] = {
        {"a default action", [](SSkeletalInstance& i) { i.defaultAction = "idle"; }, 4},
        {"an action-map entry",
         [](SSkeletalInstance& i)
         {
             SSequenceInfo info;
             info.sequenceName = "run";
             info.secondName = "ab";
             i.actionMap[1] = info;
         },
         28 + 3 + 2},
        {"an empty attach group", [](SSkeletalInstance& i) { i.attachGroups[5]; }, 52},
        {"a section override",
         [](SSkeletalInstance& i)
         {
             i.sectionMaterials[3].socketName = "hand";
             i.sectionMaterials[3].skinName = "red";
         },
         84 + 4 + 3},
        {"a linked node entry",
         [](SSkeletalInstance& i)
         {
             SSceneNodeAttachedInfo info;
             info.boneName = "b1";
             info.extraName = "tip";
             i.linkedNodes[nullptr] = info;
         },
         88 + 2 + 3},
        {"bone matrices", [](SSkeletalInstance& i) { i.frameData[1].boneMatrices.resize(2); },
         2 * sizeof(SMatrix4)},
        {"skinning matrices", [](SSkeletalInstance& i) { i.skinningMatrices.resize(3); },
         3 * sizeof(SMatrix4)},
        {"a channel's action name", [](SSkeletalInstance& i) { i.channels[2].actionName = "hit"; },
         3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        const uint32_t before = instance->GetMemorySize();
        EXPECT_LE(sizeof(SSkeletalInstance), before);
        c.add(*instance);
        EXPECT_EQ(before + c.grows, instance->GetMemorySize());
        instance->linkedNodes.clear();
    }
}
