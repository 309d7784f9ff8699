// The level of detail a skeletal instance draws, its once-per-frame renderable answer with the
// loads and the first play that answer drives, and the attachments prepared for a draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/system/SRandom.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/skeletal/instance/SSkelAttached.h"
#include "tests/engine/scene/skeletal/TPoseCharacter.h"

namespace
{
// A camera that counts the reads of its view-projection matrix (the projection of a box).
class TCountingCamera final : public SCamera
{
public:
    const SMatrix4& GetViewProjMatrix() override
    {
        ++Reads;
        return SCamera::GetViewProjMatrix();
    }
    int32_t Reads = 0;
};

// An orthographic camera at the origin looking along +z over 1000 x 1000 world units, on a view
// of 1000 x 1000 pixels: a box of w x h units covers w x h / 1e6 of the view.
TObjectPtr<TCountingCamera> MakeCamera()
{
    TObjectPtr<TCountingCamera> camera(new TCountingCamera());
    camera->SetAspect(1.0f);
    camera->SetProjection(1, 0.0f, 1000.0f);
    camera->SetPosition(SVector3::ZERO);
    camera->SetRotation(SQuaternion::IDENTITY);
    camera->UpdateMatrices();
    return camera;
}

void AddLodModels(SSkeletalMesh* mesh, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        mesh->lodModels.push_back(
            TCreate<SSkeletalMeshLODModel>("SSkeletalMeshLODModel").release());
}

class SSkeletalInstanceLODTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.ScreenWidth = 1000.0f;
        m_host.ScreenHeight = 1000.0f;
        m_host.CurrentRow().Value4 = 1;
        m_host.CurrentRow().StartAnimLODIndex = 0;
        m_host.CurrentRow().AnimLODPower = 1.0f;
        m_host.Resources.m_loader = &m_loader;
        m_host.FrameCounter = 1;
    }

    // Mesh bounds of `width` x `height` units, the instance 100 units ahead of the camera.
    void PlaceBox(SSkeletalInstance& instance, float width, float height)
    {
        m_character.Mesh->bounds = SBox{{-width * 0.5f, -height * 0.5f, -1.0f},
                                        {width * 0.5f, height * 0.5f, 1.0f},
                                        SBox::FINITE};
        instance.SetPosition(SVector3{0.0f, 0.0f, 100.0f}, 0);
    }

    std::vector<std::string> Lines() { return m_host.Resources.TakeLines(); }

    TSceneHost m_host;
    TRecordingLoader m_loader;
    TPoseCharacter m_character{m_host, "hero", {-1, 0, 1}};
};
} // namespace

// The level from the share of the view the box covers, after the quality row's bias and the
// mesh's factor, never past the last model.
TEST_F(SSkeletalInstanceLODTest, TheLevelFollowsTheCoveredShareOfTheView)
{
    struct Case
    {
        const char* name;
        float width;
        float height;
        int32_t bias;
        float lodScale;
        float power;
        int32_t level;
    };
    const Case cases[] = {
        {"0.003 of the view", 60.0f, 50.0f, 0, 1.0f, 1.0f, 0},
        {"0.0015 of the view", 30.0f, 50.0f, 0, 1.0f, 1.0f, 1},
        {"0.0015 with bias 1", 30.0f, 50.0f, 1, 1.0f, 1.0f, 2},
        {"0.0005 of the view", 10.0f, 50.0f, 0, 1.0f, 1.0f, 2},
        {"0.0003 of the view", 6.0f, 50.0f, 0, 1.0f, 1.0f, 3},
        {"0.0015 with lodScale 2", 30.0f, 50.0f, 0, 2.0f, 1.0f, 2},
        {"0.0015 with AnimLODPower 3", 30.0f, 50.0f, 0, 1.0f, 3.0f, 2},
        {"bias 2 and the smallest box: held at the last model", 6.0f, 50.0f, 2, 1.0f, 1.0f, 3},
    };
    AddLodModels(m_character.Mesh, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
        TObjectPtr<TCountingCamera> camera = MakeCamera();
        PlaceBox(*instance, c.width, c.height);
        m_host.CurrentRow().StartAnimLODIndex = c.bias;
        m_host.CurrentRow().AnimLODPower = c.power;
        m_character.Mesh->lodScale = c.lodScale;
        instance->UpdateLOD(camera.get());
        EXPECT_EQ(c.level, instance->lodLevel);
    }
}

