// A whole map on screen: the logic thread opens a synthetic map of every kind of node (a
// terrain of two layers, a volume with fog and a sky dome, water, a point light, a light-mapped
// static mesh) through the facade, switches to it while the render thread ticks on the headless
// device, and reads the presented frames back: the sky above the horizon, the terrain's layer
// colours below it, the water and the mesh where they stand, no GL error; with projectors on, a
// test caster's shadow map is drawn at most once a frame and darkens the ground under the caster,
// and with them off the map is not drawn and the ground keeps its colour. Closing the map frees
// what the terrains share for drawing, and the map opened again draws its ground again. A near
// fog of the volume covers the ground while the scene fog is switched on, and only then.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "platform/SPlatformLayer.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"
#include "tests/engine/graphic/facade/TWholeMapFiles.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

namespace
{
// Binds a level square of half side `half` around `centre` (world units), both faces.
void BindGroundSquare(IRenderInterface* ri, TVertexStream& vertices, TIndexStream& indices,
                      const SVector3& centre, float half)
{
    vertices.Key = 0x3000F;
    vertices.Elements = {TElement(SVertexElement::TYPE_FLOAT3, 0),
                         TElement(SVertexElement::TYPE_FLOAT2, 5)};
    const float x0 = centre.x - half;
    const float x1 = centre.x + half;
    const float z0 = centre.z - half;
    const float z1 = centre.z + half;
    const float y = centre.y;
    const float floats[] = {x0, y, z0, 0, 1, x0, y, z1, 0, 0, x1, y, z0, 1, 1, x1, y, z1, 1, 0};
    vertices.Stride = 5 * sizeof(float);
    vertices.Data.resize(sizeof(floats));
    std::memcpy(vertices.Data.data(), floats, sizeof(floats));
    SVertexStream* streams[1] = {&vertices};
    ri->SetVertexFormat(4, streams);
    const uint16_t order[12] = {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1};
    indices.Key = 0x30010;
    indices.Data.resize(sizeof(order));
    std::memcpy(indices.Data.data(), order, sizeof(order));
    ri->SetIndexStream(&indices);
}

// A black texel, loaded.
STexture* BlackTexel()
{
    TTextureBody body;
    body.Format(1, 1, 1);
    body.Header[0] = 1;
    body.Mips.push_back(TMipRecord{1, 1, std::string("\0\0\0\xFF", 4)});
    STexture* texture = TWholeMake<STexture>("STexture");
    if (texture == nullptr)
        return nullptr;
    const std::string bytes = body.Bytes();
    TReadArchive archive(bytes, SGraphicObject::FILE_VERSION);
    texture->Serialize(*archive);
    texture->FileOverlapAsynComplete(nullptr, archive->HasFailed() != 0 ? 0 : 1);
    return texture;
}

// The skinned shadow pass's stand-in: a character that always casts and whose shadow-map
// draw is a black level square on the ground under it, seen as the skinned pass sees its
// silhouette (the shadow camera's view, then the caster matrix). It draws nothing in the main
// pass.
class TSquareCaster : public TOctreeSkeletal
{
public:
    TSquareCaster()
        : TOctreeSkeletal("caster", WHOLE_CASTER_SPOT, WHOLE_CASTER_HALF), m_black(BlackTexel())
    {
    }
    int32_t PassesShadowCasterTests() override { return 1; }
    void RenderShadowMap(IRenderInterface* ri, SViewport* view,
                         const SMatrix4& casterMatrix) override
    {
        ++Draws;
        ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
        if (camera == nullptr)
            return;
        const SMatrix4 cameraView = camera->GetViewMatrix();
        ri->SetTransform(0, &SMatrix4::IDENTITY);
        ri->SetTransform(1, &cameraView);
        ri->SetTransform(2, &casterMatrix);
        if (m_black == nullptr || ri->SetMaterial(m_black) == 0)
            return;
        const SVector3 ground{WHOLE_CASTER_SPOT.x, 0.0f, WHOLE_CASTER_SPOT.z};
        BindGroundSquare(ri, m_vertices, m_indices, ground, WHOLE_CASTER_HALF * 0.5f);
        ri->DrawPrimitive(3, 0, 4, 0, 4, 0);
    }
    int32_t Draws = 0;

protected:
    ~TSquareCaster() override
    {
        if (m_black != nullptr)
            m_black->Release();
    }

private:
    STexture* m_black;
    TVertexStream m_vertices;
    TIndexStream m_indices;
};

// The colours of the map's textures as they come out of the frame.
bool IsSky(const TRGBA& p)
{
    return p.b > 150 && p.r < 100 && p.g < 100;
}
bool IsLayer0(const TRGBA& p)
{
    return p.r > 150 && p.g < 100 && p.b < 100;
}
bool IsLayer1(const TRGBA& p)
{
    return p.g > 150 && p.r < 100 && p.b < 100;
}
bool IsWater(const TRGBA& p)
{
    return p.g > 150 && p.b > 150 && p.r < 100;
}
bool IsPanel(const TRGBA& p)
{
    return p.r > 150 && p.g > 150 && p.b < 100;
}

// A frame as the render thread saw it after its present.
struct TFrameShot
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t glError = 0;
    int32_t current = 0;
    // Where world points fall on the frame (x, y from the top; -1 off screen): the water's
    // centre, the panel's middle and the ground under the caster.
    int32_t water[2] = {-1, -1};
    int32_t panel[2] = {-1, -1};
    int32_t spot[2] = {-1, -1};
    int32_t horizonRow = -1;
    int32_t casterDraws = 0;
    uint32_t frames = 0;
    // What the terrains share for drawing: batch descriptions, materials, visible-tile room.
    uint32_t sharedBatches = 0;
    uint32_t sharedMaterials = 0;
    uint32_t sharedTileRoom = 0;

