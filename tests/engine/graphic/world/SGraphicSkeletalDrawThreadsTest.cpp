#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/pak/SGMemArchive.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"
#include "engine/graphic/ui/IUiRenderer.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLRecorder.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/world/TSkeletalSeamFixtures.h"
#include "tests/engine/graphic/world/TWorldFakes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TTextureFiles.h"

// A character through a threaded facade on the headless device: the logic thread makes a
// skeletal node, gives it a mesh of one skinned triangle over two bones and plays actions, all
// through the facade's commands; the render thread ticks frames of a real octree scene. The
// presented frames show the triangle where a skin computed here puts it, in the bind pose and
// in a pose that lifts the second bone, and the end of an action reaches the logic through
// ProcessCallbacks.
namespace
{
// The camera stands this far before the world origin, looking along +z.
constexpr float DRAWN_CAMERA_DISTANCE = 400.0f;
// The camera controller's model that moves the camera only where it is told to.
constexpr int32_t CAMERA_MODEL_FREE = 2;
// The raise pose lifts the second bone this high.
constexpr float DRAWN_LIFT = 70.0f;
// The triangle (model space): two corners on the first bone, the apex on the second.
const SVector3 DRAWN_CORNERS[3] = {
    {-120.0f, -80.0f, 0.0f}, {120.0f, -80.0f, 0.0f}, {0.0f, 10.0f, 0.0f}};

// The end calls the logic's callback received (logic thread only).
struct TDrawnEnd
{
    uint32_t kind;
    uint64_t userWord;
    std::string name;
};
std::vector<TDrawnEnd> g_drawnEnds;

int32_t DrawnEndCall(uint32_t kind, uint64_t userWord, const void* payload, uint32_t)
{
    g_drawnEnds.push_back({kind, userWord, static_cast<const char*>(payload)});
    return 0;
}

// What the render side saw at the last probe: written on the render thread before `report`,
// read on the logic thread after it.
struct TDrawnState
{
    std::atomic<uint32_t> report{0};
    int32_t found = 0;
    int32_t meshBound = 0;
    int32_t inScene = 0;
    int32_t renderable = 0;
    SMatrix4 viewProjection = SMatrix4::IDENTITY;
    SMatrix4 world = SMatrix4::IDENTITY;
    SVector3 cameraPosition = SVector3::ZERO;
    std::string action;
};
TDrawnState g_drawn;

struct TDrawnProbeArgs
{
    uint32_t number;
    int32_t id;
};

void DrawnProbe(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TDrawnProbeArgs> probe;
    if (SReadRecord(record, size, &probe) == 0)
        return;
    SSkeletalInstance* instance =
        dynamic_cast<SSkeletalInstance*>(graphic->FindNode(probe.args.id));
    g_drawn.found = instance != nullptr ? 1 : 0;
    SGraphicMapSlot& slot = graphic->GetMapSlot(graphic->GetCurrentSlot());
    if (instance != nullptr)
    {
        g_drawn.meshBound = instance->mesh != nullptr &&
                                    std::string(instance->mesh->GetName()) == "drawn" &&
                                    instance->mesh->IsLoaded() != 0
                                ? 1
                                : 0;
        g_drawn.inScene = instance->GetSceneManager() == slot.sceneManager ? 1 : 0;
        g_drawn.renderable = instance->IsLODRenderable();
        g_drawn.world = instance->GetLocalToWorld();
        g_drawn.action = instance->channels[0].active != 0 ? instance->channels[0].actionName : "";
    }
    if (ICamera* camera = graphic->ActiveCamera())
    {
        g_drawn.viewProjection = camera->GetViewProjMatrix();
        g_drawn.cameraPosition = camera->GetPosition(0);
    }
    g_drawn.report.store(probe.args.number);
}

SVector3 DrawnTransform(const SVector3& p, const SMatrix4& m)
{
    const float* a = m.m;
    return {p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12],
            p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13],
            p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14]};
}

// The pixel (x right, y down from the top) where the model point lands: the skin of the
// triangle is the bone's offset (bind: none), then the node's world matrix, then the camera.
void DrawnPixel(const SVector3& model, const SMatrix4& world, const SMatrix4& viewProjection,
                uint32_t* x, uint32_t* y)
{
    const SVector3 p = DrawnTransform(model, world);
    const float* a = viewProjection.m;
    const float cx = p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12];
    const float cy = p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13];
    const float cw = p.x * a[3] + p.y * a[7] + p.z * a[11] + a[15];
    const float nx = cw != 0.0f ? cx / cw : 0.0f;
    const float ny = cw != 0.0f ? cy / cw : 0.0f;
    *x = static_cast<uint32_t>((nx + 1.0f) * 0.5f * static_cast<float>(TGL_FRAME_WIDTH));
    *y = static_cast<uint32_t>((1.0f - ny) * 0.5f * static_cast<float>(TGL_FRAME_HEIGHT));
}