// A bias at or past the last model takes it without projecting the box; any one of the switches
// off gives level 0.
TEST_F(SSkeletalInstanceLODTest, TheBiasAtTheLastModelAndTheSwitchesOff)
{
    AddLodModels(m_character.Mesh, 3);
    TObjectPtr<TCountingCamera> camera = MakeCamera();
    for (int32_t bias : {2, 9, -1})
    {
        SCOPED_TRACE(bias);
        TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
        PlaceBox(*instance, 30.0f, 50.0f);
        m_host.CurrentRow().StartAnimLODIndex = bias;
        camera->Reads = 0;
        instance->UpdateLOD(camera.get());
        EXPECT_EQ(2, instance->lodLevel);
        EXPECT_EQ(0, camera->Reads);
    }
    m_host.CurrentRow().StartAnimLODIndex = 1;

    struct Case
    {
        const char* name;
        void (*apply)(SSkeletalInstance&, TSceneHost&);
    };
    const Case cases[] = {
        {"bit 15 clear (a UI model)", [](SSkeletalInstance& i, TSceneHost&)
         { i.flags &= ~SSkeletalInstance::FLAG_INHERITED_LOD; }},
        {"the quality row's switch off",
         [](SSkeletalInstance&, TSceneHost& h) { h.CurrentRow().Value4 = 0; }},
        {"the mesh's switch off",
         [](SSkeletalInstance& i, TSceneHost&) { i.mesh->lodEnabled = 0; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
        PlaceBox(*instance, 6.0f, 50.0f);
        instance->lodLevel = 2;
        c.apply(*instance, m_host);
        instance->UpdateLOD(camera.get());
        EXPECT_EQ(0, instance->lodLevel);
        m_host.CurrentRow().Value4 = 1;
        m_character.Mesh->lodEnabled = 1;
    }
    TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
    instance->lodLevel = 2;
    instance->UpdateLOD(nullptr);
    EXPECT_EQ(0, instance->lodLevel);
}

// An attachment keeps the level its carrier's placement gave it.
TEST_F(SSkeletalInstanceLODTest, AnAttachmentKeepsItsCarriersLevel)
{
    AddLodModels(m_character.Mesh, 4);
    TObjectPtr<TCountingCamera> camera = MakeCamera();
    TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
    PlaceBox(*instance, 60.0f, 50.0f);
    instance->isAttachment = 1;
    instance->lodLevel = 3;
    instance->UpdateLOD(camera.get());
    EXPECT_EQ(3, instance->lodLevel);
}

// The answer is worked out once per graphics frame: a mesh without models reports itself once
// per frame however often it is asked.
TEST_F(SSkeletalInstanceLODTest, TheAnswerIsWorkedOutOncePerFrame)
{
    TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
    Lines();
    EXPECT_EQ(0, instance->IsLODRenderable());
    EXPECT_EQ(0, instance->IsLODRenderable());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Mesh hero LODModel Is Empty"}, Lines());
    m_host.FrameCounter = 2;
    EXPECT_EQ(0, instance->IsLODRenderable());
    EXPECT_EQ(1u, Lines().size());
    m_host.FrameCounter = 0;
    instance->IsLODRenderable();
    instance->IsLODRenderable();
    EXPECT_EQ(2u, Lines().size()) << "a host without frames has every call checked";
    m_host.FrameCounter = 2;
    EXPECT_EQ(0, instance->IsLODRenderable());
    Lines();

    AddLodModels(m_character.Mesh, 1);
    EXPECT_EQ(0, instance->IsLODRenderable());
    m_host.FrameCounter = 3;
    EXPECT_EQ(1, instance->IsLODRenderable());
    EXPECT_NE(0u, instance->flags & (1ull << 36));
    EXPECT_TRUE(Lines().empty());
}

// What is missing is asked for in the order mesh, configuration, animation set, one at a time;
// a failed resource is not asked for again and keeps the instance from drawing.
TEST_F(SSkeletalInstanceLODTest, ResourcesAreRequestedInOrder)
{
    // Made without a loader: the registry would start the mesh's load itself.
    m_host.Resources.m_loader = nullptr;
    TPoseCharacter late(m_host, "late", {-1, 0}, 0);
    m_host.Resources.m_loader = &m_loader;
    late.Config->SetName("late");
    AddLodModels(late.Mesh, 1);
    TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
    instance->SetAnimationRes(late.Mesh);
    auto requested = [&]()
    {
        std::vector<SGraphicObject*> objects;
        for (const TRecordingLoader::Request& request : m_loader.m_requests)
            objects.push_back(request.object);
        m_loader.m_requests.clear();
        return objects;
    };

    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_EQ(std::vector<SGraphicObject*>{late.Mesh}, requested());
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_TRUE(requested().empty()) << "a pending mesh is not asked again";

    late.Mesh->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_EQ(std::vector<SGraphicObject*>{late.Config}, requested());

    late.Config->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_EQ(std::vector<SGraphicObject*>{late.Set}, requested());
    EXPECT_EQ(nullptr, instance->animation);

    late.Set->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_TRUE(requested().empty()) << "a failed set is not asked again";

    late.Set->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, instance->CheckRenderable());
    EXPECT_EQ(late.Set, instance->animation);
    EXPECT_TRUE(requested().empty());
}

// The model's state follows the loads of the mesh, its configuration and its animation set and
// asks for none of them; a failed part fails the model, as it keeps the instance from drawing.
TEST_F(SSkeletalInstanceLODTest, TheModelStateFollowsTheLoadsWithoutAskingForThem)
{
    m_host.Resources.m_loader = nullptr;
    TPoseCharacter late(m_host, "late", {-1, 0}, 0);
    m_host.Resources.m_loader = &m_loader;
    late.Config->SetName("late");
    AddLodModels(late.Mesh, 1);
    TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
    EXPECT_EQ(ISkeletalInstance::MODEL_LOADING, instance->GetModelState()) << "no mesh yet";
    instance->SetAnimationRes(late.Mesh);
    EXPECT_EQ(ISkeletalInstance::MODEL_LOADING, instance->GetModelState());
    EXPECT_TRUE(m_loader.m_requests.empty());

    late.Mesh->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(ISkeletalInstance::MODEL_LOADING, instance->GetModelState());
    late.Config->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(ISkeletalInstance::MODEL_LOADING, instance->GetModelState()) << "the set is not in";
    late.Set->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(ISkeletalInstance::MODEL_FAILED, instance->GetModelState());
    late.Set->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(ISkeletalInstance::MODEL_LOADED, instance->GetModelState());
    EXPECT_EQ(1, instance->CheckRenderable());
    late.Config->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(ISkeletalInstance::MODEL_FAILED, instance->GetModelState());
    EXPECT_EQ(0, instance->CheckRenderable());
    late.Config->FileOverlapAsynComplete(nullptr, 1);
    late.Mesh->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(ISkeletalInstance::MODEL_FAILED, instance->GetModelState());
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_TRUE(m_loader.m_requests.empty());
}

// A failed configuration keeps the instance from drawing and is not asked for again; a mesh
// naming no animation set draws without one.
TEST_F(SSkeletalInstanceLODTest, AFailedConfigurationAndAMeshWithoutSet)
{
    AddLodModels(m_character.Mesh, 1);
    TObjectPtr<SSkeletalInstance> instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
    instance->SetAnimationRes(m_character.Mesh);
    m_character.Config->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(0, instance->CheckRenderable());
    EXPECT_TRUE(m_loader.m_requests.empty());

    m_character.Config->FileOverlapAsynComplete(nullptr, 1);
    SSkelAnimation* set = m_character.Mesh->animation;
    m_character.Mesh->animation = nullptr;
    EXPECT_EQ(1, instance->CheckRenderable());
    instance->flags |= SSkeletalInstance::FLAG_SHARED_SKELETON;
    EXPECT_EQ(0, instance->CheckRenderable()) << "a shared skeleton needs its bone map";
    m_character.Mesh->animation = set;
}

// A self-moving node whose logic position lies off the grid is not drawn, unless it stands in a
// UI view.
TEST_F(SSkeletalInstanceLODTest, ANodeOffTheLogicGridIsNotDrawn)
{
    AddLodModels(m_character.Mesh, 1);
    TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
    EXPECT_EQ(1, instance->CheckRenderable());
    instance->SetStatusFlags(
        static_cast<uint8_t>(instance->GetStatusFlags() | ISceneNode::STATUS_LOGIC_POSITION));
    instance->SetPosition(SVector3{10.0f, 0.0f, 5.0f}, 1);
    EXPECT_EQ(1, instance->CheckRenderable());
    instance->SetPosition(SVector3{10.0f, -1.0f, 5.0f}, 1);
    EXPECT_EQ(0, instance->CheckRenderable());
    instance->flags |= 1ull << 22;
    EXPECT_EQ(1, instance->CheckRenderable());
}

// The default action plays once, at a random start with `randomStart`.
TEST_F(SSkeletalInstanceLODTest, TheDefaultActionPlaysOnce)
{
    AddLodModels(m_character.Mesh, 1);
    SAnimSequence* idle = m_character.AddSequence("idle", {TPoseKey{}, TPoseKey{}, TPoseKey{}});
    TObjectPtr<SSkeletalInstance> instance = m_character.MakeInstance();
    instance->defaultAction = "idle";
    instance->defaultActionRate = 1.5f;
    instance->autoPlay = 1;
    instance->randomStart = 1;
    TScriptedRandom random({1073741824});
    EXPECT_EQ(1, instance->CheckRenderable());
    EXPECT_EQ(idle, instance->channels[0].sequence);
    EXPECT_EQ(1, instance->channels[0].active);
    EXPECT_FLOAT_EQ(1.5f, instance->channels[0].rate);
    EXPECT_FLOAT_EQ(0.5f, instance->channels[0].time);
    EXPECT_NE(0u, instance->flags & (1ull << 2));

    instance->StopIndexChannel(-1, 0, 1);
    EXPECT_EQ(1, instance->CheckRenderable());
    EXPECT_EQ(0, instance->channels[0].active) << "played once only";
}

// Attachments are prepared once a frame: each takes its node's renderable answer, and the focus
// node starts the loads of what it carries.
TEST_F(SSkeletalInstanceLODTest, AttachmentsArePreparedOncePerFrame)
{
    AddLodModels(m_character.Mesh, 1);
    TObjectPtr<SSkeletalInstance> carrier = m_character.MakeInstance();
    m_host.Resources.m_loader = nullptr;
    TPoseCharacter sword(m_host, "sword", {-1}, 0);
    m_host.Resources.m_loader = &m_loader;
    TObjectPtr<SSkeletalInstance> node = TCreate<SSkeletalInstance>("SSkeletalInstance");
    node->SetAnimationRes(sword.Mesh);
    SSkelAttached* attachment = TCreate<SSkelAttached>("SSkelAttached").release();
    node->AddRef();
    attachment->node = node.get();
    attachment->owner = carrier.get();
    attachment->renderable = 1;
    carrier->attachGroups[1][2] = attachment;

    carrier->PrepareAttachments();
    EXPECT_EQ(0u, attachment->renderable);
    ASSERT_EQ(1u, m_loader.m_requests.size()) << "the node's own check asks for its mesh";
    EXPECT_EQ(sword.Mesh, m_loader.m_requests[0].object);

    // Once a frame (bit 8); the node's answer is the frame's.
    attachment->renderable = 7;
    carrier->PrepareAttachments();
    EXPECT_EQ(7u, attachment->renderable);
    sword.Mesh->FileOverlapAsynComplete(nullptr, -1);
    m_loader.m_requests.clear();
    carrier->flags &= ~(1ull << 8);
    carrier->PrepareAttachments();
    EXPECT_EQ(0u, attachment->renderable);
    EXPECT_TRUE(m_loader.m_requests.empty());

    // The camera's own character starts the loads of what it carries.
    carrier->flags &= ~(1ull << 8);
    m_host.FocusNode = carrier.get();
    carrier->PrepareAttachments();
    ASSERT_EQ(1u, m_loader.m_requests.size());
    EXPECT_EQ(sword.Mesh, m_loader.m_requests[0].object);
    EXPECT_EQ(2, m_loader.m_requests[0].priority);
}