    TRGBA At(const int32_t* xy) const
    {
        return xy[0] < 0 ? TRGBA{} : TGLCopyPixel(pixels, width, xy[0], xy[1]);
    }
    TRGBA At(uint32_t x, uint32_t y) const { return TGLCopyPixel(pixels, width, x, y); }

    // The frame drawn in letters: S the sky, r and g the layers, w the water, y the panel, .
    // anything else; then where the points fell.
    std::string Picture() const
    {
        std::ostringstream out;
        for (uint32_t y = 0; y < height; ++y)
        {
            for (uint32_t x = 0; x < width; ++x)
            {
                const TRGBA p = At(x, y);
                char c = '.';
                if (IsSky(p))
                    c = 'S';
                else if (IsLayer0(p))
                    c = 'r';
                else if (IsLayer1(p))
                    c = 'g';
                else if (IsWater(p))
                    c = 'w';
                else if (IsPanel(p))
                    c = 'y';
                out << c;
            }
            out << '\n';
        }
        out << "current " << current << " water " << water[0] << "," << water[1] << " panel "
            << panel[0] << "," << panel[1] << " spot " << spot[0] << "," << spot[1] << " horizon "
            << horizonRow << " caster draws " << casterDraws << '\n';
        return out.str();
    }
};

struct TShotArgs
{
    uint32_t number;
    // What the command sets, where it sets something.
    uint32_t value;
};

// What the render thread hands the logic thread: the last shot under the lock.
struct TShotBox
{
    std::mutex lock;
    TFrameShot shot;
    std::atomic<uint32_t> number{0};
    SPlatformView* view = nullptr;
    TSquareCaster* caster = nullptr;
};
TShotBox g_box;

// Where world point `p` falls on a frame of `width` x `height` seen by `camera`; 0 off screen.
int32_t Project(ICamera* camera, const SVector3& p, uint32_t width, uint32_t height, int32_t* xy)
{
    const SMatrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
    const float x = p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12];
    const float y = p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13];
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    if (!(w > 0.0f))
        return 0;
    const float px = (x / w + 1.0f) * 0.5f * static_cast<float>(width);
    const float py = (1.0f - y / w) * 0.5f * static_cast<float>(height);
    if (px < 0.0f || py < 0.0f || px >= static_cast<float>(width) ||
        py >= static_cast<float>(height))
        return 0;
    xy[0] = static_cast<int32_t>(px);
    xy[1] = static_cast<int32_t>(py);
    return 1;
}

// The main camera at the eye, looking along +z pitched down by WHOLE_PITCH.
void AimCamera(ICamera* camera)
{
    camera->SetPosition(WHOLE_EYE);
    camera->SetRotation(
        SQuaternion{std::sin(WHOLE_PITCH * 0.5f), 0.0f, 0.0f, std::cos(WHOLE_PITCH * 0.5f)});
    camera->UpdateMatrices();
}