// The level of detail: one plain section of one chunk over bones 0 and 1 holding the triangle
// twice (both windings); the first two corners weigh bone 0, the apex bone 1.
SSkeletalMeshLODModel* DrawnLod()
{
    TFixtureWriter out;
    out.U32(1).U32(1);
    out.U32(2).U32(0).U32(1);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 1};
    out.U32(6);
    for (uint16_t index : indices)
        out.U16(index);
    out.U32(3);
    for (uint32_t v = 0; v < 3; ++v)
    {
        const SVector3& p = DRAWN_CORNERS[v];
        out.F32(p.x).F32(p.y).F32(p.z).F32(0.0f).F32(0.0f).F32(-1.0f).F32(0.5f).F32(0.5f);
        const char slot = v == 2 ? 1 : 0;
        out.Raw(std::string{slot, 0, 0, 0});
        out.F32(1.0f).F32(0.0f).F32(0.0f).F32(0.0f);
    }
    out.U32(0); // the section's material
    out.U32(0); // no normal-mapped sections
    std::string bytes = out.Bytes();
    SSkeletalMeshLODModel* lod = new SSkeletalMeshLODModel();
    SGMemArchive archive(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()),
                         0);
    archive.SetVersion(366);
    lod->Serialize(archive);
    if (archive.HasFailed())
    {
        lod->Release();
        return nullptr;
    }
    return lod;
}

// A loaded one-texel texture of the colour (bytes red, green, blue, alpha).
STexture* DrawnTexel(const char* name, const std::string& rgba)
{
    STexture* texture = dynamic_cast<STexture*>(SCRuntime::CreateObjectByName("STexture"));
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    TTextureBody body;
    body.Format(1, 1, 1);
    body.Mips.push_back(TMipRecord{1, 1, rgba});
    std::string bytes = body.Bytes();
    SGMemArchive archive(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()),
                         0);
    archive.SetVersion(366);
    texture->Serialize(archive);
    texture->FileOverlapAsynComplete(nullptr, archive.HasFailed() ? 0 : 1);
    return texture;
}

// The character "drawn" of the seam fixture with the triangle, its red skin and a "raise" action
// whose still key lifts bone 1; the caller holds one reference.
SSkeletalMesh* DrawnCharacter(SResourceRegistry* registry)
{
    SSkeletalMesh* mesh = TSeamCharacter(registry, "drawn");
    if (mesh == nullptr)
        return nullptr;
    SSkeletalMeshLODModel* lod = DrawnLod();
    if (lod != nullptr)
    {
        lod->SetOwnerMesh(mesh);
        mesh->lodModels.push_back(lod);
    }
    SSkelMeshMaterial skin;
    skin.material = DrawnTexel("drawn_red", std::string("\xFF\x00\x00\xFF", 4));
    mesh->materials.push_back(skin);
    // Outlined: the mesh draws its silhouette.
    mesh->edgePassValue = 1;
    mesh->bounds = SBox{{-200.0f, -200.0f, -50.0f}, {200.0f, 200.0f, 50.0f}, SBox::FINITE};
    SAnimSequence* raise = TSeamSequence(mesh->animation, "raise_seq", 30, 2);
    raise->tracks.keyTracks[1].positions[0] = SVector3{0.0f, DRAWN_LIFT, 0.0f};
    mesh->config->sequenceGroups[TSeamCrc("base")].infos[TSeamCrc("raise")] =
        SSequenceInfo{"raise_seq", "", 0};
    return mesh;
}

// Gives the current slot a loaded map "field" with a real scene and the navigation of the world
// fakes; files the character in the registry (one reference kept).
SSkeletalMesh* DrawnWorld(SGraphic* graphic)
{
    SEngineCapability& row = graphic->GetQualityTable().MutableRow(graphic->GetRenderQuality());
    row.FPSLimitTime = 1;
    // What lies around the triangle is the cleared frame, not a glow.
    row.UsePostBloom = 0;
    SGraphicMapSlot& slot = graphic->GetMapSlot(graphic->GetCurrentSlot());
    if (slot.sceneManager != nullptr)
        slot.sceneManager->Destroy();
    slot.sceneManager = SOctreeSceneManager::Create(graphic->GetSceneParts());
    if (slot.map == nullptr)
        slot.map = dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName(TSTAND_IN_MAP_NAME));
    slot.map->SetName("field");
    if (TStandInMap* map = dynamic_cast<TStandInMap*>(slot.map))
        map->MarkLoaded();
    if (slot.navigation == nullptr)
        slot.navigation = new TFakeNavigation("Map/field.Nav");
    graphic->_SwitchMap("field");
    return DrawnCharacter(graphic->GetResourceRegistry());
}