// Render thread: aims the camera (again: the controller may have moved it), then keeps the
// frame presented last and where the map's things fall on it.
void TakeShot(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TShotArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    TFrameShot shot;
    shot.glError = glGetError();
    shot.current = graphic->IsCurrentMapLoaded();
    g_box.view->GetLayer()->GetFrameCopy(&shot.pixels, &shot.width, &shot.height);
    if (ICamera* camera = graphic->MainCamera())
    {
        Project(camera, WHOLE_WATER_CENTRE, shot.width, shot.height, shot.water);
        const SVector3 panelMiddle =
            WHOLE_PANEL_FOOT + SVector3{0.0f, WHOLE_PANEL_HEIGHT * 0.5f, 0.0f};
        Project(camera, panelMiddle, shot.width, shot.height, shot.panel);
        const SVector3 ground{WHOLE_CASTER_SPOT.x, 0.0f, WHOLE_CASTER_SPOT.z};
        Project(camera, ground, shot.width, shot.height, shot.spot);
        // The horizon: a point far ahead at the eye's height.
        int32_t far[2] = {-1, -1};
        const SVector3 ahead = WHOLE_EYE + SVector3{0.0f, 0.0f, 1000000.0f};
        if (Project(camera, ahead, shot.width, shot.height, far) != 0)
            shot.horizonRow = far[1];
        AimCamera(camera);
    }
    shot.casterDraws = g_box.caster != nullptr ? g_box.caster->Draws : 0;
    shot.frames = graphic->GetFrameCounter();
    shot.sharedBatches = STerrain::GetSharedBatchCount();
    shot.sharedMaterials = STerrain::GetSharedMaterialCount();
    shot.sharedTileRoom = STerrain::GetSharedVisibleTileRoom();
    {
        std::lock_guard<std::mutex> hold(g_box.lock);
        g_box.shot = shot;
    }
    g_box.number.store(args.args.number);
}

// Render thread: aims the camera and places the caster, when there is one, in the current
// scene.
void PlaceCaster(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TShotArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    if (ICamera* camera = graphic->MainCamera())
        AimCamera(camera);
    IOctreeSceneManager* scene = graphic->GetMapSlot(graphic->GetCurrentSlot()).sceneManager;
    if (scene != nullptr && g_box.caster != nullptr)
        scene->AddSceneNode(g_box.caster);
    g_box.number.store(args.args.number);
}

// Render thread: turns the projectors of the current quality row on (value 1) or off (0).
void SetProjectors(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TShotArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    graphic->GetQualityTable().MutableRow(1).ProjectorEnable =
        static_cast<int32_t>(args.args.value & 1);
    g_box.number.store(args.args.number);
}

// Render thread: takes the caster out of the scene.
void RemoveCaster(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TShotArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    IOctreeSceneManager* scene = graphic->GetMapSlot(graphic->GetCurrentSlot()).sceneManager;
    if (scene != nullptr && g_box.caster != nullptr)
        scene->RemoveSceneNode(g_box.caster);
    g_box.number.store(args.args.number);
}

std::atomic<int32_t> g_mapEvents{0};
void CountMapEvent(int32_t event, int32_t value1, int32_t value2)
{
    if (event == 1 && value1 == 0 && value2 == 0)
        g_mapEvents.fetch_add(1);
}

class SGraphicWholeMapThreadsTest : public TPostTest
{
protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSceneCreators creators = SGetSceneCreators();
        m_creators = creators;
        // The scene functions the program installs that these maps reach.
        creators.CreateCamera = &SCamera::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        creators.ReleaseTerrainDrawState = &STerrain::ReleaseSharedDrawState;
        SSetSceneCreators(&creators);
    }
    void TearDown() override
    {
        StopRender();
        SSetSceneCreators(&m_creators);
        SSetSceneNodeSerializeFunc(nullptr);
        TPostTest::TearDown();
    }

    // Writes the map and makes a threaded facade of its own on a render thread that ticks it
    // until StopRender (the fixture's facade is unthreaded and goes), with the test caster when
    // asked. The projectors start off.
    void StartRender(int32_t withCaster)
    {
        ASSERT_EQ(1, TWriteWholeMap(m_fog));
        Release();
        g_mapEvents.store(0);
        g_box.number.store(0);
        g_box.view = m_view;
        if (withCaster != 0)
            g_box.caster = new TSquareCaster();
        m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        m_render = std::thread(
            [this]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SEngineCapability& row = graphic->GetQualityTable().MutableRow(1);
                row.ShadowMapSize = 128;
                row.ProjectNum = 20;
                row.ProjectorEnable = 0;
                row.LightMapEnable = 1;
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = TGL_FRAME_WIDTH;
                info.height = TGL_FRAME_HEIGHT;
                info.threaded = 1;
                const int32_t result = graphic->Init(&info);
                if (result == 1)
                    m_threaded = graphic;
                m_initResult.store(result);
                while (result == 1 && m_stop.load() == 0)
                    graphic->Tick();
                graphic->Release();
            });
        while (m_initResult.load() < 0)
            std::this_thread::yield();
        ASSERT_EQ(1, m_initResult.load());
    }

    // Ends the render thread, which releases its facade; then the caster goes.
    void StopRender()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
        m_threaded = nullptr;
        if (g_box.caster != nullptr)
            g_box.caster->Release();
        g_box.caster = nullptr;
    }

    SGraphic* Graphic() const { return m_threaded.load(); }

    // Runs the logic side's callbacks until `done` holds or the test's deadline passes.
    bool WaitFor(const std::function<bool()>& done)
    {
        while (!done() && std::chrono::steady_clock::now() < m_deadline)
        {
            Graphic()->ProcessCallbacks();
            std::this_thread::yield();
        }
        return done();
    }

    // Posts a test command with `value` and waits until the render thread has run it.
    bool Run(SGraphicExecutor command, const char* name, uint32_t value = 0)
    {
        const uint32_t number = ++m_posted;
        Graphic()->PostCommand(command, TShotArgs{number, value}, 0, name);
        return WaitFor([&] { return g_box.number.load() >= number; });
    }

    TFrameShot Shot()
    {
        std::lock_guard<std::mutex> hold(g_box.lock);
        return g_box.shot;
    }

    // Opens the whole map, switches the facade to it once it has loaded and places the caster:
    // the facade, or null when a step failed.
    SGraphic* ShowWholeMap()
    {
        SGraphic* graphic = Graphic();
        if (graphic == nullptr)
            return nullptr;
        graphic->SetGraphicCallBackFun(&CountMapEvent);
        EXPECT_EQ(1, graphic->OpenMap(WHOLE_MAP_NAME));
        if (!WaitFor([] { return g_mapEvents.load() >= 1; }))
            return nullptr;
        graphic->SwitchMap(WHOLE_MAP_NAME);
        return Run(&PlaceCaster, "PlaceCaster") ? graphic : nullptr;
    }

    // Shots until `ready` holds for one, or the deadline.
    bool ShootUntil(const std::function<bool(const TFrameShot&)>& ready)
    {
        while (std::chrono::steady_clock::now() < m_deadline)
        {
            if (!Run(&TakeShot, "TakeShot"))
                return false;
            if (ready(Shot()))
                return true;
        }
        return false;
    }

    SSceneCreators m_creators;
    // The fog of the map's volume that StartRender writes.
    TWholeFog m_fog;
    std::thread m_render;
    std::atomic<SGraphic*> m_threaded{nullptr};
    std::atomic<int32_t> m_initResult{-1};
    std::atomic<int32_t> m_stop{0};
    std::chrono::steady_clock::time_point m_deadline;
    uint32_t m_posted = 0;
};