int32_t DrawnRed(const TRGBA& pixel)
{
    return pixel.r > 100 && pixel.r > pixel.g + 60 && pixel.r > pixel.b + 60 ? 1 : 0;
}

class SGraphicSkeletalDrawThreadsTest : public TPostTest
{
public:
    // The scene module's own skeletal instance is made (no stand-in).
    static void SetUpTestSuite() { setenv("LP_NUM_THREADS", "0", 0); }

protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        m_creators = SGetSceneCreators();
        SSceneCreators creators = m_creators;
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        SSetSceneCreators(&creators);
        g_drawnEnds.clear();
        g_drawn.report.store(0);
    }
    void TearDown() override
    {
        StopRender();
        SSetSceneCreators(&m_creators);
        TPostTest::TearDown();
    }

    // Replaces the fixture's unthreaded facade by a threaded one made, initialised and ticked on
    // a render thread of its own, with the world of DrawnWorld; null when that failed.
    SGraphic* StartRender()
    {
        Release();
        std::atomic<SGraphic*> made{nullptr};
        std::atomic<int32_t> initResult{-1};
        m_render = std::thread(
            [&]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = TGL_FRAME_WIDTH;
                info.height = TGL_FRAME_HEIGHT;
                info.threaded = 1;
                const int32_t result = graphic->Init(&info);
                SSkeletalMesh* mesh = result == 1 ? DrawnWorld(graphic) : nullptr;
                made.store(graphic);
                initResult.store(result == 1 && mesh != nullptr ? 1 : 0);
                while (result == 1 && m_stop.load() == 0)
                    graphic->Tick();
                if (mesh != nullptr)
                    mesh->Release();
                graphic->Release();
            });
        while (initResult.load() < 0)
            std::this_thread::yield();
        m_threaded = made.load();
        m_started = std::chrono::steady_clock::now();
        return initResult.load() == 1 ? m_threaded : nullptr;
    }
    void StopRender()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
        m_threaded = nullptr;
    }

    // Drains the callback ring until `done` holds (at most two minutes from the first wait).
    bool WaitFor(const std::function<bool()>& done)
    {
        if (m_deadline == std::chrono::steady_clock::time_point())
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < m_deadline)
        {
            m_threaded->ProcessCallbacks();
            std::this_thread::yield();
        }
        return done();
    }
    // Runs what was posted so far, then reports what the render side holds of node `id`.
    bool Probe(int32_t id)
    {
        const uint32_t number = ++m_probes;
        m_threaded->PostCommand(&DrawnProbe, TDrawnProbeArgs{number, id}, 0, "DrawnProbe");
        return WaitFor([number] { return g_drawn.report.load() >= number; });
    }
    // The presented frame, a few frames after everything posted so far ran (and after the
    // half second past the map switch in which the scene draws nothing).
    std::vector<uint8_t> Frame(int32_t id)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Probe(id));
        while (std::chrono::steady_clock::now() - m_started < std::chrono::milliseconds(800))
            EXPECT_TRUE(Probe(id));
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&pixels, &width, &height));
        EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), width);
        pixels.resize(static_cast<size_t>(TGL_FRAME_WIDTH) * TGL_FRAME_HEIGHT * 4);
        return pixels;
    }

    // The camera, the node and its mesh, all through the facade: the node's id. The node stands
    // at the logic origin, which the fakes' navigation (logic (x, y, z) at world (x + 10,
    // z + 20, 30 - y)) puts at world (10, 20, 30); the camera stands 400 before the world origin,
    // looking along +z (a yaw of minus a quarter turn of logic units is the identity rotation).
    int32_t PlaceCharacter()
    {
        // The camera stays where it is put (no orbit around a focus).
        m_threaded->SetCameraControlModel(CAMERA_MODEL_FREE, 0, 0, 0, 0);
        m_threaded->SetCameraPosition(
            SPosParameter{-10, 30 + static_cast<int32_t>(DRAWN_CAMERA_DISTANCE), -20}, nullptr);
        m_threaded->SetCameraRotation(SRotParameter{0, -16384, 0}, nullptr);
        const int32_t id = m_threaded->CreateAnimation(0);
        m_threaded->SetAnimationRes(id, "drawn");
        return id;
    }
    // Plays the action through the facade (whole body, rate 1).
    void Play(int32_t id, const char* name, int32_t loop)
    {
        SSceneNodeActionDesc desc{};
        desc.nodeId = id;
        std::strcpy(desc.actionName, name);
        desc.p2 = loop;
        desc.p3 = 2;
        desc.f1 = 0.5f;
        desc.f2 = 1.0f;
        m_threaded->PlaySceneNodeAction(desc);
    }

    SSceneCreators m_creators;
    SGraphic* m_threaded = nullptr;
    std::thread m_render;
    std::atomic<int32_t> m_stop{0};
    uint32_t m_probes = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::chrono::steady_clock::time_point m_started;
};