TEST_F(SGraphicWholeMapThreadsTest,
       TheMapsFrameShowsSkyGroundWaterAndMeshAndProjectorsDrawTheCaster)
{
    StartRender(1);
    SGraphic* graphic = ShowWholeMap();
    ASSERT_NE(nullptr, graphic);

    // Textures arrive in the background: the picture settles once every one is drawn.
    const bool settled = ShootUntil(
        [](const TFrameShot& s)
        {
            return s.current == 1 && s.water[0] >= 0 && s.panel[0] >= 0 && s.spot[0] >= 0 &&
                   IsSky(s.At(s.width / 2, 0)) && IsWater(s.At(s.water)) &&
                   IsPanel(s.At(s.panel)) && IsLayer0(s.At(s.spot));
        });
    TFrameShot plain = Shot();
    EXPECT_TRUE(settled) << plain.Picture();
    EXPECT_EQ(GLenum(GL_NO_ERROR), plain.glError);
    ASSERT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), plain.width);
    // The sky above the horizon, the ground below it: red on the left, green on the right.
    ASSERT_GT(plain.horizonRow, 2) << plain.Picture();
    ASSERT_LT(plain.horizonRow, TGL_FRAME_HEIGHT - 3) << plain.Picture();
    const uint32_t above = static_cast<uint32_t>(plain.horizonRow) - 2;
    const uint32_t bottom = plain.height - 1;
    // The panel rises above the horizon on the right.
    for (uint32_t x = 0; x < plain.width; x += 7)
    {
        EXPECT_TRUE(IsSky(plain.At(x, 0))) << x << " " << plain.At(x, 0) << "\n" << plain.Picture();
        if (x < plain.width / 2)
        {
            EXPECT_TRUE(IsSky(plain.At(x, above))) << x << " " << plain.At(x, above) << "\n"
                                                   << plain.Picture();
        }
    }
    EXPECT_TRUE(IsLayer0(plain.At(2, bottom))) << plain.At(2, bottom) << "\n" << plain.Picture();
    EXPECT_TRUE(IsLayer1(plain.At(plain.width - 3, bottom)))
        << plain.At(plain.width - 3, bottom) << "\n"
        << plain.Picture();
    EXPECT_TRUE(IsWater(plain.At(plain.water))) << plain.At(plain.water) << "\n" << plain.Picture();
    EXPECT_TRUE(IsPanel(plain.At(plain.panel))) << plain.At(plain.panel) << "\n" << plain.Picture();
    EXPECT_EQ(0, plain.casterDraws);

    // Projectors on: the caster is offered, the ground under it receives, and binding the
    // shadow map redraws it at most once a frame; the map's black square darkens the ground
    // under the caster.
    ASSERT_TRUE(Run(&SetProjectors, "SetProjectors", 1));
    ASSERT_TRUE(ShootUntil([](const TFrameShot& s) { return s.casterDraws > 0; }))
        << Shot().Picture();
    const TFrameShot first = Shot();
    ASSERT_TRUE(ShootUntil([&](const TFrameShot& s) { return s.frames >= first.frames + 3; }));
    const TFrameShot shadow = Shot();
    EXPECT_EQ(GLenum(GL_NO_ERROR), shadow.glError);
    EXPECT_GT(shadow.casterDraws, first.casterDraws);
    EXPECT_LE(static_cast<uint32_t>(shadow.casterDraws - first.casterDraws),
              shadow.frames - first.frames);
    const TRGBA lit = plain.At(plain.spot);
    const TRGBA shaded = shadow.At(shadow.spot);
    EXPECT_EQ(plain.spot[0], shadow.spot[0]);
    EXPECT_EQ(plain.spot[1], shadow.spot[1]);
    // The map's linear filter softens the square's edge: clearly darker, not black.
    EXPECT_LT(shaded.r + 64, lit.r) << lit << " " << shaded << "\n" << shadow.Picture();
    EXPECT_LE(shaded.g, lit.g) << lit << " " << shaded;
    EXPECT_LE(shaded.b, lit.b) << lit << " " << shaded;
    // Away from the caster the ground, the sky and the panel keep their colours.
    EXPECT_TRUE(IsLayer1(shadow.At(shadow.width - 3, bottom))) << shadow.Picture();
    EXPECT_TRUE(IsSky(shadow.At(shadow.width / 2, 0))) << shadow.Picture();
    EXPECT_TRUE(IsPanel(shadow.At(shadow.panel))) << shadow.Picture();
    EXPECT_TRUE(IsWater(shadow.At(shadow.water))) << shadow.Picture();

    // Projectors off again: the map is not drawn any more.
    ASSERT_TRUE(Run(&SetProjectors, "SetProjectors", 0));
    ASSERT_TRUE(Run(&TakeShot, "TakeShot"));
    const TFrameShot off = Shot();
    ASSERT_TRUE(ShootUntil([&](const TFrameShot& s) { return s.frames >= off.frames + 2; }));
    const TFrameShot unshaded = Shot();
    EXPECT_EQ(off.casterDraws, unshaded.casterDraws);
    // Nothing darker without projectors: the ground under the caster as before them.
    EXPECT_EQ(lit, unshaded.At(unshaded.spot)) << unshaded.Picture();

    ASSERT_TRUE(Run(&RemoveCaster, "RemoveCaster"));
    graphic->CloseMap(WHOLE_MAP_NAME);
    StopRender();
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Load Failed")) << line;
}

// A frame of the current map with both ground layers at its bottom corners.
bool GroundDrawn(const TFrameShot& s)
{
    return s.current == 1 && IsLayer0(s.At(2, s.height - 1)) &&
           IsLayer1(s.At(s.width - 3, s.height - 1));
}

TEST_F(SGraphicWholeMapThreadsTest,
       ClosingTheMapFreesTheTerrainsSharedDrawStateAndTheMapOpenedAgainDrawsItsGround)
{
    StartRender(0);
    SGraphic* graphic = Graphic();
    ASSERT_NE(nullptr, graphic);
    graphic->SetGraphicCallBackFun(&CountMapEvent);
    // Opens the map for the `open`th time and waits for a frame of its ground.
    auto openAndDraw = [&](int32_t open)
    {
        EXPECT_EQ(1, graphic->OpenMap(WHOLE_MAP_NAME)) << "open " << open;
        if (!WaitFor([&] { return g_mapEvents.load() >= open; }))
            return false;
        graphic->SwitchMap(WHOLE_MAP_NAME);
        return Run(&PlaceCaster, "PlaceCaster") && ShootUntil(&GroundDrawn);
    };

    const bool drawn = openAndDraw(1);
    const TFrameShot first = Shot();
    ASSERT_TRUE(drawn) << first.Picture();
    // The terrain of two layers draws in batches.
    EXPECT_GT(first.sharedBatches, 0u);
    EXPECT_GT(first.sharedTileRoom, 0u);

    // The close runs on the render thread before the next command: the shot after it sees
    // what is left.
    graphic->CloseMap(WHOLE_MAP_NAME);
    ASSERT_TRUE(Run(&TakeShot, "TakeShot"));
    const TFrameShot closed = Shot();
    EXPECT_EQ(0, closed.current);
    EXPECT_EQ(0u, closed.sharedBatches);
    EXPECT_EQ(0u, closed.sharedMaterials);
    EXPECT_EQ(0u, closed.sharedTileRoom);

    // The terrain opened again makes its shared state anew and draws its ground.
    const bool again = openAndDraw(2);
    const TFrameShot second = Shot();
    ASSERT_TRUE(again) << second.Picture();
    EXPECT_GT(second.sharedBatches, 0u);
    EXPECT_TRUE(IsLayer0(second.At(2, second.height - 1))) << second.Picture();
    EXPECT_TRUE(IsLayer1(second.At(second.width - 3, second.height - 1))) << second.Picture();

    // The map left open goes with the facade's tear-down, and so does the shared state (the
    // render thread has ended: its writes are seen here).
    StopRender();
    EXPECT_EQ(0u, STerrain::GetSharedBatchCount());
    EXPECT_EQ(0u, STerrain::GetSharedMaterialCount());
    EXPECT_EQ(0u, STerrain::GetSharedVisibleTileRoom());
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Load Failed")) << line;
}

bool IsFog(const TRGBA& p)
{
    return p.r > 150 && p.b > 150 && p.g < 100;
}

TEST_F(SGraphicWholeMapThreadsTest, TheVolumesFogCoversTheGroundOnlyWhileSceneFogIsOn)
{
    // The volume holding the camera has a magenta fog that is whole two units from the eye.
    m_fog.color = 0xFFFF00FFu;
    m_fog.start = 1.0f;
    m_fog.end = 2.0f;
    StartRender(0);
    SGraphic* graphic = ShowWholeMap();
    ASSERT_NE(nullptr, graphic);
    const auto fogged = [](const TFrameShot& s)
    {
        return s.current == 1 && IsFog(s.At(2, s.height - 1)) &&
               IsFog(s.At(s.width - 3, s.height - 1));
    };

    // Scene fog off: the ground shows both its layers once their textures are in.
    graphic->EnableSceneFog(0);
    const bool plain = ShootUntil(&GroundDrawn);
    ASSERT_TRUE(plain) << Shot().Picture();
    // On: the fog covers the ground ...
    graphic->EnableSceneFog(1);
    const bool covered = ShootUntil(fogged);
    const TFrameShot fog = Shot();
    EXPECT_TRUE(covered) << fog.At(2, fog.height - 1) << "\n" << fog.Picture();
    EXPECT_EQ(GLenum(GL_NO_ERROR), fog.glError);
    // ... and off again, it goes.
    graphic->EnableSceneFog(0);
    const bool clear = ShootUntil(&GroundDrawn);
    EXPECT_TRUE(clear) << Shot().Picture();

    graphic->CloseMap(WHOLE_MAP_NAME);
    StopRender();
    for (const std::string& line : m_log.Take())
        EXPECT_EQ(std::string::npos, line.find("Load Failed")) << line;
}
} // namespace