TEST_F(SGraphicSkeletalDrawThreadsTest, TheLogicMakesANodeGivesItAMeshAndHearsItsActionsEnd)
{
    ASSERT_NE(nullptr, StartRender());
    const int32_t id = PlaceCharacter();
    ASSERT_TRUE(Probe(id));
    ASSERT_EQ(1, g_drawn.found);
    EXPECT_EQ(1, g_drawn.meshBound);
    EXPECT_EQ(1, g_drawn.inScene);

    // The end of an action reaches the logic once, with the action's name and user word.
    Play(id, "swordattack", 0);
    uint8_t endTrigger[88] = {};
    const uint64_t words[3] = {reinterpret_cast<uintptr_t>(&DrawnEndCall), 21, 22};
    std::memcpy(endTrigger, words, sizeof(words));
    std::strcpy(reinterpret_cast<char*>(endTrigger + 24), "swordattack");
    m_threaded->SetTriggerProperty(id, 3, endTrigger);
    ASSERT_TRUE(WaitFor([] { return !g_drawnEnds.empty(); }));
    // Frames later it was still told once.
    ASSERT_TRUE(Probe(id));
    ASSERT_TRUE(Probe(id));
    ASSERT_EQ(1u, g_drawnEnds.size());
    EXPECT_EQ(3u, g_drawnEnds[0].kind);
    EXPECT_EQ(21u, g_drawnEnds[0].userWord);
    EXPECT_EQ("swordattack", g_drawnEnds[0].name);

    m_threaded->DestroySceneNode(id);
    ASSERT_TRUE(Probe(id));
    EXPECT_EQ(0, g_drawn.found);
}

TEST_F(SGraphicSkeletalDrawThreadsTest, ThePlayedTriangleIsDrawnWhereItsSkinPutsIt)
{
    ASSERT_NE(nullptr, StartRender());
    const int32_t id = PlaceCharacter();

    // The bind pose: the triangle's middle is red; a point below its base, the point the raise
    // lifts the apex to and a corner of the frame are not.
    const std::vector<uint8_t> bind = Frame(id);
    EXPECT_EQ(1, g_drawn.renderable);
    EXPECT_NEAR(-DRAWN_CAMERA_DISTANCE, g_drawn.cameraPosition.z, 0.01f);
    const SMatrix4 world = g_drawn.world;
    const SMatrix4 viewProjection = g_drawn.viewProjection;
    const SVector3 middle{0.0f, -40.0f, 0.0f};
    const SVector3 below{0.0f, DRAWN_CORNERS[0].y - 20.0f, 0.0f};
    const SVector3 lifted{0.0f, DRAWN_CORNERS[2].y + DRAWN_LIFT - 15.0f, 0.0f};
    uint32_t middleX = 0;
    uint32_t middleY = 0;
    DrawnPixel(middle, world, viewProjection, &middleX, &middleY);
    ASSERT_LT(middleX, static_cast<uint32_t>(TGL_FRAME_WIDTH));
    ASSERT_LT(middleY, static_cast<uint32_t>(TGL_FRAME_HEIGHT));
    uint32_t liftedX = 0;
    uint32_t liftedY = 0;
    DrawnPixel(lifted, world, viewProjection, &liftedX, &liftedY);
    ASSERT_LT(liftedY, middleY);
    uint32_t belowX = 0;
    uint32_t belowY = 0;
    DrawnPixel(below, world, viewProjection, &belowX, &belowY);
    ASSERT_GT(belowY, middleY);
    ASSERT_LT(belowY, static_cast<uint32_t>(TGL_FRAME_HEIGHT));
    EXPECT_EQ(1, DrawnRed(At(bind, middleX, middleY))) << middleX << " " << middleY;
    EXPECT_EQ(0, DrawnRed(At(bind, belowX, belowY))) << belowX << " " << belowY;
    EXPECT_EQ(0, DrawnRed(At(bind, liftedX, liftedY))) << liftedX << " " << liftedY;
    EXPECT_EQ(0, DrawnRed(At(bind, 0, 0)));

    // The raise: the apex follows bone 1 up; the middle stays.
    Play(id, "raise", 1);
    const std::vector<uint8_t> posed = Frame(id);
    EXPECT_EQ("raise", g_drawn.action);
    EXPECT_EQ(1, DrawnRed(At(posed, middleX, middleY))) << middleX << " " << middleY;
    EXPECT_EQ(1, DrawnRed(At(posed, liftedX, liftedY))) << liftedX << " " << liftedY;
    EXPECT_EQ(0, DrawnRed(At(posed, belowX, belowY))) << belowX << " " << belowY;
    EXPECT_EQ(0, DrawnRed(At(posed, 0, 0)));
    m_threaded->DestroySceneNode(id);
    ASSERT_TRUE(Probe(id));
}

TEST_F(SGraphicSkeletalDrawThreadsTest, ACharacterTheUiShowsAsAModelLeavesTheWorldsFrame)
{
    ASSERT_NE(nullptr, StartRender());
    const int32_t id = PlaceCharacter();
    const std::vector<uint8_t> world = Frame(id);
    uint32_t middleX = 0;
    uint32_t middleY = 0;
    DrawnPixel(SVector3{0.0f, -40.0f, 0.0f}, g_drawn.world, g_drawn.viewProjection, &middleX,
               &middleY);
    ASSERT_EQ(1, DrawnRed(At(world, middleX, middleY))) << middleX << " " << middleY;

    // The logic shows the node in a model texture: from then on the UI draws it, the world's
    // frame shows no part of it (neither where it stood nor at the origin the UI poses it at).
    SUiAnimRenderData data;
    data.width = 64.0f;
    data.height = 64.0f;
    data.scale = 1.0f;
    IUiRenderer* ui = m_threaded->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    ui->CreateAnimRenderTarget(41, id, &data);
    ui->Release();
    const std::vector<uint8_t> modelled = Frame(id);
    uint32_t red = 0;
    for (uint32_t y = 0; y < static_cast<uint32_t>(TGL_FRAME_HEIGHT); ++y)
        for (uint32_t x = 0; x < static_cast<uint32_t>(TGL_FRAME_WIDTH); ++x)
            red += static_cast<uint32_t>(DrawnRed(At(modelled, x, y)));
    EXPECT_EQ(0u, red);
    m_threaded->DestroySceneNode(id);
    ASSERT_TRUE(Probe(id));
}

TEST_F(SGraphicSkeletalDrawThreadsTest, ShadowOutlineAndUiModelDrawsOfARealInstanceRaiseNoGlError)
{
    // The unthreaded facade on the headless device, its view's camera before the node.
    Init();
    SSkeletalMesh* mesh = DrawnCharacter(m_graphic->GetResourceRegistry());
    ASSERT_NE(nullptr, mesh);
    const int32_t id = m_graphic->CreateAnimation(0);
    m_graphic->SetAnimationRes(id, "drawn");
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(m_graphic->FindNode(id));
    ASSERT_NE(nullptr, instance);
    // A frame of the facade: its counter moves on, so the instance checks what it can draw.
    m_graphic->Frame();
    instance->Update(0.0f);
    SViewport* view = m_graphic->GetMainView();
    ASSERT_NE(nullptr, view);
    ICamera* camera = view->GetCamera();
    ASSERT_NE(nullptr, camera);
    camera->SetPosition(SVector3{0.0f, 0.0f, -DRAWN_CAMERA_DISTANCE});
    camera->SetRotation(SQuaternion::IDENTITY);
    camera->UpdateMatrices();
    const SMatrix4 projection = camera->GetProjMatrix();

    IRenderInterface* ri = Adapter()->BeginRender(&m_graphic->GetViewport());
    ASSERT_NE(nullptr, ri);
    struct TDraw
    {
        const char* name;
        std::function<void()> draw;
    };
    const TDraw draws[] = {
        {"shadow map", [&] { instance->RenderShadowMap(ri, view, projection); }},
        {"outline silhouette", [&] { instance->DrawOutlineSilhouette(ri, view); }},
        {"UI model",
         [&]
         {
             instance->SetUiModelFlag(1);
             instance->RenderToUI(ri, view, 1, 0.5f);
         }},
    };
    for (const TDraw& draw : draws)
    {
        TGLRecorder recorder;
        draw.draw();
        // The triangle was drawn, and GL took every call.
        EXPECT_GE(recorder.CallsOf("glDrawElements").size(), 1u) << draw.name;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << draw.name;
    }
    Adapter()->EndRender(ri);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    m_graphic->DestroySceneNode(id);
    mesh->Release();
}
} // namespace
